/*
 * Runs three modal dialogs: the filtered master list of events, the lookahead choice and the
 * reopening of acknowledged events. Each Run function keeps the dialog's state on its stack and
 * hands it through WM_INITDIALOG to the window's user data, where the dialog procedure finds it
 * again. In the master list a filter change leads to Refill, which rebuilds the rows from the
 * store, so that list box index i stands for rows[i]. Actions read the selection through that
 * mapping, change the store and set the host's changed flag for the caller. Dragging a row goes
 * through a replaced list box procedure.
 */
#include "library/events/master_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/datetext.h"
#include "library/events/event_row_look.h"
#include "library/events/list_dialogs.h"
#include "library/events/list_rules.h"
#include "library/ui/date_control.h"
#include "library/ui/dialog_controls.h"
#include "library/ui/event_row.h"
#include "library/ui/file_dialogs.h"
#include "library/ui/help.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"
#include "platform/windows/mouse.h"
#include "platform/windows/paint.h"

namespace korvel::events {

namespace win = korvel::win;
using win::ControlKind;
using korvel::ui::Choice;
using korvel::ui::Choose;
using korvel::ui::DateValue;
using korvel::ui::Enable;
using korvel::ui::SetDateValue;
using korvel::ui::Tick;
using korvel::ui::Ticked;

namespace {

// LBS_SORT must stay out of this style: the dialogs take a row's index as its index in their own
// vectors, so a box that sorted by itself would make them act on the wrong events. LBS_EXTENDEDSEL
// allows several rows to be selected, which SelectedRows relies on.
constexpr DWORD kRowListStyle = WS_TABSTOP | LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL | LBS_NOTIFY;
// The upper end of the lookahead in days, shared by the first value shown, the spin steps and the
// value read on OK, so that the three agree.
constexpr int kLookaheadMax = 30;
constexpr int kRowTextX = 2;
constexpr COLORREF kDropLine = 0x000000;

// The two date controls are not listed here: StartMaster creates kMelDate and kMelBefore from the
// frames kMelDateFrame and kMelBeforeFrame. The height of a drop-down list includes its opened
// part, which is why those entries are 60 or 100 high and overlap the controls below them.
const win::DialogTemplate kMasterTemplate{
    "DLG_MASTER", "Master Event List", 420, 262,
    {
        {kMelList, ControlKind::ListBox, "", 6, 6, 300, 150, kRowListStyle},
        {kMelAdd, ControlKind::Button, "Add...", 312, 6, 102, 14, WS_TABSTOP},
        {kMelEdit, ControlKind::Button, "Edit...", 312, 24, 102, 14, WS_TABSTOP},
        {kMelDelete, ControlKind::Button, "Delete", 312, 42, 102, 14, WS_TABSTOP},
        {kMelExport, ControlKind::Button, "Export...", 312, 60, 102, 14, WS_TABSTOP},
        {kMelBulkList, ControlKind::Button, "Event List...", 312, 84, 102, 14, WS_TABSTOP},
        {kMelBulkGroup, ControlKind::Button, "Group...", 312, 102, 102, 14, WS_TABSTOP},
        {kMelBulkLookahead, ControlKind::Button, "Lookahead...", 312, 120, 102, 14, WS_TABSTOP},
        {kMelPositionLabel, ControlKind::Static, "Event position", 312, 142, 102, 8},
        {kMelUp, ControlKind::Button, "Up", 312, 152, 49, 14, WS_TABSTOP},
        {kMelDown, ControlKind::Button, "Down", 365, 152, 49, 14, WS_TABSTOP},
        {kMelFilters, ControlKind::GroupBox, "Filters", 6, 160, 300, 96},
        {kMelDateOn, ControlKind::CheckBox, "Date", 12, 173, 42, 10, WS_TABSTOP},
        {kMelDateFrame, ControlKind::Frame, "", 56, 171, 88, 14},
        {kMelTextOn, ControlKind::CheckBox, "Text", 150, 173, 52, 10, WS_TABSTOP},
        {kMelText, ControlKind::Edit, "", 204, 171, 96, 14, WS_TABSTOP},
        {kMelListOn, ControlKind::CheckBox, "List", 12, 191, 42, 10, WS_TABSTOP},
        {kMelListChoice, ControlKind::DropDownList, "", 56, 189, 88, 100, WS_TABSTOP},
        {kMelGroupOn, ControlKind::CheckBox, "Group", 150, 191, 52, 10, WS_TABSTOP},
        {kMelGroupChoice, ControlKind::DropDownList, "", 204, 189, 96, 100, WS_TABSTOP},
        {kMelOtherOn, ControlKind::CheckBox, "Other", 12, 209, 42, 10, WS_TABSTOP},
        {kMelOtherChoice, ControlKind::DropDownList, "", 56, 207, 88, 60, WS_TABSTOP},
        {kMelObsoleteOn, ControlKind::CheckBox, "Obsolete", 150, 209, 52, 10, WS_TABSTOP},
        {kMelObsoleteChoice, ControlKind::DropDownList, "", 204, 207, 96, 60, WS_TABSTOP},
        {kMelBeforeLabel, ControlKind::Static, "On or before...", 150, 228, 54, 8},
        {kMelBeforeFrame, ControlKind::Frame, "", 204, 226, 96, 14},
        {kMelClearFilters, ControlKind::Button, "Clear Filters", 12, 234, 70, 14, WS_TABSTOP},
        {kMelAlphabetize, ControlKind::CheckBox, "Alphabetize list", 312, 176, 102, 10, WS_TABSTOP},
        {kMelHelp, ControlKind::Button, "Help", 312, 222, 102, 14, WS_TABSTOP},
        {IDOK, ControlKind::DefaultButton, "Close", 312, 240, 102, 14, WS_TABSTOP},
    }};

const win::DialogTemplate kLookaheadTemplate{
    "DLG_LOOKAHEAD", "Korvel - Set Lookahead", 180, 70,
    {
        {kLaOverride, ControlKind::CheckBox, "Override default value", 6, 6, 168, 10, WS_TABSTOP},
        {kLaLabel, ControlKind::Static, "Show events", 6, 24, 46, 8},
        {kLaField, ControlKind::Edit, "", 54, 22, 24, 12, WS_TABSTOP | ES_NUMBER},
        {kLaSpin, ControlKind::Spin, "", 78, 22, 10, 12},
        {kLaDays, ControlKind::Static, "days in advance", 92, 24, 82, 8},
        {IDOK, ControlKind::DefaultButton, "OK", 68, 48, 50, 14, WS_TABSTOP},
        {IDCANCEL, ControlKind::Button, "Cancel", 124, 48, 50, 14, WS_TABSTOP},
    }};

const win::DialogTemplate kReopenTemplate{
    "DLG_UNACKNOWLEDGE", "Reopen Acknowledged Events", 300, 244,
    {
        {kReUpperLabel, ControlKind::Static, "Current or Upcoming Events", 6, 5, 230, 10},
        {kReUpper, ControlKind::ListBox, "", 6, 16, 288, 80, kRowListStyle},
        {kReUpperReopen, ControlKind::Button, "Reopen", 244, 98, 50, 14, WS_TABSTOP},
        {kReLowerLabel, ControlKind::Static, "Past Remain-Until-Acknowledged Events", 6, 116, 230, 10},
        {kReLower, ControlKind::ListBox, "", 6, 127, 288, 69, kRowListStyle},
        {kReLowerReopen, ControlKind::Button, "Reopen", 244, 198, 50, 14, WS_TABSTOP},
        {kReHelp, ControlKind::Button, "Help", 6, 224, 50, 14, WS_TABSTOP},
        {IDOK, ControlKind::DefaultButton, "Close", 244, 224, 50, 14, WS_TABSTOP},
    }};

KORVEL_DIALOG_TEMPLATE(kMasterTemplate);
KORVEL_DIALOG_TEMPLATE(kLookaheadTemplate);
KORVEL_DIALOG_TEMPLATE(kReopenTemplate);
const bool kDragCursorRegistered = win::RegisterCursorResource(win::ThisModule(), "CUR_DRAG", 16, 16);

// ----- shared by the dialogs -----------------------------------------------------------------

void Error(HWND owner, const char* text) { MessageBoxA(owner, text, "Korvel", MB_OK | MB_ICONERROR); }

// The selected rows' indices, in order.
std::vector<int> SelectedRows(HWND list) {
  // The count is LB_ERR (-1) when the box cannot answer; the clamp to 0 then gives an empty vector
  // instead of a huge size.
  const auto n = static_cast<int>(SendMessageA(list, LB_GETSELCOUNT, 0, 0));
  std::vector<int> rows(static_cast<std::size_t>(std::max(0, n)));
  if (n > 0) SendMessageA(list, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(rows.data()));
  return rows;
}

// Empties the box before filling it, which also drops the selection and the scroll position. The
// texts go in by vector order, so row i belongs to texts[i].
void ResetRows(HWND list, const std::vector<std::string>& texts) {
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& t : texts) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
}

void PrepareRowList(HWND list) { SendMessageA(list, LB_SETITEMHEIGHT, 0, kEventRowHeight); }

// ----- the master list -------------------------------------------------------------------------

struct MasterState {
  MasterListHost* host = nullptr;
  HWND dialog = nullptr;
  HWND list = nullptr;
  std::vector<c_Event*> rows;
  std::vector<c_EventList*> lists;  // the "List" filter's entries
  // Set while code changes several controls at once. Their change notices arrive during those
  // calls and would otherwise refill the list from half-set filters; whoever sets it clears it and
  // then calls Refill once.
  bool loading = false;
  // The list box's own procedure, to which MasterListProc passes what it does not handle itself.
  WNDPROC listProc = nullptr;
  // Dragging a row.
  int pressedRow = -1;
  int pressedY = 0;
  bool dragging = false;
  int dropGap = -1;   // the row the dragged one goes before (rows.size(): the end)
  int scrolling = 0;  // -1 up, +1 down, 0 not
};

// Null until WM_INITDIALOG has stored the pointer, so the callers test it before use: a dialog
// gets messages before that one.
MasterState* StateOf(HWND w) { return reinterpret_cast<MasterState*>(GetWindowLongPtrA(w, GWLP_USERDATA)); }

c_EventStore& Store(MasterState& s) { return *s.host->dialog.store; }

bool Alphabetical(MasterState& s) { return Ticked(s.dialog, kMelAlphabetize); }

// "Today" of the date filters: the current date the library was given.
int Today(MasterState& s) { return s.host->dialog.currentDate.GetDayNumber(); }

// Turns the controls into the filters for MasterRows. A filter whose box is not ticked keeps the
// default of MasterFilters, and so does "List" when it is ticked with nothing chosen yet, since
// the choice is then -1 and fails the range test.
MasterFilters ReadFilters(MasterState& s) {
  HWND w = s.dialog;
  MasterFilters f;
  if (Ticked(w, kMelDateOn)) f.dayNumber = std::max(0, DateValue(w, kMelDate));
  if (Ticked(w, kMelTextOn)) f.text = win::GetDlgItemString(w, kMelText).substr(0, kMasterTextFilterMax);
  const int list = Choice(w, kMelListChoice);
  if (Ticked(w, kMelListOn) && list >= 0 && list < static_cast<int>(s.lists.size()))
    f.list = s.lists[static_cast<std::size_t>(list)];
  if (Ticked(w, kMelGroupOn)) f.groupId = GroupFilterId(s.host->dialog.groups, Choice(w, kMelGroupChoice));
  if (Ticked(w, kMelOtherOn)) f.other = Choice(w, kMelOtherChoice);
  if (Ticked(w, kMelObsoleteOn)) f.obsolete = Choice(w, kMelObsoleteChoice);
  const int before = DateValue(w, kMelBefore);
  // Without a usable date in the control the current date is the limit, so obsoleteDate is set
  // even while "Obsolete" is not ticked.
  f.obsoleteDate = before > 0 ? c_Date(before) : s.host->dialog.currentDate;
  return f;
}

// Fills the list from the filters; the row of `select` (if shown) is selected.
void Refill(MasterState& s, const c_Event* select = nullptr) {
  // Change notices raised while the controls are being set end here; see loading.
  if (s.loading) return;
  s.rows = MasterRows(Store(s), s.host->plugins, ReadFilters(s), Alphabetical(s));
  std::vector<std::string> texts;
  for (const c_Event* e : s.rows) texts.push_back(e->GetText());
  ResetRows(s.list, texts);
  for (std::size_t i = 0; i < s.rows.size(); ++i) {
    SendMessageA(s.list, LB_SETITEMDATA, i, reinterpret_cast<LPARAM>(s.rows[i]));
    // The selection was lost with the old rows, so only the given event is selected again, and
    // only if the filters still let it through. The comparison is by pointer: select must be the
    // record in the store, not a copy.
    if (select && s.rows[i] == select) SendMessageA(s.list, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
  }
}

// Maps the selected indices to events through rows. The vector it returns stays usable after a
// Refill as long as the events themselves live, unlike the indices.
std::vector<c_Event*> SelectedEvents(MasterState& s) {
  std::vector<c_Event*> events;
  for (int i : SelectedRows(s.list))
    if (i >= 0 && static_cast<std::size_t>(i) < s.rows.size()) events.push_back(s.rows[static_cast<std::size_t>(i)]);
  return events;
}

void EnableOrder(MasterState& s) {
  // A position can only be changed when the rows stand in their own order, so "Up" and "Down" are
  // off while the list is alphabetized. MasterListProc makes the same test before a drag.
  const bool on = !Alphabetical(s);
  for (int id : {kMelUp, kMelDown, kMelPositionLabel}) Enable(s.dialog, id, on);
}

// The date controls take their own message for this, so Enable is not used on them.
void EnableDate(HWND w, int id, bool on) { SendDlgItemMessageA(w, id, korvel::ui::KVDM_ENABLE, on ? TRUE : FALSE, 0); }

// "On or before..." goes with the "Obsolete only" choice.
void EnableBefore(MasterState& s) {
  const bool on = Ticked(s.dialog, kMelObsoleteOn) && Choice(s.dialog, kMelObsoleteChoice) == kObsoleteOnly;
  Enable(s.dialog, kMelBeforeLabel, on);
  EnableDate(s.dialog, kMelBefore, on);
  // Switching the limit off also puts it back to today, so a date chosen earlier does not come
  // back when "Obsolete only" is chosen again.
  if (!on) SetDateValue(s.dialog, kMelBefore, Today(s));
}

void FillChoices(MasterState& s) {
  HWND w = s.dialog;
  s.lists = ShownLists(Store(s));
  // Sorted before the names are added, so that choice k is lists[k], as ReadFilters and
  // StartMaster assume. The order is by character code: "Work" comes before "home". Lists with
  // equal names keep their table order.
  std::stable_sort(s.lists.begin(), s.lists.end(), [](c_EventList* a, c_EventList* b) { return a->Name() < b->Name(); });
  for (const c_EventList* l : s.lists)
    SendDlgItemMessageA(w, kMelListChoice, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(l->Name().c_str()));
  const c_EventGroupTable* groups = s.host->dialog.groups;
  // Groups are added in table order, since GroupFilterId gets the chosen index together with the
  // same table.
  if (groups)
    for (const c_EventGroup& g : *groups)
      SendDlgItemMessageA(w, kMelGroupChoice, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(g.name.c_str()));
  // Without groups there is nothing the "Group" filter could hold.
  Enable(w, kMelGroupOn, groups && !groups->empty());
  for (const char* o : {"Applications", "Alarms"})
    SendDlgItemMessageA(w, kMelOtherChoice, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(o));
  for (const char* o : {"Non-obsolete only", "Obsolete only"})
    SendDlgItemMessageA(w, kMelObsoleteChoice, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(o));
  // All filters begin unticked, so their controls begin disabled; StartMaster turns the list
  // choice on again when the host gives a start day.
  for (int id : {kMelText, kMelListChoice, kMelGroupChoice, kMelOtherChoice, kMelObsoleteChoice}) Enable(w, id, false);
}

// Sets up the controls with loading set and fills the list once at the end. A start day other than
// 0 opens the list narrowed to that day and to the host's selected list; with 0 no filter is
// ticked and the date control merely shows today.
void StartMaster(HWND w, MasterState& s) {
  s.dialog = w;
  s.list = GetDlgItem(w, kMelList);
  PrepareRowList(s.list);
  s.loading = true;
  const int day = s.host->startDay;
  korvel::ui::CreateDateControl(w, kMelDate, kMelDateFrame, day ? day : Today(s));
  korvel::ui::CreateDateControl(w, kMelBefore, kMelBeforeFrame, Today(s));
  EnableDate(w, kMelDate, day != 0);
  EnableDate(w, kMelBefore, false);
  Enable(w, kMelBeforeLabel, false);
  FillChoices(s);
  if (day != 0) {
    Tick(w, kMelDateOn, true);
    Tick(w, kMelListOn, true);
    Enable(w, kMelListChoice, true);
    const c_EventList* selected = Store(s).FindListByGuid(&s.host->selectedList, true);
    // A selected list that is not among the shown ones leaves the choice empty, and ReadFilters
    // then applies no list filter although the box is ticked.
    auto at = std::find(s.lists.begin(), s.lists.end(), selected);
    if (selected && at != s.lists.end()) Choose(w, kMelListChoice, static_cast<int>(at - s.lists.begin()));
  }
  // The tick must come before EnableOrder and Refill, since both read the box.
  Tick(w, kMelAlphabetize, true);
  EnableOrder(s);
  SetFocus(GetDlgItem(w, kMelDateOn));
  // Has to be cleared before the call below, or Refill would return at once and leave the list
  // empty.
  s.loading = false;
  Refill(s);
}

// A filter's box ticked or cleared.
void FilterTicked(MasterState& s, int box) {
  HWND w = s.dialog;
  const bool on = Ticked(w, box);
  s.loading = true;
  switch (box) {
    case kMelDateOn:
      EnableDate(w, kMelDate, on);
      if (!on) SetDateValue(w, kMelDate, Today(s));
      break;
    case kMelTextOn:
      Enable(w, kMelText, on);
      if (!on) SetDlgItemTextA(w, kMelText, "");
      break;
    default: {
      // For the list, group, other and obsolete boxes the id of the choice must be the id of the
      // box plus 1. New ids that break this pairing would switch the wrong control.
      const int choice = box + 1;
      Enable(w, choice, on);
      if (!on) Choose(w, choice, -1);
      // Comes after the choice has been reset, because EnableBefore reads both the box and the
      // choice.
      if (box == kMelObsoleteOn) EnableBefore(s);
      break;
    }
  }
  s.loading = false;
  Refill(s);
}

// Brings all filters to their unticked state in one go. "Alphabetize list" is not a filter and
// keeps its setting.
void ClearFilters(MasterState& s) {
  HWND w = s.dialog;
  s.loading = true;
  for (int box : {kMelDateOn, kMelTextOn, kMelListOn, kMelGroupOn, kMelOtherOn, kMelObsoleteOn}) Tick(w, box, false);
  for (int choice : {kMelListChoice, kMelGroupChoice, kMelOtherChoice, kMelObsoleteChoice}) {
    Choose(w, choice, -1);
    Enable(w, choice, false);
  }
  SetDlgItemTextA(w, kMelText, "");
  Enable(w, kMelText, false);
  SetDateValue(w, kMelDate, Today(s));
  EnableDate(w, kMelDate, false);
  // Needs the "Obsolete" box already cleared above; it then disables the date limit and sets it to
  // today.
  EnableBefore(s);
  s.loading = false;
  Refill(s);
}

// Refuses a selection that holds a plug-in event, with its message.
bool RefusePlugins(MasterState& s, const std::vector<c_Event*>& events) {
  // One plug-in event is enough to refuse the whole selection; nothing is done for the others in
  // it.
  if (!HoldsPluginEvent(events)) return false;
  MessageBoxA(s.dialog, kPluginEventsRefused, "Korvel", MB_OK | MB_ICONINFORMATION);
  return true;
}

// The selection for an action that needs one: empty (after the message) when there is none.
std::vector<c_Event*> NeedSelection(MasterState& s) {
  std::vector<c_Event*> events = SelectedEvents(s);
  if (events.empty()) Error(s.dialog, kNoEventsSelected);
  return events;
}

// Picks the list for a new event: the one the filter shows, so that the event appears where the
// user is looking, else the default list unless it is marked deleted, else the first shown list.
// Null when no list is shown.
c_EventList* ListForNew(MasterState& s) {
  // The cast only undoes the const of MasterFilters: the pointer comes from lists, which holds
  // non-const records of the store.
  if (const c_EventList* chosen = ReadFilters(s).list) return const_cast<c_EventList*>(chosen);
  c_EventList* list = Store(s).DefaultList();
  if (list && !list->GetDeleted()) return list;
  std::vector<c_EventList*> shown = ShownLists(Store(s));
  return shown.empty() ? nullptr : shown.front();
}

// Lets the user fill in a temporary event and has the host store it. The temporary event is
// destroyed at the end on Cancel and on success alike, so the row to select afterwards is the
// record the host returns, not ev.
void Add(MasterState& s) {
  c_EventStore& store = Store(s);
  EventDialogHost& d = s.host->dialog;
  // The day of the date filter is proposed only while that filter is ticked; otherwise, or when
  // the control gives no day, the current date is used.
  const int day = Ticked(s.dialog, kMelDateOn) ? DateValue(s.dialog, kMelDate) : 0;
  c_Date date = day > 0 ? c_Date(day) : d.currentDate;
  c_Event* ev = store.NewEvent();
  ev->SetDateFields(date);
  ev->SetDate(date);
  if (c_EventList* list = ListForNew(s)) ev->SetListId(list->Id());
  d.dialogDate = date;
  if (RunEventDialog(s.dialog, *ev, d) == 1 && s.host->storeNewEvent) {
    if (c_Event* stored = s.host->storeNewEvent(s.dialog, *ev)) {
      s.host->changed = true;
      Refill(s, stored);
    }
  }
  store.DestroyEvent(ev);
}

void Edit(MasterState& s) {
  std::vector<c_Event*> events = SelectedEvents(s);
  if (events.size() != 1) {
    Error(s.dialog, kExactlyOneToEdit);
    return;
  }
  if (RefusePlugins(s, events)) return;
  c_Event* ev = events.front();
  EventDialogHost& d = s.host->dialog;
  c_Date date = d.currentDate;
  const int month = ev->GetMonth(), day = ev->GetDay(), year = ev->GetYear();
  // Parts of the date that the event leaves open are filled from the current date for the dialog.
  // An event with month 0, day 15 and year 0 opens on the 15th of the current month and year. Only
  // dialogDate gets this date here, not the event.
  date.SetDate(month >= 1 && month <= 12 ? month : date.GetMonth(), day >= 1 && day <= 31 ? day : date.GetDay(),
               year > 0 ? year : date.GetYear());
  d.dialogDate = date;
  // The dialog works on the event itself, so on a result of 1 it remains to propagate the change.
  // Any other result leaves without a Refill.
  if (RunEventDialog(s.dialog, *ev, d) != 1) return;
  Store(s).PropagateEvent(ev, kPropagateChange, true);
  s.host->changed = true;
  Refill(s, ev);
}

void Delete(MasterState& s) {
  std::vector<c_Event*> events = NeedSelection(s);
  // The empty test comes first so that the user sees one message at most: NeedSelection has
  // already shown its own.
  if (events.empty() || RefusePlugins(s, events)) return;
  char question[96];
  std::snprintf(question, sizeof question, kDeleteQuestion, events.size() == 1 ? "" : "s");
  if (MessageBoxA(s.dialog, question, "Korvel", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  DeleteEvents(Store(s), events);
  if (s.host->refreshDisplay) s.host->refreshDisplay();
  s.host->changed = true;
  // Needed at once, not just for display: rows still holds pointers to the events deleted above
  // until Refill replaces it.
  Refill(s);
}

// Writes the selected events to a file the user chooses. Plug-in events are not refused here,
// unlike in the actions that change events, and neither changed nor the rows are touched.
void Export(MasterState& s) {
  std::vector<c_Event*> events = NeedSelection(s);
  if (events.empty()) return;
  std::string path;
  if (!korvel::ui::ChooseFile(s.dialog, -korvel::ui::kEventsFile, path)) return;
  if (ExportEvents(Store(s), events, path)) {
    char text[64];
    std::snprintf(text, sizeof text, kEventsWritten, static_cast<int>(events.size()), events.size() == 1 ? "" : "s");
    MessageBoxA(s.dialog, text, kExportTitle, MB_OK | MB_ICONINFORMATION);
  }
  // Index -1 clears the selection of all rows. Cancelling the file choice returns earlier and
  // keeps the selection.
  SendMessageA(s.list, LB_SETSEL, FALSE, -1);
}

enum class Bulk { List, Group, Lookahead };

// Asks for one new value and gives it to all selected events. Each case runs its dialog, returns
// on Cancel and leaves the change as a function; the warning and the writing below are common to
// the three. Nothing is altered before the warning is answered with Yes.
void BulkChange(MasterState& s, Bulk what) {
  std::vector<c_Event*> events = NeedSelection(s);
  if (events.empty() || RefusePlugins(s, events)) return;
  c_EventStore& store = Store(s);
  const c_EventGroupTable empty;
  // A host without a group table gets an empty one, so the group dialog can still offer "(None)",
  // which takes the events out of their group.
  const c_EventGroupTable& groups = s.host->dialog.groups ? *s.host->dialog.groups : empty;
  std::function<void(c_Event&)> change;
  switch (what) {
    case Bulk::List: {
      const c_EventList* preset = SharedList(store, events);
      const INT_PTR chosen = RunAssignListDialog(s.dialog, store, preset ? &preset->Id() : nullptr);
      if (chosen == -1) return;
      // The dialog result is the address of the chosen list record, so -1 has to be ruled out
      // before this cast.
      const GUID id = reinterpret_cast<const c_EventList*>(chosen)->Id();
      // Captured by value, as in the other cases: the function is called after the case's own
      // variables are gone.
      change = [id](c_Event& e) { e.SetListId(id); };
      break;
    }
    case Bulk::Group: {
      const int preset = SharedValue(events, [](const c_Event& e) { return e.GetGroupId(); });
      const INT_PTR chosen = RunAssignGroupDialog(s.dialog, groups, preset);
      if (chosen < 0 || static_cast<std::size_t>(chosen) > groups.size()) return;
      // Choice 0 is "(None)" and gives id 0; choice 2 is groups[1]. The stored value is the
      // group's id, not its place in the table.
      const int id = chosen == 0 ? 0 : groups[static_cast<std::size_t>(chosen) - 1].id;
      change = [id](c_Event& e) { e.SetGroupId(id); };
      break;
    }
    case Bulk::Lookahead: {
      const int preset = SharedValue(events, [](const c_Event& e) { return e.GetLookahead(); });
      const int chosen = RunLookaheadDialog(s.dialog, preset, s.host->dialog.defaultLookahead);
      // Only -1 means Cancel. Going back to the default lookahead is a choice of its own and
      // arrives as c_Event::kDefaultLookahead.
      if (chosen == -1) return;
      change = [chosen](c_Event& e) { e.SetLookahead(chosen); };
      break;
    }
  }
  if (MessageBoxA(s.dialog, kBulkWarning, "Korvel", MB_YESNO | MB_ICONWARNING) != IDYES) return;
  ChangeEach(store, events, change);
  if (s.host->refreshDisplay) s.host->refreshDisplay();
  s.host->changed = true;
  // A new list or group can take events out of the filtered rows. After a lookahead change the
  // rows stay as they are, with their selection.
  if (what != Bulk::Lookahead) Refill(s);
}

// Moves the one selected row a place up or down. StepRow gets the visible rows as well as the
// store, so rows must match what is on screen. When it reports no move, a beep is the only answer.
void Step(MasterState& s, bool up) {
  std::vector<int> selected = SelectedRows(s.list);
  if (selected.size() != 1) {
    Error(s.dialog, kExactlyOneToMove);
    return;
  }
  std::vector<c_Event*> events = SelectedEvents(s);
  if (RefusePlugins(s, events)) return;
  if (!StepRow(Store(s), s.rows, selected.front(), up)) {
    MessageBeep(MB_OK);
    return;
  }
  s.host->changed = true;
  // The event stays selected at its new place, so the button can be pressed again to move it
  // further.
  Refill(s, events.front());
}

// ----- dragging a row ---------------------------------------------------------------------------

int ItemHeight(HWND list) { return std::max(1, static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0))); }

int ListHeight(HWND list) {
  RECT r;
  GetClientRect(list, &r);
  return r.bottom - r.top;
}

// The gap (the row the dragged row would go before) nearest a point of the list.
int GapAt(MasterState& s, int y) {
  const int h = ItemHeight(s.list);
  const auto top = static_cast<int>(SendMessageA(s.list, LB_GETTOPINDEX, 0, 0));
  // Adding half a row rounds to the nearest edge between rows. With rows 16 high and row 3 on top,
  // y = 39 gives 3 + 47/16 = 5 and y = 40 gives 3 + 48/16 = 6. A negative y gives the gap above
  // the top row.
  const int gap = y < 0 ? top : top + (y + h / 2) / h;
  // The end value rows.size() is allowed: it is the gap below the last row.
  return std::clamp(gap, 0, static_cast<int>(s.rows.size()));
}

void ShowDrop(MasterState& s, int gap) {
  // The pointer moves far more often than the gap changes; leaving here saves a repaint of the
  // list each time.
  if (gap == s.dropGap) return;
  s.dropGap = gap;
  // The whole list is repainted, so that the line at the old gap goes away as the new one is
  // drawn.
  InvalidateRect(s.list, nullptr, FALSE);
}

void StopScrolling(MasterState& s) {
  if (s.scrolling) KillTimer(s.dialog, kMelScrollTimer);
  s.scrolling = 0;
}

// Ends a drag without moving anything; Drop, a lost capture and closing the dialog use it. It also
// does no harm when no drag is going on. It resets pressedRow and dropGap, so a caller that needs
// them must copy them first.
void EndDrag(MasterState& s) {
  StopScrolling(s);
  // Has to be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED to the list: with
  // dragging still set, that message would call EndDrag again.
  s.dragging = false;
  s.pressedRow = -1;
  ShowDrop(s, -1);
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  if (GetCapture() == s.list) ReleaseCapture();
}

// Follows the pointer during a drag: above or below the list it starts the scroll timer, inside it
// stops it. The timer is touched only when the direction changes, since setting it anew on every
// move would keep putting off its next tick.
void DragTo(MasterState& s, int y) {
  const int direction = y < 0 ? -1 : y >= ListHeight(s.list) ? 1 : 0;
  if (direction != s.scrolling) {
    StopScrolling(s);
    if (direction) SetTimer(s.dialog, kMelScrollTimer, kMelScrollMilliseconds, nullptr);
    s.scrolling = direction;
  }
  // A point below the list is taken as its last pixel: in a list 96 high, y = 120 counts as 95. A
  // negative y passes unchanged, since GapAt handles it.
  ShowDrop(s, GapAt(s, std::min(y, ListHeight(s.list) - 1)));
}

// One step of the scrolling while the pointer is above or below the list.
void ScrollStep(MasterState& s) {
  const auto top = static_cast<int>(SendMessageA(s.list, LB_GETTOPINDEX, 0, 0));
  const int count = static_cast<int>(s.rows.size());
  const int next = top + s.scrolling;
  if (next >= 0 && next < count) SendMessageA(s.list, LB_SETTOPINDEX, static_cast<WPARAM>(next), 0);
  // The rows have moved under a pointer that may be at rest, so the gap is worked out again for
  // the edge being scrolled past.
  ShowDrop(s, GapAt(s, s.scrolling < 0 ? -1 : ListHeight(s.list) - 1));
}

void Drop(MasterState& s) {
  const int from = s.pressedRow, gap = s.dropGap;
  // The values were copied above because EndDrag clears them. It also has to run before
  // RefusePlugins, whose message box would otherwise open with the mouse still captured.
  EndDrag(s);
  if (from < 0 || gap < 0 || static_cast<std::size_t>(from) >= s.rows.size()) return;
  c_Event* ev = s.rows[static_cast<std::size_t>(from)];
  // Taking the row out first moves those below it up by one. Row 2 dropped at gap 5 ends as row 4;
  // gaps 2 and 3 both leave it at row 2, so nothing is done.
  const int to = gap > from ? gap - 1 : gap;
  if (to == from) return;
  if (RefusePlugins(s, {ev})) return;
  if (!DropRow(Store(s), s.rows, from, to)) return;
  s.host->changed = true;
  Refill(s, ev);
}

// Stands in front of the list box's own procedure to add the dragging. Presses still reach the
// box, so that selecting works as usual; once a drag is on, moves and the release are kept from
// it, or the box would change the selection on the way.
LRESULT MasterListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  MasterState* s = StateOf(GetParent(list));
  if (!s) return 0;
  // The cast to short keeps the sign. With the mouse captured the pointer can be above the list: a
  // high word of 0xFFFB is then -5, not 65531.
  const int y = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
  switch (message) {
    case WM_LBUTTONDOWN: {
      const auto hit = static_cast<DWORD>(SendMessageA(list, LB_ITEMFROMPOINT, 0, lParam));
      // A high word other than 0 means that the point lies outside the list's client area.
      s->pressedRow = HIWORD(hit) ? -1 : LOWORD(hit);
      s->pressedY = y;
      break;
    }
    case WM_MOUSEMOVE:
      if (s->dragging) {
        DragTo(*s, y);
        return 0;
      }
      // A drag begins only after more than half a row of vertical movement, so a click with a
      // slight slip stays a click: with rows 16 high, 8 pixels are not enough and 9 are.
      if ((wParam & MK_LBUTTON) && s->pressedRow >= 0 && !Alphabetical(*s) &&
          std::abs(y - s->pressedY) > ItemHeight(list) / 2) {
        s->dragging = true;
        SetCapture(list);
        SetCursor(LoadCursorA(win::ThisModule(), "CUR_DRAG"));
        DragTo(*s, y);
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (s->dragging) {
        // Brings the gap up to the point of release before Drop uses it.
        DragTo(*s, y);
        Drop(*s);
        return 0;
      }
      s->pressedRow = -1;
      break;
    case WM_CAPTURECHANGED:
      // Another window has taken the mouse, so the button's release may never arrive here. lParam
      // names the new holder; the list capturing the mouse itself does not end the drag.
      if (s->dragging && reinterpret_cast<HWND>(lParam) != list) EndDrag(*s);
      break;
    default: break;
  }
  return CallWindowProcA(s->listProc, list, message, wParam, lParam);
}

void DrawMasterRow(MasterState& s, const DRAWITEMSTRUCT& item) {
  // An empty list box asks for its focus to be drawn with itemID -1, which as an unsigned number
  // is above any size, so this test covers that case too.
  if (item.itemID >= s.rows.size()) return;
  const c_Event& ev = *s.rows[item.itemID];
  const int right = korvel::ui::DrawEventRow(item.hDC, item.rcItem, EventRowLookOf(ev), item.rcItem.left + kRowTextX,
                                             (item.itemState & ODS_SELECTED) != 0);
  korvel::ui::GrowRowExtent(s.list, right);
  // The drop place of a drag: a line above the row it goes before, or below the last.
  kv::canvas::Canvas* canvas = win::CanvasOf(item.hDC);
  if (!canvas || !s.dragging || s.dropGap < 0) return;
  const RECT& r = item.rcItem;
  // With a gap of 3, row 3 draws the line along its top edge. With five rows a gap of 5 has no row
  // of its own, so row 4 draws it along its bottom edge instead.
  if (static_cast<UINT>(s.dropGap) == item.itemID) canvas->FillRect({r.left, r.top, r.right, r.top + 2}, kDropLine);
  if (static_cast<std::size_t>(s.dropGap) == s.rows.size() && item.itemID + 1 == s.rows.size())
    canvas->FillRect({r.left, r.bottom - 2, r.right, r.bottom}, kDropLine);
}

INT_PTR MasterProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  MasterState* s = StateOf(w);
  switch (message) {
    case WM_INITDIALOG:
      // Stored before StartMaster runs, because the controls it sets up may already send notices
      // to this procedure, which looks up the state by it.
      SetWindowLongPtrA(w, GWLP_USERDATA, lParam);
      s = reinterpret_cast<MasterState*>(lParam);
      StartMaster(w, *s);
      // Replaced only after the list has been filled. The returned old procedure must be kept,
      // since MasterListProc hands on to it.
      s->listProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(s->list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MasterListProc)));
      return FALSE;  // the focus is set
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!s || item->CtlID != static_cast<UINT>(kMelList)) return FALSE;
      DrawMasterRow(*s, *item);
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!s || header->code != korvel::ui::KVDN_CHANGED) return FALSE;
      // One of the date controls has changed. During set-up and resets loading makes this a no-op.
      Refill(*s);
      return TRUE;
    }
    case WM_TIMER:
      // The test of dragging covers a timer message that was already waiting when the drag ended.
      if (s && wParam == kMelScrollTimer && s->dragging) ScrollStep(*s);
      return TRUE;
    case WM_COMMAND: {
      if (!s) return FALSE;
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == kMelList) {
        if (code == LBN_DBLCLK) Edit(*s);
        return TRUE;
      }
      if (id == kMelText) {
        if (code == EN_CHANGE) Refill(*s);
        return TRUE;
      }
      if (id == kMelListChoice || id == kMelGroupChoice || id == kMelOtherChoice || id == kMelObsoleteChoice) {
        if (code != CBN_SELCHANGE) return TRUE;
        // Comes before Refill, because it may put the date limit back to today, which ReadFilters
        // then reads.
        if (id == kMelObsoleteChoice) EnableBefore(*s);
        Refill(*s);
        return TRUE;
      }
      if (code != BN_CLICKED) return FALSE;
      switch (id) {
        case kMelDateOn: case kMelTextOn: case kMelListOn: case kMelGroupOn: case kMelOtherOn: case kMelObsoleteOn:
          FilterTicked(*s, id);
          break;
        case kMelClearFilters: ClearFilters(*s); break;
        case kMelAlphabetize:
          EnableOrder(*s);
          Refill(*s);
          break;
        case kMelAdd: Add(*s); break;
        case kMelEdit: Edit(*s); break;
        case kMelDelete: Delete(*s); break;
        case kMelExport: Export(*s); break;
        case kMelBulkList: BulkChange(*s, Bulk::List); break;
        case kMelBulkGroup: BulkChange(*s, Bulk::Group); break;
        case kMelBulkLookahead: BulkChange(*s, Bulk::Lookahead); break;
        case kMelUp: Step(*s, true); break;
        case kMelDown: Step(*s, false); break;
        case kMelHelp: korvel::ui::ShowHelp(w, kMasterHelpTopic); break;
        case IDOK:
        // The dialog has no Cancel button, but the Esc key sends this id. Both ways out end a
        // running drag first, so that neither the timer nor the mouse capture outlives it.
        case IDCANCEL:
          EndDrag(*s);
          EndDialog(w, 1);
          break;
        default: return FALSE;
      }
      return TRUE;
    }
    case WM_CLOSE:
      if (s) EndDrag(*s);
      EndDialog(w, 1);
      return TRUE;
    default: return FALSE;
  }
}

