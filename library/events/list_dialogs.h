#pragma once
// The dialogs of event lists and groups that the master list and the options call: a list's
// name (new or "Rename Event List"), deleting a list, and assigning events to a list or a group.
// Their rules are those of list_rules.h and group_rules.h.
#include <string>

#include "library/events/event_group.h"
#include "library/events/event_store.h"
#include "library/events/list_rules.h"
#include "platform/windows/window.h"

namespace korvel::events {

// DLG_LISTNAME: a new list (list null) or a new name for list ("Rename Event List"), up to 254
// characters; a refused name keeps the dialog open.  The list created or renamed, null on Cancel.
c_EventList* RunListNameDialog(HWND owner, c_EventStore& store, c_EventList* list, const std::string& allEventsTab,
                               bool save);

// DLG_DELETELIST on list: moves its events to another list (the first other list is chosen) or
// deletes them after the warning.  Refused before the dialog opens when only one list is shown
// or none is selected (list null).
ListDeleteResult RunDeleteListDialog(HWND owner, c_EventStore& store, c_EventList* list, bool save,
                                     const PluginListHook& pluginEvents = {});

// DLG_ASSIGNCAT: the shown lists, preset (may be null) chosen first.  OK gives the chosen
// list record (as the dialog result), Cancel -1.
INT_PTR RunAssignListDialog(HWND owner, c_EventStore& store, const GUID* preset);

// DLG_ASSIGNGROUP: "(None)" and the groups, the group with presetId chosen first ("(None)" for
// 0).  OK gives the choice (0 no group, k the k-th group), Cancel -1.
INT_PTR RunAssignGroupDialog(HWND owner, const c_EventGroupTable& table, int presetId);

inline constexpr std::size_t kListNameMax = 254;
inline constexpr const char* kNewListTitle = "New Event List";

constexpr int kListNameField = 801, kListNameLabel = 802;
constexpr int kDelListText = 811, kDelListMove = 812, kDelListTarget = 813, kDelListDelete = 814;
constexpr int kAssignChoice = 821, kAssignLabel = 822;

}  // namespace korvel::events
