// The controls: their state changes by message, and the notifications they send their dialog.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/windows/clipboard.h"
#include "platform/windows/message_box.h"
#include "platform/windows/scroll.h"
#include "platform/windows/window_internal.h"

namespace korvel::win {

namespace {

// Turns window messages into changes of a control's c_Window state. ControlProc first offers a
// message to the procedure for the control's kind; an answer of -2 means "not mine", and the
// shared handling and then DefWindowProcA follow. NotifyChanged reports a change of state with its
// Aspect, while NotifyParent and NotifyParentHeader tell the dialog. The functions in namespace
// user act for the person at the screen: they refuse a control that cannot be reached, then send
// the same messages or change the same state, and give the dialog the notices that a program's own
// selection messages leave out.
constexpr std::size_t kDefaultEditLimit = 30000;

// Both multiple-selection styles are treated alike. In such a list the selected flag of each item
// counts, and current is only the row last touched.
bool IsMultiSelect(const c_Window* w) {
  return w->kind == ControlKind::ListBox && (w->style & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL));
}

bool IsList(const c_Window* w) {
  return w->kind == ControlKind::ListBox || w->kind == ControlKind::ComboBox ||
         w->kind == ControlKind::DropDownList;
}

// A DropDownList has text as well, but it comes from the chosen item and cannot be typed. RichEdit
// is left out because RichEditProc looks after its text.
bool HasField(const c_Window* w) {
  return w->kind == ControlKind::Edit || w->kind == ControlKind::ComboBox;
}

UINT FieldChangeCode(const c_Window* w) {
  return w->kind == ControlKind::ComboBox ? CBN_EDITCHANGE : EN_CHANGE;
}

bool ValidIndex(const c_Window* w, LRESULT index) {
  return index >= 0 && static_cast<std::size_t>(index) < w->items.size();
}

// Replaces the field's text; fromUser says whether a combo box tells its dialog (an edit field
// reports every change, its own and the program's, as EN_CHANGE).
void SetFieldText(HWND h, c_Window* w, std::string text, std::size_t caret, bool fromUser) {
  w->text = std::move(text);
  w->selStart = w->selEnd = std::min(caret, w->text.size());
  // Text and caret are both final before anyone is told, since the dialog may read the field while
  // it handles the notice.
  NotifyChanged(h, Aspect::Text);
  if (w->kind == ControlKind::Edit || fromUser) NotifyParent(h, FieldChangeCode(w));
}

// Puts insert in place of the selection, or at the caret when nothing is selected, and leaves the
// caret behind the new text. The selection ends may come in either order and are cut to the text's
// length first.
void ReplaceSelection(HWND h, c_Window* w, const std::string& insert, bool fromUser) {
  std::size_t a = std::min(w->selStart, w->selEnd), b = std::max(w->selStart, w->selEnd);
  a = std::min(a, w->text.size());
  b = std::min(b, w->text.size());
  // A limit of 0 means none was set, and the default applies.
  std::size_t limit = w->limit ? w->limit : kDefaultEditLimit;
  std::string piece = insert;
  if (w->text.size() - (b - a) + piece.size() > limit) {
    // Only as much as fits is inserted. With limit 5, text "abcd" and "bc" selected, 2 characters
    // stay and room is 3, so "wxyz" goes in as "wxy" and gives "awxyd". Room is 0 when the kept
    // text already reaches the limit, which WM_SETTEXT can cause because it checks no limit.
    std::size_t room = limit > w->text.size() - (b - a) ? limit - (w->text.size() - (b - a)) : 0;
    piece.resize(room);
    NotifyParent(h, EN_MAXTEXT);
    if (piece.empty()) return;
  }
  std::string text = w->text.substr(0, a) + piece + w->text.substr(b);
  SetFieldText(h, w, std::move(text), a + piece.size(), fromUser);
}

LRESULT FieldChar(HWND h, c_Window* w, char c) {
  if (w->readOnly) return 0;
  // Backspace removes the selection, or else the character before the caret: "abc" with the caret
  // at 2 becomes "ac" with the caret at 1. At the start of the text there is nothing to remove and
  // no change is reported.
  if (c == '\b') {
    std::size_t a = std::min(w->selStart, w->selEnd), b = std::max(w->selStart, w->selEnd);
    if (a == b) {
      if (a == 0) return 0;
      a -= 1;
    }
    SetFieldText(h, w, w->text.substr(0, a) + w->text.substr(std::min(b, w->text.size())), a, true);
    return 0;
  }
  // Other control characters, such as Tab and Enter, never become text.
  if (static_cast<unsigned char>(c) < 0x20) return 0;
  // A signed field takes one minus, and only at the front. Text behind the selection must hold no
  // other minus: "-5" fully selected can be replaced by "-", but with the caret at 0 a second one
  // is refused.
  bool leadingMinus = c == '-' && (w->style & KVES_SIGNED) && std::min(w->selStart, w->selEnd) == 0 &&
                      w->text.substr(std::max(w->selStart, w->selEnd)).find('-') == std::string::npos;
  if ((w->style & ES_NUMBER) && (c < '0' || c > '9') && !leadingMinus) {
    MessageBeep(0xFFFFFFFF);
    return 0;
  }
  ReplaceSelection(h, w, std::string(1, c), true);
  return 0;
}

LRESULT FieldKey(HWND h, c_Window* w, int key) {
  std::size_t n = w->text.size();
  // The arrows start from selEnd and drop the selection: with positions 1 to 3 selected in "abcd",
  // Left puts the caret at 2 and Right at 4.
  switch (key) {
    case VK_LEFT: w->selStart = w->selEnd = w->selEnd > 0 ? std::min(w->selEnd, n) - 1 : 0; break;
    case VK_RIGHT: w->selStart = w->selEnd = std::min(w->selEnd + 1, n); break;
    case VK_HOME: w->selStart = w->selEnd = 0; break;
    case VK_END: w->selStart = w->selEnd = n; break;
    // Removes the selection or the character after the caret. It returns at once because
    // SetFieldText has already reported the change, so the selection notice below is not wanted.
    case VK_DELETE: {
      if (w->readOnly) return 0;
      std::size_t a = std::min(w->selStart, w->selEnd), b = std::max(w->selStart, w->selEnd);
      if (a == b) {
        if (a >= n) return 0;
        b = a + 1;
      }
      SetFieldText(h, w, w->text.substr(0, a) + w->text.substr(std::min(b, n)), a, true);
      return 0;
    }
    default: return 0;
  }
  NotifyChanged(h, Aspect::Selection);
  return 0;
}

// Ignores case and goes past equal entries, so equal texts keep the order in which they were
// added: "APPLE" added to "Apple", "cat" lands at 1. The scan stops at the first greater text and
// therefore counts on the list being in order already.
std::size_t SortedPosition(const c_Window* w, const char* text) {
  std::size_t i = 0;
  while (i < w->items.size() && strcasecmp(w->items[i].text.c_str(), text) <= 0) ++i;
  return i;
}

// A negative index appends, and an index beyond the end is refused with LB_ERR. When sorted is set
// the index plays no part. Returns the position the item got.
LRESULT InsertItem(HWND h, c_Window* w, LRESULT index, const char* text, bool sorted) {
  const char* t = text ? text : "";
  std::size_t at = sorted ? SortedPosition(w, t)
                          : (index < 0 || static_cast<std::size_t>(index) > w->items.size()
                                 ? w->items.size()
                                 : static_cast<std::size_t>(index));
  if (!sorted && index >= 0 && static_cast<std::size_t>(index) > w->items.size()) return LB_ERR;
  w->items.insert(w->items.begin() + static_cast<std::ptrdiff_t>(at), ListItem{t, 0, false});
  // Keeps current on the same item: with row 2 current, an insertion at row 1 makes it 3. A
  // current of -1 stays -1.
  if (w->current >= static_cast<int>(at)) ++w->current;
  NotifyChanged(h, Aspect::Items);
  return static_cast<LRESULT>(at);
}

// Returns how many items are left. Deleting the current row leaves none current; deleting a row
// above it moves current down by one, so it still means the same item. The dialog is not told.
LRESULT DeleteItem(HWND h, c_Window* w, LRESULT index) {
  if (!ValidIndex(w, index)) return LB_ERR;
  w->items.erase(w->items.begin() + index);
  if (w->current == static_cast<int>(index)) w->current = -1;
  else if (w->current > static_cast<int>(index)) --w->current;
  NotifyChanged(h, Aspect::Items);
  return static_cast<LRESULT>(w->items.size());
}

// Searches from the row after start and wraps round, so start itself is tried last: with 4 rows
// and start 1 the order is 2, 3, 0, 1. A start that is no valid row, such as -1, begins at row 0.
// Case is ignored; without exact, text needs only to match the beginning of the item.
LRESULT FindItem(const c_Window* w, LRESULT start, const char* text, bool exact) {
  if (!text) return LB_ERR;
  std::size_t n = w->items.size(), len = std::strlen(text);
  if (n == 0) return LB_ERR;
  std::size_t first = ValidIndex(w, start) ? static_cast<std::size_t>(start) + 1 : 0;
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t i = (first + k) % n;
    const std::string& t = w->items[i].text;
    bool match = exact ? strcasecmp(t.c_str(), text) == 0
                       : t.size() >= len && strncasecmp(t.c_str(), text, len) == 0;
    if (match) return static_cast<LRESULT>(i);
  }
  return LB_ERR;
}

