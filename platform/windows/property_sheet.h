#pragma once
// Property sheets: pages (child dialogs from templates) under our tab control, with OK, Cancel,
// Apply and Help.  A page is made the first time it is shown; its procedure gets WM_INITDIALOG
// with a pointer to its page record, then the sheet's WM_NOTIFY notifications (PSHNOTIFY):
//
//   PSN_SETACTIVE   the page is shown
//   PSN_KILLACTIVE  the page is left, or OK / Apply was pressed: answer TRUE (DWLP_MSGRESULT)
//                   to keep it (its values are not valid)
//   PSN_APPLY       OK (lParam TRUE) or Apply (FALSE), to every page made so far: answer
//                   PSNRET_INVALID to show that page instead of closing, or
//                   PSNRET_INVALID_NOCHANGEPAGE to stay where the sheet is
//   PSN_RESET       Cancel, to every page made so far
//   PSN_HELP        Help, to the page shown
//
// A page tells the sheet (its parent) PSM_CHANGED / PSM_UNCHANGED, which enable Apply, and may
// ask for another page with PSM_SETCURSEL.
#include "platform/windows/messages.h"
#include "platform/windows/module.h"
#include "platform/windows/window.h"

constexpr DWORD PSP_DEFAULT = 0x0000;
constexpr DWORD PSP_USETITLE = 0x0008;  // pszTitle names the tab (else the template's caption)
constexpr DWORD PSP_HASHELP = 0x0020;   // Help is enabled while the page is shown

struct PROPSHEETPAGEA {
  DWORD dwSize = sizeof(PROPSHEETPAGEA);
  DWORD dwFlags = PSP_DEFAULT;
  HINSTANCE hInstance = nullptr;  // the module of the template (null: PropertySheetA's caller's)
  const char* pszTemplate = nullptr;
  DLGPROC pfnDlgProc = nullptr;
  const char* pszTitle = nullptr;
  LPARAM lParam = 0;
};

constexpr DWORD PSH_DEFAULT = 0x0000;
constexpr DWORD PSH_USEICONID = 0x0004;      // pszIcon names an icon resource
constexpr DWORD PSH_PROPSHEETPAGE = 0x0008;  // ppsp holds the page records
constexpr DWORD PSH_NOAPPLYNOW = 0x0080;     // no Apply button
constexpr DWORD PSH_HASHELP = 0x0200;        // a Help button

struct PROPSHEETHEADERA {
  DWORD dwSize = sizeof(PROPSHEETHEADERA);
  DWORD dwFlags = PSH_PROPSHEETPAGE;
  HWND hwndParent = nullptr;
  HINSTANCE hInstance = nullptr;
  const char* pszIcon = nullptr;
  const char* pszCaption = nullptr;
  UINT nPages = 0;
  UINT nStartPage = 0;
  const PROPSHEETPAGEA* ppsp = nullptr;
};

constexpr int PSN_SETACTIVE = -200;
constexpr int PSN_KILLACTIVE = -201;
constexpr int PSN_APPLY = -202;
constexpr int PSN_RESET = -203;
constexpr int PSN_HELP = -205;
constexpr int PSN_QUERYCANCEL = -209;

constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID = 1;
constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;

struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam = 0;
};

// wParam: the page's index (or lParam: the page's window); TRUE when shown.
constexpr UINT PSM_SETCURSEL = WM_USER + 101;
// wParam: the page's window.
constexpr UINT PSM_CHANGED = WM_USER + 104;
constexpr UINT PSM_UNCHANGED = WM_USER + 109;
constexpr UINT PSM_GETTABCONTROL = WM_USER + 116;
constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;

// The sheet's own controls.
constexpr int IDHELP = 9;
constexpr int KV_PSID_TAB = 0x3020;
constexpr int KV_PSID_APPLY = 0x3021;

// Runs the sheet modally.  Returns 1 when it closed with OK, 0 with Cancel, -1 when it could
// not be made (no pages, a page without a template).
INT_PTR PropertySheetA(const PROPSHEETHEADERA* header);

namespace korvel::win {
// The template name every sheet's window reports (TemplateName): sheets are made by the layer.
inline constexpr const char* kPropertySheetTemplate = "#PROPSHEET";
}  // namespace korvel::win
