#pragma once
// Small helpers for a dialog procedure's controls: check boxes, choices of drop-down lists,
// numbers in fields and the arrows that step them.
#include <cstdlib>

#include "library/ui/date_control.h"
#include "platform/windows/message_box.h"
#include "platform/windows/window.h"

namespace korvel::ui {

inline void Enable(HWND w, int id, bool enable) { EnableWindow(GetDlgItem(w, id), enable ? TRUE : FALSE); }
inline bool Ticked(HWND w, int id) { return IsDlgButtonChecked(w, id) == BST_CHECKED; }
inline void Tick(HWND w, int id, bool on) { CheckDlgButton(w, id, on ? BST_CHECKED : BST_UNCHECKED); }
inline int Choice(HWND w, int id) { return static_cast<int>(SendDlgItemMessageA(w, id, CB_GETCURSEL, 0, 0)); }
inline void Choose(HWND w, int id, int index) {
  SendDlgItemMessageA(w, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}
inline int Number(HWND w, int id) { return std::atoi(korvel::win::GetDlgItemString(w, id).c_str()); }
inline void SetNumber(HWND w, int id, int n) { SetDlgItemInt(w, id, static_cast<UINT>(n), TRUE); }

// A date control's day number (KVDM_GETVALUE) and setting it (0: today).
inline int DateValue(HWND w, int id) { return static_cast<int>(SendDlgItemMessageA(w, id, KVDM_GETVALUE, 0, 0)); }
inline void SetDateValue(HWND w, int id, int dayNumber) {
  SendDlgItemMessageA(w, id, KVDM_SETVALUE, static_cast<WPARAM>(dayNumber), 0);
}

// A numeric field's arrows (the answer to UDN_DELTAPOS): a step past a limit beeps and leaves
// the value.
inline bool StepField(HWND w, int field, int delta, int lo, int hi) {
  const int next = Number(w, field) + delta;
  if (next < lo || next > hi) MessageBeep(0xFFFFFFFF);
  else SetNumber(w, field, next);
  SetWindowLongPtrA(w, DWLP_MSGRESULT, TRUE);
  return true;
}

}  // namespace korvel::ui
