#include "platform/profile/replace_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/profile/profile.h"
#include "tests/support/test_folder.h"

namespace {

using korvel::platform::ReplaceFileContents;
using korvel::platform::ReplacementFile;
using korvel::testing::ReadAll;
using korvel::testing::TestFolder;
using korvel::testing::WriteAll;

size_t FilesIn(const std::filesystem::path& folder) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.is_regular_file() || e.is_symlink();
  return n;
}

TEST(ReplaceFile, TemporaryBesideTargetAndGoneAfterwards) {
  TestFolder folder;
  std::string target = folder.File("data.txt");
  WriteAll(target, "old");
  {
    ReplacementFile file;
    ASSERT_TRUE(file.Open(target, "krv", ".tmp"));
    EXPECT_EQ(std::filesystem::path(file.temp_path()).parent_path(), folder.path());
    EXPECT_EQ(std::filesystem::path(file.temp_path()).filename().string().substr(0, 3), "krv");
    fputs("new", file.stream());
    EXPECT_EQ(ReadAll(target), "old");  // nothing reaches the target before the commit
    ASSERT_TRUE(file.Close());
    ASSERT_TRUE(file.Commit());
  }
  EXPECT_EQ(ReadAll(target), "new");
  EXPECT_EQ(FilesIn(folder.path()), 1u);
  {
    ReplacementFile abandoned;  // dropped without a commit: target and folder as they were
    ASSERT_TRUE(abandoned.Open(target, "krv", ".tmp"));
    fputs("half", abandoned.stream());
  }
  EXPECT_EQ(ReadAll(target), "new");
  EXPECT_EQ(FilesIn(folder.path()), 1u);
}

TEST(ReplaceFile, KeepsPermissionsAndSymbolicLinks) {
  TestFolder folder;
  std::string real = folder.File("real.ini");
  std::string link = folder.File("link.ini");
  WriteAll(real, "[A]\nx=1\n");
  chmod(real.c_str(), 0600);
  std::filesystem::create_symlink(real, link);
  ASSERT_TRUE(WritePrivateProfileStringA("A", "x", "2", link.c_str()));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadAll(real), "[A]\nx=2\n");
  struct stat st;
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A disk that fills up while writing: the write fails and the old file stays as it was.
TEST(ReplaceFile, FailedWriteLeavesTheOldFile) {
  TestFolder folder;
  std::string target = folder.File("s.ini");
  WriteAll(target, "[A]\nx=1\n");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string big(100000, 'v');
    bool profile = WritePrivateProfileStringA("A", "x", big.c_str(), target.c_str());
    bool plain = ReplaceFileContents(target, big);
    _exit(!profile && !plain ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a failed write was reported as success";
  EXPECT_EQ(ReadAll(target), "[A]\nx=1\n");
  EXPECT_EQ(FilesIn(folder.path()), 1u);
  EXPECT_FALSE(ReplaceFileContents(folder.File("no/such/folder/file"), "x"));
}

TEST(ReplaceFile, UnwritableFolderLeavesTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "a read-only folder does not stop root";
  TestFolder folder;
  std::string target = folder.File("s.ini");
  WriteAll(target, "[A]\nx=1\n");
  chmod(folder.path().c_str(), 0500);
  EXPECT_FALSE(WritePrivateProfileStringA("A", "x", "2", target.c_str()));
  EXPECT_FALSE(ReplaceFileContents(target, "other"));
  chmod(folder.path().c_str(), 0700);
  EXPECT_EQ(ReadAll(target), "[A]\nx=1\n");
  EXPECT_EQ(FilesIn(folder.path()), 1u);
}

// A writer killed at an arbitrary moment leaves either the old or the new file, never a mix.
TEST(ReplaceFile, KilledWriterNeverLeavesAPartialFile) {
  TestFolder folder;
  std::string target = folder.File("loop.ini");
  const std::string a(200000, 'a'), b(200000, 'b');
  const std::string fileA = "[S]\r\nV=" + a + "\r\nEnd=1\r\n";
  const std::string fileB = "[S]\r\nV=" + b + "\r\nEnd=1\r\n";
  WriteAll(target, fileA);
  for (int round = 0; round < 6; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) WritePrivateProfileStringA("S", "V", i % 2 ? a.c_str() : b.c_str(), target.c_str());
    }
    usleep(3000 + round * 7000);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::string now = ReadAll(target);
    EXPECT_TRUE(now == fileA || now == fileB) << "round " << round << ": " << now.size() << " bytes";
  }
}

}  // namespace
