/*
 * Applies the rules behind the group dialogs; a refused name, a full table or a missing selection
 * gets a message box and leaves the table unchanged. Events refer to groups by id, so AddNewGroup
 * gives the new id to both the group and the edited event, and DeleteEventGroup puts the store's
 * events of that group back to 0 before it erases the group.
 */
#include "library/events/group_rules.h"

#include <cstdio>
#include <vector>

#include "library/events/events_file.h"
#include "library/events/list_rules.h"
#include "platform/windows/message_box.h"

namespace {

void Refuse(const char* text, const char* title, HWND owner) {
  MessageBoxA(owner, text, title, MB_OK | MB_ICONERROR);
}

void Step(int& offset, int delta) {
  int moved = offset + delta;
  if (moved < -c_EventGroup::kOffsetLimit || moved > c_EventGroup::kOffsetLimit) {
    MessageBeep(MB_OK);
    return;
  }
  offset = moved;
}

}  // namespace

bool CheckGroupName(const c_EventGroupTable& table, const c_EventGroup& group, HWND owner) {
  if (group.name.empty()) {
    Refuse(kGroupNameMissing, kErrorTitle, owner);
    return false;
  }
  if (!IsWritableGroupName(group.name)) {
    Refuse(kGroupNameUnwritable, kErrorTitle, owner);
    return false;
  }
  // A group already in the table would match its own entry here and be refused.
  if (group.id == 0)
    for (const auto& other : table)
      if (other.name == group.name) {
        Refuse(kGroupNameDuplicate, kErrorTitle, owner);
        return false;
      }
  return true;
}

c_EventGroup NewGroupTemplate(const std::string& symbolFont) {
  c_EventGroup group;
  group.name = "New";
  group.symbolFont = symbolFont;
  return group;
}

void MoveGroupSymbol(c_EventGroup& group, int dx, int dy) {
  if (dx) Step(group.symbolX, dx);
  if (dy) Step(group.symbolY, dy);
}

void CentreGroupSymbol(c_EventGroup& group) { group.symbolX = group.symbolY = 0; }

void ResetGroupIcon(c_EventGroup& group) {
  group.iconPath.clear();
  group.symbolIsIcon = 0;
  group.useIconInList = 0;
}

int AddNewGroup(c_EventGroupTable& table, c_EventGroup group, c_Event* editing, c_EventStore& store,
                const char* settingsFile, HWND owner) {
  // Clearing the id makes CheckGroupName treat the group as new and look for duplicates, whatever
  // id the caller passed in.
  group.id = 0;
  if (!CheckGroupName(table, group, owner)) return 0;
  // The events file counts groups in three hexadecimal digits.
  if (table.size() >= kMaxGroups) {
    Refuse(kGroupTableFull, kErrorTitle, owner);
    return 0;
  }
  group.id = NewGroupId(table);
  if (editing) editing->SetGroupId(group.id);
  table.push_back(std::move(group));
  if (settingsFile) store.Save(settingsFile, false);
  return table.back().id;
}

bool DeleteEventGroup(c_EventStore& store, c_EventGroupTable& table, int index, HWND owner,
                      const std::function<void()>& hostChanged, const PluginGroupHook& pluginEvents) {
  if (index < 0 || index >= static_cast<int>(table.size())) {
    Refuse(kGroupNoneSelected, kKorvelTitle, owner);
    return false;
  }
  const c_EventGroup& group = table[static_cast<size_t>(index)];
  // The length of the format plus the name plus 1 for the terminator is enough, as "%s" itself
  // disappears: for "Work" it is 22 + 4 + 1 = 27 bytes for a text of 24 characters.
  std::vector<char> question(std::char_traits<char>::length(kGroupDeleteConfirm) + group.name.size() + 1);
  std::snprintf(question.data(), question.size(), kGroupDeleteConfirm, group.name.c_str());
  if (MessageBoxA(owner, question.data(), kKorvelTitle, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  const int id = group.id;
  bool changed = false;
  for (c_Event* e = store.GetHead(); e; e = e->GetNext()) {
    if (e->GetGroupId() != id) continue;
    e->SetGroupId(0);
    store.PropagateEvent(e, kPropagateChange, false);
    changed = true;
  }
  // Called once after the loop, however many events changed.
  if (changed && hostChanged) hostChanged();
  // Runs even when no store event changed, and before the erase, while the group is still in the
  // table.
  if (pluginEvents) pluginEvents(id);
  table.erase(table.begin() + index);
  return true;
}

int AssignGroupChoice(const c_EventGroupTable& table, int selection, HWND owner) {
  // The table's size is itself a valid selection because "(None)" takes entry 0: with 3 groups, 0
  // to 3 pass.
  if (selection < 0 || selection > static_cast<int>(table.size())) {
    Refuse(kGroupAssignNoneSelected, kKorvelTitle, owner);
    return -1;
  }
  return selection;
}
