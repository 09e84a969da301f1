#pragma once
// The note entry points' work (KVImportNotes, KVExportNotes, KVNoteMaster), here in kv_frame so
// that the korvel command can call it as the exported functions do.
#include <string>

#include "library/frame/host_context.h"
#include "library/notes/note_master.h"
#include "library/notes/notes_import.h"

// The user's notes file, beside the settings file of the last copy-in.
std::string LiveNotesFile();

// Copies the context in, asks for an archive and imports it.  False when nothing was imported.
bool ImportNotesEntry(HWND parent, HostContext* context, korvel::notes::ImportCounts* counts = nullptr);
// Copies the context in, commits the user's notes and copies the notes file to a chosen name.
bool ExportNotesEntry(HWND parent, HostContext* context);
// What the master note list needs, from the state of the last copy-in: the notes, fonts 19
// and 20, colour 29, text 15, packed setting 79, real settings 2 to 7, the custom colours.
korvel::notes::NoteMasterHost NoteMasterHostFromLibrary(LPARAM dialogParam);
// Copies the context in and runs the master note list; dialogParam reaches the dialog as its
// creation parameter.  The host commits the storage.
void NoteMasterEntry(HWND parent, LPARAM dialogParam, HostContext* context);
