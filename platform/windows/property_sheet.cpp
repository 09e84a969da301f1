// The property sheet: a dialog of ours built around the tab control, whose pages are child
// dialogs made when first shown.
#include "platform/windows/property_sheet.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/windows/message_box.h"
#include "platform/windows/window_internal.h"

namespace korvel::win {

namespace {

// Dialog units: the margin around the tab, the tab's header, the buttons' row.
constexpr int kMargin = 4;
constexpr int kTabHeader = 14;
constexpr int kPageInset = 4;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;

// The page's dialog gets a pointer to record when it is made, so a Page must stay at its address
// while the sheet is open.
struct Page {
  PROPSHEETPAGEA record;
  const DialogTemplate* dialog = nullptr;
  std::string title;
  HWND window = nullptr;  // null until first shown
};

// Lives on the stack of PropertySheetA for the length of the modal call; the sheet's window holds
// a bare pointer to it.
struct Sheet {
  PROPSHEETHEADERA header;
  std::vector<Page> pages;
  int current = -1;
  // Page windows that reported a change. As a set it counts a page once however often it reports,
  // so a single PSM_UNCHANGED takes it out.
  std::set<HWND> changed;
  RECT pageArea;  // pixels, in the sheet's client area
};

// Null until WM_INITDIALOG has stored the pointer; SheetProc answers FALSE to messages that come
// earlier.
Sheet* SheetOf(HWND sheet) { return reinterpret_cast<Sheet*>(GetWindowLongPtrA(sheet, GWLP_USERDATA)); }

LRESULT Notify(HWND sheet, HWND page, int code, LPARAM lParam = 0) {
  // A page that has no window answers 0, which the callers read as no objection to leaving or
  // cancelling.
  if (!IsWindow(page)) return 0;
  PSHNOTIFY n;
  n.hdr = NMHDR{sheet, 0, code};
  n.lParam = lParam;
  return SendMessageA(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// Has to run after each change of current or changed: Apply follows whether changed is empty, Help
// follows the shown page's own flag.
void UpdateButtons(HWND sheet, Sheet& s) {
  EnableWindow(GetDlgItem(sheet, KV_PSID_APPLY), s.changed.empty() ? FALSE : TRUE);
  bool help = s.current >= 0 && (s.pages[static_cast<std::size_t>(s.current)].record.dwFlags & PSP_HASHELP);
  EnableWindow(GetDlgItem(sheet, IDHELP), help ? TRUE : FALSE);
}

// Shows page index, making it first; the page that was shown is hidden (it was told it is left).
bool ShowPage(HWND sheet, Sheet& s, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= s.pages.size()) return false;
  Page& p = s.pages[static_cast<std::size_t>(index)];
  if (!p.window) {
    p.window = CreateChildDialogIndirect(*p.dialog, sheet, 0, p.record.pfnDlgProc,
                                         reinterpret_cast<LPARAM>(&p.record));
    // Leaving here, before the old page is hidden, keeps current and the visible page as they
    // were.
    if (!p.window) return false;
    MoveWindow(p.window, s.pageArea.left, s.pageArea.top, s.pageArea.right - s.pageArea.left,
               s.pageArea.bottom - s.pageArea.top, TRUE);
  }
  if (s.current >= 0 && s.current != index) ShowWindow(s.pages[static_cast<std::size_t>(s.current)].window, SW_HIDE);
  // Set before the page is notified, so a handler that sends PSM_GETCURRENTPAGEHWND gets its own
  // window.
  s.current = index;
  SendDlgItemMessageA(sheet, KV_PSID_TAB, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  // Sent while a newly chosen page is still hidden, so it can fill its controls before it appears.
  Notify(sheet, p.window, PSN_SETACTIVE);
  ShowWindow(p.window, SW_SHOW);
  UpdateButtons(sheet, s);
  return true;
}

HWND CurrentPage(const Sheet& s) {
  return s.current >= 0 ? s.pages[static_cast<std::size_t>(s.current)].window : nullptr;
}

// Whether the shown page lets itself be left (PSN_KILLACTIVE answered FALSE).
bool LeaveCurrent(HWND sheet, Sheet& s) { return !Notify(sheet, CurrentPage(s), PSN_KILLACTIVE); }

// OK or Apply: the shown page is left, then every page made so far applies.  False when the
// sheet is to stay open.
bool ApplyAll(HWND sheet, Sheet& s, bool ok) {
  if (!LeaveCurrent(sheet, s)) return false;
  for (std::size_t i = 0; i < s.pages.size(); ++i) {
    // A page that was never shown has no window and nothing to apply.
    if (!s.pages[i].window) continue;
    LRESULT r = Notify(sheet, s.pages[i].window, PSN_APPLY, ok ? TRUE : FALSE);
    // Pages apply in order and stop at the first refusal. With three pages made and the second
    // refusing, the first has already applied, the second is brought to the front and the third is
    // not asked; changed keeps its entries.
    if (r == PSNRET_INVALID) {
      ShowPage(sheet, s, static_cast<int>(i));
      return false;
    }
    if (r == PSNRET_INVALID_NOCHANGEPAGE) {
      // The page that was left is shown again, and told so.
      Notify(sheet, CurrentPage(s), PSN_SETACTIVE);
      return false;
    }
  }
  s.changed.clear();
  UpdateButtons(sheet, s);
  return true;
}

INT_PTR SheetProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_INITDIALOG brings the Sheet in lParam, because the window's user data is not set until that
  // message is handled.
  Sheet* s = message == WM_INITDIALOG ? reinterpret_cast<Sheet*>(lParam) : SheetOf(sheet);
  if (!s) return FALSE;
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(sheet, GWLP_USERDATA, lParam);
      if ((s->header.dwFlags & PSH_USEICONID) && s->header.pszIcon) {
        SendMessageA(sheet, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(s->header.pszIcon));
        SendMessageA(sheet, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(s->header.pszIcon));
      }
      HWND tab = GetDlgItem(sheet, KV_PSID_TAB);
      for (std::size_t i = 0; i < s->pages.size(); ++i) {
        TCITEMA item;
        item.pszText = s->pages[i].title.c_str();
        SendMessageA(tab, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
      }
      // A start page beyond the last one falls back to the first.
      UINT start = s->header.nStartPage < s->pages.size() ? s->header.nStartPage : 0;
      ShowPage(sheet, *s, static_cast<int>(start));
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (!hdr || hdr->idFrom != static_cast<UINT_PTR>(KV_PSID_TAB)) return FALSE;
      if (hdr->code == TCN_SELCHANGING) {
        // The tab reads its answer from DWLP_MSGRESULT, where TRUE keeps the present tab; the TRUE
        // returned below only says that the message was handled.
        SetWindowLongPtrA(sheet, DWLP_MSGRESULT, LeaveCurrent(sheet, *s) ? FALSE : TRUE);
        return TRUE;
      }
      if (hdr->code == TCN_SELCHANGE) {
        // The old page agreed to be left during TCN_SELCHANGING, so it is not asked again here.
        ShowPage(sheet, *s, static_cast<int>(SendMessageA(hdr->hwndFrom, TCM_GETCURSEL, 0, 0)));
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (ApplyAll(sheet, *s, true)) EndDialog(sheet, 1);
          return TRUE;
        case KV_PSID_APPLY:
          ApplyAll(sheet, *s, false);
          return TRUE;
        case IDCANCEL:
          // A nonzero answer from the shown page keeps the sheet open. Otherwise the pages made so
          // far hear PSN_RESET while their windows still exist, and then the dialog ends.
          if (Notify(sheet, CurrentPage(*s), PSN_QUERYCANCEL)) return TRUE;
          for (const Page& p : s->pages)
            if (p.window) Notify(sheet, p.window, PSN_RESET);
          EndDialog(sheet, 0);
          return TRUE;
        case IDHELP:
          Notify(sheet, CurrentPage(*s), PSN_HELP);
          return TRUE;
        default: return FALSE;
      }
    case PSM_CHANGED:
    case PSM_UNCHANGED:
      if (message == PSM_CHANGED) s->changed.insert(reinterpret_cast<HWND>(wParam));
      else s->changed.erase(reinterpret_cast<HWND>(wParam));
      UpdateButtons(sheet, *s);
      return TRUE;
    case PSM_SETCURSEL: {
      int index = static_cast<int>(wParam);
      // A page window in lParam takes precedence over the index in wParam; if it matches no page,
      // the index stands.
      for (std::size_t i = 0; lParam && i < s->pages.size(); ++i)
        if (s->pages[i].window == reinterpret_cast<HWND>(lParam)) index = static_cast<int>(i);
      if (index < 0 || static_cast<std::size_t>(index) >= s->pages.size()) return FALSE;
      if (index == s->current) return TRUE;
      // ShowPage does not ask the old page, so its consent must be had first.
      if (!LeaveCurrent(sheet, *s)) return FALSE;
      return ShowPage(sheet, *s, index) ? TRUE : FALSE;
    }
    case PSM_GETCURRENTPAGEHWND: return reinterpret_cast<INT_PTR>(CurrentPage(*s));
    case PSM_GETTABCONTROL: return reinterpret_cast<INT_PTR>(GetDlgItem(sheet, KV_PSID_TAB));
    default: return FALSE;
  }
}

}  // namespace

}  // namespace korvel::win

using namespace korvel::win;

INT_PTR PropertySheetA(const PROPSHEETHEADERA* header) {
  if (!header || !header->ppsp || header->nPages == 0) return -1;
  // Must be read in this very function to give an address in the caller's code. It names the
  // module whose templates are searched when a page has no hInstance; ThisModule would name the
  // one this code is compiled into.
  HINSTANCE caller = ModuleOfAddress(__builtin_return_address(0));
  Sheet s;
  s.header = *header;
  int width = 0, height = 0;  // the largest page, dialog units
  for (UINT i = 0; i < header->nPages; ++i) {
    Page p;
    p.record = header->ppsp[i];
    if (!p.record.pszTemplate) return -1;
    p.dialog = FindDialogTemplate(p.record.pszTemplate, p.record.hInstance ? p.record.hInstance : caller);
    if (!p.dialog) return -1;
    // Without a title of its own the page's tab shows the template's caption.
    p.title = (p.record.dwFlags & PSP_USETITLE) && p.record.pszTitle ? p.record.pszTitle : p.dialog->caption;
    width = std::max(width, p.dialog->width);
    height = std::max(height, p.dialog->height);
    s.pages.push_back(std::move(p));
  }
  // The buttons, right-aligned under the tab: OK, Cancel, then Apply and Help when asked for.
  std::vector<std::pair<int, const char*>> buttons{{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
  if (!(header->dwFlags & PSH_NOAPPLYNOW)) buttons.emplace_back(KV_PSID_APPLY, "&Apply");
  if (header->dwFlags & PSH_HASHELP) buttons.emplace_back(IDHELP, "Help");
  // The last button has no gap after it: three buttons take 3 * 54 - 4 = 158 units.
  int rowWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
  // For a largest page of 200 by 100 and three buttons, the tab is 208 by 122 and the sheet 216 by
  // 148 units. A narrow page gives way to the button row's width.
  int tabWidth = std::max(width + 2 * kPageInset, rowWidth);
  int tabHeight = kTabHeader + height + 2 * kPageInset;
  DialogTemplate t;
  t.name = kPropertySheetTemplate;
  t.caption = header->pszCaption ? header->pszCaption : "";
  t.width = tabWidth + 2 * kMargin;
  t.height = kMargin + tabHeight + kMargin + kButtonHeight + kMargin;
  t.controls.push_back({KV_PSID_TAB, ControlKind::Tab, "", kMargin, kMargin, tabWidth, tabHeight, WS_TABSTOP});
  // In that example the row starts at 216 - 4 - 158 = 54 and ends at 212, level with the tab's
  // right edge.
  int x = t.width - kMargin - rowWidth;
  for (const auto& [id, text] : buttons) {
    t.controls.push_back({id, id == IDOK ? ControlKind::DefaultButton : ControlKind::Button, text, x,
                          kMargin + tabHeight + kMargin, kButtonWidth, kButtonHeight, WS_TABSTOP});
    x += kButtonWidth + kButtonGap;
  }
  // All pages get the area of the largest width and height, so ShowPage can place any of them
  // without measuring.
  s.pageArea = DialogUnitsToPixels(kMargin + kPageInset, kMargin + kTabHeader + kPageInset, width, height);
  INT_PTR result = DialogBoxIndirect(t, header->hwndParent, SheetProc, reinterpret_cast<LPARAM>(&s));
  // Only OK ends the dialog with 1; other results become 0, which leaves -1 to mean a bad header
  // or an unknown template.
  return result == 1 ? 1 : 0;
}
