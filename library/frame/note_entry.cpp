#include "library/frame/note_entry.h"

#include "library/frame/library_state.h"
#include "library/notes/note_master.h"
#include "library/notes/notes_store.h"
#include "library/settings/users.h"

namespace {
// The note background colour.
constexpr int kNoteBackgroundColour = 29;
}  // namespace

std::string LiveNotesFile() {
  const std::string& settings = Library().settingsFile;
  return settings.empty() ? std::string() : FileSystemPath(NotesFileName(settings));
}

bool ImportNotesEntry(HWND parent, HostContext* context, korvel::notes::ImportCounts* counts) {
  if (!CopyIn(context) || !Library().notes) return false;
  return korvel::notes::ImportNotes(parent, *Library().notes, LiveNotesFile(), counts);
}

bool ExportNotesEntry(HWND parent, HostContext* context) {
  if (!CopyIn(context) || !Library().notes) return false;
  return korvel::notes::ExportNotes(parent, *Library().notes, LiveNotesFile());
}

korvel::notes::NoteMasterHost NoteMasterHostFromLibrary(LPARAM dialogParam) {
  LibraryState& s = Library();
  korvel::notes::NoteMasterHost host;
  host.notes = s.notes;
  host.liveNotesFile = LiveNotesFile();
  host.noteFont = s.settings.fonts.Get(FontSettings::Notes);
  host.headerFont = s.settings.fonts.Get(FontSettings::NoteHeader);
  host.background = s.settings.colors.Get(kNoteBackgroundColour);
  host.header = s.settings.texts.Get(TextSettings::NoteHeader);
  host.units = s.settings.packed.Get(PackedSettings::NoteUnits);
  // The list edits daily notes: their paragraph defaults, not the sticky notes'.
  for (int i = 0; i < static_cast<int>(host.paragraphDefaults.size()); ++i)
    host.paragraphDefaults[i] = s.settings.reals.Get(RealSettings::DailyNoteParagraph + i);
  for (int i = 0; i < CustomColors::kCount; ++i) host.customColors[i] = s.settings.customColors.Get(i);
  host.today = s.currentDate.GetDayNumber();
  host.dialogParam = dialogParam;
  return host;
}

void NoteMasterEntry(HWND parent, LPARAM dialogParam, HostContext* context) {
  if (!CopyIn(context) || !Library().notes) return;
  korvel::notes::NoteMasterHost host = NoteMasterHostFromLibrary(dialogParam);
  korvel::notes::RunNoteMaster(parent, host);
  LibraryState& s = Library();
  // The units the user chose in the paragraph dialog stay for the next time.
  if (host.units != s.settings.packed.Get(PackedSettings::NoteUnits)) s.settings.packed.Set(PackedSettings::NoteUnits, host.units);
  for (int i = 0; i < CustomColors::kCount; ++i)
    if (host.customColors[i] != s.settings.customColors.Get(i)) s.settings.customColors.Set(i, host.customColors[i]);
}
