// The season events and texts: the 2024 dates, the years computed, universal time, and the
// time of day rounded to the minute.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/deltat.h"
#include "plugins/season/season.h"
#include "plugins/season/season_plugin.h"
#include "tests/plugins/season/shipped_series.h"

namespace {

using namespace korvel::season;

// The Julian date of a proleptic Gregorian date and time (Meeus, chapter 7).
double JulianDate(int year, int month, int day, int hour, int minute, double second) {
  if (month <= 2) {
    year -= 1;
    month += 12;
  }
  const int a = year / 100;
  const int b = 2 - a + a / 4;
  return std::floor(365.25 * (year + 4716)) + std::floor(30.6001 * (month + 1)) + day + b -
         1524.5 + (hour + (minute + second / 60.0) / 60.0) / 24.0;
}

class Seasons : public ::testing::Test {
 protected:
  const c_EarthSeries& earth_ = ShippedSeries();
};

// 2024 as the almanacs give it (UTC, to the minute): 20 March 3:06, 20 June 20:51,
// 22 September 12:44, 21 December 9:21.
TEST_F(Seasons, The2024Seasons) {
  struct Case {
    int month, day, hour, minute;
  };
  const Case almanac[] = {{3, 20, 3, 6}, {6, 20, 20, 51}, {9, 22, 12, 44}, {12, 21, 9, 21}};
  c_SeasonInstants instants(earth_);
  for (int season = 0; season < 4; ++season) {
    const Case& c = almanac[season];
    auto event = SeasonEvent(instants, season, 2024);
    ASSERT_TRUE(event) << season;
    EXPECT_EQ(c.month, event->month) << season;
    EXPECT_EQ(c.day, static_cast<int>(event->day)) << season;
    const double hours = (event->day - c.day) * 24.0;
    EXPECT_NEAR(c.hour + c.minute / 60.0, hours, 1.0 / 60.0) << season;
  }
  // The minute shown is the almanacs' own (a ΔT off by 16 s turned 12:44 into 12:43).
  for (int season = 0; season < 4; ++season) {
    const Case& c = almanac[season];
    const CivilMinute m = CivilMinuteOf(*instants.Universal(2024, season));
    EXPECT_EQ(c.day, m.day) << season;
    EXPECT_EQ(c.hour, m.hour) << season;
    EXPECT_EQ(c.minute, m.minute) << season;
  }
  // The March equinox: day 20 and an early-morning fraction.
  auto march = SeasonEvent(instants, 0, 2024);
  EXPECT_GT(march->day, 20.1);
  EXPECT_LT(march->day, 20.2);
}

TEST_F(Seasons, EventsOnlyFor1000To3000) {
  c_SeasonInstants instants(earth_);
  struct Case {
    int season, year;
    bool computed;
  };
  const Case cases[] = {{0, 999, false}, {0, 1000, true},  {3, 3000, true}, {3, 3001, false},
                        {-1, 2024, false}, {4, 2024, false}, {2, -2024, false}};
  for (const Case& c : cases)
    EXPECT_EQ(c.computed, SeasonEvent(instants, c.season, c.year).has_value())
        << c.season << " " << c.year;
  // The first and last years still give their seasons in their own months.
  EXPECT_EQ(3, SeasonEvent(instants, 0, 1000)->month);
  EXPECT_EQ(12, SeasonEvent(instants, 3, 3000)->month);
}

// The instant shown is universal time: ΔT earlier than the dynamical instant the search finds.
TEST_F(Seasons, UniversalTimeIsDeltaTEarlier) {
  for (double tt : {JulianDate(1000, 3, 15, 12, 0, 0), JulianDate(1620, 1, 1, 0, 0, 0),
                    JulianDate(1900, 6, 21, 6, 0, 0), JulianDate(2024, 3, 20, 3, 7, 0),
                    JulianDate(3000, 12, 21, 0, 0, 0)}) {
    const double ut = UniversalFromDynamical(tt);
    EXPECT_NEAR(tt, korvel::TerrestrialFromUniversal(ut), 0.01 / 86400.0) << tt;
    EXPECT_NEAR(korvel::DeltaTSeconds(korvel::DeltaTYearOfJulianDate(ut)), (tt - ut) * 86400.0,
                0.01)
        << tt;
  }
  // A thousand years ago ΔT was about 25 minutes: the event is that much earlier than the
  // dynamical instant.
  c_SeasonInstants instants(earth_);
  const double tt = *SeasonStartInstant(earth_, 1000, 0);
  const double ut = *instants.Universal(1000, 0);
  EXPECT_NEAR(24.3, (tt - ut) * 1440.0, 0.2);
}

TEST(SeasonTime, RoundsTheInstantToTheMinuteFirst) {
  struct Case {
    int month, day, hour, minute;
    double second;
    int shownYear, shownMonth, shownDay, shownHour, shownMinute;
  };
  const Case cases[] = {
      {3, 20, 21, 59, 57.0, 2024, 3, 20, 22, 0},    // never 21:60
      {3, 20, 5, 59, 45.0, 2024, 3, 20, 6, 0},
      {3, 20, 3, 6, 29.0, 2024, 3, 20, 3, 6},
      {3, 20, 3, 6, 31.0, 2024, 3, 20, 3, 7},
      {3, 20, 0, 0, 10.0, 2024, 3, 20, 0, 0},
      {3, 20, 23, 59, 29.0, 2024, 3, 20, 23, 59},
      {3, 20, 23, 59, 45.0, 2024, 3, 21, 0, 0},     // into the next day
      {6, 30, 23, 59, 50.0, 2024, 7, 1, 0, 0},      // and the next month
      {12, 31, 23, 59, 40.0, 2025, 1, 1, 0, 0},     // and the next year
  };
  for (const Case& c : cases) {
    const CivilMinute m = CivilMinuteOf(JulianDate(2024, c.month, c.day, c.hour, c.minute, c.second));
    EXPECT_EQ(c.shownYear, m.year) << c.month << "/" << c.day << " " << c.hour << ":" << c.minute;
    EXPECT_EQ(c.shownMonth, m.month) << c.month << "/" << c.day << " " << c.hour << ":" << c.minute;
    EXPECT_EQ(c.shownDay, m.day) << c.month << "/" << c.day << " " << c.hour << ":" << c.minute;
    EXPECT_EQ(c.shownHour, m.hour) << c.month << "/" << c.day << " " << c.hour << ":" << c.minute;
    EXPECT_EQ(c.shownMinute, m.minute) << c.month << "/" << c.day << " " << c.hour << ":" << c.minute;
  }
}

TEST_F(Seasons, DayTexts) {
  c_SeasonInstants instants(earth_);
  struct Case {
    int month, day, year;
    const char* text;  // null: nothing that day
  };
  const Case cases[] = {
      {3, 20, 2024, "<B>First day of Spring\tVernal equinox at 3:06 AM UTC"},
      {6, 20, 2024, "<B>First day of Summer\tSummer solstice at 8:51 PM UTC"},
      {3, 21, 2024, nullptr},
      {3, 19, 2024, nullptr},
      {3, 20, 2023, "<B>First day of Spring\tVernal equinox at 9:24 PM UTC"},
      {3, 21, 2023, nullptr},
      {3, 20, 0, nullptr},
      {3, 20, 9001, nullptr},
  };
  for (const Case& c : cases) {
    auto text = SeasonDayText(instants, c.month, c.day, c.year);
    if (!c.text) {
      EXPECT_FALSE(text) << c.month << "/" << c.day << "/" << c.year << ": " << *text;
      continue;
    }
    ASSERT_TRUE(text) << c.month << "/" << c.day << "/" << c.year;
    EXPECT_EQ(c.text, *text);
  }
  // Every season has its own title and body, and beyond the event years the text still comes.
  const char* starts[] = {"<B>First day of Spring\tVernal equinox at ",
                          "<B>First day of Summer\tSummer solstice at ",
                          "<B>First day of Autumn\tAutumnal equinox at ",
                          "<B>First day of Winter\tWinter solstice at "};
  for (int year : {2024, 500, 4000}) {
    for (int season = 0; season < 4; ++season) {
      const CivilMinute m = CivilMinuteOf(*instants.Universal(year, season));
      auto text = SeasonDayText(instants, m.month, m.day, year);
      ASSERT_TRUE(text) << year << " " << season;
      EXPECT_EQ(0u, text->find(starts[season])) << *text;
      EXPECT_EQ(text->size() - 4, text->rfind(" UTC")) << *text;
    }
  }
}

}  // namespace