// ----- the lookahead dialog ---------------------------------------------------------------------

struct LookaheadState {
  int preset = -1;
  int defaultLookahead = 14;
};

void EnableLookahead(HWND w, bool on) {
  for (int id : {kLaLabel, kLaField, kLaSpin, kLaDays}) Enable(w, id, on);
}

INT_PTR LookaheadProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* l = reinterpret_cast<LookaheadState*>(GetWindowLongPtrA(w, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(w, GWLP_USERDATA, lParam);
      l = reinterpret_cast<LookaheadState*>(lParam);
      // The number can be changed only with the spin buttons, which keep it from 0 to
      // kLookaheadMax.
      SendDlgItemMessageA(w, kLaField, EM_SETREADONLY, TRUE, 0);
      // The box starts ticked only for a value of the event's own; -1 and the default marker leave
      // it clear, and the field then shows the caller's default, disabled.
      const bool own = l->preset != -1 && l->preset != c_Event::kDefaultLookahead;
      Tick(w, kLaOverride, own);
      // An own value of 45 is shown as 30, and OK then returns 30.
      korvel::ui::SetNumber(w, kLaField, own ? std::clamp(l->preset, 0, kLookaheadMax) : l->defaultLookahead);
      EnableLookahead(w, own);
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code != UDN_DELTAPOS || header->idFrom != static_cast<UINT_PTR>(kLaSpin)) return FALSE;
      return korvel::ui::StepField(w, kLaField, reinterpret_cast<NMUPDOWN*>(lParam)->iDelta, 0, kLookaheadMax);
    }
    case WM_COMMAND:
      if (!l || HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case kLaOverride: EnableLookahead(w, Ticked(w, kLaOverride)); return TRUE;
        case IDOK:
          // Without the tick the result is the default marker and not the number in the field, so
          // the event goes on following the default if that changes.
          EndDialog(w, Ticked(w, kLaOverride) ? std::clamp(korvel::ui::Number(w, kLaField), 0, kLookaheadMax)
                                              : c_Event::kDefaultLookahead);
          return TRUE;
        case IDCANCEL: EndDialog(w, -1); return TRUE;
        default: return FALSE;
      }
    case WM_CLOSE:
      EndDialog(w, -1);
      return TRUE;
    default: return FALSE;
  }
}

