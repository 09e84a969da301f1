/*
 * Runs the dialog that lists, filters, edits, adds, deletes, imports and exports notes, together
 * with the small dialog that asks for a note's date. RunNoteMaster puts a Master on its stack, and
 * MasterProc reaches it through g_master and passes each message to a helper. The notes are rows
 * of a view; the list shows those that pass the filters, and one selected note is loaded into the
 * rich edit control. Row numbers shift when a row is removed, so an edit must be stored before the
 * editor is hidden or reloaded, and the list rebuilt after a removal.
 */
#include "library/notes/note_master.h"

#include <algorithm>
#include <cstdio>

#include "common/date.h"
#include "common/datetext.h"
#include "library/notes/note_text.h"
#include "library/notes/notes_export.h"
#include "library/notes/notes_import.h"
#include "library/notes/notes_store.h"
#include "library/ui/appearance_scheme.h"
#include "library/ui/date_control.h"
#include "library/ui/font_chooser.h"
#include "library/ui/file_dialogs.h"
#include "library/ui/help.h"
#include "platform/canvas/canvas.h"
#include "platform/codepage/codepage.h"
#include "platform/rtf/edit.h"
#include "platform/rtf/reader.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/menu.h"
#include "platform/windows/message_box.h"
#include "platform/windows/paint.h"
#include "platform/windows/rich_edit.h"

namespace korvel::notes {

namespace {

using win::ControlKind;

constexpr const char* kKorvel = "Korvel";
constexpr const char* kKorvelError = "Korvel Error";
constexpr const char* kHelpTopic = "Jmp_Notes";
constexpr const char* kEllipsis = " ...";
constexpr COLORREF kSelectedBack = 0x00A65400;  // the selection's blue (0x00BBGGRR)
constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0x00000000;
constexpr COLORREF kFaceColour = 0x00D8D8D8;
constexpr COLORREF kPressedColour = 0x00F0F0F0;
constexpr COLORREF kShadow = 0x00808080;
// Used for the editor's inner margins and for the header's text, so that the date line starts
// level with the note below it.
constexpr int kEditorMargin = 6;
// Where the text starts after the date in a list row, in pixels.
constexpr int kDateColumn = 84;

const char kMasterName[] = "DLG_NOTEMASTER";
const char kNoteDateName[] = "DLG_NOTEDATE";

// Tab order follows the order of this list. The frames mark where WM_INITDIALOG creates the date
// controls. LBS_SORT is not among the list's styles: its order has to stay that of
// Master::entries, which are looked up by list index.
std::vector<win::ControlTemplate> MasterControls() {
  std::vector<win::ControlTemplate> c = {
      {-1, ControlKind::Static, "Text", 7, 8, 22, 9},
      {kMasterText, ControlKind::Edit, "", 32, 6, 160, 12, WS_TABSTOP},
      {kMasterNotBefore, ControlKind::CheckBox, "Not before", 7, 24, 62, 10, WS_TABSTOP},
      {kMasterBeforePlace, ControlKind::Frame, "", 70, 22, 72, 14},
      {kMasterBeforeMonth, ControlKind::Button, "Month", 144, 22, 26, 14, WS_TABSTOP},
      {kMasterBeforeYear, ControlKind::Button, "Year", 172, 22, 20, 14, WS_TABSTOP},
      {kMasterNotAfter, ControlKind::CheckBox, "Not after", 7, 41, 62, 10, WS_TABSTOP},
      {kMasterAfterPlace, ControlKind::Frame, "", 70, 39, 72, 14},
      {kMasterAfterMonth, ControlKind::Button, "Month", 144, 39, 26, 14, WS_TABSTOP},
      {kMasterAfterYear, ControlKind::Button, "Year", 172, 39, 20, 14, WS_TABSTOP},
      {kMasterApply, ControlKind::Button, "Apply Filters", 7, 57, 70, 14, WS_TABSTOP},
      {kMasterList, ControlKind::ListBox, "", 7, 75, 185, 158,
       WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_OWNERDRAWFIXED},
      {kMasterAdd, ControlKind::Button, "Add", 7, 238, 42, 14, WS_TABSTOP},
      {kMasterImport, ControlKind::Button, "Import...", 53, 238, 44, 14, WS_TABSTOP},
      {kMasterExport, ControlKind::Button, "Export...", 101, 238, 44, 14, WS_TABSTOP},
      {kMasterDelete, ControlKind::Button, "Delete", 149, 238, 43, 14, WS_TABSTOP},
      {kMasterHeader, ControlKind::OwnerDrawButton, "NOCAPTION", 200, 6, 253, 14},
  };
  // The ids run on from kMasterToolFirst in command order, so id minus kMasterToolFirst is the
  // command. Buttons 14 wide at steps of 15 end at 200 + 225 + 14 = 439, within the editor's right
  // edge at 453.
  for (int i = 0; i < kToolbarButtons; ++i)
    c.push_back({kMasterToolFirst + i, ControlKind::OwnerDrawButton, "NOCAPTION", 200 + i * 15, 23, 14, 13});
  c.push_back({kMasterEditor, ControlKind::RichEdit, "", 200, 40, 253, 193,
               WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN});
  c.push_back({kMasterHelp, ControlKind::Button, "Help", 347, 238, 50, 14, WS_TABSTOP});
  c.push_back({IDCANCEL, ControlKind::DefaultButton, "Close", 403, 238, 50, 14, WS_TABSTOP});
  return c;
}

const win::DialogTemplate kMaster{kMasterName, "Master Note List", 460, 258, MasterControls()};

const win::DialogTemplate kNoteDateDialog{
    kNoteDateName, "Korvel - Select Note Date", 160, 62,
    {
        {-1, ControlKind::Static, "Select the date for the new note:", 7, 7, 146, 9},
        {kNoteDatePlace, ControlKind::Frame, "", 7, 19, 84, 14},
        {IDOK, ControlKind::DefaultButton, "OK", 47, 41, 50, 14, WS_TABSTOP},
        {IDCANCEL, ControlKind::Button, "Cancel", 103, 41, 50, 14, WS_TABSTOP},
    }};

// What the list shows at one index. It is a snapshot of the view: after a row is removed, the row
// numbers behind it are wrong until Rebuild makes new entries.
struct Entry {
  int row = 0;
  int day = 0;
  std::string preview;  // the note's plain text on one line, made when first painted
  bool previewMade = false;
};

// The state of one open dialog, alive as long as the RunNoteMaster call that owns it. The view,
// the entries and the edited row all speak of the same row numbers and must be changed together.
struct Master {
  NoteMasterHost* host = nullptr;
  HWND dialog = nullptr;
  HWND editor = nullptr;
  c4_View view;
  std::vector<Entry> entries;  // in list order
  int edited = -1;             // the row in the editor
  EditorContext context;
};

// The list's one state: the dialog's creation parameter belongs to the host.
Master* g_master = nullptr;
// The parameter the dialog was last created with, kept after it closes for
// LastNoteMasterParameter.
LPARAM g_lastParameter = 0;

// Runs of white space become one space and leading ones vanish: "\r\n a\t\tb" gives "a b". One
// trailing space can remain.
std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    const bool space = c == '\n' || c == '\r' || c == '\t' || c == ' ';
    if (space && (line.empty() || line.back() == ' ')) continue;
    line.push_back(space ? ' ' : c);
  }
  return line;
}

