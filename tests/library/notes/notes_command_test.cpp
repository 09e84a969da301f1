// "korvel notes" end to end, run as a user runs it.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "tests/support/korvel_runner.h"

#include <cstdio>
#include <filesystem>

#include "tests/platform/metakit/fixture_rows.h"
#include "common/date.h"
#include "library/notes/notes_store.h"

namespace {

using korvel::testing::Fixture;
using korvel::testing::TestFolder;

// The status starts at -1, which no case expects. Error output is not kept; tests that need its
// words call RunKorvel themselves.
struct Result {
  int status = -1;
  std::string out;
};

// The arguments go to a shell as one string, so cases may use quotes and even a pipe. The
// environment is given as NAME=value pairs parted by spaces.
Result Korvel(const std::string& args, const std::string& env = "") {
  const auto run = korvel::testing::RunKorvel("notes " + args, env);
  return Result{run.status, run.out};
}

TEST(NotesCommand, ListShowAndExport) {
  TestFolder folder;
  // The leading space lets this be added straight after a command and its options.
  const std::string edited = " --file " + Fixture("notes-edited.ndb");
  const std::string archive = folder.File("archive.ndb");
  struct Case {
    std::string args;
    int status;
    std::string out;
  };
  // The cases run in order and lean on each other: the archive listed later is the one exported
  // before it. Status 1 means a note or file that cannot be had, 2 a wrong command line or date.
  // Where a day has two notes, show gives the first. The last export counts 5 notes although the
  // list shows 4, because it carries the zero-length one along.
  const Case cases[] = {
      {"list --file " + Fixture("notes-3.ndb"), 0,
       "2024-01-01  Hello note\n2024-01-03  " + korvel::testing::Letters(71662) + "\n"},
      {"list --file " + Fixture("notes-tiny.ndb"), 0, ""},
      {"list --json" + edited, 0,
       "{\"date\":\"2024-01-11\",\"day_number\":2460325,\"row\":0,\"text\":\"first\"}\n"
       "{\"date\":\"2024-01-11\",\"day_number\":2460325,\"row\":3,\"text\":\"duplicate of first day\"}\n"
       "{\"date\":\"2024-01-14\",\"day_number\":2460328,\"row\":2,\"text\":\"" +
           korvel::testing::Letters(12000) + "\"}\n"
           "{\"date\":\"2024-01-21\",\"day_number\":2460335,\"row\":1,\"text\":\"second, edited " +
           korvel::testing::Letters(200) + "\"}\n"},
      {"list --file " + Fixture("notes-interrupted.ndb") + " | head -1", 0,
       "2024-01-01  " + std::string(39, 't') + "\n"},
      {"show 2024-01-11" + edited, 0, "first\n"},
      {"show 2024-01-11 --rtf" + edited, 0, "{\\rtf1\\ansi first\\par}\n"},
      {"show 2024-01-15" + edited, 1, ""},  // a zero-length note is no note
      {"show 2024-02-30" + edited, 2, ""},
      {"list --user ann", 2, ""},
      {"list --file " + folder.File("missing.ndb"), 1, ""},
      {"list --file " + Fixture("README.md"), 1, ""},
      {"frobnicate" + edited, 2, ""},
      {"export " + archive + " --from 2024-01-12 --to 2024-01-31" + edited, 0,
       "exported 2 notes as a notes archive to " + archive + "\n"},
      {"list --file " + archive, 0,
       "2024-01-14  " + korvel::testing::Letters(12000) + "\n2024-01-21  second, edited " +
           korvel::testing::Letters(200) + "\n"},
      {"export " + Fixture("notes-edited.ndb") + " --from 2024-01-12" + edited, 1, ""},
      {"export " + archive + " --json" + edited, 0, "{\"file\":\"" + archive + "\",\"notes\":5}\n"},
      {"show 2024-01-15 --file " + archive, 1, ""},
  };
  for (const Case& c : cases) {
    Result r = Korvel(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
  // The full export replaced the earlier one of two notes and, with no date limits, must equal its
  // source byte for byte.
  EXPECT_EQ(korvel::testing::ReadAll(archive), korvel::testing::ReadAll(Fixture("notes-edited.ndb")));
}

// Checks both places for the data folder: the one named by XDG_DATA_HOME, and .local/share under
// HOME when that variable is empty.
TEST(NotesCommand, WithoutAFileReadsTheDefaultUsersNotes) {
  TestFolder folder;
  std::filesystem::create_directories(folder.path() / "korvel");
  std::filesystem::copy_file(Fixture("notes-3.ndb"), folder.path() / "korvel" / "Korv001.ndb");
  // Each machine has a registry of its own, so the default user is made afresh in its data folder.
  const std::string registry = " KORVEL_REGISTRY=" + folder.File("registry-");
  // The numbers 1 and 2 end the registry names, so the second run does not meet a user recorded by
  // the first.
  Result r = Korvel("show 2024-01-01", "XDG_DATA_HOME=" + folder.path().string() + registry + "1");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Hello note\n");
  // The parent folders must exist before the rename, which moves the notes away from where the
  // first run found them.
  std::filesystem::create_directories(folder.path() / ".local" / "share");
  std::filesystem::rename(folder.path() / "korvel", folder.path() / ".local" / "share" / "korvel");
  r = Korvel("show 2024-01-01", "XDG_DATA_HOME= HOME=" + folder.path().string() + registry + "2");
  EXPECT_EQ(r.out, "Hello note\n");
}

}  // namespace

namespace {

// A small archive of its own for the import tests: "A" on 2025-01-01 (bold), "new day" on
// 2025-01-03.
std::string SmallArchive(const TestFolder& folder) {
  const std::string path = folder.File("small.ndb");
  // Mode 1 opens the file for writing and creates it. Commit puts the notes on disk, and the
  // storage closes on return, before a command opens the same file.
  c4_Storage archive(path, 1);
  c4_View view = GetNotesView(archive);
  AddNote(view, c_Date(1, 1, 2025).GetDayNumber(), "{\\rtf1\\ansi \\b A\\b0\\par}");
  AddNote(view, c_Date(1, 3, 2025).GetDayNumber(), "{\\rtf1\\ansi new day\\par}");
  archive.Commit();
  return path;
}

TEST(NotesCommand, AddWithRtfAppendOrReplace) {
  TestFolder folder;
  const std::string rtf = folder.File("note.rtf");
  korvel::testing::WriteAll(rtf, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 from \\i a file\\i0\\par}");
  const std::string notRtf = folder.File("note.txt");
  korvel::testing::WriteAll(notRtf, "plain words");
  struct Case {
    std::string args;
    int status;
    std::string out;
  };
  // No --file is given, so these commands share the default user's notes and depend on their
  // order. Adding to a day that has a note fails unless --append or --replace says what to do, and
  // asking for both is a usage error. The failed adds must leave nothing behind, which the last
  // case checks for 2025-02-02.
  const Case cases[] = {
      {"add 2025-02-01 'first line'", 0, "added the note of 2025-02-01\n"},
      {"add 2025-02-01 'again'", 1, ""},  // the day has a note
      {"add 2025-02-01 'second line' --append", 0, "appended to the note of 2025-02-01\n"},
      {"show 2025-02-01", 0, "first line\nsecond line\n"},
      {"add 2025-02-01 --rtf " + rtf + " --replace", 0, "replaced the note of 2025-02-01\n"},
      {"show 2025-02-01", 0, "from a file\n"},
      {"add 2025-02-02 --rtf " + notRtf, 1, ""},
      {"add 2025-02-02 --rtf " + folder.File("missing.rtf"), 1, ""},
      {"add 2025-02-02 x --append --replace", 2, ""},
      {"show 2025-02-02", 1, ""},
  };
  for (const Case& c : cases) {
    Result r = Korvel(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
  // The file's formatting is kept: italics in the stored RTF.
  EXPECT_NE(Korvel("show 2025-02-01 --rtf").out.find("\\i "), std::string::npos);
}

TEST(NotesCommand, ImportModesOneToFourAndTheRefusals) {
  TestFolder folder;
  const std::string archive = SmallArchive(folder);
  // Kept to show at the end that the imports left the archive's bytes as they were.
  const std::string before = korvel::testing::ReadAll(archive);
  struct Case {
    std::string args;
    int status;
    std::string out;
  };
  // The cases build on one another and need the user's notes to be empty at first. Mode 4 keeps
  // the user's own note on a shared day, so "B" stays and only January 3 is added. Mode 1 puts the
  // archive's text before it, giving A, B; mode 2 puts it after, giving A, B, A; mode 3 replaces
  // it with A. After the first import both days exist, so the later counts are 2.
  const Case cases[] = {
      {"add 2025-01-01 B", 0, "added the note of 2025-01-01\n"},
      {"import " + archive + " --mode 4", 0, "added 1, merged 0, replaced 0, kept 1\n"},
      {"list", 0, "2025-01-01  B\n2025-01-03  new day\n"},
      {"import " + archive + " --mode 1", 0, "added 0, merged 2, replaced 0, kept 0\n"},
      {"show 2025-01-01", 0, "A\nB\n"},
      {"import " + archive + " --mode 2 --json", 0,
       "{\"file\":\"" + archive + "\",\"added\":0,\"merged\":2,\"replaced\":0,\"kept\":0,\"removed\":0}\n"},
      {"show 2025-01-01", 0, "A\nB\nA\n"},
      {"import " + archive + " --mode 3", 0, "added 0, merged 0, replaced 2, kept 0\n"},
      {"list", 0, "2025-01-01  A\n2025-01-03  new day\n"},
      {"import " + archive + " --mode 5", 2, ""},
      {"import " + folder.File("missing.ndb") + " --mode 3", 1, ""},
      {"import " + folder.File("note.txt") + " --mode 3", 1, ""},
  };
  // Written before the loop, as the commands run only there; the table merely holds the path.
  korvel::testing::WriteAll(folder.File("note.txt"), "not an archive");
  for (const Case& c : cases) {
    Result r = Korvel(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
  EXPECT_EQ(korvel::testing::ReadAll(archive), before);  // only read
  // Opening a storage for writing would create the file, so a failed import must not leave an
  // empty archive at a mistyped path.
  EXPECT_FALSE(std::filesystem::exists(folder.File("missing.ndb")));

  // The user's own notes file, by its name and through a link, is refused by name.
  const std::string live = korvel::testing::RunKorvel("user list --json").out;
  // XDG_DATA_HOME must be set when the tests run, because making a string from a null pointer is
  // undefined.
  const auto data = std::string(std::getenv("XDG_DATA_HOME")) + "/korvel/Korv001.ndb";
  ASSERT_TRUE(std::filesystem::exists(data)) << live;
  std::filesystem::create_symlink(data, folder.File("link.ndb"));
  // The link has another name but leads to the same file, so comparing the paths as typed would
  // miss it. The message still gives the path the user typed.
  for (const std::string& path : {data, folder.File("link.ndb")}) {
    const auto run = korvel::testing::RunKorvel("notes import " + path + " --mode 3");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("your own notes file"), std::string::npos) << run.err;
  }
  // Mode 0 needs a window.
  const auto run = korvel::testing::RunKorvel("notes import " + archive, "DISPLAY=");
  // No --mode is given, which means mode 0. With DISPLAY empty it has to end with an error instead
  // of waiting for a window.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
}

}  // namespace
