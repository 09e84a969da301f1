// Every dialog the korvel command knows, opened in a real window with its sample data: no text
// is wider than its control (measured in the control's own font) and no control lies outside
// its dialog.  Each template is opened by `korvel dialog NAME --check-layout`, which lists what
// is wrong and closes the dialog.  Skips without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/korvel_runner.h"

namespace {

using korvel::testing::JsonLines;
using korvel::testing::RunKorvel;
using korvel::testing::ShellQuote;

TEST(DialogLayout, EveryTemplateShowsItsTextsWholeInsideItsDialog) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display";
  auto list = RunKorvel("dialog --list --json");
  ASSERT_EQ(list.status, 0) << list.err;
  auto names = JsonLines(list.out);
  ASSERT_GE(names.size(), 15u);
  for (const auto& row : names) {
    const std::string name = row["name"];
    SCOPED_TRACE(name);
    auto run = RunKorvel("dialog " + ShellQuote(name) + " --check-layout --json");
    for (const auto& fault : JsonLines(run.out)) ADD_FAILURE() << fault["fault"].get<std::string>();
    EXPECT_EQ(run.status, 0) << run.err;
  }
}

}  // namespace
