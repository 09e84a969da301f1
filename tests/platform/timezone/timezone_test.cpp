/*
 * Checks that a time zone described by a POSIX rule, by the footer of a zone file or by the
 * system's zone database becomes the right TIME_ZONE_INFORMATION. The first tests hand rule text
 * straight to the parser. The later ones set TZ and ask for the zone the way a program would, with
 * small zone files built in memory and written to /tmp. Biases are minutes to add to local time to
 * get UTC, so places east of Greenwich are negative. Refusals matter as much as results: bad text
 * or a bad file must fail, not yield a guessed zone.
 */
#include "platform/timezone/timezone.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/scoped_env.h"

namespace {

using korvel::test::ScopedEnv;

// Fields stand in SYSTEMTIME's own order, with the weekday before the day. A year of 0 marks the
// yearly form, where day is the week of the month (5 means the last) and dayOfWeek counts from
// Sunday as 0. So {0, 3, 0, 5, 2, 0, 0} is the last Sunday of March at 2:00. With a year set, day
// is a plain date.
struct Moment {
  int year, month, dayOfWeek, day, hour, minute, second;
};

void ExpectTransition(const SYSTEMTIME& st, const Moment& m, const std::string& what) {
  EXPECT_EQ(st.wYear, m.year) << what;
  EXPECT_EQ(st.wMonth, m.month) << what;
  EXPECT_EQ(st.wDayOfWeek, m.dayOfWeek) << what;
  EXPECT_EQ(st.wDay, m.day) << what;
  EXPECT_EQ(st.wHour, m.hour) << what;
  EXPECT_EQ(st.wMinute, m.minute) << what;
  EXPECT_EQ(st.wSecond, m.second) << what;
}

TEST(PosixRule, RecordsOfRules) {
  struct Case {
    const char* rule;
    int year;
    // The offset in force is bias plus the half's own bias. For <+1030>-10:30<+11>-11 that is -630
    // in standard time and -630 - 30 = -660 in daylight time, which is 11 hours east.
    int bias, standardBias, daylightBias;
    // Each half picks its form by itself: the IST case has an exact instant for daylight and a
    // yearly rule for standard. All zeros in both means the zone has no daylight time.
    Moment daylight, standard;
    const char* standardName;
  } cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", 2025, -60, 0, -60, {0, 3, 0, 5, 2, 0, 0}, {0, 10, 0, 5, 3, 0, 0}, "CET"},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", 2025, -600, 0, -60, {0, 10, 0, 1, 2, 0, 0}, {0, 4, 0, 1, 3, 0, 0}, "AEST"},
      {"EST5EDT,M3.2.0/2:30:15,M11.1.0", 2025, 300, 0, -60, {0, 3, 0, 2, 2, 30, 15}, {0, 11, 0, 1, 2, 0, 0}, "EST"},
      // Without a rule the customary United States dates apply.
      {"EST5EDT", 2025, 300, 0, -60, {0, 3, 0, 2, 2, 0, 0}, {0, 11, 0, 1, 2, 0, 0}, "EST"},
      {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", 2025, -630, 0, -30, {0, 10, 0, 1, 2, 0, 0}, {0, 4, 0, 1, 2, 0, 0}, "+1030"},
      {"<+0530>-5:30", 2025, -330, 0, 0, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, "+0530"},
      {"UTC0", 2025, 0, 0, 0, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, "UTC"},
      // Times outside the day have no yearly form: the exact instants of that year.  The last
      // Sunday of March 2024 is the 31st; 2 hours before it is Saturday the 30th, 22:00.
      {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", 2024, 180, 0, -60, {2024, 3, 6, 30, 22, 0, 0}, {2024, 10, 6, 26, 23, 0, 0}, "-03"},
      // The fourth Thursday of March 2024 is the 28th; 26:00 is Friday 2:00.
      {"IST-2IDT,M3.4.4/26,M10.5.0", 2024, -120, 0, -60, {2024, 3, 5, 29, 2, 0, 0}, {0, 10, 0, 5, 2, 0, 0}, "IST"},
      // Day-of-year rules: J counts 1..365 skipping 29 February, a bare number counts from 0.
      {"XST3XDT,J60/0,59/0", 2024, 180, 0, -60, {2024, 3, 5, 1, 0, 0, 0}, {2024, 2, 4, 29, 0, 0, 0}, "XST"},
      // Daylight time all year: it ends 25 hours after 31 December began, in the next year.
      {"EST5EDT,0/0,J365/25", 2023, 300, 0, -60, {2023, 1, 0, 1, 0, 0, 0}, {2024, 1, 1, 1, 1, 0, 0}, "EST"},
  };
  for (const Case& c : cases) {
    TIME_ZONE_INFORMATION tz;
    ASSERT_TRUE(TimeZoneFromPosixRule(c.rule, c.year, &tz)) << c.rule;
    EXPECT_EQ(tz.Bias, c.bias) << c.rule;
    EXPECT_EQ(tz.StandardBias, c.standardBias) << c.rule;
    EXPECT_EQ(tz.DaylightBias, c.daylightBias) << c.rule;
    EXPECT_STREQ(tz.StandardName, c.standardName) << c.rule;
    ExpectTransition(tz.DaylightDate, c.daylight, std::string(c.rule) + " daylight");
    ExpectTransition(tz.StandardDate, c.standard, std::string(c.rule) + " standard");
  }
}

TEST(PosixRule, TextThatIsNotARuleIsRefused) {
  // Each text breaks one part of the grammar: a name that is too short, no offset, a month above
  // 12, a week above 5, a weekday above 6, only one of the two dates, trailing text, an offset
  // above 24 hours, an unclosed bracket, J0 although J counts from 1, and day 366 where bare
  // numbers end at 365.
  for (const char* rule : {"", "E5", "CET", "Europe/Berlin", "CET-1CEST,M13.1.0,M10.5.0",
                           "CET-1CEST,M3.6.0,M10.5.0", "CET-1CEST,M3.5.7,M10.5.0", "CET-1CEST,M3.5.0",
                           "CET-1CEST,M3.5.0,M10.5.0junk", "CET-25", "<+01-1", "CET-1CEST,J0,J100",
                           "CET-1CEST,366,J100"}) {
    TIME_ZONE_INFORMATION tz;
    // A value no refusal would produce, so the check for 0 below proves that a failed call clears
    // the record instead of leaving it untouched.
    tz.Bias = 99;
    EXPECT_FALSE(TimeZoneFromPosixRule(rule, 2025, &tz)) << rule;
    EXPECT_EQ(tz.Bias, 0) << rule;
  }
}

// A minimal version 2 zone file: one local-time type in each block, then the rule footer.
std::string ZoneFile(char version, const std::string& footer) {
  // One block is 54 bytes: a 44-byte header (magic, version, 15 reserved bytes, six counts), a
  // 6-byte local-time type with offset 0, and 4 bytes of name.
  auto header = [&] {
    std::string h = "TZif";
    h += version;
    h += std::string(15, '\0');
    const unsigned counts[6] = {0, 0, 0, 0, 1, 4};  // isut, isstd, leap, time, type, chars
    // Counts are four-byte big-endian numbers; writing only the low byte is enough while they stay
    // this small.
    for (unsigned n : counts) h += std::string{'\0', '\0', '\0', static_cast<char>(n)};
    // The length 4 keeps the terminating NUL, which the chars count above includes.
    return h + std::string(6, '\0') + std::string("UTC", 4);
  };
  return header() + header() + "\n" + footer + "\n";
}

class ZoneFileFixture : public ::testing::Test {
 protected:
  std::string Write(const std::string& bytes) {
    char name[] = "/tmp/kv_tz_XXXXXX";
    int fd = mkstemp(name);
    // EXPECT rather than ASSERT, because an ASSERT can only be used in a function that returns
    // void.
    EXPECT_GE(fd, 0);
    close(fd);
    std::ofstream(name, std::ios::binary) << bytes;
    paths_.push_back(name);
    return name;
  }
  // Each test gets its own fixture object, so the files go when that test ends, even after a
  // failed ASSERT.
  ~ZoneFileFixture() override {
    for (const auto& p : paths_) std::remove(p.c_str());
  }
  std::vector<std::string> paths_;
};

TEST_F(ZoneFileFixture, TheFooterRuleOfTheNamedFileIsUsed) {
  // The blocks say UTC and the footer says 7 hours east, so a bias of -420 can only have come from
  // the footer.
  std::string good = Write(ZoneFile('2', "<+07>-7"));
  // A file is accepted with or without the leading colon.
  for (std::string tz : {":" + good, good}) {
    ScopedEnv env("TZ", tz.c_str());
    TIME_ZONE_INFORMATION info;
    ASSERT_TRUE(GetTimeZoneInformationForYear(2025, &info)) << tz;
    EXPECT_EQ(info.Bias, -420);
    EXPECT_EQ(GetTimeZoneInformation(&info), TIME_ZONE_ID_UNKNOWN);
  }
}

TEST_F(ZoneFileFixture, FilesWithoutARuleAreRefused) {
  std::string full = ZoneFile('2', "<+07>-7");
  const std::string files[] = {
      ZoneFile('\0', "<+07>-7"),          // version 1 has no footer
      ZoneFile('2', ""),                  // no rule
      full.substr(0, full.size() - 1),    // footer not ended
      full.substr(0, 60),                 // truncated data
      "not a zone file at all\nUTC0\n",
  };
  // The 60-byte case ends 6 bytes into the second header, since the first block takes 54.
  for (const std::string& bytes : files) {
    ScopedEnv env("TZ", (":" + Write(bytes)).c_str());
    TIME_ZONE_INFORMATION info;
    EXPECT_FALSE(GetTimeZoneInformationForYear(2025, &info));
    EXPECT_EQ(GetTimeZoneInformation(&info), TIME_ZONE_ID_INVALID);
  }
  ScopedEnv missing("TZ", ":/nonexistent/zone");
  TIME_ZONE_INFORMATION info;
  EXPECT_EQ(GetTimeZoneInformation(&info), TIME_ZONE_ID_INVALID);
}

TEST_F(ZoneFileFixture, AZoneFileIsReadAgainWhenItChanges) {
  std::string path = Write(ZoneFile('2', "<+07>-7"));
  ScopedEnv env("TZ", (":" + path).c_str());
  TIME_ZONE_INFORMATION info;
  ASSERT_TRUE(GetTimeZoneInformationForYear(2025, &info));
  EXPECT_EQ(info.Bias, -420);
  // TZ keeps the same value and only the file's content changes, so a result remembered by name
  // alone would fail here. The new rule is 9:30 west: 9 * 60 + 30 = 570.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << ZoneFile('2', "<-0930>9:30");
  ASSERT_TRUE(GetTimeZoneInformationForYear(2025, &info));
  EXPECT_EQ(info.Bias, 570);
}

TEST(TimeZoneSource, RuleInTzAndEmptyTz) {
  {
    ScopedEnv env("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    TIME_ZONE_INFORMATION info;
    uint32_t id = GetTimeZoneInformation(&info);
    // Which of the two is right depends on the day the test runs.
    EXPECT_TRUE(id == TIME_ZONE_ID_STANDARD || id == TIME_ZONE_ID_DAYLIGHT);
    EXPECT_EQ(info.Bias, -60);
    EXPECT_EQ(info.DaylightDate.wMonth, 3);
  }
  {
    ScopedEnv env("TZ", "");
    TIME_ZONE_INFORMATION info;
    EXPECT_EQ(GetTimeZoneInformation(&info), TIME_ZONE_ID_UNKNOWN);
    EXPECT_EQ(info.Bias, 0);
  }
  TIME_ZONE_INFORMATION info;
  // These two are refused whatever TZ holds at this point: year 0, and no record to fill.
  EXPECT_FALSE(GetTimeZoneInformationForYear(0, &info));
  EXPECT_FALSE(GetTimeZoneInformationForYear(2025, nullptr));
}

TEST(TimeZoneSource, SystemZoneFiles) {
  if (access("/usr/share/zoneinfo/Australia/Sydney", R_OK) != 0) GTEST_SKIP() << "no tzdata";
  struct Case {
    const char* tz;
    // Months are 0 where the zone has no daylight time, as in Tokyo. In Sydney daylight time
    // starts in October and ends in April, so the daylight month is the later one.
    int bias, daylightMonth, standardMonth;
  } cases[] = {
      {"Australia/Sydney", -600, 10, 4},
      {":Europe/Berlin", -60, 3, 10},
      {"America/New_York", 300, 3, 11},
      {"Asia/Tokyo", -540, 0, 0},
  };
  for (const Case& c : cases) {
    ScopedEnv env("TZ", c.tz);
    TIME_ZONE_INFORMATION info;
    ASSERT_TRUE(GetTimeZoneInformationForYear(2025, &info)) << c.tz;
    EXPECT_EQ(info.Bias, c.bias) << c.tz;
    EXPECT_EQ(info.DaylightDate.wMonth, c.daylightMonth) << c.tz;
    EXPECT_EQ(info.StandardDate.wMonth, c.standardMonth) << c.tz;
  }
  if (access("/etc/localtime", R_OK) == 0) {
    // With TZ unset the machine's own zone is used. It can be any zone, so only success is
    // checked.
    ScopedEnv unset("TZ", nullptr);
    TIME_ZONE_INFORMATION info;
    EXPECT_NE(GetTimeZoneInformation(&info), TIME_ZONE_ID_INVALID);
  }
}

}  // namespace
