#include "platform/windows/wx/wx_backend.h"

#include "platform/codepage/codepage.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/html/htmlwin.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/printdlg.h>
#include <wx/radiobut.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/treectrl.h>
#include <wx/utils.h>
#include <wx/vlbox.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "platform/canvas/canvas.h"
#include "platform/windows/backend.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/dialog_skin.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "platform/windows/paint.h"
#include "platform/windows/window_internal.h"
#include "platform/windows/wx/wx_parts.h"

extern char** environ;

namespace korvel::win {

namespace {

// The system's texts are Windows-1252; the toolkit speaks UTF-8.
wxString ToWx(const std::string& text) {
  return wxString::FromUTF8(kv::canvas::Cp1252ToUtf8(text).c_str());
}

std::string ToCp1252(const wxString& text) {
  std::string out;
  for (wxUniChar c : text) {
    unsigned char b;
    if (korvel::codepage::FromUnicode(c.GetValue(), &b)) out += static_cast<char>(b);
  }
  return out;
}

wxWindow* WidgetOf(HWND h) {
  c_Window* w = WindowState(h);
  return w ? static_cast<wxWindow*>(w->backendData) : nullptr;
}

// Set while we copy our state into a widget, so the toolkit's echo of it is ignored.
int g_syncing = 0;
struct Syncing {
  Syncing() { ++g_syncing; }
  ~Syncing() { --g_syncing; }
};

void ShowImage(wxDC& dc, const kv::canvas::Image& image, const wxRect& where);

// Paints an owner-drawn item on an image of ours through our canvas, then shows the image: the
// dialog's drawing never depends on how the toolkit sets up its own drawing context.
// False when nothing painted it (then nothing is shown).
bool PaintItemOnto(wxDC& dc, HWND control, int item, UINT state, const wxRect& where) {
  if (where.width <= 0 || where.height <= 0) return true;
  kv::canvas::Image image(where.width, where.height, kv::canvas::Rgb(240, 240, 240));
  bool painted;
  {
    kv::canvas::Canvas canvas(image);
    painted = PaintOwnerDrawn(control, canvas, item, state, RECT{0, 0, where.width, where.height});
  }
  ShowImage(dc, image, where);
  return painted;
}

void ShowImage(wxDC& dc, const kv::canvas::Image& image, const wxRect& where) {
  wxparts::ShowCanvasImage(dc, image, where);
}

// The dialog skin's part in drawing: a dialog's background is painted by the skin (the
// toolkit's own colour when there is none, or when the window has a colour of its own), texts
// take the skin's colours and every control the skin's dialog font.
void PaintDialogBackground(wxWindow* widget, HWND h) {
  wxPaintDC dc(widget);
  wxSize size = widget->GetClientSize();
  c_DialogSkin* skin = DialogSkin();
  c_Window* w = WindowState(h);
  if (skin && (!w || w->background == kDefaultBackground) && size.x > 0 && size.y > 0) {
    kv::canvas::Image image(size.x, size.y, kv::canvas::Rgb(240, 240, 240));
    bool painted;
    {
      kv::canvas::Canvas canvas(image);
      painted = skin->PaintBackground(h, canvas, RECT{0, 0, size.x, size.y});
    }
    if (painted) {
      ShowImage(dc, image, wxRect(0, 0, size.x, size.y));
      return;
    }
  }
  dc.SetBackground(wxBrush(widget->GetBackgroundColour()));
  dc.Clear();
}

void BindSkinnedBackground(wxWindow* widget, HWND h) {
  widget->SetBackgroundStyle(wxBG_STYLE_PAINT);
  widget->Bind(wxEVT_PAINT, [widget, h](wxPaintEvent&) { PaintDialogBackground(widget, h); });
}

wxFont SkinFont(HWND dialog) {
  kv::canvas::FontFace face;
  c_DialogSkin* skin = DialogSkin();
  if (!skin || !skin->DialogFont(dialog, face)) return wxNullFont;
  wxFontInfo info(wxSize(0, face.height < 0 ? -face.height : std::max(8, face.height * 3 / 4)));
  info.FaceName(ToWx(face.face)).Bold(face.weight >= 600).Italic(face.italic).Underlined(face.underline)
      .Strikethrough(face.strikeOut);
  return wxFont(info);
}

// Gives a control of a dialog the skin's text colour and font.
void SkinControl(HWND h, wxWindow* widget) {
  c_Window* w = WindowState(h);
  c_DialogSkin* skin = DialogSkin();
  if (!w || !skin || w->cls != WindowClass::Control) return;
  wxFont font = SkinFont(TopLevelOf(h));
  if (font.IsOk()) widget->SetFont(font);
  switch (w->kind) {
    case ControlKind::Static:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::GroupBox: {
      COLORREF c = 0;
      if (skin->TextColour(h, c)) widget->SetForegroundColour(wxColour(GetRValue(c), GetGValue(c), GetBValue(c)));
      break;
    }
    default: break;
  }
}

// A message box: the skin's background, the background text colour and the dialog font (its
// texts and buttons are made when it is shown, and take both from the box).
void SkinMessageBox(wxDialog& box) {
  BindSkinnedBackground(&box, nullptr);
  COLORREF c = 0;
  if (DialogSkin()->TextColour(nullptr, c)) box.SetForegroundColour(wxColour(GetRValue(c), GetGValue(c), GetBValue(c)));
  wxFont font = SkinFont(nullptr);
  if (font.IsOk()) box.SetFont(font);
}

// After a dialog asked to be drawn again: its texts may have new colours.
void ReskinChildren(HWND h) {
  c_Window* w = WindowState(h);
  if (!w) return;
  for (HWND child : w->children) {
    wxWindow* widget = WidgetOf(child);
    if (!widget) continue;
    SkinControl(child, widget);
    c_Window* cw = WindowState(child);
    if (cw && cw->cls == WindowClass::Dialog) ReskinChildren(child);
    widget->Refresh();
  }
}

// The virtual key of a key that moves (arrows, Page Up/Down, Home, End); 0 for any other.
int MovingKey(int key) {
  switch (key) {
    case WXK_LEFT: case WXK_NUMPAD_LEFT: return VK_LEFT;
    case WXK_RIGHT: case WXK_NUMPAD_RIGHT: return VK_RIGHT;
    case WXK_UP: case WXK_NUMPAD_UP: return VK_UP;
    case WXK_DOWN: case WXK_NUMPAD_DOWN: return VK_DOWN;
    case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP: return VK_PRIOR;
    case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN: return VK_NEXT;
    case WXK_HOME: case WXK_NUMPAD_HOME: return VK_HOME;
    case WXK_END: case WXK_NUMPAD_END: return VK_END;
    default: return 0;
  }
}

// A control its dialog paints: each paint asks the dialog (WM_DRAWITEM) through our canvas.
class OwnerDrawnButton : public wxWindow {
 public:
  OwnerDrawnButton(wxWindow* parent, HWND handle, const wxPoint& at, const wxSize& size)
      : wxWindow(parent, wxID_ANY, at, size, wxBORDER_NONE | wxWANTS_CHARS), handle_(handle) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &OwnerDrawnButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
      pressed_ = true;
      Refresh();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
      bool inside = GetClientRect().Contains(e.GetPosition());
      pressed_ = false;
      Refresh();
      if (inside) user::Click(handle_);
    });
    // Space and Enter press a focused button, as they press the toolkit's own buttons; the
    // moving keys reach the button's window procedure (a dialog that subclasses its surface
    // hears them); Escape is the dialog's (the button takes every key, so the dialog would not
    // hear it otherwise); the rest go on to the toolkit (Tab).
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
      int key = e.GetKeyCode();
      if (key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) user::Click(handle_);
      else if (int vk = MovingKey(key)) user::Key(handle_, vk);
      else if (key == WXK_ESCAPE) user::Key(handle_, VK_ESCAPE);
      else e.Skip();
    });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) { user::DoubleClick(handle_, 0); });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
      const int notches = e.GetWheelDelta() ? e.GetWheelRotation() / e.GetWheelDelta() : 0;
      if (notches && e.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL) user::Wheel(handle_, notches);
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { Refresh(); e.Skip(); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { Refresh(); e.Skip(); });
  }

 private:
  void OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (PaintItemOnto(dc, handle_, 0, (pressed_ ? ODS_SELECTED : 0) | (HasFocus() ? ODS_FOCUS : 0),
                      GetClientRect()))
      return;
    // Neither its dialog nor a skin paints it: the toolkit's own button face with the caption,
    // so a button is never a blank box.
    int flags = 0;
    if (pressed_) flags |= wxCONTROL_PRESSED;
    if (HasFocus()) flags |= wxCONTROL_FOCUSED;
    if (!IsEnabled()) flags |= wxCONTROL_DISABLED;
    wxRendererNative::Get().DrawPushButton(this, dc, GetClientRect(), flags);
    std::string caption = GetWindowString(handle_);
    int mnemonic = -1;
    if (std::size_t amp = caption.find('&'); amp != std::string::npos && amp + 1 < caption.size()) {
      caption.erase(amp, 1);
      mnemonic = static_cast<int>(amp);
    }
    dc.SetFont(GetFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT));
    dc.DrawLabel(ToWx(caption), GetClientRect(), wxALIGN_CENTRE, mnemonic);
  }
  HWND handle_;
  bool pressed_ = false;
};

// A filled triangle pointing down (or up), centred in r.
void DrawArrow(wxDC& dc, const wxRect& r, bool down, const wxColour& ink) {
  int half = std::max(2, std::min(r.width, r.height * 2) / 5);
  int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  int rise = std::max(1, half / 2);
  wxPoint points[3];
  if (down) {
    points[0] = wxPoint(cx - half, cy - rise);
    points[1] = wxPoint(cx + half, cy - rise);
    points[2] = wxPoint(cx, cy + rise + 1);
  } else {
    points[0] = wxPoint(cx - half, cy + rise);
    points[1] = wxPoint(cx + half, cy + rise);
    points[2] = wxPoint(cx, cy - rise - 1);
  }
  dc.SetBrush(wxBrush(ink));
  dc.SetPen(wxPen(ink));
  dc.DrawPolygon(3, points);
}