// The buffer must hold the text and its terminating zero, one more than the length returned;
// LB_GETTEXTLEN gives that length beforehand. A null buffer only asks for the length.
LRESULT CopyItemText(const c_Window* w, LRESULT index, LPARAM buffer) {
  if (!ValidIndex(w, index)) return LB_ERR;
  const std::string& t = w->items[index].text;
  if (buffer) std::memcpy(reinterpret_cast<char*>(buffer), t.c_str(), t.size() + 1);
  return static_cast<LRESULT>(t.size());
}

// Messages common to list boxes and combo boxes, translated to list-box numbers.
UINT ListMessage(const c_Window* w, UINT message) {
  if (w->kind == ControlKind::ListBox) return message;
  switch (message) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_RESETCONTENT: return LB_RESETCONTENT;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_SETCURSEL: return LB_SETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    // Zero matches no case in ListProc, so the message comes back as -2 and goes on to
    // ControlProc's shared handling. That is how a combo box gets its typing and its field
    // messages.
    default: return 0;
  }
}

// The index must be a valid row or negative; callers check it. For combo boxes the chosen item's
// text becomes the field's text, and -1 empties it. The dialog hears nothing from here:
// user::Select sends that notice itself.
void SelectCurrent(HWND h, c_Window* w, int index) {
  w->current = index;
  if (w->kind != ControlKind::ListBox) {
    w->text = index >= 0 ? w->items[index].text : std::string();
    w->selStart = w->selEnd = w->text.size();
  }
  NotifyChanged(h, Aspect::Selection);
}

