// korvel rtf, end to end: the text, the dump and the rewrite of rich-text files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/korvel_runner.h"
#include "tests/support/test_folder.h"

namespace {

using korvel::testing::ReadAll;
using korvel::testing::RunKorvel;
using korvel::testing::ShellQuote;

// Runs the built program on rich-text fixtures and compares its exit status and output with known
// results. The fixtures in the source tree are only read; the rewrite test works on a copy in its
// own folder, since that command replaces the file it is given.
std::string FixturePath(const std::string& name) {
  return std::string(KORVEL_SOURCE_DIR) + "/tests/fixtures/rtf/" + name;
}

// Without a display no window can open, and the fixed locale and time zone keep the output the
// same on every machine.
const char kEnv[] = "-u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C TZ=UTC";

TEST(RtfCommand, TextIsUtf8AtTheTerminal) {
  auto run = RunKorvel("rtf text " + ShellQuote(FixturePath("cyrillic.rtf")), kEnv);
  ASSERT_EQ(run.status, 0) << run.err;
  // UTF-8 comes out although kEnv sets LC_ALL=C, so the encoding does not follow the locale.
  EXPECT_EQ(run.out, "Привет\n");
}

TEST(RtfCommand, DumpGivesOneRecordAParagraphAndARun) {
  auto run = RunKorvel("rtf dump " + ShellQuote(FixturePath("picture.rtf")), kEnv);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<nlohmann::json> records;
  std::size_t at = 0;
  while (at < run.out.size()) {
    std::size_t end = run.out.find('\n', at);
    records.push_back(nlohmann::json::parse(run.out.substr(at, end - at)));
    at = end + 1;
  }
  // One paragraph and its three runs: the text, the picture and the run after it.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[1]["text"], "before ");
  EXPECT_EQ(records[2]["opaque"], "pict");
  EXPECT_EQ(records[3]["format"]["font"], "Arial");
}

TEST(RtfCommand, RewriteReplacesAForeignFileWithTheControlsForm) {
  korvel::testing::TestFolder folder;
  std::string file = folder.File("note.rtf");
  korvel::testing::WriteAll(file, ReadAll(FixturePath("preview_sample.rtf")));
  // Must be read before the rewrite, which overwrites the file.
  auto before = RunKorvel("rtf text " + ShellQuote(file), kEnv);
  auto rewrite = RunKorvel("rtf rewrite " + ShellQuote(file), kEnv);
  ASSERT_EQ(rewrite.status, 0) << rewrite.err;
  std::string written = ReadAll(file);
  EXPECT_EQ(written.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl", 0), 0u) << written;
  EXPECT_EQ(RunKorvel("rtf text " + ShellQuote(file), kEnv).out, before.out);
  // The control's own form is a fixed point.
  EXPECT_EQ(RunKorvel("rtf rewrite - <" + ShellQuote(file), kEnv).out, written);
}

TEST(RtfCommand, RefusesAMissingFileAndAnUnknownVerb) {
  // Status 1 means the command failed on its file, 2 that it was called wrongly.
  EXPECT_EQ(RunKorvel("rtf text /nonexistent/korvel-note.rtf", kEnv).status, 1);
  EXPECT_EQ(RunKorvel("rtf shout " + ShellQuote(FixturePath("plain.rtf")), kEnv).status, 2);
}

}  // namespace
