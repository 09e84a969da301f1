// The animation control and the list view on the toolkit: both are drawn here from the layer's
// state (the list view with the same row and column geometry as the layer's rectangles).
#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <filesystem>

#include "platform/canvas/canvas.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/list_view.h"
#include "platform/windows/paint.h"
#include "platform/windows/window_state.h"
#include "platform/windows/wx/wx_parts.h"

namespace korvel::win::wxparts {

namespace {

// Pictures live in a "bitmaps" folder beside the help folder: with help in /a/help and the name
// "find", the result is /a/bitmaps/find.png. The path is empty when there is no help folder or no
// name, which Paint takes as no picture.
std::filesystem::path BitmapPath(const std::string& name) {
  std::string help = HelpFolder();
  if (help.empty() || name.empty()) return {};
  return std::filesystem::path(help).parent_path() / "bitmaps" / (name + ".png");
}

// Shows the current frame of the control's strip.
class AnimationWidget : public wxWindow {
 public:
  AnimationWidget(wxWindow* parent, HWND h, const wxPoint& at, const wxSize& size)
      : wxWindow(parent, wxID_ANY, at, size, wxBORDER_NONE), handle_(h) {
    // wxAutoBufferedPaintDC requires this background style; Paint must then fill the whole client
    // area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
  }

 private:
  // The state is looked up again at each paint, since the widget keeps only the handle. The
  // parent's colour is filled in before any early return, so a control without a picture blends
  // into its dialog.
  void Paint() {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    c_Window* w = WindowState(handle_);
    if (!w || w->animation.name.empty() || w->animation.frames < 1) return;
    // The name is remembered before loading, so a missing or unreadable file is tried once and not
    // at every paint. Resetting the strip keeps the previous animation's picture from showing
    // under the new name.
    if (loaded_ != w->animation.name) {
      loaded_ = w->animation.name;
      std::filesystem::path png = BitmapPath(loaded_);
      strip_ = wxImage();
      if (!png.empty() && std::filesystem::exists(png)) strip_.LoadFile(wxString::FromUTF8(png.c_str()), wxBITMAP_TYPE_PNG);
    }
    if (!strip_.IsOk()) return;
    // Frames lie side by side in equal widths: a strip 320 pixels wide with 8 frames gives 40, and
    // frame 3 starts at x = 120. The width is zero when there are more frames than pixels, and
    // nothing is drawn then.
    int frameWidth = strip_.GetWidth() / w->animation.frames;
    if (frameWidth <= 0) return;
    wxImage frame = strip_.GetSubImage(wxRect(frameWidth * w->animation.frame, 0, frameWidth, strip_.GetHeight()));
    wxSize size = GetClientSize();
    // A frame larger than the control gets a negative offset, so it is cropped equally on both
    // sides.
    dc.DrawBitmap(wxBitmap(frame), (size.x - frameWidth) / 2, (size.y - strip_.GetHeight()) / 2, true);
  }

