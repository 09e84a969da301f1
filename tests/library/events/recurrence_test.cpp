/*
 * Checks on which days an event occurs and from which day it counts as obsolete. Each table row
 * holds a Rule that Apply copies into a fresh c_Event, and Apply ends with RecomputeFixedDay, so
 * the event is ready to be asked. The tests then walk a range of days through OccursOn or
 * OccursOnDayNumber and compare the hits with the row. Ranges and bounds travel as plain day
 * numbers made by Day, and a c_Date is built from them only for the walk.
 */
#include "library/events/recurrence.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "library/events/event.h"
#include "tests/library/events/rule_fields.h"

namespace {

using namespace rule_test;

// A four-digit year gives ten characters and a terminator, which fits the 16 bytes. Comparing
// texts rather than day numbers makes a failed row print readable dates.
std::string Iso(const c_Date& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.GetYear(), d.GetMonth(), d.GetDay());
  return buf;
}

// Both ends of the range are included, and a range whose start lies after its end gives an empty
// list. The hits come out in ascending order, which the comparison with the expected dates relies
// on.
std::vector<std::string> Occurrences(c_Event& e, int from, int to) {
  std::vector<std::string> out;
  // NextDay moves d in place, while the end test goes through the day number, so month and year
  // ends need no handling here.
  for (c_Date d(from); d.GetDayNumber() <= to; d.NextDay())
    if (e.OccursOn(d)) out.push_back(Iso(d));
  return out;
}

// The bounds are inclusive day numbers, and expected must be in date order because vectors compare
// element by element. The what text is printed only when the row fails.
struct Case {
  const char* what;
  Rule rule;
  int from, to;
  std::vector<std::string> expected;
};

