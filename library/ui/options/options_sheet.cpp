/*
 * Builds and runs the nine-page property sheet and holds the helpers its pages share.
 * RunOptionsSheet puts the address of one OptionsSheetState into every page record; StateOf moves
 * it into the page window at WM_INITDIALOG, and from then on the page procedures work on that same
 * state. Preview updates are posted to the window kept in the state, and OpenOptionsSample runs
 * the whole sheet over sample data and reports what OK changed.
 */
#include "library/ui/options/options_sheet.h"

#include <cstdlib>

#include "library/settings/settings_catalog.h"
#include "library/ui/help.h"
#include "library/ui/options/options_pages.h"
#include "library/ui/preview/preview_window.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"
#include "platform/windows/module.h"

namespace korvel::ui::options {

// The pointer is kept in the window's user data, which is zero until WM_INITDIALOG. Messages that
// arrive earlier get null, so callers must check the result.
OptionsSheetState* StateOf(HWND page, UINT message, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* record = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
    SetWindowLongPtrA(page, GWLP_USERDATA, record ? record->lParam : 0);
  }
  return reinterpret_cast<OptionsSheetState*>(GetWindowLongPtrA(page, GWLP_USERDATA));
}

// The number is whatever follows the prefix: "DLG_OPTIONSP7" gives 7. Another template name gives
// 0, which is no page.
int PageNumberOf(HWND page) {
  const std::string name = win::TemplateName(page);
  const std::string prefix = "DLG_OPTIONSP";
  if (name.rfind(prefix, 0) != 0) return 0;
  return std::atoi(name.c_str() + prefix.size());
}

bool CommonPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  if (message == WM_CONTEXTMENU) {
    HWND control = reinterpret_cast<HWND>(wParam);
    // Only direct children of the page get help; a click on the page's own background stays
    // unanswered.
    if (!control || control == page || GetParent(control) != page) return false;
    // The casts to short keep the sign: left of the primary monitor a low word of 0xFFF6 means
    // -10, not 65526.
    POINT at{static_cast<short>(lParam & 0xFFFF), static_cast<short>((lParam >> 16) & 0xFFFF)};
    OfferControlHelp(control, at);
    *result = TRUE;
    return true;
  }
  if (message == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->code == PSN_HELP) {
      ShowHelp(page, PageHelpTopic(PageNumberOf(page)));
      *result = TRUE;
      return true;
    }
  }
  return false;
}

void RedrawPreview(const OptionsSheetState& state, WPARAM element) {
  if (state.preview && IsWindow(state.preview)) PostMessageA(state.preview, kPreviewRedraw, element, 0);
}

// Posted messages arrive in the order they were posted, so the preview has its new layout before
// the scroll ranges are computed and the redraw comes last.
void RelayoutPreview(const OptionsSheetState& state) {
  if (!state.preview || !IsWindow(state.preview)) return;
  PostMessageA(state.preview, kPreviewRelayout, 0, 0);
  PostMessageA(state.preview, kPreviewScrollRanges, 1, 0);
  PostMessageA(state.preview, kPreviewRedraw, 0, 1);
}

bool ReadNumber(HWND page, int id, int* value) {
  const std::string text = win::GetDlgItemString(page, id);
  // At most ten characters: "-999999999" passes, "-1000000000" is refused.
  if (text.empty() || text.size() > 10) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so "12px" leaves end on the "p" and is
  // refused. *value stays untouched on every failure.
  if (!end || *end != '\0') return false;
  *value = static_cast<int>(v);
  return true;
}

void ShowNumber(HWND page, int id, int value) { SetDlgItemTextA(page, id, std::to_string(value).c_str()); }

INT_PTR Answer(HWND page, LRESULT value) {
  SetWindowLongPtrA(page, DWLP_MSGRESULT, value);
  return TRUE;
}

// Four and a half units a character plus 6, multiplied before dividing to keep the half: 3
// characters give 27 / 2 + 6 = 19.
int TextWidth(const std::string& text) { return static_cast<int>(text.size()) * 9 / 2 + 6; }

