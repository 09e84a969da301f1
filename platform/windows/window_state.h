#pragma once
// The in-memory state of every window: what a user would see.  Dialog code does not include
// this; the backends and the test driver do.  The state is the truth; a real-window backend
// mirrors it and turns user input into the same messages the driver sends.
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/windows/dialog_template.h"
#include "platform/windows/window.h"

namespace korvel::win {

enum class WindowClass { TopLevel, Dialog, Control };

constexpr COLORREF kDefaultBackground = 0xFF000000;

struct ListItem {
  std::string text;
  LPARAM data = 0;
  bool selected = false;
};

struct TreeItem {
  HTREEITEM handle = nullptr;
  HTREEITEM parent = nullptr;
  std::string text;
  LPARAM data = 0;
  bool checked = false;
  bool half = false;  // the third state of a three-state mark (shown half-checked)
};

// What changed, for the backend to mirror.
enum class Aspect { Text, Enabled, Visible, Check, Items, Selection, Value, Rect, Redraw, Focus, Scroll };

// A window's scroll bar (SB_HORZ, SB_VERT).
struct ScrollBarState {
  int min = 0, max = 0;
  UINT page = 0;
  int pos = 0;
  int track = 0;  // where the thumb is being dragged
  bool enabled = true;
  bool disableNoScroll = false;  // shown disabled, not hidden, when everything fits
};

// A list view's column and row.
struct ListColumn {
  std::string text;
  int format = 0;  // LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_CENTER
  int width = 0;   // pixels
};

struct ListRow {
  std::vector<std::string> cells;  // the item's text, then its sub-items'
  LPARAM data = 0;
  UINT state = 0;  // LVIS_SELECTED, LVIS_FOCUSED
};

// An animation control's strip and where it is.
struct AnimationState {
  std::string name;  // "" until a strip is open
  int frames = 0;
  UINT frameMilliseconds = 100;
  int first = 0, last = 0, frame = 0;
  UINT repeats = 0;
  bool playing = false;
};

struct c_Window {
  HWND handle = nullptr;
  HWND parent = nullptr;  // a control's dialog, a child dialog's parent
  HWND owner = nullptr;   // a top-level dialog's owner
  WindowClass cls = WindowClass::Control;
  ControlKind kind = ControlKind::Static;  // for controls
  int id = 0;
  std::string text;
  DWORD style = 0;
  RECT rect;  // pixels: in the parent's client area, or on the screen for top-level windows
  bool enabled = true;
  bool visible = true;
  bool minimized = false;
  UINT check = BST_UNCHECKED;
  COLORREF background = kDefaultBackground;  // kDefaultBackground: the theme's own

  // Edit fields (and the field of a combo box): limit 0 means the default of 30000.
  std::size_t limit = 0;
  std::size_t selStart = 0, selEnd = 0;
  bool readOnly = false;

  // List box, combo box, drop-down list, tab control.
  std::vector<ListItem> items;
  int current = -1;
  int top = 0;

  // Spin arrows and progress bar.
  int low = 0, high = 100, pos = 0;
  HWND buddy = nullptr;

  // Tree.
  std::vector<TreeItem> tree;
  HTREEITEM treeSelected = nullptr;
  std::uintptr_t nextTreeItem = 1;

  ScrollBarState scroll[2];  // SB_HORZ, SB_VERT
  int horizontalExtent = 0;  // list box: the width its rows scroll over
  int itemHeight = kListBoxRowHeight;  // list box: the height of a row
  AnimationState animation;

  // List view.
  std::vector<ListColumn> columns;
  std::vector<ListRow> rows;
  // Rich-edit control (rich_edit_state.h), made on first use.
  std::shared_ptr<struct c_RichEditState> richEdit;

  WNDPROC wndproc = nullptr;
  DLGPROC dlgproc = nullptr;
  LONG_PTR userData = 0;
  LONG_PTR msgResult = 0;
  bool msgResultSet = false;  // DWLP_MSGRESULT was set for the message in hand