// Up-down arrows drawn by us: the toolkit's own spin button needs far more room than the
// dialogs give it.  A press on the upper half steps up, on the lower half down, and holding
// the button repeats the step.
class SpinArrows : public wxWindow {
 public:
  SpinArrows(wxWindow* parent, HWND handle, const wxPoint& at, const wxSize& size)
      : wxWindow(parent, wxID_ANY, at, size, wxBORDER_NONE), handle_(handle) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC dc(this);
      wxRect r = GetClientRect();
      wxRect up(r.x, r.y, r.width, r.height / 2), down(r.x, r.y + r.height / 2, r.width, r.height - r.height / 2);
      for (int part : {1, -1}) {
        wxRect box = part > 0 ? up : down;
        dc.SetBrush(wxBrush(pressed_ == part ? wxColour(200, 200, 200) : wxColour(238, 238, 236)));
        dc.SetPen(wxPen(wxColour(160, 160, 160)));
        dc.DrawRectangle(box);
        DrawArrow(dc, box.Deflate(1), part < 0, IsEnabled() ? wxColour(40, 40, 40) : wxColour(150, 150, 150));
      }
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
      pressed_ = e.GetPosition().y < GetClientSize().y / 2 ? 1 : -1;
      Refresh();
      user::Spin(handle_, pressed_);
      repeat_.StartOnce(400);
    });
    auto release = [this](wxMouseEvent&) {
      pressed_ = 0;
      repeat_.Stop();
      Refresh();
    };
    Bind(wxEVT_LEFT_UP, release);
    Bind(wxEVT_LEAVE_WINDOW, release);
    repeat_.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (!pressed_) return;
      user::Spin(handle_, pressed_);
      PumpMessages();
      repeat_.StartOnce(80);
    });
  }

 private:
  HWND handle_;
  int pressed_ = 0;  // +1 upper half held, -1 lower half, 0 none
  wxTimer repeat_;
};

// A button too small for the theme's padding ("V", "<"): drawn plainly with its label centred.
class SmallButton : public wxWindow {
 public:
  SmallButton(wxWindow* parent, HWND handle, const wxPoint& at, const wxSize& size)
      : wxWindow(parent, wxID_ANY, at, size, wxBORDER_NONE), handle_(handle) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC dc(this);
      wxRect r = GetClientRect();
      dc.SetBrush(wxBrush(pressed_ ? wxColour(200, 200, 200) : wxColour(238, 238, 236)));
      dc.SetPen(wxPen(wxColour(160, 160, 160)));
      dc.DrawRoundedRectangle(r, 3);
      wxColour ink = IsEnabled() ? wxColour(40, 40, 40) : wxColour(150, 150, 150);
      // The drop-down button's "V" is shown as the arrow it stands for.
      if (GetLabel() == "V") {
        DrawArrow(dc, r, true, ink);
        return;
      }
      dc.SetTextForeground(ink);
      dc.SetFont(GetFont());
      dc.DrawLabel(GetLabel(), r, wxALIGN_CENTRE);
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { pressed_ = true; Refresh(); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
      bool inside = GetClientRect().Contains(e.GetPosition());
      pressed_ = false;
      Refresh();
      if (inside) user::Click(handle_);
    });
  }
  void SetLabel(const wxString& label) override {
    wxWindow::SetLabel(label);
    Refresh();
  }

 private:
  HWND handle_;
  bool pressed_ = false;
};

// Owner-drawn list rows.
class OwnerDrawnList : public wxVListBox {
 public:
  OwnerDrawnList(wxWindow* parent, HWND handle, const wxPoint& at, const wxSize& size, long style)
      : wxVListBox(parent, wxID_ANY, at, size, style), handle_(handle) {
    // The toolkit's list moves to a row on the moving keys even when it has none, and asserts;
    // an empty list has nowhere to move.
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
      if (GetItemCount() == 0 && IsMovingKey(e.GetKeyCode())) return;
      // Space toggles the current row of a multiple-selection list; with none current the
      // toolkit would toggle a row that is not there, and asserts.
      if (e.GetKeyCode() == WXK_SPACE && HasMultipleSelection() && CurrentRow() == wxNOT_FOUND) return;
      e.Skip();
    });
    // The list's window hears the mouse (a dialog that subclasses it drags its rows); the
    // toolkit's list still selects as it does.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
      NoteTopRow();
      user::MouseButton(handle_, POINT{e.GetX(), e.GetY()}, true);
      e.Skip();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
      NoteTopRow();
      user::MouseButton(handle_, POINT{e.GetX(), e.GetY()}, false);
      e.Skip();
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
      NoteTopRow();
      user::MouseMove(handle_, POINT{e.GetX(), e.GetY()}, e.LeftIsDown());
      e.Skip();
    });
  }

  // Our selection as the toolkit shows it: a multiple-selection list one changed row at a time.
  void ReportSelection() {
    c_Window* s = WindowState(handle_);
    if (!s) return;
    if (!HasMultipleSelection()) {
      user::Select(handle_, GetSelection());
      return;
    }
    for (std::size_t i = 0; i < GetItemCount() && i < s->items.size(); ++i)
      if (IsSelected(i) != s->items[i].selected) user::ToggleSelect(handle_, static_cast<int>(i));
  }

  // The toolkit's rows as our state holds them: the selection and the first row shown.
  void MirrorSelection(const c_Window& w) {
    if (GetItemCount() != w.items.size()) SetItemCount(w.items.size());
    if (HasMultipleSelection()) {
      for (std::size_t i = 0; i < w.items.size(); ++i)
        if (IsSelected(i) != w.items[i].selected) Select(i, w.items[i].selected);
      // The current row too: after the rows shrank the toolkit's may point past them.
      const int current = w.current >= 0 && static_cast<std::size_t>(w.current) < w.items.size() ? w.current : wxNOT_FOUND;
      if (CurrentRow() != current || current == wxNOT_FOUND) DoSetCurrent(current);
    } else {
      SetSelection(w.current >= 0 && static_cast<std::size_t>(w.current) < w.items.size() ? w.current : -1);
    }
    if (w.top >= 0 && static_cast<std::size_t>(w.top) < w.items.size() &&
        GetVisibleRowsBegin() != static_cast<std::size_t>(w.top))
      ScrollToRow(static_cast<std::size_t>(w.top));
    Refresh();
  }

 private:
  int CurrentRow() const {
    for (std::size_t i = 0; i < GetItemCount(); ++i)
      if (IsCurrent(i)) return static_cast<int>(i);
    return wxNOT_FOUND;
  }
  // The row the user scrolled to, so that a point of the list names the row it shows.
  void NoteTopRow() {
    if (c_Window* s = WindowState(handle_)) s->top = static_cast<int>(GetVisibleRowsBegin());
  }
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override {
    PaintItemOnto(dc, handle_, static_cast<int>(n), IsSelected(n) ? ODS_SELECTED : 0, rect);
  }
  wxCoord OnMeasureItem(size_t) const override {
    c_Window* s = WindowState(handle_);
    return s ? s->itemHeight : kListBoxRowHeight;
  }
  static bool IsMovingKey(int key) {
    switch (key) {
      case WXK_HOME: case WXK_END: case WXK_PAGEUP: case WXK_PAGEDOWN: case WXK_UP: case WXK_DOWN:
      case WXK_LEFT: case WXK_RIGHT: case WXK_SPACE: case WXK_NUMPAD_HOME: case WXK_NUMPAD_END:
      case WXK_NUMPAD_PAGEUP: case WXK_NUMPAD_PAGEDOWN: case WXK_NUMPAD_UP: case WXK_NUMPAD_DOWN:
        return true;
      default:
        return false;
    }
  }
  HWND handle_;
};

// A tree of ours: each item carries its handle in our layer, and its check mark is a real
// three-state check box (the tree's state image) that a click, Space or a double-click toggles.
class LayerTree : public wxTreeCtrl {
 public:
  enum Mark { kUnchecked = 0, kChecked = 1, kHalf = 2 };