LRESULT ListProc(HWND h, c_Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  bool sorted = (w->style & (w->kind == ControlKind::ListBox ? LBS_SORT : CBS_SORT)) != 0;
  switch (ListMessage(w, message)) {
    case LB_ADDSTRING: return InsertItem(h, w, -1, reinterpret_cast<const char*>(lParam), sorted);
    case LB_INSERTSTRING:
      // Going through int turns 0xFFFFFFFF into -1, which appends. Sorting is switched off here,
      // so the caller's position counts even in a list with the sort style.
      return InsertItem(h, w, static_cast<LRESULT>(static_cast<int>(wParam)),
                        reinterpret_cast<const char*>(lParam), false);
    case LB_DELETESTRING: return DeleteItem(h, w, static_cast<int>(wParam));
    case LB_RESETCONTENT:
      w->items.clear();
      w->current = -1;
      w->top = 0;
      NotifyChanged(h, Aspect::Items);
      return 0;
    case LB_GETCOUNT: return static_cast<LRESULT>(w->items.size());
    case LB_GETCURSEL: return IsMultiSelect(w) ? w->current : (w->current >= 0 ? w->current : LB_ERR);
    case LB_SETCURSEL: {
      int index = static_cast<int>(wParam);
      if (IsMultiSelect(w)) return LB_ERR;
      // An invalid index is not ignored: it clears the selection and then answers LB_ERR. Passing
      // -1 is thus the way to deselect.
      if (!ValidIndex(w, index)) {
        SelectCurrent(h, w, -1);
        return LB_ERR;
      }
      SelectCurrent(h, w, index);
      return index;
    }
    case LB_GETTEXT: return CopyItemText(w, static_cast<int>(wParam), lParam);
    case LB_GETTEXTLEN:
      return ValidIndex(w, static_cast<int>(wParam))
                 ? static_cast<LRESULT>(w->items[static_cast<int>(wParam)].text.size())
                 : LB_ERR;
    case LB_GETITEMDATA:
      return ValidIndex(w, static_cast<int>(wParam)) ? w->items[static_cast<int>(wParam)].data
                                                     : LB_ERR;
    case LB_SETITEMDATA:
      if (!ValidIndex(w, static_cast<int>(wParam))) return LB_ERR;
      w->items[static_cast<int>(wParam)].data = lParam;
      return 0;
    case LB_FINDSTRING:
      return FindItem(w, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), false);
    case LB_FINDSTRINGEXACT:
      return FindItem(w, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), true);
    default: break;
  }
  if (w->kind != ControlKind::ListBox) return -2;
  switch (message) {
    case LB_SETSEL: {
      if (!IsMultiSelect(w)) return LB_ERR;
      // Here the row is in lParam and the on/off state in wParam. Row -1 sets every item and
      // leaves current as it was.
      int index = static_cast<int>(lParam);
      if (index == -1) {
        for (auto& item : w->items) item.selected = wParam != 0;
      } else if (ValidIndex(w, index)) {
        w->items[index].selected = wParam != 0;
        w->current = index;
      } else {
        return LB_ERR;
      }
      NotifyChanged(h, Aspect::Selection);
      return 0;
    }
    case LB_GETSEL: {
      int index = static_cast<int>(wParam);
      if (!ValidIndex(w, index)) return LB_ERR;
      return IsMultiSelect(w) ? (w->items[index].selected ? 1 : 0) : (w->current == index ? 1 : 0);
    }
    case LB_GETSELCOUNT:
      if (!IsMultiSelect(w)) return LB_ERR;
      return std::count_if(w->items.begin(), w->items.end(), [](const ListItem& i) { return i.selected; });
    case LB_GETSELITEMS: {
      if (!IsMultiSelect(w)) return LB_ERR;
      int* out = reinterpret_cast<int*>(lParam);
      LRESULT n = 0;
      // wParam is the room in the caller's array, and no more than that is written: with rows 0, 2
      // and 5 selected and room for 2, it stores 0 and 2 and returns 2. A null array only counts.
      for (std::size_t i = 0; i < w->items.size() && n < static_cast<LRESULT>(wParam); ++i)
        if (w->items[i].selected) {
          if (out) out[n] = static_cast<int>(i);
          ++n;
        }
      return n;
    }
    case LB_SETITEMHEIGHT:
      // Zero must be refused because LB_ITEMFROMPOINT divides by the height.
      if (lParam <= 0 || lParam > 255) return LB_ERR;
      w->itemHeight = static_cast<int>(lParam);
      NotifyChanged(h, Aspect::Items);
      return 0;
    case LB_GETITEMHEIGHT: return w->itemHeight;
    case LB_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || !ValidIndex(w, static_cast<int>(wParam))) return LB_ERR;
      // Measured from the first row shown: with top 3 and height 16, row 5 spans 32 to 48. Rows
      // scrolled off above get negative values.
      const LONG top = (static_cast<LONG>(wParam) - w->top) * w->itemHeight;
      *r = RECT{0, top, w->rect.right - w->rect.left, top + w->itemHeight};
      return 0;
    }
    case LB_ITEMFROMPOINT: {
      const int y = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
      const int count = static_cast<int>(w->items.size());
      // Division rounds towards zero, so points above the list need their own formula. With top 3
      // and height 16, y from -1 to -16 gives row 2 and y of -17 gives row 1; plain division would
      // give row 3 for y of -1.
      const int row = y < 0 ? w->top - 1 - (-y - 1) / w->itemHeight : w->top + y / w->itemHeight;
      const bool outside = count == 0 || row < 0 || row >= count || y >= w->rect.bottom - w->rect.top;
      // The low word of the answer is the nearest existing row, the high word 1 when the point is
      // not on a row. An empty list is handled apart because clamp needs an upper bound that is
      // not below the lower one.
      const int nearest = count == 0 ? 0 : std::clamp(row, 0, count - 1);
      return MAKELPARAM(static_cast<unsigned>(nearest), outside ? 1u : 0u);
    }
    case LB_GETTOPINDEX: return w->top;
    case LB_SETTOPINDEX:
      if (!ValidIndex(w, static_cast<int>(wParam))) return LB_ERR;
      w->top = static_cast<int>(wParam);
      NotifyChanged(h, Aspect::Selection);
      return 0;
    default: return -2;
  }
}

