/*
 * Runs the calendar window: it turns messages, timers and host callbacks into changes of the view
 * or the stores, then rebuilds and redraws. Refresh is the centre: BuildPicture fills picture_,
 * Relayout derives layout_ from it, and painting and hit testing read those two. Work that may
 * change the user's files goes through Changing, which locks, reloads, runs the work and stamps
 * the files so that CheckFiles does not take them for another process's changes. The static
 * procedures and callbacks reach the object through g_window, which Create sets before the dialog
 * exists.
 */
#include "host/window/calendar_window.h"

#include <sys/stat.h>

#include <ctime>

#include "host/reference/reference_host.h"
#include "library/events/event_store.h"
#include "library/notes/notes_store.h"
#include "library/frame/entry_dialogs.h"
#include "library/frame/entry_events.h"
#include "library/frame/entry_master.h"
#include "library/frame/entry_notes.h"
#include "library/frame/entry_options.h"
#include "library/frame/entry_print.h"
#include "library/frame/entry_plugins.h"
#include "library/frame/entry_points.h"
#include "library/settings/settings_file.h"
#include "library/ui/bitmaps.h"
#include "platform/canvas/image.h"
#include "platform/tray/tray.h"
#include "platform/windows/sound.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/menu.h"
#include "platform/windows/message_box.h"
#include "platform/windows/messages.h"
#include "platform/windows/mouse.h"
#include "platform/windows/paint.h"
#include "platform/windows/rich_edit.h"
#include "platform/windows/window.h"

