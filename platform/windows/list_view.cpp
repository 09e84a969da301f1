// The list view: columns, rows and their states, sorting, cell rectangles and the user's clicks.
#include "platform/windows/list_view.h"

#include <algorithm>
#include <cstring>

#include "platform/windows/backend.h"
#include "platform/windows/window_internal.h"

namespace korvel::win {

namespace {

// WPARAM is unsigned, so a row of -1 turns into a huge number and fails this test as well. Callers
// need no separate check for negative rows.
bool ValidRow(const c_Window* w, WPARAM row) { return row < w->rows.size(); }

// Cuts the text to fit and ends it with a zero: with a size of 4, "Monday" becomes "Mon". Without
// a buffer or room nothing is written.
void CopyText(const std::string& text, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

// Grows the row on demand: a row with one cell that is asked for column 3 gets four cells, the new
// ones empty. Even a read through this function can lengthen a row. The reference holds until the
// row's cells are next resized.
std::string& Cell(ListRow& row, int column) {
  if (column < 0) column = 0;
  if (row.cells.size() <= static_cast<std::size_t>(column)) row.cells.resize(static_cast<std::size_t>(column) + 1);
  return row.cells[static_cast<std::size_t>(column)];
}

// Sets a row's state bits (within mask) and tells the dialog when they changed.
void SetRowState(HWND h, c_Window* w, std::size_t row, UINT state, UINT mask) {
  ListRow& r = w->rows[row];
  UINT old = r.state;
  // Bits outside mask are kept: with an old state of 3, a state of 0 and a mask of 1, the result
  // is 2.
  UINT now = (old & ~mask) | (state & mask);
  if (now == old) return;
  // One row has the focus.
  if (now & LVIS_FOCUSED)
    for (std::size_t i = 0; i < w->rows.size(); ++i)
      if (i != row && (w->rows[i].state & LVIS_FOCUSED)) SetRowState(h, w, i, 0, LVIS_FOCUSED);
  // A row that had the focus has lost it by now through the nested call, which sent its own
  // notification. The parent thus hears of the loss before the gain.
  r.state = now;
  NotifyChanged(h, Aspect::Selection);
  // Filled with both the old and the new state, so that the parent can tell a selection from a
  // deselection.
  NMLISTVIEW change;
  change.hdr = NMHDR{h, static_cast<UINT_PTR>(w->id), LVN_ITEMCHANGED};
  change.iItem = static_cast<int>(row);
  change.uNewState = now;
  change.uOldState = old;
  change.uChanged = LVIF_STATE;
  change.lParam = r.data;
  // Sent and not posted, so the parent's handler runs to its end before this returns, and it
  // already finds the new state in the row.
  SendMessageA(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&change));
}

void SetAllStates(HWND h, c_Window* w, UINT state, UINT mask) {
  for (std::size_t i = 0; i < w->rows.size(); ++i) {
    if (!WindowState(h)) return;
    SetRowState(h, w, i, state, mask);
  }
}

// Adds up the widths to the left of column. With widths of 50, 80 and 30, column 2 starts at 130,
// and any column past the end gives 160, the right edge of the last.
int ColumnLeft(const c_Window* w, int column) {
  int x = 0;
  for (int i = 0; i < column && static_cast<std::size_t>(i) < w->columns.size(); ++i) x += w->columns[static_cast<std::size_t>(i)].width;
  return x;
}

// Rows are placed relative to the first one shown: with top at 5, row 7 lies two row heights below
// the header. A row above top gets a rectangle that starts higher than the header's lower edge,
// and a column past the last gets no width.
RECT CellRect(const c_Window* w, int row, int column) {
  LONG top = kListViewHeaderHeight + (row - w->top) * kListViewRowHeight;
  RECT r{0, top, 0, top + kListViewRowHeight};
  if (column < 0) {  // the whole row
    r.right = ColumnLeft(w, static_cast<int>(w->columns.size()));
  } else {
    r.left = ColumnLeft(w, column);
    r.right = r.left + (static_cast<std::size_t>(column) < w->columns.size() ? w->columns[static_cast<std::size_t>(column)].width : 0);
  }
  return r;
}

// The widest text plus padding on both sides. With cells of 40 and 65 pixels and a header of 80,
// the base is 65, or 80 when the header counts. column must be a valid index, since the header
// text is read without a test.
int AutoWidth(HWND h, const c_Window* w, std::size_t column, bool header) {
  int widest = 0;
  for (const ListRow& r : w->rows)
    if (column < r.cells.size()) widest = std::max(widest, CurrentBackend().TextWidth(h, r.cells[column]));
  if (header) widest = std::max(widest, CurrentBackend().TextWidth(h, w->columns[column].text));
  return widest + 2 * kListViewCellPadding;
}

LRESULT Notify(HWND h, c_Window* w, int code, int row, int column) {
  NMITEMACTIVATE n;
  n.hdr = NMHDR{h, static_cast<UINT_PTR>(w->id), code};
  n.iItem = row;
  n.iSubItem = column;
  // A row that is not in the list carries no data, and the notification still goes out.
  if (row >= 0 && ValidRow(w, static_cast<WPARAM>(row))) n.lParam = w->rows[static_cast<std::size_t>(row)].data;
  return SendMessageA(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&n));
}

}  // namespace

