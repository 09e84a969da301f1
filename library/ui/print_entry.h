#pragma once
// KVPrintEvents' work, here so that the korvel command can call it as the entry point does and
// learn how the request ended (the entry point itself says nothing).
#include "library/frame/host_context.h"
#include "library/ui/print_events.h"

namespace korvel::ui {

// The copy-in, the plug-in events rebuilt for the year of date, then for a list (kinds 0 and 4)
// the header-only check ("No events to print." / "No note to print.") and the print job.
PrintResult PrintEvents(HWND parent, int listId, HostContext* context, c_Date* date, int kind);

}  // namespace korvel::ui
