// Where the calendar window's controls and elements go, from the size, position and layout
// settings.  Both layouts keep the same order from the top left: the border, the title row
// (logo, decorations, month name, clock), the calendar in its matte (weekday names, week numbers,
// six rows of tiles); the horizontal layout puts the view pane (tabs, pane, scroll bar) and the
// control buttons in a column to the right of the calendar, the vertical one puts the buttons
// and then the view pane below it.
#include <algorithm>

#include "common/date.h"
#include "library/ui/calendar/calendar_render.h"
#include "library/ui/calendar/calendar_style.h"

namespace korvel::ui {

using kv::canvas::Rect;
using kv::canvas::Size;

const std::vector<int>& CalendarControlIds() {
  static const std::vector<int> ids = [] {
    std::vector<int> v;
    for (int i = 0; i < kDayTileCount; ++i) v.push_back(kFirstDayTile + i);
    for (int id : {kButtonPrevious, kButtonNext, kButtonHome, kButtonUser, kButtonClose, kLogoButton,
                   kMinimiseButton, kClockButton, kScrollUp, kScrollThumb, kScrollDown, kTabStrip, kPaneFrame,
                   kViewPane, kMonthTitle, kNoteEdit})
      v.push_back(id);
    return v;
  }();
  return ids;
}

Rect CalendarLayout::Control(int id) const {
  const auto it = controls.find(id);
  return it == controls.end() ? Rect{} : it->second;
}

int CalendarLayout::DayOfTile(int tileId, int* offMonthDay) const {
  const int index = tileId - kFirstDayTile;
  const int day = index - tileOffset + 1;
  if (offMonthDay) *offMonthDay = 0;
  if (day >= 1 && day <= daysInMonth) return day;
  if (offMonthDay) {
    if (day < 1) {
      const int previous = month.month == 1 ? 12 : month.month - 1;
      const int year = month.month == 1 ? month.year - 1 : month.year;
      *offMonthDay = DaysInMonth(previous, year) + day;
    } else {
      *offMonthDay = day - daysInMonth;
    }
  }
  return 0;
}

bool CalendarLayout::TileShown(int tileId) const {
  if (tileId < kFirstDayTile || tileId >= kFirstDayTile + kDayTileCount) return false;
  return showAllTiles || DayOfTile(tileId) != 0;
}

namespace {

// Integers of the settings the layout uses, with values out of any sane range brought back so
// that a damaged file never gives negative or enormous rectangles.
struct Sizes {
  int border, tile, eventsWidth, title, weekday, buttonWidth, buttonHeight, minTab, tabHeight;
  int eventLines, weekColumn;
};

int Within(int value, int low, int high) { return std::clamp(value, low, high); }

Sizes ReadSizes(const PackedSettings& p) {
  Sizes s{};
  s.border = Within(p.Get(PackedSettings::BorderWidth), 0, 99);
  s.tile = Within(p.Get(PackedSettings::DayTileSize), 12, 255);
  s.eventsWidth = Within(p.Get(PackedSettings::EventsWidth), 40, 4095);
  s.title = Within(p.Get(PackedSettings::TitleHeight), 12, 99);
  s.weekday = Within(p.Get(PackedSettings::WeekdayHeight), 8, 99);
  s.buttonWidth = Within(p.Get(PackedSettings::ButtonWidth), 8, 999);
  s.buttonHeight = Within(p.Get(PackedSettings::ButtonHeight), 8, 99);
  s.minTab = Within(p.Get(PackedSettings::MinTabWidth), 8, 999);
  s.tabHeight = Within(p.Get(PackedSettings::TabHeight), 8, 999);
  s.eventLines = Within(p.Get(PackedSettings::EventLines), 1, 99);
  s.weekColumn = p.Get(PackedSettings::WeekNumbers) != 0 ? s.tile * 2 / 3 : 0;
  return s;
}

Rect At(int left, int top, int width, int height) { return Rect{left, top, left + width, top + height}; }

}  // namespace

CalendarLayout LayOutCalendar(const SettingsGroups& settings, const CalendarMonth& month, Size size) {
  const PackedSettings& p = settings.packed;
  const Sizes s = ReadSizes(p);
  CalendarLayout l;
  l.month = month;
  l.horizontal = p.Get(PackedSettings::AltLayout) != 0;
  l.weekNumbers = s.weekColumn > 0;
  l.showAllTiles = p.Get(PackedSettings::ShowAllTiles) != 0;
  const int m = std::clamp(month.month, 1, 12);
  l.daysInMonth = DaysInMonth(m, std::clamp(month.year, kFirstYear, kLastYear));
  {
    const c_Date first(m, 1, std::clamp(month.year, kFirstYear, kLastYear));
    const int weekday = first.GetWeekday() - 1;  // 0 Sunday
    l.tileOffset = (weekday - (month.firstWeekday == 1 ? 1 : 0) + 7) % 7;
  }

  // The calendar column: the matte holds the weekday row, the week-number column and the tiles.
  const Rect matte = At(s.border, s.border + s.title, kMatteMargin * 2 + s.weekColumn + s.tile * kTilesPerRow,
                        kMatteMargin * 2 + s.weekday + s.tile * kTileRows);
  const int calendarLeft = matte.left + kMatteMargin + s.weekColumn;
  const Rect weekdays = At(calendarLeft, matte.top + kMatteMargin, s.tile * kTilesPerRow, s.weekday);
  l.tilesArea = At(calendarLeft, weekdays.bottom, s.tile * kTilesPerRow, s.tile * kTileRows);
  for (int i = 0; i < kDayTileCount; ++i) {
    const int id = kFirstDayTile + i;
    const Rect r = At(l.tilesArea.left + (i % kTilesPerRow) * s.tile, l.tilesArea.top + (i / kTilesPerRow) * s.tile,
                      s.tile, s.tile);
    l.controls[id] = l.TileShown(id) ? r : Rect{};
  }
  if (l.weekNumbers) {
    l.elements[static_cast<int>(PreviewElement::kWeekNumbers)] =
        Rect{matte.left + kMatteMargin, l.tilesArea.top, calendarLeft, l.tilesArea.bottom};
    for (int row = 0; row < kTileRows; ++row)
      l.weekNumberCells[static_cast<size_t>(row)] =
          At(matte.left + kMatteMargin, l.tilesArea.top + row * s.tile, s.weekColumn, s.tile);
  }

  // The buttons: "<", "Home", ">" from the left of their row, the user button and "Close" from
  // its right.
  const int buttonsWidth = 2 * s.buttonHeight + 3 * s.buttonWidth + 4 * kButtonGap;
  int width = 0, height = 0;
  Rect column;  // where the buttons and the view pane go
  Rect buttons;
  Rect pane;
  Rect status;  // the vertical layout's row of the clock and the decorations
  const Size want = size;
  if (l.horizontal) {
    const int left = matte.right + s.border;
    width = std::max(left + std::max(s.eventsWidth, buttonsWidth) + s.border, want.cx);
    height = std::max(matte.bottom + s.border, want.cy);
    column = Rect{left, matte.top, width - s.border, height - s.border};
    buttons = Rect{column.left, column.bottom - s.buttonHeight, column.right, column.bottom};
    pane = Rect{column.left, column.top, column.right, buttons.top - kButtonGap};
  } else {
    width = std::max({matte.right + s.border, buttonsWidth + 2 * s.border, want.cx});
    const int lineHeight = FontLineHeight(settings.fonts.Get(FontSettings::Events)) +
                           Within(p.Get(PackedSettings::LineSpacing), 0, 99);
    const int paneHeight = s.tabHeight + s.eventLines * lineHeight + kPaneTextMargin * 2 + 2 * kEdge;
    buttons = At(s.border, matte.bottom + kButtonGap, width - 2 * s.border, s.buttonHeight);
    // The narrow window has no room for the clock and the decorations beside the month name:
    // they get a row of their own under the buttons.
    int top = buttons.bottom + kButtonGap;
    if (p.Get(PackedSettings::ShowClock) != 0 || p.Get(PackedSettings::Decorations) != 0) {
      const int clockHeight = ClockBoxSize(settings.fonts.Get(FontSettings::ClockText)).cy;
      status = At(s.border, top, width - 2 * s.border, std::max(kDecorationSide, clockHeight));
      top = status.bottom + kButtonGap;
    }
    pane = At(s.border, top, width - 2 * s.border, paneHeight);
    height = std::max(pane.bottom + s.border, want.cy);
    pane.bottom = height - s.border;
  }
  l.window = Rect{0, 0, width, height};

  const int bh = s.buttonHeight, bw = s.buttonWidth;
  l.controls[kButtonPrevious] = At(buttons.left, buttons.top, bh, bh);
  l.controls[kButtonHome] = At(buttons.left + bh + kButtonGap, buttons.top, bw, bh);
  l.controls[kButtonNext] = At(buttons.left + bh + bw + 2 * kButtonGap, buttons.top, bh, bh);
  l.controls[kButtonClose] = At(buttons.right - bw, buttons.top, bw, bh);
  l.controls[kButtonUser] = At(buttons.right - 2 * bw - kButtonGap, buttons.top, bw, bh);

  // The title row: the logo at the left, the minimise button in the corner, the clock before
  // it, the decorations on either side of the month name between them.
  const Rect title = Rect{s.border, s.border, width - s.border, s.border + s.title};
  const int logoSide = std::max(s.title - 2 * kTitleInset, 4);
  const Rect logo = At(title.left, title.top + (s.title - logoSide) / 2, logoSide, logoSide);
  l.controls[kLogoButton] = logo;
  l.controls[kMinimiseButton] = At(title.right - kMinimiseSide, title.top, kMinimiseSide, kMinimiseSide);

  const bool clockShown = p.Get(PackedSettings::ShowClock) != 0;
  const bool decorations = p.Get(PackedSettings::Decorations) != 0;
  int nameLeft = logo.right + kButtonGap;
  int nameRight = title.right - kMinimiseSide - kButtonGap;
  Rect clock, leftDecoration, rightDecoration;
  const Size clockSize = ClockBoxSize(settings.fonts.Get(FontSettings::ClockText));
  if (l.horizontal) {
    if (clockShown) {
      clock = At(nameRight - clockSize.cx, title.top + (s.title - clockSize.cy) / 2, clockSize.cx, clockSize.cy);
      nameRight = clock.left - kButtonGap;
    }
    if (decorations) {
      const int top = title.top + (s.title - kDecorationSide) / 2;
      leftDecoration = At(nameLeft, top, kDecorationSide, kDecorationSide);
      rightDecoration = At(nameRight - kDecorationSide, top, kDecorationSide, kDecorationSide);
      nameLeft = leftDecoration.right + kButtonGap;
      nameRight = rightDecoration.left - kButtonGap;
    }
  } else {
    if (clockShown)
      clock = At(status.left + (status.Width() - clockSize.cx) / 2, status.top + (status.Height() - clockSize.cy) / 2,
                 clockSize.cx, clockSize.cy);
    if (decorations) {
      const int top = status.top + (status.Height() - kDecorationSide) / 2;
      leftDecoration = At(status.left, top, kDecorationSide, kDecorationSide);
      rightDecoration = At(status.right - kDecorationSide, top, kDecorationSide, kDecorationSide);
    }
  }
  l.controls[kClockButton] = clock;
  l.controls[kMonthTitle] = Rect{nameLeft, title.top, std::max(nameLeft, nameRight), title.bottom};

  // The view pane: the tab row, then the pane with its scroll bar at the right.
  const Rect strip = Rect{pane.left, pane.top, pane.right, pane.top + s.tabHeight};
  l.controls[kTabStrip] = strip;
  l.controls[kPaneFrame] = pane;
  {
    const TextSettings& t = settings.texts;
    const FontSpec& tabFont = settings.fonts.Get(FontSettings::TabText);
    const int texts[3] = {TextSettings::AllEventsText, TextSettings::NotesTabText, TextSettings::InfoTabText};
    int x = strip.left;
    for (int i = 0; i < 3; ++i) {
      const int w = std::max(s.minTab, MeasureLine(t.Get(texts[i]), tabFont).cx + 2 * kTabTextMargin);
      l.tabs[static_cast<size_t>(i)] = Rect{x, strip.top, std::min(x + w, strip.right), strip.bottom};
      x = std::min(x + w, strip.right);
    }
  }
  const Rect inner = Rect{pane.left + kEdge, strip.bottom + kEdge, pane.right - kEdge, pane.bottom - kEdge};
  const Rect scroll = Rect{std::max(inner.left, inner.right - kScrollWidth), inner.top, inner.right, inner.bottom};
  const Rect text = Rect{inner.left, inner.top, scroll.left, inner.bottom};
  l.controls[kViewPane] = text;
  l.controls[kScrollUp] = Rect{scroll.left, scroll.top, scroll.right, std::min(scroll.top + kScrollWidth, scroll.bottom)};
  l.controls[kScrollDown] =
      Rect{scroll.left, std::max(scroll.top, scroll.bottom - kScrollWidth), scroll.right, scroll.bottom};
  {
    const Rect track = Rect{scroll.left, l.controls[kScrollUp].bottom, scroll.right, l.controls[kScrollDown].top};
    const int thumb = std::max(track.Height() / 3, std::min(kScrollWidth, track.Height()));
    l.controls[kScrollThumb] = Rect{track.left, track.top, track.right, track.top + std::max(thumb, 0)};
  }
  {
    const FontSpec& header = settings.fonts.Get(FontSettings::NoteHeader);
    const int top = text.top + kPaneTextMargin + FontLineHeight(header) +
                    Within(p.Get(PackedSettings::NoteTitleGap), 0, 99);
    l.controls[kNoteEdit] = Rect{text.left, std::min(top, text.bottom), text.right, text.bottom};
  }

  // The tooltip sample sits in the free part of the last tile row, over the calendar.
  Rect tooltip;
  {
    const int lines = 2;
    const int lh = FontLineHeight(settings.fonts.Get(FontSettings::Tooltips));
    const int spacing = Within(p.Get(PackedSettings::TooltipLineSpacing), 0, 99);
    const int h = lines * lh + (lines - 1) * spacing + 2 * kTooltipMargin;
    const int left = l.tilesArea.left + 2 * s.tile + kButtonGap;
    tooltip = Rect{left, l.tilesArea.bottom - h - kTooltipMargin, l.tilesArea.right - kButtonGap,
                   l.tilesArea.bottom - kTooltipMargin};
  }

  auto set = [&](PreviewElement e, const Rect& r) { l.elements[static_cast<int>(e)] = r; };
  set(PreviewElement::kWindowBackground, l.window);
  set(PreviewElement::kMatte, matte);
  set(PreviewElement::kWeekdayNames, weekdays);
  set(PreviewElement::kLogo, logo);
  set(PreviewElement::kMonthName, l.controls[kMonthTitle]);
  set(PreviewElement::kLeftDecoration, leftDecoration);
  set(PreviewElement::kRightDecoration, rightDecoration);
  set(PreviewElement::kClock, clock);
  set(PreviewElement::kTabFrame, pane);
  set(PreviewElement::kAllEventsTab, l.tabs[0]);
  set(PreviewElement::kNoteTab, l.tabs[1]);
  set(PreviewElement::kInfoTab, l.tabs[2]);
  set(PreviewElement::kEventLines, text);
  set(PreviewElement::kInfoLines, text);
  set(PreviewElement::kNoteText, l.controls[kNoteEdit]);
  set(PreviewElement::kScrollBar, scroll);
  set(PreviewElement::kTooltip, tooltip);
  {
    Rect all = l.controls[kButtonPrevious];
    for (int id : {kButtonHome, kButtonNext, kButtonUser, kButtonClose}) {
      const Rect& r = l.controls[id];
      all = Rect{std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
                 std::max(all.bottom, r.bottom)};
    }
    set(PreviewElement::kButtons, all);
  }

  // The extent is the layout's natural size: what the window gets with no size given.
  if (want.cx == 0 && want.cy == 0) {
    l.extent = Size{width, height};
  } else {
    l.extent = LayOutCalendar(settings, month, Size{}).extent;
  }
  return l;
}

}  // namespace korvel::ui
