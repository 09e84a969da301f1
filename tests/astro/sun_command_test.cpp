// korvel sun end to end: the day and month tables in local time and as JSON, the all-day
// markers, the place from a settings file, and usage errors.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "astro/korvel_astro.h"
#include "host/korvel/output.h"
#include "tests/support/korvel_runner.h"

namespace {

struct Result {
  int status = -1;
  std::string out;
};

// Prefixes the subcommand, so callers pass only what follows "sun" on the command line.
Result Korvel(const std::string& arguments) {
  const auto run = korvel::testing::RunKorvel("sun " + arguments, "", true);
  return Result{run.status, run.out};
}

// Parses one JSON value per line. When the last line has no newline, find returns npos: the huge
// length is cut by substr to the rest of the text, and the break must come before start = end + 1,
// which would wrap to 0 and begin again. An empty or malformed line makes parse throw, which fails
// the test.
std::vector<nlohmann::json> JsonLines(const std::string& text) {
  std::vector<nlohmann::json> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(nlohmann::json::parse(text.substr(start, end - start)));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

TEST(SunCommand, DayInLocalTimeAndAsUniversalInstants) {
  const Result text = Korvel("2024-06-21 --lat 51.48 --lon 0 --tz Europe/London");
  ASSERT_EQ(text.status, 0) << text.out;
  // The search text includes the column padding, so it ties the time to its own label and also
  // pins the layout.
  EXPECT_NE(text.out.find("sunrise          04:43"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("sunset           21:21"), std::string::npos) << text.out;
  // The Sun stays above −18° all night at 51° in June: no twilight instants.
  EXPECT_NE(text.out.find("twilight begins  -"), std::string::npos) << text.out;

  const Result json = Korvel("2024-06-21 --lat 51.48 --lon 0 --tz Europe/London --json");
  ASSERT_EQ(json.status, 0) << json.out;
  const auto lines = JsonLines(json.out);
  ASSERT_EQ(lines.size(), 1u);
  const nlohmann::json& day = lines[0];
  EXPECT_EQ(day["date"], "2024-06-21");
  // The local day begins at 23:00 UT the day before (British Summer Time).
  AstroSetup(51.48, 0.0, 0.0, -18.0);
  double rise = 0, set = 0, moonRise = 0, moonSet = 0;
  // 2460482.5 is 0h UT on 21 June 2024; taking off 1/24 of a day gives 23:00 UT on the 20th, which
  // is local midnight.
  AstroCalcDay(2460482.5 - 1.0 / 24.0, &rise, &set, &moonRise, &moonSet, nullptr, nullptr);
  // JSON carries universal instants while the text table shows local time, so the 04:43 sunrise
  // above appears here as an instant at 03:43 UT.
  EXPECT_EQ(day["sunrise"], korvel::cli::FormatUtcInstant(rise));
  EXPECT_EQ(day["sunset"], korvel::cli::FormatUtcInstant(set));
  EXPECT_EQ(day["moonrise"], korvel::cli::FormatUtcInstant(moonRise));
  EXPECT_EQ(day["moonset"], korvel::cli::FormatUtcInstant(moonSet));
  // Null is the JSON counterpart of the "-" in the text table.
  EXPECT_TRUE(day["twilight_begin"].is_null());
  EXPECT_TRUE(day["twilight_end"].is_null());
  // The "sun" and "moon" markers are for days without a rise or set; here both bodies do rise and
  // set.
  EXPECT_TRUE(day["sun"].is_null());
  EXPECT_TRUE(day["moon"].is_null());
}

// At 69.65° north the midsummer Sun is still about 3° up at midnight (69.65 + 23.44 - 90), and in
// midwinter it stays below the horizon at noon.
TEST(SunCommand, PolarDayAndNightAreMarked) {
  const Result summer = Korvel("2024-06-21 --lat 69.65 --lon 18.96 --tz Europe/Oslo");
  ASSERT_EQ(summer.status, 0) << summer.out;
  EXPECT_NE(summer.out.find("sunrise          up all day"), std::string::npos) << summer.out;
  EXPECT_NE(summer.out.find("sunset           up all day"), std::string::npos) << summer.out;

  const Result winter = Korvel("2024-12-21 --lat 69.65 --lon 18.96 --tz Europe/Oslo --json");
  ASSERT_EQ(winter.status, 0) << winter.out;
  const nlohmann::json day = JsonLines(winter.out).at(0);
  EXPECT_EQ(day["sun"], "down");
  EXPECT_TRUE(day["sunrise"].is_null());
  EXPECT_TRUE(day["sunset"].is_null());
  // The noon Sun is 3° below the horizon: twilight around noon.
  EXPECT_TRUE(day["twilight_begin"].is_string());
  EXPECT_TRUE(day["twilight_end"].is_string());
}

TEST(SunCommand, MonthTableAgreesWithTheDays) {
  // One month at one place; check lists the days of the month, counted from 1, that are also asked
  // for singly.
  struct Case {
    const char* place;
    const char* month;
    size_t days;
    std::vector<int> check;
  } const cases[] = {
      // Across the date line, and over both clock changes (days of 23 and 25 hours).
      {"--lat -13.83 --lon -171.76 --tz Pacific/Apia", "2024-03", 31, {1, 9, 17, 31}},
      {"--lat 59.91 --lon 10.75 --tz Europe/Oslo", "2024-03", 31, {30, 31}},
      {"--lat 59.91 --lon 10.75 --tz Europe/Oslo", "2024-10", 31, {26, 27, 28}},
  };
  for (const Case& c : cases) {
    const std::string place = c.place;
    const Result month = Korvel(std::string("--month ") + c.month + " " + place + " --json");
    ASSERT_EQ(month.status, 0) << month.out;
    const auto days = JsonLines(month.out);
    ASSERT_EQ(days.size(), c.days);
    // The table has to start on the local first of the month. In Apia, 13 hours ahead of UT, 1
    // March begins at 11:00 UT on 29 February.
    EXPECT_EQ(days.front()["date"], std::string(c.month) + "-01");
    for (int d : c.check) {
      char date[16];
      // The day needs its leading zero to form a full date, as in 2024-03-09.
      std::snprintf(date, sizeof date, "%s-%02d", c.month, d);
      const Result one = Korvel(std::string(date) + " " + place + " --json");
      ASSERT_EQ(one.status, 0) << one.out;
      const nlohmann::json day = JsonLines(one.out).at(0);
      // Line d - 1 holds day d. These values must match exactly, including null against null, so a
      // month table that lost or gained an hour at a clock change would show up here.
      for (const char* key : {"date", "sunrise", "sunset", "twilight_begin", "twilight_end", "sun"})
        EXPECT_EQ(days[d - 1][key], day[key]) << date << " " << key;
      // The Moon's events come from the day and the month searches alike.
      for (const char* key : {"moonrise", "moonset"})
        EXPECT_EQ(days[d - 1][key].is_null(), day[key].is_null()) << date << " " << key;
    }
    const Result text = Korvel(std::string("--month ") + c.month + " " + place);
    ASSERT_EQ(text.status, 0);
    // The text form has one line more than the month has days, so 32 for March.
    EXPECT_EQ(size_t(std::count(text.out.begin(), text.out.end(), '\n')), c.days + 1);
  }
}

TEST(SunCommand, PlaceFromTheSettingsFile) {
  // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
  // literal.
  char folder[] = "/tmp/korvel-sun-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/user.ini";
  // Writes the eight bytes of a double in memory order, two hex digits each. On a little-endian
  // machine 1.0 becomes 000000000000f03f.
  const auto hex = [](double v) {
    unsigned char bytes[8];
    std::memcpy(bytes, &v, 8);
    std::string s;
    char b[3];
    for (unsigned char c : bytes) {
      std::snprintf(b, sizeof b, "%02x", c);
      s += b;
    }
    return s;
  };
  {
    // The inner block closes the stream, so the file is complete before the command reads it.
    std::ofstream out(file);
    // Latitude comes first, then longitude, as one run of 32 hex digits without a separator.
    out << "[General]\nFloats=" << hex(51.48) << hex(0.0) << "\n";
  }
  const Result fromSettings = Korvel("2024-06-21 --settings " + file + " --tz Europe/London --json");
  const Result fromOptions = Korvel("2024-06-21 --lat 51.48 --lon 0 --tz Europe/London --json");
  ASSERT_EQ(fromSettings.status, 0) << fromSettings.out;
  EXPECT_EQ(fromSettings.out, fromOptions.out);
  // An option given beside the file wins.
  const Result east = Korvel("2024-06-21 --settings " + file + " --lon 10 --tz UTC --json");
  ASSERT_EQ(east.status, 0) << east.out;
  EXPECT_NE(east.out, fromOptions.out);

  {
    // Opening the file again truncates it, so the stored place from the first half is gone.
    std::ofstream out(file);
    out << "[General]\n";  // no place stored: the defaults say "not set"
  }
  const Result none = Korvel("2024-06-21 --settings " + file);
  // A missing place ends with the same status as a malformed command line.
  EXPECT_EQ(none.status, 2) << none.out;
  // rmdir removes only an empty directory, so the file has to go first.
  std::remove(file.c_str());
  rmdir(folder);
}

TEST(SunCommand, BadCommandLinesAreUsageErrors) {
  // 91 and 181 lie just past the limits of 90 and 180, "2024-6" lacks the leading zero, and 30
  // February has the right form but is not in the calendar. The unknown zone matters because the C
  // library takes an unknown TZ as UTC without reporting an error, so the command has to notice
  // it.
  for (const char* bad : {"2024-06-21", "2024-06-21 --lat 91 --lon 0", "2024-06-21 --lat 10 --lon 181",
                          "2024-06-21 --lat x --lon 0", "--month 2024-6 --lat 0 --lon 0",
                          "--month 2024-13 --lat 0 --lon 0", "2024-02-30 --lat 0 --lon 0",
                          "2024-06-21 --lat 0 --lon 0 --twilight 5", "2024-06-21 --lat 0 --lon 0 --tz",
                          "2024-06-21 --lat 0 --lon 0 --tz Nowhere/Atlantis",
                          "2024-06-21 --lat 0 --lon 0 --tz ../../etc/passwd",
                          "2024-06-21 --lat 0 --lon 0 --bogus"}) {
    const Result r = Korvel(bad);
    EXPECT_EQ(r.status, 2) << bad << ": " << r.out;
  }
}

}  // namespace
