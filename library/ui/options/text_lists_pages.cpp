// "Text" (the 19 texts with their heading codes and the date-token buttons) and "Event
// Lists/Groups" (the host's event lists, the copy of its group table, the all-events tab name).
#include <algorithm>
#include <cstring>
#include <map>

#include "library/events/group_dialog.h"
#include "library/events/group_rules.h"
#include "library/events/list_dialogs.h"
#include "library/events/list_rules.h"
#include "library/ui/char_map.h"
#include "library/ui/options/options_pages.h"
#include "platform/windows/message_box.h"

namespace korvel::ui::options {

namespace {

using win::ControlKind;
using win::DialogTemplate;

// ---- "Text" ----

constexpr int kTextList = 1501, kTextEdit = 1502, kTextInsert = 1503, kTextListLabel = 1504,
              kTextEditLabel = 1505, kCodesFrame = 1506, kCodeFirst = 1510;
// The order matters: button kCodeFirst + k inserts entry k, and ShowText picks out entries 1, 11
// and 12 by position. A change here needs the same change there and in kCodeCount.
const char* const kCodes[] = {"%%", "%u", "%d", "%D", "%m", "%M", "%n", "%y", "%Y", "%w", "%W", "%t", "%T"};
constexpr int kCodeCount = 13;

// The code buttons stand 31 units apart: the last one (k = 12) starts at 14 + 372 = 386 and ends
// at 414, inside the frame that ends at 424.
DialogTemplate TextTemplate() {
  DialogTemplate t{PageTemplate(kPageText), PageTitle(kPageText), kPageWidth, kPageHeight,
                   {
                       {kTextListLabel, ControlKind::Static, "Description", 8, 10, 60, 10},
                       {kTextList, ControlKind::DropDownList, "", 70, 8, 200, 200, WS_TABSTOP},
                       {kTextEditLabel, ControlKind::Static, "Displayed", 8, 30, 60, 10},
                       {kTextEdit, ControlKind::Edit, "", 70, 28, 300, 12, WS_TABSTOP | ES_AUTOHSCROLL},
                       {kTextInsert, ControlKind::Button, "Insert", 374, 27, 50, 14, WS_TABSTOP},
                       {kCodesFrame, ControlKind::GroupBox, "Embedded codes", 8, 50, 416, 40},
                   }};
  for (int k = 0; k < kCodeCount; ++k)
    t.controls.push_back({kCodeFirst + k, ControlKind::Button, kCodes[k], 14 + 31 * k, 64, 28, 14, WS_TABSTOP});
  return t;
}
KORVEL_DIALOG_TEMPLATE(TextTemplate(), OpenPageForTrying<kPageText>);

// The heading code kept in the first character of some texts (it is put back on store).
char HeadingCode(int text) {
  // The codes are digit characters, so text 4's '0' differs from the plain 0 that means "no
  // heading code".
  switch (text) {
    case 4: return '0';
    case 5: return '1';
    case 6: case 9: return '2';
    case 7: return '3';
    case 8: return '4';
    case 10: case 12: return '7';
    default: return 0;
  }
}

// Not the same set as the texts with a heading code: 10 and 12 have a heading code but take no
// tokens, while 15, 17 and 18 take tokens without having a heading code.
bool CodesAllowed(int text) { return (text >= 4 && text <= 9) || text == 15 || text == 17 || text == 18; }

// True for a page while ShowText fills its edit. SetDlgItemTextA sends EN_CHANGE before it
// returns, and without this flag the page would take its own filling for typing and store it.
std::map<HWND, bool>& TextLoading() {
  static std::map<HWND, bool> m;
  return m;
}

// With no selection CB_GETCURSEL gives -1, which becomes text 0, so the result is always a valid
// index.
int ShownText(HWND page) {
  return std::clamp(static_cast<int>(SendDlgItemMessageA(page, kTextList, CB_GETCURSEL, 0, 0)), 0, TextSettings::kCount - 1);
}

// Loads the selected text into the edit and sets which code buttons can be used. It reads only the
// settings, so whatever the edit held must have been stored before.
void ShowText(HWND page, const OptionsSheetState& s) {
  const int text = ShownText(page);
  const std::string& value = s.settings->texts.Get(text);
  const bool coded = HeadingCode(text) != 0;
  // The stored text, heading code included, fits its buffer.
  SendDlgItemMessageA(page, kTextEdit, EM_LIMITTEXT, static_cast<WPARAM>(TextSettings::kMaxLength - 1 - (coded ? 1 : 0)), 0);
  TextLoading()[page] = true;
  // The heading code is hidden from the user: for text 5 a stored "1Today" shows as "Today". An
  // empty stored text has no first character to skip.
  SetDlgItemTextA(page, kTextEdit, coded && !value.empty() ? value.c_str() + 1 : value.c_str());
  TextLoading()[page] = false;
  const bool codes = CodesAllowed(text);
  for (int k = 0; k < kCodeCount; ++k) {
    bool on = codes;
    // Exceptions to the general rule, by position in kCodes. Text 9 ends up with ten buttons
    // enabled (no "%u", "%t" or "%T"), text 18 with twelve (only "%u" is off).
    if (k == 1 && (text == 9 || text == 15 || text == 17 || text == 18)) on = false;  // "%u"
    if (k >= 11 && text != 18) on = false;                                             // "%t", "%T"
    EnableWindow(GetDlgItem(page, kCodeFirst + k), on ? TRUE : FALSE);
  }
}

// The reverse of ShowText: "Today" typed for text 5 is stored as "1Today", and an emptied edit as
// "1". The list's selection decides where the text goes, so the edit must already show that
// selection's text.
void StoreText(HWND page, OptionsSheetState& s) {
  const int text = ShownText(page);
  std::string value = win::GetDlgItemString(page, kTextEdit);
  if (const char code = HeadingCode(text)) value.insert(value.begin(), code);
  // Set is called only for a real difference, so merely visiting the page or stepping through the
  // list sets nothing.
  if (value != s.settings->texts.Get(text)) s.settings->texts.Set(text, value);
}

// Replaces the selection, or inserts at the caret when nothing is selected; TRUE lets the user
// undo it. The edit answers with EN_CHANGE, which stores the text, so callers need not. The focus
// goes back to the edit so that typing can go on there.
void InsertAtCaret(HWND page, const std::string& text) {
  SendDlgItemMessageA(page, kTextEdit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  SetFocus(GetDlgItem(page, kTextEdit));
}

// The all-events tab may not carry an event list's name.
bool TabNameClashes(const OptionsSheetState& s) {
  // Without an events store there are no list names to clash with.
  return s.events && s.events->FindListByName(s.settings->texts.Get(TextSettings::AllEventsText).c_str(), true) != nullptr;
}

}  // namespace

INT_PTR TextPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  OptionsSheetState* s = StateOf(page, message, lParam);
  // Null until WM_INITDIALOG has brought the state; such early messages get the default handling.
  if (!s) return FALSE;
  INT_PTR result = FALSE;
  if (CommonPageMessage(page, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_INITDIALOG:
      for (int i = 0; i < TextSettings::kCount; ++i)
        SendDlgItemMessageA(page, kTextList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s->settings->texts.Entry(i).description));
      SendDlgItemMessageA(page, kTextList, CB_SETCURSEL, 0, 0);
      ShowText(page, *s);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (TextLoading()[page]) return TRUE;
      // The selection has already moved while the edit still holds the previous text. Storing here
      // would write that text under the new entry; it isn't needed either, as each EN_CHANGE has
      // stored it.
      if (id == kTextList && code == CBN_SELCHANGE) ShowText(page, *s);
      if (id == kTextEdit && code == EN_CHANGE) StoreText(page, *s);
      if (id == kTextInsert && code == BN_CLICKED) {
        int character = 0;
        FontSpec font = s->settings->fonts.Get(FontSettings::Events);
        // Character 0 is left out because it would make an empty string, and inserting that would
        // delete the selected text.
        if (PickCharacter(page, character, &font) && character != 0) InsertAtCaret(page, std::string(1, static_cast<char>(character)));
      }
      if (id >= kCodeFirst && id < kCodeFirst + kCodeCount && code == BN_CLICKED) InsertAtCaret(page, kCodes[id - kCodeFirst]);
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (!hdr) return FALSE;
      switch (hdr->code) {
        // The texts are read again on each visit, since the "Event Lists/Groups" page edits the
        // all-events tab name too.
        case PSN_SETACTIVE: ShowText(page, *s); return Answer(page, 0);
        case PSN_KILLACTIVE:
          // Stored before the check, because TabNameClashes looks at the settings and not at the
          // edit.
          StoreText(page, *s);
          if (TabNameClashes(*s)) {
            MessageBoxA(page, "The 'all events' tab name duplicates one of the event list names.", "Korvel",
                        MB_OK | MB_ICONSTOP);
            // CB_SETCURSEL sends no CBN_SELCHANGE, so ShowText has to be called by hand to bring
            // up the clashing name.
            SendDlgItemMessageA(page, kTextList, CB_SETCURSEL, TextSettings::AllEventsText, 0);
            ShowText(page, *s);
            // TRUE refuses to leave the page, so neither another tab nor OK gets past a clashing
            // name.
            return Answer(page, TRUE);
          }
          return Answer(page, FALSE);
        case PSN_APPLY: StoreText(page, *s); return Answer(page, PSNRET_NOERROR);
        default: return FALSE;
      }
    }
    case kOptionsRefresh: ShowText(page, *s); return TRUE;
    // Windows reuses handles, so an entry left behind could pass to a later page.
    case WM_DESTROY: TextLoading().erase(page); return FALSE;
    default: return FALSE;
  }
}

