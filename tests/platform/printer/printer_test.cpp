// Printing to a PDF file and to a recorded printer: text and page breaks read back with
// pdftotext, no file left by an aborted or failed document, and every call refused after an abort.
#include "platform/printer/printer.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/windows/headless.h"

// POSIX leaves this declaration to the program. PdfText passes it on so that pdftotext runs with
// the test's own environment.
extern char** environ;

namespace {

using namespace korvel;
namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so neither the folder nor the documents recorded
// in ui_ carry over from one test to the next.
class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/kv_printer_XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The print dialog answered with setup; the device context, or null when cancelled.
  HDC Choose(std::optional<win::PrintSetup> setup) {
    // The answer has to be queued before PrintDlgA runs, since no user is there to give one.
    ui_.AnswerPrintSetups({setup});
    PRINTDLGA pd;
    // PD_RETURNDC asks for a device context in hDC. It belongs to the caller, so each test that
    // gets one ends with DeleteDC.
    pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE;
    if (!PrintDlgA(&pd)) return nullptr;
    return pd.hDC;
  }

  win::PrintSetup ToFile(const std::string& name) {
    win::PrintSetup s;
    s.file = dir_ + "/" + name;
    return s;
  }

  // The files in the folder (an aborted document must leave none, temporary ones included).
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    return out;
  }

  // Runs pdftotext on the PDF and returns what it wrote. The output goes beside the PDF and is
  // removed again, so a later Files() does not count it. With "-layout" the text keeps its
  // columns; with "-bbox" it comes as words with their boxes.
  static std::string PdfText(const std::string& pdf, const char* mode = "-layout") {
    std::string out = pdf + ".txt";
    pid_t pid;
    const char* argv[] = {"pdftotext", mode, pdf.c_str(), out.c_str(), nullptr};
    // posix_spawnp returns an error number instead of setting errno. The marker text contains
    // nothing a test looks for, so a machine without the tool fails visibly.
    if (posix_spawnp(&pid, "pdftotext", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return "<no pdftotext>";
    int status = 0;
    // The output is complete only once the child has ended, so the wait comes before the read.
    waitpid(pid, &status, 0);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove(out);
    return text.str();
  }

  win::c_HeadlessUi ui_;
  std::string dir_;
};

// Prints lines as the calendar's printing does: the device font, lines of its height plus
// external leading, a one-inch margin, long lines broken at the last blank that fits with
// twelve-blank continuations, a new page when the next line would not fit.
int PrintLines(HDC dc, const std::vector<std::string>& lines) {
  DOCINFOA info;
  info.lpszDocName = "Korvel Events List";
  // StartDocA gives a positive job number on success, so zero and negative values both count as
  // failure.
  if (StartDocA(dc, &info) <= 0) return SP_ERROR;
  SelectObject(dc, GetStockObject(DEVICE_DEFAULT_FONT));
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  const int line = tm.tmHeight + tm.tmExternalLeading;
  const int width = GetDeviceCaps(dc, HORZRES) - GetDeviceCaps(dc, LOGPIXELSX);
  const int height = GetDeviceCaps(dc, VERTRES) - GetDeviceCaps(dc, LOGPIXELSY);
  StartPage(dc);
  // The first page starts one line down, while the pages after it start at 0.
  int y = line;
  auto put = [&](const std::string& text) {
    // The room is checked before a line is printed and not after, so a text that exactly fills a
    // page does not leave an empty page behind it.
    if (y + line > height) {
      EndPage(dc);
      StartPage(dc);
      y = 0;
    }
    TextOutA(dc, 0, y, text.c_str(), static_cast<int>(text.size()));
    y += line;
  };
  for (std::string rest : lines) {
    std::string indent;
    // Each pass prints one piece of the line: the whole remainder if it fits, otherwise the
    // longest head that ends before a blank and fits.
    for (;;) {
      std::string shown = indent + rest;
      SIZE s;
      GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &s);
      if (s.cx <= width) {
        put(shown);
        break;
      }
      std::size_t cut = rest.size();
      for (;;) {
        // Searching from cut - 1 moves to the blank before the last one tried. For "aa bb cc" the
        // cuts tried are 5 and then 2.
        cut = rest.rfind(' ', cut - 1);
        if (cut == std::string::npos || cut == 0) break;
        std::string head = indent + rest.substr(0, cut);
        GetTextExtentPoint32A(dc, head.c_str(), static_cast<int>(head.size()), &s);
        if (s.cx <= width) break;
      }
      // No usable blank is left, so the remainder is printed whole even though it is too wide.
      // Without this way out a single long word could not be placed at all.
      if (cut == std::string::npos || cut == 0) {
        put(shown);
        break;
      }
      put(indent + rest.substr(0, cut));
      // The blank at the cut is dropped: "aa bb cc" cut at 5 prints "aa bb" and leaves "cc".
      rest = rest.substr(cut + 1);
      // Set only after the first piece, and measured together with the text in the next pass, so
      // continuations have less room for words.
      indent = "            ";
    }
  }
  EndPage(dc);
  return EndDoc(dc);
}

