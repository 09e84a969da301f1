// The rows of an event list (next occurrence, list, description) and the start of a new
// repeating event.
#include <gtest/gtest.h>

#include "library/events/event_presets.h"
#include "library/events/event_rows.h"

namespace {

TEST(RepeatingStart, ARepeatingEventStartsOnItsDateAndAYearlyOneCountsFromIt) {
  struct Case {
    EventPreset preset;
    bool anchored;
    int notBefore;  // expected, 0 none
    int referenceYear;
  };
  const c_Date start(5, 1, 1990);
  // A one-time event gets neither value. A repeating one gets its start as the earliest day, and
  // only the yearly preset without an interval also gets a reference year.
  const Case cases[] = {
      {EventPreset::kOnce, false, 0, 0},
      {EventPreset::kYearly, false, start.GetDayNumber(), 1990},
      {EventPreset::kMonthly, false, start.GetDayNumber(), 0},
      {EventPreset::kWeekly, false, start.GetDayNumber(), 0},
      {EventPreset::kDaily, false, start.GetDayNumber(), 0},
      {EventPreset::kYearly, true, start.GetDayNumber(), 0},  // an interval counts no anniversaries
  };
  for (const Case& c : cases) {
    c_Event ev;
    ApplyRepeatingStart(ev, c.preset, c.anchored, start);
    EXPECT_EQ(ev.GetNotBefore(), c.notBefore) << static_cast<int>(c.preset);
    EXPECT_EQ(ev.GetReferenceYear(), c.referenceYear) << static_cast<int>(c.preset);
  }
}

TEST(EventRows, NextOccurrenceAndListFilter) {
  c_EventGroupTable groups;
  c_EventStore store;
  store.SetGroupTable(&groups);
  c_EventList* home = store.ListAt(store.AddList("Home"));
  c_EventList* work = store.ListAt(store.AddList("Work"));
  const GUID homeId = home->Id(), workId = work->Id();
  const c_Date from(3, 5, 2025);  // a Wednesday
  // Weekdays count from Sunday as 1, so 6 is Friday. From Wednesday, March 5, the next Friday is 2
  // days away and the tenth is 5; March 1 has already passed.
  struct Case {
    const char* text;
    int month, day, year, weekday;
    const GUID* list;
    int nextOffset;  // days after `from`, -1 none within the horizon
  };
  const Case cases[] = {
      {"Fridays", 0, 0, 0, 6, &homeId, 2},
      {"Once, gone", 3, 1, 2025, 0, &workId, -1},
      {"Today", 3, 5, 2025, 0, &workId, 0},
      {"Tenth", 0, 10, 0, 0, &homeId, 5},
  };
  for (const Case& c : cases) {
    c_Event* e = store.NewEvent();
    e->SetText(c.text);
    e->SetMonth(c.month);
    e->SetDay(c.day);
    e->SetYear(c.year);
    e->SetWeekday(c.weekday);
    e->SetListId(*c.list);
    // Month, day and year are set one at a time, so the fixed day is worked out once all of them
    // are in place and before the event is stored.
    e->RecomputeFixedDay();
    store.AddCopy(e, false, nullptr);
    // The store works with its own copy, so the event made by NewEvent is handed back here and the
    // rows below still find their texts.
    store.DestroyEvent(e);
  }
  EventRowFilter all;
  all.from = from;
  all.horizonDays = 31;
  const auto rows = EventRows(store, all);
  ASSERT_EQ(rows.size(), 4u);
  // Rows come in the order the events were added, not by next day: the offsets run 2, none, 0, 5.
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_STREQ(rows[i].event->GetText(), cases[i].text);
    // A row without an occurrence inside the horizon has 0 as its next day.
    EXPECT_EQ(rows[i].nextDay, cases[i].nextOffset < 0 ? 0 : from.GetDayNumber() + cases[i].nextOffset) << cases[i].text;
    EXPECT_EQ(rows[i].listName, *cases[i].list == homeId ? "Home" : "Work");
    EXPECT_FALSE(rows[i].description.empty());
  }
  EventRowFilter onlyWork = all;
  onlyWork.list = store.FindListByName("Work", true);
  const auto workRows = EventRows(store, onlyWork);
  ASSERT_EQ(workRows.size(), 2u);
  EXPECT_STREQ(workRows[0].event->GetText(), "Once, gone");
  EXPECT_STREQ(workRows[1].event->GetText(), "Today");
  // No horizon: not searched.
  EventRowFilter unsearched = all;
  // The first row is "Fridays", which had a next day under the 31-day horizon, so the 0 comes from
  // the horizon alone.
  unsearched.horizonDays = 0;
  EXPECT_EQ(EventRows(store, unsearched)[0].nextDay, 0);
}

}  // namespace
