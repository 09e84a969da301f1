#pragma once
// Events from an iCalendar file (RFC 5545) that another calendar wrote.
//
// The file is read whole before anything changes: a file that libical cannot read, or one with a
// damaged VEVENT, is refused with a message naming the problem, and the store stays as it was.
// A VEVENT whose RRULE is one of our rules becomes that rule (DTSTART as not before, UNTIL or
// COUNT as not after, EXDATE as suppressed dates); any other (RDATE, several times a day, rules
// we have no fields for) becomes one one-date event for each occurrence in a window.  Times in
// a time zone are converted to local time; all-day events stay all-day.  A VEVENT that we wrote
// ourselves comes back whole from its X-KORVEL-RULE line, unless another calendar changed its
// rule or summary since.  The UID decides the event's id, so a second import of the same file
// changes nothing and an edited file replaces what changed.  Program launches are never made
// from a file.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/date.h"
#include "library/events/event_store.h"

namespace korvel::ical {

struct ImportOptions {
  c_Date from, to;  // the window for expanded occurrences
};

struct ImportedEvent {
  std::unique_ptr<c_Event> event;  // no list yet
  std::string category;            // the first CATEGORIES value (code page), "" when none
};

struct ImportPlan {
  std::vector<ImportedEvent> events;
  int vevents = 0;   // VEVENTs read
  int ruled = 0;     // VEVENTs that became one event with a rule (or one date)
  int expanded = 0;  // VEVENTs that became their occurrences
  std::vector<std::string> skipped;  // one line a VEVENT or component passed over, and why (UTF-8)
};

// Reads the whole file; false with *error (UTF-8) when it cannot be imported at all.
bool ReadCalendar(std::string_view text, const ImportOptions& options, ImportPlan* plan, std::string* error);

struct ImportCounts {
  int created = 0, updated = 0, unchanged = 0, refused = 0;
};

// Adds the plan's events to the store, each into the list that listFor gives for its category.
// An event whose id the store has already is replaced when it differs; its group, its
// acknowledgement and its list stay as the user set them here.  An event whose rule and text
// another event has already is not added again.  With dryRun the store is left alone and the
// counts say what would happen.
ImportCounts ApplyImport(c_EventStore& store, ImportPlan& plan, const std::function<GUID(const std::string&)>& listFor,
                         bool dryRun);

}  // namespace korvel::ical
