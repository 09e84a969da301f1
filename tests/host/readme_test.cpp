// The README's day of use runs as written: every line of its first command block, in order, in a
// machine of its own, succeeds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/korvel_sandbox.h"

namespace {

using korvel::testing::KorvelSandbox;
using korvel::testing::ReadAll;
using korvel::testing::ShellQuote;

// The lines of the first ```sh block after the heading.
std::vector<std::string> BlockAfter(const std::string& text, const std::string& heading) {
  std::vector<std::string> lines;
  size_t at = text.find(heading);
  if (at == std::string::npos) return lines;
  at = text.find("```sh\n", at);
  if (at == std::string::npos) return lines;
  const size_t end = text.find("```\n", at + 6);
  for (size_t line = at + 6; line < end;) {
    const size_t next = text.find('\n', line);
    lines.push_back(text.substr(line, next - line));
    line = next + 1;
  }
  return lines;
}

TEST(Readme, TheDayOfUseRunsAsWritten) {
  const auto lines = BlockAfter(ReadAll(KORVEL_SOURCE_DIR "/README.md"), "## What `korvel` does");
  ASSERT_GT(lines.size(), 20u);
  KorvelSandbox box;
  for (const std::string& line : lines) {
    ASSERT_EQ(line.rfind("korvel ", 0), 0u) << line;
    // The line goes to the shell as written, with the built program first on the PATH and the
    // sandbox's home as the working folder for the files it writes.
    const std::string command = "cd " + ShellQuote(box.Path("home")) + " && env " + box.Env() + " PATH=" +
                                ShellQuote(KORVEL_BINARY_DIR "/bin") + ":\"$PATH\" " + line +
                                " </dev/null >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << line;
  }
}

}  // namespace
