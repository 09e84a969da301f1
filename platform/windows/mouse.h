#pragma once
// The mouse: screen and client coordinates, the window under a point.
#include "platform/windows/types.h"

BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// The deepest visible window of ours under the screen point; null when none.
HWND WindowFromPoint(POINT point);