  LayerTree(wxWindow* parent, HWND handle, const wxPoint& at, const wxSize& size)
      : wxTreeCtrl(parent, wxID_ANY, at, size, wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT), handle_(handle) {
    MakeMarks();
    // The root holds the items and is never shown, so it is never collapsed or expanded: the
    // keys that fold the current item do nothing while the hidden root is current (as it is
    // after every fill, before the user picks a row).
    Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
      switch (e.GetKeyCode()) {
        case '-': case '+': case '*':
        case WXK_SUBTRACT: case WXK_ADD: case WXK_MULTIPLY:
        case WXK_NUMPAD_SUBTRACT: case WXK_NUMPAD_ADD: case WXK_NUMPAD_MULTIPLY: {
          wxTreeItemId current = GetFocusedItem();
          if (!current.IsOk() || current == GetRootItem()) return;
          break;
        }
        default: break;
      }
      e.Skip();
    });
    // A click on a check box toggles it and leaves the selection where it was, as the system's
    // tree does (the toolkit's would select the item first).
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
      int flags = 0;
      wxTreeItemId id = HitTest(e.GetPosition(), flags);
      if (id.IsOk() && (flags & wxTREE_HITTEST_ONITEMSTATEICON)) {
        SetFocus();
        Toggle(id);
        return;
      }
      e.Skip();
    });
    Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent& e) { Toggle(e.GetItem()); });
    Bind(wxEVT_TREE_KEY_DOWN, [this](wxTreeEvent& e) {
      // Handled here, Space and Enter are no activation: Space toggles the mark, Enter is the
      // dialog's (its default button).
      int key = e.GetKeyCode();
      if (key == WXK_SPACE) Toggle(GetSelection());
      else if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) user::Key(handle_, VK_RETURN);
      else if (key == WXK_ESCAPE) user::Key(handle_, VK_ESCAPE);
      else e.Skip();
    });
    Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
      if (g_syncing || !e.GetItem().IsOk()) return;
      if (HTREEITEM item = HandleOf(e.GetItem())) user::SelectTreeItem(handle_, item);
    });
  }

  // Brings the widget to our items: in place when only texts and marks changed (selection and
  // scrolling stay), rebuilt when items came or went.
  void Mirror(const c_Window& w) {
    std::vector<std::pair<HTREEITEM, HTREEITEM>> shape;
    for (const auto& it : w.tree) shape.emplace_back(it.handle, it.parent);
    if (shape != shape_) {
      DeleteAllItems();
      ids_.clear();
      wxTreeItemId root = AddRoot("");
      for (const auto& it : w.tree) {
        auto found = it.parent ? ids_.find(it.parent) : ids_.end();
        wxTreeItemId parent = found != ids_.end() ? found->second : root;
        ids_[it.handle] = AppendItem(parent, ToWx(it.text), -1, -1, new Data(it.handle));
      }
      shape_ = shape;
      for (const auto& [handle, id] : ids_)
        if (ItemHasChildren(id)) Expand(id);
    }
    for (const auto& it : w.tree) {
      wxTreeItemId id = ids_[it.handle];
      if (GetItemText(id) != ToWx(it.text)) SetItemText(id, ToWx(it.text));
      int mark = it.half ? kHalf : it.checked ? kChecked : kUnchecked;
      if (GetItemState(id) != mark) SetItemState(id, mark);
    }
    MirrorSelection(w);
  }

  void MirrorSelection(const c_Window& w) {
    auto found = w.treeSelected ? ids_.find(w.treeSelected) : ids_.end();
    if (found == ids_.end()) {
      if (GetSelection().IsOk()) Unselect();
      return;
    }
    if (GetSelection() != found->second) SelectItem(found->second);
    EnsureVisible(found->second);
  }

  wxTreeItemId IdOf(HTREEITEM item) const {
    auto found = ids_.find(item);
    return found == ids_.end() ? wxTreeItemId() : found->second;
  }

 private:
  struct Data : wxTreeItemData {
    explicit Data(HTREEITEM h) : handle(h) {}
    HTREEITEM handle;
  };

  HTREEITEM HandleOf(const wxTreeItemId& id) const {
    auto* data = id.IsOk() ? static_cast<Data*>(GetItemData(id)) : nullptr;
    return data ? data->handle : nullptr;
  }

  void Toggle(const wxTreeItemId& id) {
    c_Window* s = WindowState(handle_);
    HTREEITEM item = HandleOf(id);
    if (!s || !item) return;
    for (const auto& it : s->tree)
      if (it.handle == item) {
        user::CheckTreeItem(handle_, item, !it.checked);
        return;
      }
  }

  void MakeMarks() {
    const wxSize box = wxRendererNative::Get().GetCheckBoxSize(this);
    auto* marks = new wxImageList(box.x, box.y, true, 3);
    for (int flags : {0, int(wxCONTROL_CHECKED), int(wxCONTROL_UNDETERMINED)}) {
      wxBitmap bitmap(box.x, box.y, 32);
      {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        wxRendererNative::Get().DrawCheckBox(this, dc, wxRect(0, 0, box.x, box.y), flags);
      }
      marks->Add(bitmap);
    }
    AssignStateImageList(marks);
  }

  HWND handle_;
  std::map<HTREEITEM, wxTreeItemId> ids_;
  std::vector<std::pair<HTREEITEM, HTREEITEM>> shape_;
};

// --- Layout from measured text.  Dialog units come from the templates; the room a text needs
// comes from the text itself in the font it is shown in.  A control too narrow for its text
// grows (moving what stands to its right along), and so does the dialog that holds it.

// A label as shown: "&" marks the next letter (and "&&" is one "&").
wxString ShownLabel(const std::string& text) {
  wxString out;
  wxString in = ToWx(text);
  for (std::size_t i = 0; i < in.length(); ++i) {
    if (in[i] == '&' && i + 1 < in.length()) ++i;
    else if (in[i] == '&') continue;
    out += in[i];
  }
  return out;
}

int TextWidth(wxWindow* widget, const wxString& text) {
  int width = 0, height = 0;
  widget->GetTextExtent(text, &width, &height);
  return width;
}

// The widest item of a list, combo box or drop-down list.
int WidestItem(wxWindow* widget, const c_Window& w) {
  int widest = 0;
  for (const ListItem& item : w.items) widest = std::max(widest, TextWidth(widget, ShownLabel(item.text)));
  return widest;
}

constexpr int kButtonPadding = 12;    // a push button's frame and padding around its label
constexpr int kIndicatorRoom = 24;    // a check box's or radio button's box and the gap after it
constexpr int kDropDownRoom = 44;     // a drop-down list's arrow, frame and padding
constexpr int kListRoom = 24;         // a list's frame, padding and scroll bar
constexpr int kGroupLabelRoom = 16;   // a group box's corner before its label and after it
constexpr int kEditRoom = 24;         // a field's frame and padding around its text
constexpr int kTreeButtonRoom = 24;   // a tree item's expander and the gaps around its check box

// The width a control needs to show its text whole, or 0 when it has no text to measure (edit
// fields scroll, owner-drawn items are their dialog's).
int NeededWidth(HWND h) {
  c_Window* w = WindowState(h);
  wxWindow* widget = WidgetOf(h);
  if (!w || !widget || w->cls != WindowClass::Control) return 0;
  const wxString label = ShownLabel(w->text);
  switch (w->kind) {
    case ControlKind::Static: {
      if (label.empty() || w->text == "NOCAPTION") return 0;
      // A static high enough for several lines wraps its text: it needs room for the longest word.
      int line = widget->GetCharHeight();
      int height = w->rect.bottom - w->rect.top;
      if (height >= 2 * line) return 0;
      return TextWidth(widget, label) + 2;
    }
    case ControlKind::Button:
    case ControlKind::DefaultButton:
      if (label.empty() || w->text == "V") return 0;
      return TextWidth(widget, label) + kButtonPadding;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      // Even without a label the box itself needs its room (the toolkit complains of less).
      return label.empty() ? kIndicatorRoom : TextWidth(widget, label) + kIndicatorRoom;
    case ControlKind::GroupBox: return label.empty() ? 0 : TextWidth(widget, label) + 2 * kGroupLabelRoom;
    case ControlKind::Edit:
      // A one-line field shows the value it was given whole (what is typed later may scroll).
      if (label.empty() || (w->style & ES_MULTILINE)) return 0;
      return TextWidth(widget, ToWx(w->text)) + kEditRoom;
    case ControlKind::DropDownList:
    case ControlKind::ComboBox: return w->items.empty() ? 0 : WidestItem(widget, *w) + kDropDownRoom;
    case ControlKind::ListBox:
      if (w->style & LBS_OWNERDRAWFIXED) return 0;
      return w->items.empty() ? 0 : WidestItem(widget, *w) + kListRoom;
    case ControlKind::Tree: {
      // Each level indents; every item has its check box before its text.
      auto* tree = dynamic_cast<wxTreeCtrl*>(widget);
      if (!tree) return 0;
      const int indent = static_cast<int>(tree->GetIndent()), box = wxRendererNative::Get().GetCheckBoxSize(tree).x;
      int widest = 0;
      for (const TreeItem& item : w->tree) {
        int depth = 1;
        for (HTREEITEM up = item.parent; up; ++depth) {
          HTREEITEM next = nullptr;
          for (const TreeItem& other : w->tree)
            if (other.handle == up) next = other.parent;
          up = next;
        }
        widest = std::max(widest, depth * indent + kTreeButtonRoom + box + TextWidth(widget, ToWx(item.text)));
      }
      return widest == 0 ? 0 : widest + kListRoom;
    }
    default: return 0;
  }
}

int Width(const RECT& r) { return r.right - r.left; }

bool RowsOverlap(const RECT& a, const RECT& b) { return a.top < b.bottom && b.top < a.bottom; }

void MoveWidget(HWND h) {
  c_Window* w = WindowState(h);
  wxWindow* widget = WidgetOf(h);
  if (!w || !widget || !w->parent) return;
  // A drop-down list keeps the toolkit's height: its template's is that of the dropped list.
  bool dropDown = w->kind == ControlKind::DropDownList || w->kind == ControlKind::ComboBox;
  widget->SetSize(w->rect.left, w->rect.top, Width(w->rect),
                  dropDown && w->cls == WindowClass::Control ? widget->GetSize().y : w->rect.bottom - w->rect.top);
}

// Widens child of parent by grow pixels; what stands to its right in the same rows moves along.
void Widen(c_Window& parent, HWND child, int grow) {
  c_Window* c = WindowState(child);
  if (!c || grow <= 0) return;
  const RECT before = c->rect;
  for (HWND other : parent.children) {
    c_Window* o = WindowState(other);
    if (!o || other == child) continue;
    if (o->rect.left >= before.right - 1 && RowsOverlap(o->rect, before)) {
      o->rect.left += grow;
      o->rect.right += grow;
      MoveWidget(other);
    }
  }
  c->rect.right += grow;
  MoveWidget(child);
}

// Fits the texts of window h (a dialog or a child dialog) and returns how much wider it became.
int FitTexts(HWND h) {
  c_Window* w = WindowState(h);
  if (!w) return 0;
  const int before = Width(w->rect);
  // Hidden children too: a page or a control shown later must fit when it comes up.
  for (HWND child : std::vector<HWND>(w->children)) {
    c_Window* c = WindowState(child);
    if (!c) continue;
    if (c->cls == WindowClass::Dialog) {
      int grew = FitTexts(child);
      if (grew > 0) {
        // The child dialog already is wider: move its neighbours, not it; a tab control or
        // frame it stands on widens with it.
        c->rect.right -= grew;
        const RECT page = c->rect;
        Widen(*w, child, grew);
        for (HWND other : w->children) {
          c_Window* o = WindowState(other);
          if (o && o->cls == WindowClass::Control && o->rect.left <= page.left && o->rect.right >= page.right - 1 &&
              o->rect.top <= page.top && o->rect.bottom >= page.bottom) {
            // As far as the page's new edge and the gap the template left after it (several
            // pages on one tab control widen it once, by the widest).
            LONG wanted = c->rect.right + (o->rect.right - page.right);
            if (wanted > o->rect.right) {
              o->rect.right = wanted;
              MoveWidget(other);
            }
          }
        }
      }
      continue;
    }
    int need = NeededWidth(child);
    if (need > Width(c->rect)) Widen(*w, child, need - Width(c->rect));
  }
  // The window grows to hold its children, keeping the margin its template left on the left.
  int margin = 0, right = 0;
  bool any = false;
  for (HWND child : w->children) {
    c_Window* c = WindowState(child);
    if (!c) continue;
    margin = any ? std::min(margin, static_cast<int>(c->rect.left)) : static_cast<int>(c->rect.left);
    right = std::max(right, static_cast<int>(c->rect.right));
    any = true;
  }
  // And downwards for a control the toolkit draws taller than its template (a drop-down list).
  int bottom = 0;
  for (HWND child : w->children) {
    c_Window* c = WindowState(child);
    if (!c || c->cls != WindowClass::Control) continue;
    int shownBottom = c->rect.bottom;
    if (c->kind == ControlKind::DropDownList || c->kind == ControlKind::ComboBox)
      if (wxWindow* widget = WidgetOf(child)) shownBottom = c->rect.top + widget->GetSize().y;
    bottom = std::max(bottom, shownBottom);
  }
  int width = Width(w->rect);
  int grow = any && right + std::max(margin, 0) > width ? right + std::max(margin, 0) - width : 0;
  int growDown = bottom > w->rect.bottom - w->rect.top ? bottom + 2 - (w->rect.bottom - w->rect.top) : 0;
  if (grow > 0 || growDown > 0) {
    w->rect.right += grow;
    w->rect.bottom += growDown;
    if (w->parent) MoveWidget(h);
    else if (auto* top = dynamic_cast<wxTopLevelWindow*>(WidgetOf(h)))
      top->SetClientSize(Width(w->rect), w->rect.bottom - w->rect.top);
  }
  return Width(w->rect) - before;
}

