// korvel month and korvel date, run as a user runs them.
#include <gtest/gtest.h>

#include "tests/support/korvel_runner.h"
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// Runs korvel month and korvel date as child processes and compares exit status, standard output
// and standard error with fixed expectations. Each test goes through Korvel, which sets the C
// locale and UTC before the caller's own variables and returns an Outcome. The grids and text
// forms are compared byte for byte, so spacing and line ends count, while JSON is mostly parsed
// first. Status starts at -1, which no test here expects.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs the korvel program with a fixed locale and zone; env may add or override variables.
Outcome Korvel(const std::string& args, const std::string& env = "") {
  // The caller's env goes last so that its LC_ALL takes the place of the C locale set here. The
  // quotes around LOCPATH keep a path with blanks in one shell word.
  const auto run = korvel::testing::RunKorvel(args, "LC_ALL=C TZ=UTC LOCPATH='" KORVEL_TEST_LOCALES "' " + env);
  return Outcome{run.status, run.out, run.err};
}

// The title is centred over the 20 columns of the seven days: "February 2024" has 13 characters,
// so (20 - 13) / 2 gives 3 blanks, and the week column adds 3 more to make 6. A last week that is
// cut short ends at its last day without padding. Without an option the week starts on Sunday.
TEST(KorvelMonth, GridsLikeCal) {
  struct Case {
    const char* args;
    const char* grid;
  } cases[] = {
      {"month 2 2024 --monday --week-numbers",
       "      February 2024\n"
       "   Mo Tu We Th Fr Sa Su\n"
       " 5           1  2  3  4\n"
       " 6  5  6  7  8  9 10 11\n"
       " 7 12 13 14 15 16 17 18\n"
       " 8 19 20 21 22 23 24 25\n"
       " 9 26 27 28 29\n"},
      {"month 2 2024",
       "   February 2024\n"
       "Su Mo Tu We Th Fr Sa\n"
       "             1  2  3\n"
       " 4  5  6  7  8  9 10\n"
       "11 12 13 14 15 16 17\n"
       "18 19 20 21 22 23 24\n"
       "25 26 27 28 29\n"},
      // ISO weeks across the year boundary: 1 January 2021 is in week 53 of 2020, and the last
      // days of 9000 in week 1 of 9001.
      {"month 1 2021 --week-numbers --monday",
       "       January 2021\n"
       "   Mo Tu We Th Fr Sa Su\n"
       "53              1  2  3\n"
       " 1  4  5  6  7  8  9 10\n"
       " 2 11 12 13 14 15 16 17\n"
       " 3 18 19 20 21 22 23 24\n"
       " 4 25 26 27 28 29 30 31\n"},
      {"month 12 9000 --monday --week-numbers",
       "      December 9000\n"
       "   Mo Tu We Th Fr Sa Su\n"
       "49  1  2  3  4  5  6  7\n"
       "50  8  9 10 11 12 13 14\n"
       "51 15 16 17 18 19 20 21\n"
       "52 22 23 24 25 26 27 28\n"
       " 1 29 30 31\n"},
      // A February of four whole weeks.
      {"month 2 2015 --sunday",
       "   February 2015\n"
       "Su Mo Tu We Th Fr Sa\n"
       " 1  2  3  4  5  6  7\n"
       " 8  9 10 11 12 13 14\n"
       "15 16 17 18 19 20 21\n"
       "22 23 24 25 26 27 28\n"},
  };
  for (const Case& c : cases) {
    Outcome run = Korvel(c.args);
    EXPECT_EQ(run.status, 0) << c.args << ": " << run.err;
    EXPECT_EQ(run.out, c.grid) << c.args;
  }
}

