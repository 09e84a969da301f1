#pragma once
// Printing the calendar's plain-text lists: the events of a day as a list shows them, of a
// month, of a year month by month, or a day's information.  The job asks for a printer with the
// print dialog, shows the modeless "DLG_ABORT" with the parent disabled, and prints the kind's
// title and its entries on the device's default font, a line at a time, through the layer's GDI
// calls: the same code writes a PDF file, feeds a printer or fills the headless recording.
//
// Every way out after the abort dialog is made enables the parent again, destroys the dialog
// and releases the device, a failed start of the document included.
#include <string>
#include <vector>

#include "common/date.h"
#include "library/ui/print_layout.h"
#include "platform/windows/window.h"

namespace korvel::ui {

// The kinds of printout, as the host asks for them.
enum PrintKind : int {
  kPrintDay = 0,    // the event lines of a list control in the parent
  kPrintMonth = 1,  // the events of the date's month
  kPrintYear = 2,   // the events of the date's year, month by month
  kPrintInfo = 4,   // a day's information lines of a list control
};

// How a print request ended.  The entry point says none of it; the korvel command reports it.
enum class PrintResult {
  kPrinted,
  kNothingToPrint,  // a list with no more than its header line
  kCancelled,       // the print dialog or the abort dialog's Cancel
  kFailed,          // no device, a document that could not start, or a document not delivered
};

// The abort dialog: its text and its Cancel button (IDCANCEL).
inline constexpr int kAbortStatusText = 101;

// Where the entries of a printout come from, one at a time.
class c_PrintSource {
 public:
  virtual ~c_PrintSource() = default;
  // The next entry's text and its spacing code (PrintSpacing); kPrintEnd when there are no
  // more.  A status text for the abort dialog goes to status ("" leaves the dialog as it is).
  virtual int Next(std::string& text, std::string& status) = 0;
};

// Entries handed over whole.
class c_EntryListSource : public c_PrintSource {
 public:
  explicit c_EntryListSource(std::vector<PrintEntry> entries) : entries_(std::move(entries)) {}
  int Next(std::string& text, std::string& status) override;

 private:
  std::vector<PrintEntry> entries_;
  std::size_t next_ = 0;
};

// "- Korvel event list for Friday, March 14, 2025 -" and the like; the document name.
std::string PrintTitle(int kind, const c_Date& date);
const char* PrintDocumentName(int kind);

// The entries of a list's lines.  Day lists (kind 0) begin with a heading code that is not
// printed: "0", "1" and "2" make a heading with an empty line before it, a "3" line shows a "*"
// for its next character, and every other line is an ordinary one; information lines (kind 4)
// are printed as they are.
std::vector<PrintEntry> ListPrintEntries(const std::vector<std::string>& lines, int kind);

// Shows the print dialog and prints the title of kind for date and the source's entries.
PrintResult RunPrintJob(HWND parent, int kind, const c_Date& date, c_PrintSource& source);

}  // namespace korvel::ui
