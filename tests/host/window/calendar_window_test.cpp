// The calendar window headless: its model (moves, tiles and their markers, the day pane), and the
// window driven through the layer as a person would (clicks on days, the day's menu, the event
// dialog, keys, the wheel), with the user's files checked after each change.  Each test runs in
// a sandbox of its own (HOME, XDG folders, registry).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "host/reference/reference_host.h"
#include "host/window/calendar_window.h"
#include "library/events/event_dialog.h"
#include "library/events/event_store.h"
#include "library/notes/note_text.h"
#include "platform/tray/tray.h"
#include "platform/windows/headless.h"
#include "platform/windows/pump.h"
#include "platform/windows/menu.h"
#include "platform/windows/messages.h"
#include "platform/windows/mouse.h"
#include "platform/windows/window.h"
#include "platform/windows/window_state.h"
#include "tests/support/korvel_runner.h"

namespace {

using korvel::host::c_CalendarWindow;
using korvel::host::CalendarView;
using korvel::host::Move;
using korvel::host::MoveView;
using korvel::host::PaneLine;
using korvel::host::PaneTab;
using korvel::host::TileKind;
using korvel::testing::RunKorvel;
using korvel::testing::ShellQuote;
using korvel::win::c_DialogDriver;

// Year first with zero padding, so dates compare as text, print readably in a failure and can be
// passed to the command's --on option. The 16 bytes hold the ten characters and the terminator: 1
// January of year 1 gives 0001-01-01.
std::string Iso(const c_Date& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.GetYear(), d.GetMonth(), d.GetDay());
  return text;
}

// A file that can't be opened gives an empty string rather than an error, so the checks that look
// for an event's text in it fail on the search itself.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Dates are built as month, day, year. The cases sit on the edges: 2024 is a leap year, so left
// from 1 March lands on 29 February, and a month move shortens a day the new month lacks, as 31
// January 2025 becomes 28 February. Only the kToday case depends on the today passed in.
TEST(CalendarMoves, EachKeyMovesTheSelectionAndTheMonthFollows) {
  const c_Date today(12, 18, 2026);
  struct Case {
    c_Date from;
    Move move;
    c_Date to;
  } cases[] = {
      {c_Date(3, 1, 2024), Move::kLeft, c_Date(2, 29, 2024)},
      {c_Date(12, 31, 2024), Move::kRight, c_Date(1, 1, 2025)},
      {c_Date(3, 3, 2024), Move::kUp, c_Date(2, 25, 2024)},
      {c_Date(2, 26, 2024), Move::kDown, c_Date(3, 4, 2024)},
      {c_Date(3, 31, 2024), Move::kPrevMonth, c_Date(2, 29, 2024)},
      {c_Date(1, 31, 2025), Move::kNextMonth, c_Date(2, 28, 2025)},
      {c_Date(12, 15, 2024), Move::kNextMonth, c_Date(1, 15, 2025)},
      {c_Date(5, 5, 1990), Move::kToday, today},
      // The calendar's first and last days stay put rather than leave its range.
      {c_Date(1, 1, 1), Move::kLeft, c_Date(1, 1, 1)},
      {c_Date(12, 31, 9000), Move::kNextMonth, c_Date(12, 31, 9000)},
  };
  for (const Case& c : cases) {
    // The tab is set to kInfo before the move, so the last check shows that MoveView carries the
    // tab over while it recomputes the day, month and year.
    CalendarView view = korvel::host::ViewOn(c.from);
    view.tab = PaneTab::kInfo;
    const CalendarView next = MoveView(view, c.move, today);
    EXPECT_EQ(Iso(next.selected), Iso(c.to)) << Iso(c.from) << " move " << static_cast<int>(c.move);
    EXPECT_EQ(next.year, c.to.GetYear());
    EXPECT_EQ(next.month, c.to.GetMonth());
    EXPECT_EQ(next.tab, PaneTab::kInfo) << "the tab stays";
  }
}

