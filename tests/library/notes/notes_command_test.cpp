// "korvel notes" end to end, run as a user runs it.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "tests/support/korvel_runner.h"

#include <cstdio>
#include <filesystem>

#include "tests/platform/metakit/fixture_rows.h"

namespace {

using korvel::testing::Fixture;
using korvel::testing::TestFolder;

struct Result {
  int status = -1;
  std::string out;
};

Result Korvel(const std::string& args, const std::string& env = "") {
  const auto run = korvel::testing::RunKorvel("notes " + args, env);
  return Result{run.status, run.out};
}

TEST(NotesCommand, ListShowAndExport) {
  TestFolder folder;
  const std::string edited = " --file " + Fixture("notes-edited.ndb");
  const std::string archive = folder.File("archive.ndb");
  struct Case {
    std::string args;
    int status;
    std::string out;
  };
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
  EXPECT_EQ(korvel::testing::ReadAll(archive), korvel::testing::ReadAll(Fixture("notes-edited.ndb")));
}

TEST(NotesCommand, WithoutAFileReadsTheDefaultUsersNotes) {
  TestFolder folder;
  std::filesystem::create_directories(folder.path() / "korvel");
  std::filesystem::copy_file(Fixture("notes-3.ndb"), folder.path() / "korvel" / "Korv001.ndb");
  // Each machine has a registry of its own, so the default user is made afresh in its data folder.
  const std::string registry = " KORVEL_REGISTRY=" + folder.File("registry-");
  Result r = Korvel("show 2024-01-01", "XDG_DATA_HOME=" + folder.path().string() + registry + "1");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Hello note\n");
  std::filesystem::create_directories(folder.path() / ".local" / "share");
  std::filesystem::rename(folder.path() / "korvel", folder.path() / ".local" / "share" / "korvel");
  r = Korvel("show 2024-01-01", "XDG_DATA_HOME= HOME=" + folder.path().string() + registry + "2");
  EXPECT_EQ(r.out, "Hello note\n");
}

}  // namespace