// The rows show how the fields combine. With kind 0 a zero field matches anything. Kind 2 takes
// count as the ordinal of a weekday in its month, with 6 for the last one. Kind 3 repeats every
// count units from its anchor date, and the weekday field then selects the unit: 0 days, 1 weeks,
// 2 months, 3 years. Weekdays run from 1 for Sunday to 7 for Saturday, 9 means Monday to Friday,
// and day 99 is the last day of the month.
TEST(Recurrence, OccurrencesOfRulesOverRanges) {
  // A weekday shift moves strictly past the base date, its sign giving the direction and its size
  // the weekday. For +2, Monday 6 July 2026 moves a full week to 13 July, and Wednesday 8 July
  // moves to the same day. For -6, both Wednesday 8 July and Friday 10 July go back to Friday 3
  // July. Across a year end, 31 December 2025 with +2 lands on 5 January 2026, so matching must
  // look beyond the year of the day asked about.
  const Case cases[] = {
      {"fourth Thursday of November", R(2, 5, 11, 0, 0, 4), Day(2024, 11, 1), Day(2025, 11, 30),
       {"2024-11-28", "2025-11-27"}},
      {"last Monday of May", R(2, 2, 5, 0, 0, 6), Day(2024, 4, 20), Day(2024, 6, 10),
       {"2024-05-27"}},
      {"first Sunday of every month of 2024", R(2, 1, 0, 0, 2024, 1), Day(2023, 12, 1),
       Day(2024, 3, 31), {"2024-01-07", "2024-02-04", "2024-03-03"}},
      {"second Saturday, a month starting on Saturday", R(2, 7, 6, 0, 0, 2), Day(2024, 6, 1),
       Day(2024, 6, 30), {"2024-06-08"}},
      {"fifth Friday only where there is one", R(2, 6, 0, 0, 2024, 5), Day(2024, 1, 1),
       Day(2024, 4, 30), {"2024-03-29"}},
      {"last day of February", R(0, 0, 2, 99, 0), Day(2024, 1, 1), Day(2025, 12, 31),
       {"2024-02-29", "2025-02-28"}},
      {"last day of every month", R(0, 0, 0, 99, 0), Day(2024, 1, 1), Day(2024, 4, 30),
       {"2024-01-31", "2024-02-29", "2024-03-31", "2024-04-30"}},
      {"Sundays of February 2025", R(0, 1, 2, 0, 2025), Day(2025, 1, 25), Day(2025, 3, 5),
       {"2025-02-02", "2025-02-09", "2025-02-16", "2025-02-23"}},
      {"weekdays", R(0, 9, 0, 0, 0), Day(2024, 6, 7), Day(2024, 6, 11),
       {"2024-06-07", "2024-06-10", "2024-06-11"}},
      {"Friday the 13th", R(0, 6, 0, 13, 0), Day(2024, 1, 1), Day(2024, 12, 31),
       {"2024-09-13", "2024-12-13"}},
      {"every 10 days, both directions", R(3, 0, 1, 15, 2024, 10), Day(2023, 12, 30),
       Day(2024, 2, 10), {"2024-01-05", "2024-01-15", "2024-01-25", "2024-02-04"}},
      {"every 2 weeks, both directions", R(3, 1, 1, 1, 2024, 2), Day(2023, 12, 10),
       Day(2024, 1, 20), {"2023-12-18", "2024-01-01", "2024-01-15"}},
      {"monthly on the 31st", R(3, 2, 1, 31, 2024, 1), Day(2023, 12, 1), Day(2024, 6, 30),
       {"2023-12-31", "2024-01-31", "2024-03-31", "2024-05-31"}},
      {"every 3 months", R(3, 2, 5, 10, 2024, 3), Day(2023, 10, 1), Day(2024, 12, 31),
       {"2023-11-10", "2024-02-10", "2024-05-10", "2024-08-10", "2024-11-10"}},
      {"every 4 years on 29 February", R(3, 3, 2, 29, 2024, 4), Day(2019, 1, 1),
       Day(2033, 12, 31), {"2020-02-29", "2024-02-29", "2028-02-29", "2032-02-29"}},
      {"anchor 31 April is 30 April", R(3, 3, 4, 31, 2024, 1), Day(2024, 4, 1),
       Day(2025, 5, 5), {"2024-04-30", "2025-04-30"}},
      {"interval 0 matches nothing", R(3, 0, 1, 1, 2024, 0), Day(2024, 1, 1), Day(2024, 1, 31),
       {}},
      {"weekend rule 3, Saturday to Friday", With(R(0, 0, 7, 4, 0), [](Rule& r) { r.weekend = 3; }),
       Day(2026, 7, 1), Day(2026, 7, 7), {"2026-07-03"}},
      {"weekend rule 3, Sunday to Monday", With(R(0, 0, 7, 4, 0), [](Rule& r) { r.weekend = 3; }),
       Day(2027, 7, 1), Day(2027, 7, 7), {"2027-07-05"}},
      {"weekend rule 1, Saturday to Friday",
       With(R(0, 0, 7, 4, 0), [](Rule& r) { r.weekend = 1; }), Day(2026, 7, 1), Day(2026, 7, 7),
       {"2026-07-03"}},
      {"weekend rule 1, Sunday to Friday", With(R(0, 0, 7, 4, 0), [](Rule& r) { r.weekend = 1; }),
       Day(2027, 7, 1), Day(2027, 7, 7), {"2027-07-02"}},
      {"weekend rule 2, Saturday to Monday",
       With(R(0, 0, 7, 4, 0), [](Rule& r) { r.weekend = 2; }), Day(2026, 7, 1), Day(2026, 7, 7),
       {"2026-07-06"}},
      {"weekend rule 2, Sunday to Monday", With(R(0, 0, 7, 4, 0), [](Rule& r) { r.weekend = 2; }),
       Day(2027, 7, 1), Day(2027, 7, 7), {"2027-07-05"}},
      {"weekend rule on a weekday keeps it", With(R(0, 0, 7, 4, 0), [](Rule& r) { r.weekend = 3; }),
       Day(2025, 7, 1), Day(2025, 7, 7), {"2025-07-04"}},
      {"weekend rule hides a daily event on weekends",
       With(R(0, 0, 0, 0, 0), [](Rule& r) { r.weekend = 3; }), Day(2024, 6, 7), Day(2024, 6, 10),
       {"2024-06-07", "2024-06-10"}},
      {"weekday shift +2, base on Monday moves a week",
       With(R(0, 0, 7, 6, 0), [](Rule& r) { r.weekdayShift = 2; }), Day(2026, 7, 1),
       Day(2026, 7, 20), {"2026-07-13"}},
      {"weekday shift +2, base on Wednesday",
       With(R(0, 0, 7, 8, 0), [](Rule& r) { r.weekdayShift = 2; }), Day(2026, 7, 1),
       Day(2026, 7, 20), {"2026-07-13"}},
      {"weekday shift -6, base on Wednesday",
       With(R(0, 0, 7, 8, 0), [](Rule& r) { r.weekdayShift = -6; }), Day(2026, 6, 25),
       Day(2026, 7, 20), {"2026-07-03"}},
      {"weekday shift -6, base on Friday moves a week",
       With(R(0, 0, 7, 10, 0), [](Rule& r) { r.weekdayShift = -6; }), Day(2026, 6, 25),
       Day(2026, 7, 20), {"2026-07-03"}},
      {"weekday shift across the year end",
       With(R(0, 0, 12, 31, 0), [](Rule& r) { r.weekdayShift = 2; }), Day(2025, 12, 20),
       Day(2026, 1, 20), {"2026-01-05"}},
      {"shift +1 across the year end", With(R(0, 0, 12, 31, 0), [](Rule& r) { r.shift = 1; }),
       Day(2024, 12, 25), Day(2025, 1, 5), {"2025-01-01"}},
      {"shift -3 across the year end", With(R(0, 0, 1, 1, 0), [](Rule& r) { r.shift = -3; }),
       Day(2024, 12, 25), Day(2025, 1, 5), {"2024-12-29"}},
      {"shift +2 of a fixed date", With(R(0, 0, 3, 10, 2024), [](Rule& r) { r.shift = 2; }),
       Day(2024, 3, 1), Day(2024, 3, 31), {"2024-03-12"}},
      {"bounds", With(R(0, 0, 0, 15, 0), [](Rule& r) {
         // The lower bound is itself an allowed day, so 15 March stays. The upper bound of 14 May
         // falls one day short of the next hit, so 15 May is cut off.
         r.notBefore = Day(2024, 3, 15);
         r.notAfter = Day(2024, 5, 14);
       }),
       Day(2024, 1, 1), Day(2024, 8, 31), {"2024-03-15", "2024-04-15"}},
      {"bounds on an anchored rule", With(R(3, 1, 1, 1, 2024, 1), [](Rule& r) {
         // Both bounds fall exactly on weekly hits here, which shows that each end is inclusive: 8
         // and 22 January stay, 1 and 29 January go.
         r.notBefore = Day(2024, 1, 8);
         r.notAfter = Day(2024, 1, 22);
       }),
       Day(2023, 12, 1), Day(2024, 2, 28), {"2024-01-08", "2024-01-15", "2024-01-22"}},
      {"a one-date event ignores its bounds", With(R(0, 0, 3, 10, 2024), [](Rule& r) {
         // These bounds contradict each other and both exclude 10 March. The event occurs all the
         // same, because a rule with day, month and year all set is not held to its bounds.
         r.notBefore = Day(2024, 4, 1);
         r.notAfter = Day(2024, 2, 1);
       }),
       Day(2024, 1, 1), Day(2024, 12, 31), {"2024-03-10"}},
      {"suppressed dates", With(R(0, 0, 0, 15, 2024), [](Rule& r) {
         // The list repeats 15 April and names 16 April, on which the rule does not fall. Neither
         // disturbs the result: one hit disappears and the others stay.
         r.suppressed = {Day(2024, 4, 15), Day(2024, 4, 16), Day(2024, 4, 15)};
       }),
       Day(2024, 3, 1), Day(2024, 5, 31), {"2024-03-15", "2024-05-15"}},
      {"suppressed date of a shifted event is the shown day",
       With(R(0, 0, 0, 15, 2024), [](Rule& r) {
         // The 15th is shown on the 16th. Suppressing 15 April, the unshifted day, therefore
         // changes nothing, while suppressing 16 May removes the May occurrence.
         r.shift = 1;
         r.suppressed = {Day(2024, 4, 15), Day(2024, 5, 16)};
       }),
       Day(2024, 4, 1), Day(2024, 5, 31), {"2024-04-16"}},
  };
  for (const auto& c : cases) {
    // Each row needs a new event, since Apply only adds suppressed dates and never clears earlier
    // ones.
    c_Event e;
    Apply(c.rule, &e);
    EXPECT_EQ(Occurrences(e, c.from, c.to), c.expected) << c.what;
  }
}

