#pragma once
// Drawing the calendar's looks: pictures behind fills, the draw-fill placements, the
// four-corner gradient and text in a font record with its shadow.
#include <array>
#include <string>
#include <string_view>

#include "library/settings/background_fill.h"
#include "library/settings/font_spec.h"
#include "platform/canvas/canvas.h"

// The drawable behind a fill: a loaded picture (or none), the fill colour that shows around and
// through it, the gradient corners and the alignments of the fit and single placements.
class Picture {
 public:
  enum Align : int { kStart = 0, kCentre = 1, kEnd = 2 };  // top/left, centre, bottom/right
  static constexpr int kLoaded = 0;
  static constexpr int kFailed = -2;

  Picture() = default;
  // Sets the fill colour and the four corners to fillColor, clears the gradient flag and loads
  // the picture (stored backslashes are opened as "/").  An empty path loads nothing.
  Picture(std::string path, ColorRef fillColor);
  // The picture of a fill: its image for kinds 1 to 6, a gradient for unequal corners of kind 0.
  static Picture ForFill(const BackgroundFill& fill);

  int Status() const { return status_; }
  bool HasImage() const { return image_.Valid(); }
  bool IsPng() const { return png_; }
  int Width() const { return image_.Width(); }
  int Height() const { return image_.Height(); }
  const kv::canvas::Image& Image() const { return image_; }
  const std::string& Path() const { return path_; }

  ColorRef FillColor() const { return fillColor_; }
  // A PNG picture is loaded again so that its transparent parts show the new colour.
  void SetFillColor(ColorRef colour);

  bool Gradient() const { return gradient_; }
  const std::array<ColorRef, 4>& Corners() const { return corners_; }
  void SetGradient(const std::array<ColorRef, 4>& corners) {
    corners_ = corners;
    gradient_ = true;
  }
  void ClearGradient() { gradient_ = false; }

  int vAlign = kCentre;
  int hAlign = kCentre;

 private:
  void Load();
  std::string path_;
  kv::canvas::Image image_;
  bool png_ = false;
  int status_ = kFailed;
  ColorRef fillColor_ = 0;
  std::array<ColorRef, 4> corners_{};
  bool gradient_ = false;
};

// Whether a path names a PNG file (its extension, compared without regard to case).
bool IsPngPath(std::string_view path);

// The four-corner gradient of rect, pixel for pixel by the truncating rule.  With a target the
// pixels go into it (its top-left corner being rect's), else onto the canvas.
void DrawGradient(kv::canvas::Canvas& canvas, const kv::canvas::Rect& rect, const std::array<ColorRef, 4>& corners,
                  kv::canvas::Image* target = nullptr);
// The colour the gradient gives pixel (x, y) of a width x height area.
ColorRef GradientPixel(const std::array<ColorRef, 4>& corners, int width, int height, int x, int y);

// Draws a fill's picture in placement kind inside rect; with an update rectangle, drawing is
// clipped to it and tiles outside it are skipped.
void DrawFill(kv::canvas::Canvas& canvas, const Picture& picture, int kind, const kv::canvas::Rect& rect,
              const kv::canvas::Rect* update = nullptr);
// The placement the automatic kind stands for with this picture in this rectangle.
int ResolveFillKind(const Picture& picture, int kind, const kv::canvas::Rect& rect);

// Text in a font record: its colour, shadow rule and position offsets.
void DrawFontText(kv::canvas::Canvas& canvas, int x, int y, std::string_view text, const FontSpec& font);
// The text's size; the width includes the shadow distance.
kv::canvas::Size MeasureFontText(kv::canvas::Canvas& canvas, std::string_view text, const FontSpec& font);
// Text centred horizontally in [left, right) with its shadow counted.
void DrawFontTextCentred(kv::canvas::Canvas& canvas, int left, int right, int y, std::string_view text,
                         const FontSpec& font);