namespace korvel::host {

namespace {

using korvel::win::ControlKind;

// What KVPrintEvents prints: the events of the date's month or year.
constexpr int kPrintMonth = 1;
constexpr int kPrintYear = 2;

constexpr UINT_PTR kWatchTimer = 1;   // another process's changes to the user's files
constexpr UINT kWatchMilliseconds = 1500;
constexpr UINT_PTR kAlarmTimer = 3;  // alarms coming due
// Shorter than a minute, so a given minute is normally polled several times; alarmLog_ keeps an
// alarm from ringing again.
constexpr UINT kAlarmMilliseconds = 15000;
constexpr int kAlarmSound = 8;       // sound setting "Alarm"
constexpr UINT_PTR kClockTimer = 2;   // the day changing at midnight
// A new day is thus noticed up to about half a minute after midnight.
constexpr UINT kClockMilliseconds = 30000;

// One calendar window a process: the host callbacks are plain functions and find it here.
c_CalendarWindow* g_window = nullptr;

void ShowDateCallback(c_Date date) {
  if (g_window) g_window->ShowDate(date);
}
void RefreshCallback() {
  if (g_window) g_window->Refresh();
}

// The static local makes the registration happen on the first call only. The sizes are
// provisional: Relayout fits window and surface to the layout, and PlaceNoteEditor places the
// editor.
void RegisterTemplate() {
  static const bool registered = korvel::win::RegisterDialogTemplate(korvel::win::DialogTemplate{
      kCalendarTemplate, "Korvel", 400, 240,
      {{kCalendarSurface, ControlKind::OwnerDrawButton, "", 0, 0, 400, 240, WS_TABSTOP},
       {kCalendarNoteEditor, ControlKind::RichEdit, "", 0, 0, 10, 10,
        ES_MULTILINE | ES_WANTRETURN | WS_TABSTOP | KVS_HIDDEN}}});
  (void)registered;
}

// A null text makes the entry a separator, whatever its other fields hold.
struct MenuItem {
  UINT command;
  const char* text;
  bool available;  // the entry point behind it exists in this library
};

// The day's menu.  Items whose entry point this library does not have yet stay greyed.
const MenuItem kDayMenu[] = {
    {kCmdAddEvent, "&Add event...", true},
    {kCmdEditAllEvents, "Edit &all events...", true},
    {kCmdDayEvents, "Events of the &day...", true},
    {kCmdReopenAcknowledged, "&Reopen acknowledged events...", true},
    {kCmdFindEvents, "&Find events...", false},
    {kCmdDateCalculator, "Date &calculator...", true},
    {kCmdNotes, "&Notes...", false},
    {kCmdPrint, "&Print the month's events...", true},
    {kCmdPrintYear, "Print the &year's events...", true},
    {0, nullptr, false},
    {kCmdImportEvents, "&Import events...", false},
    {kCmdExportEvents, "E&xport events...", true},
    {kCmdImportNotes, "Import notes...", true},
    {kCmdExportNotes, "Export notes...", true},
    {0, nullptr, false},
    {kCmdOptions, "&Options...", true},
    {kCmdAddUser, "Add &user...", false},
    {kCmdEditUsers, "&Users...", false},
    {kCmdPlugins, "Day information and p&lug-ins...", true},
    {kCmdAbout, "A&bout Korvel...", true},
    {0, nullptr, false},
    {kCmdExit, "E&xit", true},
};

kv::canvas::Point PointOf(POINT p) { return kv::canvas::Point{p.x, p.y}; }
POINT Middle(const kv::canvas::Rect& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Minutes since local midnight, 0 to 1439: 13:05 gives 13 * 60 + 5 = 785. It is 0 too when the
// local time cannot be had.
int MinuteNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  return localtime_r(&now, &local) ? local.tm_hour * 60 + local.tm_min : 0;
}

c_Date Today() {
  c_Date today;
  today.SetToday();
  return today;
}

}  // namespace

// Sets up the view only; picture_ and layout_ are filled by the first Refresh, during
// WM_INITDIALOG. The destructor still uses the host, so the host must outlive this object.
c_CalendarWindow::c_CalendarWindow(ReferenceHost& host) : host_(host) {
  today_ = Today();
  view_ = ViewOn(today_);
}

c_CalendarWindow::~c_CalendarWindow() {
  // Comes before g_window is cleared, because WM_DESTROY finds this object through it to save the
  // note.
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
  // An object that was refused by Create is not g_window, and must leave the callbacks of the one
  // that is.
  if (g_window == this) {
    g_window = nullptr;
    host_.Callbacks().showDate = nullptr;
    host_.Callbacks().refreshDisplay = nullptr;
    host_.SetMainWindow(nullptr);
  }
}

HWND c_CalendarWindow::Create() {
  if (g_window) return nullptr;
  RegisterTemplate();
  g_window = this;
  host_.Callbacks().showDate = ShowDateCallback;
  host_.Callbacks().refreshDisplay = RefreshCallback;
  // Taken before the first picture is built, so a change made to the files during creation still
  // differs from the stamp and is picked up by CheckFiles.
  stamp_ = FilesStamp();
  // The object travels as the lParam of WM_INITDIALOG. That message sets window_ and runs the
  // first Refresh before this call returns.
  window_ = CreateDialogParamA(kCalendarTemplate, nullptr, DialogProc, reinterpret_cast<LPARAM>(this));
  if (!window_) return nullptr;
  host_.SetMainWindow(window_);
  trayPicture_ = korvel::ui::DrawResourceBitmap("ICO_KORVEL");
  NOTIFYICONDATAA tray;
  tray.hWnd = window_;
  tray.uID = kCalendarTrayIcon;
  tray.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  tray.uCallbackMessage = kCalendarTrayMessage;
  tray.hIcon = &trayPicture_;
  // snprintf cuts a long user name to the size of the tip.
  std::snprintf(tray.szTip, sizeof tray.szTip, "Korvel - %s", host_.User().name.c_str());
  Shell_NotifyIconA(NIM_ADD, &tray);
  // Alarms that came due before the window opened ring only with "Display missed alarms at startup".
  if (!host_.Settings().packed.Get(PackedSettings::MissedAlarms))
    for (const DueAlarm& alarm : DueAlarms(host_, today_, MinuteNow() - 1, alarmLog_)) alarmLog_.Mark(alarm);
  const AttentionEvents attention = EventsNeedingAttention(host_, today_);
  const bool closed = StartsClosed(host_.Settings().packed.Get(PackedSettings::StartClosed), attention.today, attention.any);
  ShowWindow(window_, closed ? SW_SHOWMINIMIZED : SW_SHOW);
  return window_;
}

HWND c_CalendarWindow::Surface() const { return window_ ? GetDlgItem(window_, kCalendarSurface) : nullptr; }
HWND c_CalendarWindow::NoteEditor() const { return window_ ? GetDlgItem(window_, kCalendarNoteEditor) : nullptr; }

namespace {

// Called by the editor with one piece of the text after another. The cookie is the string to
// append to, pcb reports how much was taken, and returning 0 lets the stream go on.
DWORD AppendStream(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) {
  reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(cb));
  if (pcb) *pcb = cb;
  return 0;
}

// The editor's text as RTF, "" when it holds no text at all.
std::string EditorRtf(HWND editor) {
  // RTF has header markup even without any text, so an empty editor has to be caught here for
  // SaveNote to see an empty note.
  if (GetWindowTextLengthA(editor) == 0) return "";
  std::string rtf;
  EDITSTREAM stream;
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&rtf);
  stream.pfnCallback = AppendStream;
  // SendMessageA returns when the streaming is over, so handing out the address of the local
  // string is sound.
  SendMessageA(editor, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
  return rtf;
}

}  // namespace