// 63 entries: the title, 60 numbered lines, one too wide for the page and a closing one. The test
// relies on them filling more than one page but no more than two.
std::vector<std::string> TwoPages() {
  std::vector<std::string> lines{"- Korvel event list for March, 2025 -"};
  for (int i = 1; i <= 60; ++i) lines.push_back("Line " + std::to_string(i) + " of the list");
  lines.push_back("Overlong: " + std::string("dentist appointment with the long name ") +
                  "and the instructions for parking behind the building next to the river bank");
  lines.push_back("The last line");
  return lines;
}

TEST_F(PrinterTest, ATwoPagePrintoutReadsBackWithItsPageBreakAndWrappedLine) {
  HDC dc = Choose(ToFile("events.pdf"));
  ASSERT_NE(dc, nullptr);
  ASSERT_EQ(PrintLines(dc, TwoPages()), 1);
  DeleteDC(dc);
  ASSERT_EQ(Files(), std::vector<std::string>{"events.pdf"});
  const std::string text = PdfText(dir_ + "/events.pdf");
  // pdftotext ends every page with a form feed, so the first one marks the page break.
  const std::size_t pageBreak = text.find('\f');
  ASSERT_NE(pageBreak, std::string::npos) << text;
  // The second form feed must be the very last character; a third page would put more text after
  // it.
  EXPECT_EQ(text.find('\f', pageBreak + 1), text.size() - 1) << "two pages";
  const std::size_t title = text.find("- Korvel event list for March, 2025 -");
  EXPECT_LT(title, pageBreak);
  EXPECT_LT(text.find("Line 1 of the list"), pageBreak);
  EXPECT_GT(text.find("The last line"), pageBreak);
  // The long line is broken at a blank, and nothing is lost at the margin.
  const std::size_t first = text.find("Overlong: dentist appointment");
  ASSERT_NE(first, std::string::npos) << text;
  for (const char* word : {"instructions", "parking", "building", "river", "bank"})
    EXPECT_NE(text.find(word, first), std::string::npos) << word;
  // The last word occurs once after the start of the long line, so the wrapping did not print it
  // twice.
  EXPECT_EQ(text.find("bank", first), text.rfind("bank"));
  EXPECT_NE(text.find("\n            ", first), std::string::npos) << "continuation indented";
  // No word reaches past the usable width (the page less an inch), in points.
  const std::string boxes = PdfText(dir_ + "/events.pdf", "-bbox");
  double widest = 0;
  // The +6 skips the six characters of xMax=" and stod stops at the closing quote.
  for (std::size_t at = boxes.find("xMax=\""); at != std::string::npos; at = boxes.find("xMax=\"", at + 1))
    widest = std::max(widest, std::stod(boxes.substr(at + 6)));
  // The lower bound catches a run that found no boxes, where widest would still be 0 and pass the
  // upper one.
  EXPECT_GT(widest, 300.0);
  // A point is 1/72 inch: 540 is a page width of 612 points, or 8.5 inches, less 72.
  EXPECT_LE(widest, 540.0);
  // The backend heard of the document, its pages and texts.
  ASSERT_EQ(ui_.PrintedDocuments().size(), 1u);
  const win::PrintedDocument doc = ui_.PrintedDocuments()[0];
  EXPECT_EQ(doc.name, "Korvel Events List");
  EXPECT_EQ(doc.pages, 2);
  EXPECT_EQ(doc.file, dir_ + "/events.pdf");
  EXPECT_EQ(doc.texts.front().text, "- Korvel event list for March, 2025 -");
  EXPECT_EQ(doc.texts.front().face, "Courier New");
  EXPECT_EQ(doc.texts.back().page, 2);
}

