#pragma once
// The note entry points' work (KVImportNotes, KVExportNotes, KVNoteMaster), here in kv_frame so
// that the korvel command can call it as the exported functions do.
#include <string>

#include "library/frame/host_context.h"
#include "library/notes/notes_import.h"

// The user's notes file, beside the settings file of the last copy-in.
std::string LiveNotesFile();

// Copies the context in, asks for an archive and imports it.  False when nothing was imported.
bool ImportNotesEntry(HWND parent, HostContext* context, korvel::notes::ImportCounts* counts = nullptr);
// Copies the context in, commits the user's notes and copies the notes file to a chosen name.
bool ExportNotesEntry(HWND parent, HostContext* context);
