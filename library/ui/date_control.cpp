/*
 * Provides a date field with a drop button, and the modal month calendar that the button opens.
 * The edit field's text is the current value: reads go through ReadValue, which parses it and
 * applies the limits, while DateState::value only remembers what was last set by message. Every
 * change of the text, by key, calendar or message, comes back as EN_CHANGE, and Report passes it
 * to the parent as a notification. Each control owns a DateState on the heap, whereas the calendar
 * borrows a PickState from the stack of PickDate. The calendar returns its day through EndDialog,
 * with 0 for none.
 */
#include "library/ui/date_control.h"

#include <string>

#include "common/date.h"
#include "common/datetext.h"
#include "library/ui/control_sample.h"
#include "library/ui/control_text.h"
#include "library/ui/custom_control.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/menu.h"
#include "platform/windows/message_box.h"
#include "platform/windows/mouse.h"

namespace korvel::ui {

namespace win = korvel::win;
using win::ControlKind;

namespace {

// Only the field is a tab stop, so the keyboard passes over the drop button. The field and button
// together fill the width: 65 + 19 = 84.
const win::DialogTemplate kDateControl{
    "DLG_DATECTRL", "", 84, 14,
    {
        {kDateField, ControlKind::Edit, "", 0, 0, 64, 14, WS_TABSTOP | ES_AUTOHSCROLL},
        {kDateDropButton, ControlKind::Button, "V", 65, 0, 19, 14},
    },
    WS_CHILD};

// Built in code because the weekday initials and day cells are regular grids with consecutive ids,
// which RefreshCalendar and the click handler rely on.
win::DialogTemplate MonthCalendarTemplate() {
  win::DialogTemplate t{"DLG_DATEPICK", "Select Date", 150, 134, {}, 0};
  t.controls = {
      {kPickYearBack, ControlKind::Button, "<", 4, 4, 14, 12},
      {kPickYear, ControlKind::Edit, "", 20, 4, 30, 12, WS_TABSTOP | ES_NUMBER},
      {kPickYearForward, ControlKind::Button, ">", 52, 4, 14, 12},
      {kPickMonthBack, ControlKind::Button, "<", 70, 4, 14, 12},
      {kPickMonth, ControlKind::Button, "", 86, 4, 46, 12, WS_TABSTOP},
      {kPickMonthForward, ControlKind::Button, ">", 133, 4, 14, 12},
  };
  for (int i = 0; i < 7; ++i)
    t.controls.push_back({kPickFirstInitial + i, ControlKind::Static, "", 6 + i * 20, 20, 18, 8, ES_CENTER});
  // Six weeks of seven cells hold any month: 31 days starting in the last column reach cell 37.
  // Cell 13 is column 6 of row 1, at x = 124 and y = 44.
  for (int i = 0; i < 42; ++i)
    t.controls.push_back({kPickFirstDay + i, ControlKind::Button, "", 4 + (i % 7) * 20,
                          30 + (i / 7) * 14, 19, 13});
  t.controls.push_back({kPickToday, ControlKind::Button, "Today", 4, 116, 60, 14});
  t.controls.push_back({IDCANCEL, ControlKind::Button, "Cancel", 86, 116, 60, 14});
  return t;
}

// Starts from today, since 0 is no date to PickDate, and reports nothing when the calendar is
// cancelled.
void OpenMonthCalendar(HWND owner) {
  int picked = PickDate(owner, 0);
  if (picked <= 0) return;
  c_Date d(picked);
  win::ReportDialogResult("\"day_number\": " + std::to_string(picked) + ", \"year\": " + std::to_string(d.GetYear()) +
                          ", \"month\": " + std::to_string(d.GetMonth()) + ", \"day\": " + std::to_string(d.GetDay()));
}

KORVEL_DIALOG_TEMPLATE(kDateControl, TryDateControl);
KORVEL_DIALOG_TEMPLATE(MonthCalendarTemplate(), OpenMonthCalendar);

int Today() {
  c_Date d;
  d.SetToday();
  return d.GetDayNumber();
}

// Made by CreateDateControl, reached through the window's user data, and freed at WM_DESTROY.
struct DateState {
  int value = 0;           // the value last set (the "stored" value)
  // What a set value of 0 stands for. It is fixed at creation, so it does not move on at midnight.
  int todayAtCreation = 0;
  // Day numbers, both inclusive; 0 means no limit on that side.
  int lower = 0, upper = 0;
  DWORD style = 0;
  COLORREF background = 0xFFFFFF;
  bool creating = true;
  bool typing = false;  // the change in hand comes from a key
  DateLocale locale;
  WNDPROC fieldProc = nullptr;
};


// The one way from text to value for reports, queries, the drop button and leaving the field. The
// result is a day number, 0 for invalid, or -1 for none where the style allows it; -1 skips the
// limits.
int ReadValue(const DateState& s, const std::string& text) {
  int v = ParseDate(text, s.locale, (s.style & KVDS_ALLOWEMPTY) != 0);
  // A date outside the limits is no date the control may hold.
  if (v > 0 && ((s.lower && v < s.lower) || (s.upper && v > s.upper))) return 0;
  return v;
}

// Runs inside the text change itself, since EN_CHANGE and WM_NOTIFY are both sent synchronously.
// The parent may therefore query the control from its handler.
void Report(HWND control) {
  auto* s = StateOf<DateState>(control);
  if (!s || s->creating) return;
  NMDATECHANGE change;
  change.hdr = NMHDR{control, static_cast<UINT_PTR>(GetDlgCtrlID(control)), KVDN_CHANGED};
  std::string text = win::GetDlgItemString(control, kDateField);
  change.dayNumber = ReadValue(*s, text);
  // While a year is being typed, its first digits are no year yet.
  if (s->typing && !DateYearComplete(text, s->locale)) change.dayNumber = 0;
  // Where empty dates are allowed, the parent is told "none" for unreadable or unfinished text
  // too, and gets no 0.
  if (change.dayNumber == 0 && (s->style & KVDS_ALLOWEMPTY)) change.dayNumber = -1;
  SendMessageA(GetParent(control), WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change));
}

// Sets the value by message or at creation: 0 means the creation day, a negative number empties
// the field, and a date beyond a limit is moved to that limit.
void ShowValue(HWND control, DateState& s, int dayNumber) {
  if (dayNumber == 0) dayNumber = s.todayAtCreation;
  if (dayNumber > 0) {
    if (s.lower && dayNumber < s.lower) dayNumber = s.lower;
    if (s.upper && dayNumber > s.upper) dayNumber = s.upper;
  }
  // Stored before the text is set, because setting it notifies the parent, which may at once ask
  // whether the value still equals the stored one.
  s.value = dayNumber;
  SetDlgItemTextA(control, kDateField, dayNumber > 0 ? FormatDate(dayNumber, s.locale).c_str() : "");
}

// Typing: keys that are no part of a date beep; a key that leaves a field beyond its maximum
// is taken back with a backspace and a beep.
LRESULT DateFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
  // The state belongs to the control, which is the field's parent.
  auto* s = StateOf<DateState>(GetParent(field));
  if (!s) return 0;
  if (message == WM_CHAR) {
    char c = static_cast<char>(wParam);
    // Control characters such as backspace skip the checks and go straight to the old procedure.
    if (static_cast<unsigned char>(c) >= 0x20) {
      if (!IsDateKey(c, s->locale)) {
        MessageBeep(0xFFFFFFFF);
        return 0;
      }
      s->typing = true;
      // The key is let in first and judged afterwards, because only the edit field knows the text
      // that results. Both this call and the backspace below send EN_CHANGE, so the typing flag
      // has to cover the two.
      CallWindowProcA(s->fieldProc, field, message, wParam, lParam);
      if (!DateTypingAccepts(win::GetWindowString(field), s->locale, (s->style & KVDS_ALLOWEMPTY) != 0)) {
        CallWindowProcA(s->fieldProc, field, WM_CHAR, '\b', 0);
        MessageBeep(0xFFFFFFFF);
      }
      s->typing = false;
      return 0;
    }
  }
  if (message == WM_KILLFOCUS) {
    // A date typed in any form the control reads ("3/5/25") is shown in its own form once the
    // user leaves the field.
    std::string text = win::GetWindowString(field);
    int v = ReadValue(*s, text);
    // Text already in the control's form is left alone, which spares the parent a needless
    // notification.
    if (v > 0 && FormatDate(v, s->locale) != text) SetWindowTextA(field, FormatDate(v, s->locale).c_str());
  }
  return CallWindowProcA(s->fieldProc, field, message, wParam, lParam);
}

