// The reference host end to end: the korvel command on a fresh data folder and registry.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/korvel_runner.h"

namespace fs = std::filesystem;
using korvel::testing::JsonLines;

namespace {

// Gives each test its own data folder, configuration folder and registry file, so that the command
// starts as on a machine where it has never run.
class FreshMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time apart. The folder is
    // removed first because an earlier process with the same id may have left one behind.
    root_ = fs::temp_directory_path() / ("korvel-host-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "config");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs korvel with this machine's folders; returns the exit status, output in *out.
  int Korvel(const std::string& args, std::string* out = nullptr) {
    // TZ=UTC makes the command's today agree with IsoDay, which formats in UTC. USER supplies the
    // name that the first run gives to the default user.
    const std::string env = "XDG_DATA_HOME=" + (root_ / "data").string() + " XDG_CONFIG_HOME=" +
                            (root_ / "config").string() + " KORVEL_REGISTRY=" +
                            (root_ / "config" / "registry").string() + " USER=tester TZ=UTC LC_ALL=C";
    const auto run = korvel::testing::RunKorvel(args, env, true);
    if (out) *out = run.out;
    return run.status;
  }

  fs::path root_;
};

std::string IsoDay(int offsetDays) {
  // Adding whole multiples of 86400 seconds moves by exact calendar days, since the date is
  // formatted in UTC, where no clock change makes a day shorter or longer.
  std::time_t t = std::time(nullptr) + offsetDays * 86400;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

// The user's own events of an agenda (the bundled plug-ins add holidays depending on the date).
std::vector<nlohmann::json> UserRows(const std::string& text) {
  std::vector<nlohmann::json> rows;
  for (auto& r : JsonLines(text))
    if (r["source"] == "user") rows.push_back(r);
  return rows;
}

}  // namespace

// The files numbered 001 must appear on the first run, and the absence of 002 after further
// commands shows that the existing user was found again.
TEST_F(FreshMachine, FirstRunCreatesTheDefaultUserAndAnEmptyAgenda) {
  std::string out;
  ASSERT_EQ(Korvel("agenda", &out), 0) << out;
  EXPECT_NE(out.find("Agenda of tester"), std::string::npos) << out;
  EXPECT_NE(out.find("Agenda of tester"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(root_ / "data" / "korvel" / "Korv001.ini"));
  EXPECT_TRUE(fs::exists(root_ / "data" / "korvel" / "Korv001.evt"));
  ASSERT_EQ(Korvel("user list", &out), 0);
  EXPECT_NE(out.find("tester"), std::string::npos);
  // The second run finds the user again instead of making another.
  ASSERT_EQ(Korvel("agenda --json", &out), 0);
  EXPECT_TRUE(UserRows(out).empty()) << out;
  EXPECT_FALSE(fs::exists(root_ / "data" / "korvel" / "Korv002.ini"));
}

TEST_F(FreshMachine, AddedEventsShowUnderTodayTomorrowAndLaterHeadings) {
  std::string out;
  ASSERT_EQ(Korvel("event add Dentist --on " + IsoDay(0), &out), 0) << out;
  ASSERT_EQ(Korvel("event add Party --on " + IsoDay(1), &out), 0) << out;
  ASSERT_EQ(Korvel("event add \"Bin day\" --on " + IsoDay(0) + " --weekly", &out), 0) << out;
  ASSERT_EQ(Korvel("event add Far --on " + IsoDay(20), &out), 0) << out;

  // Within each event's lookahead (the default: 7 days): the far event is not announced yet.
  ASSERT_EQ(Korvel("agenda --json", &out), 0) << out;
  auto rows = UserRows(out);
  // Bin day falls on days 0, 7, 14 and so on. Day 7 is still inside the lookahead, so it gives two
  // rows. Dentist and Party add one each, and Far on day 20 stays out.
  ASSERT_EQ(rows.size(), 4u) << out;
  EXPECT_EQ(rows[0]["date"], IsoDay(0));
  EXPECT_EQ(rows[0]["heading"], "Today -");
  EXPECT_EQ(rows[0]["source"], "user");
  // Both events of today have no time, so the test compares them as a set and leaves their order
  // open.
  std::multiset<std::string> today{rows[0]["text"], rows[1]["text"]};
  EXPECT_EQ(today, (std::multiset<std::string>{"Dentist", "Bin day"}));
  EXPECT_EQ(rows[2]["date"], IsoDay(1));
  EXPECT_EQ(rows[2]["heading"], "Tomorrow -");
  EXPECT_EQ(rows[2]["text"], "Party");
  EXPECT_EQ(rows[3]["date"], IsoDay(7));
  EXPECT_EQ(rows[3]["text"], "Bin day");
  // The heading goes on with text that depends on the date of the run, so only its beginning is
  // compared.
  EXPECT_EQ(rows[3]["heading"].get<std::string>().rfind("7 days from today (", 0), 0u) << rows[3]["heading"];
  EXPECT_TRUE(rows[3]["time"].is_null());

  // A fixed window shows every occurrence in it.
  ASSERT_EQ(Korvel("agenda --json --from " + IsoDay(14) + " --days 7", &out), 0) << out;
  rows = UserRows(out);
  ASSERT_EQ(rows.size(), 2u) << out;
  EXPECT_EQ(rows[0]["text"], "Bin day");
  EXPECT_EQ(rows[1]["text"], "Far");

  ASSERT_EQ(Korvel("agenda", &out), 0);
  EXPECT_NE(out.find("\nToday "), std::string::npos) << out;
  EXPECT_EQ(out.find("Today -"), std::string::npos) << out;
  EXPECT_NE(out.find("Dentist"), std::string::npos) << out;
}

// Status 2 means that the command line itself can't be accepted, such as a zero day count or a
// date that doesn't exist. A well-formed request that can't be met, here for an unknown user,
// gives 1.
TEST_F(FreshMachine, CommandLineFaultsExitWithTwo) {
  std::string out;
  EXPECT_EQ(Korvel("agenda --days 0", &out), 2);
  EXPECT_EQ(Korvel("agenda --from 2025-02-30", &out), 2);
  EXPECT_EQ(Korvel("agenda --bogus", &out), 2);
  EXPECT_EQ(Korvel("event add Dentist --on someday", &out), 2);
  EXPECT_EQ(Korvel("event add Dentist --on 2025-02-30", &out), 2);
  EXPECT_EQ(Korvel("agenda --user nobody", &out), 1);
  EXPECT_NE(out.find("no user named"), std::string::npos);
}

// Two children each add fifteen users at the same time to one registry. They leave through _exit
// so that neither returns into the test framework, where TearDown would delete the folder the
// other is still using.
TEST_F(FreshMachine, TwoProcessesAddingUsersLoseNeither) {
  constexpr int kEach = 15;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    if (children[c] == 0) {
      for (int i = 0; i < kEach; ++i)
        if (Korvel("user add p" + std::to_string(c) + "u" + std::to_string(i)) != 0) ::_exit(1);
      ::_exit(0);
    }
  }
  // Both children have to be finished before the list is read, or users still being added would be
  // counted as lost.
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::string out;
  ASSERT_EQ(Korvel("user list --json", &out), 0);
  auto rows = JsonLines(out);
  EXPECT_EQ(rows.size(), 2u * kEach);
  // Counting rows alone would miss two users who share a settings file, so the file names are
  // collected in a set, which drops duplicates and must still hold 30.
  std::set<std::string> files;
  for (const auto& r : rows) files.insert(r["settings_file"].get<std::string>());
  EXPECT_EQ(files.size(), 2u * kEach) << "two users were given the same settings file";
}

TEST_F(FreshMachine, PluginEventsJoinTheAgendaWithTheirSource) {
  // The bundled plug-ins are registered on the first run; a window over Passover 2024 shows its eve.
  std::string out;
  // The five days run from 20 to 24 April and so include the eve on the 22nd.
  ASSERT_EQ(Korvel("agenda --json --from 2024-04-20 --days 5", &out), 0) << out;
  bool passover = false;
  for (const auto& r : JsonLines(out)) {
    if (r["text"] == "Passover begins at sunset") {
      passover = true;
      EXPECT_EQ(r["date"], "2024-04-22");
      EXPECT_EQ(r["source"], "Jewish Date Plugin");
      EXPECT_TRUE(r["time"].is_null());
    }
  }
  EXPECT_TRUE(passover) << out;
  ASSERT_EQ(Korvel("agenda --from 2024-03-29 --days 3", &out), 0) << out;
  EXPECT_NE(out.find("  Good Friday  <Easter Plugin>"), std::string::npos) << out;
}