TEST(CalendarAttention, StartClosedAndMidnightPopupFollowTheirSettings) {
  // For StartsClosed the rows read: 0 leaves the window open, 1 closes it when today has no event,
  // 2 when there is no event at all, and 3 closes it regardless. So setting 1 with an event on
  // another day only (today false, any true) starts closed, while setting 2 with the same flags
  // starts open.
  struct Case {
    int setting;
    bool today, any;
    bool closed, popsUp;
  } cases[] = {
      {0, false, false, false, false}, {0, true, true, false, false},
      {1, false, true, true, true},    {1, true, true, false, true},  {1, false, false, true, false},
      {2, false, true, false, true},   {2, false, false, true, false},
      {3, true, true, true, true},     {3, false, false, true, true},
  };
  for (const Case& c : cases) {
    // The three values print without separators, so a failure marked 101 means setting 1, no event
    // today, some event elsewhere.
    EXPECT_EQ(korvel::host::StartsClosed(c.setting, c.today, c.any), c.closed) << c.setting << c.today << c.any;
    // Popping up asks the reverse question: with events (1 today's, 2 any) rather than without.
    const bool pops = c.setting == 0 ? false : c.setting == 1 ? c.today : c.setting == 2 ? c.any : true;
    EXPECT_EQ(korvel::host::PopsUpAtMidnight(c.setting, c.today, c.any), pops) << c.setting << c.today << c.any;
  }
}

// A user with an event today, a weekly event, a note and Monday as the first day of week.
class CalendarWindowTest : public ::testing::Test {
 protected:
  // The events and the note are written by the command before the host opens, so Open already
  // reads them. Create is left to each test, which lets a test change settings before the window
  // first appears.
  void SetUp() override {
    today_.SetToday();
    Korvel("event add " + ShellQuote("Dentist") + " --on today --at 10:00");
    // The three entries fall on separate days (today, the note on +1, Gym from +2), so each tile
    // marker can be checked on its own, and +3 has no event until a test adds one.
    Korvel("event add " + ShellQuote("Gym") + " --every-weeks 1 --on " + Iso(today_ + 2));
    Korvel("notes add " + Iso(today_ + 1) + " " + ShellQuote("Bring the forms"));
    std::string error;
    ASSERT_TRUE(host_.Open("", &error)) << error;
  }

  // An ASSERT in a helper returns from the helper only. A failed command marks the test as failed,
  // but the calling test carries on with its next line.
  static void Korvel(const std::string& args) {
    const auto run = RunKorvel(args);
    ASSERT_EQ(run.status, 0) << args << ": " << run.err;
  }

  // A tile's index in the window's picture.
  int TileOf(const c_Date& day) const {
    const auto& tiles = window_.Picture().tiles;
    for (size_t i = 0; i < tiles.size(); ++i)
      if (tiles[i].date.GetDayNumber() == day.GetDayNumber()) return static_cast<int>(i);
    return -1;
  }

  // The point is taken by value because ClientToScreen overwrites it. The conversion is relative
  // to the drawing surface, whose points TilePoint, ButtonPoint and the like give, not to the
  // outer window.
  POINT Screen(POINT client) const {
    ClientToScreen(window_.Surface(), &client);
    return client;
  }

  // A left click on the surface where a person would click.
  void ClickAt(POINT client) {
    // Click is given no position of its own, so the cursor has to be put in place first.
    ui_.SetCursorPos(Screen(client));
    ASSERT_TRUE(korvel::win::user::Click(window_.Surface()));
  }

  // A substring match over headings and events alike, whatever their day. "Plumber" is therefore
  // also found in "Plumber, 2nd visit", so a check for an edited event needs the longer text.
  bool HasLine(const std::string& text) const {
    for (const PaneLine& line : window_.Picture().events)
      if (line.text.find(text) != std::string::npos) return true;
    return false;
  }

  // Members are built in this order and destroyed in reverse: the headless desktop exists before
  // the host and the window and outlasts both, and the window, built on a reference to the host,
  // goes before it.
  korvel::win::c_HeadlessUi ui_;
  c_Date today_;
  korvel::host::ReferenceHost host_;
  c_CalendarWindow window_{host_};
};

