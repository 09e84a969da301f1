#pragma once
// The rows of an event list as people read them: each user event with its list, the one-line
// description of its rule and its next occurrence.  One model for every list of events (the
// command line's "event list", a master list), so they show the same events the same way.
#include <string>
#include <vector>

#include "common/date.h"
#include "library/events/event_store.h"

struct EventRow {
  c_Event* event = nullptr;
  std::string listName;     // "" when the event's list is gone
  std::string description;  // the rule description ("  (annual--March 5th)")
  int nextDay = 0;          // day number of the next occurrence from the first day searched; 0 none
};

// What a list of rows shows.
struct EventRowFilter {
  const c_EventList* list = nullptr;  // only this list's events (null: every list)
  c_Date from;                        // the next occurrence is searched from this day
  int horizonDays = 3660;             // ... through this many days (0: not searched)
};

// The first day from `from` on, within horizonDays, on which the event occurs; 0 when none.
int NextOccurrence(c_Event& event, const c_Date& from, int horizonDays);

// The store's events that pass the filter, in the store's order.
std::vector<EventRow> EventRows(c_EventStore& store, const EventRowFilter& filter);