INT_PTR DateControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<DateState>(control);
  switch (message) {
    case WM_INITDIALOG:
      Attach<DateState>(control, lParam, kDateField, DateFieldProc);
      // FALSE keeps the dialog manager from moving the focus into this child while its parent is
      // being set up.
      return FALSE;
    case WM_DESTROY:
      Detach(control, s);
      return TRUE;
    case WM_COMMAND:
      if (!s) return FALSE;
      if (LOWORD(wParam) == kDateField && HIWORD(wParam) == EN_CHANGE) {
        Report(control);
        return TRUE;
      }
      if (LOWORD(wParam) == kDateDropButton && HIWORD(wParam) == BN_CLICKED) {
        int current = ReadValue(*s, win::GetDlgItemString(control, kDateField));
        int picked = PickDate(win::TopLevelOf(control), current > 0 ? current : Today(), s->lower, s->upper);
        // Goes through the text only, so the parent is notified but s->value stays, and a later
        // query can tell that the date differs from the one set.
        if (picked > 0) SetDlgItemTextA(control, kDateField, FormatDate(picked, s->locale).c_str());
        return TRUE;
      }
      return FALSE;
    case KVDM_SETVALUE:
      // Cast through the signed type so that -1, the empty date, survives the trip in wParam.
      if (s) ShowValue(control, *s, static_cast<int>(static_cast<LONG_PTR>(wParam)));
      return TRUE;
    case KVDM_GETVALUE: {
      if (!s) return 0;
      int v = ReadValue(*s, win::GetDlgItemString(control, kDateField));
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = v == s->value ? TRUE : FALSE;
      // A dialog procedure returns only whether it handled the message; the sender's answer has to
      // go through DWLP_MSGRESULT.
      SetWindowLongPtrA(control, DWLP_MSGRESULT, v);
      return TRUE;
    }
    case KVDM_PARSE:
      // Reads the caller's text by this control's locale, style and limits without touching the
      // field.
      SetWindowLongPtrA(control, DWLP_MSGRESULT,
                        s && lParam ? ReadValue(*s, reinterpret_cast<const char*>(lParam)) : 0);
      return TRUE;
    case KVDM_SETCOLOURS:
      if (!s) return TRUE;
      s->background = static_cast<COLORREF>(wParam) & 0x00FFFFFF;
      win::SetWindowBackground(GetDlgItem(control, kDateField), s->background);
      // A non-zero lParam also empties the field. The stored value becomes -1 first, before the
      // change is reported.
      if (lParam) {
        s->value = -1;
        SetDlgItemTextA(control, kDateField, "");
      }
      return TRUE;
    case KVDM_SETFIRSTDAY:
      // Goes to the common setting that FirstCell and RefreshCalendar read, and not into this
      // control's state.
      SetFirstDayOfWeek(wParam == 1 ? 1 : 0);
      return TRUE;
    case KVDM_SETLOWER:
      // Only stored: the text shown is not moved inside the new limit, but the next read is judged
      // by it.
      if (s) s->lower = static_cast<int>(wParam);
      return TRUE;
    case KVDM_SETUPPER:
      if (s) s->upper = static_cast<int>(wParam);
      return TRUE;
    case KVDM_SETSTYLE:
      if (s) s->style = static_cast<DWORD>(wParam);
      return TRUE;
    case KVDM_ENABLE:
      EnableWindow(GetDlgItem(control, kDateField), wParam ? TRUE : FALSE);
      EnableWindow(GetDlgItem(control, kDateDropButton), wParam ? TRUE : FALSE);
      return TRUE;
    default:
      return FALSE;
  }
}

