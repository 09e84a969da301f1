// Several korvel processes changing one user's files at once: each holds the user's lock from
// reading the files to saving them, so no process's change replaces another's, and a writer
// killed at any moment leaves the old or the new events file, never a broken one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/support/korvel_sandbox.h"

namespace {

using korvel::testing::JsonLines;
using korvel::testing::KorvelSandbox;
using korvel::testing::ShellQuote;

// The texts of the user's events in the events file, by its own reader.
std::multiset<std::string> EventTexts(const KorvelSandbox& box, int* status = nullptr) {
  auto run = box.Run("events list " + ShellQuote(box.EventsFile()) + " --json");
  if (status) *status = run.status;
  std::multiset<std::string> texts;
  for (const auto& row : JsonLines(run.out))
    if (row["kind"] == "event") texts.insert(row["text"].get<std::string>());
  return texts;
}

// Starts `korvel ARGS` in the sandbox without waiting; returns its process id.
pid_t Start(const KorvelSandbox& box, const std::string& args) {
  const std::string command = "exec env " + box.Env() + " " +
                              ShellQuote(KORVEL_BINARY_DIR "/bin/korvel") + " " + args + " >/dev/null 2>&1";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ParallelWriters, TwentyAddsAtOnceKeepTwentyEvents) {
  struct Case {
    const char* name;
    bool existingUser;  // false: twenty first runs at once on a fresh machine
  };
  for (const Case c : {Case{"existing user", true}, Case{"fresh machine", false}}) {
    KorvelSandbox box;
    std::string before;
    if (c.existingUser) before = box.Run("event add Before --on 2025-03-01").out.substr(0, 38);
    std::vector<pid_t> writers;
    std::multiset<std::string> expected;
    for (int i = 0; i < 20; ++i) {
      const std::string text = "Parallel " + std::to_string(i);
      writers.push_back(Start(box, "event add " + ShellQuote(text) + " --on 2025-03-05"));
      expected.insert(text);
      // Meanwhile a second process edits an event that was there before, again and again.
      if (c.existingUser && i % 4 == 0)
        writers.push_back(Start(box, "event edit " + before + " --text " + ShellQuote("Edited " + std::to_string(i))));
    }
    // The edits ran in some order; the event holds the text of one of them and nothing is lost.
    for (pid_t pid : writers) EXPECT_EQ(Wait(pid), 0) << c.name;
    std::multiset<std::string> texts = EventTexts(box);
    if (c.existingUser) {
      std::string edited;
      for (const std::string& t : texts)
        if (t.rfind("Edited ", 0) == 0) edited = t;
      EXPECT_FALSE(edited.empty()) << c.name;
      texts.erase(edited);
    }
    EXPECT_EQ(texts, expected) << c.name;
    // One user, however many first runs raced.
    auto users = box.Run("user list --json");
    EXPECT_EQ(JsonLines(users.out).size(), 1u) << c.name << users.out;
  }
}

// Imports of calendar files among adds: every import and every add is kept.
TEST(ParallelWriters, ImportsAmongAddsKeepEveryEvent) {
  KorvelSandbox box;
  ASSERT_EQ(box.Run("event add Before --on 2025-03-01").status, 0);
  std::multiset<std::string> expected{"Before"};
  std::vector<pid_t> writers;
  for (int i = 0; i < 8; ++i) {
    const std::string added = "Added " + std::to_string(i), imported = "Imported " + std::to_string(i);
    const std::string file = box.Path("home/cal" + std::to_string(i) + ".ics");
    korvel::testing::WriteAll(file, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:u" +
                                        std::to_string(i) + "\r\nDTSTART;VALUE=DATE:20250305\r\nSUMMARY:" + imported +
                                        "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    writers.push_back(Start(box, "ical import " + ShellQuote(file)));
    writers.push_back(Start(box, "event add " + ShellQuote(added) + " --on 2025-03-05"));
    expected.insert(added);
    expected.insert(imported);
  }
  for (pid_t pid : writers) EXPECT_EQ(Wait(pid), 0);
  EXPECT_EQ(EventTexts(box), expected);
}

TEST(ParallelWriters, AKilledWriterLeavesTheOldOrTheNewFile) {
  KorvelSandbox box;
  ASSERT_EQ(box.Run("event add First --on 2025-03-01").status, 0);
  size_t count = 1;
  for (int round = 0; round < 12; ++round) {
    const pid_t pid = Start(box, "event add " + ShellQuote("Round " + std::to_string(round)) + " --on 2025-03-05");
    // Killed at a different moment each round: before, while or after it writes.
    ::usleep(static_cast<useconds_t>(round * 4000));
    ::kill(pid, SIGKILL);
    Wait(pid);
    int status = -1;
    const size_t now = EventTexts(box, &status).size();
    ASSERT_EQ(status, 0) << "round " << round;
    EXPECT_TRUE(now == count || now == count + 1) << "round " << round << ": " << now << " events after " << count;
    count = now;
    // The lock died with the writer: the next one goes straight on.
    ASSERT_EQ(box.Run("event add " + ShellQuote("After " + std::to_string(round)) + " --on 2025-03-06").status, 0);
    ++count;
    EXPECT_EQ(EventTexts(box).size(), count);
  }
}

}  // namespace
