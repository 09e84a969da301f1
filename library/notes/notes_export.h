#pragma once
// Exporting notes to a notes archive (a notes file of its own, ".ndb").
#include <string>
#include <vector>

#include "platform/metakit/storage.h"

// Whether two paths name one file (also through another spelling or a link); for paths that
// do not exist yet, whether they would.
bool IsSameNotesFile(const std::string& a, const std::string& b);

// Copies the committed notes file to `target`, replacing what it holds.  False when the notes file
// cannot be read or the copy cannot be written (the target is then unchanged).
bool ExportAllNotes(const std::string& notesFile, const std::string& target);

enum class NoteExport {
  kOk,
  kNothingSelected,   // "No notes selected for export."
  kTargetIsLiveFile,  // the target is the user's own notes file
  kInvalidRow,        // a selected row the view does not have
  kWriteFailed,       // the archive could not be written; an existing target is unchanged
};

// Writes the rows `rows` of `source` (in that order) as a new archive at `target`, replacing any
// file there; it never appends to an old archive, and refuses the user's live notes file.
NoteExport ExportSelectedNotes(const c4_View& source, const std::vector<int>& rows,
                               const std::string& target, const std::string& liveNotesFile);
