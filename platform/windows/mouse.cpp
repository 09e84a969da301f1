// Screen coordinates, hit-testing and the right click.
#include "platform/windows/mouse.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/windows/backend.h"
#include "platform/windows/headless.h"
#include "platform/windows/menu.h"
#include "platform/windows/window_internal.h"

namespace korvel::win {

namespace {

// The window's client origin on the screen: a top-level window's rectangle is on the screen,
// a child's in its parent's client area.
POINT Origin(HWND window) {
  // Adds up the rectangles' corners from the window to its top-level ancestor: a child at (10, 20)
  // in a top-level window at (100, 50) gives (110, 70).
  POINT at;
  for (c_Window* w = WindowState(window); w; w = WindowState(w->parent)) {
    at.x += w->rect.left;
    at.y += w->rect.top;
    if (!w->parent) break;
  }
  return at;
}

// The right and bottom edges lie outside, so two windows that touch never both claim a point: left
// 0 and right 10 hold x from 0 to 9.
bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The point is in window's client area, and each step down takes off the child's corner to keep
// that true. Only visibility is checked, so a disabled child is found too; with no child under the
// point the answer is window itself.
HWND Deepest(HWND window, POINT client) {
  c_Window* w = WindowState(window);
  if (!w) return nullptr;
  // Later children lie above earlier ones.
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    c_Window* c = WindowState(*it);
    if (!c || !c->visible || !Contains(c->rect, client)) continue;
    return Deepest(*it, POINT{client.x - c->rect.left, client.y - c->rect.top});
  }
  return window;
}

}  // namespace

namespace user {

bool ContextMenu(HWND window, POINT screen) {
  if (!IsWindow(window) || !IsWindowVisible(window)) return false;
  // The headless pointer is moved before the message goes out, so it already stands at the click
  // when the handler runs. With another backend the cast gives null and the pointer is left alone.
  if (auto* headless = dynamic_cast<c_HeadlessBackend*>(&CurrentBackend())) headless->SetCursorPos(screen);
  SendMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
               MAKELPARAM(static_cast<unsigned>(screen.x), static_cast<unsigned>(screen.y)));
  return true;
}

bool Wheel(HWND window, int notches) {
  if (!IsWindow(window) || !IsWindowVisible(window) || notches == 0) return false;
  POINT at{};
  GetCursorPos(&at);
  // The turn is cut to 16 bits to fit the high word: one notch down is -120, sent as 0xFF88, which
  // the receiver must read as a signed 16-bit number.
  SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<unsigned>(notches * WHEEL_DELTA) & 0xFFFF),
               MAKELPARAM(static_cast<unsigned>(at.x), static_cast<unsigned>(at.y)));
  return true;
}

}  // namespace user

}  // namespace korvel::win

using namespace korvel::win;

BOOL ClientToScreen(HWND window, POINT* point) {
  if (!point || !IsWindow(window)) return FALSE;
  POINT o = Origin(window);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  if (!point || !IsWindow(window)) return FALSE;
  POINT o = Origin(window);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

HWND WindowFromPoint(POINT point) {
  std::vector<HWND> tops = TopLevelWindows();
  // The most recently made top-level window is taken as the one in front.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    c_Window* w = WindowState(*it);
    if (!w || !w->visible || w->minimized || !Contains(w->rect, point)) continue;
    return Deepest(*it, POINT{point.x - w->rect.left, point.y - w->rect.top});
  }
  return nullptr;
}

