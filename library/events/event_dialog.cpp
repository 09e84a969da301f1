/*
 * Runs the modal event definition dialog on a working copy, so Cancel has nothing to undo.
 * RunEventDialog keeps the state on its stack and passes it through DialogBoxParamA; AddEventProc
 * stores the pointer in the window, where StateOf finds it again. Buttons and pages write rule,
 * type and time into s.working, while the description lives apart in s.shown together with its
 * protected word until Ok joins the two in the caller's event. The loading and editing flags mark
 * changes the code makes itself, so that notifications are not mistaken for the user's. Finish
 * ends both outcomes: pages first, then the working copy, then the dialog.
 */
#include "library/events/event_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/datetext.h"
#include "library/events/event_dialog_pages.h"
#include "library/events/event_presets.h"
#include "library/events/rule_text.h"
#include "library/ui/char_map.h"
#include "library/ui/file_dialogs.h"
#include "library/ui/time_control.h"
#include "platform/locale/locale.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"

namespace korvel::events {

namespace win = korvel::win;
using win::ControlKind;

namespace {

// Largest alarm offset in days, either way: Init clamps a stored offset to it and StepOffset
// refuses to pass it.
constexpr int kDayOffsetLimit = 99;

// kEvTime has no entry here: Init creates that control and hands it kEvTimeFrame. The four type
// buttons need consecutive ids, because CheckRadioButton clears the whole range from the first to
// the last.
const win::DialogTemplate kAddEventTemplate{
    "DLG_ADDEVENT", "Korvel - Define Event", 330, 356,
    {
        {kEvTextLabel, ControlKind::Static, "Description", 6, 6, 120, 8},
        {kEvText, ControlKind::Edit, "", 6, 16, 218, 14, WS_TABSTOP},
        {kEvTokenOrdinal, ControlKind::Button, "nth", 228, 16, 24, 14, WS_TABSTOP},
        {kEvTokenNumber, ControlKind::Button, "n", 254, 16, 20, 14, WS_TABSTOP},
        {kEvInsert, ControlKind::Button, "Insert", 278, 16, 46, 14, WS_TABSTOP},
        {kEvSummaryFrame, ControlKind::GroupBox, "Occurrence Summary", 6, 36, 206, 64},
        {kRuleSummaryControls[0], ControlKind::Static, "", 12, 47, 194, 9},
        {kRuleSummaryControls[1], ControlKind::Static, "", 12, 57, 194, 9},
        {kRuleSummaryControls[2], ControlKind::Static, "", 12, 67, 194, 9},
        {kRuleSummaryControls[3], ControlKind::Static, "", 12, 77, 194, 9},
        {kRuleSummaryControls[4], ControlKind::Static, "", 12, 87, 194, 9},
        {kEvTypeFrame, ControlKind::GroupBox, "Type", 218, 36, 106, 64},
        {kEvTypeEvent, ControlKind::RadioButton, "Event", 226, 47, 92, 10, WS_TABSTOP | WS_GROUP},
        {kEvTypeAlarm, ControlKind::RadioButton, "Event+Alarm", 226, 59, 92, 10},
        {kEvTypeAlarmOnly, ControlKind::RadioButton, "Alarm", 226, 71, 92, 10},
        {kEvTypeApplication, ControlKind::RadioButton, "Application", 226, 83, 92, 10},
        {kEvYearly, ControlKind::Button, "Yearly", 6, 106, 40, 14, WS_TABSTOP},
        {kEvMonthly, ControlKind::Button, "Monthly", 48, 106, 40, 14, WS_TABSTOP},
        {kEvWeekly, ControlKind::Button, "Weekly", 90, 106, 40, 14, WS_TABSTOP},
        {kEvDaily, ControlKind::Button, "Daily", 132, 106, 38, 14, WS_TABSTOP},
        {kEvOnce, ControlKind::Button, "Once", 172, 106, 40, 14, WS_TABSTOP},
        {kEvTimeLabel, ControlKind::Static, "Alarm Time:", 160, 129, 48, 8},
        {kEvTimeFrame, ControlKind::Frame, "", 210, 126, 96, 14},
        {kEvOffsetBack, ControlKind::Button, "<", 6, 126, 16, 14, WS_TABSTOP},
        {kEvOffsetReset, ControlKind::Button, "...", 24, 126, 110, 14, WS_TABSTOP},
        {kEvOffsetForward, ControlKind::Button, ">", 136, 126, 16, 14, WS_TABSTOP},
        {kEvTab, ControlKind::Tab, "", 6, 146, 318, 184, WS_TABSTOP},
        {kEvPageFrame, ControlKind::Frame, "", 10, 162, 310, 164},
        {kEvHelp, ControlKind::Button, "Help", 6, 336, 50, 14, WS_TABSTOP},
        {IDOK, ControlKind::DefaultButton, "OK", 218, 336, 50, 14, WS_TABSTOP},
        {IDCANCEL, ControlKind::Button, "Cancel", 274, 336, 50, 14, WS_TABSTOP},
    }};

// `korvel dialog DLG_ADDEVENT` opens it on sample data of the command's own.
KORVEL_DIALOG_TEMPLATE(kAddEventTemplate);

// Indexed by the kType constants below, so both must keep the same order.
const int kTypeButtons[] = {kEvTypeEvent, kEvTypeAlarm, kEvTypeAlarmOnly, kEvTypeApplication};
// Values 0 to 2 are also the mode stored in c_EventTime. 3 exists just in this dialog: an
// application is stored as the application flag plus mode 1.
constexpr int kTypeEvent = 0, kTypeAlarm = 1, kTypeAlarmOnly = 2, kTypeApplication = 3;

// Null until WM_INITDIALOG has stored the pointer; Windows sends a dialog some messages before
// that, hence the null checks in the callers.
EventDialogState* StateOf(HWND w) { return reinterpret_cast<EventDialogState*>(GetWindowLongPtrA(w, GWLP_USERDATA)); }

void ShowControl(HWND w, int id, bool show) { ShowWindow(GetDlgItem(w, id), show ? SW_SHOW : SW_HIDE); }
void EnableControl(HWND w, int id, bool enable) { EnableWindow(GetDlgItem(w, id), enable ? TRUE : FALSE); }

// Reads the working copy, so call it after the rule has been changed, not before.
void RefreshSummary(EventDialogState& s) {
  std::array<std::string, 5> lines = RuleSummaryLines(*s.working);
  for (std::size_t i = 0; i < lines.size(); ++i) SetDlgItemTextA(s.dialog, kRuleSummaryControls[i], lines[i].c_str());
}

// The two leading spaces of the lead text are dropped because here it is a button's caption.
void RefreshOffsetText(EventDialogState& s) {
  std::string lead = AlarmLeadText(*s.working);
  if (lead.rfind("  ", 0) == 0) lead.erase(0, 2);
  SetDlgItemTextA(s.dialog, kEvOffsetReset, lead.c_str());
}

// Call after every change of s.shown.token: a text holds at most one protected word, and the
// length limit depends on which word it is. EM_LIMITTEXT restrains typing and pasting but not text
// set by code, so InsertToken and Ok check the length themselves.
void RefreshTokenButtons(EventDialogState& s) {
  const bool free = s.shown.token == TextToken::kNone;
  EnableControl(s.dialog, kEvTokenOrdinal, free);
  EnableControl(s.dialog, kEvTokenNumber, free);
  SendDlgItemMessageA(s.dialog, kEvText, EM_LIMITTEXT, ShownTextLimit(s.shown.token), 0);
}

// Falls back to a plain event when no button is checked, so the result is a valid index into
// kTypeButtons.
int SelectedType(HWND w) {
  for (int i = 0; i < 4; ++i)
    if (IsDlgButtonChecked(w, kTypeButtons[i]) == BST_CHECKED) return i;
  return kTypeEvent;
}

// The type's labels, visibility and fields.  readTime: the user picked a type with an alarm
// while the time was hidden, so the description's time becomes the alarm time.
void ApplyType(EventDialogState& s, int mode, bool readTime) {
  HWND w = s.dialog;
  // Has to be read before the ShowControl calls below change the answer.
  const bool timeWasHidden = !IsWindowVisible(GetDlgItem(w, kEvTime));
  c_EventTime* time = s.working->GetTime();
  if (mode == kTypeApplication) {
    s.working->SetApplication(1);
    time->SetMode(1);
    // Clears the offset in the event but leaves s.dayOffset alone, so switching back to an alarm
    // type brings the user's offset back.
    time->SetDayOffset(0);
    SetDlgItemTextA(w, kEvInsert, "Browse");
    SetDlgItemTextA(w, kEvTextLabel, "Program");
    SetDlgItemTextA(w, kEvTimeLabel, "Launch Time:");
  } else {
    s.working->SetApplication(0);
    time->SetMode(mode);
    time->SetDayOffset(s.dayOffset);
    SetDlgItemTextA(w, kEvInsert, "Insert");
    SetDlgItemTextA(w, kEvTextLabel, "Description");
    SetDlgItemTextA(w, kEvTimeLabel, "Alarm Time:");
  }
  ShowControl(w, kEvTokenOrdinal, mode != kTypeApplication);
  ShowControl(w, kEvTokenNumber, mode != kTypeApplication);
  ShowControl(w, kEvTimeLabel, mode != kTypeEvent);
  ShowControl(w, kEvTime, mode != kTypeEvent);
  for (int id : {kEvOffsetBack, kEvOffsetReset, kEvOffsetForward}) {
    ShowControl(w, id, mode == kTypeAlarm);
    EnableControl(w, id, mode != kTypeEvent);
  }
  // Applications are left out because their text is a program path, not a description that may
  // name a time.
  if (readTime && timeWasHidden && (mode == kTypeAlarm || mode == kTypeAlarmOnly)) {
    // The time comes as hour * 100 + minute: 1430 gives hour 14 and minute 30. A negative result
    // leaves the time as it was.
    int hhmm = TimeFromText(win::GetDlgItemString(w, kEvText), s.host->timeLocale, s.host->alarmLead);
    if (hhmm >= 0) {
      // The fields are set directly below, so a change notice from the control is ignored
      // meanwhile.
      s.loading = true;
      SendDlgItemMessageA(w, kEvTime, korvel::ui::KVTM_SETVALUE, static_cast<WPARAM>(hhmm), 0);
      s.loading = false;
      time->SetHour(hhmm / 100);
      time->SetMinute(hhmm % 100);
    }
  }
  RefreshOffsetText(s);
}

// Inserts the protected word at the caret (over the selection), room allowing.
void InsertToken(EventDialogState& s, TextToken token) {
  if (s.shown.token != TextToken::kNone) return;
  HWND field = GetDlgItem(s.dialog, kEvText);
  std::string text = win::GetWindowString(field);
  DWORD from = 0, to = 0;
  SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  const std::string word = TokenWord(token);
  // Puts the selection ends in order and inside the text, which keeps substr in range and the
  // subtraction below from wrapping.
  std::size_t a = std::min<std::size_t>(std::min(from, to), text.size());
  std::size_t b = std::min<std::size_t>(std::max(from, to), text.size());
  // Length after the insertion: with 10 characters, 4 of them selected, and a word of 3, it is 10
  // - 4 + 3 = 9. When it is too long, text and state stay untouched.
  if (text.size() - (b - a) + word.size() > ShownTextLimit(token)) {
    MessageBeep(0xFFFFFFFF);
    return;
  }
  s.shown = ShownText{text.substr(0, a) + word + text.substr(b), token, a};
  RefreshTokenButtons(s);
  // SetWindowTextA raises EN_CHANGE; the flag keeps TextChanged out, since s.shown is already up
  // to date.
  s.editing = true;
  SetWindowTextA(field, s.shown.text.c_str());
  s.editing = false;
  SendMessageA(field, EM_SETSEL, a + word.size(), static_cast<LPARAM>(a + word.size()));
  SetFocus(field);
}

// The description field's own procedure: edits that touch the protected word take all of it
// and end its protection; other edits move it along.
LRESULT TextFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
  EventDialogState* s = StateOf(GetParent(field));
  // Until Init has stored the previous procedure there is nothing to forward to.
  if (!s || !s->textProc) return 0;
  TextEditKind kind = TextEditKind::kInsert;
  bool edit = false;
  if (message == WM_CHAR) {
    char c = static_cast<char>(wParam);
    // The unsigned cast lets characters from 0x80 up count as edits where char is signed. Other
    // control characters, such as those of Ctrl+V, take the plain path, and TextChanged checks the
    // word afterwards.
    edit = c == '\b' || static_cast<unsigned char>(c) >= 0x20;
    if (c == '\b') kind = TextEditKind::kBackspace;
  } else if (message == WM_KEYDOWN && wParam == VK_DELETE) {
    edit = true;
    kind = TextEditKind::kDelete;
  }
  if (!edit || s->shown.token == TextToken::kNone)
    return CallWindowProcA(s->textProc, field, message, wParam, lParam);

