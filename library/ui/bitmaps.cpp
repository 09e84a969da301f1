#include "library/ui/bitmaps.h"

#include <cairo.h>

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

}  // namespace

kv::canvas::Image DrawResourceBitmap(const std::string& name) {
  if (name == "BMP_NB") return CheckMark();
  if (name == "ICO_CALCULATOR") return CalculatorIcon();
  if (name == "ICO_KORVEL") return KorvelIcon();
  return Image();
}

std::vector<std::string> ResourceBitmapNames() { return {"BMP_NB", "ICO_CALCULATOR", "ICO_KORVEL"}; }

}  // namespace korvel::ui