TEST_F(CalendarWindowTest, TheTilesCarryTheMarkersOfTheDays) {
  ASSERT_NE(window_.Create(), nullptr);
  const auto& picture = window_.Picture();
  ASSERT_EQ(picture.tiles.size(), static_cast<size_t>(korvel::host::kCalendarTiles));
  const int t = TileOf(today_);
  ASSERT_GE(t, 0);
  // Today also has the Dentist, yet its kind is kToday: the kind holds one value, and the events
  // flag beside it carries the rest.
  EXPECT_EQ(picture.tiles[t].kind, TileKind::kToday);
  EXPECT_TRUE(picture.tiles[t].events);
  // The first tile is the first day of week (Sunday here) on or before the first of the month.
  EXPECT_EQ(picture.tiles[0].date.GetWeekday(), 1);
  for (const auto& tile : picture.tiles) {
    EXPECT_EQ(tile.inMonth, tile.date.GetMonth() == today_.GetMonth()) << Iso(tile.date);
    if (!tile.inMonth) {
      EXPECT_EQ(tile.kind, TileKind::kOffMonth) << Iso(tile.date);
    }
  }
  // Tomorrow may belong to the next month, where its tile's kind is kOffMonth instead. On the 31st
  // this block is skipped; on the 10th it runs.
  const int noteDay = TileOf(today_ + 1);
  if (noteDay >= 0 && picture.tiles[noteDay].inMonth) {
    EXPECT_TRUE(picture.tiles[noteDay].note);
    EXPECT_EQ(picture.tiles[noteDay].kind, TileKind::kNote);
  }
  const int gymDay = TileOf(today_ + 2);
  if (gymDay >= 0 && picture.tiles[gymDay].inMonth) {
    EXPECT_EQ(picture.tiles[gymDay].kind, TileKind::kEvents);
  }
  EXPECT_TRUE(HasLine("Dentist, 10:00"));
  // Monday first moves the first column.
  host_.Settings().packed.Set(PackedSettings::FirstWeekDay, 2);
  window_.Refresh();
  EXPECT_EQ(window_.Picture().tiles[0].date.GetWeekday(), 2);
}

TEST_F(CalendarWindowTest, ClicksKeysAndTheWheelMoveTheSelection) {
  ASSERT_NE(window_.Create(), nullptr);
  const c_Date first(today_.GetMonth(), 1, today_.GetYear());
  ClickAt(window_.TilePoint(TileOf(first)));
  EXPECT_EQ(Iso(window_.Picture().view.selected), Iso(first));
  // The pane's headings stay relative to today whichever day is selected.
  for (const PaneLine& line : window_.Picture().events) {
    // The distance counts whole days from the real today, not from the selected day: -1 is past, 0
    // today, 1 tomorrow, 2 or more other. Event lines are passed over because their kind says
    // nothing about the day.
    const int distance = line.date.GetDayNumber() - today_.GetDayNumber();
    if (line.kind == PaneLine::Kind::kEvent) continue;
    EXPECT_EQ(line.kind, distance < 0    ? PaneLine::Kind::kPast
                         : distance == 0 ? PaneLine::Kind::kToday
                         : distance == 1 ? PaneLine::Kind::kTomorrow
                                         : PaneLine::Kind::kOther)
        << line.text;
    if (distance == 0) {
      EXPECT_NE(line.text.find("Today"), std::string::npos) << line.text;
    }
  }
  HWND surface = window_.Surface();
  ASSERT_TRUE(korvel::win::user::Key(surface, VK_LEFT));
  EXPECT_EQ(Iso(window_.Picture().view.selected), Iso(first - 1));
  EXPECT_EQ(window_.Picture().view.month, (first - 1).GetMonth()) << "the month follows the day";
  // The selection is now the last day of the previous month, so Page Down returns to the current
  // month but not always to its last day: from 28 February it reaches 28 March. Only the month is
  // compared.
  ASSERT_TRUE(korvel::win::user::Key(surface, VK_NEXT));
  EXPECT_EQ(window_.Picture().view.month, first.GetMonth());
  ASSERT_TRUE(korvel::win::user::Key(surface, VK_HOME));
  EXPECT_EQ(Iso(window_.Picture().view.selected), Iso(today_));
  // A negative turn goes forward, one month a notch. The expected date is stepped twice rather
  // than jumped, since a day shortened on the way stays short: 31 January goes to 28 February and
  // then 28 March, not 31 March.
  ASSERT_TRUE(korvel::win::user::Wheel(surface, -2));
  c_Date later = today_;
  later.NextMonth();
  later.NextMonth();
  EXPECT_EQ(Iso(window_.Picture().view.selected), Iso(later));
  ClickAt(window_.ButtonPoint(korvel::host::WindowButton::kPrev));
  later.PrevMonth();
  EXPECT_EQ(window_.Picture().view.month, later.GetMonth());
  ClickAt(window_.ButtonPoint(korvel::host::WindowButton::kHome));
  EXPECT_EQ(Iso(window_.Picture().view.selected), Iso(today_));
  ClickAt(window_.TabPoint(PaneTab::kNote));
  EXPECT_EQ(window_.Picture().view.tab, PaneTab::kNote);
}

