#pragma once
// The mouse: screen and client coordinates, the window under a point, mouse capture and the
// pointer's shape.
#include <cstdint>
#include <string>

#include "platform/windows/module.h"
#include "platform/windows/types.h"

constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_MOUSEWHEEL = 0x020A;  // wParam high word: the signed turn, lParam: screen point
constexpr int WHEEL_DELTA = 120;         // one notch
constexpr UINT WM_CAPTURECHANGED = 0x0215;  // lParam: the window that now has the capture
constexpr WPARAM MK_LBUTTON = 0x0001;

BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// The deepest visible window of ours under the screen point; null when none.
HWND WindowFromPoint(POINT point);

// While a window has the capture, every mouse message goes to it, wherever the pointer is.
// The window that loses it hears WM_CAPTURECHANGED.  Returns the window that had it.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

struct HCURSOR__;
using HCURSOR = HCURSOR__*;
// The desktop's own pointers, for LoadCursorA(nullptr, ...).
#define IDC_ARROW (reinterpret_cast<const char*>(static_cast<std::uintptr_t>(32512)))
#define IDC_WAIT (reinterpret_cast<const char*>(static_cast<std::uintptr_t>(32514)))
#define IDC_SIZEALL (reinterpret_cast<const char*>(static_cast<std::uintptr_t>(32646)))

// A desktop pointer (module null, an IDC_ name) or a cursor resource of the module ("CUR_DRAG":
// the picture bitmaps/CUR_DRAG.png of our data folder, its hot spot registered with it).
HCURSOR LoadCursorA(HINSTANCE module, const char* name);
// Shows the pointer as cursor; returns the previous one.  Null hides nothing: the arrow shows.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

namespace korvel::win {

struct CursorResource {
  std::uintptr_t stock = 0;  // an IDC_ number, or 0 for a picture of ours
  std::string picture;       // "CUR_DRAG"
  int hotX = 0, hotY = 0;
};
bool RegisterCursorResource(HINSTANCE module, const char* name, int hotX, int hotY);
// What a cursor handle stands for (stock 32512 for an unknown or null one).
CursorResource CursorOf(HCURSOR cursor);

}  // namespace korvel::win