namespace {

// ---- "Event Lists/Groups" ----

constexpr int kListsFrame = 1601, kLists = 1602, kListNew = 1603, kListRename = 1604, kListDelete = 1605,
              kDefaultLabel = 1606, kDefaultList = 1607, kGroupsFrame = 1610, kGroups = 1611, kGroupNew = 1612,
              kGroupEdit = 1613, kGroupDelete = 1614, kTabLabel = 1620, kTabName = 1621;

const DialogTemplate kListsTemplate{
    PageTemplate(kPageLists), PageTitle(kPageLists), kPageWidth, kPageHeight,
    {
        {kListsFrame, ControlKind::GroupBox, "Event Lists", 4, 4, 210, 250},
        {kLists, ControlKind::ListBox, "", 12, 18, 194, 170, WS_TABSTOP | LBS_NOTIFY},
        {kListNew, ControlKind::Button, "New...", 12, 192, 60, 14, WS_TABSTOP},
        {kListRename, ControlKind::Button, "Rename...", 79, 192, 60, 14, WS_TABSTOP},
        {kListDelete, ControlKind::Button, "Delete...", 146, 192, 60, 14, WS_TABSTOP},
        {kDefaultLabel, ControlKind::Static, "Default event list", 12, 214, 120, 10},
        {kDefaultList, ControlKind::DropDownList, "", 12, 226, 194, 120, WS_TABSTOP},
        {kGroupsFrame, ControlKind::GroupBox, "Event Groups", 220, 4, 206, 250},
        {kGroups, ControlKind::ListBox, "", 228, 18, 190, 170, WS_TABSTOP | LBS_NOTIFY},
        {kGroupNew, ControlKind::Button, "New...", 228, 192, 58, 14, WS_TABSTOP},
        {kGroupEdit, ControlKind::Button, "Edit...", 294, 192, 58, 14, WS_TABSTOP},
        {kGroupDelete, ControlKind::Button, "Delete...", 360, 192, 58, 14, WS_TABSTOP},
        {kTabLabel, ControlKind::Static, "\"All Events\" tab name", 4, 266, 100, 10},
        {kTabName, ControlKind::Edit, "", 108, 264, 160, 12, WS_TABSTOP | ES_AUTOHSCROLL},
    }};
KORVEL_DIALOG_TEMPLATE(kListsTemplate, OpenPageForTrying<kPageLists>);

// The same guard as TextLoading, for this page: FillLists sets the tab name's edit, and its
// EN_CHANGE must not count as typing.
std::map<HWND, bool>& ListsLoading() {
  static std::map<HWND, bool> m;
  return m;
}

std::string AllEventsTab(const OptionsSheetState& s) { return s.settings->texts.Get(TextSettings::AllEventsText); }

// Rebuilds the whole page from the store, the group table copy and the tab name. Emptying the list
// boxes also drops their selections, so after a command the user has to select again.
void FillLists(HWND page, OptionsSheetState& s) {
  ListsLoading()[page] = true;
  SendDlgItemMessageA(page, kLists, LB_RESETCONTENT, 0, 0);
  SendDlgItemMessageA(page, kDefaultList, CB_RESETCONTENT, 0, 0);
  // Entry 0 of the default list stands for the all-events tab, so the event lists start at 1 here
  // but at 0 in the list box. With the second shown list as default, k and thus the choice is 2.
  SendDlgItemMessageA(page, kDefaultList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AllEventsTab(s).c_str()));
  int defaultChoice = 0;
  if (s.events) {
    // A null id means that no list is the default; def stays null, matches nothing and leaves the
    // choice at 0.
    const c_EventList* def = s.events->DefaultListId() == GUID_NULL ? nullptr : s.events->DefaultList();
    int k = 0;
    for (c_EventList* list : ShownLists(*s.events)) {
      ++k;
      SendDlgItemMessageA(page, kLists, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list->Name().c_str()));
      SendDlgItemMessageA(page, kDefaultList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list->Name().c_str()));
      if (list == def) defaultChoice = k;
    }
  }
  SendDlgItemMessageA(page, kDefaultList, CB_SETCURSEL, static_cast<WPARAM>(defaultChoice), 0);
  SendDlgItemMessageA(page, kGroups, LB_RESETCONTENT, 0, 0);
  for (const c_EventGroup& g : s.groups)
    SendDlgItemMessageA(page, kGroups, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(g.name.c_str()));
  SetDlgItemTextA(page, kTabName, AllEventsTab(s).c_str());
  ListsLoading()[page] = false;
}

