/*
 * Turns the host's stores, notes, settings and plug-ins into plain values that a window can lay
 * out and draw. A view goes in and a picture comes out: ViewOn derives year and month from the
 * selected day, SelectDay and MoveView build on it, and BuildPicture gathers tiles, agenda lines,
 * note and info texts for that view. Nothing is kept between calls, so a picture shows the host as
 * it was when built. AcknowledgeEvent sets fields on a stored event and leaves the saving to its
 * caller.
 */
#include "host/window/calendar_model.h"

#include <ctime>
#include <unordered_set>

#include "common/datetext.h"
#include "host/plugins/plugin_host.h"
#include "host/reference/agenda.h"
#include "host/reference/reference_host.h"
#include "library/events/event_store.h"
#include "library/notes/notes_store.h"
#include "platform/component/bstr.h"

namespace korvel::host {

namespace {

// The first day of week of the settings: general setting 108 is 2 for Monday.
int FirstWeekdayOf(ReferenceHost& host) {
  return host.Settings().packed.Get(PackedSettings::FirstWeekDay) == 2 ? 1 : 0;
}

// The day numbers of the notes that are not empty, between two day numbers (inclusive).
std::unordered_set<int> NoteDays(ReferenceHost& host, int first, int last) {
  std::unordered_set<int> days;
  c4_View view = GetNotesView(host.Notes());
  const int rows = view.GetSize();
  for (int row = 0; row < rows; ++row) {
    const int day = view.GetInt(row, NoteDateProp());
    // A day goes into the set only once a note with text is found, so an empty row does not hide a
    // later row of the same day that has text.
    if (day < first || day > last || days.count(day)) continue;
    if (!IsEmptyNote(view.GetBytes(row, NoteTextProp()))) days.insert(day);
  }
  return days;
}

constexpr char kUserSource[] = "user";  // AgendaEntry::source of the user's own events

// Compares day numbers, so month and year ends need no care: 31 December to 1 January is a
// distance of 1, kTomorrow. From 2 on it is kOther.
PaneLine::Kind HeadingKind(const c_Date& day, const c_Date& today) {
  const int distance = day.GetDayNumber() - today.GetDayNumber();
  if (distance < 0) return PaneLine::Kind::kPast;
  if (distance == 0) return PaneLine::Kind::kToday;
  if (distance == 1) return PaneLine::Kind::kTomorrow;
  return PaneLine::Kind::kOther;
}

// The day-information texts of every info plug-in for a day (the tags kept for the drawing).
std::vector<std::string> InfoLines(ReferenceHost& host, const c_Date& day) {
  std::vector<std::string> lines;
  for (const auto& plugin : host.Plugins().Plugins()) {
    if (!plugin->info) continue;
    // Starts at 0 so that a call which fails without writing the count yields no lines.
    SHORT count = 0;
    plugin->info->GetNumberOfInfos(&count);
    for (SHORT i = 0; i < count; ++i) {
      korvel::component::c_Bstr text;
      if (SUCCEEDED(plugin->info->GetDayInfo(i, static_cast<SHORT>(day.GetMonth()), static_cast<SHORT>(day.GetDay()),
                                             static_cast<SHORT>(day.GetYear()), text.out())) &&
          !text.Text().empty())
        lines.push_back(text.Text());
    }
  }
  return lines;
}

}  // namespace

// Year and month are read after Normalize, which keeps them in step with the selected day. The tab
// is left at its default.
CalendarView ViewOn(const c_Date& day) {
  CalendarView view;
  view.selected = day;
  view.selected.Normalize();
  view.year = view.selected.GetYear();
  view.month = view.selected.GetMonth();
  return view;
}

// Only the tab survives from the old view; year and month are derived again from the new day.
CalendarView SelectDay(const CalendarView& view, const c_Date& day) {
  CalendarView next = ViewOn(day);
  next.tab = view.tab;
  return next;
}

CalendarView MoveView(const CalendarView& view, Move move, const c_Date& today) {
  c_Date day = view.selected;
  day.Normalize();
  // The calendar ends where c_Date's range ends: a step past either end stays put.
  const int first = c_Date(1, 1, kFirstYear).GetDayNumber(), last = c_Date(12, 31, kLastYear).GetDayNumber();
  const int at = day.GetDayNumber();
  // Gives the day back unchanged when the step would leave the range: on 3 January of kFirstYear,
  // a week up would land 5 days before first, so the selection stays.
  const auto by = [&](int days) { return at + days >= first && at + days <= last ? day + days : day; };
  switch (move) {
    case Move::kLeft: day = by(-1); break;
    case Move::kRight: day = by(1); break;
    case Move::kUp: day = by(-7); break;
    case Move::kDown: day = by(7); break;
    case Move::kPrevMonth:
      if (day.GetYear() > kFirstYear || day.GetMonth() > 1) day.PrevMonth();
      break;
    case Move::kNextMonth:
      if (day.GetYear() < kLastYear || day.GetMonth() < 12) day.NextMonth();
      break;
    case Move::kToday: day = today; break;
  }
  return SelectDay(view, day);
}

std::vector<CalendarTile> BuildTiles(ReferenceHost& host, int year, int month, const c_Date& today,
                                     int firstWeekday) {
  c_Date first(month, 1, year);
  // c_Date weekdays run 1 (Sunday) to 7; the first tile is the first day of week before the 1st.
  const int lead = (first.GetWeekday() - 1 - firstWeekday + 7) % 7;
  // The + 7 in lead keeps the remainder from going negative: for a 1st on a Sunday with weeks from
  // Monday, (1 - 1 - 1 + 7) % 7 = 6 tiles come before it; for a 1st on a Monday it is 0.
  const c_Date start = first - lead;
  std::vector<CalendarTile> tiles(kCalendarTiles);
  for (int i = 0; i < kCalendarTiles; ++i) {
    tiles[i].date = start + i;
    tiles[i].inMonth = tiles[i].date.GetMonth() == month && tiles[i].date.GetYear() == year;
  }
  const int firstDay = start.GetDayNumber();
  const int lastDay = firstDay + kCalendarTiles - 1;
  for (const AgendaEntry& entry : BuildAgenda(host, start, kCalendarTiles)) {
    // The distance in days from the first tile is the tile's index. The check drops entries
    // outside the grid, which would otherwise index past the vector.
    const int i = entry.date.GetDayNumber() - firstDay;
    if (i >= 0 && i < kCalendarTiles) tiles[i].events = true;
  }
  const std::unordered_set<int> notes = NoteDays(host, firstDay, lastDay);
  HostCallbacks& callbacks = host.Callbacks();
  for (CalendarTile& tile : tiles) {
    tile.note = notes.count(tile.date.GetDayNumber()) != 0;
    if (callbacks.dayFlags) {
      // The callback gets the address of a copy, so it cannot alter the tile's own date.
      c_Date day = tile.date;
      tile.moon = callbacks.dayFlags(&day, 7);
    }
    // The order decides: a day outside the month is kOffMonth even if it is today, and today hides
    // the event and note kinds. The tile's events and note flags still tell them.
    if (!tile.inMonth) tile.kind = TileKind::kOffMonth;
    else if (tile.date.GetDayNumber() == today.GetDayNumber()) tile.kind = TileKind::kToday;
    else if (tile.events && tile.note) tile.kind = TileKind::kBoth;
    else if (tile.events) tile.kind = TileKind::kEvents;
    else if (tile.note) tile.kind = TileKind::kNote;
    else tile.kind = TileKind::kEmpty;
  }
  return tiles;
}

// Rules 1 and 2 are the reverse of PopsUpAtMidnight: with an event today, setting 1 gives false
// here and true there. Values outside 1 to 3 give false in both.
bool StartsClosed(int setting, bool todayEvents, bool anyEvents) {
  switch (setting) {
    case 1: return !todayEvents;
    case 2: return !anyEvents;
    case 3: return true;
    default: return false;
  }
}

bool PopsUpAtMidnight(int setting, bool todayEvents, bool anyEvents) {
  switch (setting) {
    case 1: return todayEvents;
    case 2: return anyEvents;
    case 3: return true;
    default: return false;
  }
}

AttentionEvents EventsNeedingAttention(ReferenceHost& host, const c_Date& today) {
  AttentionEvents events;
  for (const AgendaEntry& entry : BuildAgenda(host, today, 0)) {
    events.any = true;
    if (entry.date.GetDayNumber() == today.GetDayNumber()) events.today = true;
  }
  return events;
}

bool AcknowledgeEvent(ReferenceHost& host, const GUID& id, const c_Date& today) {
  c_Event* event = host.Events().FindById(&id);
  if (!event) return false;
  event->SetAcknowledgedDay(today.GetDayNumber());
  // Today is covered by the acknowledged day, so the past ends at yesterday: for day number 1000
  // the two values are 1000 and 999.
  if (event->GetRemainUntilAcknowledged()) event->SetPastAcknowledgedThrough(today.GetDayNumber() - 1);
  return true;
}

std::string NoteOf(ReferenceHost& host, const c_Date& day) {
  c4_View view = GetNotesView(host.Notes());
  const int row = FindNote(view, day.GetDayNumber(), false);
  return row < 0 ? std::string() : ReadNoteText(view, row);
}

CalendarPicture BuildPicture(ReferenceHost& host, const CalendarView& view, const c_Date& today) {
  CalendarPicture picture;
  picture.view = view;
  picture.today = today;
  picture.today.Normalize();
  picture.firstWeekday = FirstWeekdayOf(host);
  const PackedSettings& packed = host.Settings().packed;
  picture.weekNumbers = packed.Get(PackedSettings::WeekNumbers) != 0;
  picture.showAllTiles = packed.Get(PackedSettings::ShowAllTiles) != 0;
  picture.title = std::string(" ") + MonthName(view.month) + ", " + std::to_string(view.year);
  picture.tiles = BuildTiles(host, view.year, view.month, picture.today, picture.firstWeekday);

  // The events tab: the agenda from the selected day, each event within its lookahead, under
  // its day's heading.
  int lastDay = 0;
  // lastDay holds the day of the last heading. A heading is added when the day changes, so the
  // agenda has to come grouped by day or headings would repeat.
  c_EventStore& store = host.Events();
  for (const AgendaEntry& entry : BuildAgenda(host, view.selected, 0)) {
    const bool user = entry.source == kUserSource;
    // Today's occurrence of an event acknowledged today is done with (the reopen dialog brings it back).
    if (user && entry.date.GetDayNumber() == picture.today.GetDayNumber()) {
      const c_Event* event = store.FindById(&entry.id);
      // Skipping before the heading is added means that a day whose entries are all skipped leaves
      // no bare heading.
      if (event && event->GetAcknowledgedDay() == picture.today.GetDayNumber()) continue;
    }
    if (entry.date.GetDayNumber() != lastDay) {
      lastDay = entry.date.GetDayNumber();
      picture.events.push_back(PaneLine{HeadingKind(entry.date, picture.today), entry.heading, entry.date});
    }
    std::string line = entry.text;
    if (!entry.timeText.empty()) line += ", " + entry.timeText;
    // GUID_NULL marks a line that cannot be acknowledged; the window's context menu tests for it.
    picture.events.push_back(PaneLine{PaneLine::Kind::kEvent, line, entry.date, user ? entry.id : GUID_NULL});
  }
  picture.noteRtf = NoteOf(host, view.selected);
  picture.info = InfoLines(host, view.selected);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char clock[16] = "";
  // If the local time cannot be had, the clock text stays empty.
  if (localtime_r(&now, &local)) std::strftime(clock, sizeof clock, "%H:%M", &local);
  picture.clock = clock;
  return picture;
}

}  // namespace korvel::host
