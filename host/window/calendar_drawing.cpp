/*
 * Translates between the window's picture and the shared calendar renderer, in both directions.
 * CalendarDataOf turns the picture into the renderer's input; drawing, hit testing and the search
 * for a pane line each build it afresh from the picture they are given. They need the same
 * settings, layout and picture for a point to match what is on the screen. Results come back as
 * indexes into the picture's tiles and events or as button and tab numbers, not as the renderer's
 * control ids.
 */
#include "host/window/calendar_drawing.h"

#include "common/datetext.h"
#include "host/reference/reference_host.h"
#include "library/settings/settings_file.h"

namespace korvel::host {

namespace {

namespace ui = korvel::ui;

// In the order of WindowButton, whose values index this table in ButtonControl and come out of
// HitWindow. The print button uses the renderer's user button.
constexpr int kButtonIds[kWindowButtons] = {ui::kButtonPrevious, ui::kButtonNext, ui::kButtonHome,
                                            ui::kButtonUser, ui::kButtonClose};

// The pane's heading codes (the first character of the heading text settings).
constexpr int kFocusInset = 3;  // the focus mark's distance from the tile's edge
constexpr int kHeadingToday = 0, kHeadingTomorrow = 1, kHeadingOther = 2, kHeadingYesterday = 3,
              kHeadingPast = 4, kHeadingNoEvents = 7;

// If several flags are set, the first one tested here wins.
ui::MoonPhase MoonOf(std::uint32_t flags) {
  if (flags & kDayFlagNewMoon) return ui::MoonPhase::kNew;
  if (flags & kDayFlagFirstQuarter) return ui::MoonPhase::kFirstQuarter;
  if (flags & kDayFlagFullMoon) return ui::MoonPhase::kFull;
  if (flags & kDayFlagLastQuarter) return ui::MoonPhase::kLastQuarter;
  return ui::MoonPhase::kNone;
}

// Works on the distance in days: day 102 seen from day 100 is 2, an "other" day, and day 97 is -3,
// a past one.
int HeadingCode(const c_Date& day, const c_Date& today) {
  const int distance = day.GetDayNumber() - today.GetDayNumber();
  if (distance == 0) return kHeadingToday;
  if (distance == 1) return kHeadingTomorrow;
  if (distance == -1) return kHeadingYesterday;
  return distance < 0 ? kHeadingPast : kHeadingOther;
}

// A text setting without its heading code, its date tokens expanded.
std::string HeadingText(const SettingsGroups& settings, int text, const c_Date& day) {
  // The first character is the heading code and is skipped. An empty setting has none, and
  // stepping over its terminator would read outside the string.
  const std::string& value = settings.texts.Get(text);
  return ExpandDateTokens(value.empty() ? "" : value.c_str() + 1, day, 0);
}

}  // namespace

ui::CalendarData CalendarDataOf(const SettingsGroups& settings, const CalendarPicture& picture) {
  ui::CalendarData data;
  const CalendarView& view = picture.view;
  // When another month is shown, the day of today is passed as 0, so no day of it is marked.
  const bool todayShown = picture.today.GetYear() == view.year && picture.today.GetMonth() == view.month;
  data.month = ui::CalendarMonth{view.year, view.month, todayShown ? picture.today.GetDay() : 0,
                                 picture.firstWeekday};
  data.title = picture.title;
  for (int w = 0; w < 7; ++w) data.weekdayNames[static_cast<size_t>(w)] = WeekdayName(w + 1);
  for (const CalendarTile& tile : picture.tiles) {
    // Tiles of the neighbouring months would write into this month's days: the 31st of the month
    // before would land in days[30].
    if (!tile.inMonth) continue;
    ui::DayData& day = data.days[static_cast<size_t>(tile.date.GetDay() - 1)];
    day.kind = tile.events && tile.note ? ui::DayKind::kBoth
               : tile.events            ? ui::DayKind::kEvents
               : tile.note              ? ui::DayKind::kNote
                                        : ui::DayKind::kEmpty;
    day.moon = MoonOf(tile.moon);
  }
  ui::ViewPane& pane = data.pane;
  pane.tab = view.tab;
  // One pane line for each picture line, in the same order; PaneLineAt relies on this to use a
  // box's index for picture.events.
  for (const PaneLine& line : picture.events)
    pane.events.push_back(ui::PaneLine{line.kind == PaneLine::Kind::kEvent ? ui::PaneLine::kEvent
                                                                           : HeadingCode(line.date, picture.today),
                                       line.text, false, {}});
  // This line has no counterpart in picture.events, which is why PaneLineAt gives up early when
  // there are no events.
  if (pane.events.empty())
    pane.events.push_back(
        ui::PaneLine{kHeadingNoEvents, HeadingText(settings, TextSettings::NoEventText, view.selected), false, {}});
  pane.noteHeader = ExpandDateTokens(settings.texts.Get(TextSettings::NoteHeader).c_str(), view.selected, 0);
  pane.noteRtf = picture.noteRtf;
  pane.infoHeader = ExpandDateTokens(settings.texts.Get(TextSettings::InfoHeader).c_str(), view.selected, 0);
  pane.info = picture.info;
  data.clock = picture.clock;
  return data;
}

CalendarLayout LayOutWindow(const SettingsGroups& settings, const CalendarPicture& picture) {
  // Just the month and its first weekday go into the layout besides the settings, so new events,
  // notes or a new today do not call for another one.
  const ui::CalendarMonth month{picture.view.year, picture.view.month, 0, picture.firstWeekday};
  return ui::LayOutCalendar(settings, month);
}

void DrawWindow(kv::canvas::Canvas& canvas, const SettingsGroups& settings, const CalendarPicture& picture,
                const CalendarLayout& layout, ui::CalendarPictures& pictures) {
  ui::PaintCalendar(canvas, settings, layout, CalendarDataOf(settings, picture), layout.window, pictures);
  // The selected day carries the keyboard's focus mark: a dotted frame inside its tile.
  for (size_t i = 0; i < picture.tiles.size(); ++i) {
    // Compared by day number, so the selected day is found on a neighbouring month's tile as well.
    if (picture.tiles[i].date.GetDayNumber() != picture.view.selected.GetDayNumber()) continue;
    const kv::canvas::Rect r = layout.Control(TileControl(static_cast<int>(i)));
    // An empty rectangle means that the tile has no place in this layout, so there is nothing to
    // frame.
    if (r.Empty()) break;
    // Right and bottom lie one past the tile's last pixel, hence the extra 1. A tile from 10 to 50
    // gets its frame from 13 to 46, which leaves three pixels free on both sides.
    const int l = r.left + kFocusInset, t = r.top + kFocusInset, rt = r.right - kFocusInset - 1,
              b = r.bottom - kFocusInset - 1;
    const ColorRef ink = settings.colors.Get(ColorSettings::DateNumber);
    canvas.Line(l, t, rt, t, ink, 1, kv::canvas::LineStyle::Dot);
    canvas.Line(rt, t, rt, b, ink, 1, kv::canvas::LineStyle::Dot);
    canvas.Line(rt, b, l, b, ink, 1, kv::canvas::LineStyle::Dot);
    canvas.Line(l, b, l, t, ink, 1, kv::canvas::LineStyle::Dot);
    break;
  }
}

CalendarHit HitWindow(const SettingsGroups& settings, const CalendarLayout& layout, const CalendarPicture& picture,
                      kv::canvas::Point point) {
  const ui::HitResult hit = ui::HitTest(settings, layout, CalendarDataOf(settings, picture), point);
  const int id = hit.control;
  // The index is the place in picture.tiles: the control kFirstDayTile + 8 is tile 8. A tile the
  // layout does not show is not reported as a tile.
  if (id >= ui::kFirstDayTile && id < ui::kFirstDayTile + kCalendarTiles && layout.TileShown(id))
    return CalendarHit{CalendarHit::Kind::kTile, id - ui::kFirstDayTile};
  for (int b = 0; b < kWindowButtons; ++b)
    if (id == kButtonIds[b]) return CalendarHit{CalendarHit::Kind::kButton, b};
  // Tabs are asked for before the pane, so a point on a tab counts as the tab even if its control
  // is the pane.
  switch (hit.element) {
    case ui::PreviewElement::kAllEventsTab: return CalendarHit{CalendarHit::Kind::kTab, static_cast<int>(PaneTab::kEvents)};
    case ui::PreviewElement::kNoteTab: return CalendarHit{CalendarHit::Kind::kTab, static_cast<int>(PaneTab::kNote)};
    case ui::PreviewElement::kInfoTab: return CalendarHit{CalendarHit::Kind::kTab, static_cast<int>(PaneTab::kInfo)};
    default: break;
  }
  // The note's edit field lies in the pane's area and counts as the pane.
  if (id == ui::kViewPane || id == ui::kNoteEdit) return CalendarHit{CalendarHit::Kind::kPane, 0};
  return CalendarHit{};
}

int PaneLineAt(const SettingsGroups& settings, const CalendarLayout& layout, const CalendarPicture& picture,
               kv::canvas::Point point) {
  if (picture.view.tab != PaneTab::kEvents || picture.events.empty()) return -1;
  const std::vector<ui::PaneLineBox> boxes = ui::PaneLineBoxes(settings, layout, CalendarDataOf(settings, picture));
  // Bounded by both lists, so that an index returned is good for picture.events even if the
  // renderer gives more boxes.
  for (size_t i = 0; i < boxes.size() && i < picture.events.size(); ++i) {
    const kv::canvas::Rect& r = boxes[i].rect;
    // Left and top belong to the box, right and bottom do not, so a point on the edge shared by
    // two lines hits one of them.
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return static_cast<int>(i);
  }
  return -1;
}

// The reverse of the tile case in HitWindow; the tile number is not checked here.
int TileControl(int tile) { return ui::kFirstDayTile + tile; }
int ButtonControl(WindowButton button) { return kButtonIds[static_cast<int>(button)]; }
// Relies on layout.tabs standing in the order of the PaneTab values.
kv::canvas::Rect TabRect(const CalendarLayout& layout, PaneTab tab) { return layout.tabs[static_cast<size_t>(tab)]; }

}  // namespace korvel::host
