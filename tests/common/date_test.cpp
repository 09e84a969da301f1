/*
 * Checks c_Date against a separate calendar built from integer arithmetic, over the whole span
 * from 1 January 1 to 31 December 9000 and with small tables of edge cases. The reference turns a
 * date into days since 1970 and back; weekday, month length and ISO week are all derived from that
 * count. The first day of the week is shared state in the date code, so tests that depend on it
 * set it through a guard object that puts the old value back. The loops over the full range give
 * up after about five failures, so one systematic error does not flood the output.
 */
#include "common/date.h"

#include <gtest/gtest.h>

namespace {

// An independent civil-date reference: days since 1970-01-01 (Hinnant's algorithm), from which the
// day number is that count plus the Julian Day Number of 1970-01-01 (2440588) plus 4.
struct Civil {
  int year, month, day;
};

// Counts years from March, which puts the leap day at the end of the year and makes month starts a
// simple formula. For 1 March 2000 era is 5 and the rest is 0, giving 5 * 146097 - 719468 = 11017
// days.
int64_t DaysFromCivil(int y, int m, int d) {
  // January and February belong to the year that began the March before.
  y -= m <= 2;
  // Integer division truncates toward zero; the - 399 turns it into a floor for negative years, so
  // yoe stays within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // (153 * k + 2) / 5 is the number of days before month k counted from March: 31 for April (k =
  // 1), 61 for May.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  // No term for the 400-year leap day is needed, as it falls on the very last day of the era.
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, again with years that start in March.
Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. On the last day of an era, 146096, this is
  // 146096 - 100 + 4 - 1 = 145999, which gives year 399; without the last term it would be 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Undoes the month formula: day 30 gives 152 / 153 = 0, still March, and day 31 gives 157 / 153
  // = 1, April.
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February go back to the calendar year that follows their March-based one.
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

// 1 January 2000 is 10957 days after 1 January 1970, so its day number is 2451549.
constexpr int64_t kUnixToDayNumber = 2440588 + 4;
int RefDayNumber(int y, int m, int d) { return static_cast<int>(DaysFromCivil(y, m, d) + kUnixToDayNumber); }
// 1 = Sunday; 1970-01-01 was a Thursday.
int RefWeekday(int dayNumber) {
  int64_t z = dayNumber - kUnixToDayNumber;
  // The inner + 7 lifts the negative remainders of days before 1970. For 1 January 1970 itself z
  // is 0, and 4 + 1 gives 5, Thursday.
  return static_cast<int>(((z % 7 + 7 + 4) % 7) + 1);
}
// The distance between two firsts of the month; December measures to January of the next year.
int RefDaysInMonth(int y, int m) {
  return static_cast<int>(DaysFromCivil(m == 12 ? y + 1 : y, m == 12 ? 1 : m + 1, 1) - DaysFromCivil(y, m, 1));
}
// ISO 8601 week: the week of the Thursday in the same Monday-to-Sunday week.
int RefIsoWeek(int dayNumber) {
  int isoWeekday = (RefWeekday(dayNumber) + 5) % 7 + 1;  // Monday 1 .. Sunday 7
  int thursday = dayNumber - isoWeekday + 4;
  // The year that counts is the Thursday's. For Friday 1 January 2021 the Thursday is 31 December
  // 2020, 365 days into its year, so the week is 365 / 7 + 1 = 53.
  Civil c = CivilFromDays(thursday - kUnixToDayNumber);
  return (thursday - RefDayNumber(c.year, 1, 1)) / 7 + 1;
}

constexpr int kFirstDay = 1721430;  // 1 January 1
constexpr int kLastDay = 5008611;   // 31 December 9000

// Sets the first day of the week, 0 for Sunday or 1 for Monday, and restores the former value at
// the end of the scope, also when a failed assertion leaves the test early.
class FirstDayOfWeek {
 public:
  // The old value is read in the initializer, before the body overwrites it.
  explicit FirstDayOfWeek(int first) : saved_(GetFirstDayOfWeek()) { SetFirstDayOfWeek(first); }
  ~FirstDayOfWeek() { SetFirstDayOfWeek(saved_); }

 private:
  int saved_;
};

void ExpectDate(const c_Date& d, int y, int m, int day) {
  EXPECT_EQ(d.GetYear(), y);
  EXPECT_EQ(d.GetMonth(), m);
  EXPECT_EQ(d.GetDay(), day);
}

TEST(DateRange, DayNumberAndWeekdayOfEveryDateMatchTheJulianDayNumber) {
  int failures = 0;
  // The limit is tested once per year, so the year in which the fifth failure occurs is still run
  // to its end.
  for (int y = 1; y <= 9000 && failures < 5; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= RefDaysInMonth(y, m); ++d) {
        // The constructor takes month, day, year, unlike the reference functions, which take the
        // year first.
        c_Date date(m, d, y);
        int want = RefDayNumber(y, m, d);
        if (date.GetDayNumber() != want || date.GetWeekday() != RefWeekday(want) ||
            date.GetDaysInMonth() != RefDaysInMonth(y, m)) {
          ADD_FAILURE() << y << "-" << m << "-" << d << ": day number " << date.GetDayNumber()
                        << " weekday " << date.GetWeekday() << ", want " << want;
          ++failures;
        }
      }
}

TEST(DateRange, EveryDayNumberRoundTripsThroughTheCalendarFields) {
  int failures = 0;
  for (int n = kFirstDay; n <= kLastDay && failures < 5; ++n) {
    c_Date date(n);
    Civil c = CivilFromDays(n - kUnixToDayNumber);
    // Rebuilding the date from its own fields tests the opposite conversion, so both directions
    // have to agree on n.
    c_Date again(date.GetMonth(), date.GetDay(), date.GetYear());
    if (date.GetYear() != c.year || date.GetMonth() != c.month || date.GetDay() != c.day ||
        date.GetDayNumber() != n || again.GetDayNumber() != n) {
      ADD_FAILURE() << "day number " << n << " -> " << date.GetYear() << "-" << date.GetMonth()
                    << "-" << date.GetDay() << " -> " << again.GetDayNumber();
      ++failures;
    }
  }
}

TEST(DateRange, WalkingForwardAndBackSetsTheCrossingFlags) {
  for (int first : {0, 1}) {
    FirstDayOfWeek fdw(first);
    // One object makes the whole walk, so each step builds on the state left by the step before.
    c_Date walk(1, 1, 1);
    int failures = 0;
    for (int n = kFirstDay + 1; n <= kLastDay && failures < 5; ++n) {
      // Read before the step, as the month and year flags compare the day left with the day
      // reached.
      int prevMonth = walk.GetMonth(), prevYear = walk.GetYear();
      walk.NextDay();
      Civil c = CivilFromDays(n - kUnixToDayNumber);
      // Going forward, the week flag belongs to arriving on the first day of a week: with first =
      // 1 that is weekday 2, Monday.
      bool ok = walk.GetDayNumber() == n && walk.GetYear() == c.year && walk.GetMonth() == c.month &&
                walk.GetDay() == c.day && walk.GetWeekday() == RefWeekday(n) &&
                walk.GetDaysInMonth() == RefDaysInMonth(c.year, c.month) &&
                (walk.GetNewWeek() != 0) == (RefWeekday(n) == first + 1) &&
                (walk.GetNewMonth() != 0) == (c.month != prevMonth) &&
                (walk.GetNewYear() != 0) == (c.year != prevYear);
      if (!ok) {
        ADD_FAILURE() << "NextDay onto " << n << " (first day " << first << ")";
        ++failures;
      }
    }
    // Starts from the last day, where the forward walk ended. Going back, the week flag belongs to
    // leaving the first day of a week, since that is the step that crosses the same boundary.
    for (int n = kLastDay - 1; n >= kFirstDay && failures < 5; --n) {
      int leftWeekday = walk.GetWeekday(), leftMonth = walk.GetMonth(), leftYear = walk.GetYear();
      walk.PrevDay();
      Civil c = CivilFromDays(n - kUnixToDayNumber);
      bool ok = walk.GetDayNumber() == n && walk.GetYear() == c.year && walk.GetMonth() == c.month &&
                walk.GetDay() == c.day && walk.GetWeekday() == RefWeekday(n) &&
                (walk.GetNewWeek() != 0) == (leftWeekday == first + 1) &&
                (walk.GetNewMonth() != 0) == (c.month != leftMonth) &&
                (walk.GetNewYear() != 0) == (c.year != leftYear);
      if (!ok) {
        ADD_FAILURE() << "PrevDay onto " << n << " (first day " << first << ")";
        ++failures;
      }
    }
  }
}

TEST(DateRange, MondayFirstWeekNumbersAreIsoWeeksOverTheWholeRange) {
  FirstDayOfWeek monday(1);
  int failures = 0;
  for (int n = kFirstDay; n <= kLastDay && failures < 5; ++n) {
    c_Date d(n);
    // The last days of 9000 rely on a Thursday past the range: 31 December is a Wednesday, so its
    // Thursday is 1 January 9001 and its week is 1.
    if (d.WeekNumber() != RefIsoWeek(n)) {
      ADD_FAILURE() << d.GetYear() << "-" << d.GetMonth() << "-" << d.GetDay() << ": week "
                    << d.WeekNumber() << ", ISO " << RefIsoWeek(n);
      ++failures;
    }
  }
}

// Weeks that start on Sunday also go to the year holding at least four of their days. The one from
// 28 December 2025 has only three days in 2026, so 1 January 2026 is in week 53 and 4 January
// opens week 1.
TEST(DateWeekNumber, KnownWeeks) {
  struct Case {
    int first, month, day, year, week;
  } cases[] = {
      {1, 1, 1, 2021, 53},   {1, 12, 30, 2024, 1}, {1, 1, 1, 2022, 52},
      {0, 1, 1, 2026, 53},   {0, 12, 31, 2015, 52}, {0, 1, 4, 2026, 1},
      // Week 1 of 9001 starts on Monday 29 December 9000 (4 January 9001 is a Sunday).
      {1, 12, 31, 9000, 1},  {1, 12, 29, 9000, 1},  {1, 12, 28, 9000, 52},
  };
  for (const Case& c : cases) {
    FirstDayOfWeek fdw(c.first);
    EXPECT_EQ(c_Date(c.month, c.day, c.year).WeekNumber(), c.week)
        << c.year << "-" << c.month << "-" << c.day << " first day " << c.first;
  }
}

TEST(DateFields, KnownDayNumbersAndWeekdays) {
  struct Case {
    int month, day, year, dayNumber, weekday;
  } cases[] = {
      {1, 1, 2000, 2451549, 7},
      {1, 1, 1, 1721430, 2},
      {12, 31, 9000, 5008611, 4},
      {3, 5, 2025, 2460744, 4},
  };
  for (const Case& c : cases) {
    c_Date d(c.month, c.day, c.year);
    EXPECT_EQ(d.GetDayNumber(), c.dayNumber) << c.year;
    EXPECT_EQ(d.GetWeekday(), c.weekday) << c.year;
  }
}

// The limit for the day depends on month and year, so 29 February becomes the 28th in 1900 but
// stays in 2000.
TEST(DateFields, SetDateClampsYearAndDay) {
  struct Case {
    int month, day, year;
    int wantMonth, wantDay, wantYear;
  } cases[] = {
      {2, 30, 2023, 2, 28, 2023}, {2, 29, 1900, 2, 28, 1900}, {2, 29, 2000, 2, 29, 2000},
      {6, 15, 0, 6, 15, 1},       {6, 15, 9001, 6, 15, 9000}, {4, 31, 2024, 4, 30, 2024},
      {13, 5, 2024, 12, 5, 2024}, {0, 0, 2024, 1, 1, 2024},   {5, 1, -3, 5, 1, 1},
  };
  for (const Case& c : cases) {
    c_Date d(c.month, c.day, c.year);
    ExpectDate(d, c.wantYear, c.wantMonth, c.wantDay);
    // The day number has to belong to the clamped date, not to the values passed in.
    EXPECT_EQ(d.GetDayNumber(), RefDayNumber(c.wantYear, c.wantMonth, c.wantDay));
  }
}

TEST(DateFields, DayNumbersOutsideTheRangeEndInsideIt) {
  // The largest int is included because adding to it would overflow. These cases ask only for a
  // date inside the range whose fields and day number agree.
  for (int n : {0, -5, 1, kFirstDay - 1, kLastDay + 1, kLastDay + 400, 0x7fffffff}) {
    c_Date d(n);
    EXPECT_GE(d.GetDayNumber(), kFirstDay) << n;
    EXPECT_LE(d.GetDayNumber(), kLastDay) << n;
    EXPECT_EQ(d.GetDayNumber(), RefDayNumber(d.GetYear(), d.GetMonth(), d.GetDay())) << n;
  }
  // A day of 9001 keeps its month and day and moves to 9000.
  ExpectDate(c_Date(RefDayNumber(9001, 3, 5)), 9000, 3, 5);
}

TEST(DateFields, DefaultIsZeroAndCopiesClearTheFlags) {
  c_Date zero;
  // The values are joined by OR, so the result is 0 only if every one of them is 0.
  EXPECT_EQ(zero.GetWeekday() | zero.GetMonth() | zero.GetDay() | zero.GetYear() |
                zero.GetDayNumber() | zero.GetDaysInMonth() | zero.GetNewWeek() |
                zero.GetNewMonth() | zero.GetNewYear(),
            0);

  c_Date d(12, 31, 2023);
  d.NextDay();
  // Makes sure the source has flags set; otherwise clear flags in the copies would prove nothing.
  ASSERT_TRUE(d.GetNewMonth() && d.GetNewYear());
  c_Date copy(d);
  c_Date assigned;
  assigned = d;
  for (const c_Date* c : {&copy, &assigned}) {
    ExpectDate(*c, 2024, 1, 1);
    EXPECT_EQ(c->GetNewWeek() | c->GetNewMonth() | c->GetNewYear(), 0);
  }
}

TEST(DateFields, SettersStoreWithoutSideEffects) {
  c_Date d(3, 5, 2025);
  // The setters write one field and do not recompute or clamp: the date keeps its fields beside
  // day number 42, and day 40 is accepted.
  d.SetDayNumber(42);
  EXPECT_EQ(d.GetDayNumber(), 42);
  ExpectDate(d, 2025, 3, 5);
  d.SetDay(40);
  EXPECT_EQ(d.GetDay(), 40);
  d.SetNewWeek(1);
  EXPECT_EQ(d.GetNewWeek(), 1);
}

TEST(DateFields, SetFromJulianDateAndSystemTime) {
  c_Date d;
  d.SetFromJulianDate(2451544.5);  // midnight starting 1 January 2000
  ExpectDate(d, 2000, 1, 1);
  // Julian dates change at noon, so a calendar day runs from .5 to .5; .49 is 23:45:36 on 1
  // January.
  d.SetFromJulianDate(2451545.49);
  ExpectDate(d, 2000, 1, 1);
  d.SetFromJulianDate(2451545.5);
  ExpectDate(d, 2000, 1, 2);

  SYSTEMTIME st = c_Date(7, 4, 1776).ToSystemTime();
  EXPECT_EQ(st.wYear, 1776);
  EXPECT_EQ(st.wMonth, 7);
  EXPECT_EQ(st.wDay, 4);
  // The time fields stay 0, and so does the weekday, although that day was a Thursday.
  EXPECT_EQ(st.wDayOfWeek | st.wHour | st.wMinute | st.wSecond | st.wMilliseconds, 0);
}

TEST(DateFields, SetTodayIsTheLocalDate) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  c_Date today;
  today.SetToday();
  // Tolerate a midnight between the two readings.
  c_Date expected(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
  EXPECT_LE(today.GetDayNumber() - expected.GetDayNumber(), 1);
  // The expected date was read first, so today can equal it or be one day later, but never
  // earlier.
  EXPECT_GE(today.GetDayNumber(), expected.GetDayNumber());
}

TEST(DateSteps, DayStepsAtMonthAndYearBoundaries) {
  struct Case {
    int month, day, year;
    bool forward;
    int wantMonth, wantDay, wantYear;
    bool newMonth, newYear;
  } cases[] = {
      {2, 28, 2100, true, 3, 1, 2100, true, false},
      {12, 31, 2023, true, 1, 1, 2024, true, true},
      {2, 28, 2024, true, 2, 29, 2024, false, false},
      {3, 1, 2024, false, 2, 29, 2024, true, false},
      {1, 1, 2024, false, 12, 31, 2023, true, true},
      {6, 10, 2024, false, 6, 9, 2024, false, false},
  };
  for (const Case& c : cases) {
    c_Date d(c.month, c.day, c.year);
    c.forward ? d.NextDay() : d.PrevDay();
    ExpectDate(d, c.wantYear, c.wantMonth, c.wantDay);
    EXPECT_EQ(d.GetNewMonth() != 0, c.newMonth) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(d.GetNewYear() != 0, c.newYear) << c.year << "-" << c.month << "-" << c.day;
    // The stored month length has to change along with the month.
    EXPECT_EQ(d.GetDaysInMonth(), RefDaysInMonth(c.wantYear, c.wantMonth));
  }
}

TEST(DateSteps, NewWeekFlagFollowsTheFirstDayOfWeek) {
  // 3 March 2025 is a Monday, 2 March a Sunday.
  struct Case {
    int first, day;
    bool forward, newWeek;
  } cases[] = {
      {1, 2, true, true},  {1, 3, false, true}, {1, 3, true, false}, {1, 4, false, false},
      {0, 1, true, true},  {0, 2, false, true}, {0, 2, true, false},
  };
  for (const Case& c : cases) {
    FirstDayOfWeek fdw(c.first);
    c_Date d(3, c.day, 2025);
    c.forward ? d.NextDay() : d.PrevDay();
    EXPECT_EQ(d.GetNewWeek() != 0, c.newWeek) << "first " << c.first << " day " << c.day;
  }
}

// A single step may leave the supported range; only Normalize brings the year back to 9000.
TEST(DateSteps, StepsLeaveTheYearForTheNextNormalize) {
  c_Date d(12, 31, 9000);
  d.NextDay();
  ExpectDate(d, 9001, 1, 1);
  d.Normalize();
  EXPECT_EQ(d.GetYear(), 9000);
}

// A day too large for the new month becomes its last day. At the ends of the range the month still
// wraps but the year stays: December 9000 is followed by January 9000.
TEST(DateSteps, MonthStepsClampTheDay) {
  struct Case {
    int month, day, year;
    bool forward;
    int wantMonth, wantDay, wantYear;
  } cases[] = {
      {1, 31, 2024, true, 2, 29, 2024},  {1, 31, 2023, true, 2, 28, 2023},
      {12, 15, 2023, true, 1, 15, 2024}, {1, 15, 2024, false, 12, 15, 2023},
      {3, 31, 2023, false, 2, 28, 2023}, {12, 31, 9000, true, 1, 31, 9000},
      {1, 1, 1, false, 12, 1, 1},
  };
  for (const Case& c : cases) {
    c_Date d(c.month, c.day, c.year);
    c.forward ? d.NextMonth() : d.PrevMonth();
    ExpectDate(d, c.wantYear, c.wantMonth, c.wantDay);
    EXPECT_EQ(d.GetDayNumber(), RefDayNumber(c.wantYear, c.wantMonth, c.wantDay));
  }
}

TEST(DateArithmetic, AddSubtractAndOperators) {
  c_Date d(2, 20, 2024);
  d.AddDays(10);
  ExpectDate(d, 2024, 3, 1);
  // 29 February 2024 lies in between, so 366 days lead back to the same day of the year before.
  d.SubtractDays(366);
  ExpectDate(d, 2023, 3, 1);
  d.AddDays(-1);
  ExpectDate(d, 2023, 2, 28);

  const c_Date base(12, 25, 2024);
  ExpectDate(base + 7, 2025, 1, 1);
  ExpectDate(base - 25, 2024, 11, 30);
  ExpectDate(base + -25, 2024, 11, 30);
  // The operators return new dates and leave their operand as it was.
  ExpectDate(base, 2024, 12, 25);
}

TEST(DateArithmetic, ComparisonsHonourDirectlyStoredFields) {
  c_Date a(3, 5, 2025), b(3, 6, 2025);
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(a <= b);
  EXPECT_FALSE(a > b);
  EXPECT_FALSE(a >= b);
  EXPECT_TRUE(a <= a && a >= a && !(a < a) && !(a > a));

  // Fields stored one by one, day number left stale: the comparison looks at the fields.
  a.SetDay(7);
  EXPECT_TRUE(a > b);
  // After the comparison the day number agrees with the fields again, one day past 6 March.
  EXPECT_EQ(a.GetDayNumber(), b.GetDayNumber() + 1);
  EXPECT_TRUE(a.IsAfterDayNumber(b.GetDayNumber()));
  EXPECT_FALSE(a.IsAfterDayNumber(a.GetDayNumber()));
  c_Date c(3, 1, 2025);
  // With only the year changed, the number kept from 2025 would place this date before 31 December
  // 2025; the fields place it after.
  c.SetYear(2026);
  EXPECT_TRUE(c.IsAfterDayNumber(c_Date(12, 31, 2025).GetDayNumber()));
}

}  // namespace
