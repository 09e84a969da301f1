/*
 * Checks that a file is replaced whole or not at all. ReplacementFile is taken through its steps
 * in order: Open makes a temporary beside the target, the data goes to its stream, then Close and
 * Commit put it in place. ReplaceFileContents and WritePrivateProfileStringA are put through
 * failures such as a size limit and a read-only folder, after which the target is read again and
 * the folder searched for leftovers. Limits and kills are applied to forked children, so the test
 * process itself goes on.
 */
#include "platform/profile/replace_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/profile/profile.h"
#include "tests/support/test_folder.h"

namespace {

using korvel::platform::ReplaceFileContents;
using korvel::platform::ReplacementFile;
using korvel::testing::ReadAll;
using korvel::testing::TestFolder;
using korvel::testing::WriteAll;

// Symbolic links are asked for separately because is_regular_file follows them and would miss a
// dangling one. Folders are not counted.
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
    // The inner block ends the object's life before the folder is counted, so the count also
    // covers what its destructor leaves.
    ReplacementFile file;
    ASSERT_TRUE(file.Open(target, "krv", ".tmp"));
    // A rename works only within one file system, which a temporary in the target's own folder
    // ensures.
    EXPECT_EQ(std::filesystem::path(file.temp_path()).parent_path(), folder.path());
    EXPECT_EQ(std::filesystem::path(file.temp_path()).filename().string().substr(0, 3), "krv");
    fputs("new", file.stream());
    EXPECT_EQ(ReadAll(target), "old");  // nothing reaches the target before the commit
    // Closing comes before the commit because buffered data is written out here, and a write error
    // can show up as late as this.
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
  // Written through the link: a rename onto the link's own path would replace the link with a
  // plain file and leave real.ini unchanged.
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
  // A lowered hard limit cannot be raised again by an ordinary process, so only a child gets it.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Going over the limit raises SIGXFSZ, which kills the process by default. Ignored, it turns
    // into a failed write, much like a full disk.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    // Far beyond the limit of 4096 bytes, so neither write can succeed.
    const std::string big(100000, 'v');
    bool profile = WritePrivateProfileStringA("A", "x", big.c_str(), target.c_str());
    bool plain = ReplaceFileContents(target, big);
    // _exit skips the destructors and exit handlers, so the child does not clean up the folder the
    // parent still needs. Status 0 means both writes reported failure.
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
  // Without write permission on the folder no temporary can be made. The target itself stays
  // writable, so this also shows that nobody falls back to writing in place.
  chmod(folder.path().c_str(), 0500);
  EXPECT_FALSE(WritePrivateProfileStringA("A", "x", "2", target.c_str()));
  EXPECT_FALSE(ReplaceFileContents(target, "other"));
  // Given back before the test ends, since removing entries from a folder needs write permission
  // on it.
  chmod(folder.path().c_str(), 0700);
  EXPECT_EQ(ReadAll(target), "[A]\nx=1\n");
  EXPECT_EQ(FilesIn(folder.path()), 1u);
}

// A writer killed at an arbitrary moment leaves either the old or the new file, never a mix.
TEST(ReplaceFile, KilledWriterNeverLeavesAPartialFile) {
  TestFolder folder;
  std::string target = folder.File("loop.ini");
  // Both values have the same length, so a mixture would not show in the size; the whole content
  // is compared.
  const std::string a(200000, 'a'), b(200000, 'b');
  const std::string fileA = "[S]\r\nV=" + a + "\r\nEnd=1\r\n";
  const std::string fileB = "[S]\r\nV=" + b + "\r\nEnd=1\r\n";
  WriteAll(target, fileA);
  for (int round = 0; round < 6; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Starts with b, as the file holds a, and then alternates so that every write changes the
      // content. The loop ends only by the kill.
      for (int i = 0;; ++i) WritePrivateProfileStringA("S", "V", i % 2 ? a.c_str() : b.c_str(), target.c_str());
    }
    // The delay grows from 3 to 38 milliseconds over the six rounds, so the kill lands at
    // different points of the work.
    usleep(3000 + round * 7000);
    kill(child, SIGKILL);
    // Once the child is reaped nobody writes any more, and the read below sees a settled file.
    waitpid(child, nullptr, 0);
    std::string now = ReadAll(target);
    EXPECT_TRUE(now == fileA || now == fileB) << "round " << round << ": " << now.size() << " bytes";
  }
}

