#pragma once
// Importing notes from a notes archive into the user's notes: a day without a note gets the
// imported one; a day with one is resolved by the duplicate mode (the duplicate dialog, or a rule
// chosen there for the duplicates that follow).  The import dialog ("Korvel - Import Notes")
// handles one note per posted message, so its window stays live and can be cancelled.
#include <functional>
#include <string>
#include <string_view>

#include "platform/metakit/storage.h"
#include "platform/windows/window.h"

namespace korvel::notes {

// What happens to a duplicate; the values are the rows of the duplicate dialog's list.
enum DuplicateMode : int {
  kPromptForChanges = 0,
  kInsertAbove = 1,
  kInsertBelow = 2,
  kReplaceAll = 3,
  kDiscardImported = 4,
};
constexpr int kDuplicateModeCount = 5;
// The duplicate dialog's answer when the import is to stop.
constexpr int kStopImport = -1;

// The texts of the duplicate dialog's list, by mode.
const char* DuplicateModeText(int mode);

// Two notes as one: the imported note above (or below) the existing one, a paragraph break
// between them; each keeps its fonts, colours and paragraph formats.
std::string MergeNotes(std::string_view existingRtf, std::string_view importedRtf, bool importedAbove);

struct ImportCounts {
  int added = 0;     // days that had no note
  int merged = 0;    // existing notes that took the imported one in (or were edited in the dialog)
  int replaced = 0;  // existing notes replaced by the imported ones
  int kept = 0;      // duplicates left as they were
  int removed = 0;   // existing notes emptied in the duplicate dialog, and so removed
  bool saved = false;  // the user's notes storage was committed afterwards
};

// What the duplicate dialog did with the existing note.
enum class DuplicateEdit { kUnchanged, kStored, kRemoved };
struct DuplicateAnswer {
  int mode = kPromptForChanges;  // the mode for the duplicates that follow, or kStopImport
  DuplicateEdit edit = DuplicateEdit::kUnchanged;
};

// The duplicate dialog's work for one duplicate: the day, the row of its existing note in the
// user's view, and the imported note's RTF.
using ResolveDuplicate = std::function<DuplicateAnswer(int dayNumber, int existingRow, const std::string& importedRtf)>;

// The import itself, one archive row at a time.  The mode starts at kPromptForChanges.
class c_NoteImport {
 public:
  c_NoteImport(c4_View notes, c4_View archive) : notes_(notes), archive_(archive) {}

  int Total() const { return archive_.GetSize(); }
  int Processed() const { return processed_; }
  bool Done() const { return processed_ >= Total(); }
  int Mode() const { return mode_; }
  void SetMode(int mode) { mode_ = mode; }
  const ImportCounts& Counts() const { return counts_; }

  // Handles the next archive row; false (the row not counted) when resolve answered kStopImport.
  // In mode 0 without resolve a duplicate is kept.
  bool Step(const ResolveDuplicate& resolve);

 private:
  c4_View notes_;
  c4_View archive_;
  int processed_ = 0;
  int mode_ = kPromptForChanges;
  ImportCounts counts_;
};

enum class ArchiveOpen {
  kOk,
  kLiveFile,        // the archive is the user's own notes file (under any spelling or link)
  kUnreadable,      // no such file, or it cannot be read as a notes storage
  kNotNotesArchive  // a storage without notes
};

// Opens an archive read-only, so that an import never creates or changes it; *why says why it
// cannot be used.  Refuses the live notes file.
ArchiveOpen OpenNotesArchive(const std::string& path, const std::string& liveNotesFile, c4_Storage& archive,
                             std::string* why = nullptr);

// The message an archive that cannot be imported shows (title kNoteImportTitle), naming it.
std::string ArchiveProblemText(ArchiveOpen problem, const std::string& path, const std::string& why);

inline constexpr const char* kNoteImportTitle = "Korvel Note Import";

// Runs the import dialog over an open archive; the user's notes storage is committed when it
// closes.  The counts say what was done, also when the import was cancelled part way.  The
// dialog starts in mode 0; the command line may start it in another.
ImportCounts RunImportDialog(HWND owner, c4_Storage& notes, c4_Storage& archive, int mode = kPromptForChanges);

// The duplicate dialog for one duplicate (caption "Korvel - Duplicate Note for " and the day).
DuplicateAnswer RunDuplicateDialog(HWND owner, c4_View notes, int dayNumber, int existingRow,
                                   const std::string& importedRtf);

// KVImportNotes's work: asks for an archive (the notes-archive open dialog) and imports it into
// the storage whose file is liveNotesFile.  False when nothing was imported (cancelled or refused).
bool ImportNotes(HWND owner, c4_Storage& notes, const std::string& liveNotesFile, ImportCounts* counts = nullptr);

// KVExportNotes's work: commits the storage, asks for a name (the notes-archive save dialog)
// and copies the notes file there; a failed copy shows a message naming the target.
bool ExportNotes(HWND owner, c4_Storage& notes, const std::string& liveNotesFile);

// Control ids of the import dialog ("DLG_NOTEIMPORT").
constexpr int kImportProgress = 101;
// A message the import dialog posts itself: wParam the archive row to handle next.
constexpr UINT kImportNextNote = WM_APP + 0x210;

// Control ids of the duplicate dialog ("DLG_NOTEDUPLICATE").
constexpr int kDupExisting = 201, kDupImported = 202, kDupInsertAbove = 203, kDupInsert = 204,
              kDupReplaceAll = 205, kDupInsertBelow = 206, kDupModes = 207, kDupUndo = 208, kDupHelp = 209,
              kDupContinue = 210, kDupCancelImport = 211;

}  // namespace korvel::notes