// ----- the reopen dialog -----------------------------------------------------------------------

struct ReopenState {
  ReopenHost* host = nullptr;
  ReopenEntries entries;
};

// Returns a reference, so Reopen removes rows from the state itself. Any id other than kReUpper
// means the lower list.
std::vector<ReopenEntry>& EntriesOf(ReopenState& r, int list) {
  return list == kReUpper ? r.entries.upcoming : r.entries.past;
}

void FillReopen(HWND w, ReopenState& r) {
  for (int list : {kReUpper, kReLower}) {
    std::vector<std::string> texts;
    for (const ReopenEntry& e : EntriesOf(r, list)) texts.push_back(e.event->GetText());
    ResetRows(GetDlgItem(w, list), texts);
  }
}

void Reopen(HWND w, ReopenState& r, int list) {
  std::vector<int> selected = SelectedRows(GetDlgItem(w, list));
  std::vector<ReopenEntry>& entries = EntriesOf(r, list);
  if (selected.empty()) return;
  // The events are collected before anything is removed, since ReopenPast gets the vector itself
  // and the selected indices may no longer fit after the first call.
  std::vector<c_Event*> events;
  for (auto it = selected.rbegin(); it != selected.rend(); ++it)
    if (*it >= 0 && static_cast<std::size_t>(*it) < entries.size()) events.push_back(entries[static_cast<std::size_t>(*it)].event);
  if (list == kReUpper) {
    // Goes from the highest index down, so that each erase leaves the indices still to come valid.
    // With rows 1 and 3 selected, 3 goes first; the other way round, removing 1 would make old row
    // 3 into row 2.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
      if (*it < 0 || static_cast<std::size_t>(*it) >= entries.size()) continue;
      ReopenUpcoming(*entries[static_cast<std::size_t>(*it)].event);
      entries.erase(entries.begin() + *it);
    }
  } else {
    for (c_Event* e : events) ReopenPast(*e, entries);
  }
  r.host->changed = true;
  FillReopen(w, r);
}

