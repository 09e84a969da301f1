#pragma once
// Running a window of the library from the command line: the real-window backend when the
// korvel command was built with it and a display is there, else a clear message (exit 1).
#include <iostream>
#include <string>

#ifdef KORVEL_HAVE_WX_BACKEND
#include "platform/windows/wx/wx_backend.h"
#endif
#ifdef KORVEL_HAVE_DESKTOP_TRAY
#include "platform/tray/wx/wx_tray.h"
#endif

namespace korvel::cli {

// Calls open() with real windows up and waits until the last window of ours is closed.
template <typename Open>
int RunInWindow(const std::string& command, Open open) {
#ifdef KORVEL_HAVE_WX_BACKEND
  if (korvel::win::StartWindowed()) {
#ifdef KORVEL_HAVE_DESKTOP_TRAY
    // Plug-ins' tray icons (the weather's temperature) show on the desktop while windows are up;
    // without a notification area they stay in memory, which is no reason to refuse the window.
    korvel::tray::StartDesktopTray();
#endif
    open();
    korvel::win::RunWindowedLoop();
#ifdef KORVEL_HAVE_DESKTOP_TRAY
    korvel::tray::StopDesktopTray();
#endif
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