// One code point per byte. The loop variable is unsigned so that bytes above 0x7F reach the
// conversion as 128 to 255 and not as negative numbers.
std::u32string Unicode(const std::string& text) {
  std::u32string out;
  for (unsigned char c : text) out.push_back(korvel::codepage::ToUnicode(c));
  return out;
}

// Anything but a positive day number becomes 0, which the filters take as no bound.
int Value(HWND dialog, int dateControl) {
  const auto day = static_cast<int>(SendDlgItemMessageA(dialog, dateControl, ui::KVDM_GETVALUE, 0, 0));
  return day > 0 ? day : 0;
}

// Reads the controls as they stand now. A rebuild for another reason, such as a deletion,
// therefore also applies filter text typed since "Apply Filters" was last pressed. A ticked box
// without a date sets no bound.
NoteFilter FilterOf(HWND dialog) {
  NoteFilter filter;
  filter.text = win::GetDlgItemString(dialog, kMasterText);
  if (IsDlgButtonChecked(dialog, kMasterNotBefore) == BST_CHECKED) filter.notBefore = Value(dialog, kMasterBeforeDate);
  if (IsDlgButtonChecked(dialog, kMasterNotAfter) == BST_CHECKED) filter.notAfter = Value(dialog, kMasterAfterDate);
  return filter;
}

// Gives list indexes, not view rows; RowOf turns them into rows. The list box reports errors as a
// negative count, which ends as an empty result both here and after the second message.
std::vector<int> SelectedIndexes(HWND dialog) {
  const auto count = static_cast<int>(SendDlgItemMessageA(dialog, kMasterList, LB_GETSELCOUNT, 0, 0));
  if (count <= 0) return {};
  std::vector<int> indexes(static_cast<std::size_t>(count));
  const auto got = SendDlgItemMessageA(dialog, kMasterList, LB_GETSELITEMS, static_cast<WPARAM>(count),
                                       reinterpret_cast<LPARAM>(indexes.data()));
  indexes.resize(static_cast<std::size_t>(std::max<LRESULT>(got, 0)));
  return indexes;
}

// Gives -1 for an index outside the list. The entries must still be those the index was read
// against, so call it before Rebuild.
int RowOf(const Master& m, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < m.entries.size() ? m.entries[index].row : -1;
}