// The pointer leads into w->tree, so it must not be kept across an insertion or a deletion; keep
// the handle instead.
TreeItem* FindTreeItem(c_Window* w, HTREEITEM item) {
  for (auto& t : w->tree)
    if (t.handle == item) return &t;
  return nullptr;
}

// Removes the item with its whole branch, children first. Their handles are collected beforehand
// because the recursive calls erase from the same tree that the loop walks. Each call also clears
// the selection if it was on the item it removes, so a selected descendant is covered too.
void DeleteTreeItem(c_Window* w, HTREEITEM item) {
  std::vector<HTREEITEM> kids;
  for (auto& t : w->tree)
    if (t.parent == item) kids.push_back(t.handle);
  for (HTREEITEM k : kids) DeleteTreeItem(w, k);
  w->tree.erase(std::remove_if(w->tree.begin(), w->tree.end(),
                               [&](const TreeItem& t) { return t.handle == item; }),
                w->tree.end());
  if (w->treeSelected == item) w->treeSelected = nullptr;
}

HTREEITEM NextTreeItem(c_Window* w, UINT flag, HTREEITEM item) {
  // Gives the first item under parent that is stored behind after; a null after gives the first
  // child. Items of other branches are skipped: for A, then A's child, then B, the next sibling of
  // A is B.
  auto siblingAfter = [&](HTREEITEM parent, HTREEITEM after) -> HTREEITEM {
    bool seen = after == nullptr;
    for (auto& t : w->tree) {
      if (t.parent != parent) continue;
      if (seen) return t.handle;
      if (t.handle == after) seen = true;
    }
    return nullptr;
  };
  switch (flag) {
    case TVGN_ROOT: return siblingAfter(nullptr, nullptr);
    case TVGN_CHILD: return siblingAfter(item, nullptr);
    case TVGN_CARET: return w->treeSelected;
    case TVGN_PARENT: {
      TreeItem* t = FindTreeItem(w, item);
      return t ? t->parent : nullptr;
    }
    case TVGN_NEXT: {
      TreeItem* t = FindTreeItem(w, item);
      return t ? siblingAfter(t->parent, item) : nullptr;
    }
    default: return nullptr;
  }
}

LRESULT TreeProc(HWND h, c_Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TVM_INSERTITEMA: {
      auto* in = reinterpret_cast<const TVINSERTSTRUCTA*>(lParam);
      // A null parent makes a top-level item; a parent that is not in the tree makes the insertion
      // fail with 0.
      if (!in || (in->hParent && !FindTreeItem(w, in->hParent))) return 0;
      TreeItem t;
      // Handles are running numbers, not addresses, so they stay good when the tree's storage
      // moves.
      t.handle = reinterpret_cast<HTREEITEM>(w->nextTreeItem++);
      t.parent = in->hParent;
      t.text = in->item.pszText ? in->item.pszText : "";
      t.data = in->item.lParam;
      t.checked = in->item.checked == 1;
      t.half = in->item.checked == KVTV_HALFCHECKED;
      // New items go to the end of the storage, which is why siblings appear in the order they
      // were inserted.
      w->tree.push_back(t);
      NotifyChanged(h, Aspect::Items);
      return reinterpret_cast<LRESULT>(t.handle);
    }
    case TVM_DELETEITEM: {
      auto item = reinterpret_cast<HTREEITEM>(lParam);
      if (item == TVI_ROOT) {
        w->tree.clear();
        w->treeSelected = nullptr;
      } else if (FindTreeItem(w, item)) {
        DeleteTreeItem(w, item);
      } else {
        return FALSE;
      }
      NotifyChanged(h, Aspect::Items);
      return TRUE;
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(w->tree.size());
    case TVM_GETNEXTITEM:
      return reinterpret_cast<LRESULT>(
          NextTreeItem(w, static_cast<UINT>(wParam), reinterpret_cast<HTREEITEM>(lParam)));
    case TVM_SELECTITEM: {
      auto item = reinterpret_cast<HTREEITEM>(lParam);
      // A null item is allowed and clears the selection. The dialog is not told, unlike with
      // user::SelectTreeItem.
      if (item && !FindTreeItem(w, item)) return FALSE;
      w->treeSelected = item;
      NotifyChanged(h, Aspect::Selection);
      return TRUE;
    }
    case TVM_GETITEMA: {
      auto* out = reinterpret_cast<TVITEMA*>(lParam);
      TreeItem* t = out ? FindTreeItem(w, out->hItem) : nullptr;
      if (!t) return FALSE;
      if (out->pszBuffer && out->cchTextMax > 0) {
        // Leaves room for the terminating zero: with cchTextMax 4, "Monday" comes back as "Mon".
        std::size_t n = std::min<std::size_t>(t->text.size(), static_cast<std::size_t>(out->cchTextMax) - 1);
        std::memcpy(out->pszBuffer, t->text.data(), n);
        out->pszBuffer[n] = '\0';
      }
      out->checked = t->half ? KVTV_HALFCHECKED : (t->checked ? 1 : 0);
      out->lParam = t->data;
      return TRUE;
    }
    case TVM_SETITEMA: {
      auto* in = reinterpret_cast<const TVITEMA*>(lParam);
      TreeItem* t = in ? FindTreeItem(w, in->hItem) : nullptr;
      if (!t) return FALSE;
      if (in->pszText) t->text = in->pszText;
      // A negative checked leaves the mark alone, as a null pszText leaves the text.
      if (in->checked >= 0) {
        t->checked = in->checked == 1;
        t->half = in->checked == KVTV_HALFCHECKED;
      }
      // Stored on every call, so a caller that changes only the text or the mark has to pass the
      // old value along.
      t->data = in->lParam;
      NotifyChanged(h, Aspect::Items);
      return TRUE;
    }
    default: return -2;
  }
}

