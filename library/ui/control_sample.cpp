// A small dialog holding one custom control, for trying the control by hand (korvel dialog
// DLG_DATECTRL, DLG_TIMECTRL, DLG_POSCTRL): a sample value in, the control's value out on OK.
#include "library/ui/control_sample.h"

#include <cstdio>
#include <string>

#include "common/date.h"
#include "library/ui/date_control.h"
#include "library/ui/time_control.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"

namespace korvel::ui {

namespace win = korvel::win;
using win::ControlKind;

namespace {

constexpr int kSampleLabel = 100, kSampleFrame = 101, kSampleControl = 102;

// The frame only marks where the control goes: SampleProc passes its id as the placeholder. The
// control has no entry here because it is made at WM_INITDIALOG, under the id kSampleControl.
const win::DialogTemplate kSampleTemplate{
    "DLG_CONTROLSAMPLE", "Try a Control", 150, 58,
    {
        {kSampleLabel, ControlKind::Static, "", 8, 8, 134, 8},
        {kSampleFrame, ControlKind::Frame, "", 8, 20, 84, 14},
        {IDOK, ControlKind::DefaultButton, "OK", 38, 38, 50, 14, WS_TABSTOP},
        {IDCANCEL, ControlKind::Button, "Cancel", 92, 38, 50, 14, WS_TABSTOP},
    }};

// The samples: 15 March 2025, 13:05, and the latitude of Greenwich.
constexpr int kSampleTime = 1305;
// As degrees, minutes and seconds this is 51, 28 and 40.08: 0.4778 x 60 = 28.668 minutes, and
// 0.668 x 60 = 40.08 seconds.
constexpr double kSampleLatitude = 51.4778;

// The kind of sample travels in the dialog's user data: TryControl hands it over as the init
// parameter, WM_INITDIALOG stores it, and later messages read it back at the top.
INT_PTR SampleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto kind = static_cast<SampleKind>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      // The local was read before the store above, so it must be set again for the switch.
      kind = static_cast<SampleKind>(lParam);
      switch (kind) {
        case SampleKind::Date:
          SetDlgItemTextA(dialog, kSampleLabel, "Date:");
          CreateDateControl(dialog, kSampleControl, kSampleFrame, c_Date(3, 15, 2025).GetDayNumber());
          break;
        case SampleKind::Time:
          SetDlgItemTextA(dialog, kSampleLabel, "Time:");
          CreateTimeControl(dialog, kSampleControl, kSampleFrame, kSampleTime);
          break;
        case SampleKind::Position:
          SetDlgItemTextA(dialog, kSampleLabel, "Latitude:");
          CreatePositionControl(dialog, kSampleControl, kSampleFrame, Axis::Latitude, kSampleLatitude);
          break;
      }
      return TRUE;
    case WM_COMMAND:
      // Enter and Escape arrive here too, as IDOK and IDCANCEL with a code of 0, which equals
      // BN_CLICKED.
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      if (LOWORD(wParam) == IDOK) {
        HWND control = GetDlgItem(dialog, kSampleControl);
        char members[128] = {};
        if (kind == SampleKind::Date) {
          int day = static_cast<int>(SendMessageA(control, KVDM_GETVALUE, 0, 0));
          // Only a positive number is a date. For 0 or below no c_Date is built, and the raw
          // number is reported with a null date.
          if (day > 0) {
            c_Date d(day);
            std::snprintf(members, sizeof members, "\"day_number\": %d, \"date\": \"%04d-%02d-%02d\"", day,
                          d.GetYear(), d.GetMonth(), d.GetDay());
          } else {
            std::snprintf(members, sizeof members, "\"day_number\": %d, \"date\": null", day);
          }
        } else if (kind == SampleKind::Time) {
          int hhmm = static_cast<int>(SendMessageA(control, KVTM_GETVALUE, 0, 0));
          std::snprintf(members, sizeof members, "\"time\": %d", hhmm);
        } else {
          double degrees = 0.0;
          // The message result is an integer, so the degrees come back through the pointer and the
          // result only tells whether there is a position. The untouched sample would print as
          // 51.477800.
          if (SendMessageA(control, KVPM_GETVALUE, 0, reinterpret_cast<LPARAM>(&degrees)))
            std::snprintf(members, sizeof members, "\"degrees\": %.6f", degrees);
          else
            std::snprintf(members, sizeof members, "\"degrees\": null");
        }
        win::ReportDialogResult(members);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

KORVEL_DIALOG_TEMPLATE(kSampleTemplate);

// Blocks until the dialog closes, then returns IDOK or IDCANCEL, or the failure value of
// DialogBoxParamA. The three openers below drop it.
INT_PTR TryControl(HWND owner, SampleKind kind) {
  return DialogBoxParamA("DLG_CONTROLSAMPLE", owner, SampleProc, static_cast<LPARAM>(kind));
}

void TryDateControl(HWND owner) { TryControl(owner, SampleKind::Date); }
void TryTimeControl(HWND owner) { TryControl(owner, SampleKind::Time); }
void TryPositionControl(HWND owner) { TryControl(owner, SampleKind::Position); }

}  // namespace korvel::ui
