// Scroll bars, the mouse, the capture and the pointer's shape on the toolkit.
#include <wx/bookctrl.h>
#include <wx/cursor.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/windows/common_dialogs.h"
#include "platform/windows/mouse.h"
#include "platform/windows/scroll.h"
#include "platform/windows/window_state.h"
#include "platform/windows/wx/wx_backend.h"
#include "platform/windows/wx/wx_parts.h"

namespace korvel::win::wxparts {

namespace {

void BindScroll(wxWindow* widget, HWND h, int bar) {
  int orient = bar == SB_HORZ ? wxHORIZONTAL : wxVERTICAL;
  auto forward = [h, bar, orient](UINT code) {
    return [h, bar, orient, code](wxScrollWinEvent& e) {
      if (e.GetOrientation() != orient) {
        e.Skip();
        return;
      }
      c_Window* w = WindowState(h);
      user::Scroll(h, bar, code, e.GetPosition() + (w ? w->scroll[bar].min : 0));
    };
  };
  widget->Bind(wxEVT_SCROLLWIN_TOP, forward(SB_TOP));
  widget->Bind(wxEVT_SCROLLWIN_BOTTOM, forward(SB_BOTTOM));
  widget->Bind(wxEVT_SCROLLWIN_LINEUP, forward(SB_LINEUP));
  widget->Bind(wxEVT_SCROLLWIN_LINEDOWN, forward(SB_LINEDOWN));
  widget->Bind(wxEVT_SCROLLWIN_PAGEUP, forward(SB_PAGEUP));
  widget->Bind(wxEVT_SCROLLWIN_PAGEDOWN, forward(SB_PAGEDOWN));
  widget->Bind(wxEVT_SCROLLWIN_THUMBTRACK, forward(SB_THUMBTRACK));
  widget->Bind(wxEVT_SCROLLWIN_THUMBRELEASE, forward(SB_THUMBPOSITION));
}

}  // namespace

long ScrollStyle(HWND h) {
  c_Window* w = WindowState(h);
  if (!w || w->cls != WindowClass::Dialog || !w->parent) return 0;
  return ((w->style & WS_VSCROLL) ? wxVSCROLL : 0) | ((w->style & WS_HSCROLL) ? wxHSCROLL : 0) |
         ((w->style & (WS_VSCROLL | WS_HSCROLL)) ? wxALWAYS_SHOW_SB : 0);
}

void BindMouse(wxWindow* widget, HWND h) {
  c_Window* w = WindowState(h);
  if (!w) return;
  // A static text lets the mouse through to its dialog, as it does on the system the dialogs
  // were written for (the toolkit gives the text the events of the pixels it covers).
  c_Window* owner = w->parent ? WindowState(w->parent) : nullptr;
  if (w->cls == WindowClass::Control && w->kind == ControlKind::Static && owner && owner->parent) {
    HWND parent = w->parent;
    auto toParent = [widget](const wxMouseEvent& e) {
      wxPoint p = widget->GetPosition() + e.GetPosition();
      return POINT{p.x, p.y};
    };
    widget->Bind(wxEVT_LEFT_DOWN, [parent, toParent](wxMouseEvent& e) {
      user::MouseButton(parent, toParent(e), true);
      e.Skip();
    });
    widget->Bind(wxEVT_LEFT_UP, [parent, toParent](wxMouseEvent& e) {
      user::MouseButton(parent, toParent(e), false);
      e.Skip();
    });
    widget->Bind(wxEVT_MOTION, [parent, toParent](wxMouseEvent& e) {
      user::MouseMove(parent, toParent(e), e.LeftIsDown());
      e.Skip();
    });
    return;
  }
  if (w->cls != WindowClass::Dialog || !w->parent) return;
  if (w->style & WS_HSCROLL) BindScroll(widget, h, SB_HORZ);
  if (w->style & WS_VSCROLL) BindScroll(widget, h, SB_VERT);
  widget->Bind(wxEVT_LEFT_DOWN, [h](wxMouseEvent& e) {
    user::MouseButton(h, POINT{e.GetX(), e.GetY()}, true);
    e.Skip();
  });
  widget->Bind(wxEVT_LEFT_UP, [h](wxMouseEvent& e) {
    user::MouseButton(h, POINT{e.GetX(), e.GetY()}, false);
    e.Skip();
  });
  widget->Bind(wxEVT_MOTION, [h](wxMouseEvent& e) {
    user::MouseMove(h, POINT{e.GetX(), e.GetY()}, e.LeftIsDown());
    e.Skip();
  });
}

void SyncScroll(wxWindow* widget, HWND h) {
  c_Window* w = WindowState(h);
  // Only child dialogs are made with the toolkit's scroll bars (controls keep their own).
  if (!w || w->cls != WindowClass::Dialog || !w->parent) return;
  for (int bar : {SB_HORZ, SB_VERT}) {
    if (!(w->style & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL))) continue;
    const ScrollBarState& s = w->scroll[bar];
    int orient = bar == SB_HORZ ? wxHORIZONTAL : wxVERTICAL;
    int range = s.max - s.min + 1;
    // A disabled bar's thumb fills it, so there is nowhere to drag it.
    widget->SetScrollbar(orient, s.enabled ? s.pos - s.min : 0, s.enabled ? static_cast<int>(s.page) : range, range);
  }
}

