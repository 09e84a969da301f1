#pragma once
// The calendar window's drawing and its places for the mouse, through the calendar renderer
// (library/ui/calendar, the same drawing as the options sheet's preview): the window's picture
// becomes the renderer's day data, the renderer lays the window out, draws it and says what a
// point hits.
#include "host/window/calendar_model.h"
#include "library/ui/calendar/calendar_render.h"
#include "platform/canvas/canvas.h"

struct SettingsGroups;

namespace korvel::host {

// The window's own buttons, in the order they stand.
enum class WindowButton { kPrev, kNext, kHome, kPrint, kClose };
inline constexpr int kWindowButtons = 5;

using CalendarLayout = korvel::ui::CalendarLayout;

// What a point of the window hits.
struct CalendarHit {
  enum class Kind { kNothing, kTile, kButton, kTab, kPane };
  Kind kind = Kind::kNothing;
  int index = 0;  // the tile, the button (WindowButton) or the tab (PaneTab)
};

// The renderer's input for a picture: the month, each day's kind and moon, the pane's lines.
korvel::ui::CalendarData CalendarDataOf(const SettingsGroups& settings, const CalendarPicture& picture);

CalendarLayout LayOutWindow(const SettingsGroups& settings, const CalendarPicture& picture);
void DrawWindow(kv::canvas::Canvas& canvas, const SettingsGroups& settings, const CalendarPicture& picture,
                const CalendarLayout& layout, korvel::ui::CalendarPictures& pictures);
CalendarHit HitWindow(const SettingsGroups& settings, const CalendarLayout& layout, const CalendarPicture& picture,
                      kv::canvas::Point point);

// The line of the events tab under a point (an index into picture.events), or -1.
int PaneLineAt(const SettingsGroups& settings, const CalendarLayout& layout, const CalendarPicture& picture,
               kv::canvas::Point point);

// The control id of a tile, a button and a tab's rectangle, for the window's tests.
int TileControl(int tile);
int ButtonControl(WindowButton button);
kv::canvas::Rect TabRect(const CalendarLayout& layout, PaneTab tab);

}  // namespace korvel::host
