#pragma once
// Two-way sync of a user's events with CalDAV calendars, one event list per calendar.
//
// Each calendar is first pulled, then pushed.  The pull asks for what changed since the last
// sync (the sync-token, else every item's ETag when the collection's ctag moved) and brings it
// in through the iCalendar mapping; the push writes what changed here under the item's ETag
// (If-Match), new events only where the server has nothing (If-None-Match), and deletes what
// was deleted here.  Whether a side changed an event is told by its line against the line both
// sides agreed on at the last sync (kept in the sync state).  When both changed it, the newer
// change (by timestamp against the server's LAST-MODIFIED) stays and the other becomes a copy
// in the same list with its text marked, so nothing is lost; such copies have ids made from the
// event and the server's version, so a sync run again after an interruption finds them rather
// than making more.  The events file is saved before the state that describes it, so an
// interrupted sync is completed by the next one.
//
// An item another calendar wrote keeps its own text in the state; a change made here goes back
// into that text (the summary, and the rule properties only when the rule changed), so its
// attendees, alarms and properties of other programs survive.  Of an item that became several
// one-date events (a rule ours cannot say), dates deleted here go back as EXDATEs and one new
// text given to all of them as its summary.
#include <functional>
#include <set>
#include <string>

#include "common/date.h"
#include "library/events/event_store.h"
#include "library/sync/caldav_client.h"
#include "library/sync/sync_state.h"

namespace korvel::sync {

// Marks the text of the copy a conflict keeps.
inline constexpr const char* kConflictMark = " (conflict copy)";

struct SyncCounts {
  int pulled = 0, pushed = 0, conflicts = 0, deleted = 0;
  SyncCounts& operator+=(const SyncCounts& o) {
    pulled += o.pulled;
    pushed += o.pushed;
    conflicts += o.conflicts;
    deleted += o.deleted;
    return *this;
  }
};

struct SyncHooks {
  // Saves the events store; false with a reason.
  std::function<bool(std::string*)> saveEvents;
  // Saves the sync state; false with a reason.
  std::function<bool(std::string*)> saveState;
  // One line for the person watching (UTF-8).
  std::function<void(const std::string&)> progress;
};

// The event line both sides compare: the event's line without what stays on this machine
// (timestamp, group, acknowledgement, list), with its suppressed dates.
std::string AgreedLine(const c_Event& event);

class c_SyncEngine {
 public:
  c_SyncEngine(c_CalDavClient& client, SyncState& state, c_EventStore& store, const c_Date& today, SyncHooks hooks);

  // Every calendar of the state; false with *error at the first failure (what was done before
  // it is saved; nothing of the failing step changes the store).
  bool SyncAll(SyncCounts* total, std::string* error);

 private:
  bool SyncCalendar(CalendarState& cal, SyncCounts* counts, std::string* error);
  bool Pull(CalendarState& cal, c_EventList& list, SyncCounts* counts, std::string* error);
  bool Push(CalendarState& cal, c_EventList& list, SyncCounts* counts, std::string* error);
  void Incoming(CalendarState& cal, c_EventList& list, const RemoteItem& item, SyncCounts* counts);
  void Removed(CalendarState& cal, const std::string& url, SyncCounts* counts);
  bool RefreshToken(CalendarState& cal);
  std::string Outgoing(c_EventList& list, const c_Event& event, const ItemState* before) const;
  // Another calendar's item that became several one-date events, some of them deleted or all
  // of them given one new text here: its own text with EXDATEs for the dates gone and the new
  // summary (*summary tells whether it was); "" when there is nothing to write.
  std::string Occurrences(const ItemState& item, const std::set<std::string>& present, bool* summary) const;
  c_Event* Store(const c_Event& incoming, c_Event* replace, const c_EventList& list);
  bool SaveEvents(std::string* error);

  c_CalDavClient& client_;
  SyncState& state_;
  c_EventStore& store_;
  c_Date from_, to_;  // the window of occurrences for rules that are written as dates
  SyncHooks hooks_;
  bool storeChanged_ = false;
};

}  // namespace korvel::sync