INT_PTR ReopenProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* r = reinterpret_cast<ReopenState*>(GetWindowLongPtrA(w, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(w, GWLP_USERDATA, lParam);
      r = reinterpret_cast<ReopenState*>(lParam);
      for (int list : {kReUpper, kReLower}) PrepareRowList(GetDlgItem(w, list));
      FillReopen(w, *r);
      return TRUE;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!r || (item->CtlID != static_cast<UINT>(kReUpper) && item->CtlID != static_cast<UINT>(kReLower))) return FALSE;
      const std::vector<ReopenEntry>& entries = EntriesOf(*r, static_cast<int>(item->CtlID));
      // Covers the itemID of -1 that an empty list box sends for its focus.
      if (item->itemID >= entries.size()) return TRUE;
      const ReopenEntry& e = entries[item->itemID];
      korvel::ui::EventRowLook look;
      look.heading = ReopenHeading(*r->host, e.dayNumber);
      look.text = e.event->GetText();
      // These rows carry their heading in themselves, so it is made for each row as it is drawn,
      // from the day number of its entry.
      look.indent = false;
      const int right = korvel::ui::DrawEventRow(item->hDC, item->rcItem, look, item->rcItem.left + kRowTextX,
                                                 (item->itemState & ODS_SELECTED) != 0);
      korvel::ui::GrowRowExtent(item->hwndItem, right);
      return TRUE;
    }
    case WM_COMMAND:
      if (!r || HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case kReUpperReopen: Reopen(w, *r, kReUpper); return TRUE;
        case kReLowerReopen: Reopen(w, *r, kReLower); return TRUE;
        case kReHelp: korvel::ui::ShowHelp(w, kReopenHelpTopic); return TRUE;
        case IDOK:
        case IDCANCEL: EndDialog(w, 1); return TRUE;
        default: return FALSE;
      }
    case WM_CLOSE:
      EndDialog(w, 1);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