// Returns false when there is no editor or nothing was typed since the text was loaded, so callers
// can call it before any change of view at little cost.
bool c_CalendarWindow::SaveNote() {
  HWND editor = NoteEditor();
  if (!editor || !SendMessageA(editor, EM_GETMODIFY, 0, 0)) return false;
  // Cleared first because Changing ends in a Refresh: PlaceNoteEditor then loads the stored text
  // instead of treating the editor as unsaved.
  SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
  const std::string rtf = EditorRtf(editor);
  // Text and day are taken before Changing, whose Refresh may load another text into the editor.
  // The day is the one the text belongs to, which need not be the selected one.
  const int day = editedDay_.GetDayNumber();
  Changing([&](HostContext*) {
    c4_View notes = GetNotesView(host_.Notes());
    const int row = FindNote(notes, day, true);
    // A note that exists is overwritten even with empty text, which is how a note is cleared; a
    // day without one gets no row for empty text. The view is fetched inside the call since
    // Changing reloads the notes first.
    if (row >= 0) WriteNoteText(notes, row, rtf);
    else if (!rtf.empty()) AddNote(notes, day, rtf);
    host_.Notes().Commit();
  });
  return true;
}

void c_CalendarWindow::PlaceNoteEditor() {
  HWND editor = NoteEditor();
  if (!editor) return;
  const kv::canvas::Rect r = layout_.Control(korvel::ui::kNoteEdit);
  if (view_.tab != PaneTab::kNote || r.Empty()) {
    ShowWindow(editor, SW_HIDE);
    return;
  }
  MoveWindow(editor, r.left, r.top, r.Width(), r.Height(), TRUE);
  // Text being typed for the shown day survives a Refresh, for example one from the file watch. A
  // change of day replaces the text regardless, which is why ShowDate, MoveBy and Click call
  // SaveNote before they change the selection.
  if (editedDay_.GetDayNumber() != view_.selected.GetDayNumber() || !SendMessageA(editor, EM_GETMODIFY, 0, 0)) {
    SetWindowTextA(editor, picture_.noteRtf.c_str());
    // Loading a text is not an edit; without this SaveNote could write it back as one.
    SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
    editedDay_ = view_.selected;
  }
  ShowWindow(editor, SW_SHOW);
}

POINT c_CalendarWindow::TilePoint(int tile) const { return Middle(layout_.Control(TileControl(tile))); }
POINT c_CalendarWindow::ButtonPoint(WindowButton button) const { return Middle(layout_.Control(ButtonControl(button))); }
POINT c_CalendarWindow::TabPoint(PaneTab tab) const { return Middle(TabRect(layout_, tab)); }
// An index without a laid out line gives the point 0, 0.
POINT c_CalendarWindow::PaneLinePoint(int line) const {
  const auto boxes = korvel::ui::PaneLineBoxes(host_.Settings(), layout_, CalendarDataOf(host_.Settings(), picture_));
  return line >= 0 && line < static_cast<int>(boxes.size()) ? Middle(boxes[line].rect) : POINT{};
}

