#pragma once
// The rules the event-list dialogs follow (new name, rename, delete, default list, assign list),
// as plain functions: the dialogs call them and show nothing else.  Messages go to message boxes
// with the title "Korvel" and the error icon unless noted.
#include <functional>
#include <string>
#include <vector>

#include "library/events/event_store.h"
#include "platform/windows/types.h"

inline constexpr const char* kListNameBlank = "The event list name cannot be blank.";
inline constexpr const char* kListNameDuplicate = "Duplicate event list names are not allowed.";
inline constexpr const char* kListNameUnwritable =
    "The event list name cannot be longer than 255 characters or hold a line break.";
inline constexpr const char* kListTableFull =
    "There can be no more than 50 event lists. Delete an event list before creating another.";
inline constexpr const char* kListOnlyOne = "There must be at least one event list.";
inline constexpr const char* kListNoneSelected = "No event list selected.";
inline constexpr const char* kListNoTarget = "No target event list selected.";
inline constexpr const char* kListDeleteConfirm =
    "This will permanently remove all events belonging to this event list! Proceed?";
inline constexpr const char* kListAssignNoneSelected = "Error: no event list selected.";
inline constexpr const char* kListRenameTitle = "Rename Event List";
inline constexpr const char* kKorvelTitle = "Korvel";

// The lists a user sees (not marked deleted), in table order.
std::vector<c_EventList*> ShownLists(c_EventStore& store);

// Null when name is acceptable for list (null: a new list), else the message that refuses it.
// allEventsTab is the name of the host's all-events tab.
const char* ListNameProblem(c_EventStore& store, const std::string& name, const c_EventList* list,
                            const std::string& allEventsTab);
// Shows the problem, if any; true when the name is acceptable.
bool CheckListName(c_EventStore& store, const std::string& name, const c_EventList* list,
                   const std::string& allEventsTab, HWND owner);

// Adds a list with a checked name and propagates it; null (after its message) when the name is
// refused or the table is full.
c_EventList* CreateEventList(c_EventStore& store, const std::string& name, const std::string& allEventsTab,
                             bool save, HWND owner);
// Renames list after checking the name; false (after its message) when refused.
bool RenameEventList(c_EventStore& store, c_EventList* list, const std::string& name,
                     const std::string& allEventsTab, bool save, HWND owner);

enum class ListDeleteResult { Deleted, Refused, Cancelled };

// What becomes of the plug-in events of a deleted list: moved to target, or (target null)
// switched off and given the default list.  The plug-in configuration supplies it.
using PluginListHook = std::function<void(const GUID& list, const GUID* target)>;

// Deletes list (null: none selected), moving its events to target when moveEvents is set, or
// deleting them after the warning question (Yes/No, No the default).  Refused when only one list
// is shown, when none is selected and, for a move, when no target is chosen.  On success the
// deletion is propagated; the caller marks the events as changed.
ListDeleteResult DeleteEventList(c_EventStore& store, c_EventList* list, bool moveEvents, c_EventList* target,
                                 bool save, HWND owner, const PluginListHook& pluginEvents = {});

// The default-list choice of the options: 0 (the all-events tab) means no default list, k the
// k-th shown list, which becomes the default and marks the store dirty.
void ChooseDefaultList(c_EventStore& store, int choice);

// OK in the assign-list choice: the shown list at selection, or null after its message when
// nothing is selected (selection outside the shown lists).
c_EventList* AssignListChoice(c_EventStore& store, int selection, HWND owner);