// The abort procedure is a plain function without an argument for user data, so the test steers it
// through a global. Zero tells the printer to stop.
BOOL g_goOn = TRUE;
int g_asked = 0;
BOOL AbortProc(HDC, int) {
  ++g_asked;
  return g_goOn;
}

// Every case prints one page and then ends in a different way. A file already in the folder must
// come through with its old content.
TEST_F(PrinterTest, AnAbortedOrFailedDocumentLeavesNoFile) {
  struct Case {
    const char* name;
    int how;  // 0 AbortDoc between pages, 1 the abort procedure says stop, 2 the target is a folder, 3 never ended
  } cases[] = {{"abort", 0}, {"procedure", 1}, {"folder", 2}, {"deleted", 3}};
  for (const Case& c : cases) {
    std::ofstream(dir_ + "/old.pdf") << "the previous printout";
    win::PrintSetup setup = ToFile(c.how == 2 ? "folder" : "old.pdf");
    if (c.how == 2) fs::create_directory(dir_ + "/folder");
    HDC dc = Choose(setup);
    ASSERT_NE(dc, nullptr);
    g_goOn = c.how != 1;
    SetAbortProc(dc, AbortProc);
    DOCINFOA info;
    ASSERT_GT(StartDocA(dc, &info), 0);
    StartPage(dc);
    TextOutA(dc, 0, 0, "page one", 8);
    // The result is kept because in the "procedure" case this call is where the stop is reported.
    int ended = EndPage(dc);
    if (c.how == 0) { EXPECT_EQ(AbortDoc(dc), 1); }
    if (c.how == 1) { EXPECT_EQ(ended, SP_APPABORT); }
    if (c.how == 2) { EXPECT_EQ(EndDoc(dc), SP_ERROR) << "could not be handed over"; }
    // In the "deleted" case nothing has ended the document yet, so deleting the context has to
    // discard it.
    DeleteDC(dc);
    std::vector<std::string> want{"old.pdf"};
    if (c.how == 2) want = {"folder", "old.pdf"};
    std::vector<std::string> files = Files();
    // A directory iterator promises no order, so the names are sorted before they are compared.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, want) << c.name;
    std::ifstream old(dir_ + "/old.pdf");
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string kept((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "the previous printout") << c.name;
    // remove_all does not mind a missing path, so the cases that made no folder pass through here
    // too.
    fs::remove_all(dir_ + "/folder");
  }
  EXPECT_TRUE(ui_.PrintedDocuments().empty());
}

TEST_F(PrinterTest, EveryCallAfterAnAbortFails) {
  HDC dc = Choose(ToFile("x.pdf"));
  ASSERT_NE(dc, nullptr);
  DOCINFOA info;
  ASSERT_GT(StartDocA(dc, &info), 0);
  ASSERT_EQ(StartPage(dc), 1);
  ASSERT_EQ(AbortDoc(dc), 1);
  SIZE size;
  TEXTMETRICA tm;
  EXPECT_EQ(TextOutA(dc, 0, 0, "late", 4), FALSE);
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  EXPECT_EQ(EndPage(dc), SP_ERROR);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  EXPECT_EQ(AbortDoc(dc), SP_ERROR);
  // An aborted context cannot begin another document; a new one has to come from the dialog.
  EXPECT_EQ(StartDocA(dc, &info), SP_ERROR);
  EXPECT_EQ(SetAbortProc(dc, AbortProc), SP_ERROR);
  // The sign of failure depends on the call: 0 here, FALSE, SP_ERROR or null elsewhere.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 0);
  EXPECT_EQ(GetTextMetricsA(dc, &tm), FALSE);
  EXPECT_EQ(GetTextExtentPoint32A(dc, "x", 1, &size), FALSE);
  EXPECT_EQ(SelectObject(dc, GetStockObject(DEVICE_DEFAULT_FONT)), nullptr);
  // Deleting is the exception: it must still succeed so that the owner can release the context.
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(Files().empty());
}

TEST_F(PrinterTest, APrintersPagesAreRecordedWithTheirPointsAndFonts) {
  win::PrintSetup setup;
  setup.printer = "Office";
  HDC dc = Choose(setup);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), printer::kDotsPerInch);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), printer::kPrintableHeight);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), printer::kPageHeight);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), printer::kPrintableOffset);
  LOGFONTA lf;
  // A negative height asks for a character height in device units, a positive one for the height
  // of the whole cell.
  lf.lfHeight = -40;
  lf.lfWeight = 700;
  std::strcpy(lf.lfFaceName, "DejaVu Sans");
  HFONT bold = CreateFontIndirectA(&lf);
  DOCINFOA info;
  info.lpszDocName = "Korvel Day Info";
  ASSERT_GT(StartDocA(dc, &info), 0);
  StartPage(dc);
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(dc, &tm));
  EXPECT_GT(tm.tmExternalLeading, 0);
  // 12 / 72 * 300 = 50.
  EXPECT_GE(tm.tmHeight, 50);  // 12 points at 300 pixels an inch
  HGDIOBJ old = SelectObject(dc, bold);
  EXPECT_EQ(old, GetStockObject(DEVICE_DEFAULT_FONT));
  EXPECT_TRUE(TextOutA(dc, 10, 20, "Sunrise", 7));
  EXPECT_FALSE(DeleteObject(bold));  // still selected
  // Putting the old font back releases bold, which lets the DeleteObject further down succeed, and
  // prints the second text in the default font.
  SelectObject(dc, old);
  EXPECT_TRUE(TextOutA(dc, 10, 80, "Moon", 4));
  EndPage(dc);
  EXPECT_EQ(EndDoc(dc), 1);
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(bold));
  ASSERT_EQ(ui_.PrintedDocuments().size(), 1u);
  const win::PrintedDocument doc = ui_.PrintedDocuments()[0];
  EXPECT_EQ(doc.printer, "Office");
  EXPECT_EQ(doc.file, "");
  ASSERT_EQ(doc.texts.size(), 2u);
  EXPECT_EQ(doc.texts[0].x, 10);
  EXPECT_EQ(doc.texts[0].y, 20);
  EXPECT_EQ(doc.texts[0].face, "DejaVu Sans");
  // The height is recorded as it was asked for, sign included.
  EXPECT_EQ(doc.texts[0].height, -40);
  EXPECT_EQ(doc.texts[1].face, "Courier New");
  EXPECT_TRUE(Files().empty());
}