// A text set while the dialog is up widens its control as far as its dialog allows.
void FitChangedText(HWND h) {
  c_Window* w = WindowState(h);
  c_Window* parent = w ? WindowState(w->parent) : nullptr;
  if (!w || !parent || w->cls != WindowClass::Control) return;
  int need = NeededWidth(h);
  int room = Width(parent->rect) - w->rect.left;
  if (need > Width(w->rect) && room > Width(w->rect)) {
    w->rect.right = w->rect.left + std::min(need, room);
    MoveWidget(h);
  }
}

// What a person would see wrong in a shown dialog: texts wider than their controls, controls
// outside their dialog.  One line per fault.
void LayoutFaults(HWND h, std::vector<std::string>& out) {
  c_Window* w = WindowState(h);
  if (!w) return;
  const int width = Width(w->rect), height = w->rect.bottom - w->rect.top;
  for (HWND child : w->children) {
    c_Window* c = WindowState(child);
    if (!c || !c->visible) continue;
    std::string name = w->templateName + " " + std::to_string(c->id) + " " +
                       (c->cls == WindowClass::Dialog ? std::string(c->templateName) : ControlKindName(c->kind));
    // A drop-down list's template height is the height of its list when it is dropped.
    RECT shown = c->rect;
    if (c->kind == ControlKind::DropDownList || c->kind == ControlKind::ComboBox)
      if (wxWindow* widget = WidgetOf(child)) shown.bottom = shown.top + widget->GetSize().y;
    // A window with scroll bars shows a larger child dialog part by part (the options preview).
    const bool scrolled = c->cls == WindowClass::Dialog && (w->style & (WS_VSCROLL | WS_HSCROLL)) != 0;
    if (!scrolled && (shown.left < 0 || shown.top < 0 || shown.right > width || shown.bottom > height))
      out.push_back(name + ": outside its dialog");
    if (c->cls == WindowClass::Dialog) {
      LayoutFaults(child, out);
      continue;
    }
    int need = NeededWidth(child);
    if (need > Width(c->rect))
      out.push_back(name + " \"" + c->text + "\": needs " + std::to_string(need) + " pixels, has " +
                    std::to_string(Width(c->rect)));
    if (c->kind == ControlKind::Tree)
      if (auto* tree = dynamic_cast<LayerTree*>(WidgetOf(child)))
        for (const TreeItem& item : c->tree) {
          wxRect r;
          wxTreeItemId id = tree->IdOf(item.handle);
          if (id.IsOk() && tree->IsVisible(id) && tree->GetBoundingRect(id, r, true) &&
              r.GetRight() >= tree->GetClientSize().x)
            out.push_back(name + " item \"" + item.text + "\": cut off");
        }
  }
}

class Timer : public wxTimer {
 public:
  Timer(HWND window, UINT_PTR id) : window_(window), id_(id) {}
  void Notify() override {
    DispatchTimer(window_, id_);
    PumpMessages();
  }

 private:
  HWND window_;
  UINT_PTR id_;
};

std::string DataFolder() {
  std::string help = HelpFolder();
  return help.empty() ? std::string() : std::filesystem::path(help).parent_path().string();
}

wxIcon IconNamed(const std::string& name) {
  std::string folder = DataFolder();
  wxIcon icon;
  if (folder.empty() || name.empty()) return icon;
  std::string path = folder + "/bitmaps/" + name + ".png";
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) icon.LoadFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG);
  return icon;
}

// Opens an address or a page with the desktop's opener, without a shell in between.
bool SpawnOpener(const std::string& target) {
  pid_t pid;
  const char* argv[] = {"xdg-open", target.c_str(), nullptr};
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
    return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Help pages in a window of ours, for a desktop without a web browser to show them in: the
// pages are plain HTML that the toolkit renders itself.  One window, reused for every topic.
class HelpWindow : public wxFrame {
 public:
  HelpWindow() : wxFrame(nullptr, wxID_ANY, "Korvel Help", wxDefaultPosition, wxSize(560, 480)) {
    html_ = new wxHtmlWindow(this, wxID_ANY);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
  }
  ~HelpWindow() override { Current() = nullptr; }
  static HelpWindow*& Current() {
    static HelpWindow* window = nullptr;
    return window;
  }
  // Shows a page (a file: URL) beside owner, so the window asking for help stays in view.
  static bool Show(wxWindow* owner, const std::string& url) {
    const std::string prefix = "file://";
    if (url.rfind(prefix, 0) != 0) return false;
    // The page is read here and handed over as HTML: the toolkit would judge a ".htm" file by a
    // MIME table the desktop may not have, and show it as plain text.
    std::ifstream in(url.substr(prefix.size()), std::ios::binary);
    if (!in) return false;
    std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool made = !Current();
    if (made) Current() = new HelpWindow;
    HelpWindow* w = Current();
    if (!w->html_->SetPage(wxString::FromUTF8(html.c_str()))) return false;
    w->page_ = url;
    if (made && owner) {
      wxRect beside = owner->GetScreenRect();
      w->SetPosition(wxPoint(beside.GetRight() + 8, beside.GetTop()));
    }
    w->wxFrame::Show();
    w->Raise();
    return true;
  }
  const std::string& Page() const { return page_; }

 private:
  wxHtmlWindow* html_;
  std::string page_;
};

// The first line a program prints, or "" when it cannot run.
std::string FirstLineOf(const char* program, const char* argument1, const char* argument2) {
  int out[2];
  if (pipe(out) != 0) return std::string();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, out[1], 1);
  posix_spawn_file_actions_addclose(&files, out[0]);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {program, argument1, argument2, nullptr};
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, program, &files, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&files);
  close(out[1]);
  std::string text;
  char buffer[256];
  ssize_t n;
  while (spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  if (spawned == 0) waitpid(pid, nullptr, 0);
  std::size_t end = text.find('\n');
  return end == std::string::npos ? text : text.substr(0, end);
}

// Whether the desktop names a web browser ($BROWSER, or the default the desktop's settings keep).
bool BrowserConfigured() {
  if (const char* browser = std::getenv("BROWSER"); browser && *browser) return true;
  return !FirstLineOf("xdg-settings", "get", "default-web-browser").empty();
}

