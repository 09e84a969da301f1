// KVPrintEvents' work over the reference host, on the headless recording: a list with no more
// than its header line (or none at all) says so and prints nothing, a year shows each month in
// the abort dialog while it prints, and an unknown kind prints nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "host/reference/print_lists.h"
#include "host/reference/reference_host.h"
#include "library/ui/print_entry.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "platform/windows/window_state.h"

namespace {

using namespace korvel;

// Runs ui::PrintEvents without a screen or printer and checks the message boxes, beeps and
// documents that the headless UI recorded. Print() puts its lines into a hidden list and prints
// from there, while the year test passes no lines and relies on events added to the host. Each
// test queues an answer for the print setup before it calls Print().
class PrintEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(host_.Open("", &error)) << error;
  }

  void AddEvent(const char* text, int month, int day, int year) {
    c_Event* ev = host_.Events().NewEvent();
    ev->SetText(text);
    ev->SetMonth(month);
    ev->SetDay(day);
    ev->SetYear(year);
    ev->RecomputeFixedDay();
    // Success is Add() handing back the same pointer. A failed ASSERT leaves this helper only, not
    // the test that called it.
    ASSERT_EQ(host_.Events().Add(ev, false, nullptr), ev);
  }

  ui::PrintResult Print(const std::vector<std::string>& lines, int kind, c_Date date = c_Date(3, 14, 2024)) {
    host::c_HiddenList pane(host_.MainWindow(), lines);
    const ui::PrintResult result =
        ui::PrintEvents(pane.Window(), host::kPrintListControl, host_.Context(), &date, kind);
    // Checked while the pane still exists and whatever the result: an owner window left disabled
    // would no longer take input.
    EXPECT_TRUE(IsWindowEnabled(pane.Window()));
    return result;
  }

  // Declared before host_, so it is constructed first and destroyed last, and is there for the
  // host's whole life.
  win::c_HeadlessUi ui_;
  host::ReferenceHost host_;
};

TEST_F(PrintEntry, AListWithItsHeaderAloneOrNoLineAtAllPrintsNothing) {
  struct Case {
    std::vector<std::string> lines;
    int kind;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"7No upcoming events"}, ui::kPrintDay, "No events to print."},
      {{}, ui::kPrintDay, "No events to print."},
      {{"Thursday, March 14th, 2024"}, ui::kPrintInfo, "No note to print."},
      {{}, ui::kPrintInfo, "No note to print."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Drops the previous case's recording, so that the count of one message box holds for each
    // case by itself.
    ui_.Clear();
    ui_.AnswerPrintSetups({win::PrintSetup{}});
    EXPECT_EQ(Print(c.lines, c.kind), ui::PrintResult::kNothingToPrint);
    ASSERT_EQ(ui_.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui_.MessageBoxes()[0].text, c.message);
    EXPECT_EQ(ui_.MessageBoxes()[0].caption, "Korvel");
    EXPECT_EQ(ui_.MessageBoxes()[0].type & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_EQ(ui_.Beeps(), std::vector<UINT>{MB_ICONWARNING});
    EXPECT_TRUE(ui_.PrintedDocuments().empty());
  }
  // Two lines are something to print.
  ui_.Clear();
  ui_.AnswerPrintSetups({win::PrintSetup{}});
  EXPECT_EQ(Print({"0Today -", " Dentist"}, ui::kPrintDay), ui::PrintResult::kPrinted);
  ASSERT_EQ(ui_.PrintedDocuments().size(), 1u);
  // The first character of a list line is not printed: " Dentist" comes out as "Dentist".
  EXPECT_EQ(ui_.PrintedDocuments()[0].texts.back().text, "Dentist");
}

TEST_F(PrintEntry, AYearShowsTheMonthItPrintsInTheAbortDialog) {
  AddEvent("Dentist", 3, 14, 2024);
  AddEvent("Review", 11, 2, 2024);
  // A set, because the same month is seen at many pumps. The callbacks are numbered from the
  // current pump count and must be registered before Print() starts.
  std::set<std::string> shown;
  // After every entry the abort procedure lets messages through: read the dialog's text then.
  for (int pump = 1; pump <= 400; ++pump)
    ui_.AtPump(ui_.PumpCount() + pump, [&shown] {
      for (HWND w : win::TopLevelWindows())
        if (win::TemplateName(w) == "DLG_ABORT") shown.insert(win::GetDlgItemString(w, ui::kAbortStatusText));
    });
  ui_.AnswerPrintSetups({win::PrintSetup{}});
  EXPECT_EQ(Print({}, ui::kPrintYear), ui::PrintResult::kPrinted);
  // This test adds nothing to January or December, yet the dialog has to name them too.
  for (const char* month : {"January", "March", "November", "December"})
    EXPECT_EQ(shown.count(std::string("Printing...     ") + month), 1u) << month;
  const auto documents = ui_.PrintedDocuments();
  ASSERT_EQ(documents.size(), 1u);
  const auto& texts = documents[0].texts;
  EXPECT_EQ(texts[0].text, "- Korvel event list for 2024 -");
  std::vector<std::string> printed;
  for (const auto& t : texts) printed.push_back(t.text);
  // A text that was not printed gets printed.size(), which is past every index, so it fails on the
  // left side of EXPECT_LT. That is also how the last check shows that "Review" was printed.
  const auto at = [&](const std::string& text) { return std::find(printed.begin(), printed.end(), text) - printed.begin(); };
  EXPECT_LT(at("MARCH"), at("Thursday, March 14, 2024"));
  EXPECT_LT(at("Thursday, March 14, 2024"), at("Dentist"));
  EXPECT_LT(at("Dentist"), at("APRIL"));
  EXPECT_LT(at("NOVEMBER"), at("Review"));
  EXPECT_LT(at("Review"), static_cast<long>(printed.size()));
}

TEST_F(PrintEntry, AnUnknownKindPrintsNothing) {
  ui_.AnswerPrintSetups({win::PrintSetup{}});
  // The same two lines print under kPrintDay above, so the failure comes from kind 3 alone. It is
  // kFailed, not kNothingToPrint, and brings no message.
  EXPECT_EQ(Print({"0Today -", " Dentist"}, 3), ui::PrintResult::kFailed);
  EXPECT_TRUE(ui_.PrintedDocuments().empty());
  EXPECT_TRUE(ui_.MessageBoxes().empty());
}

}  // namespace
