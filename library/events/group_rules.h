#pragma once
// The rules the group dialogs follow (name check, symbol moves, new group, delete, assign), as
// plain functions the dialogs call.
#include <functional>
#include <string>

#include "library/events/event_group.h"
#include "library/events/event_store.h"
#include "platform/windows/types.h"

inline constexpr const char* kGroupNameMissing = "Group must have a name.";
inline constexpr const char* kGroupNameDuplicate = "Duplicate group name found.";
inline constexpr const char* kGroupNameUnwritable =
    "A group name cannot be longer than 99 characters or hold a line break.";
inline constexpr const char* kGroupTableFull = "There can be no more than 4095 groups.";
inline constexpr const char* kGroupDeleteConfirm = "Delete the group \"%s\"?";
inline constexpr const char* kGroupNoneSelected = "No group selected.";
inline constexpr const char* kGroupAssignNoneSelected = "Error: no group selected.";

// The group dialog's OK check, with its message (title "Korvel Error"): a name is required and
// must fit the group line; a new group (id 0) may not repeat an existing group's name.
bool CheckGroupName(const c_EventGroupTable& table, const c_EventGroup& group, HWND owner);

// A new group as the event dialog offers it: named "New", four white corners, the given font.
c_EventGroup NewGroupTemplate(const std::string& symbolFont);

// Moves the symbol by (dx, dy) within -30 .. 30; at a limit the offset stays and it beeps.
void MoveGroupSymbol(c_EventGroup& group, int dx, int dy);
void CentreGroupSymbol(c_EventGroup& group);
// "Reset Icon": no icon path, neither icon flag.
void ResetGroupIcon(c_EventGroup& group);

// OK on a new group from the event dialog: the group gets a new id, the edited event (if any)
// that group, the group is appended and the store saved under settingsFile.  Returns the new id,
// or 0 (after a message) when the name is refused or the table is full.
int AddNewGroup(c_EventGroupTable& table, c_EventGroup group, c_Event* editing, c_EventStore& store,
                const char* settingsFile, HWND owner);

// What becomes of the plug-in events of a deleted group (they get group 0); from the plug-in
// configuration.
using PluginGroupHook = std::function<void(int groupId)>;

// Deletes the group at index (-1: none selected) after the question (Yes/No, question icon):
// the user store's events of that group get group 0 and are propagated as changed; when any
// changed, hostChanged (host callback 4) is called.  True when the group was deleted.
bool DeleteEventGroup(c_EventStore& store, c_EventGroupTable& table, int index, HWND owner,
                      const std::function<void()>& hostChanged, const PluginGroupHook& pluginEvents = {});

// OK in the assign-group choice ("(None)" then the groups): the selection (0 = no group, k the
// k-th group), or -1 after its message when nothing is selected.
int AssignGroupChoice(const c_EventGroupTable& table, int selection, HWND owner);