class WxBackend : public c_UiBackend {
 public:
  int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) override {
    long style = wxCENTRE;
    switch (type & MB_TYPEMASK) {
      case MB_OKCANCEL: style |= wxOK | wxCANCEL; break;
      case MB_YESNO: style |= wxYES_NO; break;
      case MB_YESNOCANCEL: style |= wxYES_NO | wxCANCEL; break;
      case MB_RETRYCANCEL: style |= wxOK | wxCANCEL; break;
      case MB_ABORTRETRYIGNORE:
      case MB_CANCELTRYCONTINUE: style |= wxYES_NO | wxCANCEL; break;
      default: style |= wxOK; break;
    }
    switch (type & MB_ICONMASK) {
      case MB_ICONHAND: style |= wxICON_ERROR; break;
      case MB_ICONQUESTION: style |= wxICON_QUESTION; break;
      case MB_ICONEXCLAMATION: style |= wxICON_WARNING; break;
      case MB_ICONASTERISK: style |= wxICON_INFORMATION; break;
      default: break;
    }
    if ((type & MB_DEFMASK) == MB_DEFBUTTON2) style |= wxNO_DEFAULT;
    // With a dialog skin the box is one the toolkit draws itself, so that it can wear the skin.
    std::unique_ptr<wxMessageDialogBase> made;
    if (DialogSkin())
      made = std::make_unique<wxGenericMessageDialog>(WidgetOf(owner), ToWx(text), ToWx(caption), style);
    else
      made = std::make_unique<wxMessageDialog>(WidgetOf(owner), ToWx(text), ToWx(caption), style);
    wxMessageDialogBase& box = *made;
    if (DialogSkin()) SkinMessageBox(box);
    // Three-button boxes borrow the toolkit's yes/no/cancel buttons under their own labels.
    int buttons[3];
    MessageBoxButtons(type, buttons);
    switch (type & MB_TYPEMASK) {
      case MB_RETRYCANCEL: box.SetOKCancelLabels("&Retry", "Cancel"); break;
      case MB_ABORTRETRYIGNORE: box.SetYesNoCancelLabels("&Abort", "&Retry", "&Ignore"); break;
      case MB_CANCELTRYCONTINUE: box.SetYesNoCancelLabels("Cancel", "&Try Again", "&Continue"); break;
      default: break;
    }
    bool threeOwn = (type & MB_TYPEMASK) == MB_ABORTRETRYIGNORE || (type & MB_TYPEMASK) == MB_CANCELTRYCONTINUE;
    switch (box.ShowModal()) {
      case wxID_OK: return (type & MB_TYPEMASK) == MB_RETRYCANCEL ? IDRETRY : IDOK;
      case wxID_YES: return threeOwn ? buttons[0] : IDYES;
      case wxID_NO: return threeOwn ? buttons[1] : IDNO;
      default: return threeOwn ? buttons[2] : IDCANCEL;
    }
  }

  void Beep(UINT) override { wxBell(); }

  void WindowCreated(HWND h) override {
    c_Window* w = WindowState(h);
    if (w && w->parent && WidgetOf(w->parent)) {
      Build(h);
      // A page or custom control made while its dialog is up fits its texts in itself.
      if (w->cls == WindowClass::Dialog) FitTexts(h);
    }
  }

  void Realize(HWND h) override {
    c_Window* w = WindowState(h);
    if (!w || w->backendData) return;
    Build(h);
    wxWindow* top = WidgetOf(h);
    if (!top) return;
    if (w->cls == WindowClass::Dialog) FitTexts(h);
    // Top-level windows stand where the layer placed them (centred on their owner or the screen).
    top->SetPosition(wxPoint(w->rect.left, w->rect.top));
    if (!w->modal && w->visible) top->Show();
  }

  void WindowChanged(HWND h, Aspect aspect) override {
    if (!WidgetOf(h)) {
      // A hidden rich-edit control has no widget until it is shown.
      c_Window* w = WindowState(h);
      if (aspect == Aspect::Visible && w && w->kind == ControlKind::RichEdit && w->visible &&
          w->parent && WidgetOf(w->parent))
        Build(h);
      return;
    }
    if (batching_) {
      std::pair<HWND, Aspect> change{h, aspect};
      if (std::find(batched_.begin(), batched_.end(), change) == batched_.end()) batched_.push_back(change);
      return;
    }
    Sync(h, aspect);
    if (aspect == Aspect::Text || aspect == Aspect::Items) FitChangedText(h);
  }

  // A window is usually destroyed from inside a handler of one of its widgets (Escape in a
  // field closes the dialog), with more events for it still queued.  Deleting the widgets there
  // would pull them from under the toolkit's running handler and signals; so the widget is
  // hidden now and deleted once no handler of ours is running (RetireWidgets).  A window inside
  // one being destroyed goes with its parent's widget: deleted once, by its parent.
  void WindowDestroyed(HWND h) override {
    c_Window* w = WindowState(h);
    wxWindow* widget = WidgetOf(h);
    if (!w || !widget) return;
    w->backendData = nullptr;
    c_Window* parent = WindowState(w->parent);
    if (parent && parent->destroyed && parent->backendData) return;
    if (auto* dialog = dynamic_cast<wxDialog*>(widget); dialog && dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    widget->Hide();
    retired_.emplace_back(widget);
  }

  // Deletes the widgets of destroyed windows; only between messages (a dialog procedure that
  // runs a modal loop has its own widgets' handlers below it on the stack).
  void RetireWidgets() {
    if (InsideMessage()) return;
    std::vector<wxWeakRef<wxWindow>> retired;
    retired.swap(retired_);
    for (auto& widget : retired)
      if (widget) widget->Destroy();
  }

  void RunModal(HWND h) override {
    auto* dialog = dynamic_cast<wxDialog*>(WidgetOf(h));
    if (!dialog) {
      EndDialog(h, IDCANCEL);
      return;
    }
    dialog->ShowModal();
  }

  void EndModal(HWND h) override {
    if (auto* dialog = dynamic_cast<wxDialog*>(WidgetOf(h)); dialog && dialog->IsModal())
      dialog->EndModal(wxID_OK);
  }

  void Wake() override {
    if (wxTheApp) wxTheApp->CallAfter([] { PumpMessages(); });
  }

  void TimerSet(HWND window, UINT_PTR id, UINT elapse) override {
    auto& timer = timers_[{window, id}];
    timer = std::make_unique<Timer>(window, id);
    timer->Start(static_cast<int>(elapse));
  }

  void TimerKilled(HWND window, UINT_PTR id) override { timers_.erase({window, id}); }

  bool ChooseFile(HWND owner, const FileRequest& request, std::string& path) override {
    wxString wildcard;
    for (const auto& f : request.filters) {
      if (!wildcard.empty()) wildcard += "|";
      wildcard += ToWx(f.description) + "|" + ToWx(f.patterns);
    }
    long style = request.save ? wxFD_SAVE | (request.confirmOverwrite ? wxFD_OVERWRITE_PROMPT : 0)
                              : wxFD_OPEN | (request.mustExist ? wxFD_FILE_MUST_EXIST : 0);
    wxFileDialog chooser(WidgetOf(owner), ToWx(request.title), wxString::FromUTF8(request.initialFolder.c_str()),
                         wxString::FromUTF8(request.initialFile.c_str()), wildcard, style);
    if (chooser.ShowModal() != wxID_OK) return false;
    path = chooser.GetPath().utf8_string();
    return true;
  }

  bool ChooseFolder(HWND owner, const std::string& title, std::string& path) override {
    wxDirDialog chooser(WidgetOf(owner), ToWx(title), wxString::FromUTF8(path.c_str()));
    if (chooser.ShowModal() != wxID_OK) return false;
    path = chooser.GetPath().utf8_string();
    return true;
  }

  bool ChooseColor(HWND owner, COLORREF& colour, COLORREF custom[16]) override {
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    for (int i = 0; i < 16; ++i)
      data.SetCustomColour(i, wxColour(GetRValue(custom[i]), GetGValue(custom[i]), GetBValue(custom[i])));
    wxColourDialog chooser(WidgetOf(owner), &data);
    if (chooser.ShowModal() != wxID_OK) return false;
    const wxColourData& out = chooser.GetColourData();
    wxColour c = out.GetColour();
    colour = RGB(c.Red(), c.Green(), c.Blue());
    for (int i = 0; i < 16; ++i) {
      wxColour k = out.GetCustomColour(i);
      if (k.IsOk()) custom[i] = RGB(k.Red(), k.Green(), k.Blue());
    }
    return true;
  }

  bool ChoosePrintSetup(HWND owner, PrintSetup& setup) override {
#ifdef KORVEL_HAVE_GTK_PRINT
    return wxparts::ChoosePrintSetupGtk(WidgetOf(owner), setup);
#else
    wxPrintDialogData data;
    data.GetPrintData().SetPrinterName(ToWx(setup.printer));
    data.GetPrintData().SetOrientation(setup.landscape ? wxLANDSCAPE : wxPORTRAIT);
    data.SetNoCopies(setup.copies);
    wxPrintDialog chooser(WidgetOf(owner), &data);
    if (chooser.ShowModal() != wxID_OK) return false;
    const wxPrintData& out = chooser.GetPrintDialogData().GetPrintData();
    setup.printer = ToCp1252(out.GetPrinterName());
    setup.landscape = out.GetOrientation() == wxLANDSCAPE;
    setup.copies = chooser.GetPrintDialogData().GetNoCopies();
    // "Print to File" in the toolkit's dialog: the document goes to that file.
    setup.file = out.GetPrintMode() == wxPRINT_MODE_FILE ? out.GetFilename().utf8_string() : std::string();
    return true;
#endif
  }

  bool SetClipboardText(const std::string& text) override {
    if (!wxTheClipboard->Open()) return false;
    bool ok = wxTheClipboard->SetData(new wxTextDataObject(ToWx(text)));
    wxTheClipboard->Flush();
    wxTheClipboard->Close();
    return ok;
  }

  bool GetClipboardText(std::string& text) override {
    if (!wxTheClipboard->Open()) return false;
    bool ok = false;
    if (wxTheClipboard->IsSupported(wxDF_TEXT)) {
      wxTextDataObject data;
      ok = wxTheClipboard->GetData(data);
      if (ok) text = ToCp1252(data.GetText());
    }
    wxTheClipboard->Close();
    return ok;
  }

  bool ShowHelp(HWND owner, const std::string& url) override {
    // Without a browser the desktop's opener would fail only after a while, and say so in a
    // box; our own window shows the page at once.
    if (BrowserConfigured() && OpenAddress(url)) return true;
    wxWindow* widget = WidgetOf(owner);
    return HelpWindow::Show(widget ? wxGetTopLevelParent(widget) : nullptr, url);
  }

  UINT TrackMenu(HWND owner, const std::vector<MenuItemState>& items, POINT at) override {
    return wxparts::TrackMenu(WidgetOf(owner), items, at);
  }
  POINT CursorPos() override { return wxparts::CursorPos(); }
  bool PlaySoundFile(const std::string& path, bool wait) override { return wxparts::PlaySoundFile(path, wait); }
  void StopSound() override { wxparts::StopSound(); }
  bool PrintsToPrinters() override { return true; }
  void CaptureChanged(HWND h) override { wxparts::Capture(h); }
  void CursorChanged(HCURSOR__* cursor) override { wxparts::ShowCursor(cursor); }
  void Pump() override {
    // Input, drawing and the toolkit's timers, without leaving the loop that runs us.
    if (wxTheApp) wxTheApp->Yield(true);
    PumpMessages();
  }

  bool OpenAddress(const std::string& address) override {
    if (SpawnOpener(address)) return true;
    // A failure is the caller's to tell, in its own words; the toolkit's log box stays shut.
    wxLogNull quiet;
    return wxLaunchDefaultBrowser(wxString::FromUTF8(address.c_str()));
  }

 private:
  void Build(HWND h) {
    c_Window* w = WindowState(h);
    if (!w || w->backendData) return;
    wxWindow* parent = w->parent ? WidgetOf(w->parent) : WidgetOf(w->owner);
    if (w->parent && !parent) return;
    wxWindow* widget = Make(h, w, parent);
    if (!widget) return;
    w->backendData = widget;
    wxparts::BindContextMenu(widget, h);
    wxparts::BindMouse(widget, h);
    if (w->cls == WindowClass::Dialog) BindSkinnedBackground(widget, h);
    // The focus the user moves (a click, Tab) moves in our layer too, so the window that loses it
    // hears WM_KILLFOCUS as it would from the system.
    if (w->cls == WindowClass::Control)
      widget->Bind(wxEVT_SET_FOCUS, [h](wxFocusEvent& e) {
        e.Skip();
        if (!g_syncing && IsWindow(h) && GetFocus() != h) SetFocus(h);
      });
    SkinControl(h, widget);
    Sync(h, Aspect::Text);
    Sync(h, Aspect::Items);
    Sync(h, Aspect::Selection);
    Sync(h, Aspect::Check);
    Sync(h, Aspect::Value);
    Sync(h, Aspect::Enabled);
    if (w->background != kDefaultBackground) Sync(h, Aspect::Redraw);
    Sync(h, Aspect::Scroll);
    if (w->parent) Sync(h, Aspect::Visible);
    for (HWND child : std::vector<HWND>(w->children)) Build(child);
  }

  wxWindow* Make(HWND h, c_Window* w, wxWindow* parent) {
    wxPoint at(w->rect.left, w->rect.top);
    wxSize size(w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
    if (w->cls == WindowClass::TopLevel || (w->cls == WindowClass::Dialog && !w->parent)) {
      wxTopLevelWindow* top;
      if (w->cls == WindowClass::TopLevel)
        top = new wxFrame(nullptr, wxID_ANY, ToWx(w->text));
      else
        top = new wxDialog(parent, wxID_ANY, ToWx(w->text), wxDefaultPosition, wxDefaultSize,
                           wxDEFAULT_DIALOG_STYLE | wxMINIMIZE_BOX);
      top->SetClientSize(size);
      // Controls keep the rectangles of their template: no automatic layout (a window with a
      // single child would otherwise stretch it over the whole window).
      top->Bind(wxEVT_SIZE, [](wxSizeEvent&) {});
      top->Bind(wxEVT_CLOSE_WINDOW, [h](wxCloseEvent& e) {
        if (e.CanVeto()) e.Veto();
        if (IsWindow(h)) user::Close(h);
      });
      top->SetIcon(IconNamed(w->icons[1].empty() ? w->icons[0] : w->icons[1]));
      return top;
    }
    if (w->cls == WindowClass::Dialog)
      return new wxPanel(parent, wxID_ANY, at, size, wxTAB_TRAVERSAL | wxparts::ScrollStyle(h));
    long align = (w->style & ES_CENTER) ? wxALIGN_CENTRE_HORIZONTAL : (w->style & ES_RIGHT) ? wxALIGN_RIGHT : 0;
    switch (w->kind) {
      case ControlKind::Static:
        return new wxStaticText(parent, wxID_ANY, "", at, size, align | wxST_NO_AUTORESIZE);
      case ControlKind::Frame:
        return new wxPanel(parent, wxID_ANY, at, size, wxBORDER_SIMPLE);
      case ControlKind::GroupBox:
        return new wxStaticBox(parent, wxID_ANY, "", at, size);
      case ControlKind::Button:
      case ControlKind::DefaultButton: {
        if (size.x < 48 && w->kind == ControlKind::Button) return new SmallButton(parent, h, at, size);
        auto* b = new wxButton(parent, wxID_ANY, "", at, size);
        if (w->kind == ControlKind::DefaultButton) b->SetDefault();
        b->Bind(wxEVT_BUTTON, [h](wxCommandEvent&) { user::Click(h); });
        return b;
      }
      case ControlKind::OwnerDrawButton:
        return new OwnerDrawnButton(parent, h, at, size);
      case ControlKind::CheckBox: {
        auto* b = new wxCheckBox(parent, wxID_ANY, "", at, size);
        b->Bind(wxEVT_CHECKBOX, [h](wxCommandEvent&) { if (!g_syncing) user::Click(h); });
        return b;
      }
      case ControlKind::RadioButton: {
        auto* b = new wxRadioButton(parent, wxID_ANY, "", at, size, (w->style & WS_GROUP) ? wxRB_GROUP : 0);
        b->Bind(wxEVT_RADIOBUTTON, [h](wxCommandEvent&) { if (!g_syncing) user::Click(h); });
        return b;
      }
      case ControlKind::Edit: {
        long style = align | ((w->style & ES_MULTILINE) ? wxTE_MULTILINE : 0) | wxTE_PROCESS_ENTER;
        auto* t = new wxTextCtrl(parent, wxID_ANY, "", at, size, style);
        BindTyping(t, h);
        return t;
      }
      case ControlKind::ComboBox: {
        auto* c = new wxComboBox(parent, wxID_ANY, "", at, wxSize(size.x, -1), 0, nullptr, wxCB_DROPDOWN);
        c->Bind(wxEVT_COMBOBOX, [h, c](wxCommandEvent&) { if (!g_syncing) user::Select(h, c->GetSelection()); });
        c->Bind(wxEVT_TEXT, [h, c](wxCommandEvent&) {
          if (!g_syncing && c->GetSelection() == wxNOT_FOUND) user::ReplaceText(h, ToCp1252(c->GetValue()));
        });
        return c;
      }
      case ControlKind::DropDownList: {
        auto* c = new wxChoice(parent, wxID_ANY, at, wxSize(size.x, -1));
        c->Bind(wxEVT_CHOICE, [h, c](wxCommandEvent&) { if (!g_syncing) user::Select(h, c->GetSelection()); });
        return c;
      }
      case ControlKind::ListBox: {
        bool multi = w->style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL);
        long style = (w->style & LBS_EXTENDEDSEL) ? wxLB_EXTENDED : (w->style & LBS_MULTIPLESEL) ? wxLB_MULTIPLE : wxLB_SINGLE;
        if (w->style & LBS_OWNERDRAWFIXED) {
          auto* l = new OwnerDrawnList(parent, h, at, size, multi ? wxLB_MULTIPLE : 0);
          l->Bind(wxEVT_LISTBOX, [l](wxCommandEvent&) { if (!g_syncing) l->ReportSelection(); });
          l->Bind(wxEVT_LISTBOX_DCLICK, [h](wxCommandEvent& e) { user::DoubleClick(h, e.GetInt()); });
          return l;
        }
        auto* l = new wxListBox(parent, wxID_ANY, at, size, 0, nullptr, style);
        l->Bind(wxEVT_LISTBOX, [h, l, multi](wxCommandEvent& e) {
          if (g_syncing) return;
          if (!multi) {
            user::Select(h, e.GetSelection());
            return;
          }
          // Bring our selection to what the toolkit shows, one changed row at a time.
          c_Window* s = WindowState(h);
          for (unsigned i = 0; s && i < l->GetCount(); ++i)
            if (l->IsSelected(static_cast<int>(i)) != s->items[i].selected) user::ToggleSelect(h, static_cast<int>(i));
        });
        l->Bind(wxEVT_LISTBOX_DCLICK, [h](wxCommandEvent& e) { user::DoubleClick(h, e.GetSelection()); });
        if (!multi) {
          // A press on one row and a release on another drags the row there (the dialog
          // hears KVLN_DROPPED and moves it).
          auto pressed = std::make_shared<int>(wxNOT_FOUND);
          l->Bind(wxEVT_LEFT_DOWN, [l, pressed](wxMouseEvent& e) {
            *pressed = l->HitTest(e.GetPosition());
            e.Skip();
          });
          l->Bind(wxEVT_LEFT_UP, [h, l, pressed](wxMouseEvent& e) {
            int from = *pressed, to = l->HitTest(e.GetPosition());
            *pressed = wxNOT_FOUND;
            if (from != wxNOT_FOUND && to != wxNOT_FOUND && from != to) user::DragListItem(h, from, to);
            e.Skip();
          });
        }
        return l;
      }
      case ControlKind::Spin:
        return new SpinArrows(parent, h, at, size);
      case ControlKind::Tab: {
        auto* n = new wxNotebook(parent, wxID_ANY, at, size);
        n->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [h, n](wxBookCtrlEvent& e) {
          if (g_syncing || user::Select(h, e.GetSelection())) return;
          // Refused (the page shown would not be left): the tab goes back, once GTK is done.
          n->CallAfter([h, n] {
            c_Window* w = WindowState(h);
            Syncing guard;
            if (w && w->current >= 0 && static_cast<std::size_t>(w->current) < n->GetPageCount())
              n->ChangeSelection(static_cast<std::size_t>(w->current));
          });
        });
        return n;
      }
      case ControlKind::Tree:
        return new LayerTree(parent, h, at, size);
      case ControlKind::Progress:
        return new wxGauge(parent, wxID_ANY, 100, at, size);
      case ControlKind::Animation:
        return wxparts::MakeAnimation(parent, h, at, size);
      case ControlKind::ListView:
        return wxparts::MakeListView(parent, h, at, size);
      case ControlKind::RichEdit:
        // A hidden rich-edit control (a merge or a filter) works on its document alone.
        return w->visible ? wxparts::MakeRichText(h, parent, at, size) : nullptr;
    }
    return nullptr;
  }

  // Keys go to our field first: it applies its typing rules and the widget then shows the
  // result, so both backends type alike.  What the toolkit changes by itself (the caret and the
  // selection, by mouse or shifted keys) is read back into our field once it has happened.
  static void ReadSelection(HWND h) {
    c_Window* w = WindowState(h);
    auto* t = dynamic_cast<wxTextCtrl*>(WidgetOf(h));
    if (!w || !t || t->GetValue() != ToWx(w->text)) return;
    long from = 0, to = 0;
    t->GetSelection(&from, &to);
    w->selStart = static_cast<std::size_t>(from);
    w->selEnd = static_cast<std::size_t>(to);
  }

  // Pasted text is typed character by character (the field's typing rules apply), and shown
  // once at the end: showing a long text again after every character took minutes for a field
  // near its limit.
  void Paste(HWND h) {
    batching_ = true;
    user::EditCommand(h, WM_PASTE);
    batching_ = false;
    std::vector<std::pair<HWND, Aspect>> changes;
    changes.swap(batched_);
    for (const auto& [window, aspect] : changes)
      if (WidgetOf(window)) Sync(window, aspect);
  }

  void BindTyping(wxTextCtrl* t, HWND h) {
    // A release ends what the press began (a double-click's word, a drag, a shifted arrow), and
    // comes before the next key; what happens later still is read once it has happened.
    auto later = [h](auto& e) {
      e.Skip();
      ReadSelection(h);
      if (wxTheApp) wxTheApp->CallAfter([h] { ReadSelection(h); });
    };
    t->Bind(wxEVT_KEY_UP, [later](wxKeyEvent& e) { later(e); });
    t->Bind(wxEVT_LEFT_UP, [later](wxMouseEvent& e) { later(e); });
    t->Bind(wxEVT_LEFT_DCLICK, [later](wxMouseEvent& e) { later(e); });
    // A middle-button paste would change the field behind our back.
    t->Bind(wxEVT_MIDDLE_DOWN, [](wxMouseEvent&) {});
    t->Bind(wxEVT_MIDDLE_UP, [](wxMouseEvent&) {});
    t->Bind(wxEVT_CHAR, [this, t, h](wxKeyEvent& e) {
      c_Window* w = WindowState(h);
      if (!w) return;
      // The toolkit may have taken the selection out of its widget before it tells us of the
      // key (an input method does): what it took out is the selection typed over.
      const wxString shown = t->GetValue(), ours = ToWx(w->text);
      if (shown == ours) {
        ReadSelection(h);
      } else if (shown.length() < ours.length()) {
        std::size_t front = 0, back = 0;
        while (front < shown.length() && shown[front] == ours[front]) ++front;
        while (back < shown.length() - front && shown[shown.length() - 1 - back] == ours[ours.length() - 1 - back]) ++back;
        w->selStart = front;
        w->selEnd = ours.length() - back;
      }
      int key = e.GetKeyCode();
      const bool shift = e.ShiftDown();
      switch (key) {
        case WXK_TAB: e.Skip(); return;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER: user::Key(h, VK_RETURN); return;
        case WXK_ESCAPE: user::Key(h, VK_ESCAPE); return;
        case WXK_BACK: user::Char(h, '\b'); return;
        case WXK_DELETE: shift ? user::EditCommand(h, WM_CUT) : user::Key(h, VK_DELETE); return;
        case WXK_LEFT:
        case WXK_RIGHT:
        case WXK_HOME:
        case WXK_END:
          // Shifted, the toolkit extends the selection and we read it back afterwards.
          if (shift || e.ControlDown()) {
            e.Skip();
            return;
          }
          user::Key(h, key == WXK_LEFT ? VK_LEFT : key == WXK_RIGHT ? VK_RIGHT : key == WXK_HOME ? VK_HOME : VK_END);
          return;
        case WXK_INSERT:
          if (shift) Paste(h);
          else if (e.ControlDown()) user::EditCommand(h, WM_COPY);
          return;
        case WXK_UP:
        case WXK_DOWN: e.Skip(); return;
        default: break;
      }
      if (e.ControlDown() && !e.AltDown()) {
        // The editing shortcuts are ours; the toolkit's others (undo, word deletion) would
        // change the widget without the field, so they do nothing.
        switch (key) {
          case WXK_CONTROL_A: user::EditCommand(h, EM_SETSEL); break;
          case WXK_CONTROL_C: user::EditCommand(h, WM_COPY); break;
          case WXK_CONTROL_X: user::EditCommand(h, WM_CUT); break;
          case WXK_CONTROL_V: Paste(h); break;
          default: break;
        }
        return;
      }
      if (e.AltDown()) {
        e.Skip();
        return;
      }
      wxChar32 u = static_cast<wxChar32>(e.GetUnicodeKey());
      unsigned char c = 0;
      if (u >= 0x20 && korvel::codepage::FromUnicode(u, &c)) user::Char(h, static_cast<char>(c));
      else if (u >= 0x20) MessageBeep(0xFFFFFFFF);
    });
  }

  void Sync(HWND h, Aspect aspect) {
    c_Window* w = WindowState(h);
    wxWindow* widget = WidgetOf(h);
    if (!w || !widget) return;
    Syncing guard;
    if (w->kind == ControlKind::RichEdit && wxparts::SyncRichText(h, widget, aspect)) return;
    if (aspect == Aspect::Items || aspect == Aspect::Selection || aspect == Aspect::Value || aspect == Aspect::Scroll)
      wxparts::RefreshControl(widget, h);
    switch (aspect) {
      case Aspect::Text:
      case Aspect::Selection:
        SyncText(w, widget, aspect == Aspect::Selection);
        break;
      case Aspect::Items: SyncItems(w, widget); break;
      case Aspect::Check:
        if (auto* c = dynamic_cast<wxCheckBox*>(widget)) c->SetValue(w->check == BST_CHECKED);
        if (auto* r = dynamic_cast<wxRadioButton*>(widget)) r->SetValue(w->check == BST_CHECKED);
        break;
      case Aspect::Value:
        if (auto* g = dynamic_cast<wxGauge*>(widget)) {
          g->SetRange(std::max(1, w->high - w->low));
          g->SetValue(std::clamp(w->pos - w->low, 0, std::max(1, w->high - w->low)));
        }
        break;
      case Aspect::Enabled:
        widget->Enable(w->enabled);
        if (auto* t = dynamic_cast<wxTextCtrl*>(widget)) t->SetEditable(!w->readOnly);
        break;
      case Aspect::Visible:
        if (w->parent) {
          widget->Show(w->visible);
        } else if (auto* top = dynamic_cast<wxTopLevelWindow*>(widget)) {
          if (w->visible && !w->modal) top->Show();
          if (!w->visible) top->Hide();
          top->Iconize(w->minimized);
        }
        break;
      case Aspect::Rect:
        if (w->parent)
          widget->SetSize(w->rect.left, w->rect.top, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
        else if (auto* top = dynamic_cast<wxTopLevelWindow*>(widget))
          top->SetClientSize(w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
        break;
      case Aspect::Redraw:
        if (w->background != kDefaultBackground)
          widget->SetBackgroundColour(wxColour(GetRValue(w->background), GetGValue(w->background), GetBValue(w->background)));
        else
          widget->SetBackgroundColour(wxNullColour);
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(widget))
          top->SetIcon(IconNamed(w->icons[1].empty() ? w->icons[0] : w->icons[1]));
        if (w->cls == WindowClass::Dialog) ReskinChildren(h);
        widget->Refresh();
        break;
      case Aspect::Scroll:
        wxparts::SyncScroll(widget, h);
        break;
      case Aspect::Focus:
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(widget)) top->Raise();
        // Taken only when it moves: every typed character sets the focus to its field, and
        // grabbing it again made the toolkit select and lay out the whole text each time.
        else if (widget->IsShownOnScreen() && !widget->HasFocus()) widget->SetFocus();
        break;
    }
  }

  void SyncText(c_Window* w, wxWindow* widget, bool selectionOnly) {
    wxString text = ToWx(w->text);
    if (auto* t = dynamic_cast<wxTextCtrl*>(widget)) {
      if (!selectionOnly && t->GetValue() != text) t->ChangeValue(text);
      t->SetSelection(static_cast<long>(w->selStart), static_cast<long>(w->selEnd));
    } else if (auto* c = dynamic_cast<wxComboBox*>(widget)) {
      if (w->current >= 0 && static_cast<unsigned>(w->current) < c->GetCount()) c->SetSelection(w->current);
      else if (c->GetValue() != text) c->ChangeValue(text);
    } else if (auto* ch = dynamic_cast<wxChoice*>(widget)) {
      ch->SetSelection(w->current >= 0 ? w->current : wxNOT_FOUND);
    } else if (auto* l = dynamic_cast<wxListBox*>(widget)) {
      if (w->style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) {
        for (unsigned i = 0; i < l->GetCount() && i < w->items.size(); ++i)
          if (l->IsSelected(static_cast<int>(i)) != w->items[i].selected)
            w->items[i].selected ? l->SetSelection(static_cast<int>(i)) : l->Deselect(static_cast<int>(i));
      } else {
        l->SetSelection(w->current >= 0 ? w->current : wxNOT_FOUND);
      }
    } else if (auto* v = dynamic_cast<OwnerDrawnList*>(widget)) {
      // The rows first: a selection can be mirrored before the items it points into.
      v->MirrorSelection(*w);
    } else if (auto* tree = dynamic_cast<LayerTree*>(widget)) {
      tree->MirrorSelection(*w);
    } else if (auto* n = dynamic_cast<wxNotebook*>(widget)) {
      if (w->current >= 0 && static_cast<std::size_t>(w->current) < n->GetPageCount()) n->ChangeSelection(static_cast<std::size_t>(w->current));
    } else if (!selectionOnly) {
      if (dynamic_cast<OwnerDrawnButton*>(widget) || dynamic_cast<wxPanel*>(widget)) widget->Refresh();
      else if (auto* small = dynamic_cast<SmallButton*>(widget)) small->SetLabel(text);
      else if (auto* top = dynamic_cast<wxTopLevelWindow*>(widget)) top->SetTitle(text);
      else widget->SetLabel(text);
    }
  }

  void SyncItems(c_Window* w, wxWindow* widget) {
    wxArrayString items;
    for (const auto& i : w->items) items.Add(ToWx(i.text));
    if (auto* l = dynamic_cast<wxListBox*>(widget)) {
      l->Set(items);
    } else if (auto* c = dynamic_cast<wxComboBox*>(widget)) {
      c->Set(items);
    } else if (auto* ch = dynamic_cast<wxChoice*>(widget)) {
      ch->Set(items);
    } else if (auto* v = dynamic_cast<wxVListBox*>(widget)) {
      v->SetItemCount(w->items.size());
      v->RefreshAll();  // the row height may have changed too
      if (auto* o = dynamic_cast<OwnerDrawnList*>(v)) o->MirrorSelection(*w);
    } else if (auto* n = dynamic_cast<wxNotebook*>(widget)) {
      while (n->GetPageCount() > w->items.size()) n->DeletePage(n->GetPageCount() - 1);
      for (std::size_t i = 0; i < w->items.size(); ++i) {
        if (i >= n->GetPageCount()) n->AddPage(new wxPanel(n), "");
        n->SetPageText(i, items[i]);
      }
    } else if (auto* t = dynamic_cast<LayerTree*>(widget)) {
      t->Mirror(*w);
    }
    SyncText(w, widget, true);
  }

  std::map<std::pair<HWND, UINT_PTR>, std::unique_ptr<Timer>> timers_;
  std::vector<wxWeakRef<wxWindow>> retired_;
  // While a paste is typed: the widgets to bring up to date once it is done.
  bool batching_ = false;
  std::vector<std::pair<HWND, Aspect>> batched_;
};

