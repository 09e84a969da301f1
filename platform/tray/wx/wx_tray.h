#pragma once
// The notification area on the desktop: icons of our tray layer shown with the toolkit's
// task-bar icons (wxWidgets, GTK 3), the mouse reported back as the icons' callback messages.
#include "platform/windows/types.h"

namespace korvel::tray {

// Shows the tray layer's icons (those there already and those to come) on the desktop.  Needs
// the real-window backend started (korvel::win::StartWindowed); false when it is not, or when
// the desktop has no notification area (icons then stay in memory only).  Tests on a bare
// display pass force to make the toolkit icons anyway (nobody sees them).
bool StartDesktopTray(bool force = false);
// Takes the icons off the desktop; they stay in the tray layer.
void StopDesktopTray();
// For tests of the toolkit path: the toolkit reports a double click (true) or a right-button
// release (false) on the icon; false when it is not shown.
bool ToolkitTrayClick(HWND window, UINT id, bool doubleClick);

}  // namespace korvel::tray
