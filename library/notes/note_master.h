#pragma once
// The master note list ("DLG_NOTEMASTER", "Master Note List"): every daily note, filtered by its
// visible text and a date range, in date order; the selected note is edited in place in a
// rich-edit control under its header, with a formatting toolbar and the context menu "MNU_NOTE".
// Notes are stored as they are left; "Add" asks for a day ("DLG_NOTEDATE", "Korvel - Select
// Note Date"), "Import..." and "Export..." run the import and the selective export.
#include <string>
#include <vector>

#include "library/notes/note_editor.h"
#include "library/settings/font_spec.h"
#include "platform/metakit/storage.h"
#include "platform/windows/window.h"

namespace korvel::notes {

// What the list needs from the host and the settings of the last copy-in.
struct NoteMasterHost {
  c4_Storage* notes = nullptr;
  std::string liveNotesFile;        // the storage's file, which exports and imports refuse
  FontSpec noteFont;                // font 19: the editor's default format
  FontSpec headerFont;              // font 20: the header
  COLORREF background = 0x00E5FFFF; // colour 29: the editor's background
  std::string header = "%W, %M %D, %Y";  // text 15: the header's date tokens
  int units = 0;                    // packed setting 79, kept for the paragraph dialog
  ParagraphDefaults paragraphDefaults{0, 0, 0, 0.5, 1.0, 0};  // real settings 2 to 7
  COLORREF customColors[16] = {};
  int today = 0;                    // day number the date bounds start on
  LPARAM dialogParam = 0;           // reaches the dialog as its creation parameter
};

// The filter "Apply Filters" applies: the rows of the view it shows, in date order (rows of
// one day in stored order).  text (single-byte) is searched in each note's visible text,
// letters compared by their lower case; formatting never matches.  A bound of 0 is none.
struct NoteFilter {
  std::string text;
  int notBefore = 0;
  int notAfter = 0;
};
std::vector<int> FilterNotes(const c4_View& view, const NoteFilter& filter);

// The date bounds' "Month" and "Year" buttons: the first (for "Not before") or last (for "Not
// after") day of the month or year of the day the bound's date control shows.
int MonthBound(int dayNumber, bool last);
int YearBound(int dayNumber, bool last);

// Runs the list modally.  The caller commits the storage afterwards.
void RunNoteMaster(HWND owner, NoteMasterHost& host);

// The note-date dialog: the chosen day number, or 0 on Cancel.
int ChooseNoteDate(HWND owner, int dayNumber);

// What the dialog got as its creation parameter the last time it opened (for tests).
LPARAM LastNoteMasterParameter();

// Control ids of the list.
constexpr int kMasterText = 401, kMasterNotBefore = 402, kMasterBeforeDate = 403, kMasterBeforePlace = 404,
              kMasterBeforeMonth = 405, kMasterBeforeYear = 406, kMasterNotAfter = 407, kMasterAfterDate = 408,
              kMasterAfterPlace = 409, kMasterAfterMonth = 410, kMasterAfterYear = 411, kMasterApply = 412,
              kMasterList = 413, kMasterAdd = 414, kMasterImport = 415, kMasterExport = 416, kMasterDelete = 417,
              kMasterHeader = 418, kMasterEditor = 419, kMasterHelp = 420, kMasterToolFirst = 430;
// Of the note-date dialog.
constexpr int kNoteDatePlace = 451, kNoteDate = 452;

}  // namespace korvel::notes
