/*
 * Checks the names, token patterns and local date texts built from a date. The names come from the
 * locale in LC_ALL at the moment LoadLocalNames runs and stay in force until the next load, so a
 * test that changes the variable has to load again to see other names. The fixture loads the "C"
 * names before and after each test, which keeps one test's language out of the next.
 */
#include "common/datetext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/scoped_env.h"

namespace {

using korvel::test::ScopedEnv;

// Each test starts from the English names of the "C" locale; the other test locales are
// compiled into the build tree.
class DateText : public ::testing::Test {
 protected:
  // Runs after the members below are built, so LC_ALL is already "C" when the names are read.
  void SetUp() override { LoadLocalNames(); }
  // By now a test's own ScopedEnv is gone while the fixture's members still exist, so this loads
  // the English names again.
  void TearDown() override { LoadLocalNames(); }
  // glibc looks for compiled locales in the LOCPATH directory.
  ScopedEnv locales_{"LOCPATH", KORVEL_TEST_LOCALES};
  ScopedEnv all_{"LC_ALL", "C"};
};

// The German locale is compiled into the build tree when Debian's locale sources are present.
bool HaveGerman() {
  ScopedEnv time("LC_ALL", "de_DE.UTF-8");
  // The names loaded here outlive the variable set above; TearDown replaces them if the caller
  // skips.
  LoadLocalNames();
  bool have = std::string(MonthName(1)) == "Januar";
  return have;
}

TEST(OrdinalSuffix, Numbers) {
  struct Case {
    int n;
    const char* suffix;
  } cases[] = {{0, "th"},   {1, "st"},   {2, "nd"},   {3, "rd"},   {4, "th"},   {11, "th"},
               {12, "th"},  {13, "th"},  {19, "th"},  {20, "th"},  {21, "st"},  {22, "nd"},
               {23, "rd"},  {101, "st"}, {111, "th"}, {112, "th"}, {213, "th"}, {1002, "nd"}};
  // The last two digits decide first: 111 and 213 end in 11 and 13 and take "th", while 1002 ends
  // in 02 and takes "nd".
  for (const Case& c : cases) EXPECT_STREQ(OrdinalSuffix(c.n), c.suffix) << c.n;
}

TEST_F(DateText, EnglishNames) {
  const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  for (int w = 1; w <= 7; ++w) {
    EXPECT_STREQ(WeekdayName(w), days[w - 1]);
    EXPECT_EQ(std::string(ShortWeekdayName(w)), std::string(days[w - 1], 3));
  }
  EXPECT_STREQ(MonthName(1), "January");
  EXPECT_STREQ(MonthName(12), "December");
  EXPECT_STREQ(ShortMonthName(9), "Sep");
  // Numbers outside the range give an empty string and not a null pointer, which EXPECT_STREQ
  // would tell apart.
  for (int bad : {0, 8, -1}) {
    EXPECT_STREQ(WeekdayName(bad), "");
    EXPECT_STREQ(ShortWeekdayName(bad), "");
  }
  for (int bad : {0, 13, -1}) {
    EXPECT_STREQ(MonthName(bad), "");
    EXPECT_STREQ(ShortMonthName(bad), "");
  }
}

TEST_F(DateText, GermanNamesAreSingleByteAndShortNamesAtMostThree) {
  if (!HaveGerman()) GTEST_SKIP() << "de_DE.UTF-8 not compiled";
  // The setting made inside HaveGerman ended with that call, so it is made again here.
  ScopedEnv time("LC_ALL", "de_DE.UTF-8");
  LoadLocalNames();
  EXPECT_STREQ(WeekdayName(4), "Mittwoch");
  // \xE4 is the single Latin-1 byte for ä; in UTF-8 it would take two.
  EXPECT_STREQ(MonthName(3), "M\xE4rz");
  EXPECT_STREQ(ShortMonthName(3), "M\xE4r");
  // strlen counts bytes, so a short name such as "Mär" fits in three only in the single-byte form.
  for (int w = 1; w <= 7; ++w) EXPECT_LE(std::strlen(ShortWeekdayName(w)), 3u);
  for (int m = 1; m <= 12; ++m) EXPECT_LE(std::strlen(ShortMonthName(m)), 3u);
  EXPECT_EQ(ExpandDateTokens("%W, %0d.%0n.%Y", c_Date(3, 5, 2025), 0), "Mittwoch, 05.03.2025");
  EXPECT_EQ(LocalDateText(c_Date(3, 5, 2025), true), "05.03.2025");
}

// A 0 after the percent sign pads: %0y to two digits, %0Y to four. Without it leading zeros go, so
// %y of 2005 is "5". Unknown tokens and a lone percent sign at the end are copied unchanged.
TEST_F(DateText, Tokens) {
  struct Case {
    const char* pattern;
    int month, day, year, number;
    const char* text;
  } cases[] = {
      {"%W, %d %M, %Y", 3, 5, 2025, 0, "Wednesday, 5 March, 2025"},
      {"%0d/%0n/%0y", 3, 5, 2025, 0, "05/03/25"},
      {"%d/%n/%y", 3, 5, 2005, 0, "5/3/5"},
      {"%w %m %D", 11, 22, 2024, 0, "Fri Nov 22nd"},
      {"%0D of %M", 7, 1, 2024, 0, "01st of July"},
      {"%D %D", 1, 13, 2024, 0, "13th 13th"},
      {"%Y %0Y %y %0y", 1, 1, 5, 0, "5 0005 5 05"},
      {"week %u, %0u", 1, 1, 2024, 7, "week 7, 07"},
      {"%u", 1, 1, 2024, -12, "-12"},
      {"100%% %x %0x %", 1, 1, 2024, 0, "100% %x %0x %"},
      {"end %0", 1, 1, 2024, 0, "end %0"},
      {"", 1, 1, 2024, 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExpandDateTokens(c.pattern, c_Date(c.month, c.day, c.year), c.number), c.text) << c.pattern;
  EXPECT_EQ(ExpandDateTokens(nullptr, c_Date(1, 1, 2024), 0), "");
}

TEST_F(DateText, TimeTokensShowTheLocalClock) {
  c_Date d(1, 1, 2024);
  // These tokens read the clock and not the date passed in, so only the form can be checked: a
  // twelve-hour time without a leading zero.
  EXPECT_THAT(ExpandDateTokens("[%T]", d, 0), ::testing::MatchesRegex("\\[1?[0-9]:[0-5][0-9]:[0-5][0-9] [AP]M\\]"));
  EXPECT_THAT(ExpandDateTokens("[%t]", d, 0), ::testing::MatchesRegex("\\[1?[0-9]:[0-5][0-9] [AP]M\\]"));
}

TEST_F(DateText, BufferFormsStopAtTheirSize) {
  c_Date d(3, 5, 2025);
  char buf[8];
  std::memset(buf, 'x', sizeof buf);
  // The size counts the terminator: 6 leaves room for five characters, which is also the return
  // value. The byte after those six must stay as memset left it.
  EXPECT_EQ(ExpandDateTokens("%W %M", buf, 6, d, 0), 5);
  EXPECT_STREQ(buf, "Wedne");
  EXPECT_EQ(buf[6], 'x');
  // With size 0 not even a terminator is written, so the text of the call before is still there.
  EXPECT_EQ(ExpandDateTokens("%W", buf, 0, d, 0), 0);
  EXPECT_EQ(buf[0], 'W');

  char text[512];
  EXPECT_EQ(LocalDateText(d, text, sizeof text, false), 24);
  EXPECT_STREQ(text, "Wednesday, March 5, 2025");
  EXPECT_EQ(LocalDateText(d, text, 4, true), 3);
  EXPECT_STREQ(text, "3/5");
}

TEST_F(DateText, LocalDateTexts) {
  struct Case {
    int month, day, year;
    bool shortForm;
    const char* text;
  } cases[] = {
      {3, 5, 2025, false, "Wednesday, March 5, 2025"},
      {3, 5, 2025, true, "3/5/2025"},
      {1, 1, 1601, false, "Monday, January 1, 1601"},
      // Before 1601 the text comes from a later year with the same weekday on that day.
      {7, 4, 1500, false, "Wednesday, July 4, 1500"},
      {7, 4, 1500, true, "7/4/1500"},
      {7, 4, 5, false, "Monday, July 4, 5"},
      {2, 29, 1200, false, "Tuesday, February 29, 1200"},
      {1, 1, 1, true, "1/1/1"},
      {12, 31, 9000, false, "Wednesday, December 31, 9000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LocalDateText(c_Date(c.month, c.day, c.year), c.shortForm), c.text) << c.year;

  // The fields count, not a stale day number or weekday.
  c_Date d(3, 1, 2025);
  // The weekday set for 1 March was Saturday; the text has to say Wednesday, the weekday of the
  // 5th.
  d.SetDay(5);
  EXPECT_EQ(LocalDateText(d, false), "Wednesday, March 5, 2025");
  // A day that does not exist has no text rather than a search without end.
  c_Date bad(3, 1, 1500);
  bad.SetDay(0);
  EXPECT_EQ(LocalDateText(bad, false), "");
}

TEST_F(DateText, TwoDigitYearPicturesKeepTheSubstituteText) {
  // LocalDateText picks up the new locale's date format without another LoadLocalNames.
  ScopedEnv time("LC_ALL", "en_GB.UTF-8");
  if (LocalDateText(c_Date(3, 5, 2025), true) != "05/03/25") GTEST_SKIP() << "en_GB.UTF-8 not compiled";
  std::string text = LocalDateText(c_Date(7, 4, 1500), true);
  // With only two year digits in the picture, those of the substitute year remain, so any pair is
  // accepted. The long form below shows four digits and gets 1500 back.
  EXPECT_THAT(text, ::testing::MatchesRegex("04/07/[0-9][0-9]"));
  EXPECT_EQ(LocalDateText(c_Date(7, 4, 1500), false), "Wednesday, 4 July 1500");
}

}  // namespace
