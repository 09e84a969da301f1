// korvel calc and korvel dialog, end to end.
#include <gtest/gtest.h>

#include "tests/support/korvel_runner.h"
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// The status starts at −1 so that an outcome never filled in can't pass for success.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs korvel without a display, so that nothing can open a window.
Outcome Korvel(const std::string& args) {
  const auto run = korvel::testing::RunKorvel(args, "-u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C TZ=UTC");
  return Outcome{run.status, run.out, run.err};
}

// From 1 January to 31 March 2024 is 30 + 29 + 31 = 90 days, or 12·7 + 6. Two calendar months
// reach 1 March, and the remaining 30 days are four weeks and two days. The days between leave out
// both ends: 64 + 25 = 89.
TEST(CalcCommandTest, PrintsWhatTheCalculatorShowsForTwoDates) {
  Outcome o = Korvel("calc 2024-01-01 2024-03-31 --json");
  ASSERT_EQ(o.status, 0) << o.err;
  auto j = nlohmann::json::parse(o.out);
  EXPECT_EQ(j["days_apart"], 90);
  EXPECT_EQ(j["weeks_days"], "12 weeks, 6 days");
  EXPECT_EQ(j["calendar"], "2 months, 4 weeks, 2 days");
  EXPECT_EQ(j["total"], "90 days total");
  EXPECT_EQ(j["weekdays_between"], "64 weekdays");
  EXPECT_EQ(j["weekend_between"], "25 weekend days");
  EXPECT_EQ(j["days_between"], "89 days total");

  // Monday to Monday is five steps when only weekdays count, and a split into months has no
  // meaning then, so it is null.
  o = Korvel("calc 2024-03-04 2024-03-11 --weekdays --json");
  j = nlohmann::json::parse(o.out);
  EXPECT_EQ(j["days_apart"], 5);
  EXPECT_TRUE(j["calendar"].is_null());

  // Only Saturday and Sunday lie between this Friday and Monday.
  o = Korvel("calc 2024-03-08 2024-03-11");
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.out.find("Days between:  0 weekdays"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("2 weekend days"), std::string::npos);
}

TEST(CalcCommandTest, AddsDaysOrWeekdays) {
  struct Case { const char* args; const char* out; };
  // The starting day isn't counted. One weekday after Friday the 8th is Monday the 11th, and five
  // after Saturday the 9th run from Monday to Friday the 15th. Ten days back from 8 March cross 29
  // February. The last row reaches the end of the supported range.
  const Case cases[] = {
      {"calc 2024-03-08 --add 1 --weekdays", "2024-03-11 Monday\n"},
      {"calc 2024-03-09 --add 5 --weekdays", "2024-03-15 Friday\n"},
      {"calc 2024-03-08 --add -10", "2024-02-27 Tuesday\n"},
      {"calc 9000-12-30 --add 1", "9000-12-31 Wednesday\n"},
  };
  for (const auto& c : cases) {
    Outcome o = Korvel(c.args);
    EXPECT_EQ(o.status, 0) << c.args << ": " << o.err;
    EXPECT_EQ(o.out, c.out) << c.args;
  }
  Outcome o = Korvel("calc 2024-03-08 --add 2 --weekdays --json");
  auto j = nlohmann::json::parse(o.out);
  EXPECT_EQ(j["date"], "2024-03-12");
  EXPECT_EQ(j["weekday"], "Tuesday");
}

TEST(CalcCommandTest, BadInputIsAUsageErrorAndWindowsNeedADisplay) {
  for (const char* args : {"calc 2024-02-30 2024-03-01", "calc 2024-01-01", "calc 2024-01-01 --add x",
                           "calc 9000-12-31 --add 1", "calc --weekdays", "dialog NO_SUCH_DIALOG"}) {
    Outcome o = Korvel(args);
    EXPECT_EQ(o.status, 2) << args;
    // A usage error is a single line on the error stream, so exactly one newline is expected.
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << args << ": " << o.err;
  }
  // Without arguments the command wants its window. The request is valid but there is no display,
  // hence status 1 and not 2.
  Outcome o = Korvel("calc");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("korvel calc:"), std::string::npos);
  o = Korvel("dialog DLG_CALCULATOR");
  EXPECT_EQ(o.status, 1);
}

TEST(DialogCommandTest, ListsTheDialogsItCanOpen) {
  Outcome o = Korvel("dialog --list");
  ASSERT_EQ(o.status, 0);
  for (const char* name : {"DLG_ABOUT", "DLG_CALCULATOR", "DLG_DATEPICK", "DLG_TIMEPICK"})
    EXPECT_NE(o.out.find(name), std::string::npos) << name;
  o = Korvel("dialog --list --json");
  // The JSON form has one object to a line, so each line is parsed by itself.
  std::istringstream lines(o.out);
  std::string line;
  bool found = false;
  while (std::getline(lines, line)) {
    auto j = nlohmann::json::parse(line);
    if (j["name"] == "DLG_CALCULATOR") found = j["caption"] == "Korvel Date Calculator";
  }
  EXPECT_TRUE(found);
}

}  // namespace