namespace korvel::win {

namespace {

// One state for the whole process, with its fields guarded by mutex. The mutex is not recursive,
// so the lock must be given up before a message or backend call that could lead back to GetCapture
// or SetCursor.
struct MouseState {
  std::mutex mutex;
  HWND capture = nullptr;
  HCURSOR cursor = nullptr;
  std::map<std::pair<HINSTANCE, std::string>, HCURSOR> byName;
  std::map<HCURSOR, CursorResource> cursors;
  std::uintptr_t next = 1;
};

// Built on first use, so a cursor registered during static initialisation finds the state ready.
MouseState& S() {
  static MouseState state;
  return state;
}

constexpr std::uintptr_t kArrow = 32512;
// Stock cursors are their IDC_ number; ours are numbered from here.
constexpr std::uintptr_t kFirstResourceCursor = 0x10000;

// Narrowing to 16 bits first keeps a negative x out of the y half. Under capture the point can lie
// left of or above the window: x = -5 is sent as 0xFFFB.
LPARAM PointParam(POINT p) {
  return MAKELPARAM(static_cast<unsigned>(static_cast<std::uint16_t>(p.x)),
                    static_cast<unsigned>(static_cast<std::uint16_t>(p.y)));
}

// Where a mouse message about window at client point goes: the capture's window when one has
// it (the point moved into its client area), else window.
std::pair<HWND, POINT> Target(HWND window, POINT client) {
  HWND capture = GetCapture();
  if (!capture || capture == window) return {window, client};
  POINT p = client;
  ClientToScreen(window, &p);
  ScreenToClient(capture, &p);
  return {capture, p};
}

}  // namespace

bool RegisterCursorResource(HINSTANCE module, const char* name, int hotX, int hotY) {
  if (!name) return false;
  std::lock_guard<std::mutex> lock(S().mutex);
  auto key = std::make_pair(module, std::string(name));
  // Registering the same name again for a module keeps the first handle and hot spot and still
  // reports success.
  if (S().byName.count(key)) return true;
  // The first handle is 0x10001. Staying above the stock range lets CursorOf tell both sorts apart
  // by value alone.
  HCURSOR h = reinterpret_cast<HCURSOR>(kFirstResourceCursor + S().next++);
  S().byName[key] = h;
  S().cursors[h] = CursorResource{0, name, hotX, hotY};
  return true;
}

CursorResource CursorOf(HCURSOR cursor) {
  auto n = reinterpret_cast<std::uintptr_t>(cursor);
  if (n && n < kFirstResourceCursor) return CursorResource{n, "", 0, 0};
  std::lock_guard<std::mutex> lock(S().mutex);
  auto it = S().cursors.find(cursor);
  return it == S().cursors.end() ? CursorResource{kArrow, "", 0, 0} : it->second;
}

namespace user {

bool MouseButton(HWND window, POINT client, bool down) {
  // While a window has the capture, the state of the window passed in no longer matters, because
  // Target sends the message to the capturing one.
  if (!IsWindow(window) || (!GetCapture() && (!IsWindowVisible(window) || !IsWindowEnabled(window))))
    return false;
  auto [target, p] = Target(window, client);
  SendMessageA(target, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0, PointParam(p));
  return true;
}

bool MouseMove(HWND window, POINT client, bool leftDown) {
  // Unlike MouseButton, this does not ask whether the window is enabled, so a disabled one still
  // gets moves.
  if (!IsWindow(window) || (!GetCapture() && !IsWindowVisible(window))) return false;
  auto [target, p] = Target(window, client);
  SendMessageA(target, WM_MOUSEMOVE, leftDown ? MK_LBUTTON : 0, PointParam(p));
  return true;
}

}  // namespace user

}  // namespace korvel::win

HWND SetCapture(HWND window) {
  HWND old;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    old = S().capture;
    // The new capture is stored before the old window hears of it, so its handler already sees the
    // new state. An invalid window leaves nobody with the capture.
    S().capture = IsWindow(window) ? window : nullptr;
  }
  if (old && old != window) SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  // The capture is read again because the WM_CAPTURECHANGED handler may have changed it.
  CurrentBackend().CaptureChanged(GetCapture());
  return old;
}

BOOL ReleaseCapture() {
  HWND old;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    old = S().capture;
    S().capture = nullptr;
  }
  if (old) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  CurrentBackend().CaptureChanged(nullptr);
  return TRUE;
}

HWND GetCapture() {
  std::lock_guard<std::mutex> lock(S().mutex);
  // A destroyed window keeps no capture.
  if (S().capture && !IsWindow(S().capture)) S().capture = nullptr;
  return S().capture;
}

HCURSOR LoadCursorA(HINSTANCE module, const char* name) {
  auto n = reinterpret_cast<std::uintptr_t>(name);
  // A stock name is a number in pointer form. It has to be sorted out before the lookup below,
  // which reads name as text.
  if (!module && n && n < kFirstResourceCursor) return reinterpret_cast<HCURSOR>(n);
  if (!name || n < kFirstResourceCursor) return nullptr;
  std::lock_guard<std::mutex> lock(S().mutex);
  auto it = S().byName.find({module, name});
  return it == S().byName.end() ? nullptr : it->second;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    old = S().cursor;
    S().cursor = cursor;
  }
  // The backend hears only of real changes, and outside the lock.
  if (old != cursor) CurrentBackend().CursorChanged(cursor);
  return old;
}

HCURSOR GetCursor() {
  std::lock_guard<std::mutex> lock(S().mutex);
  return S().cursor;
}
