/*
 * Walks the store's chain once and makes a row for each event that passes the filter, testing day
 * after day for its next occurrence.
 */
#include "library/events/event_rows.h"

#include "library/events/rule_text.h"

int NextOccurrence(c_Event& event, const c_Date& from, int horizonDays) {
  c_Date d(from);
  // The first day tested is from itself, so a horizon of 1 tests that day alone.
  for (int i = 0; i < horizonDays; ++i, d.NextDay())
    if (event.OccursOn(d)) return d.GetDayNumber();
  return 0;
}

std::vector<EventRow> EventRows(c_EventStore& store, const EventRowFilter& filter) {
  std::vector<EventRow> rows;
  for (c_Event* e = store.GetHead(); e; e = e->GetNext()) {
    if (filter.list && e->GetListId() != filter.list->Id()) continue;
    EventRow row;
    row.event = e;
    if (const c_EventList* list = store.FindListByGuid(&e->GetListId(), true)) row.listName = list->Name();
    row.description = RuleDescription(*e);
    row.nextDay = NextOccurrence(*e, filter.from, filter.horizonDays);
    rows.push_back(std::move(row));
  }
  return rows;
}
