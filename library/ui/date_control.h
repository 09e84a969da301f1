#pragma once
// The date control: a one-line date field with a "V" button that drops down the month
// calendar ("DLG_DATEPICK"), made as a child dialog over a placeholder of its parent.  Its
// operations are private messages; it reports every change of its text to the parent as
// WM_NOTIFY with the code KVDN_CHANGED (an NMDATECHANGE), except while it is being created.
#include "platform/windows/window.h"

namespace korvel::ui {

// wParam: day number; 0 = today as it was when the control was created; -1 = none (blank).
constexpr UINT KVDM_SETVALUE = WM_APP + 0x100;
// Returns the day number of the text (0: no valid date; -1: none); when lParam is a BOOL*, it
// is set to whether that equals the value last set.
constexpr UINT KVDM_GETVALUE = WM_APP + 0x101;
// lParam: const char* text; returns its day number as KVDM_GETVALUE would.
constexpr UINT KVDM_PARSE = WM_APP + 0x102;
// wParam: background COLORREF; lParam: TRUE to show the field empty.
constexpr UINT KVDM_SETCOLOURS = WM_APP + 0x103;
// wParam: 1 = weeks start on Monday, 0 = on Sunday; sets the library-wide first day of week too.
constexpr UINT KVDM_SETFIRSTDAY = WM_APP + 0x104;
// wParam: the earliest (latest) day number allowed; 0 removes the limit.
constexpr UINT KVDM_SETLOWER = WM_APP + 0x105;
constexpr UINT KVDM_SETUPPER = WM_APP + 0x106;
// wParam: KVDS_ style flags.
constexpr UINT KVDM_SETSTYLE = WM_APP + 0x107;
// wParam: TRUE to enable.
constexpr UINT KVDM_ENABLE = WM_APP + 0x108;

constexpr DWORD KVDS_ALLOWEMPTY = 0x1;

constexpr int KVDN_CHANGED = -0x7100;
struct NMDATECHANGE {
  NMHDR hdr;          // hwndFrom: the date control, idFrom: its id
  int dayNumber = 0;  // the new day number; -1 when the text is no valid date and empty is allowed
};

// Control ids inside the date control.
constexpr int kDateField = 1;
constexpr int kDateDropButton = 2;

// Creates a date control with the given id over the placeholder control of parent, showing
// dayNumber (0: today).  Reports nothing while it is created.
HWND CreateDateControl(HWND parent, int id, int placeholderId, int dayNumber, DWORD style = 0);

// The month calendar by itself: returns the day number picked, or 0 when it was cancelled.
// lower and upper (0: none) bound the days that can be picked.
int PickDate(HWND owner, int dayNumber, int lower = 0, int upper = 0);

// Control ids of the month calendar.
constexpr int kPickYearBack = 10, kPickYear = 11, kPickYearForward = 12, kPickMonth = 13,
              kPickMonthBack = 14, kPickMonthForward = 15, kPickToday = 16,
              kPickFirstInitial = 20, kPickFirstDay = 100;

}  // namespace korvel::ui
