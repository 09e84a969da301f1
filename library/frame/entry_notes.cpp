/*
 * Forwards both calls unchanged to the note entry functions and drops the success flags they
 * return.
 */
#include "library/frame/entry_notes.h"

#include "library/frame/note_entry.h"

KV_EXPORT_C void KVImportNotes(HWND parent, HostContext* context) { ImportNotesEntry(parent, context); }

KV_EXPORT_C void KVExportNotes(HWND parent, HostContext* context) { ExportNotesEntry(parent, context); }