// The state can live on the stack because DialogBoxParamA returns only after the dialog has
// closed. Whether anything was altered is told by host.changed, not by the result.
INT_PTR RunMasterList(HWND parent, MasterListHost& host) {
  MasterState s;
  s.host = &host;
  return DialogBoxParamA("DLG_MASTER", parent, MasterProc, reinterpret_cast<LPARAM>(&s));
}

// Returns the days chosen, c_Event::kDefaultLookahead for the default, or -1 on Cancel.
int RunLookaheadDialog(HWND parent, int preset, int defaultLookahead) {
  LookaheadState l{preset, defaultLookahead};
  return static_cast<int>(DialogBoxParamA("DLG_LOOKAHEAD", parent, LookaheadProc, reinterpret_cast<LPARAM>(&l)));
}

INT_PTR RunReopenDialog(HWND parent, ReopenHost& host) {
  ReopenState r;
  r.host = &host;
  // The entries are collected once, before the dialog opens. Without a store both lists are empty,
  // but the dialog still opens.
  if (host.store) r.entries = CollectReopenEntries(*host.store, host.plugins, host.today, host.defaultLookahead);
  return DialogBoxParamA("DLG_UNACKNOWLEDGE", parent, ReopenProc, reinterpret_cast<LPARAM>(&r));
}

std::string ReopenHeading(const ReopenHost& host, int dayNumber) {
  const int diff = dayNumber - host.today.GetDayNumber();
  // The five cases in order are before yesterday, yesterday, today, tomorrow and later, so
  // headings needs five entries in that order. If today is day 100, day 97 takes heading 0 with a
  // distance of 3, and day 101 takes heading 3 with a distance of 1.
  const std::size_t which = diff < -1 ? 0 : diff == -1 ? 1 : diff == 0 ? 2 : diff == 1 ? 3 : 4;
  std::string text = ExpandDateTokens(host.headings[which].c_str(), c_Date(dayNumber), std::abs(diff)) + "  ";
  return text.empty() ? text : text.substr(1);
}

}  // namespace korvel::events
