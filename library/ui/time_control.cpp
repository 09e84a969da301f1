/*
 * Runs two small child-dialog controls, one for a time and one for a latitude or longitude, and
 * the modal clock that the time control opens. The time control keeps its value only as the text
 * of its field, parsed again whenever it is needed, while the position control also stores the
 * last valid number. Typing, spin steps and private messages all end in the edit field, whose
 * EN_CHANGE becomes a WM_NOTIFY to the parent. Times travel as hours x 100 + minutes, with -1 for
 * no time.
 */
#include "library/ui/time_control.h"

#include "library/ui/control_sample.h"
#include "library/ui/custom_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/canvas/canvas.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"
#include "platform/windows/paint.h"

namespace korvel::ui {

namespace win = korvel::win;
using win::ControlKind;

namespace {

const win::DialogTemplate kTimeControl{
    "DLG_TIMECTRL", "", 80, 14,
    {
        {kTimeField, ControlKind::Edit, "", 0, 0, 50, 14, WS_TABSTOP},
        {kTimeSpin, ControlKind::Spin, "", 50, 0, 10, 14},
        {kTimeDropButton, ControlKind::Button, "V", 61, 0, 19, 14},
    },
    WS_CHILD};

// The face is an owner-drawn button, so Windows asks the dialog to paint it through WM_DRAWITEM.
const win::DialogTemplate kClock{
    "DLG_TIMEPICK", "Select Time", 110, 130,
    {
        {kClockFace, ControlKind::OwnerDrawButton, "", 15, 4, 80, 80},
        {kClockText, ControlKind::Static, "", 15, 88, 80, 8, ES_CENTER},
        {kClockBack, ControlKind::Button, "<< 5", 4, 98, 30, 12},
        {kClockHalfDay, ControlKind::Button, "AM", 40, 98, 30, 12},
        {kClockForward, ControlKind::Button, "5 >>", 76, 98, 30, 12},
        {IDOK, ControlKind::DefaultButton, "OK", 4, 114, 48, 13},
        {IDCANCEL, ControlKind::Button, "Cancel", 58, 114, 48, 13},
    }};

const win::DialogTemplate kPositionControl{
    "DLG_POSCTRL", "", 80, 14,
    {
        {kPositionField, ControlKind::Edit, "", 0, 0, 70, 14, WS_TABSTOP},
        {kPositionSpin, ControlKind::Spin, "", 70, 0, 10, 14},
    },
    WS_CHILD};

// Opens the clock at half past twelve. A result of 0 is midnight and counts as picked, hence the
// test for >= 0.
void OpenClock(HWND owner) {
  int picked = PickTime(owner, 1230, CurrentTimeLocale());
  if (picked >= 0) win::ReportDialogResult("\"time\": " + std::to_string(picked));
}

KORVEL_DIALOG_TEMPLATE(kTimeControl, TryTimeControl);
KORVEL_DIALOG_TEMPLATE(kClock, OpenClock);
KORVEL_DIALOG_TEMPLATE(kPositionControl, TryPositionControl);

// Time control.

struct TimeState {
  TimeLocale locale;
  // While true, EN_CHANGE is not passed on. CreateTimeControl clears it after the first text is in
  // place.
  bool creating = true;
  // The edit control's own window procedure, to which TimeFieldProc passes what it does not handle
  // itself.
  WNDPROC fieldProc = nullptr;
};

bool IsTimeKey(char c) {
  return (c >= '0' && c <= '9') || c == ':' || c == ' ' || c == 'A' || c == 'a' || c == 'P' ||
         c == 'p' || c == 'M' || c == 'm';
}

LRESULT TimeFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<TimeState>(GetParent(field));
  // The original procedure is reached through the state, so without a state there is nothing to
  // forward to.
  if (!s) return 0;
  // Codes below 0x20 are let through, because backspace and the Ctrl shortcuts also arrive as
  // WM_CHAR.
  if (message == WM_CHAR && static_cast<unsigned char>(wParam) >= 0x20 &&
      !IsTimeKey(static_cast<char>(wParam))) {
    MessageBeep(0xFFFFFFFF);
    return 0;
  }
  return CallWindowProcA(s->fieldProc, field, message, wParam, lParam);
}

void ShowTime(HWND control, const TimeState& s, int hhmm) {
  SetDlgItemTextA(control, kTimeField, FormatTime(hhmm, s.locale).c_str());
}

INT_PTR TimeControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<TimeState>(control);
  switch (message) {
    case WM_INITDIALOG:
      Attach<TimeState>(control, lParam, kTimeField, TimeFieldProc);
      return FALSE;
    case WM_DESTROY:
      Detach(control, s);
      return TRUE;
    case WM_COMMAND:
      if (!s) return FALSE;
      // A single-line edit sends EN_CHANGE for text set by the program as well as for typing, so
      // spin steps, the clock and KVTM_SETVALUE are reported from this one place.
      if (LOWORD(wParam) == kTimeField && HIWORD(wParam) == EN_CHANGE && !s->creating) {
        NMTIMECHANGE change;
        change.hdr = NMHDR{control, static_cast<UINT_PTR>(GetDlgCtrlID(control)), KVTN_CHANGED};
        // Half-typed text that does not parse is reported as well, with -1.
        change.hhmm = ParseTime(win::GetDlgItemString(control, kTimeField));
        // SendMessageA returns after the parent has handled the notification, so the structure can
        // live on the stack.
        SendMessageA(GetParent(control), WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change));
        return TRUE;
      }
      if (LOWORD(wParam) == kTimeDropButton && HIWORD(wParam) == BN_CLICKED) {
        int now = ParseTime(win::GetDlgItemString(control, kTimeField));
        // Unreadable text opens the clock at midnight. A cancelled clock gives -1 and the field
        // keeps its text.
        int picked = PickTime(win::TopLevelOf(control), now < 0 ? 0 : now, s->locale);
        if (picked >= 0) ShowTime(control, *s, picked);
        return TRUE;
      }
      return FALSE;
    case WM_NOTIFY: {
      auto* step = reinterpret_cast<NMUPDOWN*>(lParam);
      if (!s || step->hdr.code != UDN_DELTAPOS) return FALSE;
      int now = ParseTime(win::GetDlgItemString(control, kTimeField));
      ShowTime(control, *s, StepTime(now < 0 ? 0 : now, step->iDelta));
      // A dialog procedure hands back a message's result through DWLP_MSGRESULT. Nonzero here
      // stops the up-down control from moving its own position.
      SetWindowLongPtrA(control, DWLP_MSGRESULT, TRUE);  // the step is taken here
      return TRUE;
    }
    case KVTM_SETVALUE:
      if (s) ShowTime(control, *s, static_cast<int>(wParam));
      return TRUE;
    case KVTM_GETVALUE:
      SetWindowLongPtrA(control, DWLP_MSGRESULT, ParseTime(win::GetDlgItemString(control, kTimeField)));
      return TRUE;
    case KVTM_SETSTYLE: {
      if (!s) return TRUE;
      // The text is parsed before the style changes and written again afterwards, so the time
      // stays the same and only its form differs. Text that is no time is left as typed.
      int now = ParseTime(win::GetDlgItemString(control, kTimeField));
      s->locale.clock24 = wParam != 0;
      s->locale.hourLeadingZero = lParam != 0;
      if (now >= 0) ShowTime(control, *s, now);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

struct ClockState {
  int hhmm = 0;
  TimeLocale locale;
};

// Brings the text, the half-day button and the dial in line with hhmm; call it after changing the
// time. 1159 shows AM and 1200 shows PM. Invalidating the face leads to WM_DRAWITEM and so to
// PaintClock.
void RefreshClock(HWND dialog, const ClockState& s) {
  SetDlgItemTextA(dialog, kClockText, FormatTime(s.hhmm, s.locale).c_str());
  SetDlgItemTextA(dialog, kClockHalfDay, s.hhmm >= 1200 ? "PM" : "AM");
  InvalidateRect(GetDlgItem(dialog, kClockFace), nullptr, TRUE);
}

// The clock face: a dial with twelve marks, the hour hand and the minute hand.
void PaintClock(const DRAWITEMSTRUCT& item, int hhmm) {
  kv::canvas::Canvas* canvas = win::CanvasOf(item.hDC);
  if (!canvas) return;
  const RECT& r = item.rcItem;
  int size = std::min(r.right - r.left, r.bottom - r.top);
  // The dial stays 2 pixels clear of the shorter side: a face of 80 by 80 gets a radius of 38.
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, radius = size / 2 - 2;
  canvas->FillRect(kv::canvas::Rect{r.left, r.top, r.right, r.bottom}, kv::canvas::Rgb(240, 240, 240));
  kv::canvas::Rect dial{cx - radius, cy - radius, cx + radius, cy + radius};
  canvas->FillEllipse(dial, kv::canvas::Rgb(255, 255, 255));
  canvas->FrameEllipse(dial, kv::canvas::Rgb(60, 60, 60), 2);
  // Turns a fraction of a full turn into a point, clockwise from twelve o'clock. With 0.25 the
  // sine is 1 and the cosine 0, which lands to the right of the centre at three o'clock. The
  // cosine is subtracted because y grows downwards.
  auto at = [&](double turns, double length) {
    double a = turns * 2.0 * 3.14159265358979323846;
    return kv::canvas::Point{cx + static_cast<int>(std::lround(std::sin(a) * length)),
                             cy - static_cast<int>(std::lround(std::cos(a) * length))};
  };
  for (int i = 0; i < 12; ++i) {
    kv::canvas::Point a = at(i / 12.0, radius * 0.85), b = at(i / 12.0, radius * 0.97);
    // i % 3 is 0 at twelve, three, six and nine, which get the thick marks.
    canvas->Line(a.x, a.y, b.x, b.y, kv::canvas::Rgb(60, 60, 60), i % 3 ? 1 : 3);
  }
  int hour = hhmm / 100 % 12, minute = hhmm % 100;
  // The hour hand moves on with the minutes. For 1530 the hour is 3 and the minute 30, so it
  // stands at 3.5 / 12 of a turn, halfway between three and four, while the minute hand is at half
  // a turn.
  kv::canvas::Point h = at((hour + minute / 60.0) / 12.0, radius * 0.5);
  kv::canvas::Point m = at(minute / 60.0, radius * 0.8);
  canvas->Line(cx, cy, h.x, h.y, kv::canvas::Rgb(30, 30, 30), 4);
  canvas->Line(cx, cy, m.x, m.y, kv::canvas::Rgb(30, 60, 160), 2);
}

INT_PTR ClockProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<ClockState>(dialog);
  switch (message) {
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!s || item->CtlID != static_cast<UINT>(kClockFace)) return FALSE;
      PaintClock(*item, s->hhmm);
      return TRUE;
    }
    case WM_INITDIALOG:
      // Stores the pointer before the first refresh, since painting and button clicks find the
      // time through it. The ClockState itself belongs to PickTime.
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      RefreshClock(dialog, *reinterpret_cast<ClockState*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (!s || HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case kClockBack: s->hhmm = StepTime(s->hhmm, -5); break;
        case kClockForward: s->hhmm = StepTime(s->hhmm, 5); break;
        // Twelve hours forward serves both directions, relying on StepTime to wrap past midnight:
        // 1330 becomes 130.
        case kClockHalfDay: s->hhmm = StepTime(s->hhmm, 12 * 60); break;
        // The time goes back plus one, so that midnight returns 1 and stays apart from the 0 of
        // Cancel. PickTime takes the one off again.
        case IDOK: EndDialog(dialog, s->hhmm + 1); return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
      }
      RefreshClock(dialog, *s);
      return TRUE;
    default:
      return FALSE;
  }
}