  HWND handle_;
  std::string loaded_;
  wxImage strip_;
};

// The report view: a header, then the rows from the top row on; owner-drawn rows are painted
// by the dialog through our canvas.
class ListViewWidget : public wxWindow {
 public:
  // wxWANTS_CHARS lets the arrow keys reach the key handler below instead of moving the focus
  // between the dialog's controls.
  ListViewWidget(wxWindow* parent, HWND h, const wxPoint& at, const wxSize& size)
      : wxWindow(parent, wxID_ANY, at, size, wxBORDER_SUNKEN | wxWANTS_CHARS), handle_(h) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
      SetFocus();
      int column = ColumnAt(e.GetX());
      if (e.GetY() < kListViewHeaderHeight) {
        if (column >= 0) user::ClickColumn(handle_, column);
        return;
      }
      int row = RowAt(e.GetY());
      if (row >= 0) user::ClickRow(handle_, row, e.ControlDown());
    });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
      // The header test is needed because RowAt's division rounds toward zero: a point just above
      // the first row would otherwise count as that row.
      int row = e.GetY() >= kListViewHeaderHeight ? RowAt(e.GetY()) : -1;
      if (row >= 0) user::DoubleClickRow(handle_, row);
    });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) { ScrollRows(e.GetWheelRotation() > 0 ? -3 : 3); });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
      c_Window* w = WindowState(handle_);
      if (!w) return;
      // With no focused row this stays -1, so Down goes to row 0. Up from row 0 gives -1, which is
      // swallowed without a move; -2 marks a key to pass on.
      int focus = -1;
      for (std::size_t i = 0; i < w->rows.size(); ++i)
        if (w->rows[i].state & LVIS_FOCUSED) focus = static_cast<int>(i);
      int key = e.GetKeyCode();
      int to = key == WXK_DOWN ? focus + 1 : key == WXK_UP ? focus - 1 : -2;
      if (to == -2) {
        e.Skip();
        return;
      }
      if (to >= 0 && static_cast<std::size_t>(to) < w->rows.size()) {
        user::ClickRow(handle_, to, false);
        SendMessageA(handle_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(to), FALSE);
      }
    });
    // Selection colours and the focus mark depend on the focus, so both changes repaint; Skip
    // leaves the toolkit its own focus handling.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { Refresh(); e.Skip(); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { Refresh(); e.Skip(); });
  }

 private:
  // Each column owns its left edge but not its right: with widths 100 and 50, x = 100 is column 1
  // and x = 150 is -1, past the last column.
  int ColumnAt(int x) const {
    c_Window* w = WindowState(handle_);
    int left = 0;
    for (std::size_t i = 0; w && i < w->columns.size(); ++i) {
      if (x >= left && x < left + w->columns[i].width) return static_cast<int>(i);
      left += w->columns[i].width;
    }
    return -1;
  }

  // Expects y at or below the header's lower edge. With top row 5, a point in the third visible
  // row gives 5 + 2 = 7; the empty space after the last row gives -1.
  int RowAt(int y) const {
    c_Window* w = WindowState(handle_);
    if (!w) return -1;
    int row = w->top + (y - kListViewHeaderHeight) / kListViewRowHeight;
    return row >= 0 && static_cast<std::size_t>(row) < w->rows.size() ? row : -1;
  }

  void ScrollRows(int delta) {
    c_Window* w = WindowState(handle_);
    if (!w) return;
    // Only whole rows count, so the last row can be scrolled fully into view. With 10 rows and 4
    // visible, the top row stops at 6: from 5, a step of 3 is cut to 6.
    int visible = std::max(1, (GetClientSize().y - kListViewHeaderHeight) / kListViewRowHeight);
    int last = std::max(0, static_cast<int>(w->rows.size()) - visible);
    w->top = std::clamp(w->top + delta, 0, last);
    Refresh();
  }

  void Paint() {
    wxAutoBufferedPaintDC dc(this);
    wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX)));
    dc.Clear();
    c_Window* w = WindowState(handle_);
    if (!w) return;
    dc.SetFont(GetFont());
    // The header.
    int left = 0;
    for (const ListColumn& c : w->columns) {
      wxRect r(left, 0, c.width, kListViewHeaderHeight);
      dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
      dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
      dc.DrawRectangle(r);
      dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
      Label(dc, c.text, r, c.format);
      left += c.width;
    }
    bool ownerDrawn = (w->style & LVS_OWNERDRAWFIXED) != 0;
    bool focused = HasFocus();
    // Painting starts at the top row and stops at the first one below the client area, so the cost
    // follows the visible rows, not the list's length.
    for (std::size_t i = static_cast<std::size_t>(std::max(0, w->top)); i < w->rows.size(); ++i) {
      int top = kListViewHeaderHeight + (static_cast<int>(i) - w->top) * kListViewRowHeight;
      if (top >= size.y) break;
      const ListRow& row = w->rows[i];
      // Without the focus, a selected row is highlighted only if the list has LVS_SHOWSELALWAYS.
      bool selected = (row.state & LVIS_SELECTED) && (focused || (w->style & LVS_SHOWSELALWAYS));
      // The row spans all columns or the client width, whichever is larger, so the highlight
      // reaches the right edge.
      wxRect r(0, top, std::max(left, size.x), kListViewRowHeight);
      if (ownerDrawn) {
        // The owner paints into an image of one row, with coordinates starting at 0,0 wherever the
        // row is on the screen. The canvas is gone before the image is copied.
        kv::canvas::Image image(r.width, r.height, kv::canvas::Rgb(255, 255, 255));
        {
          kv::canvas::Canvas canvas(image);
          PaintOwnerDrawn(handle_, canvas, static_cast<int>(i),
                          (selected ? ODS_SELECTED : 0) | ((row.state & LVIS_FOCUSED) && focused ? ODS_FOCUS : 0),
                          RECT{0, 0, r.width, r.height});
        }
        ShowCanvasImage(dc, image, r);
        continue;
      }
      if (selected) {
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(r);
      }
      dc.SetTextForeground(wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_LISTBOXTEXT));
      int x = 0;
      for (std::size_t c = 0; c < w->columns.size(); ++c) {
        wxRect cell(x, top, w->columns[c].width, kListViewRowHeight);
        // A row may hold fewer cells than there are columns; the missing ones stay blank.
        if (c < row.cells.size()) Label(dc, row.cells[c], cell, w->columns[c].format);
        x += w->columns[c].width;
      }
    }
  }

  // Draws header and cell text alike. Clipping keeps long text out of the next column, and a
  // column no wider than its padding shows none.
  void Label(wxDC& dc, const std::string& text, const wxRect& cell, int format) {
    wxRect inner = cell.Deflate(kListViewCellPadding, 0);
    if (inner.width <= 0) return;
    int align = format == LVCFMT_CENTER ? wxALIGN_CENTRE_HORIZONTAL : format == LVCFMT_RIGHT ? wxALIGN_RIGHT : wxALIGN_LEFT;
    wxDCClipper clip(dc, inner);
    dc.DrawLabel(ToWx(text), inner, align | wxALIGN_CENTRE_VERTICAL);
  }

  HWND handle_;
};

}  // namespace