TEST(KorvelMonth, JsonWeeks) {
  // JSON output is one object per week, each on its own line, so it is parsed line by line.
  Outcome run = Korvel("month 2 2024 --monday --json");
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  std::vector<nlohmann::json> weeks;
  while (std::getline(lines, line)) weeks.push_back(nlohmann::json::parse(line));
  // With Monday first, 3 empty places and 29 days make 32, which needs 5 weeks. This must stop the
  // test on failure, because weeks[4] is read below.
  ASSERT_EQ(weeks.size(), 5u);
  EXPECT_EQ(weeks[0]["week_number"], 5);
  EXPECT_EQ(weeks[0]["month_name"], "February");
  EXPECT_EQ(weeks[0]["days"], nlohmann::json::parse(
      R"([null,null,null,"2024-02-01","2024-02-02","2024-02-03","2024-02-04"])"));
  // The fifth week starts on Monday the 26th, so index 3 is the 29th and index 4 would fall in
  // March, which is given as null.
  EXPECT_EQ(weeks[4]["days"][3], "2024-02-29");
  EXPECT_TRUE(weeks[4]["days"][4].is_null());
}

TEST(KorvelDate, TextAndJson) {
  Outcome text = Korvel("date 2025-03-05");
  EXPECT_EQ(text.status, 0) << text.err;
  // Weekdays count from Sunday as 1, which makes Wednesday 4.
  EXPECT_EQ(text.out,
            "date        2025-03-05\n"
            "day number  2460744\n"
            "weekday     Wednesday (4)\n"
            "ISO week    10\n"
            "long        Wednesday, March 5, 2025\n"
            "short       3/5/2025\n");

  // The Gregorian calendar is carried back before 1582, which makes this day a Wednesday. Both day
  // numbers in this test leave 6 when divided by 7, as two Wednesdays must.
  Outcome json = Korvel("date --json 1500-07-04");
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out,
            R"({"date":"1500-07-04","day_number":2269112,"weekday":4,"iso_week":27,)"
            R"("long":"Wednesday, July 4, 1500","short":"7/4/1500"})"
            "\n");
}

TEST(KorvelDate, LocalNamesReachTheTerminalAsUtf8) {
  Outcome run = Korvel("date 2025-03-05 --json", "LC_ALL=de_DE.UTF-8");
  ASSERT_EQ(run.status, 0) << run.err;
  auto j = nlohmann::json::parse(run.out);
  // The short date shows whether the German locale took effect; the C locale would give 3/5/2025.
  // The skip leaves the test here, so the grid is not checked either.
  if (j["short"] != "05.03.2025") GTEST_SKIP() << "de_DE.UTF-8 not compiled";
  EXPECT_EQ(j["long"], "Mittwoch, 5 M\xC3\xA4rz 2025");
  Outcome grid = Korvel("month 3 2025 --monday", "LC_ALL=de_DE.UTF-8");
  // Only the title line is compared; the two escaped bytes are the UTF-8 form of one letter.
  EXPECT_EQ(grid.out.substr(0, grid.out.find('\n')), "     M\xC3\xA4rz 2025");
  EXPECT_NE(grid.out.find("Mo Di Mi Do Fr Sa So"), std::string::npos);
}

// A fault must leave standard output empty and write exactly one line to standard error. The cases
// cover a day that does not exist, missing zeros, a missing year, options that contradict each
// other, and year 9001, just past the 9000 accepted above.
TEST(KorvelCalendarCommands, CommandLineFaultsExitWithStatus2) {
  for (const char* args : {"date 2025-02-30", "date 2025-3-5", "date 9001-01-01", "date 2025-03-05 extra",
                           "date --utc", "month 13 2024", "month 0 2024", "month 2", "month 2 9001",
                           "month two 2024", "month --monday --sunday", "month 2 2024 --bogus"}) {
    Outcome run = Korvel(args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_TRUE(run.out.empty()) << args;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << args << ": " << run.err;
  }
  for (const char* args : {"month --help", "date --help"}) {
    Outcome run = Korvel(args);
    EXPECT_EQ(run.status, 0) << args;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(run.out.rfind("usage: korvel ", 0), 0u) << args;
  }
}

}  // namespace