// The month calendar.

// The month menu's commands: the first month's, then one after another.
constexpr UINT kMonthCommand = 100;

// Lives in PickDate for as long as the modal dialog runs. year and month are the page shown, while
// value is the day marked with brackets and does not change as the user leafs through.
struct PickState {
  DateLocale locale;
  int year = 2000, month = 1;
  int value = 0;
  int lower = 0, upper = 0;
  // Set while RefreshCalendar writes the year, whose EN_CHANGE would otherwise start another
  // refresh.
  bool updating = false;
};

int FirstCell(int month, int year) {
  // Column of the 1st: weekday 1 = Sunday; with Monday first, Monday is column 0.
  int weekday = c_Date(month, 1, year).GetWeekday();
  // 1 March 2025 is a Saturday, weekday 7: column 6 with Sunday first, column 5 with Monday first.
  // The added 7 keeps a Sunday from going negative when Monday is first.
  return (weekday - 1 - GetFirstDayOfWeek() + 7) % 7;
}

// Redraws the whole page from the state, so whoever changes year or month has to call it
// afterwards.
void RefreshCalendar(HWND dialog, PickState& s) {
  s.updating = true;
  SetDlgItemInt(dialog, kPickYear, static_cast<UINT>(s.year), FALSE);
  if (s.month >= 1 && s.month <= static_cast<int>(s.locale.monthNames.size()))
    SetDlgItemTextA(dialog, kPickMonth, s.locale.monthNames[static_cast<std::size_t>(s.month - 1)].c_str());
  for (int i = 0; i < 7; ++i) {
    // With Monday first, column 0 gives 2 (Monday) and column 6 wraps round to 1 (Sunday).
    int weekday = (i + GetFirstDayOfWeek()) % 7 + 1;  // 1 = Sunday
    std::string name = ShortWeekdayName(weekday);
    SetDlgItemTextA(dialog, kPickFirstInitial + i, name.substr(0, 1).c_str());
  }
  int first = FirstCell(s.month, s.year), days = DaysInMonth(s.month, s.year);
  for (int i = 0; i < 42; ++i) {
    HWND cell = GetDlgItem(dialog, kPickFirstDay + i);
    // The click handler reverses this sum, so the two must change together. Cells outside the
    // month are hidden, and those beyond a limit are disabled, so neither can be clicked.
    int day = i - first + 1;
    if (day < 1 || day > days) {
      ShowWindow(cell, SW_HIDE);
      continue;
    }
    int number = c_Date(s.month, day, s.year).GetDayNumber();
    std::string text = std::to_string(day);
    if (number == s.value) text = "[" + text + "]";
    SetWindowTextA(cell, text.c_str());
    ShowWindow(cell, SW_SHOW);
    EnableWindow(cell, (!s.lower || number >= s.lower) && (!s.upper || number <= s.upper));
  }
  s.updating = false;
}

