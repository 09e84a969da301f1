#pragma once
// Running a window of the library from the command line: the real-window backend when the
// korvel command was built with it and a display is there, else a clear message (exit 1).
#include <iostream>
#include <string>

#ifdef KORVEL_HAVE_WX_BACKEND
#include "platform/windows/wx/wx_backend.h"
#endif

namespace korvel::cli {

// Calls open() with real windows up and waits until the last window of ours is closed.
template <typename Open>
int RunInWindow(const std::string& command, Open open) {
#ifdef KORVEL_HAVE_WX_BACKEND
  if (korvel::win::StartWindowed()) {
    open();
    korvel::win::RunWindowedLoop();
    korvel::win::StopWindowed();
    return 0;
  }
  std::cerr << "korvel " << command << ": no display to open a window on (is DISPLAY set?)\n";
#else
  (void)open;
  std::cerr << "korvel " << command << ": this korvel was built without the window backend (wxWidgets)\n";
#endif
  return 1;
}

}  // namespace korvel::cli
