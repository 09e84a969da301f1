#pragma once
// What the calendar window shows, as data: the month on show and the selected day, the day tiles
// with their markers, and the day pane's three tabs.  Built from the reference host's objects
// (its stores, notes and plug-ins) and free of any window, so that it is tested headless and
// drawn by the calendar renderer.
#include <cstdint>
#include <string>
#include <vector>

#include "common/date.h"
#include "platform/guid/guid.h"
#include "library/ui/calendar/calendar_render.h"

namespace korvel::host {

class ReferenceHost;

// The tiles of a month view: up to 31 days after at most six days of the week before.
inline constexpr int kCalendarTiles = korvel::ui::kDayTileCount;

// What a tile shows: the renderer's kinds.
using TileKind = korvel::ui::DayKind;

struct CalendarTile {
  c_Date date;
  TileKind kind = TileKind::kEmpty;
  bool inMonth = false;
  bool events = false;  // any event (the user's or a plug-in's) occurs on the day
  bool note = false;    // the day has a note that is not empty
  std::uint32_t moon = 0;  // host callback 1's day flags (kDayFlag...), 0 for none
};

// The day pane's tabs, in the order they are drawn.
using PaneTab = korvel::ui::PaneTab;
inline constexpr int kPaneTabs = 3;

// A line of the events tab: a day's heading, or an event under it.
struct PaneLine {
  enum class Kind { kPast, kToday, kTomorrow, kOther, kEvent };
  Kind kind = Kind::kEvent;
  std::string text;
  c_Date date;
  GUID event = GUID_NULL;  // the user's event of an event line (GUID_NULL: a plug-in's, or a heading)
};

// Where the window is: the month shown and the selected day (always inside that month).
struct CalendarView {
  int year = 0;
  int month = 0;
  c_Date selected;
  PaneTab tab = PaneTab::kEvents;
};

// A view on today.
CalendarView ViewOn(const c_Date& day);

// The keys and turns that move the selection.
enum class Move { kLeft, kRight, kUp, kDown, kPrevMonth, kNextMonth, kToday };
// The view after a move: a day left or right, a week up or down, a month back or on (the day
// kept, cut to the month's last), or today; the month follows the selected day.
CalendarView MoveView(const CalendarView& view, Move move, const c_Date& today);
// The view with day selected (its month comes on show).
CalendarView SelectDay(const CalendarView& view, const c_Date& day);

// Everything the window draws for a view.
struct CalendarPicture {
  CalendarView view;
  c_Date today;
  int firstWeekday = 0;  // 0 Sunday, 1 Monday
  bool weekNumbers = false;
  bool showAllTiles = false;
  std::string title;     // " September, 1997"
  std::vector<CalendarTile> tiles;  // kCalendarTiles, from the week of the first of the month
  std::vector<PaneLine> events;     // the events tab: the agenda from the selected day
  std::string noteRtf;              // the selected day's note, "" for none
  std::vector<std::string> info;    // the info tab: the info plug-ins' texts with their tags
  std::string clock;                // the clock's text: the time of day when the picture was made
};

// The tiles of a month: the first tile is the first day of week on or before the first of the
// month.  Markers come from the host's events (plug-in events included), notes and callback 1.
std::vector<CalendarTile> BuildTiles(ReferenceHost& host, int year, int month, const c_Date& today,
                                     int firstWeekday);

// The whole picture for a view (settings: first weekday, week numbers, all tiles).
CalendarPicture BuildPicture(ReferenceHost& host, const CalendarView& view, const c_Date& today);

// Whether the window starts minimised ("Start in 'closed' state": 0 never, 1 unless there are
// today's events, 2 unless there is any event in the lookahead, 3 always), and whether it comes
// up at midnight ("Popup at midnight": 0 never, 1 with today's events, 2 with any, 3 always).
bool StartsClosed(int setting, bool todayEvents, bool anyEvents);
bool PopsUpAtMidnight(int setting, bool todayEvents, bool anyEvents);
// Today's events and any event of the lookahead, as the two rules ask (the agenda from today).
struct AttentionEvents {
  bool today = false;
  bool any = false;
};
AttentionEvents EventsNeedingAttention(ReferenceHost& host, const c_Date& today);

// Acknowledges today's occurrence of a user's event (its acknowledged day becomes today; an event
// that remains until acknowledged has its past occurrences acknowledged too).  False when the
// store has no such event.
bool AcknowledgeEvent(ReferenceHost& host, const GUID& id, const c_Date& today);

// The selected day's note as stored (RTF), "" for none.
std::string NoteOf(ReferenceHost& host, const c_Date& day);

}  // namespace korvel::host