TEST_F(CalendarWindowTest, TheDaysMenuAddsAndEditsAnEventAndTheFilesFollow) {
  ASSERT_NE(window_.Create(), nullptr);
  const c_Date day = today_ + 3;
  // Add an event through the right-click menu and the event dialog.
  ui_.PickMenuItems({"Add event..."});
  ui_.ScriptDialog("DLG_ADDEVENT", [](c_DialogDriver& d) {
    d.Type(korvel::events::kEvText, "Plumber");
    d.Ok();
  });
  // ContextMenu takes screen coordinates, unlike the points the window hands out, hence Screen.
  // The right click also selects the day, which is the day the new event lands on.
  ASSERT_TRUE(korvel::win::user::ContextMenu(window_.Surface(), Screen(window_.TilePoint(TileOf(day)))));
  EXPECT_EQ(Iso(window_.Picture().view.selected), Iso(day));
  EXPECT_NE(ReadFile(host_.EventsFile()).find("Plumber"), std::string::npos);
  EXPECT_TRUE(HasLine("Plumber"));
  const int t = TileOf(day);
  EXPECT_TRUE(window_.Picture().tiles[t].events);
  ASSERT_FALSE(ui_.Menus().empty());
  // Its menu offered the entry points ("Edit event" greyed: the day had no event yet).
  struct Offered {
    const char* text;
    bool enabled;
  } offered[] = {{"Add event...", true}, {"Edit event", false}, {"Date calculator...", true},
                 {"Day information and plug-ins...", true}, {"About Korvel...", true}};
  // A copy of the menu log, so items stays valid while later menus are added to it.
  const auto menus = ui_.Menus();
  const auto& items = menus.front().items;
  EXPECT_EQ(menus.front().owner, window_.Handle());
  for (const Offered& o : offered) {
    auto at = std::find_if(items.begin(), items.end(),
                           [&](const auto& item) { return korvel::win::PlainMenuText(item.text) == o.text; });
    ASSERT_NE(at, items.end()) << o.text;
    EXPECT_EQ(at->enabled, o.enabled) << o.text;
  }

  // Edit it through "Edit event": the dialog opens on the stored event.
  ui_.PickMenuItems({"Plumber"});
  ui_.ScriptDialog("DLG_ADDEVENT", [](c_DialogDriver& d) {
    EXPECT_EQ(d.Text(korvel::events::kEvText), "Plumber");
    // Selects the whole text first, so that typing replaces the stored text instead of adding to
    // it.
    d.SelectRange(korvel::events::kEvText, 0, -1);
    d.Type(korvel::events::kEvText, "Plumber, 2nd visit");
    d.Ok();
  });
  ASSERT_TRUE(korvel::win::user::ContextMenu(window_.Surface(), Screen(window_.TilePoint(TileOf(day)))));
  ASSERT_EQ(ui_.Menus().size(), 2u);
  // The log now holds both menus, so index 1 is the second. The day's only event answers to the
  // first of the edit commands.
  EXPECT_EQ(ui_.Menus()[1].chosen, korvel::host::kCmdEditEventFirst);
  EXPECT_NE(ReadFile(host_.EventsFile()).find("Plumber, 2nd visit"), std::string::npos) << "the host saves the edit";
  EXPECT_TRUE(HasLine("Plumber, 2nd visit"));

  // A double click on a day adds an event on it.
  const c_Date other = today_ + 4;
  // No menu choice is queued here: the double click opens the dialog directly.
  ui_.ScriptDialog("DLG_ADDEVENT", [](c_DialogDriver& d) {
    d.Type(korvel::events::kEvText, "Painter");
    d.Ok();
  });
  ui_.SetCursorPos(Screen(window_.TilePoint(TileOf(other))));
  ASSERT_TRUE(korvel::win::user::DoubleClick(window_.Surface(), 0));
  EXPECT_EQ(Iso(window_.Picture().view.selected), Iso(other));
  EXPECT_NE(ReadFile(host_.EventsFile()).find("Painter"), std::string::npos);
}