// A c_Event without any rule applied is a daily event, so it must hit every day of the leap year
// 2024, 366 in all. The second event checks that asking by day number and asking by c_Date give
// the same answer.
TEST(Recurrence, DailyRuleAndDayNumberFormAgree) {
  c_Event daily;
  c_Event nth;
  Apply(R(2, 4, 0, 0, 0, 3), &nth);  // third Wednesday
  int count = 0;
  for (int n = Day(2024, 1, 1); n <= Day(2024, 12, 31); ++n) {
    count += daily.OccursOnDayNumber(n);
    EXPECT_EQ(nth.OccursOnDayNumber(n), nth.OccursOn(c_Date(n))) << n;
  }
  EXPECT_EQ(count, 366);
}

TEST(Recurrence, MatchFieldRecordsTheLastFixedDateComparison) {
  c_Event e;
  Apply(R(0, 0, 3, 10, 2024), &e);
  // The c_Date constructor takes month, day, year, whereas the Day helper takes year, month, day.
  EXPECT_TRUE(e.OccursOn(c_Date(3, 10, 2024)));
  EXPECT_EQ(e.GetMatch(), 1);
  // The miss has to overwrite the 1 left by the hit before it; a field set only on success would
  // still read 1.
  EXPECT_FALSE(e.OccursOn(c_Date(3, 11, 2024)));
  EXPECT_EQ(e.GetMatch(), 0);
}

