/*
 * Checks the conversion between local and universal time against zone rules written out in TZ, so
 * the results don't depend on the zone of the machine. The bias is tested first, by date alone and
 * at instants around a change of clocks. The two conversions that use it follow, with clock
 * readings turned into Julian dates by one helper. TZ has to be set before the function under test
 * is called, so each table row carries its zone and its loop sets it first.
 */
#include "common/localtime.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_env.h"

namespace {

using korvel::test::ScopedEnv;

// In these POSIX rules the offset counts westward, so Berlin is −1. M3.5.0 is the last Sunday of
// March, 5 meaning the last one, and a change without a time after a slash happens at 2:00 local
// time.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char* kSydney = "AEST-10AEDT,M10.1.0,M4.1.0/3";
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";
constexpr double kMinute = 1.0 / 1440;

// The Julian date of a local or universal clock reading.
double JulianDate(int year, int month, int day, int hour, int minute) {
  // Julian days begin at noon, so midnight has to end in .5. Noon adds 720/1440 = 0.5 and leaves
  // the day number less 4, a whole number.
  return c_Date(month, day, year).GetDayNumber() - 4.5 + (hour * 60 + minute) * kMinute;
}

// The bias is in minutes and is what must be added to local time to reach universal time: −60 for
// Berlin in winter, 300 for New York.
struct BiasCase {
  const char* tz;
  int year, month, day;
  double dayFraction;  // negative: by date only
  int bias;
};

// The message names zone, date and fraction, because a failure inside this loop would otherwise
// not tell which row it came from.
void ExpectBiases(const BiasCase* begin, const BiasCase* end) {
  for (const BiasCase* c = begin; c != end; ++c) {
    ScopedEnv env("TZ", c->tz);
    EXPECT_EQ(TimeZoneBias(c_Date(c->month, c->day, c->year), c->dayFraction), c->bias)
        << c->tz << " " << c->year << "-" << c->month << "-" << c->day << " at " << c->dayFraction;
  }
}

// Without a time of day, the date of a change already counts as the new period: 30 March gives
// −120 and 26 October gives −60, while the day before each still has the old bias.
TEST(TimeZoneBias, NorthernZoneByDate) {
  // 2025: daylight time from Sunday 30 March to Sunday 26 October.
  const BiasCase cases[] = {
      {kBerlin, 2025, 1, 15, -1, -60},  {kBerlin, 2025, 3, 29, -1, -60},
      {kBerlin, 2025, 3, 30, -1, -120}, {kBerlin, 2025, 7, 15, -1, -120},
      {kBerlin, 2025, 10, 25, -1, -120}, {kBerlin, 2025, 10, 26, -1, -60},
      {kBerlin, 2025, 12, 31, -1, -60}, {kBerlin, 2024, 3, 31, -1, -120},
      {kBerlin, 2024, 3, 30, -1, -60},  {kNewYork, 2025, 3, 9, -1, 240},
      {kNewYork, 2025, 3, 8, -1, 300},  {kNewYork, 2025, 11, 2, -1, 300},
  };
  ExpectBiases(std::begin(cases), std::end(cases));
}

// A fraction is a local clock reading, and it splits the day at the change. On 30 March 1:59:59
// still gives −60 and 2:00 gives −120. In October the hour from 2:00 to 3:00 occurs twice, and a
// reading in it counts as daylight time until 3:00. Fraction 0 is midnight, not the date-only
// form, which needs a negative value.
TEST(TimeZoneBias, NorthernZoneAroundTheTransitionInstants) {
  const double second = 1.0 / 86400;
  const BiasCase cases[] = {
      {kBerlin, 2025, 3, 30, 2.0 / 24 - second, -60},
      {kBerlin, 2025, 3, 30, 2.0 / 24, -120},
      {kBerlin, 2025, 3, 30, 0, -60},
      {kBerlin, 2025, 10, 26, 3.0 / 24 - second, -120},
      {kBerlin, 2025, 10, 26, 3.0 / 24, -60},
      {kBerlin, 2025, 10, 26, 0, -120},
  };
  ExpectBiases(std::begin(cases), std::end(cases));
}

// Daylight time runs across New Year here, so January and December share −660 and the middle of
// the year has −600, the reverse of the northern order.
TEST(TimeZoneBias, SouthernZone) {
  // 2025: daylight time ends Sunday 6 April and starts again Sunday 5 October.
  const BiasCase cases[] = {
      {kSydney, 2025, 1, 15, -1, -660},  {kSydney, 2025, 4, 5, -1, -660},
      {kSydney, 2025, 4, 6, -1, -600},   {kSydney, 2025, 7, 15, -1, -600},
      {kSydney, 2025, 10, 4, -1, -600},  {kSydney, 2025, 10, 5, -1, -660},
      {kSydney, 2025, 12, 31, -1, -660}, {kSydney, 2025, 4, 6, 3.0 / 24 - 1.0 / 86400, -660},
      {kSydney, 2025, 4, 6, 3.0 / 24, -600}, {kSydney, 2025, 10, 5, 2.0 / 24, -660},
      {kSydney, 2025, 10, 5, 1.0 / 24, -600},
  };
  ExpectBiases(std::begin(cases), std::end(cases));
}

TEST(TimeZoneBias, ZonesWithoutDaylightTimeKeepTheirBiasAllYear) {
  const BiasCase cases[] = {
      {"<+0530>-5:30", 2025, 1, 1, -1, -330},  {"<+0530>-5:30", 2025, 7, 1, 0.5, -330},
      {"JST-9", 1500, 3, 30, -1, -540},        {"EST5", 9000, 10, 26, 0.1, 300},
      {"UTC0", 2025, 7, 1, -1, 0},             {"", 2025, 7, 1, -1, 0},
      // No zone that can be read: no bias.
      {":/nonexistent/zone", 2025, 7, 1, -1, 0},
  };
  ExpectBiases(std::begin(cases), std::end(cases));
}

// The first rule ends on day 365 at 25:00 daylight time, which is midnight standard time, so no
// standard time is left even on 31 December. In the second, the fourth Thursday of March 2024 is
// the 28th, and 26:00 on it is 2:00 on Friday the 29th.
TEST(TimeZoneBias, ExactTransitionDates) {
  // A rule whose times fall outside the day is given as exact dates; daylight time all year.
  const BiasCase cases[] = {
      {"EST5EDT,0/0,J365/25", 2023, 1, 1, -1, 240},
      {"EST5EDT,0/0,J365/25", 2023, 12, 31, -1, 240},
      {"EST5EDT,0/0,J365/25", 2023, 6, 1, 0.5, 240},
      {"IST-2IDT,M3.4.4/26,M10.5.0", 2024, 3, 28, -1, -120},
      {"IST-2IDT,M3.4.4/26,M10.5.0", 2024, 3, 29, 1.0 / 24, -120},
      {"IST-2IDT,M3.4.4/26,M10.5.0", 2024, 3, 29, 2.0 / 24, -180},
  };
  ExpectBiases(std::begin(cases), std::end(cases));
}

TEST(UniversalToLocal, DayAndTimeOfTheLocalClock) {
  struct Case {
    const char* tz;
    int utc[5];    // year, month, day, hour, minute in universal time
    int local[5];  // the local clock
  } cases[] = {
      // Shortly after midnight universal time, west of Greenwich: the previous local day.
      {kNewYork, {2025, 1, 15, 0, 30}, {2025, 1, 14, 19, 30}},
      {kNewYork, {2025, 1, 1, 3, 0}, {2024, 12, 31, 22, 0}},
      // East of Greenwich, late in the day: the next local day.
      {"JST-9", {2025, 1, 15, 23, 30}, {2025, 1, 16, 8, 30}},
      // The morning daylight time starts: 1:30 universal is 3:30 CEST, although the day began
      // in standard time.
      {kBerlin, {2025, 3, 30, 0, 30}, {2025, 3, 30, 1, 30}},
      {kBerlin, {2025, 3, 30, 1, 30}, {2025, 3, 30, 3, 30}},
      {kBerlin, {2025, 10, 26, 0, 30}, {2025, 10, 26, 2, 30}},
      {kBerlin, {2025, 10, 26, 1, 30}, {2025, 10, 26, 2, 30}},
      {kSydney, {2025, 1, 15, 20, 0}, {2025, 1, 16, 7, 0}},
      {kSydney, {2025, 7, 15, 20, 0}, {2025, 7, 16, 6, 0}},
  };
  for (const Case& c : cases) {
    ScopedEnv env("TZ", c.tz);
    c_Date date(c.utc[1], c.utc[2], c.utc[0]);
    // The date goes in as the universal day and must come out as the local one, which is why its
    // fields are checked after the call.
    double local = UniversalToLocal(JulianDate(c.utc[0], c.utc[1], c.utc[2], c.utc[3], c.utc[4]), date);
    EXPECT_NEAR(local, JulianDate(c.local[0], c.local[1], c.local[2], c.local[3], c.local[4]), 1e-7)
        << c.tz << " " << c.utc[0] << "-" << c.utc[1] << "-" << c.utc[2];
    EXPECT_EQ(date.GetYear(), c.local[0]);
    EXPECT_EQ(date.GetMonth(), c.local[1]);
    EXPECT_EQ(date.GetDay(), c.local[2]);
  }
}

TEST(LocalToUniversal, AddsTheBias) {
  struct Case {
    const char* tz;
    int local[3];
    double hoursToUniversal;
  } cases[] = {
      {"EST5", {2025, 1, 15}, 5},      {kNewYork, {2025, 7, 15}, 4},
      {kBerlin, {2025, 1, 15}, -1},    {kBerlin, {2025, 7, 15}, -2},
      {"<+0530>-5:30", {2025, 7, 15}, -5.5},
  };
  for (const Case& c : cases) {
    ScopedEnv env("TZ", c.tz);
    c_Date date(c.local[1], c.local[2], c.local[0]);
    double noon = JulianDate(c.local[0], c.local[1], c.local[2], 12, 0);
    // Noon keeps these cases on one calendar day in both scales, so the date can also serve as the
    // starting guess for the way back. Berlin in July: 12:00 less two hours is 10:00 universal.
    double utc = LocalToUniversal(date, noon);
    EXPECT_NEAR(utc - noon, c.hoursToUniversal / 24, 1e-9) << c.tz;
    // And back.
    c_Date guess(date);
    EXPECT_NEAR(UniversalToLocal(utc, guess), noon, 1e-9) << c.tz;
    EXPECT_EQ(guess.GetDayNumber(), date.GetDayNumber()) << c.tz;
  }
}

}  // namespace
