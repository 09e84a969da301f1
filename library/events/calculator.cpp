/*
 * Works out the distance between two dates, or the date a given distance away, in calendar days or
 * weekdays, and runs the window that shows both. The arithmetic works on day numbers and keeps no
 * state. The window's state is one Calculator, reached through C(): a changed date goes to
 * DateChanged, which recomputes the count, and a changed count goes to DaysApartEdited, which
 * recomputes the second date. Both then call RefreshTexts for the derived lines. Each writes to
 * controls the other listens to, so the shared guard flag must be set around those writes to keep
 * the notifications from looping back.
 */
#include "library/events/calculator.h"

#include <algorithm>
#include <cstdio>

#include "common/datetext.h"
#include "library/ui/date_control.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"

namespace korvel::events {

namespace win = korvel::win;
using win::ControlKind;

namespace {

int FirstDayNumber() { return c_Date(1, 1, 1).GetDayNumber(); }
int LastDayNumber() { return c_Date(12, 31, 9000).GetDayNumber(); }

std::string Counted(int n, const char* unit, const char* tail = "") {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%d %s%s%s", n, unit, n == 1 ? "" : "s", tail);
  return buffer;
}

// The separator goes in only before a later part, so callers can skip zero parts without leaving a
// stray comma.
void Join(std::string& text, const std::string& part) {
  if (!text.empty()) text += ", ";
  text += part;
}

}  // namespace

bool IsWeekday(const c_Date& date) {
  int w = c_Date(date).GetWeekday();
  return w != 1 && w != 7;
}

CalculatorTexts DistanceTexts(const c_Date& firstDate, const c_Date& secondDate) {
  c_Date first(firstDate), second(secondDate);
  int d = second.GetDayNumber() - first.GetDayNumber();
  CalculatorTexts t;

  if (d == 0) {
    t.weeksDays = "0 weeks";
  } else {
    int w = d / 7, r = d % 7;
    if (w != 0) Join(t.weeksDays, Counted(w, "week"));
    if (r != 0) Join(t.weeksDays, Counted(r, "day"));
  }
  t.total = Counted(d, "day", " total");

  // Counts in calendar units by borrowing, as in subtraction by hand. From 20 January to 15 March
  // 2023 the months give 2 and the days -5; one month is borrowed as February's 28 days, leaving 1
  // month and 23 days, shown as "1 month, 3 weeks, 2 days".
  int years = second.GetYear() - first.GetYear();
  int months = second.GetMonth() - first.GetMonth();
  if (months < 0) {
    years -= 1;
    months += 12;
  }
  int days = second.GetDay() - first.GetDay();
  if (days < 0) {
    months -= 1;
    if (months < 0) {
      years -= 1;
      months += 12;
    }
    // The borrowed month is the one before second's month, so its length, not that of second's own
    // month, is added.
    c_Date before(second);
    before.PrevMonth();
    days += before.GetDaysInMonth();
  }
  int weeks = 0;
  if (days > 6) {
    weeks = days / 7;
    days %= 7;
  }
  // With no full year or month the text stays empty, since it would only repeat weeksDays.
  if (years != 0 || months != 0) {
    if (years != 0) Join(t.calendar, Counted(years, "year"));
    if (months != 0) Join(t.calendar, Counted(months, "month"));
    if (weeks != 0) Join(t.calendar, Counted(weeks, "week"));
    if (days != 0) Join(t.calendar, Counted(days, "day"));
  }

  // The days strictly between the two dates: d - 1 of them, of which every full week holds
  // two weekend days; the rest are walked one by one (fewer than seven).
  if (d > 1) {
    // For d = 90, k is 12 and accounts for 24 weekend days; the walk then tests the other 89 - 84
    // = 5 days, from the day before second down to the day after fence. When d is 1 or less
    // nothing lies between and the counts stay 0.
    int k = (d - 1) / 7;
    int weekend = 2 * k;
    c_Date fence = first + 7 * k;
    for (c_Date t2 = second - 1; t2.GetDayNumber() > fence.GetDayNumber(); t2.PrevDay())
      if (!IsWeekday(t2)) ++weekend;
    t.weekendBetweenCount = weekend;
    t.weekdaysBetweenCount = d - 1 - weekend;
    t.daysBetweenCount = d - 1;
  }
  t.weekdaysBetween = Counted(t.weekdaysBetweenCount, "weekday");
  t.weekendBetween = Counted(t.weekendBetweenCount, "weekend day");
  t.daysBetween = Counted(t.daysBetweenCount, "day", " total");
  return t;
}

namespace {

// Day numbers are Julian Day Numbers + 4, and Julian Day Number 0 was a Monday.
bool IsWeekdayNumber(int dayNumber) { return (dayNumber - 4) % 7 < 5; }

// Weekdays among the days after a up to and including b (a <= b): five in every whole week,
// the rest (fewer than seven days) counted one by one.
int WeekdaysAfter(int a, int b) {
  // For b - a = 10 there is one whole week, worth 5, and only a + 8 to a + 10 are tested. Day a
  // itself is never counted.
  int weeks = (b - a) / 7;
  int n = 5 * weeks;
  for (int day = a + 7 * weeks + 1; day <= b; ++day) n += IsWeekdayNumber(day) ? 1 : 0;
  return n;
}

int DayNumberOf(const c_Date& date) { return c_Date(date).GetDayNumber(); }

}  // namespace

// Swapping the arguments and negating keeps the earlier day as the excluded end in both
// directions. Friday to the next Monday is 1, as only Monday counts; Monday back to that Friday is
// -1.
int DaysApart(const c_Date& first, const c_Date& second, bool weekdays) {
  int a = DayNumberOf(first), b = DayNumberOf(second);
  if (!weekdays) return b - a;
  return b >= a ? WeekdaysAfter(a, b) : -WeekdaysAfter(b, a);
}

int MinDaysApart(const c_Date& first, bool weekdays) {
  int a = DayNumberOf(first);
  // WeekdaysAfter leaves out its lower end, so the day before the calendar's first day is passed
  // to have 1 January 1 counted too. On 1 January 1 itself there is nothing earlier and the bound
  // is 0.
  if (!weekdays) return FirstDayNumber() - a;
  // Counting back, the weekdays from 1 January 1 up to the day before first.
  return a > FirstDayNumber() ? -WeekdaysAfter(FirstDayNumber() - 1, a - 1) : 0;
}

int MaxDaysApart(const c_Date& first, bool weekdays) {
  int a = DayNumberOf(first);
  return weekdays ? WeekdaysAfter(a, LastDayNumber()) : LastDayNumber() - a;
}

c_Date DateDaysApart(const c_Date& first, int n, bool weekdays) {
  int a = DayNumberOf(first);
  // Clamping first keeps the jump and the walk below inside the calendar, because the bounds count
  // just the weekdays that exist on each side of first.
  n = std::clamp(n, MinDaysApart(first, weekdays), MaxDaysApart(first, weekdays));
  if (!weekdays || n == 0) return c_Date(a + n);
  // The n-th weekday after (or before) first: jump whole weeks that stay short of it, then walk
  // to it, so that a count from a Saturday or Sunday still ends on a weekday.
  int steps = n > 0 ? n : -n, direction = n > 0 ? 1 : -1;
  // Uses steps - 1 so that the last weekday is always reached by walking. From a Saturday with n =
  // 10, q is 1: the jump lands on the next Saturday with 5 weekdays counted, and the walk ends on
  // the Friday after it. Jumping two weeks would have ended on a Saturday.
  int q = (steps - 1) / 5;
  int day = a + direction * 7 * q;
  for (int w = 5 * q; w < steps;) {
    day += direction;
    if (IsWeekdayNumber(day)) ++w;
  }
  return c_Date(day);
}

std::string WeekdayName(int weekday) {
  if (weekday < 1 || weekday > 7) return std::string();
  // The leading :: matters: unqualified, the name would find this function and recurse without
  // end.
  return ::WeekdayName(weekday);
}

namespace {

// The two Frame entries only mark places. The date controls, kCalcFirstDate and kCalcSecondDate,
// are not in the template; WM_INITDIALOG creates them from these frames.
const win::DialogTemplate kCalculatorTemplate{
    "DLG_CALCULATOR", "Korvel Date Calculator", 252, 178,
    {
        {-1, ControlKind::Static, "First date:", 6, 8, 50, 8},
        {kCalcFirstFrame, ControlKind::Frame, "", 60, 5, 84, 14},
        {kCalcFirstWeekday, ControlKind::Static, "", 148, 8, 50, 8},
        {kCalcFirstToday, ControlKind::Button, "Today", 204, 5, 42, 14, WS_TABSTOP},
        {-1, ControlKind::Static, "Days apart:", 6, 26, 50, 8},
        {kCalcDaysApart, ControlKind::Edit, "0", 60, 23, 52, 14, WS_TABSTOP | ES_NUMBER | KVES_SIGNED},
        {kCalcMode, ControlKind::Button, "Days", 116, 23, 50, 14, WS_TABSTOP},
        {-1, ControlKind::Static, "Second date:", 6, 44, 50, 8},
        {kCalcSecondFrame, ControlKind::Frame, "", 60, 41, 84, 14},
        {kCalcSecondWeekday, ControlKind::Static, "", 148, 44, 50, 8},
        {kCalcSecondToday, ControlKind::Button, "Today", 204, 41, 42, 14, WS_TABSTOP},
        {-1, ControlKind::GroupBox, "Days apart", 6, 60, 240, 46},
        {kCalcWeeksDays, ControlKind::Static, "", 14, 71, 224, 8},
        {kCalcCalendar, ControlKind::Static, "", 14, 81, 224, 8},
        {kCalcTotal, ControlKind::Static, "", 14, 91, 224, 8},
        {-1, ControlKind::GroupBox, "Days between", 6, 110, 240, 46},
        {kCalcWeekdaysBetween, ControlKind::Static, "", 14, 121, 224, 8},
        {kCalcWeekendBetween, ControlKind::Static, "", 14, 131, 224, 8},
        {kCalcDaysBetween, ControlKind::Static, "", 14, 141, 224, 8},
        {kCalcHelp, ControlKind::Button, "Help", 6, 160, 50, 14, WS_TABSTOP},
        {kCalcClose, ControlKind::DefaultButton, "Close", 196, 160, 50, 14, WS_TABSTOP},
    }};

// The default host has no main window, so a calculator opened this way posts no kCalculatorClosed
// when it closes.
void OpenForTrying(HWND owner) { OpenDateCalculator(owner, CalculatorHost{}); }

KORVEL_DIALOG_TEMPLATE(kCalculatorTemplate, OpenForTrying);

// One calculator per process; its dates and mode outlive the window.
struct Calculator {
  // Null while no calculator is open; set in WM_INITDIALOG and cleared in WM_DESTROY.
  HWND window = nullptr;
  HWND mainWindow = nullptr;
  c_Date first, second;
  int daysApart = 0;
  // Not reset at opening, so the mode carries over; the dates are set back to today.
  bool weekdays = false;
  // True while the code itself writes to the controls; DateChanged and DaysApartEdited return at
  // once when it is set.
  bool guard = false;
};

Calculator& C() {
  static Calculator calculator;
  return calculator;
}

void Show(HWND w, int id, const std::string& text) { SetDlgItemTextA(w, id, text.c_str()); }

// Writes only to static controls, so it needs no guard. Call it after both dates are final.
void RefreshTexts(HWND w) {
  Calculator& c = C();
  Show(w, kCalcFirstWeekday, WeekdayName(c.first.GetWeekday()));
  Show(w, kCalcSecondWeekday, WeekdayName(c.second.GetWeekday()));
  CalculatorTexts t = DistanceTexts(c.first, c.second);
  Show(w, kCalcWeeksDays, t.weeksDays);
  Show(w, kCalcCalendar, t.calendar);
  Show(w, kCalcTotal, t.total);
  Show(w, kCalcWeekdaysBetween, t.weekdaysBetween);
  Show(w, kCalcWeekendBetween, t.weekendBetween);
  Show(w, kCalcDaysBetween, t.daysBetween);
}

// Setting the edit's text raises EN_CHANGE, so callers must hold guard; otherwise the count would
// be read back as if the user had typed it. TRUE makes the UINT print as a signed number, so -5
// shows as "-5".
void ShowDaysApart(HWND w, int n) {
  C().daysApart = n;
  SetDlgItemInt(w, kCalcDaysApart, static_cast<UINT>(n), TRUE);
}

void DateChanged(HWND w, int controlId, int dayNumber) {
  Calculator& c = C();
  // A text that is no date yet (typing in progress) moves nothing.
  if (c.guard || dayNumber <= 0) return;
  c.guard = true;
  if (controlId == kCalcFirstDate) {
    c.first.AssignDayNumber(dayNumber);
    // The date just changed wins and the other is pulled along. With second on 12 May, moving
    // first to 20 May makes both 20 May and the count 0.
    if (c.second < c.first) {
      c.second = c.first;
      SendDlgItemMessageA(w, kCalcSecondDate, korvel::ui::KVDM_SETVALUE,
                          static_cast<WPARAM>(c.second.GetDayNumber()), 0);
    }
  } else {
    c.second.AssignDayNumber(dayNumber);
    if (c.second < c.first) {
      c.first = c.second;
      SendDlgItemMessageA(w, kCalcFirstDate, korvel::ui::KVDM_SETVALUE,
                          static_cast<WPARAM>(c.first.GetDayNumber()), 0);
    }
  }
  ShowDaysApart(w, DaysApart(c.first, c.second, c.weekdays));
  c.guard = false;
  RefreshTexts(w);
}

// The field's signed whole number; text that is no number gives 0, and a number too large to
// hold saturates (it is then brought within the date range).
long long ReadDaysApart(const std::string& text, bool& empty) {
  std::size_t i = 0;
  bool negative = false;
  empty = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  if (i >= text.size()) {
    empty = true;
    return 0;
  }
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    // Capping at 2^40 after each digit keeps the next v * 10 far from overflow however many digits
    // follow, and the result is still beyond the calendar's range, so the caller's clamp sees it
    // as too large.
    v = std::min<long long>(v * 10 + (text[i] - '0'), 1LL << 40);
  }
  return negative ? -v : v;
}

// First stays fixed and second moves. A negative count puts second before first; guard keeps the
// control's notification from reaching DateChanged, which would pull first back to second.
void DaysApartEdited(HWND w) {
  Calculator& c = C();
  if (c.guard) return;
  c.guard = true;
  bool empty = false;
  long long typed = ReadDaysApart(win::GetDlgItemString(w, kCalcDaysApart), empty);
  long long lo = MinDaysApart(c.first, c.weekdays), hi = MaxDaysApart(c.first, c.weekdays);
  // Clamped as long long before narrowing, since a value such as 2^40 does not fit an int.
  int n = static_cast<int>(std::clamp(typed, lo, hi));
  // A count beyond the calendar's range is shown as the farthest count there is.
  if (n != typed) ShowDaysApart(w, n);
  c.daysApart = n;
  c.second = DateDaysApart(c.first, n, c.weekdays);
  SendDlgItemMessageA(w, kCalcSecondDate, korvel::ui::KVDM_SETVALUE,
                      static_cast<WPARAM>(c.second.GetDayNumber()), 0);
  c.guard = false;
  RefreshTexts(w);
}

INT_PTR CalculatorProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  Calculator& c = C();
  switch (message) {
    case WM_INITDIALOG: {
      c.window = w;
      SendMessageA(w, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>("ICO_CALCULATOR"));
      SendMessageA(w, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>("ICO_CALCULATOR"));
      // Guard covers the creation of the controls and the first writes, when the stored dates may
      // still be those of an earlier opening.
      c.guard = true;
      // Both controls show today, the dates the calculator starts from at every opening.
      for (auto [id, frame] : {std::pair{kCalcFirstDate, kCalcFirstFrame}, std::pair{kCalcSecondDate, kCalcSecondFrame}}) {
        HWND control = korvel::ui::CreateDateControl(w, id, frame, 0);
        SendMessageA(control, korvel::ui::KVDM_SETFIRSTDAY, GetFirstDayOfWeek() == 1 ? 1 : 0, 0);
      }
      SendDlgItemMessageA(w, kCalcDaysApart, EM_LIMITTEXT, 11, 0);
      ShowDaysApart(w, 0);
      SetDlgItemTextA(w, kCalcMode, c.weekdays ? "Weekdays" : "Days");
      c.guard = false;
      c.first.SetToday();
      c.second.SetToday();
      RefreshTexts(w);
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // The code is checked before the cast, because lParam points to an NMDATECHANGE only for
      // this notification.
      if (header->code == korvel::ui::KVDN_CHANGED) {
        DateChanged(w, static_cast<int>(header->idFrom),
                    reinterpret_cast<korvel::ui::NMDATECHANGE*>(lParam)->dayNumber);
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == kCalcDaysApart && code == EN_CHANGE) {
        DaysApartEdited(w);
        return TRUE;
      }
      if (code != BN_CLICKED) return FALSE;
      switch (id) {
        case kCalcMode:
          c.weekdays = !c.weekdays;
          SetDlgItemTextA(w, kCalcMode, c.weekdays ? "Weekdays" : "Days");
          // Switching the mode keeps the count and moves the second date, by running the same path
          // as typing. A Friday with 3 gives Monday in days and Wednesday in weekdays.
          PostMessageA(w, WM_COMMAND, MAKEWPARAM(kCalcDaysApart, EN_CHANGE),
                       reinterpret_cast<LPARAM>(GetDlgItem(w, kCalcDaysApart)));
          return TRUE;
        case kCalcFirstToday:
        case kCalcSecondToday:
          // Only the control is told here; the stored dates follow when its change notification
          // reaches DateChanged.
          SendDlgItemMessageA(w, id == kCalcFirstToday ? kCalcFirstDate : kCalcSecondDate,
                              korvel::ui::KVDM_SETVALUE, 0, 0);
          return TRUE;
        case kCalcHelp:
          win::ShowHelpTopic(w, "Jmp_Calculator");
          return TRUE;
        case kCalcClose:
        case IDCANCEL:
          // The window is modeless, so it is destroyed directly; EndDialog is for modal dialogs.
          DestroyWindow(w);
          return TRUE;
        default:
          return FALSE;
      }
    }
    case WM_CLOSE:
      DestroyWindow(w);
      return TRUE;
    case WM_DESTROY:
      c.window = nullptr;
      // Both parameters carry the handle: hosts read it from either.
      if (c.mainWindow)
        PostMessageA(c.mainWindow, kCalculatorClosed, reinterpret_cast<WPARAM>(w),
                     reinterpret_cast<LPARAM>(w));
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void OpenDateCalculator(HWND owner, const CalculatorHost& host) {
  Calculator& c = C();
  // A second call only raises the open window: its owner and host are ignored, and the close
  // message still goes to the main window of the call that opened it.
  if (c.window && IsWindow(c.window)) {
    ShowWindow(c.window, SW_RESTORE);
    SetForegroundWindow(c.window);
    return;
  }
  c.mainWindow = host.mainWindow;
  CreateDialogParamA("DLG_CALCULATOR", owner, CalculatorProc, 0);
}

HWND DateCalculatorWindow() { return IsWindow(C().window) ? C().window : nullptr; }

bool CalculatorWeekdayMode() { return C().weekdays; }

}  // namespace korvel::events
