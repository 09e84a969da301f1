/*
 * Turns fills and font records into drawing on a canvas. Picture::ForFill builds the drawable for
 * a fill, and DrawFill paints it as a gradient, a flat colour or a placed picture, tested in that
 * order. GradientPixel and DrawGradient reach the same colours by different arithmetic, so a
 * change to the rounding in one has to be made in the other. The text functions share one shadow
 * test, which keeps measured widths in step with what is drawn.
 */
#include "library/settings/fill_drawing.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "library/settings/setting_paths.h"

using kv::canvas::Canvas;
using kv::canvas::Rect;

bool IsPngPath(std::string_view path) {
  // The last dot of the whole path counts, so "a.png/file" yields ".png/file" and fails the length
  // test below.
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view ext = path.substr(dot);
  static constexpr std::string_view kPng = ".png";
  return ext.size() == kPng.size() &&
         std::equal(ext.begin(), ext.end(), kPng.begin(), [](char a, char b) {
           // tolower is undefined for negative values other than EOF, which a plain char above 127
           // may be, hence the cast.
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

Picture::Picture(std::string path, ColorRef fillColor) : path_(std::move(path)), fillColor_(fillColor) {
  corners_ = {fillColor, fillColor, fillColor, fillColor};
  Load();
}

void Picture::Load() {
  // Resetting the picture and status first means that a reload which fails leaves no stale picture
  // behind.
  image_ = kv::canvas::Image();
  status_ = kFailed;
  png_ = IsPngPath(path_);
  if (path_.empty()) return;
  const std::string file = OpenableSettingPath(path_);
  // PNG transparency is composited over the fill colour when loaded; other pictures keep theirs
  // and show the fill colour drawn beneath them.
  image_ = png_ ? kv::canvas::LoadImageFileOver(file, fillColor_) : kv::canvas::LoadImageFile(file);
  if (image_.Valid()) status_ = kLoaded;
}

void Picture::SetFillColor(ColorRef colour) {
  if (colour == fillColor_) return;
  fillColor_ = colour;
  // Only a PNG has the fill colour blended into its loaded pixels; for other pictures DrawFill
  // paints the current colour beneath, so no reload is needed.
  if (png_ && !path_.empty()) Load();
}

Picture Picture::ForFill(const BackgroundFill& fill) {
  const bool picture = fill.kind >= kFillStretch && fill.kind <= kFillAuto;
  // A plain or gradient fill passes an empty path even if it still carries an image name, so
  // nothing is loaded. IsGradient requires kind 0, so a Picture built here never has both a
  // picture and a gradient.
  Picture p(picture ? fill.image : std::string(), fill.corners[0]);
  if (fill.IsGradient()) p.SetGradient(fill.corners);
  return p;
}

namespace {

int Channel(ColorRef c, int shift) { return static_cast<int>((c >> shift) & 0xff); }

}  // namespace

ColorRef GradientPixel(const std::array<ColorRef, 4>& k, int width, int height, int x, int y) {
  if (width <= 0 || height <= 0) return k[0];
  ColorRef out = 0;
  // Each channel is interpolated down the left and right edges, then across between them. From 0
  // to 255 over width 4 the columns get 0, 63, 127 and 191: x ends at width - 1, so the far
  // corner's value is not reached.
  for (int shift : {0, 8, 16}) {
    const int tl = Channel(k[0], shift), tr = Channel(k[1], shift);
    const int bl = Channel(k[2], shift), br = Channel(k[3], shift);
    // Integer division truncates toward zero, as the rule wants.
    const int left = tl + y * (bl - tl) / height;
    const int right = tr + y * (br - tr) / height;
    const int value = left + x * (right - left) / width;
    out |= static_cast<ColorRef>(value & 0xff) << shift;
  }
  return out;
}

namespace {

// x * delta / width truncated toward zero for x = 0, 1, 2, ..., without a division per step.
class TruncatingStep {
 public:
  TruncatingStep() = default;
  // The sign is kept apart and the steps count the magnitude, which makes negative slopes truncate
  // toward zero as integer division does. The width must be positive, or the loop in Next would
  // not end.
  TruncatingStep(int delta, int width) : magnitude_(std::abs(delta)), negative_(delta < 0), width_(width) {}
  int Next() {  // the value for the current x, then moves to x + 1
    const int value = negative_ ? -quotient_ : quotient_;
    remainder_ += magnitude_;
    // A loop, because the magnitude may be several widths. With delta -5 and width 3 the remainder
    // goes 5 to 2 and the quotient to 1, then 7 to 1 and 3, so the calls return 0, -1, -3, the
    // same as x * -5 / 3.
    while (remainder_ >= width_) {
      remainder_ -= width_;
      ++quotient_;
    }
    return value;
  }

 private:
  int magnitude_ = 0;
  bool negative_ = false;
  int width_ = 1;
  int quotient_ = 0;
  int remainder_ = 0;
};

}  // namespace

void DrawGradient(Canvas& canvas, const Rect& rect, const std::array<ColorRef, 4>& corners, kv::canvas::Image* target) {
  const int w = rect.Width(), h = rect.Height();
  if (w <= 0 || h <= 0) return;
  kv::canvas::Image pixels(w, h);
  if (!pixels.Valid()) return;
  static constexpr int kShifts[3] = {0, 8, 16};  // red, green, blue within a COLORREF
  for (int y = 0; y < h; ++y) {
    int left[3];
    TruncatingStep steps[3];
    for (int c = 0; c < 3; ++c) {
      const int tl = Channel(corners[0], kShifts[c]), tr = Channel(corners[1], kShifts[c]);
      const int bl = Channel(corners[2], kShifts[c]), br = Channel(corners[3], kShifts[c]);
      // The edge values need a division only once per row and channel; the pixels between them
      // come from the steppers.
      left[c] = tl + y * (bl - tl) / h;
      const int right = tr + y * (br - tr) / h;
      steps[c] = TruncatingStep(right - left[c], w);
    }
    std::uint32_t* row = pixels.Row(y);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t r = static_cast<std::uint32_t>(left[0] + steps[0].Next()) & 0xff;
      const std::uint32_t g = static_cast<std::uint32_t>(left[1] + steps[1].Next()) & 0xff;
      const std::uint32_t b = static_cast<std::uint32_t>(left[2] + steps[2].Next()) & 0xff;
      // The image holds red in bits 16 to 23 and blue in the lowest byte, the reverse of a
      // COLORREF, with the alpha byte set to opaque.
      row[x] = 0xff000000u | (r << 16) | (g << 8) | b;
    }
  }
  pixels.MarkDirty();
  if (target) {
    Canvas into(*target);
    into.CopyImage(pixels, 0, 0);
  } else {
    canvas.CopyImage(pixels, rect.left, rect.top);
  }
}

int ResolveFillKind(const Picture& p, int kind, const Rect& r) {
  // Without a picture or an area there is nothing to compare, so even the automatic kind comes
  // back unchanged.
  if (kind != kFillAuto || !p.HasImage() || r.Empty()) return kind;
  // Width-to-height ratios compared without division: pw/ph <= rw/rh.
  const long long lhs = static_cast<long long>(p.Width()) * r.Height();
  const long long rhs = static_cast<long long>(r.Width()) * p.Height();
  // A 400 x 300 picture in an 800 x 400 rectangle compares 160000 with 240000 and fits the height;
  // it becomes 533 wide, so all of it shows.
  return lhs <= rhs ? kFillFitHeight : kFillFitWidth;
}

namespace {

int Place(int start, int room, int size, int align) {
  // A picture that fills or exceeds the room starts at the near edge whatever the alignment, so
  // the excess falls off the right or bottom.
  if (size >= room) return start;
  switch (align) {
    case Picture::kStart: return start;
    case Picture::kEnd: return start + room - size;
    default: return start + (room - size) / 2;
  }
}

}  // namespace

void DrawFill(Canvas& canvas, const Picture& p, int kind, const Rect& r, const Rect* update) {
  if (p.Gradient()) {
    DrawGradient(canvas, r, p.Corners());
    return;
  }
  if (kind == kFillColor || !p.HasImage()) {
    canvas.FillRect(r, p.FillColor());
    return;
  }
  if (r.Empty()) return;
  // The clip set below must not outlast this call, so each case has to break out to the Restore at
  // the end and not return.
  canvas.Save();
  if (update) canvas.IntersectClip(*update);
  // The fit and single placements may draw past the rectangle; this clip is what cuts them off.
  canvas.IntersectClip(r);
  kind = ResolveFillKind(p, kind, r);
  canvas.FillRect(r, p.FillColor());
  const int pw = p.Width(), ph = p.Height();
  switch (kind) {
    case kFillStretch:
      canvas.DrawImage(p.Image(), r);
      break;
    case kFillTile:
      for (int y = r.top; y < r.bottom; y += ph) {
        for (int x = r.left; x < r.right; x += pw) {
          const Rect tile{x, y, std::min(x + pw, r.right), std::min(y + ph, r.bottom)};
          if (update && !tile.Intersects(*update)) continue;
          // The source part has the same size as the tile, so edge tiles are cropped, not
          // squeezed: a picture 100 wide in a rectangle 250 wide ends with a tile of its left 50
          // columns.
          canvas.DrawImage(p.Image(), tile, Rect{0, 0, tile.Width(), tile.Height()});
        }
      }
      break;
    case kFillFitWidth: {
      // Scaled to the width; a picture taller than the rectangle keeps its top part.
      const int h = static_cast<int>(static_cast<long long>(ph) * r.Width() / pw);
      const int top = h < r.Height() ? Place(r.top, r.Height(), h, p.vAlign) : r.top;
      canvas.DrawImage(p.Image(), Rect{r.left, top, r.right, top + h});
      break;
    }
    case kFillFitHeight: {
      // Scaled to the height; a picture wider than the rectangle keeps its left part.
      const int w = static_cast<int>(static_cast<long long>(pw) * r.Height() / ph);
      const int left = w < r.Width() ? Place(r.left, r.Width(), w, p.hAlign) : r.left;
      canvas.DrawImage(p.Image(), Rect{left, r.top, left + w, r.bottom});
      break;
    }
    case kFillSingle: {
      // Drawn at its own size; along an axis where it is too large, Place returns the start and
      // the clip keeps the left or top part.
      const int left = Place(r.left, r.Width(), pw, p.hAlign);
      const int top = Place(r.top, r.Height(), ph, p.vAlign);
      canvas.DrawImage(p.Image(), Rect{left, top, left + pw, top + ph});
      break;
    }
    default:
      break;  // an unknown placement shows the fill colour
  }
  canvas.Restore();
}

namespace {

bool HasShadow(const FontSpec& f) { return f.shadow != kShadowNone && f.shadow != kShadowNotOffered; }

}  // namespace

void DrawFontText(Canvas& canvas, int x, int y, std::string_view text, const FontSpec& f) {
  const kv::canvas::FontFace face = ToFontFace(f);
  x += f.offsetX;
  y += f.offsetY;
  if (!HasShadow(f)) {
    canvas.DrawText(x, y, text, face, f.textColor);
    return;
  }
  // The size of the shadow value is the distance and its sign picks which copy is displaced: with
  // 2 the shadow lies 2 right and down of the text, with -2 the text lies 2 right and down of the
  // shadow. Both branches draw the shadow first so that the text stays on top.
  const int d = std::abs(f.shadow);
  if (f.shadow > 0) {
    canvas.DrawText(x + d, y + d, text, face, f.shadowColor);
    canvas.DrawText(x, y, text, face, f.textColor);
  } else {
    // Raised: the shadow stays and the text moves.
    canvas.DrawText(x, y, text, face, f.shadowColor);
    canvas.DrawText(x + d, y + d, text, face, f.textColor);
  }
}

kv::canvas::Size MeasureFontText(Canvas& canvas, std::string_view text, const FontSpec& f) {
  kv::canvas::Size s = canvas.MeasureText(text, ToFontFace(f));
  // Just the width grows; the height leaves the shadow out, and the font's position offsets are
  // not counted at all.
  if (HasShadow(f)) s.cx += std::abs(f.shadow);
  return s;
}

void DrawFontTextCentred(Canvas& canvas, int left, int right, int y, std::string_view text, const FontSpec& f) {
  const kv::canvas::Size s = MeasureFontText(canvas, text, f);
  // In 0 to 100, text 36 wide with a shadow of 4 measures 40 and starts at 30, before DrawFontText
  // adds the font's offsets. Text wider than the span starts left of it and overhangs both sides.
  DrawFontText(canvas, left + (right - left - s.cx) / 2, y, text, f);
}
