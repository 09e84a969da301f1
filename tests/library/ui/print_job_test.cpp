// The printed event list on the headless recording: where each line goes for its spacing code,
// the title and the body, breaking long lines, page breaks inside an entry, the star of a
// yesterday line; and how the job ends when the user cancels or the document cannot start.
#include "library/ui/print_events.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/printer/printer.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "platform/windows/window_state.h"
#include "tests/support/test_folder.h"

namespace {

using namespace korvel;
using namespace korvel::ui;

// One inch less than the printable area in each direction. The tests expect lines to break at this
// width and pages at this height.
constexpr int kUsableWidth = printer::kPrintableWidth - printer::kDotsPerInch;
constexpr int kUsableHeight = printer::kPrintableHeight - printer::kDotsPerInch;
// The blanks count towards the width of a line, so a continuation has room for kContinuationIndent
// fewer letters than a first line.
const std::string kIndent(kContinuationIndent, ' ');

LRESULT ParentProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// What the device's default font measures, from a device of the print dialog.
struct FontMeasures {
  int charsPerLine = 0;  // of one letter repeated, within the usable width
};

// Finds the line length by trying: the probe grows by one letter until it is wider than the usable
// width, and the last count that fitted is returned. The expected texts are built from this
// number, so the tests hold whatever size the device's default font has.
FontMeasures Measure(win::c_HeadlessUi& ui) {
  // The answer has to be waiting before PrintDlgA is called, as there is no user to give one.
  ui.AnswerPrintSetups({win::PrintSetup{}});
  PRINTDLGA pd;
  pd.Flags = PD_RETURNDC;
  EXPECT_TRUE(PrintDlgA(&pd));
  // The measure is only of use if it is taken with the font the job prints in.
  SelectObject(pd.hDC, GetStockObject(DEVICE_DEFAULT_FONT));
  FontMeasures m;
  for (;;) {
    std::string probe(static_cast<std::size_t>(m.charsPerLine + 1), 'x');
    SIZE s;
    GetTextExtentPoint32A(pd.hDC, probe.c_str(), static_cast<int>(probe.size()), &s);
    // A line exactly as wide as the usable width still fits.
    if (s.cx > kUsableWidth) break;
    ++m.charsPerLine;
  }
  // With PD_RETURNDC the device context belongs to the caller, who has to delete it.
  DeleteDC(pd.hDC);
  return m;
}

class PrintJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = CreateWindowA("Korvel", ParentProc, false);
    measures_ = Measure(ui_);
    // Drops what measuring left in the recording, so that each test starts with an empty one.
    ui_.Clear();
  }
  void TearDown() override { DestroyWindow(parent_); }

  // Prints entries to the recording; the recorded document (none when it was not printed).
  std::optional<win::PrintedDocument> Print(std::vector<PrintEntry> entries, PrintResult expected = PrintResult::kPrinted,
                                            win::PrintSetup setup = {}) {
    // Queued before RunPrintJob, which opens the print dialog. The entries are taken by value
    // because the source keeps them, and callers can pass the same list again.
    ui_.AnswerPrintSetups({setup});
    c_EntryListSource source(std::move(entries));
    EXPECT_EQ(RunPrintJob(parent_, kPrintDay, c_Date(3, 14, 2025), source), expected);
    const auto printed = ui_.PrintedDocuments();
    if (printed.empty()) return std::nullopt;
    // The recording goes on until Clear, so the last document is the one just printed.
    return printed.back();
  }

  int Chars() const { return measures_.charsPerLine; }

  win::c_HeadlessUi ui_;
  HWND parent_ = nullptr;
  FontMeasures measures_;
};

// A printed line: its page (from 1), its top in line heights, its text.
struct Line {
  int page;
  int row;
  std::string text;
};