void StepMonth(PickState& s, int delta) {
  // Counts months from year 0, so a step across New Year needs no special case: January 2024 is
  // 24288, one back is 24287, which gives year 2023 and month 12. A step outside the years 1 to
  // 9000 changes nothing.
  int m = s.year * 12 + (s.month - 1) + delta;
  if (m < 12 || m > 9000 * 12 + 11) return;
  s.year = m / 12;
  s.month = m % 12 + 1;
}

// The twelve months in a menu that drops from the month button, the shown one checked; the
// month picked (1-12), or 0 when the menu was dismissed.
int PickMonthFromMenu(HWND dialog, const PickState& s) {
  HMENU menu = CreatePopupMenu();
  for (std::size_t i = 0; i < s.locale.monthNames.size(); ++i)
    AppendMenuA(menu, MF_STRING, kMonthCommand + i, s.locale.monthNames[i].c_str());
  UINT shown = kMonthCommand + static_cast<UINT>(s.month - 1);
  CheckMenuRadioItem(menu, kMonthCommand, kMonthCommand + 11, shown, MF_BYCOMMAND);
  RECT button;
  GetWindowRect(GetDlgItem(dialog, kPickMonth), &button);
  POINT below{button.left, button.bottom};
  ClientToScreen(dialog, &below);
  UINT picked = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, below.x, below.y, 0, dialog, nullptr);
  DestroyMenu(menu);
  // A dismissed menu returns 0, which lies below the first command. March is command 102 and comes
  // back as 3.
  if (picked < kMonthCommand || picked > kMonthCommand + 11) return 0;
  return static_cast<int>(picked - kMonthCommand) + 1;
}