TEST_F(PrinterTest, ACancelledDialogIsNoErrorAndADocumentNeedsTheDialogsContext) {
  EXPECT_EQ(Choose(std::nullopt), nullptr);
  // Cancelling and failing both make PrintDlgA return FALSE; only this code tells them apart.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  PRINTDLGA wrong;
  // A structure size that matches no PRINTDLGA makes the call a real error.
  wrong.lStructSize = 3;
  EXPECT_FALSE(PrintDlgA(&wrong));
  EXPECT_NE(CommDlgExtendedError(), 0u);
  DOCINFOA info;
  // A handle that the dialog never gave out.
  EXPECT_EQ(StartDocA(reinterpret_cast<HDC>(0x1234), &info), SP_ERROR);
  // A folder that does not exist cannot take the document: refused at the start.
  HDC dc = Choose(ToFile("missing/out.pdf"));
  // The dialog itself accepts the path; the refusal comes only from StartDocA.
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(StartDocA(dc, &info), SP_ERROR);
  DeleteDC(dc);
  EXPECT_TRUE(Files().empty());
}

TEST(CupsTest, WithoutACupsServerAJobIsRefused) {
  char pattern[] = "/tmp/kv_cups_XXXXXX";
  const std::string dir = mkdtemp(pattern);
  // CUPS also reads settings from the home folder, so an empty one keeps the user's own from
  // steering the job.
  setenv("HOME", dir.c_str(), 1);
  setenv("CUPS_SERVER", "127.0.0.1:1", 1);  // nothing listens there
  const std::string pdf = dir + "/page.pdf";
  std::ofstream(pdf) << "%PDF-1.4\n";
  EXPECT_FALSE(printer::SubmitToCups("Office", pdf, "Korvel Events List"));
  EXPECT_FALSE(printer::SubmitToCups("", pdf, "Korvel Events List"));
  fs::remove_all(dir);
}

}  // namespace
