#include "library/ui/bitmaps.h"

#include <cairo.h>

#include <cmath>

#include "platform/canvas/canvas.h"

namespace korvel::ui {

namespace {

using kv::canvas::Canvas;
using kv::canvas::Image;
using kv::canvas::Rect;
using kv::canvas::Rgb;

Image Transparent(int width, int height) {
  Image image(width, height);
  Canvas canvas(image);
  cairo_t* cr = canvas.Context();
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  image.MarkDirty();
  return image;
}

Image CheckMark() {
  Image image = Transparent(24, 20);
  Canvas canvas(image);
  canvas.FillPolygon({{1, 10}, {5, 6}, {9, 10}, {19, 0}, {23, 4}, {9, 18}}, Rgb(0, 96, 0));
  canvas.FillPolygon({{3, 10}, {5, 8}, {9, 12}, {19, 2}, {21, 4}, {9, 16}}, Rgb(40, 170, 40));
  return image;
}

Image CalculatorIcon() {
  Image image = Transparent(32, 32);
  Canvas canvas(image);
  // A calendar leaf with a plus and a minus on it.
  canvas.FillRect(Rect{3, 5, 29, 30}, Rgb(255, 255, 255));
  canvas.FrameRect(Rect{3, 5, 29, 30}, Rgb(60, 60, 60));
  canvas.FillRect(Rect{3, 5, 29, 11}, Rgb(200, 40, 40));
  canvas.FillRect(Rect{8, 2, 11, 8}, Rgb(60, 60, 60));
  canvas.FillRect(Rect{21, 2, 24, 8}, Rgb(60, 60, 60));
  canvas.FillRect(Rect{7, 18, 15, 20}, Rgb(30, 60, 160));
  canvas.FillRect(Rect{10, 15, 12, 23}, Rgb(30, 60, 160));
  canvas.FillRect(Rect{18, 18, 26, 20}, Rgb(30, 60, 160));
  return image;
}

Image KorvelIcon() {
  Image image = Transparent(32, 32);
  Canvas canvas(image);
  canvas.FillEllipse(Rect{1, 1, 31, 31}, Rgb(30, 60, 160));
  canvas.FillRect(Rect{9, 9, 23, 24}, Rgb(255, 255, 255));
  canvas.FillRect(Rect{9, 9, 23, 13}, Rgb(200, 40, 40));
  return image;
}

// The search animation's frame strip: a magnifying glass going round, eight 24-pixel frames.
Image SearchStrip() {
  constexpr int kFrames = 8, kSide = 24;
  Image image = Transparent(kFrames * kSide, kSide);
  Canvas canvas(image);
  // The track the glass goes along, across the whole strip.
  canvas.FillRect(Rect{0, 11, kFrames * kSide, 13}, Rgb(160, 160, 160));
  for (int f = 0; f < kFrames; ++f) {
    double angle = 2 * M_PI * f / kFrames;
    int cx = f * kSide + 10 + static_cast<int>(std::lround(4 * std::cos(angle)));
    int cy = 10 + static_cast<int>(std::lround(4 * std::sin(angle)));
    canvas.FillEllipse(Rect{cx - 6, cy - 6, cx + 6, cy + 6}, Rgb(200, 225, 255));
    canvas.FrameEllipse(Rect{cx - 6, cy - 6, cx + 6, cy + 6}, Rgb(40, 40, 40), 2);
    canvas.Line(cx + 4, cy + 4, cx + 10, cy + 10, Rgb(90, 60, 30), 3);
  }
  return image;
}

// The pointer of a drag that scrolls: a four-way arrow; its hot spot is the middle (16, 16).
Image DragCursor() {
  Image image = Transparent(32, 32);
  Canvas canvas(image);
  const kv::canvas::ColorRef edge = Rgb(0, 0, 0), fill = Rgb(255, 255, 255);
  for (int pass = 0; pass < 2; ++pass) {
    int g = pass == 0 ? 1 : 0;  // the outline first, one pixel larger
    kv::canvas::ColorRef c = pass == 0 ? edge : fill;
    canvas.FillRect(Rect{14 - g, 6, 18 + g, 26}, c);
    canvas.FillRect(Rect{6, 14 - g, 26, 18 + g}, c);
    canvas.FillPolygon({{16, 1 - g}, {10 - g, 8}, {22 + g, 8}}, c);
    canvas.FillPolygon({{16, 31 + g}, {10 - g, 24}, {22 + g, 24}}, c);
    canvas.FillPolygon({{1 - g, 16}, {8, 10 - g}, {8, 22 + g}}, c);
    canvas.FillPolygon({{31 + g, 16}, {24, 10 - g}, {24, 22 + g}}, c);
  }
  return image;
}

// The alarm mark of event rows: a small clock face showing ten past ten, 14 pixels square.
Image ClockMark() {
  Image image = Transparent(14, 14);
  Canvas canvas(image);
  canvas.FillEllipse(Rect{0, 0, 14, 14}, Rgb(0, 0, 128));
  canvas.FillEllipse(Rect{1, 1, 13, 13}, Rgb(255, 255, 224));
  canvas.Line(7, 7, 7, 3, Rgb(0, 0, 0), 2);
  canvas.Line(7, 7, 10, 7, Rgb(0, 0, 0), 2);
  return image;
}

// The anniversary tokens of an event's text: a boxed "Nth" (the ordinal, 22 pixels wide) or
// "N" (the number, 15 pixels), 14 pixels high.
Image TokenMark(bool ordinal) {
  const int width = ordinal ? 22 : 15;
  Image image = Transparent(width, 14);
  Canvas canvas(image);
  // A frame with its corner pixels left out.
  canvas.FillRect(Rect{1, 0, width - 1, 14}, Rgb(0, 128, 128));
  canvas.FillRect(Rect{0, 1, width, 13}, Rgb(0, 128, 128));
  canvas.FillRect(Rect{1, 1, width - 1, 13}, Rgb(224, 255, 255));
  kv::canvas::FontFace face{"Sans", -10, 700};
  const std::string label = ordinal ? "Nth" : "N";
  kv::canvas::Size size = canvas.MeasureText(label, face);
  canvas.DrawText((width - size.cx) / 2, (14 - size.cy) / 2, label, face, Rgb(0, 96, 96));
  return image;
}

}  // namespace

kv::canvas::Image DrawResourceBitmap(const std::string& name) {
  if (name == "BMP_NB") return CheckMark();
  if (name == "ICO_CALCULATOR") return CalculatorIcon();
  if (name == "ICO_KORVEL") return KorvelIcon();
  if (name == "AVI_SEARCH") return SearchStrip();
  if (name == "CUR_DRAG") return DragCursor();
  if (name == "BMP_CLOCK") return ClockMark();
  if (name == "BMP_NTH") return TokenMark(true);
  if (name == "BMP_N") return TokenMark(false);
  return Image();
}

std::vector<std::string> ResourceBitmapNames() {
  return {"BMP_NB", "ICO_CALCULATOR", "ICO_KORVEL", "AVI_SEARCH", "CUR_DRAG", "BMP_CLOCK", "BMP_NTH", "BMP_N"};
}

}  // namespace korvel::ui
