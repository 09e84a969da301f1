#pragma once
// The master event list and the reopen dialog as the entry points open them: KVEditAllEvents,
// KVEditEvents and KVReopenAckEvents do their work here (in kv_frame), so that the korvel
// command can call it as the exported functions do.
#include <functional>

#include "library/events/master_dialog.h"
#include "library/frame/host_context.h"

// Fills the dialog's own plug-in stores with the plug-in events of a year (the exported entry
// points collect them from the host's plug-in tables); an empty function lists none.
using PluginRowCollector = std::function<void(int year, c_EventStore& pluginEvents, c_EventStore& extra)>;

// DLG_MASTER over the user's store, on the day of date (null: no day); saves the events file
// when anything changed.  True when it changed something.
bool EditEventsWork(HWND parent, const c_Date* date, HostContext* context, const PluginRowCollector& collect);

// DLG_UNACKNOWLEDGE; saves when changed.  Returns the changed flag.
bool ReopenAckEventsWork(HWND parent, HostContext* context, const PluginRowCollector& collect);