LRESULT RangeProc(HWND h, c_Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  // The range may be given the wrong way round, while std::clamp needs its bounds in order: with
  // low 10 and high 0, a value of 12 becomes 10.
  auto clamp = [&](int v) { return std::clamp(v, std::min(w->low, w->high), std::max(w->low, w->high)); };
  // Returns the position before the change, and reports a change only when the clamped value
  // really differs.
  auto setPos = [&](int v) {
    int old = w->pos;
    w->pos = clamp(v);
    if (old != w->pos) NotifyChanged(h, Aspect::Value);
    return static_cast<LRESULT>(old);
  };
  if (w->kind == ControlKind::Spin) {
    switch (message) {
      case UDM_SETRANGE32:
        w->low = static_cast<int>(wParam);
        w->high = static_cast<int>(lParam);
        w->pos = clamp(w->pos);
        return 0;
      case UDM_GETRANGE32:
        if (wParam) *reinterpret_cast<int*>(wParam) = w->low;
        if (lParam) *reinterpret_cast<int*>(lParam) = w->high;
        return 0;
      case UDM_SETPOS32: return setPos(static_cast<int>(lParam));
      case UDM_GETPOS32: return w->pos;
      case UDM_SETBUDDY: {
        HWND old = w->buddy;
        w->buddy = reinterpret_cast<HWND>(wParam);
        return reinterpret_cast<LRESULT>(old);
      }
      default: return -2;
    }
  }
  switch (message) {
    case PBM_SETRANGE32:
      w->low = static_cast<int>(wParam);
      w->high = static_cast<int>(lParam);
      w->pos = clamp(w->pos);
      NotifyChanged(h, Aspect::Value);
      return 0;
    case PBM_SETPOS: return setPos(static_cast<int>(wParam));
    // The step may be negative; setPos keeps the result inside the range.
    case PBM_DELTAPOS: return setPos(w->pos + static_cast<int>(wParam));
    case PBM_GETPOS: return w->pos;
    default: return -2;
  }
}

LRESULT TabProc(HWND h, c_Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TCM_INSERTITEMA: {
      auto* item = reinterpret_cast<const TCITEMA*>(lParam);
      // A position beyond the end appends the tab.
      std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(wParam), w->items.size());
      w->items.insert(w->items.begin() + static_cast<std::ptrdiff_t>(at),
                      ListItem{item && item->pszText ? item->pszText : "", item ? item->lParam : 0, false});
      // The first tab inserted becomes the current one. Later, a tab put at or before the current
      // one pushes it along, so the same page stays chosen: current 0 with an insertion at 0
      // becomes 1.
      if (w->current < 0) w->current = 0;
      else if (w->current >= static_cast<int>(at) && w->items.size() > 1) ++w->current;
      NotifyChanged(h, Aspect::Items);
      return static_cast<LRESULT>(at);
    }
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(w->items.size());
    case TCM_DELETEALLITEMS:
      w->items.clear();
      w->current = -1;
      NotifyChanged(h, Aspect::Items);
      return TRUE;
    case TCM_GETCURSEL: return w->current;
    // Returns the tab that was current before, or -1 for an invalid index. It sends no
    // TCN_SELCHANGING or TCN_SELCHANGE; those belong to user::Select.
    case TCM_SETCURSEL: {
      int old = w->current;
      if (!ValidIndex(w, static_cast<int>(wParam))) return -1;
      w->current = static_cast<int>(wParam);
      NotifyChanged(h, Aspect::Selection);
      return old;
    }
    default: return -2;
  }
}

}  // namespace

