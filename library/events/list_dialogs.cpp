/*
 * Runs the dialogs that name, rename or delete an event list and that choose a list or group for
 * events. Each Run function fills a struct on its stack and passes its address to DialogBoxParamA,
 * and the dialog procedure keeps it in the window's user data. On OK the procedures hand the input
 * to the rule functions, and a refusal leaves the dialog open for another try. The name and delete
 * dialogs leave their result in the struct, while the assign dialogs return theirs through
 * EndDialog.
 */
#include "library/events/list_dialogs.h"

#include "library/events/group_rules.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"

namespace korvel::events {

namespace win = korvel::win;
using win::ControlKind;

namespace {

// The caption is the one for a new list; ListNameProc replaces it when a list is being renamed.
const win::DialogTemplate kListNameTemplate{
    "DLG_LISTNAME", kNewListTitle, 220, 62,
    {
        {kListNameLabel, ControlKind::Static, "Event list name:", 6, 6, 200, 8},
        {kListNameField, ControlKind::Edit, "", 6, 17, 208, 14, WS_TABSTOP},
        {IDOK, ControlKind::DefaultButton, "OK", 108, 40, 50, 14, WS_TABSTOP},
        {IDCANCEL, ControlKind::Button, "Cancel", 164, 40, 50, 14, WS_TABSTOP},
    }};

// WS_GROUP on the first radio button starts the group that holds both, so ticking one clears the
// other. The drop-down's height of 100 includes its opened part.
const win::DialogTemplate kDeleteListTemplate{
    "DLG_DELETELIST", "Delete Event List", 240, 92,
    {
        {kDelListText, ControlKind::Static, "", 6, 6, 228, 16},
        {kDelListMove, ControlKind::RadioButton, "Move its events to", 6, 28, 84, 10, WS_TABSTOP | WS_GROUP},
        {kDelListTarget, ControlKind::DropDownList, "", 92, 26, 142, 100, WS_TABSTOP},
        {kDelListDelete, ControlKind::RadioButton, "Delete its events", 6, 46, 120, 10},
        {IDOK, ControlKind::DefaultButton, "OK", 128, 72, 50, 14, WS_TABSTOP},
        {IDCANCEL, ControlKind::Button, "Cancel", 184, 72, 50, 14, WS_TABSTOP},
    }};

// The two assign dialogs differ in their name, caption and question only.
win::DialogTemplate AssignTemplate(const char* name, const char* caption, const char* question) {
  return win::DialogTemplate{name, caption, 200, 62,
                             {
                                 {kAssignLabel, ControlKind::Static, question, 6, 6, 188, 8},
                                 {kAssignChoice, ControlKind::DropDownList, "", 6, 17, 188, 100, WS_TABSTOP},
                                 {IDOK, ControlKind::DefaultButton, "OK", 88, 40, 50, 14, WS_TABSTOP},
                                 {IDCANCEL, ControlKind::Button, "Cancel", 144, 40, 50, 14, WS_TABSTOP},
                             }};
}

KORVEL_DIALOG_TEMPLATE(kListNameTemplate);
KORVEL_DIALOG_TEMPLATE(kDeleteListTemplate);
// These names must match the ones RunAssignListDialog and RunAssignGroupDialog pass to
// DialogBoxParamA.
KORVEL_DIALOG_TEMPLATE(AssignTemplate("DLG_ASSIGNCAT", "Assign Event List", "Move the events to the event list:"));
KORVEL_DIALOG_TEMPLATE(AssignTemplate("DLG_ASSIGNGROUP", "Assign Event Group", "Put the events into the group:"));

// Shared by the name and the delete dialog. The delete dialog leaves allEventsTab null and does
// not read it; the name dialog needs it set, because OK dereferences it.
struct ListDialog {
  c_EventStore* store = nullptr;
  c_EventList* list = nullptr;        // renamed or deleted; the result of the name dialog
  const std::string* allEventsTab = nullptr;
  bool save = false;
  const PluginListHook* pluginEvents = nullptr;
  // Entry i belongs to line i of the drop-down, so both are filled in the same loop, and the
  // drop-down must keep the order in which lines are added.
  std::vector<c_EventList*> targets;  // the delete dialog's other lists
  // Stays Cancelled until an OK click runs DeleteEventList. If that does not delete the list and
  // the user then cancels, the result of the last try remains.
  ListDeleteResult deleted = ListDeleteResult::Cancelled;
};

// Null until WM_INITDIALOG stores the pointer, hence the tests before the command handlers use it.
ListDialog* DataOf(HWND w) { return reinterpret_cast<ListDialog*>(GetWindowLongPtrA(w, GWLP_USERDATA)); }

INT_PTR ListNameProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  ListDialog* d = DataOf(w);
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(w, GWLP_USERDATA, lParam);
      d = reinterpret_cast<ListDialog*>(lParam);
      SendDlgItemMessageA(w, kListNameField, EM_LIMITTEXT, kListNameMax, 0);
      // A list given by the caller means a rename, so its present name is offered for editing.
      if (d->list) {
        SetWindowTextA(w, kListRenameTitle);
        SetDlgItemTextA(w, kListNameField, d->list->Name().c_str());
      }
      // Selects the whole text, so that typing replaces the old name at once.
      SendDlgItemMessageA(w, kListNameField, EM_SETSEL, 0, -1);
      return TRUE;
    case WM_COMMAND:
      // Lets button clicks through, as well as Enter and Esc, which arrive with the same code of
      // 0. Notifications from the edit field, such as EN_CHANGE, stop here.
      if (!d || HIWORD(wParam) != BN_CLICKED) return FALSE;
      if (LOWORD(wParam) == IDOK) {
        const std::string name = win::GetDlgItemString(w, kListNameField);
        if (d->list) {
          if (!RenameEventList(*d->store, d->list, name, *d->allEventsTab, d->save, w)) return TRUE;
        } else {
          // After a refusal d->list is null again, so the next OK tries to create a list once more
          // and does not turn into a rename.
          d->list = CreateEventList(*d->store, name, *d->allEventsTab, d->save, w);
          if (!d->list) return TRUE;
        }
        EndDialog(w, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) EndDialog(w, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR DeleteListProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  ListDialog* d = DataOf(w);
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(w, GWLP_USERDATA, lParam);
      d = reinterpret_cast<ListDialog*>(lParam);
      const std::string text = "Delete the event list \"" + d->list->Name() + "\".";
      SetDlgItemTextA(w, kDelListText, text.c_str());
      for (c_EventList* other : ShownLists(*d->store)) {
        // The list to be deleted cannot take over its own events, so it is not offered as a
        // target.
        if (other == d->list) continue;
        d->targets.push_back(other);
        SendDlgItemMessageA(w, kDelListTarget, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(other->Name().c_str()));
      }
      // There is a first entry to select, since RunDeleteListDialog opens the dialog only when
      // more than one list is shown.
      SendDlgItemMessageA(w, kDelListTarget, CB_SETCURSEL, 0, 0);
      // Starts on moving, the choice that keeps the events.
      CheckRadioButton(w, kDelListMove, kDelListDelete, kDelListMove);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!d || HIWORD(wParam) != BN_CLICKED) return FALSE;
      const int id = LOWORD(wParam);
      if (id == kDelListMove || id == kDelListDelete) {
        // The target matters only for a move, so the drop-down is greyed while "Delete its events"
        // is ticked.
        EnableWindow(GetDlgItem(w, kDelListTarget), IsDlgButtonChecked(w, kDelListMove) == BST_CHECKED);
        return TRUE;
      }
      if (id == IDOK) {
        const bool move = IsDlgButtonChecked(w, kDelListMove) == BST_CHECKED;
        const int at = static_cast<int>(SendDlgItemMessageA(w, kDelListTarget, CB_GETCURSEL, 0, 0));
        // CB_GETCURSEL gives -1 when nothing is selected. That becomes a null target, which is
        // left to DeleteEventList to judge.
        c_EventList* target = at >= 0 && at < static_cast<int>(d->targets.size()) ? d->targets[at] : nullptr;
        d->deleted = DeleteEventList(*d->store, d->list, move, target, d->save, w,
                                     d->pluginEvents ? *d->pluginEvents : PluginListHook{});
        // A refused target or a "No" to the question leaves the choice to the user again.
        if (d->deleted == ListDeleteResult::Deleted) EndDialog(w, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) EndDialog(w, IDCANCEL);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Serves both assign dialogs: with store set, AssignProc chooses a list; with store null, it
// chooses a group from table, which must then be set.
struct AssignDialog {
  c_EventStore* store = nullptr;
  const c_EventGroupTable* table = nullptr;
  std::vector<std::string> entries;
  // The line selected at the start; -1 leaves the drop-down without a selection.
  int preset = -1;
};

// Ends with the chosen list's address, the group choice, or -1 for a cancel, and the Run functions
// pass this on as an INT_PTR.
INT_PTR AssignProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* a = reinterpret_cast<AssignDialog*>(GetWindowLongPtrA(w, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(w, GWLP_USERDATA, lParam);
      a = reinterpret_cast<AssignDialog*>(lParam);
      for (const std::string& e : a->entries)
        SendDlgItemMessageA(w, kAssignChoice, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
      SendDlgItemMessageA(w, kAssignChoice, CB_SETCURSEL, static_cast<WPARAM>(a->preset), 0);
      return TRUE;
    case WM_COMMAND: {
      if (!a || HIWORD(wParam) != BN_CLICKED) return FALSE;
      const int at = static_cast<int>(SendDlgItemMessageA(w, kAssignChoice, CB_GETCURSEL, 0, 0));
      if (LOWORD(wParam) == IDOK) {
        if (a->store) {
          // INT_PTR is as wide as a pointer, so the address comes through whole. A null list keeps
          // the dialog open.
          if (c_EventList* list = AssignListChoice(*a->store, at, w)) EndDialog(w, reinterpret_cast<INT_PTR>(list));
        } else {
          int choice = AssignGroupChoice(*a->table, at, w);
          // 0 is a real answer here, "(None)", so only a negative choice keeps the dialog open.
          if (choice >= 0) EndDialog(w, choice);
        }
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) EndDialog(w, -1);
      return TRUE;
    }
    case WM_CLOSE:
      // Closing the window gives the same -1 as the Cancel button.
      EndDialog(w, -1);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// With a null list the dialog creates one. Returns the new or renamed list, or null when the
// dialog ended without OK.
c_EventList* RunListNameDialog(HWND owner, c_EventStore& store, c_EventList* list, const std::string& allEventsTab,
                               bool save) {
  ListDialog d;
  d.store = &store;
  d.list = list;
  d.allEventsTab = &allEventsTab;
  d.save = save;
  if (DialogBoxParamA("DLG_LISTNAME", owner, ListNameProc, reinterpret_cast<LPARAM>(&d)) != IDOK) return nullptr;
  return d.list;
}

ListDeleteResult RunDeleteListDialog(HWND owner, c_EventStore& store, c_EventList* list, bool save,
                                     const PluginListHook& pluginEvents) {
  // The refusals come before the dialog: the rules show their messages.
  if (!list || ShownLists(store).size() <= 1) return DeleteEventList(store, list, true, nullptr, save, owner);
  ListDialog d;
  d.store = &store;
  d.list = list;
  d.save = save;
  d.pluginEvents = &pluginEvents;
  // The return value is not needed, because DeleteListProc leaves the outcome in d.deleted.
  DialogBoxParamA("DLG_DELETELIST", owner, DeleteListProc, reinterpret_cast<LPARAM>(&d));
  return d.deleted;
}

INT_PTR RunAssignListDialog(HWND owner, c_EventStore& store, const GUID* preset) {
  AssignDialog a;
  a.store = &store;
  std::vector<c_EventList*> shown = ShownLists(store);
  // The entries keep the order of ShownLists, and the preset is a position in that order. An id
  // that matches no shown list leaves nothing selected.
  for (std::size_t i = 0; i < shown.size(); ++i) {
    a.entries.push_back(shown[i]->Name());
    if (preset && shown[i]->Id() == *preset) a.preset = static_cast<int>(i);
  }
  INT_PTR result = DialogBoxParamA("DLG_ASSIGNCAT", owner, AssignProc, reinterpret_cast<LPARAM>(&a));
  // DialogBoxParamA gives 0 for an invalid owner window and -1 for other failures. Neither 0 nor
  // IDCANCEL can be a list's address, so callers have to test for -1 alone.
  return result == IDCANCEL || result == 0 ? -1 : result;
}

INT_PTR RunAssignGroupDialog(HWND owner, const c_EventGroupTable& table, int presetId) {
  AssignDialog a;
  a.table = &table;
  a.entries.push_back("(None)");
  // Group id 0 means no group and selects "(None)". Another id starts at -1 and stays there if the
  // table does not hold it.
  a.preset = presetId == 0 ? 0 : -1;
  for (std::size_t i = 0; i < table.size(); ++i) {
    a.entries.push_back(table[i].name);
    if (presetId != 0 && table[i].id == presetId) a.preset = static_cast<int>(i) + 1;
  }
  return DialogBoxParamA("DLG_ASSIGNGROUP", owner, AssignProc, reinterpret_cast<LPARAM>(&a));
}

}  // namespace korvel::events