// The order matters: the layout is computed from the picture, and the editor needs both the
// layout's rectangle and the picture's note. It works on the host as loaded and does not read the
// files again.
void c_CalendarWindow::Refresh() {
  picture_ = BuildPicture(host_, view_, today_);
  Relayout();
  PlaceNoteEditor();
  Redraw();
}

void c_CalendarWindow::Relayout() {
  const kv::canvas::Size before = layout_.extent;
  layout_ = LayOutWindow(host_.Settings(), picture_);
  // layout_ is replaced in any case; only the moving of the windows is skipped when the size is
  // the same. Window and surface take the same size, so that surface coordinates are layout
  // coordinates.
  if (!window_ || (before == layout_.extent)) return;
  MoveWindow(window_, 0, 0, layout_.extent.cx, layout_.extent.cy, TRUE);
  MoveWindow(Surface(), 0, 0, layout_.extent.cx, layout_.extent.cy, TRUE);
}

// Only marks the surface as out of date. The drawing comes later, as WM_DRAWITEM.
void c_CalendarWindow::Redraw() {
  if (HWND surface = Surface()) InvalidateRect(surface, nullptr, FALSE);
}

void c_CalendarWindow::ShowDate(const c_Date& day) {
  SaveNote();
  view_ = SelectDay(view_, day);
  Refresh();
}

// Handles the alarms due at a minute of today that are not yet in alarmLog_, and returns how many
// there were. Create marks those up to the minute before its start unless missed alarms are
// wanted, so one due in the current minute still rings.
int c_CalendarWindow::CheckAlarms(int nowMinute) {
  const std::vector<DueAlarm> due = DueAlarms(host_, today_, nowMinute, alarmLog_);
  for (const DueAlarm& alarm : due) {
    alarmLog_.Mark(alarm);
    const std::string& sound = host_.Settings().sounds.Get(kAlarmSound);
    if (host_.Settings().packed.Get(PackedSettings::UseSound) && !sound.empty())
      PlaySoundA(sound.c_str(), nullptr, SND_FILENAME | SND_ASYNC);
    // The answer may come after this function has returned and its list is gone, so the function
    // object keeps its own copy of the id and looks g_window up again, which may be null by then.
    const GUID event = alarm.event;
    if (notifier_)
      notifier_->Notify(alarm, [event] {
        if (g_window) g_window->Acknowledge(event);
      });
  }
  return static_cast<int>(due.size());
}

// The event is looked up by id after the reload. If another process has removed it,
// AcknowledgeEvent returns false and nothing is saved.
void c_CalendarWindow::Acknowledge(const GUID& event) {
  Changing([&](HostContext*) {
    if (AcknowledgeEvent(host_, event, today_)) host_.SaveEvents();
  });
}

void c_CalendarWindow::Close() {
  switch (host_.Settings().packed.Get(PackedSettings::MinOnClose)) {
    // Minimised either way: the tray icon brings the window back (a hidden window would end
    // the program's loop, which runs while a window of ours is on show).
    case 1:
    case 2: ShowWindow(window_, SW_MINIMIZE); break;
    // Leads to WM_DESTROY, which saves the note and removes the tray icon.
    default: DestroyWindow(window_); break;
  }
}

void c_CalendarWindow::Restore() {
  if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
  SetForegroundWindow(window_);
}

void c_CalendarWindow::Midnight(const c_Date& today) {
  // Has to be compared before today_ changes. A selection on the old day moves along, so 31
  // December becomes 1 January with its month; a user looking at another day stays there.
  const bool onToday = view_.selected.GetDayNumber() == today_.GetDayNumber();
  today_ = today;
  if (onToday) view_ = SelectDay(view_, today_);
  // Needed even if the selection stays, since the today tile and the headings depend on today_.
  Refresh();
  const AttentionEvents attention = EventsNeedingAttention(host_, today_);
  if (PopsUpAtMidnight(host_.Settings().packed.Get(PackedSettings::PopupAt12), attention.today, attention.any)) {
    if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
    SetForegroundWindow(window_);
  }
}

