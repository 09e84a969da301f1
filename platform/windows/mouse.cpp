// Screen coordinates, hit-testing and the right click.
#include "platform/windows/mouse.h"

#include "platform/windows/backend.h"
#include "platform/windows/headless.h"
#include "platform/windows/window_internal.h"

namespace korvel::win {

namespace {

// The window's client origin on the screen: a top-level window's rectangle is on the screen,
// a child's in its parent's client area.
POINT Origin(HWND window) {
  POINT at;
  for (c_Window* w = WindowState(window); w; w = WindowState(w->parent)) {
    at.x += w->rect.left;
    at.y += w->rect.top;
    if (!w->parent) break;
  }
  return at;
}

bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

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
  if (auto* headless = dynamic_cast<c_HeadlessBackend*>(&CurrentBackend())) headless->SetCursorPos(screen);
  SendMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
               MAKELPARAM(static_cast<unsigned>(screen.x), static_cast<unsigned>(screen.y)));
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
