/*
 * Turns the agenda of a run of days into the event pane's lines, and holds a set of lines in the
 * list box of an invisible window. DayListLines builds the strings, with a code as the first
 * character of each heading and event line. A caller hands lines to c_HiddenList, which creates
 * the dialog by its template name, adds them in order and destroys the window with itself. The
 * template has to be in place under that name before either dialog is created.
 */
#include "host/reference/print_lists.h"

#include "host/reference/agenda.h"
#include "host/reference/reference_host.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"
#include "platform/windows/messages.h"

namespace korvel::host {

namespace {

namespace win = korvel::win;

constexpr int kNoEventText = 10;  // text setting "NoEventText"

const win::DialogTemplate kHiddenListTemplate{
    "DLG_HOSTLIST", "Korvel", 200, 120,
    {
        {kPrintListControl, win::ControlKind::ListBox, "", 0, 0, 200, 120},
    }};

INT_PTR HiddenListProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  // Never shown: the host keeps its lines here only for the library to read.
  ShowWindow(dialog, SW_HIDE);
  // FALSE here tells the dialog manager not to move the keyboard focus to the list box.
  return FALSE;
}

// For trying by hand, the window shown, with the lines of a sample day list.
INT_PTR ShownListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    DestroyWindow(dialog);
    return TRUE;
  }
  return FALSE;
}

void OpenForTrying(HWND owner) {
  HWND window = CreateDialogParamA("DLG_HOSTLIST", owner, ShownListProc, 0);
  for (const char* line : {"0Today -", " 10:00 am  Dentist", "1Tomorrow -", " Ann's 35th birthday",
                           "23 days from today (3/17) -", " Board meeting"})
    SendDlgItemMessageA(window, kPrintListControl, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
}

KORVEL_DIALOG_TEMPLATE(kHiddenListTemplate, OpenForTrying);

}  // namespace

std::vector<std::string> DayListLines(ReferenceHost& host, const c_Date& from, int days,
                                      const std::string& onlyList) {
  std::vector<std::string> lines;
  // Day number of the last heading written. A heading is added when this changes, so the entries
  // of one day have to come one after another.
  int lastDay = -1;
  for (const AgendaEntry& e : BuildAgenda(host, from, days)) {
    // Skipped before the heading is written, so a day whose events are all in other lists gets no
    // heading.
    if (!onlyList.empty() && e.list != onlyList) continue;
    if (e.date.GetDayNumber() != lastDay) {
      lines.push_back(std::string(1, DayHeadingCode(host, e.date)) + e.heading);
      lastDay = e.date.GetDayNumber();
    }
    // "10:00 am" and "Dentist" give " 10:00 am  Dentist"; an entry without a time gives a space
    // and its text.
    lines.push_back(std::string(1, kEventLineCode) + (e.timeText.empty() ? e.text : e.timeText + "  " + e.text));
  }
  // Also reached when onlyList has filtered out every entry.
  if (lines.empty()) lines.push_back(host.Settings().texts.Get(kNoEventText));
  return lines;
}

c_HiddenList::c_HiddenList(HWND owner, const std::vector<std::string>& lines) {
  window_ = CreateDialogParamA("DLG_HOSTLIST", owner, HiddenListProc, 0);
  for (const std::string& line : lines)
    SendDlgItemMessageA(window_, kPrintListControl, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

c_HiddenList::~c_HiddenList() {
  if (window_) DestroyWindow(window_);
}

}  // namespace korvel::host
