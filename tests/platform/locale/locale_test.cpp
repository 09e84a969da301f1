/*
 * Checks how locale data becomes date and time text. The locale tests fetch a LocaleTimeInfo by
 * name and compare its names, pictures and flags; the picture tests keep to the C locale and vary
 * the picture instead. One test sets environment variables and calls the functions that take no
 * locale name. German, British, Korean and Israeli expectations are checked just where HaveLocale
 * finds the locale.
 */
#include "platform/locale/locale.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scoped_env.h"

namespace {

using korvel::test::ScopedEnv;

// wDayOfWeek stays 0, which means Sunday, so the tests that expect Wednesday for 5 March 2025 also
// prove that the weekday is worked out from the date.
SYSTEMTIME Date(int year, int month, int day) {
  SYSTEMTIME st{};
  st.wYear = static_cast<uint16_t>(year);
  st.wMonth = static_cast<uint16_t>(month);
  st.wDay = static_cast<uint16_t>(day);
  return st;
}

SYSTEMTIME Time(int hour, int minute, int second) {
  SYSTEMTIME st{};
  st.wHour = static_cast<uint16_t>(hour);
  st.wMinute = static_cast<uint16_t>(minute);
  st.wSecond = static_cast<uint16_t>(second);
  return st;
}

// The test locales are compiled into the build tree; a machine without their sources skips.
class Locales : public ::testing::Environment {
 public:
  void SetUp() override { setenv("LOCPATH", KORVEL_TEST_LOCALES, 1); }
};
const auto* const kLocales = ::testing::AddGlobalTestEnvironment(new Locales);

// Works by elimination: a name that is not installed falls back to the English forms, so either a
// different March or a different short date proves the locale present. British English passes on
// dd/MM/yy alone. For C and US English the answer is false.
bool HaveLocale(const char* name) {
  LocaleTimeInfo info = LocaleTimeInfoFor(name);
  return info.monthNames[2] != "March" || info.shortDatePicture != "M/d/yyyy";
}

TEST(LocaleInfo, CAndUnitedStatesEnglishGiveTheEnglishForms) {
  for (const char* name : {"C", "POSIX", "C.UTF-8", "", "en_US.UTF-8", "xx_NOWHERE.UTF-8"}) {
    LocaleTimeInfo info = LocaleTimeInfoFor(name);
    EXPECT_EQ(info.dayNames[0], "Sunday") << name;
    EXPECT_EQ(info.dayNames[3], "Wednesday") << name;
    EXPECT_EQ(info.shortDayNames[6], "Sat") << name;
    EXPECT_EQ(info.monthNames[8], "September") << name;
    EXPECT_EQ(info.shortMonthNames[11], "Dec") << name;
    EXPECT_EQ(info.shortDatePicture, "M/d/yyyy") << name;
    EXPECT_EQ(info.longDatePicture, "dddd, MMMM d, yyyy") << name;
    EXPECT_EQ(info.timePicture, "h:mm:ss tt") << name;
    EXPECT_EQ(info.timePictureNoSeconds, "h:mm tt") << name;
    EXPECT_TRUE(info.twelveHour) << name;
    EXPECT_EQ(info.am, "AM") << name;
    EXPECT_EQ(info.pm, "PM") << name;
    EXPECT_FALSE(info.amPmFirst) << name;
    EXPECT_FALSE(info.dayFirst) << name;
  }
}

TEST(LocaleInfo, GermanFromTheCLibrary) {
  if (!HaveLocale("de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 not compiled";
  LocaleTimeInfo info = LocaleTimeInfoFor("de_DE.UTF-8");
  EXPECT_EQ(info.dayNames[0], "Sonntag");
  EXPECT_EQ(info.monthNames[2], "M\xE4rz");  // converted to Windows-1252
  EXPECT_EQ(info.shortMonthNames[2], "M\xE4r");
  EXPECT_EQ(info.shortDatePicture, "dd.MM.yyyy");
  EXPECT_TRUE(info.dayFirst);
  EXPECT_FALSE(info.twelveHour);
  EXPECT_EQ(info.timePicture, "HH:mm:ss");
  EXPECT_EQ(info.timePictureNoSeconds, "HH:mm");
  EXPECT_EQ(FormatDatePicture(info, Date(2025, 3, 5), info.longDatePicture), "Mittwoch, 5 M\xE4rz 2025");
}

TEST(LocaleInfo, BritishAndKoreanConventions) {
  if (HaveLocale("en_GB.UTF-8")) {
    LocaleTimeInfo gb = LocaleTimeInfoFor("en_GB.UTF-8");
    EXPECT_EQ(gb.shortDatePicture, "dd/MM/yy");
    EXPECT_EQ(gb.monthNames[2], "March");
  }
  // Skipping returns from the test at once, so the British checks come first and still run where
  // just the Korean locale is absent.
  if (!HaveLocale("ko_KR.UTF-8")) GTEST_SKIP() << "ko_KR.UTF-8 not compiled";
  LocaleTimeInfo ko = LocaleTimeInfoFor("ko_KR.UTF-8");
  EXPECT_TRUE(ko.amPmFirst);
  EXPECT_FALSE(ko.dayFirst);
  // Hangul has no Windows-1252 form: each character that cannot be shown becomes "?".
  EXPECT_EQ(ko.am.find_first_not_of('?'), std::string::npos);
  EXPECT_FALSE(ko.am.empty());
}

// Weeks start on Monday in Germany and Britain, on Sunday in the United States, Korea and Israel.
TEST(LocaleInfo, FirstWeekdayOfTheLocalesWeeks) {
  struct Case { const char* name; int firstWeekday; };
  const Case cases[] = {{"C", 0}, {"en_US.UTF-8", 0}, {"de_DE.UTF-8", 1}, {"en_GB.UTF-8", 1},
                        {"ko_KR.UTF-8", 0}, {"he_IL.UTF-8", 0}};
  for (const Case& c : cases) {
    // C and US English bypass HaveLocale, which would answer false for them and drop their cases.
    if (std::string(c.name) != "C" && std::string(c.name) != "en_US.UTF-8" && !HaveLocale(c.name)) continue;
    EXPECT_EQ(LocaleTimeInfoFor(c.name).firstWeekday, c.firstWeekday) << c.name;
  }
}

TEST(LocaleInfo, TheUserLocaleFollowsTheEnvironment) {
  // LC_ALL outranks LC_TIME, which outranks LANG, so the first two must be out of the way for LANG
  // to decide.
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv lang("LANG", "C");
  {
    ScopedEnv time("LC_TIME", nullptr);
    EXPECT_EQ(UserLocaleTimeInfo().monthNames[2], "March");
    EXPECT_EQ(FormatDate(Date(2025, 3, 5), true), "3/5/2025");
    EXPECT_EQ(FormatDate(Date(2025, 3, 5), false), "Wednesday, March 5, 2025");
    EXPECT_EQ(FormatTime(Time(14, 7, 9), true), "2:07:09 PM");
    EXPECT_EQ(FormatTime(Time(14, 7, 9), false), "2:07 PM");
  }
  if (HaveLocale("de_DE.UTF-8")) {
    ScopedEnv time("LC_TIME", "de_DE.UTF-8");
    EXPECT_EQ(FormatDate(Date(2025, 3, 5), true), "05.03.2025");
    EXPECT_EQ(FormatTime(Time(14, 7, 9), false), "14:07");
    // LC_TIME is still German here. LC_ALL overrides it, and the changed result shows that the
    // environment is read again after the earlier calls.
    ScopedEnv over("LC_ALL", "C");
    EXPECT_EQ(FormatDate(Date(2025, 3, 5), true), "3/5/2025");
  }
}

// The number of letters picks a field's form: for 5 March 2025, d gives 5, dd 05, ddd Wed and dddd
// Wednesday. A lone y drops the leading zero, so 2005 gives 5. Quoted letters are literal, a
// doubled quote gives one quote mark, and an unclosed quote runs to the end.
TEST(DatePicture, Fields) {
  LocaleTimeInfo en = LocaleTimeInfoFor("C");
  struct Case {
    SYSTEMTIME date;
    const char* picture;
    const char* text;
  } cases[] = {
      {Date(2025, 3, 5), "dddd, MMMM d, yyyy", "Wednesday, March 5, 2025"},
      {Date(2025, 3, 5), "ddd dd MMM M yy y", "Wed 05 Mar 3 25 25"},
      {Date(2005, 11, 20), "d/M/y", "20/11/5"},
      {Date(1601, 1, 1), "dddd yyyy", "Monday 1601"},
      {Date(9000, 12, 31), "dddd yyyyy", "Wednesday 9000"},
      {Date(2024, 2, 29), "'Day' d 'of' MMMM", "Day 29 of February"},
      {Date(2024, 2, 29), "d''MM 'it''s'", "29'02 it's"},
      {Date(2024, 2, 29), "d.M. 'open", "29.2. open"},
      {Date(2024, 2, 29), "gg yyyy", "A.D. 2024"},
      // What the system formatter refuses: no text.
      {Date(1600, 12, 31), "d/M/yyyy", ""},
      {Date(2023, 2, 29), "d/M/yyyy", ""},
      {Date(2023, 13, 1), "d/M/yyyy", ""},
      {Date(2023, 4, 0), "d/M/yyyy", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDatePicture(en, c.date, c.picture), c.text) << c.picture;
}

// Hours 0 and 12 both show as 12 under h, with AM and PM telling them apart; 13 shows as 1, and hh
// pads it to 01. A single t keeps just the marker's first letter.
TEST(TimePicture, Fields) {
  LocaleTimeInfo en = LocaleTimeInfoFor("C");
  struct Case {
    SYSTEMTIME time;
    const char* picture;
    const char* text;
  } cases[] = {
      {Time(0, 5, 9), "h:mm:ss tt", "12:05:09 AM"},
      {Time(12, 0, 0), "h:mm tt", "12:00 PM"},
      {Time(13, 4, 5), "hh:m:s t", "01:4:5 P"},
      {Time(13, 4, 5), "HH:mm:ss", "13:04:05"},
      {Time(7, 4, 5), "H'h'mm", "7h04"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatTimePicture(en, c.time, c.picture), c.text) << c.picture;
}

}  // namespace