// Copies the image's top left part, so the image must be at least as large as the target
// rectangle. Pixels are three bytes each, row by row: at width 100, pixel (2, 1) starts at byte
// 306.
void ShowCanvasImage(wxDC& dc, const kv::canvas::Image& image, const wxRect& where) {
  wxImage shown(where.width, where.height);
  unsigned char* rgb = shown.GetData();
  for (int y = 0; y < where.height; ++y)
    for (int x = 0; x < where.width; ++x) {
      kv::canvas::ColorRef c = image.Pixel(x, y);
      unsigned char* p = rgb + 3 * (y * where.width + x);
      p[0] = static_cast<unsigned char>(kv::canvas::RedOf(c));
      p[1] = static_cast<unsigned char>(kv::canvas::GreenOf(c));
      p[2] = static_cast<unsigned char>(kv::canvas::BlueOf(c));
    }
  dc.DrawBitmap(wxBitmap(shown), where.x, where.y);
}

// The parent window owns the new widget and deletes it with its other children.
wxWindow* MakeAnimation(wxWindow* parent, HWND window, const wxPoint& at, const wxSize& size) {
  return new AnimationWidget(parent, window, at, size);
}

wxWindow* MakeListView(wxWindow* parent, HWND window, const wxPoint& at, const wxSize& size) {
  return new ListViewWidget(parent, window, at, size);
}

// Only the two widgets drawn here from the layer's state need a repaint to show a change; any
// other widget is left alone.
void RefreshControl(wxWindow* widget, HWND) {
  if (dynamic_cast<AnimationWidget*>(widget) || dynamic_cast<ListViewWidget*>(widget)) widget->Refresh();
}

}  // namespace korvel::win::wxparts