// The buttons are owner-drawn, so each is redrawn to swap between its normal and its grey picture.
void EnableToolbar(Master& m, bool on) {
  for (int i = 0; i < kToolbarButtons; ++i) {
    EnableWindow(GetDlgItem(m.dialog, kMasterToolFirst + i), on ? TRUE : FALSE);
    InvalidateRect(GetDlgItem(m.dialog, kMasterToolFirst + i), nullptr, TRUE);
  }
}

// Forgets the edited note without storing it. Call StoreEdited first unless the changes are to be
// dropped, because once edited is -1 StoreEdited does nothing.
void HideEditor(Master& m) {
  m.edited = -1;
  ShowWindow(m.editor, SW_HIDE);
  ShowWindow(GetDlgItem(m.dialog, kMasterHeader), SW_HIDE);
  EnableToolbar(m, false);
}

// Stores the note in the editor when it was changed.  An emptied note's row is removed; the
// removed row is returned (else -1), since the rows after it now have other indexes.
int StoreEdited(Master& m) {
  // The modify flag decides, so a note that was just looked at is not written back.
  if (m.edited < 0 || !SendMessageA(m.editor, EM_GETMODIFY, 0, 0)) return -1;
  const std::string rtf = win::StreamOutRtf(m.editor);
  const int row = m.edited;
  // Emptiness is judged on the plain text, since the RTF of an empty editor still holds its header
  // and formatting.
  if (NotePlainText(rtf).empty()) {
    m.view.RemoveAt(row);
    // The editor still shows the old text at this point, but no longer stands for a row. The
    // caller has to hide or reload it and rebuild the list.
    m.edited = -1;
    return row;
  }
  WriteNoteText(m.view, row, rtf);
  // Clears the flag so that the next call does not write the same text again.
  SendMessageA(m.editor, EM_SETMODIFY, FALSE, 0);
  return -1;
}

// Fills the list from the view by the filters, keeping the first row shown.
void Rebuild(Master& m) {
  // Entries and list items are added in step, so list index i is entries[i]. Resetting the list
  // also drops the selection, and a caller that wants it kept has to set it again.
  HWND list = GetDlgItem(m.dialog, kMasterList);
  const LRESULT top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
  m.entries.clear();
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (int row : FilterNotes(m.view, FilterOf(m.dialog))) {
    const int day = m.view.GetInt(row, NoteDateProp());
    const c_Date date(day);
    char key[16];
    std::snprintf(key, sizeof key, "%04d%02d%02d", date.GetYear(), date.GetMonth(), date.GetDay());
    const auto index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(key));
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(index), row);
    // The preview is left unmade, so a long list opens without reading the text of rows that are
    // never scrolled into view.
    m.entries.push_back(Entry{row, day, {}, false});
  }
  if (top > 0) SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
}

// "Apply Filters" and the opening: the edited note is stored and the editor cleared first.
void FillList(Master& m) {
  // The store comes first because HideEditor forgets which row the text belongs to. A removed row
  // needs no further care here, as the whole list is rebuilt.
  StoreEdited(m);
  HideEditor(m);
  Rebuild(m);
}