// Position control.

struct PositionState {
  Axis axis = Axis::Latitude;
  bool decimal = false;
  // Signed degrees, negative for south and west; kept when the text stops being a valid position.
  double value = 0.0;
  bool creating = true;
  WNDPROC fieldProc = nullptr;
};

// The decimal form shows the size of the value and puts the sign into the letter: -33.5 on the
// latitude axis reads "33.50000 S". ShowPosition limits v to 180 at most, so the text fits the
// buffer.
std::string PositionText(const PositionState& s, double v) {
  if (!s.decimal) return FormatPosition(v, s.axis);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.5f %c", std::fabs(v),
                s.axis == Axis::Latitude ? (v < 0 ? 'S' : 'N') : (v < 0 ? 'W' : 'E'));
  return buffer;
}

void ShowPosition(HWND control, PositionState& s, double v) {
  double limit = s.axis == Axis::Latitude ? 90.0 : 180.0;
  // Infinities and NaN become 0, then the value is held to its axis: 95 degrees of latitude
  // becomes 90. This happens before the text is made, so field and stored value start from the
  // same number.
  s.value = std::fmax(-limit, std::fmin(limit, std::isfinite(v) ? v : 0.0));
  SetDlgItemTextA(control, kPositionField, PositionText(s, s.value).c_str());
}

