#pragma once
// The row of an event as every list of events draws it (the master list, the finder, the
// reopen dialog, the theme page): the alarm clock, the text with its anniversary token shown as
// a bitmap, and the rule description in red.  A plain function over the look of a row, so that
// any dialog can draw one without knowing the event record.
#include <string>

#include "platform/canvas/canvas.h"
#include "platform/windows/window.h"

namespace korvel::ui {

// Texts of theme change events start with this marker; the row shows what follows it.
inline constexpr const char* kThemeEventMarker = "<KV-Theme-KV>";

// Room for the clock before the texts of other events.
inline constexpr int kEventRowTextIndent = 16;
// The list's horizontal extent is the widest row drawn plus this.
inline constexpr int kEventRowExtentMargin = 3;

inline constexpr kv::canvas::ColorRef kRowHighlight = kv::canvas::Rgb(0, 84, 166);
inline constexpr kv::canvas::ColorRef kRowHighlightText = kv::canvas::Rgb(255, 255, 255);
inline constexpr kv::canvas::ColorRef kRowWindow = kv::canvas::Rgb(255, 255, 255);
inline constexpr kv::canvas::ColorRef kRowWindowText = kv::canvas::Rgb(0, 0, 0);
inline constexpr kv::canvas::ColorRef kRowRed = kv::canvas::Rgb(255, 0, 0);

struct EventRowLook {
  std::string heading;      // drawn first, in red (the reopen lists' day heading); "" none
  std::string text;         // the event's text as stored ("%o" / "%n" tokens, a theme marker)
  bool clock = false;       // the event has an alarm or launch time: "BMP_CLOCK" at x
  bool indent = true;       // a text other than a theme event's starts at x + 16
  std::string description;  // the rule description, drawn in red after the text; "" none
};

// Paints the row in item on dc (our canvas): the background and texts in the highlight colours
// when selected, else the window's; the parts start at x and are centred vertically.  Returns
// the right edge of what was drawn.
int DrawEventRow(HDC dc, const RECT& item, const EventRowLook& row, int x, bool selected);

// The same on a canvas.
int DrawEventRow(kv::canvas::Canvas& canvas, const RECT& item, const EventRowLook& row, int x, bool selected);

// Grows the list box's horizontal extent to right + 3 when that is wider.
void GrowRowExtent(HWND list, int right);

}  // namespace korvel::ui