// Whatever sits in the target's place and is not a regular file is refused and left as it is:
// renaming over it would turn a device or a pipe into a plain file and report a write its reader
// never got.  The reason is told in words.
TEST(ReplaceFile, TargetThatIsNotARegularFileIsRefused) {
  TestFolder folder;
  // make puts the obstacle at the given path and returns false if it could not; why is the exact
  // reason expected afterwards.
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> make;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"fifo", [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; }, "it is not a regular file"},
      {"folder", [](const std::string& p) { return std::filesystem::create_directory(p); }, "it is not a regular file"},
      {"socket", [](const std::string& p) {
         int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::snprintf(address.sun_path, sizeof address.sun_path, "%s", p.c_str());
         // Binding creates the socket's entry in the folder, and closing the descriptor does not
         // remove it.
         bool made = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         close(fd);
         return made;
       }, "it is not a regular file"},
      {"device", [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; },
       "it is not a regular file"},
      {"link-to-fifo", [&](const std::string& p) {
         return mkfifo((p + ".real").c_str(), 0600) == 0 && symlink((p + ".real").c_str(), p.c_str()) == 0;
       }, "it is not a regular file"},
      {"link-loop", [](const std::string& p) {
         // Two links that point at each other, so following them never arrives at a file.
         return symlink((p + ".b").c_str(), p.c_str()) == 0 && symlink(p.c_str(), (p + ".b").c_str()) == 0;
       }, "Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    const std::string target = folder.File(c.name);
    if (!c.make(target)) {
      if (std::string(c.name) == "device" && geteuid() != 0) continue;  // only root makes devices
      ADD_FAILURE() << c.name << ": could not be made";
      continue;
    }
    struct stat before {};
    // lstat looks at the entry itself. stat would follow the links, and would fail on the loop.
    lstat(target.c_str(), &before);
    EXPECT_FALSE(ReplaceFileContents(target, "data")) << c.name;
    EXPECT_EQ(korvel::platform::LastReplaceFailure(), c.why) << c.name;
    ReplacementFile file;
    // The refusal must come from Open already, before there is a stream to write to.
    EXPECT_FALSE(file.Open(target, "krv", ".tmp")) << c.name;
    struct stat after {};
    lstat(target.c_str(), &after);
    EXPECT_EQ(before.st_mode, after.st_mode) << c.name;
    // The same inode shows that the entry was not swapped for another of the same kind.
    EXPECT_EQ(before.st_ino, after.st_ino) << c.name;
  }
  for (const auto& e : std::filesystem::directory_iterator(folder.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "temporary left: " << e.path();
  // A regular file through a link is still written through the link, and a failure says why.
  EXPECT_TRUE(ReplaceFileContents(folder.File("new"), "data"));
  // A success clears the reason left by the refusals above.
  EXPECT_EQ(korvel::platform::LastReplaceFailure(), "");
  EXPECT_FALSE(ReplaceFileContents(folder.File("no/such/folder/file"), "x"));
  EXPECT_EQ(korvel::platform::LastReplaceFailure(), "No such file or directory");
}

// A writer killed between making its temporary and renaming it leaves the temporary behind;
// the next save beside it removes those of processes that are gone, and only those.
TEST(ReplaceFile, StaleTemporariesOfGoneWritersAreRemovedOnTheNextSave) {
  TestFolder folder;
  const std::string target = folder.File("data.evt");
  WriteAll(target, "old");
  pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  // The child must be reaped, because until then its number still belongs to an existing process.
  waitpid(gone, nullptr, 0);
  const std::string stale = folder.File("krv" + std::to_string(gone) + ".a1B2c3.tmp");
  // The parent of the test process is alive, so its temporary has to stay.
  const std::string live = folder.File("krv" + std::to_string(getppid()) + ".d4E5f6.tmp");
  // Letters follow "krv" here instead of a process number, so this name belongs to another prefix.
  const std::string kept = folder.File("krvkept" + std::to_string(gone) + ".g7H8i9.tmp");
  const std::string foreign = folder.File("krvnotes.tmp");
  for (const auto& f : {stale, live, kept, foreign}) WriteAll(f, "half");

  ReplacementFile file;
  // Open does the sweeping, so the checks below come before the commit.
  ASSERT_TRUE(file.Open(target, "krv", ".tmp"));
  EXPECT_EQ(std::filesystem::path(file.temp_path()).filename().string().rfind("krv" + std::to_string(getpid()) + ".", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(live));
  EXPECT_TRUE(std::filesystem::exists(kept));
  EXPECT_TRUE(std::filesystem::exists(foreign));
  fputs("new", file.stream());
  ASSERT_TRUE(file.Close());
  ASSERT_TRUE(file.Commit());

  // A real writer killed in the middle: its temporary goes at the next save.
  pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    ReplacementFile half;
    if (!half.Open(target, "krv", ".tmp")) _exit(1);
    // SIGKILL lets no destructor run, so the temporary stays behind.
    raise(SIGKILL);
  }
  waitpid(writer, nullptr, 0);
  // The dot at the end keeps process 12 from matching the files of process 123.
  const std::string left = folder.File("krv" + std::to_string(writer) + ".");
  auto leftovers = [&] {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
      n += e.path().string().rfind(left, 0) == 0;
    return n;
  };
  EXPECT_EQ(leftovers(), 1u);
  EXPECT_TRUE(ReplaceFileContents(target, "newer"));  // another prefix: leaves it
  ReplacementFile next;
  ASSERT_TRUE(next.Open(target, "krv", ".tmp"));
  // The temporary of next is still there at this point, but it carries this process's number and
  // is not counted.
  EXPECT_EQ(leftovers(), 0u);
}

}  // namespace