void c_CalendarWindow::ShowTab(PaneTab tab) {
  SaveNote();
  view_.tab = tab;
  // BuildPicture fills the contents of all tabs, so no new picture is needed. The tab is set in
  // both places: the drawing is given picture_, and view_ is what the next Refresh builds from.
  picture_.view.tab = tab;
  PlaceNoteEditor();
  Redraw();
}

void c_CalendarWindow::MoveBy(Move move) {
  SaveNote();
  view_ = MoveView(view_, move, today_);
  Refresh();
}

// Draws the same picture and layout as WM_DRAWITEM, so the image shows the state of the last
// Refresh without needing a window.
kv::canvas::Image c_CalendarWindow::Render() const {
  kv::canvas::Image image(layout_.extent.cx, layout_.extent.cy);
  kv::canvas::Canvas canvas(image);
  DrawWindow(canvas, host_.Settings(), picture_, layout_, pictures_);
  return image;
}

// Joins size, modification time and inode of the three files. The inode tells a replaced file from
// the old one even with equal size and time, and the dash for a file that cannot be read makes its
// appearing or vanishing a change too.
std::string c_CalendarWindow::FilesStamp() const {
  std::string stamp;
  for (const std::string& file : {host_.SettingsFile(), host_.EventsFile(), host_.NotesFile()}) {
    struct stat s {};
    if (::stat(file.c_str(), &s) == 0)
      stamp += std::to_string(s.st_size) + ":" + std::to_string(s.st_mtim.tv_sec) + "." +
               std::to_string(s.st_mtim.tv_nsec) + ":" + std::to_string(s.st_ino) + ";";
    else
      stamp += "-;";
  }
  return stamp;
}

bool c_CalendarWindow::CheckFiles() {
  // Timers go on while a dialog opened inside Changing runs its own message loop. A reload then
  // would replace the stores that the dialog is working on.
  if (busy_) return false;
  const std::string now = FilesStamp();
  if (now == stamp_) return false;
  {
    // A writer holds the lock from its read to its save: reading under it never sees half a save.
    auto lock = host_.LockFiles();
    host_.Reload();
    // Taken again under the lock, because the files may have changed since the first stamp.
    stamp_ = FilesStamp();
  }
  Refresh();
  return true;
}

HostContext* c_CalendarWindow::SelectedContext() {
  HostContext* context = host_.Context();
  // The context's current date is the day the calendar shows (the entry points copy it in); the
  // host's own today stays today for the agenda's headings.
  shownDate_ = view_.selected;
  // The context keeps a pointer, so the date lives in a member rather than on the stack. The next
  // call overwrites it.
  context->currentDate = &shownDate_;
  return context;
}

// Runs a change of the user's files. The reload lets it start from what other processes saved, and
// the stamp at the end keeps its own save from looking like theirs. The lock is held for as long
// as call runs, dialogs included. Pointers to events taken before the reload must not be used in
// call; fetch them inside it. A call made while another is running returns without doing anything.
template <typename Call>
void c_CalendarWindow::Changing(Call call) {
  if (busy_) return;
  busy_ = true;
  {
    auto lock = host_.LockFiles();
    host_.Reload();
    call(SelectedContext());
    stamp_ = FilesStamp();
  }
  // Refresh comes after the lock is released and busy_ is cleared, so only the file work is done
  // under them.
  busy_ = false;
  Refresh();
}

// The place in this list is the number of an event in the Edit event menu, so ContextMenu and
// RunCommand must both take it from here. The limit keeps the menu commands within the range that
// RunCommand accepts.
std::vector<c_Event*> c_CalendarWindow::EventsOfSelectedDay() {
  std::vector<c_Event*> events;
  c_EventStore& store = host_.Events();
  store.Rewind();
  c_Event* event = nullptr;
  c_Date day = view_.selected;
  while (store.Next(&event, nullptr) && static_cast<int>(events.size()) < kMaxEditItems)
    if (event->OccursOn(day)) events.push_back(event);
  return events;
}