// Index -1 clears the whole selection first. Windows sends no LBN_SELCHANGE for LB_SETSEL, so the
// caller loads the note itself. A row hidden by the filters leaves nothing selected.
void SelectRow(Master& m, int row) {
  HWND list = GetDlgItem(m.dialog, kMasterList);
  SendMessageA(list, LB_SETSEL, FALSE, -1);
  for (std::size_t i = 0; i < m.entries.size(); ++i) {
    if (m.entries[i].row != row) continue;
    SendMessageA(list, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
    return;
  }
}

// Starts at kCmdNormal because the buttons before it have no state that follows the selection.
void RefreshToolbarStates(Master& m) {
  for (int i = kCmdNormal; i < kToolbarButtons; ++i) InvalidateRect(GetDlgItem(m.dialog, kMasterToolFirst + i), nullptr, TRUE);
}

// Replaces the editor's contents, so the previous note must be stored by now. The default font is
// set before the text is read in, for the parts that bring no formatting of their own. The caret
// goes to the end, and the modify flag is cleared last so that loading does not count as an edit.
void LoadNote(Master& m, int row) {
  m.edited = row;
  SetEditorDefaultFont(m.editor, m.host->noteFont);
  win::StreamInRtf(m.editor, ReadNoteText(m.view, row));
  SendMessageA(m.editor, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
  SendMessageA(m.editor, EM_SETMODIFY, FALSE, 0);
  ShowWindow(m.editor, SW_SHOW);
  ShowWindow(GetDlgItem(m.dialog, kMasterHeader), SW_SHOW);
  InvalidateRect(GetDlgItem(m.dialog, kMasterHeader), nullptr, TRUE);
  EnableToolbar(m, true);
  RefreshToolbarStates(m);
}

// The editor is shown for exactly one selected note. With none or several, the edit is stored and
// the editor hidden; with one, the old note is stored and the new one loaded. Either way an
// emptied old note may lose its row, which moves the rows behind it.
void SelectionChanged(Master& m) {
  const std::vector<int> selected = SelectedIndexes(m.dialog);
  if (selected.size() != 1) {
    const int removed = StoreEdited(m);
    HideEditor(m);
    if (removed >= 0) {
      // The rows after the removed one moved up: keep the same notes selected.
      std::vector<int> rows;
      // With row 3 removed, selected rows 2, 3 and 5 become 2 and 4. RowOf has to run before
      // Rebuild, since the indexes belong to the old entries.
      for (int i : selected)
        if (int r = RowOf(m, i); r != removed) rows.push_back(r > removed ? r - 1 : r);
      Rebuild(m);
      for (int r : rows)
        for (std::size_t i = 0; i < m.entries.size(); ++i)
          if (m.entries[i].row == r) SendDlgItemMessageA(m.dialog, kMasterList, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
    }
    return;
  }
  int row = RowOf(m, selected.front());
  // Selecting the note already being edited keeps its text and caret; reloading would throw away
  // what was typed.
  if (row < 0 || row == m.edited) return;
  const int removed = StoreEdited(m);
  if (removed >= 0) {
    // The target was looked up before the removal: with row 4 gone, row 7 is now row 6, while row
    // 2 stays.
    if (row > removed) --row;
    Rebuild(m);
    SelectRow(m, row);
  }
  LoadNote(m, row);
}

void PaintRow(Master& m, const DRAWITEMSTRUCT& item) {
  kv::canvas::Canvas* canvas = win::CanvasOf(item.hDC);
  // An empty list that has the focus is drawn with itemID -1, which as an unsigned number is past
  // the end and stops here.
  if (!canvas || item.itemID >= m.entries.size()) return;
  Entry& e = m.entries[item.itemID];
  // Reading a note's RTF is put off to its first painting and the result kept in the entry, so
  // scrolling does not parse it again.
  if (!e.previewMade) {
    e.preview = OneLine(NotePlainText(ReadNoteText(m.view, e.row)));
    e.previewMade = true;
  }
  const RECT& r = item.rcItem;
  const bool selected = item.itemState & ODS_SELECTED;
  canvas->FillRect(kv::canvas::Rect{r.left, r.top, r.right, r.bottom}, selected ? kSelectedBack : kWhite);
  const COLORREF ink = selected ? kWhite : kBlack;
  const kv::canvas::FontFace font = ToFontFace(ui::CurrentDialogScheme().font);
  const std::string date = LocalDateText(c_Date(e.day), true);
  const int height = r.bottom - r.top;
  const kv::canvas::Size dateSize = canvas->MeasureText(date, font);
  canvas->DrawText(r.left + 3, r.top + (height - dateSize.cy) / 2, date, font, ink);
  // The start of the text, cut with " ..." where it does not fit.
  const int room = r.right - r.left - kDateColumn - 4;
  std::string text = e.preview;
  if (canvas->MeasureText(text, font).cx > room) {
    while (!text.empty() && canvas->MeasureText(text + kEllipsis, font).cx > room) text.pop_back();
    text += kEllipsis;
  }
  // Placed by the height of the date's text, so that both parts of the row stand on one line.
  canvas->DrawText(r.left + kDateColumn, r.top + (height - dateSize.cy) / 2, text, font, ink);
}

// The background is filled even when no note is loaded, which wipes the date of the note shown
// before. Otherwise the host's header pattern is expanded with the edited note's own date.
void PaintHeader(Master& m, const DRAWITEMSTRUCT& item) {
  kv::canvas::Canvas* canvas = win::CanvasOf(item.hDC);
  if (!canvas) return;
  const RECT& r = item.rcItem;
  canvas->FillRect(kv::canvas::Rect{r.left, r.top, r.right, r.bottom}, m.host->background);
  if (m.edited < 0) return;
  const std::string text =
      ExpandDateTokens(m.host->header.c_str(), c_Date(m.view.GetInt(m.edited, NoteDateProp())), 0);
  kv::canvas::FontFace font = ToFontFace(m.host->headerFont);
  if (font.face.empty()) font.face = "Arial";
  const kv::canvas::Size size = canvas->MeasureText(text, font);
  canvas->DrawText(r.left + kEditorMargin, r.top + (r.bottom - r.top - size.cy) / 2, text, font,
                   m.host->headerFont.textColor);
}

void PaintTool(Master& m, const DRAWITEMSTRUCT& item) {
  kv::canvas::Canvas* canvas = win::CanvasOf(item.hDC);
  if (!canvas) return;
  const int command = static_cast<int>(item.CtlID) - kMasterToolFirst;
  const RECT& r = item.rcItem;
  const bool disabled = item.itemState & ODS_DISABLED;
  // A button looks pressed while the mouse holds it down or when its command is on for the
  // selection. The disabled and edited tests come first, so the editor is not asked about a
  // selection when it holds no note.
  const bool pressed = (item.itemState & ODS_SELECTED) || (!disabled && m.edited >= 0 && NoteCommandIsOn(m.editor, command));
  canvas->FillRect(kv::canvas::Rect{r.left, r.top, r.right, r.bottom}, pressed ? kPressedColour : kFaceColour);
  // Light from the top left makes a raised button; swapping the two colours makes it sunken, and
  // the picture moves one pixel right and down with it.
  const COLORREF topLeft = pressed ? kShadow : kWhite, bottomRight = pressed ? kWhite : kShadow;
  canvas->Line(r.left, r.top, r.right - 1, r.top, topLeft);
  canvas->Line(r.left, r.top, r.left, r.bottom - 1, topLeft);
  canvas->Line(r.left, r.bottom - 1, r.right - 1, r.bottom - 1, bottomRight);
  canvas->Line(r.right - 1, r.top, r.right - 1, r.bottom - 1, bottomRight);
  const kv::canvas::Image picture = DrawToolbarPicture(command, disabled);
  const int x = r.left + (r.right - r.left - picture.Width()) / 2 + (pressed ? 1 : 0);
  const int y = r.top + (r.bottom - r.top - picture.Height()) / 2 + (pressed ? 1 : 0);
  canvas->DrawImage(picture, kv::canvas::Rect{x, y, x + picture.Width(), y + picture.Height()});
}

// Opens the note of the chosen day, or a new empty one when the day has none. The filters are
// loosened as far as needed for the note to appear in the list, where SelectRow has to find it.
void AddNoteOfDay(Master& m) {
  const int day = ChooseNoteDate(m.dialog, m.host->today);
  if (day <= 0) return;
  // Must come before FindNote: storing an emptied note removes its row, and a row number found
  // earlier could then point at the next note.
  const int removed = StoreEdited(m);
  (void)removed;  // the list is rebuilt below
  HideEditor(m);
  int row = FindNote(m.view, day, false);
  if (row < 0) {
    row = AddNote(m.view, day, "");
    // A new note has no text and would fail any text filter.
    SetDlgItemTextA(m.dialog, kMasterText, "");
  }
  if (row < 0) return;
  // A bound that would hide the day is taken off, so that its note can be shown.
  const NoteFilter filter = FilterOf(m.dialog);
  if (filter.notBefore && day < filter.notBefore) CheckDlgButton(m.dialog, kMasterNotBefore, BST_UNCHECKED);
  if (filter.notAfter && day > filter.notAfter) CheckDlgButton(m.dialog, kMasterNotAfter, BST_UNCHECKED);
  // The bounds are passed as 0 here, so the text is cleared at this point just when no note of any
  // date contains it.
  if (!filter.text.empty() && FilterNotes(m.view, NoteFilter{filter.text, 0, 0}).empty())
    SetDlgItemTextA(m.dialog, kMasterText, "");
  Rebuild(m);
  // The day's own note may still lack the filter text although others contain it. Then the text is
  // dropped and the list built once more.
  if (std::none_of(m.entries.begin(), m.entries.end(), [&](const Entry& e) { return e.row == row; })) {
    SetDlgItemTextA(m.dialog, kMasterText, "");
    Rebuild(m);
  }
  SelectRow(m, row);
  LoadNote(m, row);
  SetFocus(m.editor);
}

void DeleteSelected(Master& m) {
  const std::vector<int> selected = SelectedIndexes(m.dialog);
  if (selected.empty()) {
    MessageBoxA(m.dialog, "No note(s) selected.", kKorvel, MB_OK | MB_ICONSTOP);
    return;
  }
  if (MessageBoxA(m.dialog, "Delete the selected note(s)?", kKorvel, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // The editor is closed without storing. Storing could remove an emptied note's row and shift the
  // numbers that the entries still hold.
  HideEditor(m);
  std::vector<int> rows;
  for (int i : selected) rows.push_back(RowOf(m, i));
  // From the last row up, so that no removal moves a row still to be removed.
  std::sort(rows.rbegin(), rows.rend());
  // With rows 2 and 5 selected, 5 goes first and 2 still means the same note. Upwards, removing 2
  // would make the old row 5 row 4.
  for (int row : rows)
    if (row >= 0) m.view.RemoveAt(row);
  Rebuild(m);
}

void ExportSelected(Master& m) {
  // Storing comes first so that the export holds the latest text. If that removed an emptied note,
  // the list is refilled without a selection and the export ends, leaving the user to select
  // again.
  if (StoreEdited(m) >= 0) {
    FillList(m);
    return;
  }
  std::vector<int> rows;
  for (int i : SelectedIndexes(m.dialog)) rows.push_back(RowOf(m, i));
  if (rows.empty()) {
    MessageBoxA(m.dialog, "No notes selected for export.", kKorvelError, MB_OK | MB_ICONSTOP);
    return;
  }
  std::string target;
  if (!ui::ChooseFile(m.dialog, -ui::kNotesFile, target)) return;
  std::string text;
  // Starts out as a failure; the success case alone changes icon and title, and the other cases
  // supply just their text.
  UINT icon = MB_ICONSTOP;
  const char* title = kKorvelError;
  switch (ExportSelectedNotes(m.view, rows, target, m.host->liveNotesFile)) {
    case NoteExport::kOk:
      text = std::to_string(rows.size()) + " note(s) exported to\n" + target + ".";
      icon = MB_ICONINFORMATION;
      title = kKorvel;
      break;
    case NoteExport::kNothingSelected: text = "No notes selected for export."; break;
    case NoteExport::kTargetIsLiveFile: text = target + "\nis your own notes file; notes cannot be exported into it."; break;
    case NoteExport::kInvalidRow: text = "A selected note is no longer in the notes file; nothing was exported."; break;
    case NoteExport::kWriteFailed: text = "Could not write the notes archive\n" + target + "."; break;
  }
  MessageBoxA(m.dialog, text.c_str(), title, MB_OK | icon);
}

void ImportIntoList(Master& m) {
  // The open edit has to be in the view before the import works on the storage. Afterwards the
  // view is fetched again and the list rebuilt, whatever came of the import.
  StoreEdited(m);
  HideEditor(m);
  ImportNotes(m.dialog, *m.host->notes, m.host->liveNotesFile);
  m.view = GetNotesView(*m.host->notes);
  Rebuild(m);
}

// The date bounds' buttons: the bound's control shows the first or last day of its month or year.
void SnapBound(Master& m, int control, int check, bool last, bool year) {
  // From 15 March 2027, the end of the month is 31 March and the end of the year 31 December. The
  // box is ticked as well, but the list stays as it is until it is next rebuilt.
  const int day = Value(m.dialog, control);
  if (day <= 0) return;
  SendDlgItemMessageA(m.dialog, control, ui::KVDM_SETVALUE, static_cast<WPARAM>(year ? YearBound(day, last) : MonthBound(day, last)), 0);
  CheckDlgButton(m.dialog, check, BST_CHECKED);
}

void ShowContextMenu(Master& m, LPARAM at) {
  HMENU bar = LoadMenuA(win::ThisModule(), kNoteMenuName);
  // The popup is the first submenu of the loaded bar and belongs to it, so destroying the bar
  // frees both.
  HMENU menu = GetSubMenu(bar, 0);
  CHARRANGE range;
  SendMessageA(m.editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  // Equal ends mean a bare caret, with nothing to cut, copy or clear.
  const bool selection = range.cpMin != range.cpMax;
  const auto grey = [&](int command, bool enabled) {
    EnableMenuItem(menu, kMenuCommandBase + command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
  };
  grey(kCmdUndo, SendMessageA(m.editor, EM_CANUNDO, 0, 0) != 0);
  grey(kCmdCut, selection);
  grey(kCmdCopy, selection);
  grey(kCmdClear, selection);
  // The halves are signed: a monitor left of or above the main one has negative coordinates, which
  // would otherwise turn into large positive ones.
  const POINT p{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  // TPM_RETURNCMD hands back the chosen id instead of sending WM_COMMAND. A dismissed menu gives
  // 0, below kMenuCommandBase, and runs nothing.
  const auto chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, p.x, p.y, 0, m.dialog, nullptr));
  DestroyMenu(bar);
  if (chosen >= kMenuCommandBase) {
    RunNoteCommand(m.dialog, m.editor, static_cast<int>(chosen - kMenuCommandBase), m.context);
    RefreshToolbarStates(m);
  }
}

// Leaving the dialog keeps the edit; there is no way out that discards it. An emptied note is
// removed here too.
void Close(Master& m) {
  StoreEdited(m);
  m.host->units = m.context.units ? *m.context.units : m.host->units;
  EndDialog(m.dialog, IDCANCEL);
}

INT_PTR MasterProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Stays null for messages that arrive before WM_INITDIALOG has recorded the handle, and for a
  // dialog opened without RunNoteMaster. The cases below must allow for that.
  Master* m = g_master && g_master->dialog == dialog ? g_master : nullptr;
  switch (message) {
    case WM_INITDIALOG: {
      g_lastParameter = lParam;
      if (!g_master) return TRUE;
      m = g_master;
      m->dialog = dialog;
      m->editor = GetDlgItem(dialog, kMasterEditor);
      NoteMasterHost& host = *m->host;
      m->view = GetNotesView(*host.notes);
      const int today = host.today > 0 ? host.today : c_Date().GetDayNumber();
      // The bounds start at the first and last day of the current month, but their boxes are
      // unticked, so the opening list is not limited by them.
      ui::CreateDateControl(dialog, kMasterBeforeDate, kMasterBeforePlace, MonthBound(today, false));
      ui::CreateDateControl(dialog, kMasterAfterDate, kMasterAfterPlace, MonthBound(today, true));
      SendMessageA(m->editor, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(host.background));
      SendMessageA(m->editor, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(kEditorMargin, kEditorMargin));
      // Without ENM_SELCHANGE the editor would send no EN_SELCHANGE, and the toolbar would not
      // follow the caret.
      SendMessageA(m->editor, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE);
      SetEditorDefaultFont(m->editor, host.noteFont);
      // No note is being edited yet, so this stores nothing: it hides the editor, greys the
      // toolbar and fills the list.
      FillList(*m);
      return TRUE;
    }
    case WM_DRAWITEM: {
      if (!m) return FALSE;
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      const int id = static_cast<int>(item->CtlID);
      if (id == kMasterList) PaintRow(*m, *item);
      else if (id == kMasterHeader) PaintHeader(*m, *item);
      else if (id >= kMasterToolFirst && id < kMasterToolFirst + kToolbarButtons) PaintTool(*m, *item);
      else return FALSE;
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (m && header->idFrom == static_cast<UINT_PTR>(kMasterEditor) && header->code == static_cast<UINT>(EN_SELCHANGE))
        RefreshToolbarStates(*m);
      return FALSE;
    }
    case WM_CONTEXTMENU:
      // The menu is for the editor while it holds a note; elsewhere the message is left to the
      // default handling.
      if (!m || reinterpret_cast<HWND>(wParam) != m->editor || m->edited < 0) return FALSE;
      ShowContextMenu(*m, lParam);
      return TRUE;
    case WM_COMMAND: {
      // Without a Master there is nothing to act on, but the dialog can still be closed.
      if (!m) {
        if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == kMasterList && code == LBN_SELCHANGE) {
        SelectionChanged(*m);
        return TRUE;
      }
      // BN_CLICKED is 0, and Escape arrives as IDCANCEL with the same code, so it closes the
      // dialog just as the button does.
      if (code != BN_CLICKED) return FALSE;
      if (id >= kMasterToolFirst && id < kMasterToolFirst + kToolbarButtons) {
        RunNoteCommand(dialog, m->editor, id - kMasterToolFirst, m->context);
        // The click moved the focus to the button; it goes back so that typing continues in the
        // note.
        SetFocus(m->editor);
        RefreshToolbarStates(*m);
        return TRUE;
      }
      switch (id) {
        case kMasterApply: FillList(*m); return TRUE;
        case kMasterAdd: AddNoteOfDay(*m); return TRUE;
        case kMasterDelete: DeleteSelected(*m); return TRUE;
        case kMasterExport: ExportSelected(*m); return TRUE;
        case kMasterImport: ImportIntoList(*m); return TRUE;
        case kMasterHelp: ui::ShowHelp(dialog, kHelpTopic); return TRUE;
        case kMasterBeforeMonth: SnapBound(*m, kMasterBeforeDate, kMasterNotBefore, false, false); return TRUE;
        case kMasterBeforeYear: SnapBound(*m, kMasterBeforeDate, kMasterNotBefore, false, true); return TRUE;
        case kMasterAfterMonth: SnapBound(*m, kMasterAfterDate, kMasterNotAfter, true, false); return TRUE;
        case kMasterAfterYear: SnapBound(*m, kMasterAfterDate, kMasterNotAfter, true, true); return TRUE;
        case IDCANCEL: Close(*m); return TRUE;
        default: return FALSE;
      }
    }
    case WM_CLOSE:
      if (m) Close(*m);
      else EndDialog(dialog, IDCANCEL);
      return TRUE;
    default: return FALSE;
  }
}

// The creation parameter points at the caller's int, which holds the first date shown and receives
// the chosen one. It lies on ChooseNoteDate's stack, which is still there because the dialog is
// modal.
INT_PTR NoteDateProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      ui::CreateDateControl(dialog, kNoteDate, kNoteDatePlace, *reinterpret_cast<int*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        const auto day = static_cast<int>(SendDlgItemMessageA(dialog, kNoteDate, ui::KVDM_GETVALUE, 0, 0));
        // OK without a valid date beeps and leaves the dialog open, so that IDOK comes with a
        // positive day.
        if (day <= 0) {
          MessageBeep(MB_ICONERROR);
          return TRUE;
        }
        *reinterpret_cast<int*>(GetWindowLongPtrA(dialog, GWLP_USERDATA)) = day;
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

// For trying: a few formatted notes in a storage of its own.
void OpenMasterForTrying(HWND owner) {
  c4_Storage notes;
  c4_View view = GetNotesView(notes);
  const char* rtf[] = {
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red192\\green0\\blue0;}\\f0\\fs20 Dentist at "
      "\\cf1\\b 10:30\\cf0\\b0 , then \\i lunch\\i0 .\\par}",
      "{\\rtf1\\ansi Buy stamps and call the garage about the winter tyres before Friday\\par}",
      "{\\rtf1\\ansi\\pard\\qc Birthday party\\par}",
  };
  const int days[] = {c_Date(12, 18, 2026).GetDayNumber(), c_Date(12, 21, 2026).GetDayNumber(),
                      c_Date(1, 3, 2027).GetDayNumber()};
  for (int i = 0; i < 3; ++i) AddNote(view, days[i], rtf[i]);
  NoteMasterHost host;
  host.notes = &notes;
  host.noteFont.SetFaceName("Arial");
  host.noteFont.lfHeight = ui::FontHeightForPoints(10);
  host.headerFont.SetFaceName("Arial");
  host.headerFont.lfHeight = ui::FontHeightForPoints(11);
  host.headerFont.lfWeight = 700;
  host.today = days[0];
  RunNoteMaster(owner, host);
  // The view is fetched again for the count, which then includes notes added, imported or deleted
  // in the dialog.
  win::ReportDialogResult("\"notes\": " + std::to_string(GetNotesView(notes).GetSize()));
}

void OpenNoteDateForTrying(HWND owner) {
  const int day = ChooseNoteDate(owner, 0);
  if (day > 0) win::ReportDialogResult("\"day_number\": " + std::to_string(day));
}

KORVEL_DIALOG_TEMPLATE(kMaster, OpenMasterForTrying);
KORVEL_DIALOG_TEMPLATE(kNoteDateDialog, OpenNoteDateForTrying);

}  // namespace

// Both bounds are inclusive, and 0 means none. They are tested before the text because that needs
// the note's RTF parsed. The search runs over the parsed text, so formatting words such as "par"
// are not found by accident.
std::vector<int> FilterNotes(const c4_View& view, const NoteFilter& filter) {
  const std::u32string needle = Unicode(filter.text);
  std::vector<int> rows;
  for (int row = 0; row < view.GetSize(); ++row) {
    const int day = view.GetInt(row, NoteDateProp());
    if (filter.notBefore && day < filter.notBefore) continue;
    if (filter.notAfter && day > filter.notAfter) continue;
    if (!needle.empty()) {
      const rtf::Document note = rtf::ReadRtf(ReadNoteText(view, row));
      if (rtf::FindText(note, 0, rtf::Length(note), needle, false, false) < 0) continue;
    }
    rows.push_back(row);
  }
  // The rows come out by date, and the stable sort keeps notes of one day in the order of the
  // view.
  std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
    return view.GetInt(a, NoteDateProp()) < view.GetInt(b, NoteDateProp());
  });
  return rows;
}

// The last day is found as the day before the first of the next month, which needs no month
// lengths or leap years: for February 2028 it is 1 March less one, the 29th. December goes over
// into January of the next year.
int MonthBound(int dayNumber, bool last) {
  const c_Date d(dayNumber);
  if (!last) return c_Date(d.GetMonth(), 1, d.GetYear()).GetDayNumber();
  const int month = d.GetMonth() == 12 ? 1 : d.GetMonth() + 1;
  const int year = d.GetMonth() == 12 ? d.GetYear() + 1 : d.GetYear();
  return c_Date(month, 1, year).GetDayNumber() - 1;
}

int YearBound(int dayNumber, bool last) {
  const c_Date d(dayNumber);
  return last ? c_Date(12, 31, d.GetYear()).GetDayNumber() : c_Date(1, 1, d.GetYear()).GetDayNumber();
}

// Returns when the dialog is closed; a host without notes opens nothing. The previous g_master is
// put back afterwards, so a call made while another list is open leaves the outer one working.
void RunNoteMaster(HWND owner, NoteMasterHost& host) {
  if (!host.notes) return;
  Master master;
  master.host = &host;
  master.context.background = host.background;
  master.context.customColors = host.customColors;
  master.context.paragraphDefaults = host.paragraphDefaults;
  // Points straight into the host, so a change of units in the paragraph dialog reaches it at
  // once.
  master.context.units = &host.units;
  Master* outer = g_master;
  g_master = &master;
  DialogBoxParamA(kMasterName, owner, MasterProc, host.dialogParam);
  g_master = outer;
}

// Gives 0 when the user cancels and also when the dialog cannot be created, since the result is
// then not IDOK either.
int ChooseNoteDate(HWND owner, int dayNumber) {
  int day = dayNumber;
  if (DialogBoxParamA(kNoteDateName, owner, NoteDateProc, reinterpret_cast<LPARAM>(&day)) != IDOK) return 0;
  return day;
}

LPARAM LastNoteMasterParameter() { return g_lastParameter; }

}  // namespace korvel::notes
