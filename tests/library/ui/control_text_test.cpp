/*
 * Checks the conversions between values and text behind the date, time and position controls, with
 * no window involved. Most tests hold a table of inputs and expected results and run one function
 * over each row. Dates are compared as day numbers built by a small helper, times as hour and
 * minute packed in one integer, positions as signed degrees. Parsing of finished text and
 * acceptance of half-typed text are tested apart, because their rules differ. The tests share no
 * state, so they can run in any order.
 */
#include "library/ui/control_text.h"

#include <gtest/gtest.h>

#include "common/date.h"

namespace {

using namespace korvel::ui;

// Order 0 puts the month first, 1 the day and 2 the year, as the expected texts below show. The
// default arguments ask for leading zeros and full years.
DateLocale Locale(int order, const char* separator, bool leadingZero = true, bool twoDigit = false) {
  DateLocale l;
  l.order = order;
  l.separator = separator;
  // Despite its name the flag governs the month too: without it 5 March is "3 / 5 / 2024", not "03
  // / 5 / 2024".
  l.dayLeadingZero = leadingZero;
  l.twoDigitYears = twoDigit;
  return l;
}

// Takes the year first so that the tables read from large to small, while c_Date wants month, day,
// year.
int Day(int y, int m, int d) { return c_Date(m, d, y).GetDayNumber(); }

TEST(DateTextTest, FormatsInLocaleOrder) {
  struct Case { DateLocale locale; const char* text; };
  const Case cases[] = {
      {Locale(0, "/"), "03 / 05 / 2024"},
      {Locale(1, "."), "05 . 03 . 2024"},
      {Locale(2, "-"), "2024 - 03 - 05"},
      {Locale(0, "/", false), "3 / 5 / 2024"},
      {Locale(1, ".", false), "5 . 3 . 2024"},
      {Locale(2, "-", false), "2024 - 3 - 5"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDate(Day(2024, 3, 5), c.locale), c.text);
  // The year is padded to four digits, so year 1 becomes "0001".
  EXPECT_EQ(FormatDate(Day(1, 1, 1), Locale(0, "/")), "01 / 01 / 0001");
  // Day number 0 stands for no date and gives an empty text.
  EXPECT_EQ(FormatDate(0, Locale(0, "/")), "");
}

// ParseDate has three kinds of result: a day number, 0 for a refused text, and -1 for an empty
// date. An empty text or all zeros gives -1 with allowEmpty; the same zeros without it give 0.
TEST(DateTextTest, ParsesValidDatesAndRefusesTheRest) {
  const DateLocale mdy = Locale(0, "/"), dmy = Locale(1, "/"), ymd = Locale(2, "-"),
                   two = Locale(0, "/", true, true);
  struct Case { const DateLocale* locale; const char* text; bool allowEmpty; int day; };
  // Years run from 1 to 9000, and the spaces around separators are optional. With two-digit years
  // 50 becomes 2050 and 51 becomes 1951, but "0150" stays the year 150.
  const Case cases[] = {
      {&mdy, "03 / 05 / 2024", false, Day(2024, 3, 5)},
      {&mdy, "3/5/2024", false, Day(2024, 3, 5)},
      {&dmy, "31 / 02 / 2004", false, 0},   // February 2004 has 29 days
      {&dmy, "29 / 02 / 2004", false, Day(2004, 2, 29)},
      {&dmy, "29 / 02 / 1900", false, 0},
      {&ymd, "2024 - 12 - 31", false, Day(2024, 12, 31)},
      {&mdy, "13 / 01 / 2024", false, 0},
      {&mdy, "01 / 01 / 9001", false, 0},
      {&mdy, "12 / 31 / 9000", false, Day(9000, 12, 31)},
      {&mdy, "01 / 01 / 0", false, 0},
      {&two, "01 / 01 / 50", false, Day(2050, 1, 1)},
      {&two, "01 / 01 / 51", false, Day(1951, 1, 1)},
      {&two, "01 / 01 / 0150", false, Day(150, 1, 1)},
      {&mdy, "01 / 01 / 50", false, Day(50, 1, 1)},  // without two-digit years: the year 50
      {&mdy, "00 / 00 / 0000", true, -1},
      {&mdy, "", true, -1},
      {&mdy, "00 / 00 / 0000", false, 0},
      {&mdy, "1 / 2 / 3 / 4", false, 0},
      {&mdy, "1x / 2 / 2024", false, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseDate(c.text, *c.locale, c.allowEmpty), c.day) << c.text;
}

// A half-typed text must pass as long as it can still become a date: "0" may grow into "05", while
// "00" is only good as an empty date. The limits follow the locale's order, so "13" fails as a
// month in mdy but "31.12" passes in dmy.
TEST(DateTextTest, TypingRulesKeepEachFieldWithinItsMaximum) {
  const DateLocale mdy = Locale(0, "/"), dmy = Locale(1, "."), ymd = Locale(2, "-");
  struct Case { const DateLocale* locale; const char* text; bool allowEmpty; bool accepted; };
  const Case cases[] = {
      {&mdy, "1", false, true},        {&mdy, "12", false, true},     {&mdy, "13", false, false},
      {&mdy, "0", false, true},        {&mdy, "00", false, false},    {&mdy, "00", true, true},
      {&mdy, "12/31", false, true},    {&mdy, "12/32", false, false}, {&mdy, "12/31/9000", false, true},
      {&mdy, "12/31/9001", false, false}, {&dmy, "31.12", false, true}, {&dmy, "13.13", false, false},
      {&ymd, "9000-12-31", false, true}, {&ymd, "9001", false, false}, {&ymd, "2024-13", false, false},
      {&mdy, "1/2/3/", false, false},  {&mdy, "1a", false, false},    {&mdy, "03 / 05 / 2024", false, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DateTypingAccepts(c.text, *c.locale, c.allowEmpty), c.accepted) << c.text;
}

TEST(TimeTextTest, FormatsTwelveAndTwentyFourHourClocks) {
  // The first flag selects the 24-hour clock, the second pads the hour to two digits. Minutes have
  // two digits in either case.
  const TimeLocale h12{false, false}, h12zero{false, true}, h24{true, true}, h24plain{true, false};
  // The time is hour * 100 + minute, so 1305 is 13:05 and 30 is half past midnight, shown as "12 :
  // 30 AM" on the 12-hour clock.
  struct Case { int hhmm; const TimeLocale* locale; const char* text; };
  const Case cases[] = {
      {1305, &h12, "1 : 05 PM"},   {30, &h12, "12 : 30 AM"},    {1230, &h12, "12 : 30 PM"},
      {1159, &h12, "11 : 59 AM"},  {2359, &h12, "11 : 59 PM"},  {905, &h12zero, "09 : 05 AM"},
      {1305, &h24, "13 : 05"},     {5, &h24, "00 : 05"},        {905, &h24plain, "9 : 05"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatTime(c.hhmm, *c.locale), c.text) << c.hhmm;
}

// ParseTime gets no locale, so the text itself decides: "13:05" is a 24-hour time, but "13:00 PM"
// and "0:30 AM" are refused. Failure is -1 because 0 is midnight.
TEST(TimeTextTest, ParsesWhatItShowsAndRefusesOtherText) {
  struct Case { const char* text; int hhmm; };
  const Case cases[] = {
      {"1 : 05 PM", 1305}, {"12 : 30 AM", 30}, {"12 : 30 PM", 1230}, {"13:05", 1305},
      {"00 : 00", 0},      {"11:59 pm", 2359}, {"24:00", -1},        {"12:60", -1},
      {"13:00 PM", -1},    {"0:30 AM", -1},    {"noon", -1},         {"12", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseTime(c.text), c.hhmm) << c.text;
  // Whatever either clock style shows must read back as the same time, including the hours after
  // midnight and noon, where 12 changes its meaning.
  for (int hhmm : {0, 30, 1159, 1200, 1230, 1305, 2359}) {
    EXPECT_EQ(ParseTime(FormatTime(hhmm, TimeLocale{false, false})), hhmm);
    EXPECT_EQ(ParseTime(FormatTime(hhmm, TimeLocale{true, true})), hhmm);
  }
  // Steps are in minutes and wrap at midnight both ways. The packed form needs a carry at 60: 1158
  // plus 5 is 1203, not 1163.
  EXPECT_EQ(StepTime(2359, 1), 0);
  EXPECT_EQ(StepTime(0, -5), 2355);
  EXPECT_EQ(StepTime(1158, 5), 1203);
}

TEST(PositionTextTest, FormatsDegreesMinutesSecondsWithCarries) {
  struct Case { double degrees; Axis axis; const char* text; };
  const Case cases[] = {
      {11.0 - 1e-9, Axis::Latitude, "11 : 00 : 00.00 N"},  // a few millionths of a second short
      {48.856667, Axis::Latitude, "48 : 51 : 24.00 N"},
      {-33.8688, Axis::Latitude, "33 : 52 : 07.68 S"},
      {-0.5, Axis::Longitude, "00 : 30 : 00.00 W"},
      {179.999999, Axis::Longitude, "180 : 00 : 00.00 E"},
      {2.5, Axis::Longitude, "02 : 30 : 00.00 E"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatPosition(c.degrees, c.axis), c.text) << c.degrees;
}

TEST(PositionTextTest, ParsingRefusesPositionsOffTheAxis) {
  struct Case { const char* text; Axis axis; bool ok; double degrees; };
  // The limit holds for the whole position: 90 degrees passes, one second more does not. Minutes
  // and seconds stay below 60, the letter must belong to the axis, and nothing may follow decimal
  // degrees as in "48.5 10".
  const Case cases[] = {
      {"48 : 51 : 24.00 N", Axis::Latitude, true, 48.856667},
      {"33 52 7.68 S", Axis::Latitude, true, -33.8688},
      {"0 30 0 W", Axis::Longitude, true, -0.5},
      {"90 : 00 : 00.00 N", Axis::Latitude, true, 90.0},
      {"91 : 00 : 00.00 N", Axis::Latitude, false, 0},
      {"90 : 00 : 01 S", Axis::Latitude, false, 0},
      {"181 E", Axis::Longitude, false, 0},
      {"180 W", Axis::Longitude, true, -180.0},
      {"10 60 0 N", Axis::Latitude, false, 0},
      {"10 0 60 N", Axis::Latitude, false, 0},
      {"10 0 0 E", Axis::Latitude, false, 0},
      {"48.8566", Axis::Latitude, true, 48.8566},
      {"48.5 10", Axis::Latitude, false, 0},
      {"", Axis::Latitude, false, 0},
  };
  for (const auto& c : cases) {
    // No row expects 123, so a result written despite a refusal would show.
    double v = 123.0;
    EXPECT_EQ(ParsePosition(c.text, c.axis, v), c.ok) << c.text;
    if (c.ok) {
      // The tolerance covers the rounding in the table: 48 : 51 : 24 is 48.8566666..., written
      // there as 48.856667.
      EXPECT_NEAR(v, c.degrees, 1e-6) << c.text;
    } else {
      EXPECT_EQ(v, 123.0) << c.text;  // a refused text changes nothing
    }
  }
  EXPECT_TRUE(PositionTypingAccepts("90", Axis::Latitude));
  EXPECT_FALSE(PositionTypingAccepts("91", Axis::Latitude));
  EXPECT_TRUE(PositionTypingAccepts("180", Axis::Longitude));
  EXPECT_FALSE(PositionTypingAccepts("12 : 61", Axis::Longitude));
  EXPECT_FALSE(PositionTypingAccepts("12 E", Axis::Latitude));
}

}  // namespace
