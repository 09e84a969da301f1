#pragma once
// The time control: a one-line time field with spin arrows and a "V" button that drops down
// the clock ("DLG_TIMEPICK"); and the position control: a latitude or longitude field with spin
// arrows.  Both are child dialogs made over a placeholder of their parent, driven by private
// messages, and report changes to the parent as WM_NOTIFY.
#include "library/ui/control_text.h"
#include "platform/windows/window.h"

namespace korvel::ui {

// wParam: hours x 100 + minutes.
constexpr UINT KVTM_SETVALUE = WM_APP + 0x120;
// Returns hours x 100 + minutes of the text, or -1 when it is no time.
constexpr UINT KVTM_GETVALUE = WM_APP + 0x121;
// wParam: TRUE for a 24-hour clock; lParam: TRUE for a leading zero on the hour.
constexpr UINT KVTM_SETSTYLE = WM_APP + 0x122;

constexpr int KVTN_CHANGED = -0x7110;
struct NMTIMECHANGE {
  NMHDR hdr;
  int hhmm = -1;  // -1 while the text is no time
};

constexpr int kTimeField = 1;
constexpr int kTimeDropButton = 2;
constexpr int kTimeSpin = 3;

HWND CreateTimeControl(HWND parent, int id, int placeholderId, int hhmm);
// The clock by itself: the time chosen, or -1 when cancelled.
int PickTime(HWND owner, int hhmm, const TimeLocale& locale);
constexpr int kClockFace = 10, kClockText = 11, kClockHalfDay = 12, kClockBack = 13,
              kClockForward = 14;

// lParam: const double* degrees.
constexpr UINT KVPM_SETVALUE = WM_APP + 0x130;
// lParam: double* out; returns TRUE when the text is a position (out set), else FALSE.
constexpr UINT KVPM_GETVALUE = WM_APP + 0x131;
// wParam: 0 degrees-minutes-seconds, 1 decimal degrees.
constexpr UINT KVPM_SETFORM = WM_APP + 0x132;
// wParam: 0 latitude, 1 longitude.
constexpr UINT KVPM_SETAXIS = WM_APP + 0x133;

constexpr int KVPN_CHANGED = -0x7120;
struct NMPOSITIONCHANGE {
  NMHDR hdr;
  bool valid = false;
  double degrees = 0.0;
};

constexpr int kPositionField = 1;
constexpr int kPositionSpin = 3;

HWND CreatePositionControl(HWND parent, int id, int placeholderId, Axis axis, double degrees);

}  // namespace korvel::ui
