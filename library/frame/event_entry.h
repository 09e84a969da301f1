#pragma once
// The event definition dialog as the entry points open it: KVAddSingle and KVEditSingle do their
// work here (in kv_frame), so that the korvel command can call it as the exported functions do.
#include "library/events/event_dialog.h"
#include "library/frame/host_context.h"

// What the event dialog needs, from the state of the last copy-in; dialogDate is the date the
// opener gives.
korvel::events::EventDialogHost EventDialogHostFromLibrary(const c_Date& dialogDate);

// The list a new event goes into: the host's selected list, else the default list, else the
// first list shown; never a deleted list.  Null when the store has no list to show.
c_EventList* ListForNewEvent(c_EventStore& store, const GUID& selected);

// A new event on date in the list for new events; on OK it is stored and the events file
// saved.  1 for OK (and stored), 0 otherwise; *storedId receives the stored event's id.
int AddSingleEvent(HWND parent, const c_Date* date, HostContext* context, GUID* storedId = nullptr);

// Edits the host's event in place (only on OK); the event's date is the dialog date.
int EditSingleEvent(HWND parent, c_Event* event, HostContext* context);
