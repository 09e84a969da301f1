#pragma once
// The user-interface backend behind our window layer.  Dialog code never sees it: it calls the
// Windows-shaped functions, and they hand what needs a screen to the current backend.  Two
// backends exist: headless (in memory, scripted by tests; the default) and real windows.
#include <string>

#include "platform/windows/types.h"

namespace korvel::win {

class c_UiBackend {
 public:
  virtual ~c_UiBackend() = default;

  // Shows a message box and returns the answer (IDOK, IDYES ...).
  virtual int MessageBox(HWND owner, const std::string& text, const std::string& caption,
                         UINT type) = 0;
  virtual void Beep(UINT type) = 0;
};

// The backend in use; the process starts with a headless one.
c_UiBackend& CurrentBackend();
// Makes backend current (null: the process's own headless backend) and returns the previous one.
c_UiBackend* SetBackend(c_UiBackend* backend);

}  // namespace korvel::win