// Every enabled item of the day's menu reaches its entry point and comes back (the dialogs it
// opens are cancelled, the choosers answer nothing), and the window still shows the user's day.
TEST_F(CalendarWindowTest, EveryItemOfTheDaysMenuRunsItsEntryPoint) {
  ASSERT_NE(window_.Create(), nullptr);
  ui_.PickMenuItems({"Add event..."});
  // This first menu is opened to learn what it offers. The ids and texts are copied out before any
  // command runs.
  ASSERT_TRUE(korvel::win::user::ContextMenu(window_.Surface(), Screen(window_.TilePoint(TileOf(today_)))));
  std::vector<std::pair<UINT, std::string>> items;
  const auto menus = ui_.Menus();
  // Separators and submenu headings have no command to run, and the exit item is left out because
  // the loop below requires the window to exist after each command.
  for (const auto& item : menus.front().items)
    if (!item.separator && !item.popup && item.enabled && item.id != korvel::host::kCmdExit)
      items.emplace_back(item.id, korvel::win::PlainMenuText(item.text));
  for (const char* wanted : {"Edit all events...", "Events of the day...", "Reopen acknowledged events...",
                             "Print the month's events...", "Options...", "Import notes...", "Export notes..."})
    EXPECT_NE(std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.second == wanted; }), items.end())
        << wanted << " is offered";
  for (const auto& [id, text] : items) {
    SCOPED_TRACE(text);
    // The command goes straight to the window by its id, without opening the menu again; the trace
    // names the item that failed.
    window_.RunCommand(id);
    EXPECT_TRUE(IsWindow(window_.Handle()));
    EXPECT_TRUE(HasLine("Dentist, 10:00"));
  }
  EXPECT_NE(ReadFile(host_.EventsFile()).find("Dentist"), std::string::npos);
}

TEST_F(CalendarWindowTest, AnEventLineIsAcknowledgedFromItsMenu) {
  ASSERT_NE(window_.Create(), nullptr);
  // PaneLinePoint takes an index into this same list, headings included, so the line is searched
  // for here rather than assumed.
  const auto& events = window_.Picture().events;
  int line = -1;
  for (size_t i = 0; i < events.size(); ++i)
    if (events[i].text.find("Dentist") != std::string::npos) line = static_cast<int>(i);
  ASSERT_GE(line, 0);
  ui_.PickMenuItems({"Acknowledge"});
  ASSERT_TRUE(korvel::win::user::ContextMenu(window_.Surface(), Screen(window_.PaneLinePoint(line))));
  EXPECT_FALSE(HasLine("Dentist")) << "today's occurrence is done with";
  // Saved: a fresh read of the files has the acknowledgement.
  korvel::host::ReferenceHost other;
  std::string error;
  ASSERT_TRUE(other.Open("", &error)) << error;
  bool found = false;
  other.Events().Rewind();
  c_Event* e = nullptr;
  while (other.Events().Next(&e, nullptr))
    if (std::string(e->GetText()) == "Dentist") {
      found = true;
      // The acknowledgement is stored as a day number, not as a yes or no, so it has to equal
      // today's.
      EXPECT_EQ(e->GetAcknowledgedDay(), today_.GetDayNumber());
    }
  EXPECT_TRUE(found);
}

TEST_F(CalendarWindowTest, TheWindowStartsClosedAndComesUpAtMidnightAsSet) {
  // 3 starts the window closed whatever the events are, and 2 pops it up when there is any event.
  // Both are set before Create, since the minimised state is checked straight after it.
  host_.Settings().packed.Set(PackedSettings::StartClosed, 3);
  host_.Settings().packed.Set(PackedSettings::PopupAt12, 2);
  ASSERT_NE(window_.Create(), nullptr);
  EXPECT_TRUE(IsIconic(window_.Handle()));
  // The new day is today + 1, so the Dentist is past and Gym, on today + 2, is one day ahead. That
  // event is what lets setting 2 bring the window up.
  window_.Midnight(today_ + 1);
  EXPECT_FALSE(IsIconic(window_.Handle())) << "the Gym event lies in the lookahead";
  EXPECT_EQ(Iso(window_.Picture().view.selected), Iso(today_ + 1)) << "the selection follows today";
}

