#pragma once
// The model behind the master event list, the reopen dialog and the command line's event
// verbs: which events a set of filters shows, the preset of a bulk change, moving one event in
// its store, deleting and exporting a selection, and the entries of acknowledged events that
// can be reopened.  Plain functions over the stores; they show nothing.
//
// Plug-in events (flagged GetPluginEvent) live in a store of their own and are never part of
// the user's chain: the rows list them after the user's events, and the changing functions here
// leave them alone.
#include <functional>
#include <string>
#include <vector>

#include "common/date.h"
#include "library/events/event_store.h"

namespace korvel::events {

// "Other" and "Obsolete" choices, in the order their lists show them.
enum : int { kOtherNone = -1, kOtherApplications = 0, kOtherAlarms = 1 };
enum : int { kObsoleteNone = -1, kObsoleteCurrent = 0, kObsoleteOnly = 1 };

// The text filter uses at most this many characters.
inline constexpr std::size_t kMasterTextFilterMax = 200;

// The six filters as one value; each member at its default is a filter that is off.
struct MasterFilters {
  int dayNumber = 0;                  // "Date": the events that occur on that day
  std::string text;                   // "Text": the events whose text holds it, in any case
  const c_EventList* list = nullptr;  // "List": the events of that list (the chosen list)
  int groupId = -1;                   // "Group": the events of that group id
  int other = kOtherNone;             // "Other"
  int obsolete = kObsoleteNone;       // "Obsolete", judged on obsoleteDate
  c_Date obsoleteDate;                // "On or before..."
};

// The group id that the k-th group entry of the "Group" filter stands for: the k-th group of
// the table, the first group when k is out of range; -1 (no filter) when the table is empty.
int GroupFilterId(const c_EventGroupTable* table, int k);

// Whether one event passes every active filter.
bool PassesFilters(c_Event& event, const MasterFilters& filters);

// The rows of the master list: the user's events that pass, then the plug-in events (plugins may
// be null) that pass; each part in store order, or by text (case-insensitive, stable) when
// alphabetical.
std::vector<c_Event*> MasterRows(c_EventStore& user, c_EventStore* plugins, const MasterFilters& filters,
                                 bool alphabetical);

// Whether the rows hold a plug-in event (which the changing actions refuse).
bool HoldsPluginEvent(const std::vector<c_Event*>& events);

// The preset of a bulk change: the value all the events share, else -1 (also for none).
int SharedValue(const std::vector<c_Event*>& events, const std::function<int(const c_Event&)>& value);
// The list all the events share (found skipping deleted lists), else null.
c_EventList* SharedList(c_EventStore& store, const std::vector<c_Event*>& events);

// A bulk change: change applied to each event from the last to the first, each propagated
// (change, no save).
void ChangeEach(c_EventStore& store, const std::vector<c_Event*>& events, const std::function<void(c_Event&)>& change);

// Moves ev (a user event of store) to the place before the user event `before` of rows (null:
// after every user row).  rows are the rows shown; plug-in rows are passed over, so the move
// goes against the nearest user row.  False (nothing moved) when ev is not a user event.
bool MoveBeforeRow(c_EventStore& store, c_Event* ev, c_Event* before, const std::vector<c_Event*>& rows);

// Moves the event of rows[from] to place `to` of the rows as a drag drops it (the row is taken
// out and put back at index `to` of what remains), and the event to the matching place of the
// chain: before the user event of the row that now follows it, else after the one before it.
// rows is updated.  False (nothing moved) when a row is out of range or not a user event.
bool DropRow(c_EventStore& store, std::vector<c_Event*>& rows, int from, int to);

// The up and down arrows on rows[at]: the event goes before (up) or after (down) the event of
// the neighbouring row and the two rows exchange their events.  False (nothing moved) for the
// first row up, the last row down, or a plug-in row on either side.
bool StepRow(c_EventStore& store, std::vector<c_Event*>& rows, int at, bool up);

// Deletes the events (last to first), each propagated (delete, no save).  Plug-in events are
// passed over.  Returns how many were deleted.
int DeleteEvents(c_EventStore& store, const std::vector<c_Event*>& events);

// Writes the events into an events archive at path (a temporary store with a copy of each and
// the record of each of their lists once, skipping deleted lists).  The user store is not
// touched.  False when the file could not be written (the store's own messages were shown).
bool ExportEvents(c_EventStore& user, const std::vector<c_Event*>& events, const std::string& path);

// One entry of the reopen dialog: an event and one day.
struct ReopenEntry {
  c_Event* event = nullptr;
  int dayNumber = 0;
  bool inWindow = true;  // false: acknowledged today with no occurrence in its lookahead
};

struct ReopenEntries {
  std::vector<ReopenEntry> upcoming;  // soonest first; those without an occurrence last
  std::vector<ReopenEntry> past;      // newest first
};

// Days the past entries look back.
inline constexpr int kReopenPastDays = 30;

// The entries of the user's events, then the plug-in events (plugins may be null), on today.
// Entries of one day keep store order.
ReopenEntries CollectReopenEntries(c_EventStore& user, c_EventStore* plugins, const c_Date& today,
                                   int defaultLookahead);

// The upper "Reopen": the event's acknowledged day back to 0.
void ReopenUpcoming(c_Event& event);
// The lower "Reopen": the event's past acknowledged-through day back to 0, which reopens every
// past occurrence; the entries of that event leave past.
void ReopenPast(c_Event& event, std::vector<ReopenEntry>& past);

}  // namespace korvel::events