  // Dialogs.
  std::string templateName;
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  std::string icons[2];  // resource names of the small and big icons
  HWND focus = nullptr;

  std::vector<HWND> children;  // in tab order
  std::thread::id thread;
  bool destroyed = false;
  void* backendData = nullptr;  // owned by the backend that mirrors the window
};

// The state of a live window, or null.
c_Window* WindowState(HWND window);
// The top-level windows in creation order.
std::vector<HWND> TopLevelWindows();
// Tells the current backend that an aspect of window changed.
void NotifyChanged(HWND window, Aspect aspect);
// Sends WM_COMMAND (code, control) to the control's parent.
void NotifyParent(HWND control, UINT code);
// Sends WM_NOTIFY with a bare header to the control's parent.
LRESULT NotifyParentHeader(HWND control, int code);

// What a user does, as the real backend reports it and the driver performs it.  Each acts like
// the person at the keyboard: nothing happens on a disabled or hidden control, and the dialog
// procedure sees the notifications it would see.  Each returns false when it had no effect.
namespace user {
bool Click(HWND control);
bool Key(HWND control, int virtualKey);        // WM_KEYDOWN
bool Char(HWND control, char character);       // WM_CHAR
bool ReplaceText(HWND control, const std::string& text);  // select all, then paste
// Ctrl+A (EM_SETSEL: the whole field), Ctrl+X (WM_CUT), Ctrl+C (WM_COPY), Ctrl+V (WM_PASTE).
bool EditCommand(HWND control, UINT command);
bool Select(HWND control, int index);          // list, combo, tab: pick one item
bool ToggleSelect(HWND control, int index);    // multiple-selection list: ctrl+click
// A list box's item double-clicked (LBN_DBLCLK), or an owner-drawn button (BN_DOUBLECLICKED;
// index unused).
bool DoubleClick(HWND control, int index);
bool Spin(HWND control, int delta);            // +1 up, -1 down
bool CheckTreeItem(HWND control, HTREEITEM item, bool checked);
bool SelectTreeItem(HWND control, HTREEITEM item);  // TVN_SELCHANGEDA after the caret moves
// Drags item from to the place of item to in a list box: the list tells its dialog with
// KVLN_DROPPED (the dialog moves the item itself, as with a drag list).
bool DragListItem(HWND control, int from, int to);
bool Close(HWND dialog);                       // the window's close box
// A right click on a window at a screen point (the pointer moves there): WM_CONTEXTMENU goes
// to the window, and up through its parents until one handles it.
bool ContextMenu(HWND window, POINT screen);
// The left button pressed or released, or the pointer moved, at a point of window's client
// area; while a window has the capture the message goes to it instead.
bool MouseButton(HWND window, POINT client, bool down);
bool MouseMove(HWND window, POINT client, bool leftDown);
// The wheel turned over a window (notches: positive away from the user): WM_MOUSEWHEEL goes to
// the window, and up through its parents until one handles it.
bool Wheel(HWND window, int notches);
// A click or drag on a window's scroll bar: WM_HSCROLL / WM_VSCROLL with the SB_ code (thumb:
// where the thumb was dragged, for SB_THUMBTRACK / SB_THUMBPOSITION).  Nothing happens on a
// hidden or disabled bar, or one whose page shows everything.
bool Scroll(HWND window, int bar, UINT code, int thumb = 0);
// A list view's row clicked (ctrl: with the control key, adding or removing it from the
// selection), double-clicked, or its column's header clicked.
bool ClickRow(HWND control, int row, bool ctrl);
bool DoubleClickRow(HWND control, int row);
bool ClickColumn(HWND control, int column);
}  // namespace user

// Whether the window's scroll bar is on show: the window has it and it has somewhere to go
// (or is kept, disabled, with SIF_DISABLENOSCROLL).
bool ScrollBarShown(HWND window, int bar);

}  // namespace korvel::win