std::unique_ptr<WxBackend> g_backend;
std::unique_ptr<wxGUIEventLoop> g_loop;
c_UiBackend* g_previous = nullptr;
bool g_started = false;

bool AnyVisibleTopLevel() {
  for (HWND h : TopLevelWindows()) {
    c_Window* w = WindowState(h);
    if (w && w->visible && w->cls == WindowClass::Dialog) return true;
  }
  return false;
}

wxWindow* ControlWidget(HWND control) { return WidgetOf(control); }

}  // namespace

namespace {

int g_toolkitAssertions = 0;

// A failed check inside the toolkit is a fault of ours to find and mend, never a question for
// the user: one line on standard error, no dialog (the toolkit's own would offer to stop the
// process and to save a report through a file chooser).
void ReportToolkitAssertion(const wxString& file, int line, const wxString& function,
                            const wxString& condition, const wxString& message) {
  ++g_toolkitAssertions;
  std::fprintf(stderr, "korvel: toolkit assertion failed: %s:%d %s: \"%s\" %s\n",
               static_cast<const char*>(file.utf8_str()), line, static_cast<const char*>(function.utf8_str()),
               static_cast<const char*>(condition.utf8_str()), static_cast<const char*>(message.utf8_str()));
  std::fflush(stderr);
}

}  // namespace

