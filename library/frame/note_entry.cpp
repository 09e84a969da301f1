/*
 * Makes sure a context and an open notes storage are there, then hands the storage and the live
 * notes path to the import or export.
 */
#include "library/frame/note_entry.h"

#include "library/frame/library_state.h"
#include "library/notes/notes_store.h"
#include "library/settings/users.h"

std::string LiveNotesFile() {
  const std::string& settings = Library().settingsFile;
  // With no settings path there is no place to derive the notes file from, so the result is empty.
  return settings.empty() ? std::string() : FileSystemPath(NotesFileName(settings));
}

bool ImportNotesEntry(HWND parent, HostContext* context, korvel::notes::ImportCounts* counts) {
  // CopyIn must run first, since it stores the notes pointer and the settings path read after it.
  if (!CopyIn(context) || !Library().notes) return false;
  return korvel::notes::ImportNotes(parent, *Library().notes, LiveNotesFile(), counts);
}

bool ExportNotesEntry(HWND parent, HostContext* context) {
  if (!CopyIn(context) || !Library().notes) return false;
  return korvel::notes::ExportNotes(parent, *Library().notes, LiveNotesFile());
}
