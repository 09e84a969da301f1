// "korvel events" end to end: the program run on an events file as a user runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "library/events/event_store.h"
#include "tests/library/events/store_helpers.h"

namespace {

using korvel::testing::AddEvent;
using korvel::testing::TestFolder;

// Runs the korvel program with words; its standard output and exit status.
std::pair<int, std::string> RunKorvel(std::vector<std::string> words) {
  int pipeEnds[2];
  // A status of -1 cannot be confused with a real exit status, which lies between 0 and 255. It is
  // also returned when a signal ended the program.
  if (pipe(pipeEnds) != 0) return {-1, ""};
  words.insert(words.begin(), KORVEL_BINARY_DIR "/bin/korvel");
  pid_t child = fork();
  if (child == 0) {
    // Only standard output goes into the pipe; error messages still appear in the test's own
    // output.
    dup2(pipeEnds[1], 1);
    close(pipeEnds[0]);
    std::vector<char*> argv;
    // The pointers refer to the strings in words, which must not change between here and execv.
    // The list has to end with a null pointer.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only if execv failed. _exit skips the exit handlers and stdio buffers that the child
    // copied from the test process.
    _exit(127);
  }
  // The parent has to give up its write end, or read would never report the end of the output.
  close(pipeEnds[1]);
  std::string out;
  char buffer[4096];
  // The output is drained before waitpid: a program that fills the pipe would block on writing and
  // never exit.
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Expects one JSON value per line. A malformed line makes parse throw, which fails the test.
std::vector<nlohmann::json> Lines(const std::string& out) {
  std::vector<nlohmann::json> records;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) records.push_back(nlohmann::json::parse(line));
  return records;
}

// The folder is declared before the file name because members are initialised in that order. The
// store lives only in SetUp, so the tests see nothing but the file it saved.
struct EventsCommand : ::testing::Test {
  TestFolder folder;
  std::string file = folder.File("user.evt");
  c_EventGroupTable groups;
  void SetUp() override {
    c_EventGroup g;
    g.id = 1;
    g.name = "Family";
    groups.push_back(g);
    c_EventStore store;
    store.SetGroupTable(&groups);
    c_EventList* home = store.ListAt(store.AddList("Home"));
    // The é is a single byte in the store. The program's JSON has to deliver it as UTF-8, the two
    // bytes c3 a9.
    c_EventList* work = store.ListAt(store.AddList("Caf\xe9"));
    store.SetDefaultList(&home->Id());
    c_Event* monthly = AddEvent(store, "Rent", 0, 1, 0);  // the 1st of every month
    monthly->SetListId(work->Id());
    monthly->AddSuppressedDate(c_Date(2, 1, 2025).GetDayNumber());
    c_Event* birthday = AddEvent(store, "Anna's %o birthday", 1, 15, 0);
    birthday->SetReferenceYear(2000);
    birthday->SetListId(home->Id());
    birthday->SetGroupId(1);
    ASSERT_TRUE(store.Save(file.c_str(), false));
  }
};

TEST_F(EventsCommand, OccurrencesInDateOrderWithListsAndExpandedTexts) {
  auto [status, out] = RunKorvel({"events", "occurrences", file, "--from", "2025-01-01", "--to", "2025-03-01", "--json"});
  ASSERT_EQ(status, 0) << out;
  auto records = Lines(out);
  ASSERT_EQ(records.size(), 3u) << out;  // 1 Jan, 15 Jan, 1 Mar (1 Feb is suppressed)
  EXPECT_EQ(records[0]["date"], "2025-01-01");
  EXPECT_EQ(records[0]["list"], "Caf\xc3\xa9");
  EXPECT_EQ(records[0]["text"], "Rent");
  EXPECT_EQ(records[1]["date"], "2025-01-15");
  EXPECT_EQ(records[1]["list"], "Home");
  EXPECT_EQ(records[1]["text"], "Anna's 25th birthday");
  // An id is a GUID in braces: 36 characters and the two braces.
  EXPECT_EQ(records[1]["id"].get<std::string>().size(), 38u);
  EXPECT_EQ(records[2]["date"], "2025-03-01");

  // Equal start and end dates still cover that one day, since both ends are included.
  auto plain = RunKorvel({"events", "occurrences", file, "--from", "2025-01-15", "--to", "2025-01-15"});
  EXPECT_EQ(plain.second, "2025-01-15  Home  Anna's 25th birthday\n");
}

TEST_F(EventsCommand, ListShowsListsGroupsAndEvents) {
  auto [status, out] = RunKorvel({"events", "list", file, "--json"});
  ASSERT_EQ(status, 0) << out;
  auto records = Lines(out);
  // Two lists, one group and two events, in that order.
  ASSERT_EQ(records.size(), 5u) << out;
  EXPECT_EQ(records[0]["kind"], "list");
  EXPECT_EQ(records[0]["name"], "Home");
  EXPECT_EQ(records[0]["default"], true);
  EXPECT_EQ(records[1]["default"], false);
  EXPECT_EQ(records[2]["kind"], "group");
  EXPECT_EQ(records[2]["name"], "Family");
  EXPECT_EQ(records[3]["kind"], "event");
  EXPECT_EQ(records[3]["text"], "Rent");
  // An event that was given no group shows null here rather than a number.
  EXPECT_EQ(records[3]["group"], nullptr);
  EXPECT_EQ(records[3]["suppressed"], nlohmann::json::array({"2025-02-01"}));
  EXPECT_FALSE(records[3]["description"].get<std::string>().empty());
  EXPECT_EQ(records[4]["group"], 1);
}

// Status 1 stands for an events file that cannot be read, 2 for a wrong call. The test creates
// neither absent.evt nor notes.txt, so the different results show that the file name is judged
// before the file is looked for.
TEST_F(EventsCommand, BadInputIsReported) {
  EXPECT_EQ(RunKorvel({"events", "list", folder.File("absent.evt")}).first, 1);
  EXPECT_EQ(RunKorvel({"events", "list", folder.File("notes.txt")}).first, 2);
  EXPECT_EQ(RunKorvel({"events", "occurrences", file, "--from", "2025-02-01", "--to", "2025-01-01"}).first, 2);
  EXPECT_EQ(RunKorvel({"events", "occurrences", file}).first, 2);
  EXPECT_EQ(RunKorvel({"events", "frobnicate"}).first, 2);
}

}  // namespace
