/*
 * Merges a notes archive into the user's notes, one archive row at a time, with a choice of what
 * happens when a day already has a note. ImportNotes picks and opens the archive, RunImportDialog
 * drives c_NoteImport::Step through posted messages, and Step calls back into the duplicate dialog
 * while the mode is to prompt. Changes go into the open storage as they are made and are committed
 * once, after the import dialog closes. The full export is here too, and the functions at the end
 * open both dialogs on sample notes.
 */
#include "library/notes/notes_import.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "common/date.h"
#include "common/datetext.h"
#include "library/notes/note_text.h"
#include "library/notes/notes_export.h"
#include "library/notes/notes_store.h"
#include "library/ui/file_dialogs.h"
#include "library/ui/help.h"
#include "platform/canvas/canvas.h"
#include "platform/rtf/edit.h"
#include "platform/rtf/reader.h"
#include "platform/rtf/writer.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"
#include "platform/windows/paint.h"
#include "platform/windows/rich_edit.h"

namespace korvel::notes {

namespace {

using win::ControlKind;

// Indexed by duplicate mode. The combo box is filled in this order and its selection index is used
// as the mode, so the order must match the mode constants.
constexpr const char* kModeTexts[kDuplicateModeCount] = {
    "Prompt for changes (show this dialog)", "Insert above without prompting", "Insert below without prompting",
    "Replace all without prompting", "Discard imported note without prompting"};

constexpr const char* kCancelImportQuestion = "Cancel import?";
constexpr const char* kKorvelError = "Korvel Error";
constexpr const char* kHelpTopic = "Jmp_Notes";
// The progress bar's filled part.
constexpr COLORREF kProgressColour = 0x00FFFF80;
constexpr COLORREF kWindowColour = 0x00FFFFFF;
constexpr COLORREF kShadowColour = 0x00808080;
constexpr COLORREF kTextColour = 0x00000000;
// A caret position past any text: the controls put it at the end.
constexpr int kTextEnd = INT_MAX;

// Inserts fragment into document at pos, returns the position after it.
long InsertAt(rtf::Document& document, long pos, const rtf::Document& fragment) {
  // The range from pos to pos is empty, so nothing is replaced and the fragment is only inserted.
  return rtf::Replace(document, pos, pos, fragment);
}

}  // namespace

// A mode outside 0 to kDuplicateModeCount - 1 gives an empty text instead of reading past the
// table.
const char* DuplicateModeText(int mode) {
  return mode >= 0 && mode < kDuplicateModeCount ? kModeTexts[mode] : "";
}

// Works on parsed documents, so both notes keep their own formatting. With "B" stored and "A"
// imported above, the break goes in at 0 and pushes "B" into the next paragraph, then "A" goes in
// at 0 in front of the break.
std::string MergeNotes(std::string_view existingRtf, std::string_view importedRtf, bool importedAbove) {
  // As the caret would do it: to the start (or end), a paragraph break, back to the start (or
  // to the new end), and the imported note at the caret.
  rtf::Document merged = rtf::ReadRtf(existingRtf);
  const long at = importedAbove ? 0 : rtf::Length(merged);
  const auto [first, last] = rtf::ParagraphsOf(merged, at, at);
  (void)last;
  // The break takes the character format at the insertion point and the format of the paragraph it
  // lands in, rather than defaults.
  const rtf::Document lineBreak =
      rtf::TextFragment(U"\n", rtf::FormatAt(merged, at), merged.paragraphs[first].format);
  InsertAt(merged, at, lineBreak);
  // The length is taken again because the break has moved the end; the value in at would put a
  // note meant for below in front of the break.
  InsertAt(merged, importedAbove ? 0 : rtf::Length(merged), rtf::ReadRtf(importedRtf));
  return rtf::WriteRtf(merged);
}

// Handles one archive row per call. False means the resolver asked to stop; that row is then
// neither counted nor passed, so processed_ still names it. A call after the last row changes
// nothing and returns true.
bool c_NoteImport::Step(const ResolveDuplicate& resolve) {
  if (Done()) return true;
  const int row = processed_;
  const int day = archive_.GetInt(row, NoteDateProp());
  const std::string imported = ReadNoteText(archive_, row);
  // Looked up again for each row, so when an archive holds two notes for a new day, the first is
  // added and the second meets it as a duplicate.
  const int existing = FindNote(notes_, day, false);
  if (existing < 0) {
    AddNote(notes_, day, imported);
    ++counts_.added;
  } else {
    switch (mode_) {
      case kPromptForChanges: {
        // With nobody to ask, the existing note stays as it is and the mode remains on prompting.
        if (!resolve) {
          ++counts_.kept;
          break;
        }
        // The resolver changes the existing note itself; Step only counts the kind of edit it
        // reports.
        const DuplicateAnswer answer = resolve(day, existing, imported);
        if (answer.mode == kStopImport) return false;
        // The chosen mode applies from the next row on. Picking "Replace all" for subsequent
        // duplicates does not replace this row's note. The clamp turns a value past the end into
        // the last mode.
        mode_ = std::clamp(answer.mode, 0, kDuplicateModeCount - 1);
        if (answer.edit == DuplicateEdit::kStored) ++counts_.merged;
        else if (answer.edit == DuplicateEdit::kRemoved) ++counts_.removed;
        else ++counts_.kept;
        break;
      }
      case kInsertAbove:
      case kInsertBelow:
        WriteNoteText(notes_, existing, MergeNotes(ReadNoteText(notes_, existing), imported, mode_ == kInsertAbove));
        ++counts_.merged;
        break;
      case kReplaceAll:
        WriteNoteText(notes_, existing, imported);
        ++counts_.replaced;
        break;
      // The discard mode ends here: the imported note is dropped and the existing one counts as
      // kept.
      default: ++counts_.kept; break;
    }
  }
  ++processed_;
  return true;
}

// The live file is ruled out before anything is opened. archive is assigned even when the result
// is an error, so use it only after kOk. why may be null and is filled only for kUnreadable.
ArchiveOpen OpenNotesArchive(const std::string& path, const std::string& liveNotesFile, c4_Storage& archive,
                             std::string* why) {
  if (IsSameNotesFile(path, liveNotesFile)) return ArchiveOpen::kLiveFile;
  archive = c4_Storage(path, 0);
  if (!archive.IsOpen()) {
    if (why) *why = archive.Error();
    return ArchiveOpen::kUnreadable;
  }
  // GetNotesView also serves a fresh storage, as the selective export relies on, so a file without
  // a "note" view has to be recognised before that call.
  if (!archive.View("note").IsValid()) return ArchiveOpen::kNotNotesArchive;
  // A "note" view whose properties have other types cannot be read as notes.
  if (!GetNotesView(archive).IsValid()) return ArchiveOpen::kNotNotesArchive;
  return ArchiveOpen::kOk;
}

// kOk falls to the default and gives an empty text. A reason from the storage is put in brackets
// on its own line; without one the sentence simply ends after the path.
std::string ArchiveProblemText(ArchiveOpen problem, const std::string& path, const std::string& why) {
  switch (problem) {
    case ArchiveOpen::kLiveFile: return path + "\nis your own notes file; it cannot be imported into itself.";
    case ArchiveOpen::kUnreadable:
      return "Cannot read the notes archive\n" + path + (why.empty() ? std::string(".") : "\n(" + why + ").");
    case ArchiveOpen::kNotNotesArchive: return path + "\nis not a notes archive.";
    default: return "";
  }
}

// ---------------------------------------------------------------------------------------------
// The duplicate dialog.

namespace {

const char kDuplicateName[] = "DLG_NOTEDUPLICATE";

// The caption ends in a space because DuplicateProc appends the date of the note's day. The labels
// share the id -1, since no code looks them up.
const win::DialogTemplate kDuplicate{
    kDuplicateName, "Korvel - Duplicate Note for ", 440, 214,
    {
        {-1, ControlKind::Static,
         "A note in the import file occurs on the same day as an existing note. Modify the existing note as "
         "desired -",
         7, 6, 426, 9},
        {-1, ControlKind::Static, "it will be saved when you press \"Continue\".", 7, 16, 426, 9},
        {-1, ControlKind::Static, "Existing Note", 7, 31, 180, 9},
        {kDupExisting, ControlKind::RichEdit, "", 7, 41, 180, 122, WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN},
        {kDupInsertAbove, ControlKind::Button, "<<  Insert Above", 192, 52, 70, 14, WS_TABSTOP},
        {kDupInsert, ControlKind::Button, "<<  Insert", 192, 72, 70, 14, WS_TABSTOP},
        {kDupReplaceAll, ControlKind::Button, "<<  Replace All", 192, 92, 70, 14, WS_TABSTOP},
        {kDupInsertBelow, ControlKind::Button, "<<  Insert Below", 192, 112, 70, 14, WS_TABSTOP},
        {-1, ControlKind::Static, "Imported Note", 267, 31, 166, 9},
        {kDupImported, ControlKind::RichEdit, "", 267, 41, 166, 122, WS_TABSTOP | WS_VSCROLL | ES_MULTILINE},
        {-1, ControlKind::Static, "For subsequent duplicates:", 7, 172, 100, 9},
        {kDupModes, ControlKind::DropDownList, "", 110, 170, 180, 80, WS_TABSTOP},
        {kDupUndo, ControlKind::Button, "Undo Changes", 7, 192, 62, 14, WS_TABSTOP},
        {kDupHelp, ControlKind::Button, "Help", 75, 192, 50, 14, WS_TABSTOP},
        {kDupContinue, ControlKind::DefaultButton, "Continue", 311, 192, 56, 14, WS_TABSTOP},
        {kDupCancelImport, ControlKind::Button, "Cancel Import", 371, 192, 62, 14, WS_TABSTOP},
    }};

// State of one duplicate dialog. It lives on the stack of RunDuplicateDialog and is reached
// through the window's user data. notes and row name the stored note that "Continue" rewrites or
// removes, and answer is what goes back to the import.
struct DuplicateRun {
  c4_View notes;
  int day = 0;
  int row = -1;
  std::string imported;
  DuplicateAnswer answer;
};

// Null until WM_INITDIALOG has stored the pointer; a dialog receives some messages before that
// one.
DuplicateRun* DuplicateOf(HWND dialog) {
  return reinterpret_cast<DuplicateRun*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

// Serves both the first display and "Undo Changes": the stored note is not touched before
// "Continue", so reading it again restores the text. Clearing the modify flag makes ContinueImport
// treat the note as unedited.
void LoadExisting(HWND dialog, const DuplicateRun& run) {
  HWND existing = GetDlgItem(dialog, kDupExisting);
  win::StreamInRtf(existing, ReadNoteText(run.notes, run.row));
  SendMessageA(existing, EM_SETMODIFY, FALSE, 0);
}

// The imported note's selection (the whole note when nothing is selected), as RTF: copied
// without the clipboard, so what the user keeps there stays.
std::string ImportedSelection(HWND dialog) {
  HWND imported = GetDlgItem(dialog, kDupImported);
  CHARRANGE range;
  SendMessageA(imported, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  return win::StreamOutRtf(imported, range.cpMin != range.cpMax);
}

// Puts the imported selection at the existing note's caret, after a paragraph break at its
// start (above) or end (below) when the place is given.
void InsertImported(HWND dialog, int place) {
  HWND existing = GetDlgItem(dialog, kDupExisting);
  const std::string piece = ImportedSelection(dialog);
  // Plain "Insert" skips the break and puts the piece wherever the user left the caret.
  if (place != kDupInsert) {
    const int at = place == kDupInsertAbove ? 0 : kTextEnd;
    SendMessageA(existing, EM_SETSEL, at, at);
    SendMessageA(existing, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("\n"));
    // The caret stands after the new break. For above it has to go back to 0, in front of the
    // break; for below the same oversized position now means the new end.
    SendMessageA(existing, EM_SETSEL, at, at);
  }
  win::StreamInRtf(existing, piece, true);
  // ContinueImport stores the note only when this flag is set, so it is set here rather than left
  // to the streaming call.
  SendMessageA(existing, EM_SETMODIFY, TRUE, 0);
  SetFocus(existing);
}

// Applies the edit to the stored note, then closes the dialog. An unmodified note is not written
// and leaves answer.edit as it was. One reduced to blanks and line breaks has no plain text left,
// so its row is removed instead of being stored empty.
void ContinueImport(HWND dialog, DuplicateRun& run) {
  HWND existing = GetDlgItem(dialog, kDupExisting);
  if (SendMessageA(existing, EM_GETMODIFY, 0, 0)) {
    const std::string rtf = win::StreamOutRtf(existing);
    if (NotePlainText(rtf).empty()) {
      run.notes.RemoveAt(run.row);
      run.answer.edit = DuplicateEdit::kRemoved;
    } else {
      WriteNoteText(run.notes, run.row, rtf);
      run.answer.edit = DuplicateEdit::kStored;
    }
  }
  // CB_GETCURSEL gives -1 when nothing is selected, which falls back to prompting.
  const auto mode = static_cast<int>(SendDlgItemMessageA(dialog, kDupModes, CB_GETCURSEL, 0, 0));
  run.answer.mode = mode >= 0 && mode < kDuplicateModeCount ? mode : kPromptForChanges;
  EndDialog(dialog, IDOK);
}

bool ConfirmCancel(HWND owner) {
  return MessageBoxA(owner, kCancelImportQuestion, kNoteImportTitle, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Edits stay in the existing note's control until "Continue"; the other buttons change only what
// the control shows, so they can be undone or abandoned.
INT_PTR DuplicateProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DuplicateRun* run = DuplicateOf(dialog);
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      // The value read at the top predates the call above, so run is set again for the rest of
      // this case.
      run = reinterpret_cast<DuplicateRun*>(lParam);
      const std::string caption = std::string(kDuplicate.caption) + LocalDateText(c_Date(run->day), false);
      SetWindowTextA(dialog, caption.c_str());
      for (int mode = 0; mode < kDuplicateModeCount; ++mode)
        SendDlgItemMessageA(dialog, kDupModes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kModeTexts[mode]));
      SendDlgItemMessageA(dialog, kDupModes, CB_SETCURSEL, kPromptForChanges, 0);
      HWND imported = GetDlgItem(dialog, kDupImported);
      win::StreamInRtf(imported, run->imported);
      SendMessageA(imported, EM_SETREADONLY, TRUE, 0);
      // With the whole imported note selected from the start, the insert buttons take all of it
      // until the user marks a part.
      SendMessageA(imported, EM_SETSEL, 0, -1);
      LoadExisting(dialog, *run);
      return TRUE;
    }
    case WM_COMMAND: {
      // The edit controls and the combo box send WM_COMMAND too, and their notifications are left
      // alone here. Escape sends IDCANCEL with a high word of 0, which equals BN_CLICKED, so it
      // passes.
      if (!run || HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case kDupInsertAbove:
        case kDupInsert:
        case kDupInsertBelow: InsertImported(dialog, LOWORD(wParam)); return TRUE;
        // Replaces only the text in the control and ignores any selection in the imported note.
        case kDupReplaceAll: {
          HWND existing = GetDlgItem(dialog, kDupExisting);
          win::StreamInRtf(existing, run->imported);
          SendMessageA(existing, EM_SETMODIFY, TRUE, 0);
          return TRUE;
        }
        case kDupUndo: LoadExisting(dialog, *run); return TRUE;
        case kDupHelp: ui::ShowHelp(dialog, kHelpTopic); return TRUE;
        case kDupContinue: ContinueImport(dialog, *run); return TRUE;
        case kDupCancelImport:
        case IDCANCEL:
          if (ConfirmCancel(dialog)) {
            // The whole answer is replaced, so the import stops and nothing typed in the dialog
            // reaches the stored note.
            run->answer = DuplicateAnswer{kStopImport, DuplicateEdit::kUnchanged};
            EndDialog(dialog, IDCANCEL);
          }
          return TRUE;
        default: return FALSE;
      }
    }
    // Sent on as a click on "Cancel Import", so the close box asks the same question.
    case WM_CLOSE:
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kDupCancelImport, BN_CLICKED), 0);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

// Returns after the dialog has closed. By then an accepted edit is already in notes but not
// committed, and existingRow may have been removed, which moves later rows up by one.
DuplicateAnswer RunDuplicateDialog(HWND owner, c4_View notes, int dayNumber, int existingRow,
                                   const std::string& importedRtf) {
  DuplicateRun run{notes, dayNumber, existingRow, importedRtf, {}};
  // A dialog that could not be made stops the import rather than guess at the note.
  run.answer.mode = kStopImport;
  if (DialogBoxParamA(kDuplicateName, owner, DuplicateProc, reinterpret_cast<LPARAM>(&run)) < 0)
    return DuplicateAnswer{kStopImport, DuplicateEdit::kUnchanged};
  return run.answer;
}

// ---------------------------------------------------------------------------------------------
// The import dialog.

namespace {

const char kImportName[] = "DLG_NOTEIMPORT";

const win::DialogTemplate kImport{
    kImportName, "Korvel - Import Notes", 180, 44,
    {
        {kImportProgress, ControlKind::OwnerDrawButton, "NOCAPTION", 7, 7, 166, 12},
        {IDCANCEL, ControlKind::DefaultButton, "Cancel", 65, 25, 50, 14, WS_TABSTOP},
    }};

// State of one import run. It lives on the stack of RunImportDialog, which outlasts the modal
// dialog, and is reached through the window's user data. A waiting of -1 means that no row is held
// back.
struct ImportRun {
  c4_Storage* notes = nullptr;
  c_NoteImport work;
  bool asking = false;  // "Cancel import?" is up: the next note waits for the answer
  int waiting = -1;     // the row that waits
};

ImportRun* ImportOf(HWND dialog) { return reinterpret_cast<ImportRun*>(GetWindowLongPtrA(dialog, GWLP_USERDATA)); }

// The product is formed in 64 bits so that a large count times 100 cannot overflow. Division cuts
// off the fraction: 1 of 3 notes shows "33 %". Testing Done first keeps an empty archive away from
// the division.
std::string ProgressText(const c_NoteImport& work) {
  char text[64];
  if (work.Done()) std::snprintf(text, sizeof text, "%d note(s) processed", work.Total());
  else std::snprintf(text, sizeof text, "%d %%", static_cast<int>(static_cast<long long>(work.Processed()) * 100 / work.Total()));
  return text;
}

// The face is the item's rectangle less one pixel on each side, which leaves room for the edge.
// With a face 200 pixels wide and 1 of 3 notes processed, 200 * 1 / 3 fills 66 pixels.
void PaintProgress(const DRAWITEMSTRUCT& item, const c_NoteImport& work) {
  kv::canvas::Canvas* canvas = win::CanvasOf(item.hDC);
  if (!canvas) return;
  const RECT& r = item.rcItem;
  const kv::canvas::Rect face{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  canvas->FillRect(face, kWindowColour);
  // An empty archive is done at once: nothing to divide by.
  const int filled = work.Total() > 0
                         ? static_cast<int>(static_cast<long long>(face.Width()) * work.Processed() / work.Total())
                         : face.Width();
  canvas->FillRect(kv::canvas::Rect{face.left, face.top, face.left + filled, face.bottom}, kProgressColour);
  // The sunken edge: shadow at the top and left, light at the bottom and right.
  canvas->Line(r.left, r.top, r.right - 1, r.top, kShadowColour);
  canvas->Line(r.left, r.top, r.left, r.bottom - 1, kShadowColour);
  canvas->Line(r.left, r.bottom - 1, r.right - 1, r.bottom - 1, kWindowColour);
  canvas->Line(r.right - 1, r.top, r.right - 1, r.bottom - 1, kWindowColour);
  const std::string text = ProgressText(work);
  const kv::canvas::FontFace font{"MS Sans Serif", -11, 400};
  const kv::canvas::Size size = canvas->MeasureText(text, font);
  // Half of the spare space goes before the text in each direction: a text 40 wide in a bar 240
  // wide starts 100 from the left.
  canvas->DrawText(r.left + (r.right - r.left - size.cx) / 2, r.top + (r.bottom - r.top - size.cy) / 2, text, font,
                   kTextColour);
}

// The button changes to "Close" at the point where CancelOrClose stops asking and just ends the
// dialog.
void ShowProgress(HWND dialog, const c_NoteImport& work) {
  if (work.Done()) SetDlgItemTextA(dialog, IDCANCEL, "Close");
  InvalidateRect(GetDlgItem(dialog, kImportProgress), nullptr, TRUE);
}

// Takes the step that a posted kImportNextNote asks for. row must be the next unprocessed one, so
// a repeated message for a row already handled does nothing. The follow-up is posted only after a
// finished step, which keeps the notes in archive order.
void NextNote(HWND dialog, ImportRun& run, int row) {
  if (row >= run.work.Total() || row != run.work.Processed()) return;
  // The question box runs its own message loop, so a step posted earlier can arrive while it is
  // open. Remembering the row keeps notes from being changed before the user has answered.
  if (run.asking) {
    run.waiting = row;
    return;
  }
  // Step calls the lambda before it returns, so the captured references stay valid.
  const bool go = run.work.Step([dialog, &run](int day, int existing, const std::string& imported) {
    return RunDuplicateDialog(dialog, GetNotesView(*run.notes), day, existing, imported);
  });
  if (!go) {
    EndDialog(dialog, IDCANCEL);
    return;
  }
  ShowProgress(dialog, run.work);
  // One note per message: control goes back to the message loop instead of staying in a loop here.
  if (!run.work.Done()) PostMessageA(dialog, kImportNextNote, static_cast<WPARAM>(row + 1), 0);
}

// Ends with IDOK once every row is processed. Before that it asks, and a yes ends the dialog with
// the notes imported so far left in the storage.
void CancelOrClose(HWND dialog, ImportRun& run) {
  if (run.work.Done()) {
    EndDialog(dialog, IDOK);
    return;
  }
  // A second cancel while the question is open is ignored, so the boxes do not stack up.
  if (run.asking) return;
  run.asking = true;
  const bool stop = ConfirmCancel(dialog);
  run.asking = false;
  if (stop) {
    EndDialog(dialog, IDCANCEL);
    return;
  }
  // If row 4 arrived during the question, waiting is 4 and a "No" posts row 4 again. Without this
  // the import would stand still, because NextNote posted no follow-up for it. If nothing waited,
  // the pending message carries on by itself.
  if (run.waiting >= 0) PostMessageA(dialog, kImportNextNote, static_cast<WPARAM>(run.waiting), 0);
  run.waiting = -1;
}

INT_PTR ImportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  ImportRun* run = ImportOf(dialog);
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      run = reinterpret_cast<ImportRun*>(lParam);
      ShowProgress(dialog, run->work);
      // An empty archive posts nothing; the dialog opens in its finished state.
      if (!run->work.Done()) PostMessageA(dialog, kImportNextNote, 0, 0);
      return TRUE;
    case kImportNextNote:
      if (run) NextNote(dialog, *run, static_cast<int>(wParam));
      return TRUE;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!run || item->CtlID != static_cast<UINT>(kImportProgress)) return FALSE;
      PaintProgress(*item, run->work);
      return TRUE;
    }
    case WM_COMMAND:
      if (run && LOWORD(wParam) == IDCANCEL && HIWORD(wParam) == BN_CLICKED) {
        CancelOrClose(dialog, *run);
        return TRUE;
      }
      return FALSE;
    // Returning TRUE suppresses the default handling, which would send an IDCANCEL command of its
    // own and ask a second time.
    case WM_CLOSE:
      if (run) CancelOrClose(dialog, *run);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

// Commits after a cancel as well, so a stopped import keeps the rows already handled. The counts
// cover those rows, and saved tells whether the commit succeeded.
ImportCounts RunImportDialog(HWND owner, c4_Storage& notes, c4_Storage& archive, int mode) {
  ImportRun run{&notes, c_NoteImport(GetNotesView(notes), GetNotesView(archive))};
  run.work.SetMode(mode);
  DialogBoxParamA(kImportName, owner, ImportProc, reinterpret_cast<LPARAM>(&run));
  ImportCounts counts = run.work.Counts();
  counts.saved = notes.Commit();
  // A failed commit on a storage that is not open shows only in saved, without a message.
  if (!counts.saved && notes.IsOpen())
    MessageBoxA(owner, "Could not write the notes file; the imported notes are not saved.", kKorvelError,
                MB_OK | MB_ICONERROR);
  return counts;
}

// True means that the import dialog was run, not that all notes were imported or saved; that is in
// counts, which may be null and is left alone when the result is false.
bool ImportNotes(HWND owner, c4_Storage& notes, const std::string& liveNotesFile, ImportCounts* counts) {
  std::string path;
  if (!ui::ChooseFile(owner, ui::kNotesFile, path)) return false;
  c4_Storage archive;
  std::string why;
  const ArchiveOpen opened = OpenNotesArchive(path, liveNotesFile, archive, &why);
  if (opened != ArchiveOpen::kOk) {
    MessageBoxA(owner, ArchiveProblemText(opened, path, why).c_str(), kNoteImportTitle, MB_OK | MB_ICONSTOP);
    return false;
  }
  const ImportCounts done = RunImportDialog(owner, notes, archive);
  if (counts) *counts = done;
  return true;
}

// liveNotesFile has to be the file behind notes, because the copy is made from disk. Pending
// changes are therefore committed first, and they stay committed even if the user then cancels the
// file choice.
bool ExportNotes(HWND owner, c4_Storage& notes, const std::string& liveNotesFile) {
  std::string target;
  // What the user sees in the list is what the copy holds.
  notes.Commit();
  // The negated kind asks for a target to write; ImportNotes passes it unnegated for the file to
  // read.
  if (!ui::ChooseFile(owner, -ui::kNotesFile, target)) return false;
  if (ExportAllNotes(liveNotesFile, target)) return true;
  const std::string text = "Could not copy the notes to\n" + target + ".";
  MessageBoxA(owner, text.c_str(), kKorvelError, MB_OK | MB_ICONSTOP);
  return false;
}

namespace {

// The target starts empty and the three sample notes fall on different days, so no duplicate
// question comes up and a full run reports 3 added.
void OpenImportForTrying(HWND owner) {
  c4_Storage notes;
  c4_Storage archive;
  c4_View view = GetNotesView(archive);
  for (int i = 0; i < 3; ++i) AddNote(view, c_Date(1, 1 + i, 2025).GetDayNumber(), "{\\rtf1 A sample note\\par}");
  const ImportCounts counts = RunImportDialog(owner, notes, archive);
  win::ReportDialogResult("\"added\": " + std::to_string(counts.added));
}

// Row 0 is the one note just added to a fresh view. A cancelled import reports nothing.
void OpenDuplicateForTrying(HWND owner) {
  c4_Storage notes;
  c4_View view = GetNotesView(notes);
  const int day = c_Date(1, 2, 2025).GetDayNumber();
  AddNote(view, day, "{\\rtf1 The existing note, \\b bold\\b0  and plain.\\par}");
  const DuplicateAnswer answer =
      RunDuplicateDialog(owner, view, day, 0, "{\\rtf1 The imported note, \\i in italics\\i0 .\\par}");
  if (answer.mode == kStopImport) return;
  const char* edit = answer.edit == DuplicateEdit::kStored ? "stored" : answer.edit == DuplicateEdit::kRemoved ? "removed" : "unchanged";
  // "Continue" on an emptied note removes the only row, so the text is read back only while the
  // view still has one.
  win::ReportDialogResult("\"mode\": " + std::to_string(answer.mode) + ", \"existing\": \"" + edit + "\"" +
                          (view.GetSize() ? ", \"text\": " + win::JsonQuoted(NotePlainText(ReadNoteText(view, 0))) : ""));
}

KORVEL_DIALOG_TEMPLATE(kImport, OpenImportForTrying);
KORVEL_DIALOG_TEMPLATE(kDuplicate, OpenDuplicateForTrying);

}  // namespace

}  // namespace korvel::notes
