// What a person finds around the korvel command: its version, its manual page and the shell's
// completion of its subcommands and options.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/korvel_sandbox.h"

namespace {

using korvel::testing::KorvelSandbox;
using korvel::testing::ReadAll;
using korvel::testing::ShellQuote;

// The page is generated during the build with help2man, so the test is skipped, not failed, where
// that tool was absent. The version check looks only at the start of the output and holds for any
// version number.
TEST(CommandSurface, VersionAndManualPage) {
  KorvelSandbox box;
  auto version = box.Run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("korvel ", 0), 0u) << version.out;
  const std::string man = KORVEL_BINARY_DIR "/man/korvel.1";
  if (!std::filesystem::exists(man)) GTEST_SKIP() << "help2man was not there at build time";
  const std::string page = ReadAll(man);
  EXPECT_NE(page.find(".TH KORVEL"), std::string::npos);
  for (const char* command : {"agenda", "event", "notes", "month"})
    EXPECT_NE(page.find(command), std::string::npos) << command;
}

// The words bash would offer after typing `line` (the last word being completed).
std::string Completions(const KorvelSandbox& box, const std::string& line) {
  // Plays the part of bash: complete is replaced by a function that does nothing, so loading the
  // script only defines _korvel. The line is put unquoted into the array so that the shell splits
  // it into words. For "korvel ag" that makes two words and index 1, the one being completed. The
  // build's own folder comes first in PATH so that its korvel is found before an installed one.
  const std::string script =
      "PATH=" + ShellQuote(KORVEL_BINARY_DIR "/bin") + ":$PATH; complete() { :; }; . " +
      ShellQuote(KORVEL_SOURCE_DIR "/host/korvel/korvel.bash") + "; COMP_WORDS=(" + line +
      "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _korvel; printf '%s\\n' \"${COMPREPLY[@]}\"";
  const std::string command = "env " + box.Env() + " bash -c " + ShellQuote(script);
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

TEST(CommandSurface, BashCompletesSubcommandsAndTheirOptions) {
  KorvelSandbox box;
  // The newline after each word makes the match end at a whole word, and "event\nevents\n" also
  // fixes the order of the two.
  const struct {
    std::string line;
    std::string offered;
    std::string notOffered;
  } cases[] = {
      {"korvel ag", "agenda\n", "event\n"},
      {"korvel ev", "event\nevents\n", "agenda\n"},
      {"korvel event add X --every-w", "--every-weeks\n", "--every-days\n"},
      {"korvel notes --re", "--replace\n", "--yes\n"},
  };
  for (const auto& c : cases) {
    const std::string out = Completions(box, c.line);
    EXPECT_NE(out.find(c.offered), std::string::npos) << c.line << ": " << out;
    EXPECT_EQ(out.find(c.notOffered), std::string::npos) << c.line << ": " << out;
  }
}

}  // namespace