// Turns the selected row into a list by asking ShownLists again, which works because FillLists
// added the rows in that same order. Null when there is no store or no selection (LB_GETCURSEL
// gives -1).
c_EventList* SelectedList(HWND page, OptionsSheetState& s) {
  if (!s.events) return nullptr;
  const int sel = static_cast<int>(SendDlgItemMessageA(page, kLists, LB_GETCURSEL, 0, 0));
  const auto shown = ShownLists(*s.events);
  return sel >= 0 && sel < static_cast<int>(shown.size()) ? shown[static_cast<size_t>(sel)] : nullptr;
}

// custom is handed on as a pointer, so the caller's array must live until the dialog has closed.
events::GroupDialogHost GroupHost(OptionsSheetState& s, COLORREF* custom) {
  events::GroupDialogHost host;
  host.eventsFont = s.settings->fonts.Get(FontSettings::Events);
  host.displayColors = s.displayColors;
  host.customColors = custom;
  return host;
}

// Handles the page's commands. The tab name and the default list come first because they report
// EN_CHANGE and CBN_SELCHANGE, which the BN_CLICKED test below would drop. The buttons run their
// dialogs and, when something may have changed, end in the shared step at the bottom; a plain
// return skips it.
void ListCommand(HWND page, OptionsSheetState& s, int id, int code) {
  if (ListsLoading()[page]) return;
  if (id == kTabName) {
    if (code == EN_CHANGE) s.settings->texts.Set(TextSettings::AllEventsText, win::GetDlgItemString(page, id));
    return;
  }
  if (id == kDefaultList) {
    if (code != CBN_SELCHANGE || !s.events) return;
    // The store takes the same numbering as the drop-down list, 0 for all events; no selection
    // (-1) becomes 0 as well. The change lands in the host's own store, hence eventsChanged and
    // not settingsChanged.
    ChooseDefaultList(*s.events, std::max(0, static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0))));
    s.eventsChanged = true;
    return;
  }
  if (code != BN_CLICKED) return;
  // The group dialog works on this copy of the 16 custom colours; what it changed is written back
  // at the end.
  COLORREF custom[16];
  for (int i = 0; i < 16; ++i) custom[i] = s.settings->customColors.Get(i);
  const int group = static_cast<int>(SendDlgItemMessageA(page, kGroups, LB_GETCURSEL, 0, 0));
  switch (id) {
    case kListNew:
    case kListRename:
      if (!s.events) return;
      // Rename must stop here without a selection: SelectedList would give null, the very value
      // that New passes to the dialog.
      if (id == kListRename && !SelectedList(page, s)) {
        MessageBoxA(page, kListNoneSelected, kKorvelTitle, MB_OK | MB_ICONERROR);
        return;
      }
      if (events::RunListNameDialog(page, *s.events, id == kListNew ? nullptr : SelectedList(page, s), AllEventsTab(s), false))
        s.eventsChanged = true;
      break;
    case kListDelete:
      if (!s.events) return;
      if (events::RunDeleteListDialog(page, *s.events, SelectedList(page, s), false) == ListDeleteResult::Deleted)
        s.eventsChanged = true;
      break;
    case kGroupNew: {
      c_EventGroup g = NewGroupTemplate(FormatFontSpec(s.settings->fonts.Get(FontSettings::DateNumber)));
      // The group keeps id 0 during the dialog and gets its real one only after OK, so a cancelled
      // dialog leaves the table as it was.
      g.id = 0;
      if (!events::RunGroupDialog(page, g, s.groups, GroupHost(s, custom))) return;
      g.id = NewGroupId(s.groups);
      s.groups.push_back(g);
      s.groupsChanged = true;
      break;
    }
    case kGroupEdit: {
      if (group < 0 || group >= static_cast<int>(s.groups.size())) {
        MessageBoxA(page, kGroupNoneSelected, kKorvelTitle, MB_OK | MB_ICONERROR);
        return;
      }
      // The dialog edits a copy, so the table entry changes only on OK.
      c_EventGroup g = s.groups[static_cast<size_t>(group)];
      if (!events::RunGroupDialog(page, g, s.groups, GroupHost(s, custom))) return;
      s.groups[static_cast<size_t>(group)] = g;
      s.groupsChanged = true;
      break;
    }
    case kGroupDelete:
      if (!s.events) return;
      // Two separate marks: the callback reports that the host's events changed and asks the host
      // to redraw, while groupsChanged follows only when the call returns true and concerns the
      // table copy.
      if (DeleteEventGroup(*s.events, s.groups, group, page, [&s] {
            s.eventsChanged = true;
            if (s.hostChanged) s.hostChanged();
          })) {
        s.groupsChanged = true;
      }
      break;
    default: return;
  }
  // Reached after a dialog that was not left by a return above; cancelling New or Edit for a group
  // drops its colour changes. Only colours that differ are set.
  for (int i = 0; i < 16; ++i)
    if (custom[i] != s.settings->customColors.Get(i)) s.settings->customColors.Set(i, custom[i]);
  FillLists(page, s);
}

}  // namespace

INT_PTR ListsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  OptionsSheetState* s = StateOf(page, message, lParam);
  if (!s) return FALSE;
  INT_PTR result = FALSE;
  if (CommonPageMessage(page, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_INITDIALOG:
      // One less than the buffer, to leave room for the terminating zero; this text has no heading
      // code to allow for.
      SendDlgItemMessageA(page, kTabName, EM_LIMITTEXT, TextSettings::kMaxLength - 1, 0);
      FillLists(page, *s);
      return TRUE;
    case WM_COMMAND: ListCommand(page, *s, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr && hdr->code == PSN_SETACTIVE) {
        // Filled again on each visit, as the tab name may have been changed on the "Text" page
        // meanwhile.
        FillLists(page, *s);
        return Answer(page, 0);
      }
      return FALSE;
    }
    case kOptionsRefresh: FillLists(page, *s); return TRUE;
    case WM_DESTROY: ListsLoading().erase(page); return FALSE;
    default: return FALSE;
  }
}

}  // namespace korvel::ui::options
