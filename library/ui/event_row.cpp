/*
 * Paints one row of an event list from left to right: background, clock, red heading, event text
 * with one token replaced by a bitmap, red description. Each helper draws a single part and
 * returns its right edge, which places what follows. The last edge goes back to the caller, and
 * GrowRowExtent can turn it into the list's scroll width.
 */
#include "library/ui/event_row.h"

#include <algorithm>
#include <cstring>

#include "library/ui/appearance_scheme.h"
#include "library/ui/bitmaps.h"
#include "platform/windows/paint.h"
#include "platform/windows/scroll.h"

namespace korvel::ui {

namespace {

using kv::canvas::Canvas;
using kv::canvas::Image;
using kv::canvas::Rect;

// The images are drawn once, on the first call, and shared by later rows. A name that is neither
// of the two tested gives the "BMP_N" image.
const Image& Bitmap(const char* name) {
  static const Image clock = DrawResourceBitmap("BMP_CLOCK");
  static const Image nth = DrawResourceBitmap("BMP_NTH");
  static const Image n = DrawResourceBitmap("BMP_N");
  if (std::strcmp(name, "BMP_CLOCK") == 0) return clock;
  return std::strcmp(name, "BMP_NTH") == 0 ? nth : n;
}

// Draws image at x, centred in the row; returns its right edge.
int PutBitmap(Canvas& canvas, const Image& image, int x, const RECT& item) {
  // A 16-pixel image in a 20-pixel row gets 2 pixels above it.
  const int top = item.top + (item.bottom - item.top - image.Height()) / 2;
  canvas.DrawImage(image, Rect{x, top, x + image.Width(), top + image.Height()});
  return x + image.Width();
}

// Draws text at x, centred in the row; returns its right edge.
int PutText(Canvas& canvas, const std::string& text, const kv::canvas::FontFace& face, kv::canvas::ColorRef colour,
            int x, const RECT& item) {
  // An absent part takes no room, so the next one starts where this would have.
  if (text.empty()) return x;
  kv::canvas::Size size = canvas.MeasureText(text, face);
  canvas.DrawText(x, item.top + (item.bottom - item.top - size.cy) / 2, text, face, colour);
  return x + size.cx;
}

}  // namespace

int DrawEventRow(Canvas& canvas, const RECT& item, const EventRowLook& row, int x, bool selected) {
  canvas.FillRect(Rect{item.left, item.top, item.right, item.bottom}, selected ? kRowHighlight : kRowWindow);
  const kv::canvas::ColorRef ink = selected ? kRowHighlightText : kRowWindowText;
  const kv::canvas::FontFace face = ToFontFace(CurrentDialogScheme().font);
  int right = x;
  if (row.clock) right = PutBitmap(canvas, Bitmap("BMP_CLOCK"), x, item);
  // The text position ignores the clock, so rows with and without one line up; only a heading
  // moves it.
  int at = x;
  if (!row.heading.empty()) at = right = PutText(canvas, row.heading, face, kRowRed, right, item);

  std::string text = row.text;
  const std::size_t markerLength = std::strlen(kThemeEventMarker);
  if (text.compare(0, markerLength, kThemeEventMarker) == 0) text.erase(0, markerLength);
  else if (row.indent) at += kEventRowTextIndent;

  // The first ordinal token, else the first number token, is shown as its bitmap.
  std::size_t token = text.find("%o");
  const char* bitmap = "BMP_NTH";
  if (token == std::string::npos) {
    token = text.find("%n");
    bitmap = "BMP_N";
  }
  // "Our %o year" becomes "Our ", the bitmap and " year". The + 2 skips the token; any later token
  // is drawn as plain text.
  if (token == std::string::npos) {
    right = PutText(canvas, text, face, ink, at, item);
  } else {
    at = PutText(canvas, text.substr(0, token), face, ink, at, item);
    at = PutBitmap(canvas, Bitmap(bitmap), at, item);
    right = PutText(canvas, text.substr(token + 2), face, ink, at, item);
  }
  right = std::max(right, at);
  return PutText(canvas, row.description, face, kRowRed, right, item);
}

int DrawEventRow(HDC dc, const RECT& item, const EventRowLook& row, int x, bool selected) {
  Canvas* canvas = korvel::win::CanvasOf(dc);
  return canvas ? DrawEventRow(*canvas, item, row, x, selected) : x;
}

void GrowRowExtent(HWND list, int right) {
  const auto extent = static_cast<int>(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0));
  // The extent only grows: with 150 set, a row ending at 200 makes it 203, while one ending at 100
  // changes nothing.
  if (right + kEventRowExtentMargin > extent)
    SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(right + kEventRowExtentMargin), 0);
}

}  // namespace korvel::ui
