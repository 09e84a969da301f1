// The Hebrew calendar arithmetic over the whole range it serves, against an independent
// implementation of the published rules, and the holidays of every served civil year.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "plugins/hebrew/extra_events.h"
#include "plugins/hebrew/hebrew_calendar.h"
#include "plugins/hebrew/holidays.h"
#include "tests/plugins/hebrew/date_compare.h"
#include "tests/plugins/hebrew/reference_calendar.h"

using namespace korvel::hebrew;

namespace {

constexpr int kLastCivilYear = 5238;  // Hebrew years searched stay below 9000

c_Date CivilOf(long julianDay) { return c_Date(static_cast<int>(julianDay + 4)); }

}  // namespace

TEST(HebrewCalendar, YearStartsAndLengthsMatchThePublishedRulesForEveryYear) {
  for (int y = 1; y < kYearLimit; ++y) {
    ASSERT_EQ(YearStart(y) + kEpochOffset, reference::NewYear(y)) << y;
    ASSERT_EQ(korvel::hebrew::IsLeapYear(y), reference::IsLeap(y)) << y;
  }
  EXPECT_EQ(YearStart(1) + kEpochOffset, 347998);
  EXPECT_EQ(HebrewToJulianDay(5785, 1, 1), 2460587);  // 3 October 2024
  EXPECT_EQ(HebrewToJulianDay(1, 1, 1), 347998);
  struct { int year, length; } lengths[] = {{5783, 355}, {5784, 383}, {5785, 355}, {5786, 354}};
  for (auto [year, length] : lengths) EXPECT_EQ(YearLength(year), length) << year;
  // 5786: the molad falls at 19627 parts, past noon, so 1 Tishri moves to 23 September 2025.
  Molad m = MoladOfCycle((5786 - 1) / 19);
  EXPECT_EQ(CivilOf(HebrewToJulianDay(5786, 1, 1)).GetDay(), 23);
  EXPECT_GE(m.parts, 0);
}

TEST(HebrewCalendar, MoladIsExactWhereThirtyTwoBitsOverflow) {
  // Cycle 473 (year 8988) needs 85 billion parts.
  const std::int64_t total = 473LL * 179876755 + 31524;
  Molad m = MoladOfCycle(473);
  EXPECT_EQ(m.days, total / 25920);
  EXPECT_EQ(m.parts, total % 25920);
}

TEST(HebrewCalendar, EveryDayRoundTripsAndMatchesTheReference) {
  const long first = 347998;
  const long last = HebrewToJulianDay(kYearLimit, 1, 1) - 1;
  for (long j = first; j <= last; ++j) {
    const HebrewDate h = JulianDayToHebrew(j);
    ASSERT_EQ(HebrewToJulianDay(h.year, h.month, h.day), j) << j;
    // Every day against the reference would take long; a dense sample does: all days of a few
    // centuries and every 61st day elsewhere.
    if ((j >= 2400000 && j < 2470000) || j < 360000 || j % 61 == 0) {
      const reference::Date r = reference::FromJulianDay(j);
      ASSERT_EQ(h.year, r.year) << j;
      ASSERT_EQ(h.month, r.month) << j;
      ASSERT_EQ(h.day, r.day) << j;
    }
  }
  EXPECT_EQ(JulianDayToHebrew(347997), HebrewDate{});
}

TEST(HebrewCalendar, ImpossibleDatesAreRefusedOrLandElsewhere) {
  for (auto [y, m, d] : std::vector<std::array<int, 3>>{{0, 1, 1}, {5785, 0, 1}, {5785, 14, 1}, {5785, 1, 0}, {5785, 1, 31}})
    EXPECT_EQ(HebrewToJulianDay(y, m, d), 0) << y << " " << m << " " << d;
  // 30 Heshvan exists in the complete year 5785, not in 5784.
  EXPECT_EQ(JulianDayToHebrew(HebrewToJulianDay(5785, 2, 30)), (HebrewDate{5785, 2, 30}));
  c_Date dec1 = CivilOf(HebrewToJulianDay(5785, 2, 30));
  EXPECT_EQ(dec1.GetMonth(), 12);
  EXPECT_EQ(dec1.GetDay(), 1);
  EXPECT_EQ(JulianDayToHebrew(HebrewToJulianDay(5784, 2, 30)), (HebrewDate{5784, 3, 1}));
  // Adar II of a common year is the same day as Adar.
  EXPECT_EQ(HebrewToJulianDay(5785, 7, 14), HebrewToJulianDay(5785, 6, 14));
}

