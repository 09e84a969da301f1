#pragma once
// The calendar window's drawing and its places for the mouse: the one point where the window
// meets the calendar renderer.  The window asks for a layout at its client size, draws the
// picture into it, and finds what a point hits.
#include <array>

#include "host/window/calendar_model.h"
#include "platform/canvas/canvas.h"

struct SettingsGroups;

namespace korvel::host {

// The window's own buttons, in the order they stand.
enum class WindowButton { kPrev, kNext, kHome, kPrint, kClose };
inline constexpr int kWindowButtons = 5;

struct CalendarLayout {
  kv::canvas::Size extent;  // what the settings ask for
  kv::canvas::Rect title;
  std::array<kv::canvas::Rect, kWindowButtons> buttons{};
  std::array<kv::canvas::Rect, kCalendarTiles> tiles{};
  std::array<kv::canvas::Rect, kPaneTabs> tabs{};
  kv::canvas::Rect pane;
};

// What a point of the window hits.
struct CalendarHit {
  enum class Kind { kNothing, kTile, kButton, kTab, kPane };
  Kind kind = Kind::kNothing;
  int index = 0;  // the tile, the button (WindowButton) or the tab (PaneTab)
};

CalendarLayout LayOutWindow(const SettingsGroups& settings, const CalendarPicture& picture);
void DrawWindow(kv::canvas::Canvas& canvas, const SettingsGroups& settings, const CalendarPicture& picture,
                const CalendarLayout& layout);
CalendarHit HitWindow(const CalendarLayout& layout, const CalendarPicture& picture, kv::canvas::Point point);

}  // namespace korvel::host