// The expected days are upper limits rather than the exact last occurrence. A weekend rule allows
// two days after the base date, so Sunday 10 March gives 12 March even under rule 1, which moves
// back to Friday. A following weekday allows seven days, giving 17 March, and a preceding one
// allows none. The last Monday of May 2024 is the 27th, yet the event lasts until the 31st.
TEST(Recurrence, IsObsolete) {
  struct ObsoleteCase {
    const char* what;
    Rule rule;
    int lastFalse;  // the last day on which the event is not obsolete; 0: never obsolete
  } cases[] = {
      {"one date", R(0, 0, 3, 10, 2024), Day(2024, 3, 10)},
      {"one date, weekend rule", With(R(0, 0, 3, 10, 2024), [](Rule& r) { r.weekend = 1; }),
       Day(2024, 3, 12)},
      {"one date, following weekday",
       With(R(0, 0, 3, 10, 2024), [](Rule& r) { r.weekdayShift = 3; }), Day(2024, 3, 17)},
      {"one date, preceding weekday",
       With(R(0, 0, 3, 10, 2024), [](Rule& r) { r.weekdayShift = -3; }), Day(2024, 3, 10)},
      {"one date, shift +5", With(R(0, 0, 3, 10, 2024), [](Rule& r) { r.shift = 5; }),
       Day(2024, 3, 15)},
      {"one date, shift -5", With(R(0, 0, 3, 10, 2024), [](Rule& r) { r.shift = -5; }),
       Day(2024, 3, 5)},
      {"one date that still occurs past its not-after bound",
       With(R(0, 0, 3, 10, 2024), [](Rule& r) { r.notAfter = Day(2024, 3, 1); }),
       Day(2024, 3, 10)},
      {"monthly with a not-after bound",
       With(R(0, 0, 0, 15, 0), [](Rule& r) { r.notAfter = Day(2024, 5, 31); }),
       Day(2024, 5, 31)},
      {"a whole year", R(0, 0, 0, 0, 2024), Day(2024, 12, 31)},
      {"last day of February, shifted a day",
       With(R(0, 0, 2, 99, 2024), [](Rule& r) { r.shift = 1; }), Day(2024, 3, 1)},
      {"last Monday of May 2024", R(2, 2, 5, 0, 2024, 6), Day(2024, 5, 31)},
      {"every year", R(0, 0, 3, 10, 0), 0},
      {"anchored", R(3, 3, 3, 10, 2000, 1), 0},
  };
  for (const auto& c : cases) {
    c_Event e;
    Apply(c.rule, &e);
    if (c.lastFalse == 0) {
      // A rule that repeats without an end has no last day to test, so a day far in the future
      // stands for all of them.
      EXPECT_FALSE(e.IsObsolete(c_Date(1, 1, 8999))) << c.what;
      continue;
    }
    // The three probes fix the change to a single day: well before it, on the last day that still
    // counts, and on the day after.
    EXPECT_FALSE(e.IsObsolete(c_Date(c.lastFalse - 30))) << c.what;
    EXPECT_FALSE(e.IsObsolete(c_Date(c.lastFalse))) << c.what;
    EXPECT_TRUE(e.IsObsolete(c_Date(c.lastFalse + 1))) << c.what;
  }
}

}  // namespace