// Keys outside the field's alphabet beep; a key that takes the position beyond its axis (or
// minutes and seconds to 60) is taken back, so such a value is never held.
LRESULT PositionFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<PositionState>(GetParent(field));
  if (!s) return 0;
  if (message == WM_CHAR && static_cast<unsigned char>(wParam) >= 0x20) {
    char c = static_cast<char>(wParam);
    if (!IsPositionKey(c, s->axis)) {
      MessageBeep(0xFFFFFFFF);
      return 0;
    }
    // The test needs the whole text with the key at its place, so the edit control takes the key
    // first. If the result is refused, a backspace sent straight to the original procedure removes
    // the character before the caret.
    CallWindowProcA(s->fieldProc, field, message, wParam, lParam);
    if (!PositionTypingAccepts(win::GetWindowString(field), s->axis)) {
      CallWindowProcA(s->fieldProc, field, WM_CHAR, '\b', 0);
      MessageBeep(0xFFFFFFFF);
    }
    return 0;
  }
  return CallWindowProcA(s->fieldProc, field, message, wParam, lParam);
}

// The part of "dd : mm : ss.ss L" the caret is in: 0 degrees, 1 minutes, 2 seconds, 3 letter.
int PartAtCaret(const std::string& text, DWORD caret) {
  // The colons left of the caret give the part: in "12 : 34 : 56.00 N" a caret at 7 has one colon
  // before it and means minutes. Past the second colon, a caret at 16, just before the N, or
  // further right means the letter.
  int part = 0;
  for (DWORD i = 0; i < caret && i < text.size(); ++i)
    if (text[i] == ':') ++part;
  if (part == 2) {
    std::size_t letter = text.find_last_of("NSEWnsew");
    if (letter != std::string::npos && caret >= letter) part = 3;
  }
  return part;
}