void c_CalendarWindow::RunCommand(UINT command) {
  c_Date day = view_.selected;
  // The offset from the first command is the event's index: kCmdEditEventFirst + 2 is the third
  // event of the selected day.
  if (command >= kCmdEditEventFirst && command < kCmdEditEventFirst + kMaxEditItems) {
    const int index = static_cast<int>(command - kCmdEditEventFirst);
    Changing([&](HostContext* context) {
      // The files were read again: the event is found again by its place among the day's.
      std::vector<c_Event*> events = EventsOfSelectedDay();
      // The library edits the host's event in place; saving the store is the host's part.
      if (index < static_cast<int>(events.size()) && KVEditSingle(window_, events[index], context) == 1)
        host_.SaveEvents();
    });
    return;
  }
  switch (command) {
    case kCmdAcknowledge: Acknowledge(clickedEvent_); break;
    case kCmdAddEvent:
      Changing([&](HostContext* context) { KVAddSingle(window_, &day, context); });
      break;
    case kCmdEditAllEvents:
      Changing([&](HostContext* context) { KVEditAllEvents(window_, context); });
      break;
    case kCmdDayEvents:
      Changing([&](HostContext* context) { KVEditEvents(window_, &day, context); });
      break;
    case kCmdReopenAcknowledged:
      Changing([&](HostContext* context) { KVReopenAckEvents(window_, context); });
      break;
    case kCmdPrint:
    case kCmdPrintYear:
      // Called without Changing: neither lock nor reload is done, and the events are printed as
      // loaded.
      KVPrintEvents(window_, 0, SelectedContext(), &day, command == kCmdPrint ? kPrintMonth : kPrintYear);
      break;
    case kCmdImportNotes:
      Changing([&](HostContext* context) { KVImportNotes(window_, context); });
      break;
    case kCmdExportNotes: KVExportNotes(window_, SelectedContext()); break;
    case kCmdOptions:
      Changing([&](HostContext* context) {
        // The sheet saves what it accepted; events its dialogs changed before a Cancel are the
        // host's to save.
        if (KVSetProperties(window_, context) != 0) host_.SaveEvents();
      });
      break;
    case kCmdDateCalculator: KVDateCalculator(window_, SelectedContext()); break;
    case kCmdExportEvents: KVExportEvents(window_, &host_.Events()); break;
    case kCmdPlugins:
      Changing([&](HostContext* context) { KVConfigurePlugins(window_, context, nullptr); });
      break;
    case kCmdAbout: KVShowAboutBox(window_, SelectedContext()); break;
    // Ends the window even when MinOnClose makes Close minimise it.
    case kCmdExit: DestroyWindow(window_); break;
    default: break;
  }
}

void c_CalendarWindow::Click(POINT client, bool twice) {
  const CalendarHit hit = HitWindow(host_.Settings(), layout_, picture_, PointOf(client));
  switch (hit.kind) {
    case CalendarHit::Kind::kTile:
      SaveNote();
      // SaveNote may have rebuilt picture_, but for the same view, so the index still names the
      // same tile.
      view_ = SelectDay(view_, picture_.tiles[hit.index].date);
      Refresh();
      // Runs after the selection because kCmdAddEvent takes its day from view_.
      if (twice) RunCommand(kCmdAddEvent);
      break;
    case CalendarHit::Kind::kButton:
      switch (static_cast<WindowButton>(hit.index)) {
        case WindowButton::kPrev: MoveBy(Move::kPrevMonth); break;
        case WindowButton::kNext: MoveBy(Move::kNextMonth); break;
        case WindowButton::kHome: MoveBy(Move::kToday); break;
        case WindowButton::kPrint: RunCommand(kCmdPrint); break;
        case WindowButton::kClose: Close(); break;
      }
      break;
    case CalendarHit::Kind::kTab: ShowTab(static_cast<PaneTab>(hit.index)); break;
    default: break;
  }
}