int ToolkitAssertions() { return g_toolkitAssertions; }

bool StartWindowed() {
  if (g_started) return true;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland)) return false;
  static int argc = 1;
  static char name[] = "korvel";
  static char* argv[] = {name, nullptr};
  // The toolkit needs an application object before it starts; ours has no windows of its own.
  wxSetAssertHandler(ReportToolkitAssertion);
  if (!wxApp::GetInstance()) wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) return false;
  if (!wxTheApp || !wxTheApp->CallOnInit()) {
    wxEntryCleanup();
    return false;
  }
  wxSetAssertHandler(ReportToolkitAssertion);
  // Our loop ends when our windows are gone, not when the toolkit's last frame is deleted.
  wxTheApp->SetExitOnFrameDelete(false);
  wxInitAllImageHandlers();
  g_loop = std::make_unique<wxGUIEventLoop>();
  wxEventLoopBase::SetActive(g_loop.get());
  g_backend = std::make_unique<WxBackend>();
  g_previous = SetBackend(g_backend.get());
  wxTheApp->Bind(wxEVT_IDLE, [](wxIdleEvent& e) {
    if (g_backend) g_backend->RetireWidgets();
    e.Skip();
  });
  g_started = true;
  return true;
}

bool Windowed() { return g_started; }

void RunWindowedLoop() {
  if (!g_started) return;
  while (AnyVisibleTopLevel()) {
    ProcessToolkitEvents();
    if (AnyVisibleTopLevel()) g_loop->Dispatch();
  }
  ProcessToolkitEvents();
}

