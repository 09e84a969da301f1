/*
 * Writes notes to separate files, either as a byte copy of the whole notes file or as a new
 * archive built from chosen rows. Both ways first compare the target with the notes file through
 * IsSameNotesFile; on a match the full copy counts as done, while the selective export refuses.
 */
#include "library/notes/notes_export.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "library/notes/notes_store.h"
#include "platform/profile/replace_file.h"

bool IsSameNotesFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  // Neither may exist yet; compare what the names would resolve to.
  auto ca = std::filesystem::weakly_canonical(a, ec);
  // The next call reuses ec, so a failure has to be caught before it is overwritten.
  if (ec) return false;
  auto cb = std::filesystem::weakly_canonical(b, ec);
  return !ec && ca == cb;
}

bool ExportAllNotes(const std::string& notesFile, const std::string& target) {
  std::error_code ec;
  // The copy is read from disk, so changes not yet committed are not in it.
  if (!std::filesystem::is_regular_file(notesFile, ec)) return false;
  if (IsSameNotesFile(notesFile, target)) return true;  // the file already is its own copy
  std::ifstream in(notesFile, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  return korvel::platform::ReplaceFileContents(target, bytes);
}

NoteExport ExportSelectedNotes(const c4_View& source, const std::vector<int>& rows,
                               const std::string& target, const std::string& liveNotesFile) {
  if (rows.empty()) return NoteExport::kNothingSelected;
  if (IsSameNotesFile(target, liveNotesFile)) return NoteExport::kTargetIsLiveFile;
  // Every row is checked before the archive is created, so one bad index ends the export with no
  // partial archive.
  for (int row : rows)
    if (row < 0 || row >= source.GetSize()) return NoteExport::kInvalidRow;
  c4_Storage archive = c4_Storage::Replacing(target);
  c4_View view = GetNotesView(archive);
  for (int row : rows) {
    int added = view.Add();
    view.SetInt(added, NoteDateProp(), source.GetInt(row, NoteDateProp()));
    view.SetBytes(added, NoteTextProp(), source.GetBytes(row, NoteTextProp()));
  }
  return archive.Commit() ? NoteExport::kOk : NoteExport::kWriteFailed;
}
