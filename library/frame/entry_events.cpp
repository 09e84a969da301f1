/*
 * Hands the host's add and edit calls to the event entry functions and returns their results
 * unchanged.
 */
#include "library/frame/entry_events.h"

#include "library/frame/event_entry.h"

KV_EXPORT_C int KVAddSingle(HWND parent, c_Date* date, HostContext* context) {
  return AddSingleEvent(parent, date, context);
}

KV_EXPORT_C int KVEditSingle(HWND parent, c_Event* event, HostContext* context) {
  return EditSingleEvent(parent, event, context);
}