void ProcessToolkitEvents() {
  if (!g_started) return;
  for (int round = 0; round < 50; ++round) {
    bool busy = false;
    while (g_loop->Pending()) {
      g_loop->Dispatch();
      busy = true;
    }
    if (wxTheApp) {
      wxTheApp->ProcessPendingEvents();
    }
    g_backend->RetireWidgets();
    if (PumpMessages() > 0) busy = true;
    if (!busy) break;
  }
}

void StopWindowed() {
  if (!g_started) return;
  if (HelpWindow::Current()) HelpWindow::Current()->Destroy();
  for (HWND h : TopLevelWindows()) DestroyWindow(h);
  ProcessToolkitEvents();
  g_backend->RetireWidgets();
  SetBackend(g_previous);
  g_backend.reset();
  wxEventLoopBase::SetActive(nullptr);
  g_loop.reset();
  wxEntryCleanup();
  g_started = false;
}

bool SaveWindowScreenshot(HWND window, const std::string& path) {
  auto* top = dynamic_cast<wxTopLevelWindow*>(WidgetOf(window));
  if (!top || !top->IsShownOnScreen()) return false;
  // What the screen shows inside the window's frame.
  wxPoint at = top->GetScreenPosition();
  wxPoint client = top->ClientToScreen(wxPoint(0, 0));
  wxSize size = top->GetClientSize();
  wxBitmap bitmap(size.x, size.y, 24);
  wxMemoryDC memory(bitmap);
  wxScreenDC screen;
  bool copied = memory.Blit(0, 0, size.x, size.y, &screen, client.x, client.y);
  memory.SelectObject(wxNullBitmap);
  (void)at;
  if (!copied) return false;
  return bitmap.ConvertToImage().SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG);
}

bool ToolkitClick(HWND control) {
  wxWindow* widget = ControlWidget(control);
  if (!widget || !widget->IsEnabled()) return false;
  if (dynamic_cast<SmallButton*>(widget)) return user::Click(control);
  if (auto* b = dynamic_cast<wxButton*>(widget)) {
    wxCommandEvent e(wxEVT_BUTTON, b->GetId());
    e.SetEventObject(b);
    b->ProcessWindowEvent(e);
    return true;
  }
  if (auto* c = dynamic_cast<wxCheckBox*>(widget)) {
    c->SetValue(!c->GetValue());
    wxCommandEvent e(wxEVT_CHECKBOX, c->GetId());
    e.SetEventObject(c);
    c->ProcessWindowEvent(e);
    return true;
  }
  return false;
}

bool ToolkitChar(HWND control, char character) {
  auto* t = dynamic_cast<wxTextCtrl*>(ControlWidget(control));
  if (!t) return false;
  wxKeyEvent e(wxEVT_CHAR);
  e.SetEventObject(t);
  e.m_keyCode = static_cast<unsigned char>(character);
  e.m_uniChar = static_cast<unsigned char>(character);
  t->ProcessWindowEvent(e);
  return true;
}

RECT ToolkitRect(HWND control) {
  wxWindow* widget = ControlWidget(control);
  if (!widget) return RECT{};
  wxRect r = widget->GetRect();
  return RECT{r.x, r.y, r.x + r.width, r.y + r.height};
}

RECT ToolkitItemRect(HWND control, int index) {
  if (auto* l = dynamic_cast<wxListBox*>(ControlWidget(control))) {
    // A list's row: the points the list says are on it.
    if (!l->IsShownOnScreen()) return RECT{};
    wxSize size = l->GetClientSize();
    int top = -1, bottom = -1;
    for (int y = 0; y < size.y; ++y)
      if (l->HitTest(wxPoint(size.x / 2, y)) == index) {
        if (top < 0) top = y;
        bottom = y;
      }
    if (top < 0) return RECT{};
    wxPoint at = l->ClientToScreen(wxPoint(0, top));
    return RECT{at.x, at.y, at.x + size.x, at.y + bottom - top + 1};
  }
  auto* n = dynamic_cast<wxNotebook*>(ControlWidget(control));
  if (!n || !n->IsShownOnScreen()) return RECT{};
  // The toolkit tells which tab is under a point, not where a tab is: walk the tab row.
  wxSize size = n->GetSize();
  for (int y = 2; y < std::min(size.y, 60); y += 2) {
    int left = -1, right = -1;
    for (int x = 0; x < size.x; ++x) {
      bool on = n->HitTest(wxPoint(x, y)) == index;
      if (on && left < 0) left = x;
      if (on) right = x;
    }
    if (left >= 0) {
      wxPoint at = n->ClientToScreen(wxPoint(left, y));
      return RECT{at.x, at.y - 2, at.x + right - left + 1, at.y + 2};
    }
  }
  return RECT{};
}

RECT ToolkitTreeItemRect(HWND tree, HTREEITEM item, bool checkMark) {
  auto* t = dynamic_cast<LayerTree*>(ControlWidget(tree));
  wxRect r;
  if (!t || !t->IdOf(item).IsOk() || !t->GetBoundingRect(t->IdOf(item), r, true)) return RECT{};
  if (checkMark) {
    // The state image stands just before the text.
    wxSize box = wxRendererNative::Get().GetCheckBoxSize(t);
    r = wxRect(r.x - box.x - 3, r.y + (r.height - box.y) / 2, box.x, box.y);
  }
  wxPoint at = t->ClientToScreen(r.GetTopLeft());
  return RECT{at.x, at.y, at.x + r.width, at.y + r.height};
}

int ToolkitTreeMark(HWND tree, HTREEITEM item) {
  auto* t = dynamic_cast<LayerTree*>(ControlWidget(tree));
  if (!t || !t->IdOf(item).IsOk()) return -1;
  int state = t->GetItemState(t->IdOf(item));
  return state == wxTREE_ITEMSTATE_NONE ? -1 : state;
}

std::string ToolkitTreeText(HWND tree, HTREEITEM item) {
  auto* t = dynamic_cast<LayerTree*>(ControlWidget(tree));
  if (!t || !t->IdOf(item).IsOk()) return std::string();
  return ToCp1252(t->GetItemText(t->IdOf(item)));
}

std::vector<std::string> LayoutFaults(HWND dialog) {
  std::vector<std::string> out;
  LayoutFaults(dialog, out);
  return out;
}

std::string ToolkitHelpPage() {
  HelpWindow* w = HelpWindow::Current();
  return w && w->IsShown() ? w->Page() : std::string();
}

std::string ToolkitText(HWND control) {
  wxWindow* widget = ControlWidget(control);
  if (!widget) return std::string();
  if (auto* t = dynamic_cast<wxTextCtrl*>(widget)) return ToCp1252(t->GetValue());
  if (auto* c = dynamic_cast<wxChoice*>(widget)) return ToCp1252(c->GetStringSelection());
  return ToCp1252(widget->GetLabel());
}

bool ToolkitSelect(HWND control, int index) {
  wxWindow* widget = ControlWidget(control);
  if (auto* c = dynamic_cast<wxChoice*>(widget)) {
    c->SetSelection(index);
    wxCommandEvent e(wxEVT_CHOICE, c->GetId());
    e.SetInt(index);
    e.SetEventObject(c);
    c->ProcessWindowEvent(e);
    return true;
  }
  if (auto* l = dynamic_cast<wxListBox*>(widget)) {
    l->SetSelection(index);
    wxCommandEvent e(wxEVT_LISTBOX, l->GetId());
    e.SetInt(index);
    e.SetEventObject(l);
    l->ProcessWindowEvent(e);
    return true;
  }
  if (auto* n = dynamic_cast<wxNotebook*>(widget)) {
    n->SetSelection(static_cast<size_t>(index));  // reported as a page change, as a click is
    return true;
  }
  return false;
}

}  // namespace korvel::win