// A handle without window state is answered with 0. The order matters: the kind's own procedure
// sees the message before the shared switch, so a case below is reached only when that procedure
// declined it or the kind has none.
LRESULT ControlProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  c_Window* w = WindowState(h);
  if (!w) return 0;
  LRESULT r = -2;
  if (IsList(w)) r = ListProc(h, w, message, wParam, lParam);
  else if (w->kind == ControlKind::Tree) r = TreeProc(h, w, message, wParam, lParam);
  else if (w->kind == ControlKind::Spin || w->kind == ControlKind::Progress)
    r = RangeProc(h, w, message, wParam, lParam);
  else if (w->kind == ControlKind::Tab) r = TabProc(h, w, message, wParam, lParam);
  else if (w->kind == ControlKind::Animation) r = AnimationProc(h, w, message, wParam, lParam);
  else if (w->kind == ControlKind::ListView) r = ListViewProc(h, w, message, wParam, lParam);
  else if (w->kind == ControlKind::RichEdit) r = RichEditProc(h, w, message, wParam, lParam);
  if (r != -2) return r;

  switch (message) {
    case WM_SETTEXT:
      if (HasField(w)) {
        const char* t = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // The caret goes to the start, and with fromUser false a combo box does not tell its
        // dialog about text set by the program.
        SetFieldText(h, w, t, 0, false);
        return TRUE;
      }
      break;
    case WM_CHAR:
      if (HasField(w)) return FieldChar(h, w, static_cast<char>(wParam));
      return 0;
    case WM_KEYDOWN:
      if (HasField(w)) return FieldKey(h, w, static_cast<int>(wParam));
      return 0;
    case EM_SETSEL:
    case EM_GETSEL:
    case EM_REPLACESEL:
    case EM_LIMITTEXT:
    case EM_GETLIMITTEXT:
    case EM_SETREADONLY:
    case CB_LIMITTEXT:
      if (!HasField(w)) return 0;
      switch (message) {
        case EM_SETSEL: {
          long a = static_cast<long>(static_cast<int>(wParam)), b = static_cast<long>(lParam);
          long n = static_cast<long>(w->text.size());
          // A negative start drops the selection and leaves the caret at its end.
          if (a < 0) { w->selStart = w->selEnd = w->selEnd; return 0; }
          // A negative or too large end means the end of the text, so 0 and -1 select everything;
          // user::EditCommand and user::ReplaceText rely on that.
          if (b < 0 || b > n) b = n;
          w->selStart = static_cast<std::size_t>(std::min(a, n));
          w->selEnd = static_cast<std::size_t>(b);
          if (w->selStart > w->selEnd) std::swap(w->selStart, w->selEnd);
          NotifyChanged(h, Aspect::Selection);
          return 0;
        }
        case EM_GETSEL:
          if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(w->selStart);
          if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(w->selEnd);
          // The return value has only 16 bits for each position; the two pointers deliver them in
          // full.
          return MAKELPARAM(static_cast<unsigned>(w->selStart), static_cast<unsigned>(w->selEnd));
        case EM_REPLACESEL:
          ReplaceSelection(h, w, lParam ? reinterpret_cast<const char*>(lParam) : "", false);
          return 0;
        case EM_LIMITTEXT:
        // Text already in the field is not shortened; ReplaceSelection applies the limit to later
        // insertions. Zero brings back the default.
        case CB_LIMITTEXT: w->limit = static_cast<std::size_t>(wParam); return TRUE;
        case EM_GETLIMITTEXT: return static_cast<LRESULT>(w->limit ? w->limit : kDefaultEditLimit);
        case EM_SETREADONLY: w->readOnly = wParam != 0; NotifyChanged(h, Aspect::Enabled); return TRUE;
      }
      return 0;
    case WM_COPY:
    case WM_CUT:
      if (HasField(w)) {
        std::size_t a = std::min({w->selStart, w->selEnd, w->text.size()});
        std::size_t b = std::min(std::max(w->selStart, w->selEnd), w->text.size());
        // With nothing selected the clipboard keeps what it has.
        if (a == b) return 0;
        SetClipboardText(h, w->text.substr(a, b - a));
        // Cutting deletes the selection as the Delete key does (the field's own rules apply).
        if (message == WM_CUT && !w->readOnly) SendMessageA(h, WM_KEYDOWN, VK_DELETE, 0);
      }
      return 0;
    case WM_PASTE:
      if (HasField(w) && !w->readOnly) {
        // Key by key, so that a field's typing rules judge pasted text as they judge typing.
        std::string text;
        // Control characters are left out, line ends among them: "12", a line break and "34"
        // arrive as "1234".
        if (GetClipboardText(text))
          for (char c : text)
            if (static_cast<unsigned char>(c) >= 0x20) SendMessageA(h, WM_CHAR, static_cast<unsigned char>(c), 0);
      }
      return 0;
    case WM_KILLFOCUS:
    case WM_SETFOCUS:
      if (w->kind == ControlKind::Edit) NotifyParent(h, message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
      return 0;
    case BM_GETCHECK: return w->check;
    case BM_SETCHECK:
      // Reports only a real change, and sends no BN_CLICKED: a check set by the program is no
      // click.
      if (w->check != static_cast<UINT>(wParam)) {
        w->check = static_cast<UINT>(wParam);
        NotifyChanged(h, Aspect::Check);
      }
      return 0;
    case BM_CLICK: user::Click(h); return 0;
    case LB_SETHORIZONTALEXTENT:
      if (w->kind != ControlKind::ListBox) break;
      w->horizontalExtent = static_cast<int>(wParam);
      NotifyChanged(h, Aspect::Scroll);
      return 0;
    case LB_GETHORIZONTALEXTENT: return w->kind == ControlKind::ListBox ? w->horizontalExtent : 0;
    default: break;
  }
  return DefWindowProcA(h, message, wParam, lParam);
}

