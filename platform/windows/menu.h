#pragma once
// Pop-up menus, built at run time or loaded from a menu template of the caller's module.
//
//   HMENU bar = LoadMenuA(korvel::win::ThisModule(), "MNU_POPUP");
//   HMENU popup = GetSubMenu(bar, 0);            // a template's menus hang off its first item
//   POINT at; GetCursorPos(&at);
//   UINT id = TrackPopupMenu(popup, TPM_RETURNCMD, at.x, at.y, 0, owner, nullptr);
//   DestroyMenu(bar);
//
// TrackPopupMenu is modal; the current backend shows the menu (the headless one records it and
// picks from its script).  Texts are the system's single-byte texts: "&" marks the mnemonic,
// "\t" starts the accelerator text shown at the right.
#include <string>
#include <vector>

#include "platform/windows/messages.h"
#include "platform/windows/module.h"
#include "platform/windows/types.h"

struct HMENU__;
using HMENU = HMENU__*;

// Item flags (AppendMenuA, the templates) and states (GetMenuState).
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MFT_RADIOCHECK = 0x0200;
constexpr UINT MFS_GRAYED = 0x0003;

// TrackPopupMenu flags (alignment flags are taken and ignored: menus open at the point).
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its submenus.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// idOrSubmenu: the command id, or with MF_POPUP the submenu (then owned by menu).
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, const char* text);
// The submenu at position, or null.
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
// The command id at position; 0xFFFFFFFF for a submenu or no item, 0 for a separator.
UINT GetMenuItemID(HMENU menu, int position);
// The item's state (MF_CHECKED, MF_GRAYED, MF_SEPARATOR, MF_POPUP, MFT_RADIOCHECK), or
// 0xFFFFFFFF when there is no such item.  By command, submenus are searched too.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuStringA(HMENU menu, UINT item, char* buffer, int size, UINT flags);
// Return the previous state (MF_CHECKED / MF_GRAYED bits), or -1 (0xFFFFFFFF) when the item
// does not exist.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// Gives the item check a radio mark and clears the marks of the others in first..last.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
// Shows the menu at the screen point.  With TPM_RETURNCMD returns the chosen command id (0 when
// the menu was dismissed); otherwise posts WM_COMMAND to owner and returns whether one was
// chosen.  A null or unknown menu returns 0.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* rect);
// A menu from the module's template (see below); null when the module has none by that name.
HMENU LoadMenuA(HINSTANCE module, const char* name);

BOOL GetCursorPos(POINT* point);

namespace korvel::win {

// Menu templates, registered where the menu's code lives with KORVEL_MENU_TEMPLATE.  The
// template's items form its first (and usually only) menu: LoadMenuA gives a menu whose item 0
// opens them, as resource menus do.
struct MenuTemplateItem {
  MenuTemplateItem(UINT itemId, std::string itemText, UINT itemFlags = MF_STRING,
                   std::vector<MenuTemplateItem> subItems = {})
      : id(itemId), text(std::move(itemText)), flags(itemFlags), items(std::move(subItems)) {}
  UINT id = 0;
  std::string text;  // "" with MF_SEPARATOR
  UINT flags = MF_STRING;
  std::vector<MenuTemplateItem> items;  // with MF_POPUP: the submenu
};

struct MenuTemplate {
  std::string name;  // "MNU_POPUP"
  std::vector<MenuTemplateItem> items;
};

bool RegisterMenuTemplate(HINSTANCE module, const MenuTemplate& menu);

// What a menu holds, for the backends that show it and for tests.
struct MenuItemState {
  UINT id = 0;
  std::string text;
  bool separator = false;
  bool checked = false;
  bool radio = false;    // the mark is a radio mark
  bool enabled = true;
  std::vector<MenuItemState> items;  // a submenu's
  bool popup = false;
};
std::vector<MenuItemState> MenuItems(HMENU menu);

// The item's text as a person reads it: without the "&" of the mnemonic ("&&" is one "&") and
// without the accelerator text after "\t".
std::string PlainMenuText(const std::string& text);

}  // namespace korvel::win

#define KORVEL_MENU_CAT2(a, b) a##b
#define KORVEL_MENU_CAT(a, b) KORVEL_MENU_CAT2(a, b)
#define KORVEL_MENU_TEMPLATE(...)                                  \
  static const bool KORVEL_MENU_CAT(korvel_menu_template_, __LINE__) = \
      ::korvel::win::RegisterMenuTemplate(::korvel::win::ThisModule(), __VA_ARGS__)
