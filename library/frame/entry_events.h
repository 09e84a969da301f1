#pragma once
// Entry points of the event definition dialog.
#include "library/events/event.h"
#include "library/frame/host_context.h"
#include "platform/export/export.h"

// A new event on date in the selected list (else the default list, else the first list shown);
// on OK it is stored and the events file saved.  1 for OK, 0 for Cancel or a refused event.
KV_EXPORT_C int KVAddSingle(HWND parent, c_Date* date, HostContext* context);
// Edits the host's event in place; it changes only on OK.  1 for OK, 0 for Cancel.
KV_EXPORT_C int KVEditSingle(HWND parent, c_Event* event, HostContext* context);
