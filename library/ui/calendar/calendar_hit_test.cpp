// What lies under a point of the calendar window: the controls first (the tooltip sample lies
// over the tiles, so it is tested before them), then the drawn elements in a fixed order.
#include "library/ui/calendar/calendar_render.h"

namespace korvel::ui {
namespace {

using kv::canvas::Point;
using kv::canvas::Rect;

// The right and bottom edges are excluded, so two tiles sharing an edge at x = 40 never both claim
// it: 40 belongs to the right-hand one. A hidden control's empty rectangle contains no point.
bool Inside(const Rect& r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

PreviewElement TileElement(DayKind kind) {
  switch (kind) {
    case DayKind::kEvents: return PreviewElement::kEventTile;
    case DayKind::kNote: return PreviewElement::kNoteTile;
    case DayKind::kBoth: return PreviewElement::kEventNoteTile;
    case DayKind::kOffMonth: return PreviewElement::kUnusedTile;
    case DayKind::kToday: return PreviewElement::kTodayTile;
    default: return PreviewElement::kEmptyTile;
  }
}

// Inside the view pane the element is that of the line under the point, by the current tab.
PreviewElement PaneElement(const SettingsGroups& s, const CalendarLayout& l, const CalendarData& d, Point p) {
  // Only header lines answer for themselves. A point on another kind of line, or below the last
  // one, falls through to the tab's general element.
  for (const PaneLineBox& box : PaneLineBoxes(s, l, d)) {
    if (!Inside(box.rect, p)) continue;
    const PreviewElement e = box.element;
    if (e == PreviewElement::kTodayHeader || e == PreviewElement::kTomorrowHeader ||
        e == PreviewElement::kOtherHeader || e == PreviewElement::kPastHeader || e == PreviewElement::kNoteHeader ||
        e == PreviewElement::kInfoHeader)
      return e;
  }
  switch (d.pane.tab) {
    case PaneTab::kNote: return PreviewElement::kNoteText;
    case PaneTab::kInfo: return PreviewElement::kInfoLines;
    default: return PreviewElement::kEventLines;
  }
}

}  // namespace

// The first match wins, so an area must be tested after whatever lies inside it. The second value
// is the control's id, or 0 for an element that is only drawn.
HitResult HitTest(const SettingsGroups& s, const CalendarLayout& l, const CalendarData& d, Point p) {
  auto element = [&](PreviewElement e) { return l.Element(e); };
  // The layout sets the tooltip's rectangle even when there is no text, so without the check for
  // text an unseen sample would block the tiles beneath it.
  if (!d.tooltip.empty() && Inside(element(PreviewElement::kTooltip), p)) return {PreviewElement::kTooltip, 0};
  for (int i = 0; i < kDayTileCount; ++i) {
    const int id = kFirstDayTile + i;
    // Off-month tiles that are not shown have empty rectangles, so a point there ends up on the
    // matte.
    if (Inside(l.Control(id), p)) return {TileElement(TileKind(l, d, id)), id};
  }
  const struct {
    int id;
    PreviewElement element;
  } controls[] = {
      {kButtonPrevious, PreviewElement::kButtons}, {kButtonNext, PreviewElement::kButtons},
      {kButtonHome, PreviewElement::kButtons},     {kButtonUser, PreviewElement::kButtons},
      {kButtonClose, PreviewElement::kButtons},    {kMinimiseButton, PreviewElement::kButtons},
      {kLogoButton, PreviewElement::kLogo},        {kClockButton, PreviewElement::kClock},
      {kScrollUp, PreviewElement::kScrollBar},     {kScrollThumb, PreviewElement::kScrollBar},
      {kScrollDown, PreviewElement::kScrollBar},   {kMonthTitle, PreviewElement::kMonthName},
  };
  for (const auto& c : controls)
    if (Inside(l.Control(c.id), p)) return {c.element, c.id};
  if (Inside(l.Control(kTabStrip), p)) {
    const PreviewElement tabs[3] = {PreviewElement::kAllEventsTab, PreviewElement::kNoteTab, PreviewElement::kInfoTab};
    for (int i = 0; i < 3; ++i)
      if (Inside(l.tabs[static_cast<size_t>(i)], p)) return {tabs[i], kTabStrip};
    // The tabs may not fill the strip; the rest of the row counts as the frame.
    return {PreviewElement::kTabFrame, kTabStrip};
  }
  // The arrows and the thumb were matched above with their own ids, which leaves the bare track
  // here.
  if (Inside(element(PreviewElement::kScrollBar), p)) return {PreviewElement::kScrollBar, 0};
  if (Inside(l.Control(kViewPane), p)) return {PaneElement(s, l, d, p), kViewPane};
  // This rectangle also encloses the tab strip, the text and the scroll bar, so testing it earlier
  // would hide them all.
  if (Inside(l.Control(kPaneFrame), p)) return {PreviewElement::kTabFrame, kPaneFrame};
  if (s.packed.Get(PackedSettings::Decorations) != 0) {
    if (Inside(element(PreviewElement::kLeftDecoration), p)) return {PreviewElement::kLeftDecoration, 0};
    if (Inside(element(PreviewElement::kRightDecoration), p)) return {PreviewElement::kRightDecoration, 0};
  }
  if (Inside(element(PreviewElement::kWeekdayNames), p)) return {PreviewElement::kWeekdayNames, 0};
  if (l.weekNumbers && Inside(element(PreviewElement::kWeekNumbers), p)) return {PreviewElement::kWeekNumbers, 0};
  // The matte surrounds the tiles, weekday names and week numbers, so it comes after them and
  // catches its margins.
  if (Inside(element(PreviewElement::kMatte), p)) return {PreviewElement::kMatte, 0};
  // There is no check against the window's bounds: a point outside it gets this answer too.
  return {PreviewElement::kWindowBackground, 0};
}

}  // namespace korvel::ui
