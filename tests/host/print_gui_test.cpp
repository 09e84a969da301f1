// korvel print in real windows under Xvfb, driven by real keys and clicks (xdotool): the print
// dialog's main path ("Print to File", then Print) writes the printout, its Cancel prints
// nothing, and the abort dialog's Cancel asks before it stops.  The runs see no print server
// (CUPS_SERVER names none), so the dialog offers "Print to File" alone and nothing can reach a
// real printer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/korvel_in_window.h"

namespace {

using korvel::testing::KorvelSandbox;
using korvel::testing::ReadAll;
using korvel::testing::ShellQuote;
namespace fs = std::filesystem;

const char* const kNoPrintServer = "CUPS_SERVER=/nonexistent/cups.sock";

bool HaveRealInput() { return korvel::testing::HaveDisplayAndXdotool(); }

// korvel ARGS started in the background in the sandbox's folder (where "Print to File" puts its
// output.pdf), with no print server.
struct Background : korvel::testing::BackgroundKorvel {
  Background(const KorvelSandbox& box, const std::string& args)
      : BackgroundKorvel(box, args, kNoPrintServer, box.Path("")) {}
};

// Waits for the visible window with this exact title, then runs the xdotool actions ($w is the
// window).
bool OnWindow(const std::string& title, const std::string& actions) {
  return korvel::testing::OnWindow("^" + title + "$", actions);
}

class PrintGui : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveRealInput()) GTEST_SKIP() << "no display or no xdotool";
    ASSERT_EQ(box_.Run("event add Dentist --on 2024-03-14").status, 0);
  }
  KorvelSandbox box_;
};

TEST_F(PrintGui, PrintToFileInThePrintDialogWritesThePrintout) {
  Background korvel(box_, "print --kind month --from 2024-03-01");
  // The only printer, "Print to File", chosen with a click, then Enter prints.
  ASSERT_TRUE(OnWindow("Print", "xdotool mousemove --window \"$w\" 80 86 click 1 && sleep 0.5 && xdotool key Return"));
  ASSERT_EQ(korvel.Wait(), 0) << korvel.Err();
  const std::string pdf = box_.Path("output.pdf");
  ASSERT_TRUE(fs::exists(pdf)) << korvel.Err();
  const std::string text = box_.Path("output.txt");
  ASSERT_EQ(std::system(("pdftotext -layout " + ShellQuote(pdf) + " " + ShellQuote(text)).c_str()), 0);
  const std::string printed = ReadAll(text);
  EXPECT_NE(printed.find("- Korvel event list for March, 2024 -"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Thursday, March 14, 2024"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Dentist"), std::string::npos) << printed;
}

TEST_F(PrintGui, CancelInThePrintDialogPrintsNothing) {
  Background korvel(box_, "print --kind day --from 2024-03-14 --days 1");
  ASSERT_TRUE(OnWindow("Print", "xdotool windowfocus --sync \"$w\" && sleep 0.3 && xdotool key Escape"));
  EXPECT_EQ(korvel.Wait(), 1);
  EXPECT_NE(korvel.Err().find("cancelled"), std::string::npos) << korvel.Err();
  EXPECT_FALSE(fs::exists(box_.Path("output.pdf")));
}

TEST_F(PrintGui, TheAbortDialogsCancelAsksAndYesCloses) {
  // The abort dialog as the job shows it (korvel dialog's sample): a click on its Cancel brings
  // "Cancel Print?" (titled "Korvel Print" too), whose default answer, Yes, Enter gives.
  Background korvel(box_, "dialog DLG_ABORT");
  ASSERT_TRUE(OnWindow("Korvel Print",
                       "xdotool mousemove --window \"$w\" 140 69 click 1 && "
                       "for i in $(seq 50); do q=$(xdotool search --onlyvisible --name '^Korvel Print$' | grep -v \"^$w$\" | head -1); "
                       "[ -n \"$q\" ] && break; sleep 0.2; done && [ -n \"$q\" ] && sleep 0.5 && "
                       "xdotool windowfocus --sync \"$q\" && sleep 0.3 && xdotool key Return"));
  EXPECT_EQ(korvel.Wait(), 0) << korvel.Err();
}

}  // namespace