void c_CalendarWindow::ContextMenu(POINT screen) {
  POINT client = screen;
  ScreenToClient(Surface(), &client);
  const CalendarHit hit = HitWindow(host_.Settings(), layout_, picture_, PointOf(client));
  // A right click on a tile selects it first, so that the menu and its list of events are about
  // the day under the pointer.
  if (hit.kind == CalendarHit::Kind::kTile) {
    SaveNote();
    view_ = SelectDay(view_, picture_.tiles[hit.index].date);
    Refresh();
  }
  HMENU menu = CreatePopupMenu();
  // On an event line of the events tab: acknowledging today's occurrence comes first.
  clickedEvent_ = GUID_NULL;
  if (hit.kind == CalendarHit::Kind::kPane) {
    const int line = PaneLineAt(host_.Settings(), layout_, picture_, PointOf(client));
    if (line >= 0 && picture_.events[line].event != GUID_NULL) {
      clickedEvent_ = picture_.events[line].event;
      // Acknowledge works on today_, so for an occurrence on another day the item is shown greyed.
      const bool today = picture_.events[line].date.GetDayNumber() == today_.GetDayNumber();
      AppendMenuA(menu, MF_STRING | (today ? 0 : MF_GRAYED), kCmdAcknowledge, "Ac&knowledge");
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    }
  }
  HMENU edit = CreatePopupMenu();
  const std::vector<c_Event*> events = EventsOfSelectedDay();
  for (size_t i = 0; i < events.size(); ++i)
    AppendMenuA(edit, MF_STRING, kCmdEditEventFirst + i, events[i]->GetText());
  for (const MenuItem& item : kDayMenu) {
    if (!item.text) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    AppendMenuA(menu, MF_STRING | (item.available ? 0 : MF_GRAYED), item.command, item.text);
    // Hanging the submenu in here also settles its ownership: destroying the menu destroys its
    // submenus with it.
    if (item.command == kCmdAddEvent)
      AppendMenuA(menu, MF_POPUP | (events.empty() ? MF_GRAYED : 0), reinterpret_cast<UINT_PTR>(edit), "&Edit event");
  }
  // With TPM_RETURNCMD the choice comes back as the result, 0 when the menu is dismissed, and no
  // WM_COMMAND is sent. The command thus runs after the menu is gone.
  const UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, window_, nullptr);
  DestroyMenu(menu);
  if (chosen) RunCommand(chosen);
}

void c_CalendarWindow::Key(int virtualKey) {
  switch (virtualKey) {
    case VK_LEFT: MoveBy(Move::kLeft); break;
    case VK_RIGHT: MoveBy(Move::kRight); break;
    case VK_UP: MoveBy(Move::kUp); break;
    case VK_DOWN: MoveBy(Move::kDown); break;
    case VK_PRIOR: MoveBy(Move::kPrevMonth); break;
    case VK_NEXT: MoveBy(Move::kNextMonth); break;
    case VK_HOME: MoveBy(Move::kToday); break;
    default: break;
  }
}

// Moves one month a notch. Each step is a full MoveBy, so the day is cut to the month's length on
// the way: two notches forward from 31 January pass through February and do not return to the
// 31st.
void c_CalendarWindow::Wheel(int notches) {
  // Turning away from the user goes back in time, as a list scrolls up.
  for (int i = 0; i < std::abs(notches); ++i) MoveBy(notches > 0 ? Move::kPrevMonth : Move::kNextMonth);
}

LRESULT c_CalendarWindow::SurfaceProc(HWND surface, UINT message, WPARAM wParam, LPARAM lParam) {
  c_CalendarWindow* self = g_window;
  if (self) {
    switch (message) {
      case WM_KEYDOWN: self->Key(static_cast<int>(wParam)); return 0;
      // The cast to short keeps the sign of the turn. The division drops part notches: 240 gives
      // 2, -120 gives -1 and 60 gives 0.
      case WM_MOUSEWHEEL: self->Wheel(static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA); return 0;
      default: break;
    }
  }
  // All other messages go to the button's own procedure, saved in surfaceProc_ when the surface
  // was subclassed; without it the button would neither paint nor report clicks.
  return CallWindowProcA(self ? self->surfaceProc_ : nullptr, surface, message, wParam, lParam);
}