// Works on the window's columns, rows and top index. Rows are known by position, which shifts when
// others are inserted, deleted or sorted, while a row's data value moves along with it.
LRESULT ListViewProc(HWND h, c_Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LVM_INSERTCOLUMNA: {
      auto* c = reinterpret_cast<const LVCOLUMNA*>(lParam);
      if (!c) return -1;
      // An index past the end appends: with 3 columns, a request for 10 lands at 3, and 3 is
      // returned.
      std::size_t at = std::min<std::size_t>(wParam, w->columns.size());
      ListColumn column;
      // Fields that the mask does not name may be unset in the caller's structure, so they are not
      // read and the column keeps its defaults.
      if (c->mask & LVCF_TEXT) column.text = c->pszText ? c->pszText : "";
      if (c->mask & LVCF_FMT) column.format = c->fmt;
      if (c->mask & LVCF_WIDTH) column.width = std::max(0, c->cx);
      w->columns.insert(w->columns.begin() + static_cast<std::ptrdiff_t>(at), column);
      NotifyChanged(h, Aspect::Items);
      return static_cast<LRESULT>(at);
    }
    case LVM_DELETECOLUMN:
      if (wParam >= w->columns.size()) return FALSE;
      w->columns.erase(w->columns.begin() + static_cast<std::ptrdiff_t>(wParam));
      // The cells go with their column, so that those to the right stay under their own headings.
      // A row too short to have such a cell needs no change.
      for (ListRow& r : w->rows)
        if (wParam < r.cells.size()) r.cells.erase(r.cells.begin() + static_cast<std::ptrdiff_t>(wParam));
      NotifyChanged(h, Aspect::Items);
      return TRUE;
    case LVM_GETCOLUMNA: {
      auto* c = reinterpret_cast<LVCOLUMNA*>(lParam);
      if (!c || wParam >= w->columns.size()) return FALSE;
      const ListColumn& column = w->columns[wParam];
      if (c->mask & LVCF_FMT) c->fmt = column.format;
      if (c->mask & LVCF_WIDTH) c->cx = column.width;
      if (c->mask & LVCF_TEXT) CopyText(column.text, c->pszText, c->cchTextMax);
      if (c->mask & LVCF_SUBITEM) c->iSubItem = static_cast<int>(wParam);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: return wParam < w->columns.size() ? w->columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH: {
      if (wParam >= w->columns.size()) return FALSE;
      // The width comes in the low word, and the cast to short brings its sign back: 0xFFFF reads
      // as -1 (LVSCW_AUTOSIZE) and 0xFFFE as -2 (LVSCW_AUTOSIZE_USEHEADER). Without it they would
      // be widths of 65535 and 65534.
      int cx = static_cast<int>(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))));
      if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER)
        cx = AutoWidth(h, w, wParam, cx == LVSCW_AUTOSIZE_USEHEADER);
      w->columns[wParam].width = std::max(0, cx);
      NotifyChanged(h, Aspect::Items);
      return TRUE;
    }
    case LVM_INSERTITEMA: {
      auto* item = reinterpret_cast<const LVITEMA*>(lParam);
      // A row is created through its first cell; the others are filled in afterwards with
      // LVM_SETITEMTEXTA or LVM_SETITEMA.
      if (!item || item->iSubItem != 0) return -1;
      // A negative index appends, as does one past the end. The result of the message is the
      // position where the row really landed.
      std::size_t at = item->iItem < 0 ? w->rows.size() : std::min<std::size_t>(static_cast<std::size_t>(item->iItem), w->rows.size());
      ListRow row;
      if (item->mask & LVIF_TEXT) row.cells.push_back(item->pszText ? item->pszText : "");
      if (item->mask & LVIF_PARAM) row.data = item->lParam;
      w->rows.insert(w->rows.begin() + static_cast<std::ptrdiff_t>(at), row);
      NotifyChanged(h, Aspect::Items);
      // Set after the row is in the list and through SetRowState, so that the parent is told and
      // another row gives up the focus if need be.
      if ((item->mask & LVIF_STATE) && item->state) SetRowState(h, w, at, item->state, item->stateMask);
      return static_cast<LRESULT>(at);
    }
    case LVM_SETITEMA:
    case LVM_GETITEMA: {
      auto* item = reinterpret_cast<LVITEMA*>(lParam);
      if (!item || !ValidRow(w, static_cast<WPARAM>(item->iItem)) || item->iSubItem < 0) return FALSE;
      ListRow& row = w->rows[static_cast<std::size_t>(item->iItem)];
      if (message == LVM_GETITEMA) {
        if (item->mask & LVIF_TEXT) CopyText(Cell(row, item->iSubItem), item->pszText, item->cchTextMax);
        if (item->mask & LVIF_PARAM) item->lParam = row.data;
        if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
        return TRUE;
      }
      if (item->mask & LVIF_TEXT) Cell(row, item->iSubItem) = item->pszText ? item->pszText : "";
      if (item->mask & LVIF_PARAM) row.data = item->lParam;
      NotifyChanged(h, Aspect::Items);
      // The state goes last because it notifies the parent, which may read the row back and must
      // then find the new text and data.
      if (item->mask & LVIF_STATE) SetRowState(h, w, static_cast<std::size_t>(item->iItem), item->state, item->stateMask);
      return TRUE;
    }
    case LVM_SETITEMTEXTA:
    case LVM_GETITEMTEXTA: {
      auto* item = reinterpret_cast<LVITEMA*>(lParam);
      if (!item || !ValidRow(w, wParam) || item->iSubItem < 0) return message == LVM_SETITEMTEXTA ? FALSE : 0;
      std::string& cell = Cell(w->rows[wParam], item->iSubItem);
      if (message == LVM_SETITEMTEXTA) {
        cell = item->pszText ? item->pszText : "";
        NotifyChanged(h, Aspect::Items);
        return TRUE;
      }
      CopyText(cell, item->pszText, item->cchTextMax);
      // The length that fits, without the final zero: 3 for "Monday" and a buffer of 4.
      return static_cast<LRESULT>(std::min<std::size_t>(cell.size(), item->cchTextMax > 0 ? static_cast<std::size_t>(item->cchTextMax - 1) : 0));
    }
    case LVM_SETITEMSTATE: {
      auto* item = reinterpret_cast<const LVITEMA*>(lParam);
      if (!item) return FALSE;
      // Row -1: every row.
      if (static_cast<int>(wParam) == -1) SetAllStates(h, w, item->state, item->stateMask);
      else if (ValidRow(w, wParam)) SetRowState(h, w, wParam, item->state, item->stateMask);
      else return FALSE;
      return TRUE;
    }
    case LVM_GETITEMSTATE: return ValidRow(w, wParam) ? static_cast<LRESULT>(w->rows[wParam].state & static_cast<UINT>(lParam)) : 0;
    case LVM_GETITEMCOUNT: return static_cast<LRESULT>(w->rows.size());
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(w->rows.begin(), w->rows.end(), [](const ListRow& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_GETNEXTITEM: {
      UINT want = static_cast<UINT>(LOWORD(static_cast<std::uintptr_t>(lParam)));
      // The search starts after the given row, so -1 starts at the top, and passing each result
      // back in walks through the matches. The focus and selection flags of LVNI have the same
      // values as those of LVIS, so they are compared directly; a row must have all the wanted
      // bits.
      for (std::size_t i = static_cast<std::size_t>(static_cast<int>(wParam) + 1); i < w->rows.size(); ++i)
        if (want == LVNI_ALL || (w->rows[i].state & want) == want) return static_cast<LRESULT>(i);
      return -1;
    }
    case LVM_DELETEITEM:
      if (!ValidRow(w, wParam)) return FALSE;
      w->rows.erase(w->rows.begin() + static_cast<std::ptrdiff_t>(wParam));
      // Keeps the top index inside the shorter list: with 10 rows and top at 9, deleting one moves
      // it to 8. An empty list gives 0.
      w->top = std::min(w->top, std::max(0, static_cast<int>(w->rows.size()) - 1));
      NotifyChanged(h, Aspect::Items);
      return TRUE;
    case LVM_DELETEALLITEMS:
      w->rows.clear();
      w->top = 0;
      NotifyChanged(h, Aspect::Items);
      return TRUE;
    case LVM_SORTITEMS: {
      // The comparison gets the data values of two rows, not their positions, with wParam passed
      // through as its third argument. Rows with equal data cannot be told apart by it.
      auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
      if (!compare) return FALSE;
      LPARAM sortParam = static_cast<LPARAM>(wParam);
      // Stable: rows the comparison calls equal keep their order.
      std::stable_sort(w->rows.begin(), w->rows.end(), [&](const ListRow& a, const ListRow& b) {
        return compare(a.data, b.data, sortParam) < 0;
      });
      // Whole rows have moved, so selection and focus stay with their content and not with their
      // position. The top index is left as it was.
      NotifyChanged(h, Aspect::Items);
      return TRUE;
    }
    case LVM_GETSUBITEMRECT:
    case LVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || !ValidRow(w, wParam)) return FALSE;
      // The caller passes the column in r->top and the kind of rectangle in r->left. Both must be
      // read before the result overwrites them. Here -1 stands for the whole row.
      int column = message == LVM_GETSUBITEMRECT ? static_cast<int>(r->top) : -1;
      if (column >= static_cast<int>(w->columns.size())) return FALSE;
      // A row's whole rectangle (sub-item 0 with LVIR_BOUNDS, as the system gives it) or a cell.
      *r = CellRect(w, static_cast<int>(wParam), column == 0 && r->left == LVIR_BOUNDS ? -1 : column);
      return TRUE;
    }
    case LVM_GETTOPINDEX: return w->top;
    case LVM_ENSUREVISIBLE: {
      if (!ValidRow(w, wParam)) return FALSE;
      // Counts the rows that fit entirely below the header, and at least 1, so that a very low
      // list can still scroll to a row.
      int visible = std::max(1, static_cast<int>((w->rect.bottom - w->rect.top - kListViewHeaderHeight) / kListViewRowHeight));
      int row = static_cast<int>(wParam);
      // Scrolls no further than needed. With top at 0 and 5 rows visible, row 7 moves top to 3 and
      // becomes the last one shown; a row already in view leaves top alone.
      if (row < w->top) w->top = row;
      else if (row >= w->top + visible) w->top = row - visible + 1;
      NotifyChanged(h, Aspect::Scroll);
      return TRUE;
    }
    default: return -2;
  }
}

