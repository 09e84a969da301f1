#pragma once
// The notification area of the task bar, shaped as the shell's Shell_NotifyIconA: an icon is
// named by its window and id, shows a picture and a tooltip, and reports the mouse by posting
// its callback message to the window (wParam = the icon's id, lParam = the mouse message, e.g.
// WM_LBUTTONDBLCLK or WM_RBUTTONUP).  Every call is made on the thread that owns the window.
//
// The icons live in the current tray backend: by default an in-memory one that tests look into
// (HeadlessTrayIcons) and click (ClickTrayIcon); a desktop backend can replace it.
#include <string>
#include <vector>

#include "platform/canvas/image.h"
#include "platform/windows/types.h"

constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;

constexpr DWORD NIM_ADD = 0x0;
constexpr DWORD NIM_MODIFY = 0x1;
constexpr DWORD NIM_DELETE = 0x2;

constexpr UINT NIF_MESSAGE = 0x1;
constexpr UINT NIF_ICON = 0x2;
constexpr UINT NIF_TIP = 0x4;

struct NOTIFYICONDATAA {
  HWND hWnd = nullptr;
  UINT uID = 0;
  UINT uFlags = 0;                 // which of the members below count
  UINT uCallbackMessage = 0;       // NIF_MESSAGE
  const kv::canvas::Image* hIcon = nullptr;  // NIF_ICON: copied, the caller keeps its image
  char szTip[128] = {};            // NIF_TIP: NUL-terminated, single-byte text
};

// NIM_ADD (refused when the icon exists or the window does not), NIM_MODIFY and NIM_DELETE
// (refused when the icon does not exist).
BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data);

namespace korvel::tray {

struct TrayIconState {
  HWND window = nullptr;
  UINT id = 0;
  UINT callbackMessage = 0;
  std::string tip;
  kv::canvas::Image icon;  // empty until one is given
};

class c_TrayBackend {
 public:
  virtual ~c_TrayBackend() = default;
  // The icon's state after an add or a change; the backend shows it.
  virtual void Shown(const TrayIconState& icon) = 0;
  virtual void Removed(HWND window, UINT id) = 0;
};

// Makes backend (nullptr: none) the one that shows the icons; returns the previous one.
c_TrayBackend* SetTrayBackend(c_TrayBackend* backend);

// What the notification area holds now, in the order the icons were added.
std::vector<const TrayIconState*> HeadlessTrayIcons();
const TrayIconState* FindTrayIcon(HWND window, UINT id);
// The user's mouse on an icon: posts its callback message; false when there is no such icon.
bool ClickTrayIcon(HWND window, UINT id, UINT mouseMessage);
// The notification area starts afresh (the desktop shell restarted): every icon is gone.
void ClearTrayIcons();

// A copy of an image's pixels.
kv::canvas::Image CopyImage(const kv::canvas::Image& image);

}  // namespace korvel::tray
