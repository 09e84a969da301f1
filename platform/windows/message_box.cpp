/*
 * Maps a message box type to the answers it offers and passes boxes and beeps on to the current
 * backend, replacing null texts first.
 */
#include "platform/windows/message_box.h"

#include "platform/windows/backend.h"

namespace korvel::win {

int MessageBoxButtons(UINT type, int out[3]) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: out[0] = IDOK; out[1] = IDCANCEL; return 2;
    case MB_ABORTRETRYIGNORE: out[0] = IDABORT; out[1] = IDRETRY; out[2] = IDIGNORE; return 3;
    case MB_YESNOCANCEL: out[0] = IDYES; out[1] = IDNO; out[2] = IDCANCEL; return 3;
    case MB_YESNO: out[0] = IDYES; out[1] = IDNO; return 2;
    case MB_RETRYCANCEL: out[0] = IDRETRY; out[1] = IDCANCEL; return 2;
    case MB_CANCELTRYCONTINUE: out[0] = IDCANCEL; out[1] = IDTRYAGAIN; out[2] = IDCONTINUE; return 3;
    // Unlisted values, 7 to 15, act like MB_OK. Slots of out past the returned count are left
    // unwritten.
    default: out[0] = IDOK; return 1;
  }
}

// Default-button flags are not consulted: MB_YESNOCANCEL gives IDYES, and MB_ABORTRETRYIGNORE,
// offering neither OK nor Yes, gives IDABORT.
int DefaultMessageBoxAnswer(UINT type) {
  int buttons[3];
  int n = MessageBoxButtons(type, buttons);
  for (int i = 0; i < n; ++i)
    if (buttons[i] == IDOK || buttons[i] == IDYES) return buttons[i];
  return buttons[0];
}

}  // namespace korvel::win

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  return korvel::win::CurrentBackend().MessageBox(owner, text ? text : "",
                                                  caption ? caption : "Error", type);
}

BOOL MessageBeep(UINT type) {
  korvel::win::CurrentBackend().Beep(type);
  return TRUE;
}
