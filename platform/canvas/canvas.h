#pragma once
// The drawing surface every drawing routine of the system uses: the GUI backend, printing, the
// preview and the plug-ins' windows.  It wraps a Cairo context (its own over an Image, or one
// borrowed from a window, a printer or a PDF surface) and draws in device pixels with
// GDI-shaped rules: rectangles are [left, right) x [top, bottom), text is placed by the top-left
// corner of its line and is given in the system's single-byte (Windows-1252) text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/image.h"

typedef struct _cairo cairo_t;

namespace kv::canvas {

struct Point {
  int x = 0, y = 0;
};

struct Size {
  int cx = 0, cy = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Intersects(const Rect& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
  bool operator==(const Rect&) const = default;
};

// A font as the system describes it: a face name and the Windows LOGFONT height rule (negative:
// the character height in pixels; positive: the cell height, internal leading included; 0: a
// default size), weight 100 to 900 (400 normal, 700 bold).
struct FontFace {
  std::string face;  // Windows-1252; a face the machine lacks falls back to a similar one
  int height = -13;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
};

struct TextMetrics {
  int height = 0;   // ascent + descent
  int ascent = 0;
  int descent = 0;
  int averageCharWidth = 0;
};

// The family that text in this font is actually drawn with (after fontconfig's fallback).
std::string ResolvedFamily(const FontFace& font);

enum class LineStyle { Solid, Dash, Dot };

class Canvas {
 public:
  // Draws on an image; the image must outlive the canvas.
  explicit Canvas(Image& image);
  // Draws through a context owned by someone else (a window, a printer, a PDF page).
  explicit Canvas(cairo_t* context);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool Valid() const { return cr_ != nullptr; }
  cairo_t* Context() const { return cr_; }

  void FillRect(const Rect& r, ColorRef colour);
  // An outline drawn inside r, thickness pixels wide.
  void FrameRect(const Rect& r, ColorRef colour, int thickness = 1);
  // A line from (x0, y0) up to, not including, (x1, y1), width pixels wide.
  void Line(int x0, int y0, int x1, int y1, ColorRef colour, int width = 1,
            LineStyle style = LineStyle::Solid);
  void FillEllipse(const Rect& bounds, ColorRef colour);
  void FrameEllipse(const Rect& bounds, ColorRef colour, int width = 1);
  void FillPolygon(const std::vector<Point>& points, ColorRef colour);

  // Copies pixels as they are (no blending) with the image's top-left corner at (x, y).
  void CopyImage(const Image& image, int x, int y);
  // Draws the source part of an image scaled into dest, blending its transparent parts over
  // what is there.
  void DrawImage(const Image& image, const Rect& dest, const Rect& source);
  void DrawImage(const Image& image, const Rect& dest) {
    DrawImage(image, dest, Rect{0, 0, image.Width(), image.Height()});
  }

  // The clip region: Save and Restore nest; IntersectClip narrows it until the next Restore.
  void Save();
  void Restore();
  void IntersectClip(const Rect& r);
  Rect ClipBox() const;

  // Text with the top-left corner of its line at (x, y).
  void DrawText(int x, int y, std::string_view text, const FontFace& font, ColorRef colour);
  Size MeasureText(std::string_view text, const FontFace& font);
  TextMetrics Metrics(const FontFace& font);

 private:
  void SetColour(ColorRef colour);
  cairo_t* cr_ = nullptr;
  bool owned_ = false;
};

// Windows-1252 bytes to UTF-8 (Pango draws UTF-8).
std::string Cp1252ToUtf8(std::string_view text);

}  // namespace kv::canvas
