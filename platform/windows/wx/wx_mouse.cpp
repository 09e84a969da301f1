// Scroll bars, the mouse, the capture and the pointer's shape on the toolkit.
#include <wx/cursor.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <filesystem>

#include "platform/windows/common_dialogs.h"
#include "platform/windows/mouse.h"
#include "platform/windows/scroll.h"
#include "platform/windows/window_state.h"
#include "platform/windows/wx/wx_parts.h"

namespace korvel::win::wxparts {

namespace {

wxWindow* Widget(HWND h) {
  c_Window* w = WindowState(h);
  return w ? static_cast<wxWindow*>(w->backendData) : nullptr;
}

wxWindow* g_captured = nullptr;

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
  if (!w || w->cls != WindowClass::Dialog || !w->parent) return;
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
  widget->Bind(wxEVT_MOUSE_CAPTURE_LOST, [widget](wxMouseCaptureLostEvent&) {
    // The toolkit took it away (another program, a menu): the layer lets go too.
    if (g_captured == widget) g_captured = nullptr;
    ReleaseCapture();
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

void Capture(HWND h) {
  wxWindow* widget = Widget(h);
  if (g_captured == widget) return;
  if (g_captured && g_captured->HasCapture()) g_captured->ReleaseMouse();
  g_captured = nullptr;
  if (widget) {
    widget->CaptureMouse();
    g_captured = widget;
  }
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