namespace user {

namespace {
// Gives null for a list that a user could not click now, or for another kind of control, which
// makes the click functions return false.
c_Window* ReachableListView(HWND h) {
  c_Window* w = WindowState(h);
  if (!w || w->kind != ControlKind::ListView || !IsWindowVisible(h) || !IsWindowEnabled(h)) return nullptr;
  return w;
}
}  // namespace

// Moves the focus to the list, changes the row states and then sends NM_CLICK, so the parent's
// handler finds the selection already made. True means that the row could be clicked, whatever the
// parent did about it.
bool ClickRow(HWND h, int row, bool ctrl) {
  c_Window* w = ReachableListView(h);
  if (!w || !ValidRow(w, static_cast<WPARAM>(row))) return false;
  SetFocus(h);
  std::size_t at = static_cast<std::size_t>(row);
  // A single-selection list ignores ctrl, as a second row must not join the selection.
  if (ctrl && !(w->style & LVS_SINGLESEL)) {
    // The XOR flips the selection bit alone, while the focus bit is set either way. A ctrl click
    // on a selected row thus deselects it but leaves the focus there.
    SetRowState(h, w, at, (w->rows[at].state ^ LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  } else {
    for (std::size_t i = 0; i < w->rows.size() && WindowState(h); ++i)
      if (i != at) SetRowState(h, w, i, 0, LVIS_SELECTED);
    if (WindowState(h)) SetRowState(h, w, at, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  if (WindowState(h)) Notify(h, w, NM_CLICK, row, 0);
  return true;
}

// Begins with a full click, so the row is selected before NM_DBLCLK arrives. The window is looked
// up again because the parent may have closed it on the click.
bool DoubleClickRow(HWND h, int row) {
  if (!ClickRow(h, row, false)) return false;
  if (c_Window* w = WindowState(h)) Notify(h, w, NM_DBLCLK, row, 0);
  return true;
}

// Does nothing but notify the parent. The rows keep their order unless the parent sorts them, for
// instance with LVM_SORTITEMS.
bool ClickColumn(HWND h, int column) {
  c_Window* w = ReachableListView(h);
  if (!w || column < 0 || static_cast<std::size_t>(column) >= w->columns.size()) return false;
  NMLISTVIEW click;
  click.hdr = NMHDR{h, static_cast<UINT_PTR>(w->id), LVN_COLUMNCLICK};
  click.iSubItem = column;
  SendMessageA(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&click));
  return true;
}

}  // namespace user

}  // namespace korvel::win