INT_PTR c_CalendarWindow::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  c_CalendarWindow* self = g_window;
  switch (message) {
    case WM_INITDIALOG: {
      self = reinterpret_cast<c_CalendarWindow*>(lParam);
      // Set here because Refresh below finds the surface and the editor through window_, and
      // CreateDialogParamA has not returned yet.
      self->window_ = dialog;
      SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>("ICO_KORVEL"));
      HWND surface = GetDlgItem(dialog, kCalendarSurface);
      self->surfaceProc_ = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(surface, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&c_CalendarWindow::SurfaceProc)));
      self->Refresh();
      SetTimer(dialog, kWatchTimer, kWatchMilliseconds, nullptr);
      SetTimer(dialog, kClockTimer, kClockMilliseconds, nullptr);
      SetTimer(dialog, kAlarmTimer, kAlarmMilliseconds, nullptr);
      SetFocus(surface);
      // FALSE tells the dialog manager that the focus is already set.
      return FALSE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!self || !item || item->CtlID != kCalendarSurface) return FALSE;
      if (kv::canvas::Canvas* canvas = korvel::win::CanvasOf(item->hDC))
        DrawWindow(*canvas, self->host_.Settings(), self->picture_, self->layout_, self->pictures_);
      return TRUE;
    }
    case WM_COMMAND:
      if (!self) return FALSE;
      if (LOWORD(wParam) == kCalendarSurface && (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == BN_DOUBLECLICKED)) {
        // BN_CLICKED carries no position, so the place of the click is taken from the cursor.
        POINT at{};
        GetCursorPos(&at);
        ScreenToClient(self->Surface(), &at);
        self->Click(at, HIWORD(wParam) == BN_DOUBLECLICKED);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {  // the close box
        self->Close();
        return TRUE;
      }
      return FALSE;
    case WM_CONTEXTMENU:
      if (!self) return FALSE;
      // The casts keep negative coordinates, as on a screen left of the main one: 0xFFF6 is -10.
      self->ContextMenu(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return TRUE;
    case WM_TIMER:
      if (!self) return FALSE;
      if (wParam == kWatchTimer) self->CheckFiles();
      if (wParam == kAlarmTimer) self->CheckAlarms(MinuteNow());
      if (wParam == kClockTimer) {
        const c_Date now = Today();
        // Tests for any other day rather than the next one, so it also holds after a long sleep or
        // when the clock is set back.
        if (now.GetDayNumber() != self->today_.GetDayNumber()) self->Midnight(now);
      }
      return TRUE;
    case WM_DESTROY: {
      // Must come while window_ is still set, since the editor is found through it.
      if (self) self->SaveNote();
      NOTIFYICONDATAA tray;
      tray.hWnd = dialog;
      tray.uID = kCalendarTrayIcon;
      Shell_NotifyIconA(NIM_DELETE, &tray);
      KillTimer(dialog, kWatchTimer);
      KillTimer(dialog, kClockTimer);
      KillTimer(dialog, kAlarmTimer);
      // From here on Surface and NoteEditor give null, and the destructor does not destroy the
      // window again.
      if (self) self->window_ = nullptr;
      return FALSE;
    }
    default:
      if (message == kCalendarTrayMessage && self) {
        if (lParam == WM_LBUTTONUP || lParam == WM_LBUTTONDBLCLK) self->Restore();
        return TRUE;
      }
      if (message == kModelessClosedMessage && self) {
        // The finder or the date calculator closed: what it changed shows now.
        self->CheckFiles();
        // CheckFiles refreshes only if the files changed; this call also shows changes that are so
        // far only in memory.
        self->Refresh();
        return TRUE;
      }
      return FALSE;
  }
}

}  // namespace korvel::host
