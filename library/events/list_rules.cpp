/*
 * Checks the requests of the event-list dialogs and carries out those that pass on the store it is
 * given. It keeps no state of its own: the shown lists are gathered afresh for each request, so a
 * position among them holds only until the table changes. Adding, renaming and deleting run in a
 * fixed order: check, stop with a message on refusal, alter the store, then propagate the list
 * with the caller's save flag.
 */
#include "library/events/list_rules.h"

#include "platform/windows/message_box.h"

namespace {

void Refuse(const char* text, HWND owner) { MessageBoxA(owner, text, kKorvelTitle, MB_OK | MB_ICONERROR); }

// An empty name counts as blank too, since the search finds nothing in it.
bool IsBlank(const std::string& name) { return name.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

std::vector<c_EventList*> ShownLists(c_EventStore& store) {
  std::vector<c_EventList*> shown;
  for (int i = 0; i < store.GetListCount(); ++i)
    if (c_EventList* list = store.ListAt(i); list && !list->GetDeleted()) shown.push_back(list);
  return shown;
}

const char* ListNameProblem(c_EventStore& store, const std::string& name, const c_EventList* list,
                            const std::string& allEventsTab) {
  if (IsBlank(name)) return kListNameBlank;
  if (!IsWritableListName(name)) return kListNameUnwritable;
  if (name == allEventsTab) return kListNameDuplicate;
  // The list being renamed is skipped, so keeping its own name is no duplicate. The comparison is
  // exact: "Work" and "work" can stand side by side, and the name of a list marked deleted is free
  // again.
  for (c_EventList* other : ShownLists(store))
    if (other != list && other->Name() == name) return kListNameDuplicate;
  return nullptr;
}

bool CheckListName(c_EventStore& store, const std::string& name, const c_EventList* list,
                   const std::string& allEventsTab, HWND owner) {
  const char* problem = ListNameProblem(store, name, list, allEventsTab);
  if (problem) Refuse(problem, owner);
  return !problem;
}

c_EventList* CreateEventList(c_EventStore& store, const std::string& name, const std::string& allEventsTab,
                             bool save, HWND owner) {
  if (!CheckListName(store, name, nullptr, allEventsTab, owner)) return nullptr;
  c_EventList* list = store.ListAt(store.AddList(name.c_str()));
  if (!list) {
    Refuse(kListTableFull, owner);
    return nullptr;
  }
  store.PropagateList(list, kPropagateAdd, save);
  return list;
}

bool RenameEventList(c_EventStore& store, c_EventList* list, const std::string& name,
                     const std::string& allEventsTab, bool save, HWND owner) {
  if (!list || !CheckListName(store, name, list, allEventsTab, owner)) return false;
  list->SetName(name);
  store.PropagateList(list, kPropagateChange, save);
  return true;
}

ListDeleteResult DeleteEventList(c_EventStore& store, c_EventList* list, bool moveEvents, c_EventList* target,
                                 bool save, HWND owner, const PluginListHook& pluginEvents) {
  if (ShownLists(store).size() <= 1) {
    Refuse(kListOnlyOne, owner);
    return ListDeleteResult::Refused;
  }
  if (!list) {
    Refuse(kListNoneSelected, owner);
    return ListDeleteResult::Refused;
  }
  // A copy, so that the id stays valid for the hook and RemoveList whatever happens to the record.
  const GUID id = list->Id();
  if (moveEvents) {
    if (!target || target == list || target->GetDeleted()) {
      Refuse(kListNoTarget, owner);
      return ListDeleteResult::Refused;
    }
    const GUID to = target->Id();
    // The hook runs before RemoveList here and in the other branch, while the list is still in the
    // store.
    if (pluginEvents) pluginEvents(id, &to);
    store.RemoveList(&id, &to);
  } else {
    if (MessageBoxA(owner, kListDeleteConfirm, kKorvelTitle, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
      return ListDeleteResult::Cancelled;
    if (pluginEvents) pluginEvents(id, nullptr);
    store.RemoveList(&id, nullptr);
  }
  store.PropagateList(list, kPropagateDelete, save);
  return ListDeleteResult::Deleted;
}

void ChooseDefaultList(c_EventStore& store, int choice) {
  std::vector<c_EventList*> shown = ShownLists(store);
  // With three shown lists, 1 to 3 pick shown[0] to shown[2]; 0, a negative number or 4 clears the
  // default.
  if (choice <= 0 || choice > static_cast<int>(shown.size())) {
    store.SetDefaultList(&GUID_NULL);
    return;
  }
  store.SetDefaultList(&shown[static_cast<size_t>(choice - 1)]->Id());
  store.SetDirty(1);
}

c_EventList* AssignListChoice(c_EventStore& store, int selection, HWND owner) {
  std::vector<c_EventList*> shown = ShownLists(store);
  if (selection < 0 || selection >= static_cast<int>(shown.size())) {
    Refuse(kListAssignNoneSelected, owner);
    return nullptr;
  }
  return shown[static_cast<size_t>(selection)];
}
