// The notification area's icons.
#include "platform/tray/tray.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <memory>
#include <mutex>

#include "platform/canvas/canvas.h"
#include "platform/windows/window.h"

namespace korvel::tray {

namespace {

// The process-wide list of icons and the backend that displays them. Each state has its own
// allocation, so pointers handed out survive growth of the vector and end only when that icon is
// removed. The backend is not owned.
struct Area {
  std::mutex mutex;
  std::vector<std::unique_ptr<TrayIconState>> icons;
  c_TrayBackend* backend = nullptr;
};

Area& A() {
  static Area area;
  return area;
}

// The caller holds the lock.
TrayIconState* Find(Area& a, HWND window, UINT id) {
  for (auto& icon : a.icons)
    if (icon->window == window && icon->id == id) return icon.get();
  return nullptr;
}

// Touches only the members that uFlags names, so a change of tooltip alone keeps the picture and
// the callback message.
void Apply(TrayIconState& icon, const NOTIFYICONDATAA& data) {
  if (data.uFlags & NIF_MESSAGE) icon.callbackMessage = data.uCallbackMessage;
  // strnlen stops at the end of the array when the text fills it without a NUL.
  if (data.uFlags & NIF_TIP) icon.tip.assign(data.szTip, strnlen(data.szTip, sizeof data.szTip));
  if ((data.uFlags & NIF_ICON) && data.hIcon) icon.icon = CopyImage(*data.hIcon);
}

}  // namespace

kv::canvas::Image CopyImage(const kv::canvas::Image& image) {
  if (!image.Valid()) return {};
  kv::canvas::Image copy(image.Width(), image.Height());
  for (int y = 0; y < image.Height(); ++y)
    std::memcpy(copy.Row(y), image.Row(y), sizeof(std::uint32_t) * image.Width());
  copy.MarkDirty();
  return copy;
}

// Only swaps the pointer. Icons already present are not announced to the new backend; whoever
// installs it has to go through HeadlessTrayIcons.
c_TrayBackend* SetTrayBackend(c_TrayBackend* backend) {
  Area& a = A();
  std::lock_guard<std::mutex> lock(a.mutex);
  return std::exchange(a.backend, backend);
}

// The pointers refer to the live states, not copies: a later NIM_MODIFY shows through them, and
// NIM_DELETE or ClearTrayIcons ends them.
std::vector<const TrayIconState*> HeadlessTrayIcons() {
  Area& a = A();
  std::lock_guard<std::mutex> lock(a.mutex);
  std::vector<const TrayIconState*> out;
  for (auto& icon : a.icons) out.push_back(icon.get());
  return out;
}

const TrayIconState* FindTrayIcon(HWND window, UINT id) {
  Area& a = A();
  std::lock_guard<std::mutex> lock(a.mutex);
  return Find(a, window, id);
}

bool ClickTrayIcon(HWND window, UINT id, UINT mouseMessage) {
  UINT callback = 0;
  {
    Area& a = A();
    std::lock_guard<std::mutex> lock(a.mutex);
    TrayIconState* icon = Find(a, window, id);
    if (!icon) return false;
    // Copied out so that the message is posted after the lock is released.
    callback = icon->callbackMessage;
  }
  return PostMessageA(window, callback, id, static_cast<LPARAM>(mouseMessage)) != FALSE;
}

void ClearTrayIcons() {
  Area& a = A();
  std::vector<std::pair<HWND, UINT>> gone;
  c_TrayBackend* backend;
  {
    std::lock_guard<std::mutex> lock(a.mutex);
    // The states are destroyed by the clear below, so the names the backend needs are saved first.
    for (auto& icon : a.icons) gone.emplace_back(icon->window, icon->id);
    a.icons.clear();
    backend = a.backend;
  }
  if (backend)
    for (auto& [window, id] : gone) backend->Removed(window, id);
}

}  // namespace korvel::tray

using namespace korvel::tray;

BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data) {
  if (!data) return FALSE;
  Area& a = A();
  c_TrayBackend* backend;
  // Stays null for NIM_DELETE, which is how the code after the lock chooses between Shown and
  // Removed.
  TrayIconState* shown = nullptr;
  {
    std::lock_guard<std::mutex> lock(a.mutex);
    backend = a.backend;
    TrayIconState* icon = Find(a, data->hWnd, data->uID);
    switch (message) {
      case NIM_ADD: {
        if (icon || !IsWindow(data->hWnd)) return FALSE;
        auto fresh = std::make_unique<TrayIconState>();
        fresh->window = data->hWnd;
        fresh->id = data->uID;
        Apply(*fresh, *data);
        shown = fresh.get();
        a.icons.push_back(std::move(fresh));
        break;
      }
      case NIM_MODIFY:
        if (!icon) return FALSE;
        Apply(*icon, *data);
        shown = icon;
        break;
      case NIM_DELETE: {
        if (!icon) return FALSE;
        a.icons.erase(std::find_if(a.icons.begin(), a.icons.end(),
                                   [icon](const auto& p) { return p.get() == icon; }));
        break;
      }
      default:
        return FALSE;
    }
  }
  // The backend is called without the lock, so it can use the functions above without blocking on
  // the mutex. The state that shown points to has to stay in the list until Shown returns.
  if (backend) {
    if (shown) backend->Shown(*shown);
    else backend->Removed(data->hWnd, data->uID);
  }
  return TRUE;
}