void StepPosition(HWND control, PositionState& s, int delta) {
  HWND field = GetDlgItem(control, kPositionField);
  std::string text = win::GetWindowString(field);
  DWORD start = 0, end = 0;
  SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // The parse result is not tested: v begins as the stored value, which stands unless
  // ParsePosition writes another.
  double v = s.value;
  ParsePosition(text, s.axis, v);
  // The step works on the size alone and the sign returns at the end, so stepping up in the south
  // or west moves further from zero. 12.5 splits into 12 degrees, 30 minutes and 0 seconds.
  double sign = v < 0 ? -1.0 : 1.0, a = std::fabs(v);
  int degrees = static_cast<int>(a), minutes = static_cast<int>((a - degrees) * 60.0);
  double seconds = ((a - degrees) * 60.0 - minutes) * 60.0;
  // The decimal form has no parts, so the arrows move it by whole degrees: 33.5 goes to 34.5.
  int part = s.decimal ? 0 : PartAtCaret(text, start);
  double limit = s.axis == Axis::Latitude ? 90.0 : 180.0;
  switch (part) {
    // Degrees stop at 0 and at the limit instead of wrapping.
    case 0: degrees = std::max(0, std::min(static_cast<int>(limit), degrees + delta)); break;
    // Minutes wrap without carrying into the degrees: 59 + 1 gives 0, and adding 60 keeps 0 - 1
    // from going negative, giving 59.
    case 1: minutes = (minutes + delta + 60) % 60; break;
    case 2: {
      int whole = static_cast<int>(seconds) + delta;
      // A stepped seconds field wraps within 0..59.
      if (whole < 0) whole = 59;
      if (whole > 59) whole = 0;
      // The fraction survives the step: 59.25 stepped up becomes 0.25.
      seconds = whole + (seconds - std::floor(seconds));
      break;
    }
    default: sign = -sign; break;
  }
  // Degrees at the limit can still carry minutes, so the sum is capped: 89.5 of latitude plus one
  // degree gives 90, not 90.5.
  double next = sign * std::fmin(limit, degrees + minutes / 60.0 + seconds / 3600.0);
  ShowPosition(control, s, next);
  // Setting the text sends the caret to the start. Putting it back lets repeated steps act on the
  // same part.
  SendMessageA(field, EM_SETSEL, start, start);
}