namespace user {

namespace {

// A disabled direct parent blocks its controls too, even when they are enabled themselves.
bool Reachable(HWND h) {
  return IsWindow(h) && IsWindowVisible(h) && IsWindowEnabled(h) &&
         (!GetParent(h) || IsWindowEnabled(GetParent(h)));
}

// A group runs from the nearest control at or before this one that has WS_GROUP, or from the first
// child if none has, up to the next control with WS_GROUP. Every radio button in that stretch gets
// BM_SETCHECK, so checking one clears the others; controls of other kinds in between are passed
// over.
void CheckRadioInGroup(c_Window* w) {
  c_Window* parent = WindowState(w->parent);
  if (!parent) return;
  auto& ch = parent->children;
  auto me = std::find(ch.begin(), ch.end(), w->handle);
  auto first = me;
  while (first != ch.begin()) {
    c_Window* c = WindowState(*first);
    if (c && (c->style & WS_GROUP)) break;
    --first;
  }
  for (auto it = first; it != ch.end(); ++it) {
    c_Window* c = WindowState(*it);
    if (!c) continue;
    // The first control normally carries WS_GROUP itself and must not end its own group.
    if (it != first && (c->style & WS_GROUP)) break;
    if (c->kind == ControlKind::RadioButton)
      SendMessageA(*it, BM_SETCHECK, *it == w->handle ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

// Looks through the dialog's direct children and falls back on the control with id IDOK. The
// result is null when there is neither.
HWND DefaultButtonOf(HWND dialog) {
  c_Window* d = WindowState(dialog);
  if (!d) return nullptr;
  for (HWND c : d->children) {
    c_Window* cw = WindowState(c);
    if (cw && cw->kind == ControlKind::DefaultButton) return c;
  }
  return GetDlgItem(dialog, IDOK);
}

// Gathers the stops in the order of the children, which is the tab order. An embedded dialog is
// not a stop itself: its own stops take its place in the row, and none of them count while it is
// hidden or disabled.
void CollectTabStops(HWND window, std::vector<HWND>& out) {
  c_Window* w = WindowState(window);
  if (!w || !w->visible || !w->enabled) return;
  for (HWND child : w->children) {
    c_Window* c = WindowState(child);
    if (!c) continue;
    if (c->cls == WindowClass::Dialog) CollectTabStops(child, out);
    else if (c->visible && c->enabled && (c->style & WS_TABSTOP)) out.push_back(child);
  }
}

HWND DialogOfControl(HWND control) {
  // Enter and Escape belong to the dialog the user sees, not to an embedded child dialog.
  return TopLevelOf(control);
}

}  // namespace

bool Click(HWND h) {
  c_Window* w = WindowState(h);
  if (!w || !Reachable(h)) return false;
  switch (w->kind) {
    case ControlKind::CheckBox:
      // Any state other than checked becomes checked.
      SendMessageA(h, BM_SETCHECK, w->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case ControlKind::RadioButton: CheckRadioInGroup(w); break;
    case ControlKind::Button:
    case ControlKind::DefaultButton:
    case ControlKind::OwnerDrawButton: break;
    default: return false;
  }
  SetFocus(h);
  // Sent last, so the dialog's handler already reads the new check state.
  NotifyParent(h, BN_CLICKED);
  return true;
}

bool Key(HWND h, int key) {
  if (!Reachable(h)) return false;
  c_Window* w = WindowState(h);
  // A rich edit field with ES_WANTRETURN keeps Enter for its text; the key then goes on to the
  // WM_KEYDOWN at the end.
  bool takesReturn = w && w->kind == ControlKind::RichEdit && (w->style & ES_WANTRETURN);
  if ((key == VK_RETURN && !takesReturn) || key == VK_ESCAPE) {
    HWND dialog = DialogOfControl(h);
    if (key == VK_RETURN) {
      HWND button = DefaultButtonOf(dialog);
      // A default button that cannot be reached makes the key fail; IDOK is sent directly only
      // when the dialog has no such button at all.
      if (button) return Click(button);
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return true;
    }
    // Sent even when the dialog has no Cancel button, so Escape still reaches its command handler.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    return true;
  }
  if (key == VK_TAB) {
    // The dialog manager's keyboard navigation: the next tab stop of the window, child dialogs
    // (the custom controls) included, round to the first.
    std::vector<HWND> stops;
    CollectTabStops(DialogOfControl(h), stops);
    if (stops.empty()) return false;
    // Starts from the control that has the focus, not from h. When the focus is on no stop, or on
    // the last one, the first stop is next.
    auto at = std::find(stops.begin(), stops.end(), GetFocus());
    SetFocus(at == stops.end() || std::next(at) == stops.end() ? stops.front() : *std::next(at));
    return true;
  }
  SetFocus(h);
  SendMessageA(h, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
  return true;
}

bool Char(HWND h, char c) {
  if (!Reachable(h)) return false;
  SetFocus(h);
  // Without the cast to unsigned char, a byte from 0x80 up could be widened as a negative number.
  SendMessageA(h, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
  return true;
}

bool EditCommand(HWND h, UINT command) {
  c_Window* w = WindowState(h);
  if (!w || !Reachable(h) || !HasField(w)) return false;
  SetFocus(h);
  // The caller's EM_SETSEL stands for "select all"; no other range can be asked for here.
  if (command == EM_SETSEL) SendMessageA(h, EM_SETSEL, 0, -1);
  else if (command == WM_CUT || command == WM_COPY || command == WM_PASTE) SendMessageA(h, command, 0, 0);
  else return false;
  return true;
}

bool ReplaceText(HWND h, const std::string& text) {
  c_Window* w = WindowState(h);
  if (w && w->kind == ControlKind::RichEdit && Reachable(h) && !w->readOnly) {
    SetFocus(h);
    // Rich edit text is replaced by message, since ReplaceSelection serves only the kinds HasField
    // accepts.
    SendMessageA(h, EM_SETSEL, 0, -1);
    SendMessageA(h, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    return true;
  }
  if (!w || !Reachable(h) || !HasField(w) || w->readOnly) return false;
  SetFocus(h);
  SendMessageA(h, EM_SETSEL, 0, -1);
  if (!(w->style & ES_NUMBER)) {
    // Goes round the single keys but still through ReplaceSelection, so the length limit holds and
    // a combo box tells its dialog.
    ReplaceSelection(h, w, text, true);
    return true;
  }
  // A numeric field takes only the digits, as when each key is typed.
  for (char c : text) SendMessageA(h, WM_CHAR, static_cast<unsigned char>(c), 0);
  // An empty text sends no key, so the selected old text has to be removed here.
  if (text.empty()) ReplaceSelection(h, w, "", true);
  return true;
}

// Picks a tab or a list row as a mouse click would. The dialog is told even if the row was chosen
// already.
bool Select(HWND h, int index) {
  c_Window* w = WindowState(h);
  if (!w || !Reachable(h)) return false;
  if (index < 0 || static_cast<std::size_t>(index) >= w->items.size()) return false;
  SetFocus(h);
  if (w->kind == ControlKind::Tab) {
    // Asked before anything changes, so a dialog that answers with a nonzero value keeps the old
    // page.
    if (NotifyParentHeader(h, TCN_SELCHANGING)) return false;  // refused
    w->current = index;
    NotifyChanged(h, Aspect::Selection);
    NotifyParentHeader(h, TCN_SELCHANGE);
    return true;
  }
  if (!IsList(w)) return false;
  if (IsMultiSelect(w)) {
    // A plain click in a multiple-selection list leaves just this row selected; ToggleSelect is
    // the one that keeps the others.
    for (std::size_t i = 0; i < w->items.size(); ++i) w->items[i].selected = static_cast<int>(i) == index;
    w->current = index;
    NotifyChanged(h, Aspect::Selection);
  } else {
    SelectCurrent(h, w, index);
  }
  NotifyParent(h, w->kind == ControlKind::ListBox ? LBN_SELCHANGE : CBN_SELCHANGE);
  return true;
}

// Flips one row and leaves the rest as they are. Lists with single selection are refused.
bool ToggleSelect(HWND h, int index) {
  c_Window* w = WindowState(h);
  if (!w || !Reachable(h) || !IsMultiSelect(w)) return false;
  if (index < 0 || static_cast<std::size_t>(index) >= w->items.size()) return false;
  w->items[index].selected = !w->items[index].selected;
  w->current = index;
  NotifyChanged(h, Aspect::Selection);
  NotifyParent(h, LBN_SELCHANGE);
  return true;
}

bool DoubleClick(HWND h, int index) {
  c_Window* w = WindowState(h);
  if (w && w->kind == ControlKind::OwnerDrawButton && w->cls == WindowClass::Control) {
    if (!Reachable(h)) return false;
    SetFocus(h);
    NotifyParent(h, BN_DOUBLECLICKED);
    return true;
  }
  // Select runs first, so the dialog gets LBN_SELCHANGE before LBN_DBLCLK and the row is current
  // by then.
  if (!w || w->kind != ControlKind::ListBox || !Select(h, index)) return false;
  NotifyParent(h, LBN_DBLCLK);
  return true;
}

// Asks the dialog first with UDN_DELTAPOS, which carries the position before the step. A nonzero
// answer ends it there, with the position untouched by this function.
bool Spin(HWND h, int delta) {
  c_Window* w = WindowState(h);
  if (!w || w->kind != ControlKind::Spin || !Reachable(h)) return false;
  NMUPDOWN change;
  change.hdr = NMHDR{h, static_cast<UINT_PTR>(w->id), UDN_DELTAPOS};
  change.iPos = w->pos;
  change.iDelta = delta;
  if (SendMessageA(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&change)))
    return true;  // the dialog took the step itself
  int lo = std::min(w->low, w->high), hi = std::max(w->low, w->high);
  // The step stops at the ends of the range: from 9, a step of 3 in 0 to 10 gives 10. WM_VSCROLL
  // follows the change, so its handler finds the new position in the control.
  w->pos = std::clamp(w->pos + delta, lo, hi);
  NotifyChanged(h, Aspect::Value);
  SendMessageA(w->parent, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<unsigned>(w->pos)),
               reinterpret_cast<LPARAM>(h));
  return true;
}

bool CheckTreeItem(HWND h, HTREEITEM item, bool checked) {
  c_Window* w = WindowState(h);
  if (!w || w->kind != ControlKind::Tree || !Reachable(h)) return false;
  TreeItem* t = FindTreeItem(w, item);
  if (!t) return false;
  t->checked = checked;
  // A click always settles a half-checked item to one side. Only this item changes; the marks of
  // its parent and children stay as they are, and NM_CLICK gives the dialog its chance to act on
  // the new mark.
  t->half = false;
  NotifyChanged(h, Aspect::Items);
  NotifyParentHeader(h, NM_CLICK);
  return true;
}

bool SelectTreeItem(HWND h, HTREEITEM item) {
  c_Window* w = WindowState(h);
  if (!w || w->kind != ControlKind::Tree || !Reachable(h) || !FindTreeItem(w, item)) return false;
  SetFocus(h);
  // Set before TVN_SELCHANGEDA goes out, so that TVGN_CARET already answers with the new item.
  w->treeSelected = item;
  NotifyChanged(h, Aspect::Selection);
  NotifyParentHeader(h, TVN_SELCHANGEDA);
  return true;
}

// Only reports the drop, with both rows valid; the list itself is not reordered here, that is up
// to the dialog. The structure lives on the stack, so the receiver must not keep its address after
// the message.
bool DragListItem(HWND h, int from, int to) {
  c_Window* w = WindowState(h);
  if (!w || w->kind != ControlKind::ListBox || !Reachable(h) || !ValidIndex(w, from) ||
      !ValidIndex(w, to))
    return false;
  NMLISTDROP drop;
  drop.hdr = NMHDR{h, static_cast<UINT_PTR>(w->id), KVLN_DROPPED};
  drop.from = from;
  drop.to = to;
  SendMessageA(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&drop));
  return true;
}

}  // namespace user

}  // namespace korvel::win