  // Taken afresh from the field, so the selection offsets and the token test refer to what it
  // holds now.
  s->shown.text = win::GetWindowString(field);
  DWORD from = 0, to = 0;
  CallWindowProcA(s->textProc, field, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  TokenEdit e = WidenEditOverToken(s->shown, from, to, kind);
  // The selection is widened first and the original key forwarded after it, so the edit control
  // itself replaces or deletes the whole word in one step. Protection ends before that, which also
  // frees the token buttons and resets the limit.
  if (e.touchesToken) {
    s->shown.token = TextToken::kNone;
    RefreshTokenButtons(*s);
    CallWindowProcA(s->textProc, field, EM_SETSEL, e.from, static_cast<LPARAM>(e.to));
    s->editing = true;
    LRESULT r = CallWindowProcA(s->textProc, field, message, wParam, lParam);
    s->editing = false;
    return r;
  }
  // The range the edit replaces, to move the word along.
  std::size_t a = e.from, b = e.to;
  // Without a selection, Backspace takes the character before the caret and Delete the one after
  // it; at the respective end of the text nothing is taken and the range stays empty.
  if (a == b && kind == TextEditKind::kBackspace && a > 0) a -= 1;
  if (a == b && kind == TextEditKind::kDelete && b < s->shown.text.size()) b += 1;
  const std::size_t before = s->shown.text.size();
  s->editing = true;
  LRESULT r = CallWindowProcA(s->textProc, field, message, wParam, lParam);
  s->editing = false;
  const std::size_t after = win::GetWindowString(field).size();
  // Derived from the lengths, because the control may refuse a key at its limit. With 10
  // characters, 2 selected and one typed, the new length is 9 and 9 + 2 - 10 = 1 was inserted; a
  // refused key without a selection gives 0.
  const std::size_t inserted = after + (b - a) - before;
  s->shown.at = TokenAfterEdit(s->shown, a, b, inserted);
  s->shown.text = win::GetWindowString(field);
  return r;
}

// A change of the field that did not pass the field's procedure (a paste over everything, a cut
// on real windows): the word stays protected only while it still stands where it was.
void TextChanged(EventDialogState& s) {
  // Changes made by the dialog's own code keep s.shown current themselves; testing the word
  // halfway through them would compare against an old position.
  if (s.loading || s.editing) return;
  s.shown.text = win::GetDlgItemString(s.dialog, kEvText);
  if (s.shown.token == TextToken::kNone) return;
  const std::string word = TokenWord(s.shown.token);
  // The length test must come first, as compare throws when the position lies beyond the text. A
  // word of 3 at position 8 needs at least 11 characters.
  if (s.shown.at + word.size() > s.shown.text.size() || s.shown.text.compare(s.shown.at, word.size(), word) != 0) {
    s.shown.token = TextToken::kNone;
    RefreshTokenButtons(s);
  }
}

// Sends the picked character as WM_CHAR, so it passes TextFieldProc like a typed key and the
// protected word is moved or released by the same rules. The unsigned cast keeps codes above 127
// from being sign-extended.
void InsertCharacter(EventDialogState& s) {
  int character = 0;
  if (!korvel::ui::PickCharacter(s.dialog, character, &s.host->eventsFont) || character == 0) return;
  HWND field = GetDlgItem(s.dialog, kEvText);
  SetFocus(field);
  SendMessageA(field, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(character)), 0);
}

// The file dialog gets the path without its quotes; they are put back when the chosen path
// contains a space and count toward the stored length. Cancelling leaves the field as it was.
void BrowseProgram(EventDialogState& s) {
  std::string path = win::GetDlgItemString(s.dialog, kEvText);
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  if (!korvel::ui::ChooseFile(s.dialog, korvel::ui::kProgramFile, path)) return;
  if (path.find(' ') != std::string::npos) path = "\"" + path + "\"";
  if (path.size() > kStoredTextMax) {
    // Cutting the path would launch some other program; the user must choose a shorter one.
    MessageBoxA(s.dialog, kProgramPathTooLong, kKorvelError, MB_OK | MB_ICONERROR);
    return;
  }
  s.shown = ShownText{path, TextToken::kNone, 0};
  RefreshTokenButtons(s);
  s.editing = true;
  SetDlgItemTextA(s.dialog, kEvText, path.c_str());
  s.editing = false;
}

// A delta of 0 resets to no offset. A step past the limit is refused, not clamped: at 99, one more
// day gives 100, which beeps and leaves 99.
void StepOffset(EventDialogState& s, int delta) {
  int next = delta == 0 ? 0 : s.dayOffset + delta;
  if (next < -kDayOffsetLimit || next > kDayOffsetLimit) {
    MessageBeep(0xFFFFFFFF);
    return;
  }
  s.dayOffset = next;
  s.working->GetTime()->SetDayOffset(next);
  RefreshOffsetText(s);
}

// The preset changes the working copy first; summary and pages are then redrawn from it.
void RunPreset(EventDialogState& s, EventPreset preset) {
  ApplyEventPreset(*s.working, preset, s.host->dialogDate, s.host->currentDate);
  RefreshSummary(s);
  ReloadPages(s, nullptr);
}

// The tab number doubles as the page index, so tabs and s.pages must share one order.
void ShowPage(EventDialogState& s) {
  LRESULT current = SendDlgItemMessageA(s.dialog, kEvTab, TCM_GETCURSEL, 0, 0);
  for (int i = 0; i < kPageCount; ++i)
    if (s.pages[i]) ShowWindow(s.pages[i], i == current ? SW_SHOW : SW_HIDE);
}

// Clearing the handles makes a second call harmless, which matters because Ok calls this and then
// Finish does so again.
void DestroyPages(EventDialogState& s) {
  for (HWND& page : s.pages) {
    if (page) DestroyWindow(page);
    page = nullptr;
  }
}

// Shared by OK, Cancel and closing. The pages go before the working copy, so nothing they do while
// being destroyed can meet a freed event. The null pointer tells RunEventDialog that there is
// nothing left to release.
void Finish(EventDialogState& s, INT_PTR result) {
  DestroyPages(s);
  if (s.working) s.host->store->DestroyEvent(s.working);
  s.working = nullptr;
  EndDialog(s.dialog, result);
}

void Ok(EventDialogState& s) {
  std::string text = win::GetDlgItemString(s.dialog, kEvText);
  if (text.size() > ShownTextLimit(s.shown.token)) text.resize(ShownTextLimit(s.shown.token));
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  // Trailing blanks are already gone, so a text of spaces counts as empty too. The dialog stays
  // open with nothing changed.
  if (text.empty()) {
    MessageBoxA(s.dialog, kEventNameEmpty, kKorvelError, MB_OK);
    return;
  }
  DestroyPages(s);
  c_Event& edited = *s.edited;
  // From here on the caller's event changes. SetText has to follow CopyFrom, because the working
  // copy does not hold the typed description.
  edited.CopyFrom(s.working);
  ShownText shown = s.shown;
  // Trimming took characters from the end alone, so the word's position in shown.at still fits the
  // trimmed text.
  shown.text = text;
  edited.SetText(TurnTokenBack(shown).c_str());
  edited.RecomputeFixedDay();
  edited.SetObsolete(edited.IsObsolete(s.host->currentDate) ? 1 : 0);
  edited.SetTimestamp(0);
  // The stamp is read back from the event because SetTimestamp, unlike StoreTimestamp, need not
  // keep the 0 it is given.
  s.host->store->SetNewestTimestamp(edited.GetTimestamp());
  Finish(s, 1);
}

void Init(HWND w, EventDialogState& s) {
  s.dialog = w;
  s.working = s.host->store->NewEvent();
  s.working->CopyFrom(s.edited);
  s.working->SetDate(s.host->dialogDate);

  // Filling the controls raises the same notifications as the user's edits; they are ignored until
  // the flag is cleared below.
  s.loading = true;
  static const char* const kTabs[] = {"Settings", "When", "Shifts/Bounds", "Suppressed"};
  for (int i = 0; i < kPageCount; ++i) {
    TCITEMA item;
    item.pszText = kTabs[i];
    SendDlgItemMessageA(w, kEvTab, TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  CreatePages(s);

  // From here the field's messages go through TextFieldProc, which forwards them to the procedure
  // saved here.
  s.textProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(GetDlgItem(w, kEvText), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TextFieldProc)));
  s.shown = ShowTextToken(s.edited->GetText());
  RefreshTokenButtons(s);
  SetDlgItemTextA(w, kEvText, s.shown.text.c_str());

  const c_EventTime* time = s.working->GetTime();
  // The application flag outranks the stored mode; clamping the mode to 0..2 keeps it a valid
  // index into kTypeButtons.
  int mode = s.working->GetApplication() ? kTypeApplication : std::clamp(time->GetMode(), 0, 2);
  CheckRadioButton(w, kEvTypeEvent, kEvTypeApplication, kTypeButtons[mode]);
  // Must exist before ApplyType, which shows or hides it. 14:30 is passed as 14 * 100 + 30 = 1430.
  korvel::ui::CreateTimeControl(w, kEvTime, kEvTimeFrame, time->GetHour() * 100 + time->GetMinute());
  // Set before ApplyType, which writes it back for the types other than application: a stored
  // offset of 120 becomes 99 in the working copy.
  s.dayOffset = std::clamp(time->GetDayOffset(), -kDayOffsetLimit, kDayOffsetLimit);
  RefreshSummary(s);
  // With false, the event's own time stands and is not replaced by one found in its description.
  ApplyType(s, mode, false);
  s.loading = false;

  // TCM_SETCURSEL sends no TCN_SELCHANGE, so the page has to be shown by hand.
  SendDlgItemMessageA(w, kEvTab, TCM_SETCURSEL, kTabWhen, 0);
  ShowPage(s);
  HWND field = GetDlgItem(w, kEvText);
  SetFocus(field);
  SendMessageA(field, EM_SETSEL, 0, -1);
}

INT_PTR AddEventProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  EventDialogState* s = StateOf(w);
  switch (message) {
    case WM_INITDIALOG:
      // Stored before Init runs, because TextFieldProc and the notifications Init sets off look
      // the state up through the window.
      SetWindowLongPtrA(w, GWLP_USERDATA, lParam);
      Init(w, *reinterpret_cast<EventDialogState*>(lParam));
      return FALSE;  // the focus is set
    // wParam carries a page's window handle, which is passed on to ReloadPages; the summary is
    // rebuilt from the working copy as well.
    case kPageChanged:
      if (s) {
        RefreshSummary(*s);
        ReloadPages(*s, reinterpret_cast<HWND>(wParam));
      }
      return TRUE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (!s) return FALSE;
      if (header->idFrom == static_cast<UINT_PTR>(kEvTab) && header->code == TCN_SELCHANGE) {
        ShowPage(*s);
        return TRUE;
      }
      if (header->idFrom == static_cast<UINT_PTR>(kEvTime) && header->code == korvel::ui::KVTN_CHANGED) {
        int hhmm = reinterpret_cast<korvel::ui::NMTIMECHANGE*>(lParam)->hhmm;
        // A negative value is no usable time, so the working copy keeps its last one.
        if (!s->loading && hhmm >= 0) {
          s->working->GetTime()->SetHour(hhmm / 100);
          s->working->GetTime()->SetMinute(hhmm % 100);
        }
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND: {
      if (!s) return FALSE;
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == kEvText) {
        if (code == EN_CHANGE) TextChanged(*s);
        return TRUE;
      }
      if (code != BN_CLICKED) return FALSE;
      switch (id) {
        case kEvTokenOrdinal: InsertToken(*s, TextToken::kOrdinal); return TRUE;
        case kEvTokenNumber: InsertToken(*s, TextToken::kNumber); return TRUE;
        case kEvInsert:
          // One button with two tasks; the flag tested here is the one ApplyType sets along with
          // the button's caption.
          if (s->working->GetApplication()) BrowseProgram(*s);
          else InsertCharacter(*s);
          return TRUE;
        case kEvYearly: RunPreset(*s, EventPreset::kYearly); return TRUE;
        case kEvMonthly: RunPreset(*s, EventPreset::kMonthly); return TRUE;
        case kEvWeekly: RunPreset(*s, EventPreset::kWeekly); return TRUE;
        case kEvDaily: RunPreset(*s, EventPreset::kDaily); return TRUE;
        case kEvOnce: RunPreset(*s, EventPreset::kOnce); return TRUE;
        case kEvTypeEvent:
        case kEvTypeAlarm:
        case kEvTypeAlarmOnly:
        case kEvTypeApplication:
          ApplyType(*s, SelectedType(w), true);
          ReloadPages(*s, s->pages[kTabWhen]);
          return TRUE;
        case kEvOffsetBack: StepOffset(*s, -1); return TRUE;
        case kEvOffsetReset: StepOffset(*s, 0); return TRUE;
        case kEvOffsetForward: StepOffset(*s, 1); return TRUE;
        case kEvHelp: win::ShowHelpTopic(w, "Jmp_Add"); return TRUE;
        case IDOK: Ok(*s); return TRUE;
        case IDCANCEL: Finish(*s, 0); return TRUE;
        default: return FALSE;
      }
    }
    case WM_CLOSE:
      if (s) Finish(*s, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// Note the inversion: the locale data says twelveHour, the time-from-text rule wants clock24.
TimeTextLocale CurrentTimeTextLocale() {
  const LocaleTimeInfo& info = UserLocaleTimeInfo();
  TimeTextLocale locale;
  locale.clock24 = !info.twelveHour;
  locale.markerFirst = info.amPmFirst;
  locale.am = info.am;
  locale.pm = info.pm;
  return locale;
}

// Without a store there is no working copy to edit, so the call ends like Cancel. The state may
// live on the stack because DialogBoxParamA returns only after the dialog has closed.
INT_PTR RunEventDialog(HWND parent, c_Event& ev, EventDialogHost& host) {
  if (!host.store) return 0;
  EventDialogState state;
  state.host = &host;
  state.edited = &ev;
  INT_PTR result = DialogBoxParamA("DLG_ADDEVENT", parent, AddEventProc, reinterpret_cast<LPARAM>(&state));
  // A dialog that never started leaves nothing behind.
  if (state.working) host.store->DestroyEvent(state.working);
  // DialogBoxParamA reports failure as 0 or -1; both become 0, so callers see a dialog that failed
  // to open as cancelled.
  return result == 1 ? 1 : 0;
}

}  // namespace korvel::events
