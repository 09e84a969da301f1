#pragma once
// The entry point of the options property sheet "Korvel Options".
#include "library/frame/host_context.h"
#include "platform/export/export.h"

// Closes an open date calculator and finder, copies the context in, runs the sheet and, on OK,
// copies the changed settings back into the host's objects and writes the settings, theme and
// events files as needed.  Nonzero when the sheet was cancelled after dialogs had changed the
// host's events (they still need saving), else 0.
KV_EXPORT_C int KVSetProperties(HWND parent, HostContext* context);
