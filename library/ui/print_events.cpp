/*
 * Runs one print job from the print dialog to the end of the document. RunPrintJob obtains the
 * device, hands it to a c_JobScope together with the abort dialog, and prints the title; PrintBody
 * then pulls entries from the source, lets the page cursor place their lines and draws them.
 * Cancel reaches the job through g_job: the abort procedure pumps messages, the dialog procedure
 * sets the flag, and the next check stops the printing. It all happens on the calling thread, one
 * job at a time.
 */
#include "library/ui/print_events.h"

#include <cstdio>

#include "common/datetext.h"
#include "library/events/copy_events.h"
#include "platform/printer/printer.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"
#include "platform/windows/messages.h"
#include "platform/windows/pump.h"

namespace korvel::ui {

namespace win = korvel::win;
using win::ControlKind;

namespace {

// Heading codes of a day list's lines (the first character of the heading texts).
constexpr char kYesterdayCode = '3';
constexpr char kStar = '*';

const win::DialogTemplate kAbortTemplate{
    "DLG_ABORT", "Korvel Print", 160, 56,
    {
        {kAbortStatusText, ControlKind::Static, "Printing...", 10, 10, 140, 10, ES_CENTER},
        {IDCANCEL, ControlKind::DefaultButton, "Cancel", 55, 30, 50, 14, WS_TABSTOP},
    }};

// The one print job running (printing is synchronous on the user-interface thread, and the
// abort procedure has no argument to find its job by).
struct ActiveJob {
  HDC dc = nullptr;
  bool cancelled = false;
};
ActiveJob* g_job = nullptr;

// Dispatches waiting messages before it answers, as the modeless dialog has no message loop of its
// own. FALSE stops the printing, also when no job is set.
BOOL AbortProc(HDC, int) {
  win::PumpWaitingMessages();
  return g_job && !g_job->cancelled;
}

INT_PTR AbortDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) != IDCANCEL || HIWORD(wParam) != BN_CLICKED) return FALSE;
      // The question box runs its own message loop, so the job and its flag are checked again
      // after the answer. The flag is set before AbortDoc, so a print call that then fails is
      // reported as a cancel.
      if (g_job && !g_job->cancelled &&
          MessageBoxA(dialog, "Cancel Print?", "Korvel Print", MB_YESNO | MB_ICONQUESTION) == IDYES &&
          g_job && !g_job->cancelled) {
        g_job->cancelled = true;
        AbortDoc(g_job->dc);
      }
      return TRUE;
    default: return FALSE;
  }
}

// The dialog as the job shows it, for trying it by hand: it stays until its Cancel is pressed.
INT_PTR TryAbortProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    if (MessageBoxA(dialog, "Cancel Print?", "Korvel Print", MB_YESNO | MB_ICONQUESTION) == IDYES)
      DestroyWindow(dialog);
    return TRUE;
  }
  return FALSE;
}

void OpenForTrying(HWND owner) {
  HWND dialog = CreateDialogParamA("DLG_ABORT", owner, TryAbortProc, 0);
  SetDlgItemTextA(dialog, kAbortStatusText, "Printing...     March");
}

KORVEL_DIALOG_TEMPLATE(kAbortTemplate, OpenForTrying);

// What the job holds from the print dialog on: the device, the abort dialog and the disabled
// parent.  Whatever way the job ends, they are given back.
class c_JobScope {
 public:
  // g_job is set before the dialog exists, so its procedure can find the job from the start. A
  // parent that is already disabled is left so, and is not enabled at the end.
  c_JobScope(HWND parent, HDC dc) : parent_(parent) {
    job_.dc = dc;
    g_job = &job_;
    dialog_ = CreateDialogParamA("DLG_ABORT", parent, AbortDialogProc, 0);
    if (parent_ && IsWindowEnabled(parent_)) {
      EnableWindow(parent_, FALSE);
      disabled_ = true;
    }
  }
  // The parent is enabled before the dialog goes, because Windows could otherwise activate some
  // other window. The device is deleted last, when g_job no longer leads to it.
  ~c_JobScope() {
    if (disabled_) EnableWindow(parent_, TRUE);
    if (dialog_) DestroyWindow(dialog_);
    g_job = nullptr;
    DeleteDC(job_.dc);
  }
  // g_job points into this object, and a copy would delete the same device a second time.
  c_JobScope(const c_JobScope&) = delete;
  c_JobScope& operator=(const c_JobScope&) = delete;

  HDC Dc() const { return job_.dc; }
  HWND Dialog() const { return dialog_; }
  bool Cancelled() const { return job_.cancelled; }

 private:
  HWND parent_;
  ActiveJob job_;
  HWND dialog_ = nullptr;
  bool disabled_ = false;
};

bool PrintText(HDC dc, int y, const std::string& text) {
  return TextOutA(dc, 0, y, text.c_str(), static_cast<int>(text.size())) != FALSE;
}

