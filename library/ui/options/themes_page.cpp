// "Themes": the page that stores, loads and cycles themes lives here.  Until it does, the page
// names the current theme.
#include "library/ui/options/options_pages.h"

namespace korvel::ui::options {

namespace {

using win::ControlKind;

constexpr int kCurrentTheme = 1901;

const win::DialogTemplate kThemesTemplate{PageTemplate(kPageThemes), PageTitle(kPageThemes), kPageWidth, kPageHeight,
                                          {{kCurrentTheme, ControlKind::Static, "", 8, 10, 400, 10}}};
KORVEL_DIALOG_TEMPLATE(kThemesTemplate, OpenPageForTrying<kPageThemes>);

void ShowCurrent(HWND page, const OptionsSheetState& s) {
  const std::string text = "Current theme: " + s.settings->themeName.Get(0);
  SetDlgItemTextA(page, kCurrentTheme, text.c_str());
}

}  // namespace

INT_PTR ThemesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  OptionsSheetState* s = StateOf(page, message, lParam);
  if (!s) return FALSE;
  INT_PTR result = FALSE;
  if (CommonPageMessage(page, message, wParam, lParam, &result)) return result;
  if (message == WM_INITDIALOG || message == kOptionsRefresh) {
    ShowCurrent(page, *s);
    return TRUE;
  }
  return FALSE;
}

}  // namespace korvel::ui::options
