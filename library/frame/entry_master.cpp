/*
 * Passes the host's requests for the event list and for reopening acknowledged events to shared
 * work functions, each given CollectPluginRows as the source of plug-in events.
 */
#include "library/frame/entry_master.h"

#include "library/frame/library_state.h"
#include "library/frame/master_entry.h"
#include "library/plugins/plugin_events.h"

namespace {

// The plug-in events of the year, from the host's plug-in tables of the copy-in.
void CollectPluginRows(int year, c_EventStore& pluginEvents, c_EventStore& extra) {
  // The tables are looked up when the callback runs, so the copy-in has to be done by then.
  LibraryState& s = Library();
  korvel::plugins::CollectPluginOccurrences(year, s.eventPlugins, s.eventPluginCount, pluginEvents, extra);
}

}  // namespace

KV_EXPORT_C void KVEditAllEvents(HWND parent, HostContext* context) {
  EditEventsWork(parent, nullptr, context, CollectPluginRows);
}

KV_EXPORT_C void KVEditEvents(HWND parent, c_Date* date, HostContext* context) {
  EditEventsWork(parent, date, context, CollectPluginRows);
}

KV_EXPORT_C int KVReopenAckEvents(HWND parent, HostContext* context) {
  return ReopenAckEventsWork(parent, context, CollectPluginRows) ? 1 : 0;
}
