// A writer killed at random moments while it commits never leaves a file with fewer rows than
// its last complete commit.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <gtest/gtest.h>

#include <random>

#include "platform/metakit/storage.h"
#include "tests/platform/metakit/fixture_rows.h"

namespace {

const c4_IntProp kDate("date");
const c4_BytesProp kText("text");

// Texts of mixed sizes, so that commits write inline items and memos alike.
std::string TextFor(int row) { return std::string(size_t(200 + (row % 5) * 6000), char('a' + row % 26)); }

[[noreturn]] void CommitForever(const std::string& path, int report) {
  for (;;) {
    c4_Storage storage(path, 1);
    c4_View view = storage.GetAs("note[date:I,text:B]");
    int row = view.Add();
    view.SetInt(row, kDate, row);
    view.SetBytes(row, kText, TextFor(row));
    if (!storage.Commit()) _exit(3);
    int rows = row + 1;
    if (write(report, &rows, sizeof rows) != sizeof rows) _exit(4);
  }
}

TEST(MetakitCommit, KilledWhileCommittingNeverLosesACompleteCommit) {
  korvel::testing::TestFolder folder;
  std::string path = folder.File("killed.ndb");
  {
    c4_Storage storage(path, 1);
    storage.GetAs("note[date:I,text:B]");
    ASSERT_TRUE(storage.Commit());
  }
  std::mt19937 random(20261218);
  int committed = 0;
  for (int round = 0; round < 40; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      CommitForever(path, fds[1]);
    }
    close(fds[1]);
    usleep(useconds_t(random() % 20000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
    int rows = 0;
    while (read(fds[0], &rows, sizeof rows) == sizeof rows) committed = std::max(committed, rows);
    close(fds[0]);

    c4_Storage storage(path, 0);
    ASSERT_TRUE(storage.IsOpen()) << storage.Error();
    c4_View view = storage.GetAs("note[date:I,text:B]");
    // The commit in flight may have reached its rename before the kill, but not its report.
    ASSERT_GE(view.GetSize(), committed) << "round " << round;
    ASSERT_LE(view.GetSize(), committed + 1) << "round " << round;
    for (int i = 0; i < view.GetSize(); ++i) {
      ASSERT_EQ(view.GetInt(i, kDate), i);
      ASSERT_EQ(view.GetBytes(i, kText), TextFor(i));
    }
    committed = view.GetSize();
  }
  EXPECT_GT(committed, 0);
}

}  // namespace
