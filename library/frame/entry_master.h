#pragma once
// Entry points of the master event list and the reopen dialog.
#include "library/frame/host_context.h"
#include "platform/export/export.h"

// The master event list of all events; saves the events file when anything changed.
KV_EXPORT_C void KVEditAllEvents(HWND parent, HostContext* context);
// The master event list on the day of date ("Date" and "List" ticked); saves when changed.
KV_EXPORT_C void KVEditEvents(HWND parent, c_Date* date, HostContext* context);
// Reopening acknowledged events; saves when changed.  Returns whether anything changed.
KV_EXPORT_C int KVReopenAckEvents(HWND parent, HostContext* context);
