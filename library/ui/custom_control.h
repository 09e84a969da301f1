#pragma once
// The parts every custom control (date, time, position) shares: its state lives behind the
// control's user data, its edit field is subclassed, and it is made over a placeholder of the
// dialog that holds it.
#include "platform/windows/dialog_template.h"
#include "platform/windows/window.h"

namespace korvel::ui {

template <typename State>
State* StateOf(HWND control) {
  return reinterpret_cast<State*>(GetWindowLongPtrA(control, GWLP_USERDATA));
}

// At WM_INITDIALOG: installs the state and subclasses the field (State::fieldProc keeps the old
// procedure).
template <typename State>
void Attach(HWND control, LPARAM lParam, int fieldId, WNDPROC fieldProc) {
  SetWindowLongPtrA(control, GWLP_USERDATA, lParam);
  auto* state = reinterpret_cast<State*>(lParam);
  state->fieldProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      GetDlgItem(control, fieldId), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(fieldProc)));
}

// At WM_DESTROY: the control owns its state.
template <typename State>
void Detach(HWND control, State* state) {
  SetWindowLongPtrA(control, GWLP_USERDATA, 0);
  delete state;
}

// Makes the control from its template over the placeholder; the state is freed when that fails.
template <typename State>
HWND CreateCustom(const char* name, HWND parent, int id, int placeholderId, DLGPROC proc, State* state) {
  HWND control = win::CreateChildDialog(name, parent, id, proc, reinterpret_cast<LPARAM>(state));
  if (!control) {
    delete state;
    return nullptr;
  }
  if (HWND placeholder = GetDlgItem(parent, placeholderId)) win::PlaceOver(control, placeholder);
  return control;
}

}  // namespace korvel::ui
