#pragma once
// The sheet's pages (internal to the options sheet): their procedures, and what every page does
// alike (its state, right-click help, Help, the preview's redraws, numbers within limits).
#include <string>

#include "library/ui/options/option_bindings.h"
#include "library/ui/options/options_sheet.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/property_sheet.h"

namespace korvel::ui::options {

INT_PTR ColorsFontsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR BoundPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR TextPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ListsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ThemesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The page's sheet state; at WM_INITDIALOG it is taken from the page record.
OptionsSheetState* StateOf(HWND page, UINT message = 0, LPARAM lParam = 0);
// Which page (1 to 9) a page window is, by its template.
int PageNumberOf(HWND page);

// What every page answers alike: a right click on a control offers its help popup, Help opens
// the page's topic.  True when the message was answered (result in *result).
bool CommonPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);

// Asks the preview, when there is one, to redraw (PostMessage: the preview draws when the page
// has finished with its change).
void RedrawPreview(const OptionsSheetState& state, WPARAM element = 0);
void RelayoutPreview(const OptionsSheetState& state);

// A whole number typed into a field: nothing when the text is no number.
bool ReadNumber(HWND page, int id, int* value);
void ShowNumber(HWND page, int id, int value);

// Answers a WM_NOTIFY (DWLP_MSGRESULT) and returns TRUE.
INT_PTR Answer(HWND page, LRESULT value);

// Template building: dialog units for a text in the dialog font (generous, so nothing clips).
int TextWidth(const std::string& text);

// The sheet over sample settings, lists and groups, on page (korvel dialog DLG_OPTIONSPn).
void OpenOptionsSample(HWND owner, int page);
template <int Page>
void OpenPageForTrying(HWND owner) {
  OpenOptionsSample(owner, Page);
}

// Page size, dialog units (the sheet takes the largest).
constexpr int kPageWidth = 430;
constexpr int kPageHeight = 330;

}  // namespace korvel::ui::options