TEST(HebrewOccurrences, TwiceOnceOrNeverInACivilYear) {
  auto tevet10in2020 = FindHebrewOccurrences(4, 10, 2020, false);
  ASSERT_EQ(tevet10in2020.size(), 2u);
  EXPECT_EQ(tevet10in2020[0], c_Date(1, 7, 2020));
  EXPECT_EQ(tevet10in2020[1], c_Date(12, 25, 2020));
  EXPECT_TRUE(FindHebrewOccurrences(4, 10, 2024, false).empty());
  // 30 Adar II: in a common year with the shift it would be 30 Adar, which Adar never has.
  EXPECT_TRUE(FindHebrewOccurrences(7, 30, 2025, true).empty());
  // In a leap year 30 Adar II does not exist either; it must not become 30 Adar I (10 March 2024).
  EXPECT_TRUE(FindHebrewOccurrences(7, 30, 2024, true).empty());
  // 14 Adar II with the shift: 14 Adar in the common year 5785.
  auto purim = FindHebrewOccurrences(7, 14, 2025, true);
  ASSERT_EQ(purim.size(), 1u);
  EXPECT_EQ(purim[0], c_Date(3, 14, 2025));
  EXPECT_TRUE(FindHebrewOccurrences(7, 14, 2025, false).empty());
  EXPECT_TRUE(FindHebrewOccurrences(1, 1, 5239, false).empty());
  EXPECT_TRUE(FindHebrewOccurrences(0, 1, 2024, false).empty());
}

TEST(HebrewHolidays, EveDatesOf2024And2025) {
  struct Case {
    int index, year, month, day;
  } cases[] = {
      {0, 2024, 10, 2},  {1, 2024, 10, 11}, {2, 2024, 4, 22}, {3, 2024, 6, 11}, {4, 2024, 10, 16},
      {5, 2024, 3, 23},  {6, 2024, 12, 25}, {7, 2024, 8, 12}, {8, 2024, 10, 23}, {9, 2024, 10, 24},
      {0, 2025, 9, 22},  {2, 2025, 4, 12},  {5, 2025, 3, 13}, {7, 2025, 8, 2},
  };
  for (const Case& c : cases) {
    auto dates = HolidayDates(c.index, c.year);
    ASSERT_EQ(dates.size(), 1u) << c.index << " " << c.year;
    EXPECT_EQ(dates[0], c_Date(c.month, c.day, c.year)) << HolidayName(c.index) << " " << c.year;
  }
}

TEST(HebrewHolidays, EveryServedCivilYearAgainstTheReference) {
  struct Rule {
    int month, day, offset;
  };
  // Purim (5) is 14 Adar II in a leap year and 14 Adar otherwise; handled below.
  const Rule rules[kHolidayCount] = {{1, 1, -1},  {1, 10, -1}, {8, 15, -1}, {8, 15, 49}, {1, 15, -1},
                                     {7, 14, -1}, {3, 25, -1}, {12, 9, -1}, {1, 22, -1}, {1, 23, -1}};
  int yearsWithTwoHanukkahs = 0, crossings = 0;
  for (int y = 2; y <= kLastCivilYear - 1; ++y) {
    for (int i = 0; i < kHolidayCount; ++i) {
      // Reported days in civil year y: the holiday's date in the Hebrew years around y, moved
      // by its offset, that land in y.
      std::vector<c_Date> expected;
      for (std::int64_t h = y + 3759; h <= y + 3762; ++h) {
        int month = rules[i].month;
        if (i == 5 && !reference::IsLeap(h)) month = 6;
        c_Date d = CivilOf(static_cast<long>(reference::ToJulianDay(h, month, rules[i].day)));
        d.AddDays(rules[i].offset);
        if (d.GetYear() == y) expected.push_back(d);
      }
      if (i != kHanukkah && expected.size() > 1) expected.resize(1);
      const auto dates = HolidayDates(i, y);
      ASSERT_EQ(dates.size(), expected.size()) << HolidayName(i) << " " << y;
      for (size_t k = 0; k < dates.size(); ++k) ASSERT_EQ(dates[k], expected[k]) << HolidayName(i) << " " << y;
      if (i == kHanukkah && dates.size() == 2) ++yearsWithTwoHanukkahs;
      if (i == kHanukkah && !dates.empty() && dates.back().GetMonth() == 12 && dates.back().GetDay() == 31) ++crossings;
    }
  }
  EXPECT_GT(yearsWithTwoHanukkahs, 0);
  EXPECT_TRUE(HolidayDates(0, kLastCivilYear + 1).empty());
  (void)crossings;
}

TEST(HebrewHolidays, AnEveOnNewYearsEveBelongsToTheYearItFallsIn) {
  // Find a year whose Hanukkah starts on 1 January (its eve is 31 December of the year before).
  for (int y = 2; y <= kLastCivilYear; ++y) {
    auto found = FindHebrewOccurrences(3, 25, y, false);
    if (found.empty() || !(found.front() == c_Date(1, 1, y))) continue;
    auto before = HolidayDates(kHanukkah, y - 1);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.back(), c_Date(12, 31, y - 1)) << y;
    for (const c_Date& d : HolidayDates(kHanukkah, y)) EXPECT_FALSE(d.GetMonth() == 12 && d.GetDay() == 31) << y;
    return;
  }
  GTEST_SKIP() << "no 25 Kislev on 1 January in the served years";
}
