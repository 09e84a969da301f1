#pragma once
// Entry points of the notes: import, export and the master note list.
#include "library/frame/host_context.h"
#include "platform/export/export.h"

// Imports a notes archive the user chooses into the host's notes storage.
KV_EXPORT_C void KVImportNotes(HWND parent, HostContext* context);
// Copies the user's notes file to a name the user chooses.
KV_EXPORT_C void KVExportNotes(HWND parent, HostContext* context);
