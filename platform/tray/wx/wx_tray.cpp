// Task-bar icons for the tray layer.
#include "platform/tray/wx/wx_tray.h"

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/taskbar.h>

#include <algorithm>
#include <map>
#include <memory>

#include "platform/tray/tray.h"
#include "platform/windows/window.h"
#include "platform/windows/wx/wx_backend.h"

namespace korvel::tray {

namespace {

// The image's premultiplied pixels as a toolkit icon.
wxIcon ToIcon(const kv::canvas::Image& image) {
  const int w = image.Width(), h = image.Height();
  wxImage picture(w, h);
  // A new wxImage has no alpha channel, and SetAlpha below needs one.
  picture.InitAlpha();
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = image.Row(y);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = row[x];
      const unsigned a = p >> 24;
      // Undoes the premultiplication: a component of 64 at alpha 128 becomes 64 * 255 / 128 = 127.
      // Alpha 0 gives 0 instead of dividing by zero, and a component larger than its alpha is
      // capped at 255.
      auto un = [a](unsigned c) { return static_cast<unsigned char>(a ? std::min(255u, c * 255 / a) : 0); };
      picture.SetRGB(x, y, un((p >> 16) & 0xff), un((p >> 8) & 0xff), un(p & 0xff));
      picture.SetAlpha(x, y, static_cast<unsigned char>(a));
    }
  }
  wxIcon icon;
  icon.CopyFromBitmap(wxBitmap(picture));
  return icon;
}

// One icon on the real task bar. It turns the toolkit's left double click and right button release
// into the callback message that the window asked for.
class c_DesktopIcon : public wxTaskBarIcon {
 public:
  c_DesktopIcon(HWND window, UINT id) : window_(window), id_(id) {
    Bind(wxEVT_TASKBAR_LEFT_DCLICK, [this](wxTaskBarIconEvent&) { Report(WM_LBUTTONDBLCLK); });
    Bind(wxEVT_TASKBAR_RIGHT_UP, [this](wxTaskBarIconEvent&) { Report(WM_RBUTTONUP); });
  }
  // Without a valid picture nothing is set on the task bar, the tooltip included, but the callback
  // is still taken over. The state is complete on each call, so a change of tooltip sets the same
  // picture again.
  void Show(const TrayIconState& state) {
    callback_ = state.callbackMessage;
    if (state.icon.Valid())
      SetIcon(wxBitmapBundle(ToIcon(state.icon)), wxString::From8BitData(state.tip.c_str()));
  }
  void Report(UINT mouseMessage) {
    // A callback of 0 means that the window gave no message, and the click is dropped.
    if (callback_) PostMessageA(window_, callback_, id_, static_cast<LPARAM>(mouseMessage));
  }

 private:
  HWND window_;
  UINT id_;
  UINT callback_ = 0;
};

class c_DesktopTray : public c_TrayBackend {
 public:
  ~c_DesktopTray() override {
    for (auto& [key, icon] : icons_) icon->RemoveIcon();
  }
  void Shown(const TrayIconState& state) override {
    // Adds and changes both arrive here: the lookup makes an empty slot for a new window and id,
    // and the next line fills it.
    auto& icon = icons_[{state.window, state.id}];
    if (!icon) icon = std::make_unique<c_DesktopIcon>(state.window, state.id);
    icon->Show(state);
  }
  void Removed(HWND window, UINT id) override {
    auto it = icons_.find({window, id});
    if (it == icons_.end()) return;
    it->second->RemoveIcon();
    icons_.erase(it);
  }
  c_DesktopIcon* Find(HWND window, UINT id) {
    auto it = icons_.find({window, id});
    return it == icons_.end() ? nullptr : it->second.get();
  }

 private:
  std::map<std::pair<HWND, UINT>, std::unique_ptr<c_DesktopIcon>> icons_;
};

// Set only while the desktop tray is running; g_previous is the backend to put back afterwards.
std::unique_ptr<c_DesktopTray> g_tray;
c_TrayBackend* g_previous = nullptr;

}  // namespace

bool StartDesktopTray(bool force) {
  if (g_tray) return true;
  // force skips only the check for a task bar; a windowed session is needed either way.
  if (!win::Windowed() || (!force && !wxTaskBarIcon::IsAvailable())) return false;
  g_tray = std::make_unique<c_DesktopTray>();
  g_previous = SetTrayBackend(g_tray.get());
  // Icons added before the switch were never announced to this backend, so they are shown now.
  for (const TrayIconState* icon : HeadlessTrayIcons()) g_tray->Shown(*icon);
  return true;
}

void StopDesktopTray() {
  if (!g_tray) return;
  // The old backend goes back first, so that the tray layer no longer points to this one when it
  // is destroyed.
  SetTrayBackend(g_previous);
  g_tray.reset();
}

// Sends the icon the event that the toolkit would send, so the click runs through the handlers
// bound in c_DesktopIcon. Without doubleClick it is a right button release. True means that the
// icon was found, not that a message was posted.
bool ToolkitTrayClick(HWND window, UINT id, bool doubleClick) {
  c_DesktopIcon* icon = g_tray ? g_tray->Find(window, id) : nullptr;
  if (!icon) return false;
  wxTaskBarIconEvent event(doubleClick ? wxEVT_TASKBAR_LEFT_DCLICK : wxEVT_TASKBAR_RIGHT_UP, icon);
  icon->ProcessEvent(event);
  return true;
}

}  // namespace korvel::tray