void Capture(HWND) {
  // Nothing to ask of the toolkit: while a button is held (the drags the layer's capture is
  // for) the toolkit already sends every motion and the release to the window pressed, and
  // the layer routes them on to the capturing window.  Grabbing the pointer as well broke that
  // grab on GTK, and the drag lost its motions.
}

void ShowCursor(HCURSOR cursor) {
  CursorResource c = CursorOf(cursor);
  wxCursor shown(wxCURSOR_ARROW);
  if (c.stock == reinterpret_cast<std::uintptr_t>(IDC_SIZEALL)) shown = wxCursor(wxCURSOR_SIZING);
  else if (c.stock == reinterpret_cast<std::uintptr_t>(IDC_WAIT)) shown = wxCursor(wxCURSOR_WAIT);
  if (!c.picture.empty()) {
    std::string help = HelpFolder();
    std::filesystem::path png = std::filesystem::path(help).parent_path() / "bitmaps" / (c.picture + ".png");
    wxImage image;
    if (!help.empty() && std::filesystem::exists(png) && image.LoadFile(wxString::FromUTF8(png.c_str()), wxBITMAP_TYPE_PNG)) {
      image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, c.hotX);
      image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, c.hotY);
      shown = wxCursor(image);
    }
  }
  wxSetCursor(shown);
}

}  // namespace korvel::win::wxparts

namespace korvel::win {

RECT ToolkitScreenRect(HWND window) {
  c_Window* w = WindowState(window);
  auto* widget = w ? static_cast<wxWindow*>(w->backendData) : nullptr;
  if (!widget) return RECT{};
  wxPoint at = widget->GetScreenPosition();
  wxSize size = widget->GetSize();
  return RECT{at.x, at.y, at.x + size.x, at.y + size.y};
}

POINT ToolkitTabPoint(HWND tab, int index) {
  c_Window* w = WindowState(tab);
  auto* book = w ? dynamic_cast<wxBookCtrlBase*>(static_cast<wxWindow*>(w->backendData)) : nullptr;
  if (!book) return POINT{};
  // The tabs' row: find where the page's tab begins and take a point a little inside it.
  wxSize size = book->GetSize();
  for (int y = 4; y < std::min(size.y, 40); y += 4)
    for (int x = 2; x < size.x; x += 2) {
      long flags = 0;
      if (book->HitTest(wxPoint(x, y), &flags) == index) {
        wxPoint screen = book->ClientToScreen(wxPoint(x + 12, y + 4));
        return POINT{screen.x, screen.y};
      }
    }
  return POINT{};
}

}  // namespace korvel::win