void OpenOptionsSample(HWND owner, int page) {
  SettingsGroups settings;
  c_EventStore store;
  c_EventGroupTable groups;
  store.SetGroupTable(&groups);
  store.AddList("Personal");
  store.AddList("Work");
  OptionsSheetState state;
  state.settings = &settings;
  state.events = &store;
  c_EventGroup birthdays;
  birthdays.id = 1;
  birthdays.name = "Birthdays";
  state.groups.push_back(birthdays);
  state.emailAvailable = true;
  state.makePreview = [](HWND page, HWND placeholder, SettingsGroups& groups) {
    return MakeOptionsPreview(page, placeholder, groups, kOptionsRefresh);
  };
  // The pages edit settings in place, so the comparison after OK needs this copy taken beforehand.
  const SettingsGroups before = settings;
  if (RunOptionsSheet(owner, state, page) != 1) return;
  // What OK handed back: the settings that changed, the lists and the groups.
  const std::vector<SettingRow> was = ListSettings(before), now = ListSettings(settings);
  std::string changed, lists, groupNames;
  for (size_t i = 0; i < now.size() && i < was.size(); ++i)
    if (now[i].value != was[i].value)
      changed += (changed.empty() ? "" : ", ") + win::JsonQuoted(now[i].group + "." + now[i].name) + ": " +
                 win::JsonQuoted(now[i].value);
  for (int i = 0; i < store.GetListCount(); ++i)
    if (!store.ListAt(i)->GetDeleted()) lists += (lists.empty() ? "" : ", ") + win::JsonQuoted(store.ListAt(i)->Name());
  for (const c_EventGroup& g : state.groups) groupNames += (groupNames.empty() ? "" : ", ") + win::JsonQuoted(g.name);
  win::ReportDialogResult("\"changed\": {" + changed + "}, \"lists\": [" + lists + "], \"groups\": [" + groupNames + "]");
}

INT_PTR RunOptionsSheet(HWND owner, OptionsSheetState& state, int startPage) {
  // Ordered like the Page enum: entry i serves page i + 1. BoundPageProc serves five pages and
  // tells them apart by their template.
  static const DLGPROC kProcs[kPageCount] = {ColorsFontsPageProc, BoundPageProc, BoundPageProc,
                                             BoundPageProc,       TextPageProc,  ListsPageProc,
                                             BoundPageProc,       BoundPageProc, ThemesPageProc};
  // The page records point into these strings, so the array must live, unmoved, until
  // PropertySheetA returns.
  std::string templates[kPageCount];
  PROPSHEETPAGEA pages[kPageCount];
  for (int i = 0; i < kPageCount; ++i) {
    templates[i] = PageTemplate(i + 1);
    pages[i].dwFlags = PSP_USETITLE | PSP_HASHELP;
    pages[i].hInstance = win::ThisModule();
    pages[i].pszTemplate = templates[i].c_str();
    pages[i].pfnDlgProc = kProcs[i];
    pages[i].pszTitle = PageTitle(i + 1);
    pages[i].lParam = reinterpret_cast<LPARAM>(&state);
  }
  PROPSHEETHEADERA header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_HASHELP;
  header.hwndParent = owner;
  header.pszCaption = kOptionsCaption;
  header.nPages = kPageCount;
  // Pages count from 1 here and from 0 in the header: 5 becomes 4, while 0 or 12 falls back to the
  // first page.
  header.nStartPage = static_cast<UINT>(startPage >= 1 && startPage <= kPageCount ? startPage - 1 : 0);
  header.ppsp = pages;
  const INT_PTR result = PropertySheetA(&header);
  // The preview window went with its page, so the handle must not outlive the sheet.
  state.preview = nullptr;
  // A failed sheet returns -1 and is treated like Cancel.
  return result == 1 ? 1 : 0;
}

}  // namespace korvel::ui::options