TEST_F(PrintJobTest, LinesGoWhereTheirSpacingSaysAndBreakWithinTheMargin) {
  // The cases take 10 from the line length and put 20 letters on a continuation line, which needs
  // a line of some length.
  ASSERT_GT(Chars(), 30);
  // The cases count a, b, c, g and h by the number measured with x, so they rely on a font whose
  // letters are equally wide.
  const int n = Chars();
  const std::string title = "- Korvel event list for Friday, March 14, 2025 -";
  struct Case {
    const char* name;
    std::vector<PrintEntry> entries;
    std::vector<Line> lines;  // after the title (page 1, row 1)
  };
  // Row 1 is the title and the body begins at row 2. With a heading of code 2, "first" is on row
  // 2, row 3 stays empty and "Heading" is on row 4; with code 3 the empty row comes after "MARCH".
  // For the breaks take n = 80: 70 a's, a blank and 5 b's make 76 and fit, while another blank and
  // 20 c's would make 97, so the c's move down. Of 160 g's the first line takes 80, the second 80
  // less the indent, and the third the rest, as many as the indent has blanks.
  const std::vector<Case> cases = {
      {"ordinary lines follow each other from the body's top",
       {{"one", kPrintLine}, {"two", kPrintLine}},
       {{1, 2, "one"}, {1, 3, "two"}}},
      {"a heading of code 2 has an empty line before it",
       {{"first", kPrintLine}, {"Heading", kPrintHeadingAfter}, {"after", kPrintLine}},
       {{1, 2, "first"}, {1, 4, "Heading"}, {1, 5, "after"}}},
      {"a heading of code 3 has an empty line after it",
       {{"MARCH", kPrintHeadingBefore}, {"after", kPrintLine}},
       {{1, 2, "MARCH"}, {1, 4, "after"}}},
      {"a line too wide breaks at the last blank that fits",
       {{std::string(n - 10, 'a') + " " + std::string(5, 'b') + " " + std::string(20, 'c'), kPrintLine}},
       {{1, 2, std::string(n - 10, 'a') + " " + std::string(5, 'b')}, {1, 3, kIndent + std::string(20, 'c')}}},
      {"a word wider than the page breaks hard, and so does its continuation",
       {{std::string(2 * n, 'g'), kPrintLine}},
       {{1, 2, std::string(n, 'g')},
        {1, 3, kIndent + std::string(n - kContinuationIndent, 'g')},
        {1, 4, kIndent + std::string(kContinuationIndent, 'g')}}},
      {"a blank that comes too late to fit does not stop the hard break",
       {{std::string(n + 5, 'h') + " tail", kPrintLine}},
       {{1, 2, std::string(n, 'h')}, {1, 3, kIndent + "hhhhh tail"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.Clear();
    auto doc = Print(c.entries);
    ASSERT_TRUE(doc);
    ASSERT_FALSE(doc->texts.empty());
    EXPECT_EQ(doc->name, "Korvel Events List");
    // The title stands one line height below the top, so its y gives the unit in which the other
    // rows are counted.
    const int lineHeight = doc->texts[0].y;
    ASSERT_GT(lineHeight, 0);
    EXPECT_EQ(doc->texts[0].text, title);
    EXPECT_EQ(doc->texts[0].page, 1);
    // The count is checked before the texts are indexed; the one extra is the title.
    ASSERT_EQ(doc->texts.size(), c.lines.size() + 1);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const win::PrintedText& t = doc->texts[i + 1];
      EXPECT_EQ(t.page, c.lines[i].page) << t.text;
      EXPECT_EQ(t.y, c.lines[i].row * lineHeight) << t.text;
      EXPECT_EQ(t.x, 0) << t.text;
      EXPECT_EQ(t.text, c.lines[i].text);
    }
  }
}

TEST_F(PrintJobTest, ALongEntryGoesOnOverThePageBreak) {
  ui_.Clear();
  auto probe = Print({{"x", kPrintLine}});
  ASSERT_TRUE(probe);
  // Taken from a small printout, because the number of lines on a page follows from the font's
  // height.
  const int lineHeight = probe->texts[0].y;
  // Lines start at 2, 3, ... line heights; the last that starts within the usable height.
  const int lastRow = kUsableHeight / lineHeight;
  std::vector<PrintEntry> entries;
  // Fills rows 2 to lastRow - 1, so the long entry starts on the last row that fits. With a
  // lastRow of 60 that is 58 fillers, on rows 2 to 59.
  for (int row = 2; row < lastRow; ++row) entries.push_back({"filler " + std::to_string(row), kPrintLine});
  const int n = Chars();
  // Three printed lines: the first ends page 1, the other two begin page 2 at its top.
  entries.push_back({std::string(n, 'w') + " " + std::string(n - kContinuationIndent, 'v') + " end", kPrintLine});
  entries.push_back({"next", kPrintLine});
  ui_.Clear();
  auto doc = Print(entries);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->pages, 2);
  const auto& texts = doc->texts;
  // Needed before at(4), whose unsigned subtraction would wrap round in a shorter list.
  ASSERT_GE(texts.size(), 4u);
  // Counts from the end, where 1 is the last text, so the checks do not depend on the number of
  // fillers.
  const auto at = [&](std::size_t fromEnd) { return texts[texts.size() - fromEnd]; };
  EXPECT_EQ(at(4).text, std::string(n, 'w'));
  EXPECT_EQ(at(4).page, 1);
  EXPECT_EQ(at(4).y, lastRow * lineHeight);
  EXPECT_LE(at(4).y, kUsableHeight);
  EXPECT_EQ(at(3).text, kIndent + std::string(n - kContinuationIndent, 'v'));
  EXPECT_EQ(at(3).page, 2);
  // The title is not repeated on page 2, and its first line starts at 0 rather than at row 2 as on
  // page 1.
  EXPECT_EQ(at(3).y, 0);
  EXPECT_EQ(at(2).text, kIndent + "end");
  EXPECT_EQ(at(2).y, lineHeight);
  EXPECT_EQ(at(1).text, "next");
  EXPECT_EQ(at(1).page, 2);
}

// A leading digit is taken off and sets the spacing: 0, 1 and 2 make a heading, 3, 4 and 7 an
// ordinary line. After a 3 the star takes the place of the next character, so "3x Lunch" becomes
// "* Lunch" and "3Yesterday -" becomes "*esterday -". Without a digit the leading blank goes, and
// an empty line stays empty.
TEST(PrintListEntries, HeadingCodesSetTheSpacingAndAYesterdayLineShowsAStar) {
  const std::vector<std::string> lines = {"0Today -", " Dentist", "1Tomorrow -", "2In 3 days -",
                                          "3Yesterday -", "3x Lunch", "4Long ago", "7No upcoming events", ""};
  const std::vector<PrintEntry> day = ListPrintEntries(lines, kPrintDay);
  const std::vector<std::pair<std::string, int>> expected = {
      {"Today -", kPrintHeadingAfter}, {"Dentist", kPrintLine},  {"Tomorrow -", kPrintHeadingAfter},
      {"In 3 days -", kPrintHeadingAfter}, {"*esterday -", kPrintLine}, {"* Lunch", kPrintLine},
      {"Long ago", kPrintLine}, {"No upcoming events", kPrintLine}, {"", kPrintLine}};
  ASSERT_EQ(day.size(), expected.size());
  for (std::size_t i = 0; i < day.size(); ++i) {
    EXPECT_EQ(day[i].text, expected[i].first) << i;
    EXPECT_EQ(day[i].spacing, expected[i].second) << i;
  }
  // Information lines are printed whole, each an ordinary line.
  for (const PrintEntry& e : ListPrintEntries({"0Friday", "3x"}, kPrintInfo)) EXPECT_EQ(e.spacing, kPrintLine);
  EXPECT_EQ(ListPrintEntries({"0Friday"}, kPrintInfo)[0].text, "0Friday");
}

TEST_F(PrintJobTest, CancelAnsweredYesAbortsTheDocumentAndGivesTheParentBack) {
  korvel::testing::TestFolder folder;
  const std::string pdf = (folder.path() / "cancelled.pdf").string();
  std::vector<PrintEntry> entries;
  // Enough lines that the job is still printing when the callback below runs.
  for (int i = 0; i < 200; ++i) entries.push_back({"line " + std::to_string(i), kPrintLine});
  bool disabledWhilePrinting = true;
  bool abortShown = false;
  // The question comes up in the middle of the job, so its answer is queued beforehand.
  ui_.AnswerMessageBoxes({IDYES});
  // The pump count runs on from earlier work, so the moment is set relative to it: five pumps from
  // now, which falls within the printing. The callback is the only place where the state during
  // the job can be seen, as Print returns after the job has ended.
  ui_.AtPump(ui_.PumpCount() + 5, [&] {
    disabledWhilePrinting = !IsWindowEnabled(parent_);
    for (HWND w : win::TopLevelWindows())
      if (win::TemplateName(w) == "DLG_ABORT") {
        abortShown = true;
        win::c_DialogDriver(w).Cancel();
      }
  });
  win::PrintSetup setup;
  setup.file = pdf;
  EXPECT_FALSE(Print(entries, PrintResult::kCancelled, setup));
  // Also proves that the callback ran and found the dialog, without which disabledWhilePrinting
  // would still have its first value.
  EXPECT_TRUE(abortShown);
  EXPECT_TRUE(disabledWhilePrinting);
  // One click on cancel must ask once, not again for the lines still to come.
  ASSERT_EQ(ui_.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui_.MessageBoxes()[0].text, "Cancel Print?");
  EXPECT_EQ(ui_.MessageBoxes()[0].caption, "Korvel Print");
  // The parent is disabled while the job runs, so each way out has to enable it again or the
  // program would stay locked.
  EXPECT_TRUE(IsWindowEnabled(parent_));
  EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "an aborted printout leaves no file";
  for (HWND w : win::TopLevelWindows()) EXPECT_NE(win::TemplateName(w), "DLG_ABORT");
}

TEST_F(PrintJobTest, CancelAnsweredNoPrintsOn) {
  std::vector<PrintEntry> entries(100, PrintEntry{"line", kPrintLine});
  ui_.AnswerMessageBoxes({IDNO});
  ui_.AtPump(ui_.PumpCount() + 3, [] {
    for (HWND w : win::TopLevelWindows())
      if (win::TemplateName(w) == "DLG_ABORT") win::c_DialogDriver(w).Cancel();
  });
  auto doc = Print(entries);
  ASSERT_TRUE(doc);
  // The 100 lines and the title: nothing is lost or printed twice around the question.
  EXPECT_EQ(doc->texts.size(), 101u);
  EXPECT_EQ(ui_.MessageBoxes().size(), 1u);
}

TEST_F(PrintJobTest, EveryOtherEndGivesTheParentBackToo) {
  korvel::testing::TestFolder folder;
  struct Case {
    const char* name;
    // No value stands for a print dialog that was cancelled.
    std::optional<win::PrintSetup> answer;
    PrintResult expected;
  };
  win::PrintSetup unwritable;
  // The folder in the middle of the path does not exist, so the file cannot be created and the
  // document fails to start.
  unwritable.file = (folder.path() / "no such folder" / "out.pdf").string();
  const std::vector<Case> cases = {
      {"the print dialog cancelled", std::nullopt, PrintResult::kCancelled},
      {"a document that cannot start (an unwritable folder)", unwritable, PrintResult::kFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.Clear();
    ui_.AnswerPrintSetups({c.answer});
    // Calls RunPrintJob directly, because Print takes a setup and cannot pass on a cancelled print
    // dialog.
    c_EntryListSource source({{"line", kPrintLine}});
    EXPECT_EQ(RunPrintJob(parent_, kPrintDay, c_Date(3, 14, 2025), source), c.expected);
    EXPECT_TRUE(IsWindowEnabled(parent_));
    EXPECT_TRUE(ui_.PrintedDocuments().empty());
    for (HWND w : win::TopLevelWindows()) EXPECT_NE(win::TemplateName(w), "DLG_ABORT");
  }
  // Neither case may leave anything behind, not even the missing folder.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// The title names as much of the date as the list covers: the whole day, the month and year, or
// the year alone. Information has its own wording and document name, while the three event lists
// share one name.
TEST(PrintTitles, EachKindHasItsTitleAndDocumentName) {
  const c_Date date(3, 14, 2025);
  EXPECT_EQ(PrintTitle(kPrintDay, date), "- Korvel event list for Friday, March 14, 2025 -");
  EXPECT_EQ(PrintTitle(kPrintMonth, date), "- Korvel event list for March, 2025 -");
  EXPECT_EQ(PrintTitle(kPrintYear, date), "- Korvel event list for 2025 -");
  EXPECT_EQ(PrintTitle(kPrintInfo, date), "- Korvel information for Friday, March 14, 2025 -");
  EXPECT_STREQ(PrintDocumentName(kPrintInfo), "Korvel Day Info");
  for (int kind : {kPrintDay, kPrintMonth, kPrintYear}) EXPECT_STREQ(PrintDocumentName(kind), "Korvel Events List");
}

}  // namespace
