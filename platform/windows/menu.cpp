// Menus: their items, the templates by module, and TrackPopupMenu through the backend.
#include "platform/windows/menu.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/windows/backend.h"
#include "platform/windows/window.h"

namespace korvel::win {

namespace {

constexpr UINT kNoItem = 0xFFFFFFFF;

struct Item {
  UINT id = 0;
  std::string text;
  UINT flags = 0;  // MF_SEPARATOR, MF_POPUP, MF_CHECKED, MF_GRAYED, MF_DISABLED, MFT_RADIOCHECK
  HMENU sub = nullptr;
};

struct Menu {
  std::vector<Item> items;
  bool popup = false;
};

// The process-wide table of live menus and templates. Find, Locate and States take no lock
// themselves, so their callers must hold mutex for as long as they use the returned pointers.
struct Menus {
  std::recursive_mutex mutex;
  std::map<HMENU, Menu> byHandle;
  std::uintptr_t next = 1;
  std::map<std::pair<HINSTANCE, std::string>, MenuTemplate> templates;
};

// Built on first use, so a KORVEL_MENU_TEMPLATE static in another source file can register before
// this file's own statics would have been set up.
Menus& M() {
  static Menus menus;
  return menus;
}

using Lock = std::lock_guard<std::recursive_mutex>;

// The pointer stays valid while other menus are added, since map nodes do not move, but dies when
// this menu is erased.
Menu* Find(HMENU h) {
  auto it = M().byHandle.find(h);
  return it == M().byHandle.end() ? nullptr : &it->second;
}

HMENU NewMenu(bool popup) {
  Lock lock(M().mutex);
  // Handles are never reused, so a destroyed menu's handle stays dead.
  HMENU h = reinterpret_cast<HMENU>(M().next++ * 4 + 2);
  M().byHandle[h].popup = popup;
  return h;
}

// The item named by command (searched through submenus) or by position.
Item* Locate(HMENU menu, UINT item, UINT flags, HMENU* owner = nullptr) {
  Menu* m = Find(menu);
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return nullptr;
    if (owner) *owner = menu;
    return &m->items[item];
  }
  // By command the search is depth-first in item order, so with duplicate ids the first one met
  // wins. Submenu items and separators never match by id; they can be reached only by position.
  for (Item& i : m->items) {
    if (!(i.flags & (MF_POPUP | MF_SEPARATOR)) && i.id == item) {
      if (owner) *owner = menu;
      return &i;
    }
    if (i.flags & MF_POPUP)
      if (Item* found = Locate(i.sub, item, flags, owner)) return found;
  }
  return nullptr;
}

void Fill(HMENU menu, const std::vector<MenuTemplateItem>& items) {
  for (const MenuTemplateItem& t : items) {
    if (t.flags & MF_POPUP) {
      // The submenu must exist before it is appended, because AppendMenuA refuses a handle it
      // cannot find.
      HMENU sub = CreatePopupMenu();
      Fill(sub, t.items);
      AppendMenuA(menu, t.flags, reinterpret_cast<UINT_PTR>(sub), t.text.c_str());
    } else {
      AppendMenuA(menu, t.flags, t.id, t.text.c_str());
    }
  }
}

// Copies the menu tree into plain values, so the result can be used after the lock is released. A
// submenu that was destroyed on its own shows up as a popup with no items.
std::vector<MenuItemState> States(HMENU menu, int depth) {
  std::vector<MenuItemState> out;
  Menu* m = Find(menu);
  // A menu that contains itself (a caller's mistake) is shown only this deep.
  constexpr int kDeepest = 16;
  if (!m || depth > kDeepest) return out;
  for (const Item& i : m->items) {
    MenuItemState s;
    s.id = i.id;
    s.text = i.text;
    s.separator = (i.flags & MF_SEPARATOR) != 0;
    s.checked = (i.flags & MF_CHECKED) != 0;
    s.radio = (i.flags & MFT_RADIOCHECK) != 0;
    s.enabled = !(i.flags & (MF_GRAYED | MF_DISABLED));
    s.popup = (i.flags & MF_POPUP) != 0;
    if (s.popup) s.items = States(i.sub, depth + 1);
    out.push_back(std::move(s));
  }
  return out;
}

// Whether id names an item a person can choose: enabled, not a separator nor a submenu, and in
// an enabled submenu.
bool Choosable(const std::vector<MenuItemState>& items, UINT id) {
  for (const MenuItemState& i : items) {
    // A disabled submenu is skipped along with everything in it, even items that are enabled
    // themselves.
    if (!i.enabled) continue;
    if (i.popup) {
      if (Choosable(i.items, id)) return true;
    } else if (!i.separator && i.id == id) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool RegisterMenuTemplate(HINSTANCE module, const MenuTemplate& menu) {
  Lock lock(M().mutex);
  // Registering the same name again for a module replaces the earlier template.
  M().templates[{module, menu.name}] = menu;
  return true;
}

std::vector<MenuItemState> MenuItems(HMENU menu) {
  Lock lock(M().mutex);
  return States(menu, 0);
}

std::string PlainMenuText(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\t') break;
    // "&&" adds one "&" and steps over both characters, while a single "&" is dropped, even at the
    // end. "&Save\tCtrl+S" becomes "Save" and "A && B" becomes "A & B".
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') out += '&';
      else continue;
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace korvel::win

using namespace korvel::win;

HMENU CreateMenu() { return NewMenu(false); }

HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU menu) {
  std::vector<HMENU> subs;
  {
    Lock lock(M().mutex);
    Menu* m = Find(menu);
    if (!m) return FALSE;
    for (const Item& i : m->items)
      if (i.flags & MF_POPUP) subs.push_back(i.sub);
    // The menu is erased before its submenus are destroyed, so if menus contain each other the
    // recursion comes back to a dead handle and stops.
    M().byHandle.erase(menu);
  }
  for (HMENU sub : subs) DestroyMenu(sub);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  Lock lock(M().mutex);
  return Find(menu) ? TRUE : FALSE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, const char* text) {
  Lock lock(M().mutex);
  Menu* m = Find(menu);
  if (!m) return FALSE;
  Item item;
  item.flags = flags & (MF_SEPARATOR | MF_POPUP | MF_CHECKED | MF_GRAYED | MF_DISABLED | MFT_RADIOCHECK);
  if (flags & MF_POPUP) {
    item.sub = reinterpret_cast<HMENU>(idOrSubmenu);
    // Only a live submenu is accepted, and not the menu itself; longer cycles are not detected
    // here.
    if (!Find(item.sub) || item.sub == menu) return FALSE;
  } else if (!(flags & MF_SEPARATOR)) {
    // Ids keep their low 16 bits, the part WM_COMMAND can carry: 0x12345 is stored as 0x2345.
    item.id = static_cast<UINT>(idOrSubmenu & 0xFFFF);
  }
  if (!(flags & MF_SEPARATOR)) item.text = text ? text : "";
  m->items.push_back(std::move(item));
  return TRUE;
}

HMENU GetSubMenu(HMENU menu, int position) {
  Lock lock(M().mutex);
  Menu* m = Find(menu);
  // The sign is tested before the cast, which would turn a negative position into a huge index.
  if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return nullptr;
  const Item& i = m->items[static_cast<std::size_t>(position)];
  return (i.flags & MF_POPUP) ? i.sub : nullptr;
}

int GetMenuItemCount(HMENU menu) {
  Lock lock(M().mutex);
  Menu* m = Find(menu);
  // -1 tells an unknown menu from an empty one, which gives 0.
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Lock lock(M().mutex);
  Menu* m = Find(menu);
  if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return kNoItem;
  const Item& i = m->items[static_cast<std::size_t>(position)];
  return (i.flags & MF_POPUP) ? kNoItem : i.id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  Lock lock(M().mutex);
  Item* i = Locate(menu, item, flags);
  return i ? i->flags : kNoItem;
}

int GetMenuStringA(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
  Lock lock(M().mutex);
  Item* i = Locate(menu, item, flags);
  if (!i) return 0;
  // Without a usable buffer the full text length is returned, not counting the terminator, so a
  // caller can size one first.
  if (!buffer || size <= 0) return static_cast<int>(i->text.size());
  // One byte is kept for the terminator: "Paste" with size 4 is copied as "Pas" and returns 3.
  std::size_t n = std::min<std::size_t>(i->text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, i->text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  Lock lock(M().mutex);
  // The check argument carries both the lookup mode (MF_BYPOSITION) and the new state.
  // MF_UNCHECKED is 0, so leaving out MF_CHECKED clears the mark.
  Item* i = Locate(menu, item, check);
  if (!i) return kNoItem;
  DWORD old = i->flags & MF_CHECKED;
  i->flags = (i->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  Lock lock(M().mutex);
  Item* i = Locate(menu, item, enable);
  if (!i) return -1;
  BOOL old = static_cast<BOOL>(i->flags & (MF_GRAYED | MF_DISABLED));
  // Both bits are replaced together, so passing MF_ENABLED (0) clears grayed and disabled alike.
  i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  Lock lock(M().mutex);
  if (check < first || check > last) return FALSE;
  HMENU owner = nullptr;
  // By command the item may sit in a submenu, so owner receives the menu that really holds it, and
  // only that menu's items are changed.
  if (!Locate(menu, check, flags, &owner)) return FALSE;
  Menu* m = Find(owner);
  // The range is of positions or of command ids, within the menu that holds the checked item.
  for (std::size_t p = 0; p < m->items.size(); ++p) {
    Item& i = m->items[p];
    if (i.flags & (MF_POPUP | MF_SEPARATOR)) continue;
    UINT key = (flags & MF_BYPOSITION) ? static_cast<UINT>(p) : i.id;
    if (key < first || key > last) continue;
    // With ids 10 to 12 and check 11, item 11 gets both bits while 10 and 12 lose MF_CHECKED but
    // keep any MFT_RADIOCHECK they had.
    if (key == check) i.flags |= MF_CHECKED | MFT_RADIOCHECK;
    else i.flags &= ~MF_CHECKED;
  }
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  // The backend works on this snapshot and no lock is held while the modal menu is open, so other
  // threads can still use menus. The choice is checked against the same snapshot.
  std::vector<MenuItemState> items = MenuItems(menu);
  if (!IsMenu(menu)) return 0;
  UINT chosen = CurrentBackend().TrackMenu(owner, items, POINT{x, y});
  // Only an item a person could choose counts, whatever the backend answered.
  if (chosen && !Choosable(items, chosen)) chosen = 0;
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // The command is posted, not sent, so the owner handles it later from its message queue. With a
  // null owner nothing is posted, yet the result still reports the choice.
  if (chosen && owner) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return chosen ? TRUE : FALSE;
}

HMENU LoadMenuA(HINSTANCE module, const char* name) {
  if (!name) return nullptr;
  MenuTemplate t;
  {
    Lock lock(M().mutex);
    auto it = M().templates.find({module, name});
    if (it == M().templates.end()) return nullptr;
    // The template is copied so the menu can be built after the lock is released. Each call builds
    // new menus, so changing one loaded menu does not affect another.
    t = it->second;
  }
  HMENU bar = CreateMenu();
  HMENU popup = CreatePopupMenu();
  Fill(popup, t.items);
  // The popup now belongs to bar, so destroying bar frees both.
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), t.name.c_str());
  return bar;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  *point = CurrentBackend().CursorPos();
  return TRUE;
}