TEST_F(CalendarWindowTest, CloseMinimisesAsSetAndTheTrayIconBringsTheWindowBack) {
  host_.Settings().packed.Set(PackedSettings::MinOnClose, 1);
  ASSERT_NE(window_.Create(), nullptr);
  const korvel::tray::TrayIconState* icon = korvel::tray::FindTrayIcon(window_.Handle(), korvel::host::kCalendarTrayIcon);
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->icon.Width() == 0);
  ClickAt(window_.ButtonPoint(korvel::host::WindowButton::kClose));
  ASSERT_TRUE(IsWindow(window_.Handle()));
  EXPECT_TRUE(IsIconic(window_.Handle()));
  ASSERT_TRUE(korvel::tray::ClickTrayIcon(window_.Handle(), korvel::host::kCalendarTrayIcon, WM_LBUTTONUP));
  // The restored state is checked only once the messages left waiting by the tray click have been
  // handled.
  korvel::win::PumpWaitingMessages();
  EXPECT_FALSE(IsIconic(window_.Handle()));
  // "Exit Korvel": the window goes, and its icon with it.
  host_.Settings().packed.Set(PackedSettings::MinOnClose, 0);
  // The handle is kept before closing, so that the window and its icon can still be asked about
  // once the window is gone.
  HWND handle = window_.Handle();
  ClickAt(window_.ButtonPoint(korvel::host::WindowButton::kClose));
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(korvel::tray::FindTrayIcon(handle, korvel::host::kCalendarTrayIcon), nullptr);
}

// A notifier that keeps what it was told and the acknowledgements it was given.
struct RecordingNotifier : korvel::host::c_AlarmNotifier {
  std::vector<std::string> told;
  std::vector<std::function<void()>> acknowledge;
  void Notify(const korvel::host::DueAlarm& alarm, std::function<void()> ack) override {
    told.push_back(alarm.text);
    acknowledge.push_back(std::move(ack));
  }
};

TEST_F(CalendarWindowTest, AnAlarmRingsOnceAtItsTimeAndIsAcknowledgedFromItsNotice) {
  Korvel("event add " + ShellQuote("Call the bank") + " --on today --at 23:58 --alarm 0");
  // The event was added after SetUp had opened the host, so the host has to read the files again
  // to know of it.
  host_.Reload();
  RecordingNotifier notifier;
  window_.SetNotifier(&notifier);
  // Missed alarms count, so the test's checks decide what is due whatever the clock says.
  host_.Settings().packed.Set(PackedSettings::MissedAlarms, 1);
  ASSERT_NE(window_.Create(), nullptr);
  host_.Settings().packed.Set(PackedSettings::UseSound, 1);
  host_.Settings().sounds.Set(8, "/nonexistent/alarm.wav");
  // Minutes since midnight: 23 * 60 + 58 = 1438. With an alarm of 0 minutes the event rings at its
  // own time, so 1437 is too early, 1438 rings and 1439 stays quiet.
  const int due = 23 * 60 + 58;
  const auto told = [&] { return std::count(notifier.told.begin(), notifier.told.end(), "Call the bank"); };
  // This call also takes the Dentist's alarm, at minute 600, out of the way; otherwise the next
  // call would count two alarms instead of 1.
  window_.CheckAlarms(due - 1);  // the Dentist at 10:00 rings here
  EXPECT_EQ(told(), 0) << "not yet";
  EXPECT_EQ(window_.CheckAlarms(due), 1);
  EXPECT_EQ(window_.CheckAlarms(due + 1), 0) << "told once";
  ASSERT_EQ(told(), 1);
  EXPECT_EQ(notifier.told.back(), "Call the bank");
  ASSERT_FALSE(ui_.Sounds().empty());
  EXPECT_EQ(ui_.Sounds().back(), "/nonexistent/alarm.wav");
  // Runs the acknowledgement of the latest notice, which the check on told.back() has shown to be
  // the bank's.
  notifier.acknowledge.back()();
  EXPECT_FALSE(HasLine("Call the bank")) << "acknowledged today";
  korvel::host::ReferenceHost other;
  std::string error;
  ASSERT_TRUE(other.Open("", &error)) << error;
  other.Events().Rewind();
  c_Event* e = nullptr;
  // -1 stands for an event not found, so a missing event fails the comparison too.
  int acknowledged = -1;
  while (other.Events().Next(&e, nullptr))
    if (std::string(e->GetText()) == "Call the bank") acknowledged = e->GetAcknowledgedDay();
  EXPECT_EQ(acknowledged, today_.GetDayNumber());
}