INT_PTR PositionControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = StateOf<PositionState>(control);
  switch (message) {
    case WM_INITDIALOG:
      Attach<PositionState>(control, lParam, kPositionField, PositionFieldProc);
      return FALSE;
    case WM_DESTROY:
      Detach(control, s);
      return TRUE;
    case WM_COMMAND:
      if (s && LOWORD(wParam) == kPositionField && HIWORD(wParam) == EN_CHANGE && !s->creating) {
        NMPOSITIONCHANGE change;
        change.hdr = NMHDR{control, static_cast<UINT_PTR>(GetDlgCtrlID(control)), KVPN_CHANGED};
        change.valid = ParsePosition(win::GetDlgItemString(control, kPositionField), s->axis, change.degrees);
        // Only a valid text replaces the stored value, but the parent is told either way and
        // should look at valid before degrees.
        if (change.valid) s->value = change.degrees;
        SendMessageA(GetParent(control), WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change));
        return TRUE;
      }
      return FALSE;
    case WM_NOTIFY: {
      auto* step = reinterpret_cast<NMUPDOWN*>(lParam);
      if (!s || step->hdr.code != UDN_DELTAPOS) return FALSE;
      StepPosition(control, *s, step->iDelta);
      SetWindowLongPtrA(control, DWLP_MSGRESULT, TRUE);
      return TRUE;
    }
    case KVPM_SETVALUE:
      if (s && lParam) ShowPosition(control, *s, *reinterpret_cast<const double*>(lParam));
      return TRUE;
    case KVPM_GETVALUE: {
      double v = 0;
      bool ok = s && ParsePosition(win::GetDlgItemString(control, kPositionField), s->axis, v);
      // The caller's double is left untouched when the text is no position.
      if (ok && lParam) *reinterpret_cast<double*>(lParam) = v;
      SetWindowLongPtrA(control, DWLP_MSGRESULT, ok ? TRUE : FALSE);
      return TRUE;
    }
    case KVPM_SETFORM:
      if (s) {
        s->decimal = wParam == 1;
        // Rewrites the field from the stored value, so text that did not parse is replaced by the
        // last valid position.
        ShowPosition(control, *s, s->value);
      }
      return TRUE;
    case KVPM_SETAXIS:
      if (s) {
        s->axis = wParam == 1 ? Axis::Longitude : Axis::Latitude;
        // ShowPosition applies the new axis limit, so 120 degrees of longitude becomes 90 when
        // switched to latitude.
        ShowPosition(control, *s, s->value);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

HWND CreateTimeControl(HWND parent, int id, int placeholderId, int hhmm) {
  auto* state = new TimeState;
  state->locale = CurrentTimeLocale();
  HWND control = CreateCustom("DLG_TIMECTRL", parent, id, placeholderId, TimeControlProc, state);
  if (!control) return nullptr;
  // The first text is set while creating is still true, so the parent hears nothing of the initial
  // value. Clearing the flag earlier would send it a notification before it has the control's
  // handle.
  ShowTime(control, *state, hhmm);
  state->creating = false;
  return control;
}

int PickTime(HWND owner, int hhmm, const TimeLocale& locale) {
  ClockState s;
  // A time outside 0 to 2359 opens the clock at midnight.
  s.hhmm = hhmm < 0 || hhmm > 2359 ? 0 : hhmm;
  s.locale = locale;
  INT_PTR r = DialogBoxParamA("DLG_TIMEPICK", owner, ClockProc, reinterpret_cast<LPARAM>(&s));
  // Undoes the plus one of ClockProc. Cancel gives 0 and a dialog that could not be opened gives 0
  // or -1, and these become -1.
  return r > 0 ? static_cast<int>(r - 1) : -1;
}

HWND CreatePositionControl(HWND parent, int id, int placeholderId, Axis axis, double degrees) {
  auto* state = new PositionState;
  state->axis = axis;
  HWND control = CreateCustom("DLG_POSCTRL", parent, id, placeholderId, PositionControlProc, state);
  if (!control) return nullptr;
  // As with the time control, the initial value is shown before notifications are switched on; one
  // beyond the axis is limited on the way.
  ShowPosition(control, *state, degrees);
  state->creating = false;
  return control;
}

}  // namespace korvel::ui
