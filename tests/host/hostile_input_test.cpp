// korvel against hostile and unlucky input: special files, links that loop, huge lines, damaged
// files, targets that are not regular files.  Every case ends on its own (each run is bounded by
// a time-out) with the expected status and, for a failure, one line naming the problem; nothing
// the case names is replaced or changed.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/korvel_runner.h"
#include "tests/support/test_folder.h"

namespace {

namespace fs = std::filesystem;
using korvel::testing::ReadAll;
using korvel::testing::RunKorvel;
using korvel::testing::ShellQuote;
using korvel::testing::TestFolder;
using korvel::testing::WriteAll;

constexpr int kTimedOut = 124;  // timeout(1)'s status: the command hung
// Kept as text because it is joined into the shell command after "timeout". It is the limit for
// one case, not for the whole table.
constexpr const char kSeconds[] = "20";

// Points into the source tree, so a case that has its settings file or registry checked for
// changes copies the fixture into its own folder first.
std::string Fixture(const std::string& name) { return std::string(KORVEL_SOURCE_DIR) + "/tests/fixtures/" + name; }

// A row may leave out the last member; it is then null and the test skips the before-and-after
// comparison.
struct Case {
  const char* name;
  // Makes what the case needs in the folder and returns the command's arguments (shell text).
  std::function<std::string(const TestFolder&)> setUp;
  int status;
  const char* says;  // a part of the one line on standard error, or of standard output for 0
  // What must be left as it was: a path in the folder whose type and contents are compared.
  const char* untouched = nullptr;
};

// Sums up a path as its kind, inode number and, for a regular file, its contents. The inode makes
// a file that was replaced by another with the same bytes show up as a change, which the contents
// alone would miss.
std::string Describe(const std::string& path) {
  struct stat st {};
  // lstat looks at the link itself. Following it would fail on a loop and would describe the
  // device instead of the link for /dev/zero.
  if (lstat(path.c_str(), &st) != 0) return "missing";
  std::string kind = S_ISREG(st.st_mode) ? "file" : S_ISFIFO(st.st_mode) ? "fifo" : S_ISDIR(st.st_mode) ? "folder"
                     : S_ISLNK(st.st_mode) ? "link" : "other";
  // Contents are read from regular files alone: reading a FIFO without a writer would block the
  // test itself.
  return kind + " " + std::to_string(st.st_ino) + (S_ISREG(st.st_mode) ? " " + ReadAll(path) : "");
}

// The environment of a run in the case's own folder: home, XDG folders and registry there.
std::string Sandbox(const TestFolder& folder) {
  // Shell assignments that go in front of the command. The registry cases rely on the name
  // "registry" used here, and the events-file case on "data", because they put their special files
  // at exactly those paths.
  return "HOME=" + ShellQuote(folder.path().string()) + " XDG_CONFIG_HOME=" + ShellQuote(folder.File("config")) +
         " XDG_DATA_HOME=" + ShellQuote(folder.File("data")) + " KORVEL_REGISTRY=" + ShellQuote(folder.File("registry"));
}

std::string Fifo(const TestFolder& f, const std::string& name) {
  // Opening a FIFO for reading blocks until a writer comes, and none does here, so a command that
  // opens it without checking its type would run into the time-out.
  mkfifo(f.File(name).c_str(), 0600);
  return ShellQuote(f.File(name));
}

std::string Loop(const TestFolder& f, const std::string& name) {
  // The first link points at a name that does not exist yet, which symlink allows; the second
  // closes the circle. Resolving either name then fails with ELOOP, whose system text the cases
  // expect.
  symlink(f.File(name + ".other").c_str(), f.File(name).c_str());
  symlink(f.File(name).c_str(), f.File(name + ".other").c_str());
  return ShellQuote(f.File(name));
}

const std::vector<Case>& Cases() {
  // The table is built once, on the first call. The functions in it do nothing until the test
  // calls them with a fresh folder, so the cases share no files.
  static const std::vector<Case> cases = {
      {"settings with a subnormal real, as JSON",
       [](const TestFolder& f) {
         // 5e-324 is the smallest positive double, a subnormal; the case expects it to be read and
         // printed without becoming zero or an error.
         fs::copy_file(Fixture("hostile/subnormal.ini"), f.File("subnormal.ini"));
         return "settings show " + ShellQuote(f.File("subnormal.ini")) + " --json";
       },
       0, "\"name\":\"Latitude\",\"index\":0,\"type\":\"real\",\"value\":5e-324", "subnormal.ini"},
      {"settings file that is a symlink loop",
       [](const TestFolder& f) { return "settings show " + Loop(f, "loop.ini"); }, 1, "Too many levels of symbolic links",
       "loop.ini"},
      {"settings file path over 4096 bytes",
       [](const TestFolder&) { return "settings show " + std::string(5000, 'x') + ".ini"; }, 1, "File name too long"},
      {"notes export to a FIFO",
       [](const TestFolder& f) {
         // The FIFO is the target here, not the source: the export must refuse to write into it
         // and leave it in place.
         return "notes export " + Fifo(f, "out.ndb") + " --file " + ShellQuote(Fixture("metakit/notes-3.ndb"));
       },
       1, "it is not a regular file", "out.ndb"},
      {"notes export of some days to a folder",
       [](const TestFolder& f) {
         fs::create_directory(f.File("folder.ndb"));
         return "notes export " + ShellQuote(f.File("folder.ndb")) + " --from 1900-01-01 --file " +
                ShellQuote(Fixture("metakit/notes-3.ndb"));
       },
       1, "it is not a regular file", "folder.ndb"},
      {"events file that is a folder",
       [](const TestFolder& f) {
         fs::create_directory(f.File("dir.evt"));
         return "events list " + ShellQuote(f.File("dir.evt"));
       },
       1, "it is not a regular file", "dir.evt"},
      {"events file that is a FIFO", [](const TestFolder& f) { return "events list " + Fifo(f, "pipe.evt"); }, 1,
       "it is not a regular file", "pipe.evt"},
      {"events file linked to /dev/zero",
       [](const TestFolder& f) {
         // Reading /dev/zero has no end, so the refusal has to come from the type of the link's
         // target, before its contents are read through.
         symlink("/dev/zero", f.File("zero.evt").c_str());
         return "events list " + ShellQuote(f.File("zero.evt"));
       },
       1, "it is not a regular file", "zero.evt"},
      {"events file linked to /dev/urandom",
       [](const TestFolder& f) {
         symlink("/dev/urandom", f.File("random.evt").c_str());
         return "events occurrences " + ShellQuote(f.File("random.evt")) + " --from 2025-01-01 --to 2025-01-02";
       },
       1, "it is not a regular file", "random.evt"},
      {"events file that is a symlink loop", [](const TestFolder& f) { return "events list " + Loop(f, "loop.evt"); },
       1, "Too many levels of symbolic links", "loop.evt"},
      {"empty events file",
       [](const TestFolder& f) {
         WriteAll(f.File("empty.evt"), "");
         return "events list " + ShellQuote(f.File("empty.evt"));
       },
       1, "it is empty", "empty.evt"},
      {"events file of random bytes",
       [](const TestFolder& f) {
         std::string bytes;
         // The bytes follow from i, so each run sees the same file. The remainder plus 1 lies from
         // 1 to 255, which keeps NUL out, as that has its own message. For i = 1 the product
         // shifted right by 13 is 324027, its remainder by 255 is 177, and the byte is 178.
         for (unsigned i = 0; i < 3000; ++i) bytes += static_cast<char>(1 + (i * 2654435761u >> 13) % 255);
         for (char& c : bytes) c = c == '\r' ? 'r' : c;  // a lone CR has a case of its own
         WriteAll(f.File("random.evt"), bytes);
         return "events list " + ShellQuote(f.File("random.evt"));
       },
       1, "neither an events-file header nor an event", "random.evt"},
      {"events file of NUL bytes",
       [](const TestFolder& f) {
         // Built by count, because a literal of NULs would end at the first one when turned into a
         // string.
         WriteAll(f.File("nul.evt"), std::string(100, '\0'));
         return "events list " + ShellQuote(f.File("nul.evt"));
       },
       1, "NUL bytes", "nul.evt"},
      {"events file with carriage returns alone",
       [](const TestFolder& f) {
         WriteAll(f.File("cr.evt"), "<05>0000000000000000000000\r");
         return "events list " + ShellQuote(f.File("cr.evt"));
       },
       1, "carriage return alone", "cr.evt"},
      {"events file over the size limit",
       [](const TestFolder& f) {
         // The comma operator writes the file first and then yields its path for resize_file,
         // which grows it to 67,108,865 bytes, one over 64 MB. The added part reads as NULs, so
         // the size has to be reported ahead of them. No path is named for comparison, which
         // spares Describe from reading the file twice.
         fs::resize_file((WriteAll(f.File("huge.evt"), "<05>"), f.File("huge.evt")), (off_t{64} << 20) + 1);
         return "events list " + ShellQuote(f.File("huge.evt"));
       },
       1, "larger than 64 MB"},
      {"event line that does not decode", [](const TestFolder&) { return std::string("event line 'no event here'"); }, 1,
       "not an event line"},
      {"settings file that is a FIFO", [](const TestFolder& f) { return "settings show " + Fifo(f, "pipe.ini"); }, 1,
       "it is not a regular file", "pipe.ini"},
      {"settings file of NUL bytes",
       [](const TestFolder& f) {
         // This one would write the file if it were accepted, so the comparison also shows that a
         // refused change leaves the NULs as they were.
         WriteAll(f.File("nul.ini"), std::string(64, '\0'));
         return "settings set " + ShellQuote(f.File("nul.ini")) + " LookAhead 9";
       },
       1, "NUL bytes", "nul.ini"},
      {"file that is not a settings file",
       [](const TestFolder& f) {
         WriteAll(f.File("notes.ini"), "just some text\nand more\n");
         return "settings show " + ShellQuote(f.File("notes.ini"));
       },
       1, "no [section] line", "notes.ini"},
      {"settings file with a 10 MB line",
       [](const TestFolder& f) {
         fs::copy_file(Fixture("hostile/subnormal.ini"), f.File("long.ini"));
         // The temporary stream closes at the end of the statement, so the line is on disk before
         // the command starts. Its value is 10,485,760 characters, well below the 64 MB limit, so
         // the file must be accepted.
         std::ofstream(f.File("long.ini"), std::ios::app) << "[Long]\nValue=" << std::string(10 << 20, 'v') << "\n";
         return "settings show " + ShellQuote(f.File("long.ini")) + " reals";
       },
       0, "reals.Latitude = 5e-324", "long.ini"},
      {"settings file over the size limit",
       [](const TestFolder& f) {
         fs::resize_file((WriteAll(f.File("huge.ini"), "[General]\n"), f.File("huge.ini")), (off_t{64} << 20) + 1);
         return "settings show " + ShellQuote(f.File("huge.ini"));
       },
       1, "larger than 64 MB"},
      {"notes file that is a FIFO", [](const TestFolder& f) { return "notes list --file " + Fifo(f, "pipe.ndb"); }, 1,
       "it is not a regular file", "pipe.ndb"},
      {"registry that is a FIFO",
       [](const TestFolder& f) {
         Fifo(f, "registry");
         return std::string("user list");
       },
       1, "", "registry"},
      {"the user's events file replaced by a FIFO",
       [](const TestFolder& f) {
         // A first run lets korvel create the user's events file itself, in the same sandbox as
         // the run under test.
         RunKorvel("event add First --on 2025-03-05", Sandbox(f));
         const std::string events = f.File("data/korvel/Korv001.evt");
         // mkfifo fails on a name that exists, so the real file has to go first.
         fs::remove(events);
         mkfifo(events.c_str(), 0600);
         return std::string("event add Second --on 2025-03-06");
       },
       1, "it is not a regular file", "data/korvel/Korv001.evt"},
      {"registry with a key 200,000 levels deep",
       [](const TestFolder& f) {
         std::string deep = "Korvel registry 1\n[HKEY_LOCAL_MACHINE";
         // Adds one nested key per turn. A reader that went one call deeper per level could run
         // out of stack and end by a signal instead of an error line.
         for (int i = 0; i < 200000; ++i) deep += "\\k";
         WriteAll(f.File("registry"), deep + "]\n");
         return std::string("user list");
       },
       1, "", "registry"},
      {"registry with a NUL in a key name",
       [](const TestFolder& f) {
         fs::copy_file(Fixture("hostile/registry-nul-keyname"), f.File("registry"));
         return std::string("user list");
       },
       1, "", "registry"},
  };
  return cases;
}

TEST(HostileInput, EveryCaseEndsWithOneLineAndChangesNothing) {
  for (const Case& c : Cases()) {
    TestFolder folder;
    const std::string args = c.setUp(folder);
    // Taken after setUp, so it records the special file the case made and not the empty folder.
    const std::string before = c.untouched ? Describe(folder.File(c.untouched)) : "";
    // The assignments must come before "timeout" for the shell to treat them as environment;
    // timeout then passes them on to korvel.
    const std::string env = Sandbox(folder) + " timeout " + kSeconds;
    const auto run = RunKorvel(args, env);
    EXPECT_NE(run.status, kTimedOut) << c.name << ": hung";
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
    if (c.status == 0) {
      EXPECT_NE(run.out.find(c.says), std::string::npos) << c.name << "\n" << run.out.substr(0, 2000);
    } else {
      EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << "\n" << run.err;
      // The line end is counted as well as the text matched, so a correct message followed by
      // further output still fails.
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << "\n" << run.err;
      // rfind from position 0 can match at the very start alone, so this checks that the line
      // begins with the program's name.
      EXPECT_EQ(run.err.rfind("korvel ", 0), 0u) << c.name << "\n" << run.err;
    }
    if (c.untouched) {
      EXPECT_EQ(Describe(folder.File(c.untouched)), before) << c.name;
    }
  }
}

}  // namespace
