#pragma once
// The exported entry points of the Korvel library (plain C names).  The host loads the library
// and calls one of them per user action; those that take a host context copy it in first.
#include "library/frame/host_context.h"
#include "platform/export/export.h"

// Writes the complete settings file from the host's setting groups, then saves the events store.
KV_EXPORT_C void KVWriteIniFile(HostContext* context);
// Asks for an events-archive name and writes the given store there (no copy-in).
KV_EXPORT_C void KVExportEvents(HWND parent, c_EventStore* store);