INT_PTR MonthCalendarProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = reinterpret_cast<PickState*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      s = reinterpret_cast<PickState*>(lParam);
      // The state arrives from PickDate without its locale, and the month names are needed by the
      // first refresh.
      s->locale = CurrentDateLocale();
      SendDlgItemMessageA(dialog, kPickYear, EM_LIMITTEXT, 4, 0);
      RefreshCalendar(dialog, *s);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!s) return FALSE;
      int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == kPickYear && code == EN_CHANGE) {
        if (s->updating) return TRUE;
        BOOL ok = FALSE;
        UINT year = GetDlgItemInt(dialog, kPickYear, &ok, FALSE);
        // An empty or out-of-range year leaves the page as it was, so the user can go on typing.
        if (ok && year >= 1 && year <= 9000) {
          s->year = static_cast<int>(year);
          RefreshCalendar(dialog, *s);
        }
        return TRUE;
      }
      if (code != BN_CLICKED) return FALSE;
      if (id == kPickMonth) {
        if (int month = PickMonthFromMenu(dialog, *s)) {
          s->month = month;
          RefreshCalendar(dialog, *s);
        }
        return TRUE;
      }
      if (id >= kPickFirstDay && id < kPickFirstDay + 42) {
        int day = id - kPickFirstDay - FirstCell(s->month, s->year) + 1;
        EndDialog(dialog, c_Date(s->month, day, s->year).GetDayNumber());
        return TRUE;
      }
      switch (id) {
        case kPickYearBack: StepMonth(*s, -12); break;
        case kPickYearForward: StepMonth(*s, 12); break;
        case kPickMonthBack: StepMonth(*s, -1); break;
        case kPickMonthForward: StepMonth(*s, 1); break;
        case kPickToday: {
          int today = Today();
          // Unlike the day cells, this button is not disabled by the limits, so they are checked
          // here.
          if ((s->lower && today < s->lower) || (s->upper && today > s->upper)) {
            MessageBeep(0xFFFFFFFF);
            return TRUE;
          }
          EndDialog(dialog, today);
          return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
      }
      // Reached only by the four step buttons; the other cases have returned by now.
      RefreshCalendar(dialog, *s);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

// The state passes to the window on creation. The returned handle can be used at once with the
// KVDM_ messages.
HWND CreateDateControl(HWND parent, int id, int placeholderId, int dayNumber, DWORD style) {
  auto* state = new DateState;
  state->todayAtCreation = Today();
  state->style = style;
  state->locale = CurrentDateLocale();
  HWND control = CreateCustom("DLG_DATECTRL", parent, id, placeholderId, DateControlProc, state);
  // CreateCustom has already freed the state here, so it must not be touched.
  if (!control) return nullptr;
  ShowValue(control, *state, dayNumber);
  // Cleared only after the first value is shown, so that filling the field is not reported to a
  // parent still being built.
  state->creating = false;
  return control;
}

// Opens on the month of the given day, or of today when there is none, and blocks until a choice
// is made. Cancel and a dialog that could not be made both give 0.
int PickDate(HWND owner, int dayNumber, int lower, int upper) {
  PickState s;
  s.value = dayNumber > 0 ? dayNumber : Today();
  c_Date d(s.value);
  s.year = d.GetYear();
  s.month = d.GetMonth();
  s.lower = lower;
  s.upper = upper;
  INT_PTR r = DialogBoxParamA("DLG_DATEPICK", owner, MonthCalendarProc, reinterpret_cast<LPARAM>(&s));
  return r > 0 ? static_cast<int>(r) : 0;
}

}  // namespace korvel::ui