TEST_F(CalendarWindowTest, TheNoteIsWrittenInPlaceAndStoredWhenTheDayChanges) {
  ASSERT_NE(window_.Create(), nullptr);
  HWND editor = window_.NoteEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(IsWindowVisible(editor)) << "only on the note tab";
  ClickAt(window_.TabPoint(PaneTab::kNote));
  ASSERT_TRUE(IsWindowVisible(editor));
  ASSERT_TRUE(korvel::win::user::ReplaceText(editor, "Call Ann about the cake"));
  // The key goes to the surface and not to the editor, so it moves the selection to tomorrow
  // instead of moving the caret in the text.
  ASSERT_TRUE(korvel::win::user::Key(window_.Surface(), VK_RIGHT));  // another day: the note is stored
  EXPECT_NE(NotePlainText(korvel::host::NoteOf(host_, today_)).find("Call Ann about the cake"), std::string::npos);
  // Stored in the notes file: another process reads it.
  const auto run = RunKorvel("notes list");
  EXPECT_NE(run.out.find("Call Ann about the cake"), std::string::npos) << run.out;
  // Tomorrow's note (from the fixture) is in the editor now.
  EXPECT_NE(korvel::win::GetWindowString(editor).find("Bring the forms"), std::string::npos);
}

TEST_F(CalendarWindowTest, AnotherProcessesChangeShowsAndIsNotSavedOver) {
  ASSERT_NE(window_.Create(), nullptr);
  EXPECT_FALSE(window_.CheckFiles()) << "nothing changed yet";
  Korvel("event add " + ShellQuote("Piano lesson") + " --on " + Iso(window_.Picture().view.selected));
  EXPECT_TRUE(window_.CheckFiles());
  EXPECT_TRUE(HasLine("Piano lesson"));
  // A change in the window reads the files first, so it keeps the other process's event.
  Korvel("event add " + ShellQuote("Choir") + " --on " + Iso(window_.Picture().view.selected));
  ui_.PickMenuItems({"Add event..."});
  ui_.ScriptDialog("DLG_ADDEVENT", [](c_DialogDriver& d) {
    d.Type(korvel::events::kEvText, "Tailor");
    d.Ok();
  });
  ASSERT_TRUE(korvel::win::user::ContextMenu(window_.Surface(), Screen(window_.TilePoint(TileOf(today_)))));
  const std::string file = ReadFile(host_.EventsFile());
  for (const char* text : {"Dentist", "Piano lesson", "Choir", "Tailor"})
    EXPECT_NE(file.find(text), std::string::npos) << text;
}

TEST_F(CalendarWindowTest, ShowDateAndRefreshAreTheHostsCallbacks) {
  ASSERT_NE(window_.Create(), nullptr);
  HostContext* context = host_.Context();
  EXPECT_EQ(context->mainWindow, window_.Handle());
  ASSERT_NE(context->callbacks->showDate, nullptr);
  context->callbacks->showDate(c_Date(7, 4, 2030));
  EXPECT_EQ(Iso(window_.Picture().view.selected), "2030-07-04");
  ASSERT_NE(context->callbacks->refreshDisplay, nullptr);
  context->callbacks->refreshDisplay();
  // Still July after the redraw: refreshDisplay keeps the date that showDate chose and does not go
  // back to today.
  EXPECT_EQ(window_.Picture().view.month, 7);
  // The close message of a modeless window redraws from the files.
  Korvel("event add " + ShellQuote("Fireworks") + " --on 2030-07-04");
  // SendMessageA returns only when the window has handled the message, so the new event can be
  // looked for at once, without pumping.
  SendMessageA(window_.Handle(), kModelessClosedMessage, 0, 0);
  EXPECT_TRUE(HasLine("Fireworks"));
}

}  // namespace