// The entries after the title, page after page; false when the document was cancelled or a
// call failed.
bool PrintBody(c_JobScope& scope, const PageGeometry& geometry, c_PrintSource& source) {
  HDC dc = scope.Dc();
  const TextWidth measure = [dc](std::string_view text) {
    SIZE size;
    if (!GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size)) return 0;
    return static_cast<int>(size.cx);
  };
  c_PageCursor cursor(geometry, measure);
  // RunPrintJob has already started page 0, so a page is ended and the next one started only when
  // a line's page number differs.
  int page = 0;
  for (;;) {
    std::string text, status;
    const int spacing = source.Next(text, status);
    if (!status.empty() && scope.Dialog()) SetDlgItemTextA(scope.Dialog(), kAbortStatusText, status.c_str());
    if (spacing == kPrintEnd) return true;
    for (const PlacedLine& line : cursor.Place(PrintEntry{text, spacing})) {
      if (line.page != page) {
        if (EndPage(dc) <= 0 || StartPage(dc) <= 0) return false;
        page = line.page;
      }
      if (!PrintText(dc, line.y, line.text)) return false;
    }
    // As the system calls the abort procedure while it prints, so that Cancel is seen.
    if (!AbortProc(dc, 0)) return false;
  }
}

}  // namespace

int c_EntryListSource::Next(std::string& text, std::string& status) {
  status.clear();
  if (next_ >= entries_.size()) return kPrintEnd;
  const PrintEntry& e = entries_[next_++];
  text = e.text;
  return e.spacing;
}

std::string PrintTitle(int kind, const c_Date& date) {
  char title[600];
  switch (kind) {
    case kPrintMonth:
      std::snprintf(title, sizeof title, "- Korvel event list for %s, %d -", MonthName(date.GetMonth()), date.GetYear());
      break;
    case kPrintYear: std::snprintf(title, sizeof title, "- Korvel event list for %d -", date.GetYear()); break;
    case kPrintInfo:
      std::snprintf(title, sizeof title, "- Korvel information for %s -", LocalDateText(date, false).c_str());
      break;
    default:
      std::snprintf(title, sizeof title, "- Korvel event list for %s -", LocalDateText(date, false).c_str());
      break;
  }
  return title;
}

const char* PrintDocumentName(int kind) { return kind == kPrintInfo ? "Korvel Day Info" : "Korvel Events List"; }

std::vector<PrintEntry> ListPrintEntries(const std::vector<std::string>& lines, int kind) {
  std::vector<PrintEntry> entries;
  entries.reserve(lines.size());
  for (const std::string& line : lines) {
    if (kind != kPrintDay) {
      entries.push_back(PrintEntry{line, kPrintLine});
      continue;
    }
    const char code = line.empty() ? '\0' : line[0];
    // Every non-empty day line loses its first character, whatever it is: "1Today" prints as the
    // heading "Today", "3 Lunch" as "*Lunch", and a lone "3" as an empty line.
    PrintEntry e{line.empty() ? line : line.substr(1), kPrintLine};
    if (code == '0' || code == '1' || code == '2') e.spacing = kPrintHeadingAfter;
    if (code == kYesterdayCode && !e.text.empty()) e.text[0] = kStar;
    entries.push_back(std::move(e));
  }
  return entries;
}

PrintResult RunPrintJob(HWND parent, int kind, const c_Date& date, c_PrintSource& source) {
  PRINTDLGA request;
  request.hwndOwner = parent;
  request.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE;
  request.nCopies = 1;
  // PrintDlgA returns FALSE both for Cancel and for an error; an extended error of 0 means that
  // the user closed the dialog.
  if (!PrintDlgA(&request)) return CommDlgExtendedError() == 0 ? PrintResult::kCancelled : PrintResult::kFailed;
  if (!request.hDC) return PrintResult::kFailed;

  c_JobScope scope(parent, request.hDC);
  HDC dc = scope.Dc();
  SetAbortProc(dc, AbortProc);
  DOCINFOA info;
  info.lpszDocName = PrintDocumentName(kind);
  if (StartDocA(dc, &info) <= 0) return PrintResult::kFailed;
  if (StartPage(dc) <= 0) {
    AbortDoc(dc);
    return PrintResult::kFailed;
  }
  // The font must be selected before the metrics are read, since the line height and the later
  // text widths are those of the selected font.
  SelectObject(dc, GetStockObject(DEVICE_DEFAULT_FONT));
  TEXTMETRICA metrics;
  GetTextMetricsA(dc, &metrics);
  // With height 40, leading 5, width 4800 and 600 pixels per inch, lines are 45 apart and wrap at
  // 4200, the title is at 45 and the body starts at 90.
  const PageGeometry geometry =
      MakePageGeometry(metrics.tmHeight, metrics.tmExternalLeading, GetDeviceCaps(dc, HORZRES),
                       GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY));
  const bool printed = PrintText(dc, geometry.TitleTop(), PrintTitle(kind, date)) && PrintBody(scope, geometry, source);
  // Asked before the failure check: the dialog procedure has already called AbortDoc for a
  // cancelled job, so it is not called again.
  if (scope.Cancelled()) return PrintResult::kCancelled;
  if (!printed) {
    AbortDoc(dc);
    return PrintResult::kFailed;
  }
  // Ending the page can run the abort procedure, so a Cancel may still come in here.
  if (EndPage(dc) <= 0) return scope.Cancelled() ? PrintResult::kCancelled : PrintResult::kFailed;
  if (EndDoc(dc) <= 0) return PrintResult::kFailed;
  return PrintResult::kPrinted;
}

}  // namespace korvel::ui
