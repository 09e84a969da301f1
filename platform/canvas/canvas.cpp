/*
 * Draws shapes, pictures and text through cairo and Pango, either on an image or on a cairo
 * context lent by the caller. The painting methods do nothing without a context, while text can
 * still be measured on a scratch one. Text and face names are converted from Windows-1252 to
 * UTF-8; Describe turns a FontFace into a Pango description and MakeLayout builds the layout that
 * drawing and measuring share, so both see the same font. Save, Restore and IntersectClip act on
 * state that later calls inherit.
 */
#include "platform/canvas/canvas.h"

#include "platform/codepage/codepage.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

namespace kv::canvas {

namespace {

// Windows-1252 code points of bytes 0x80 to 0x9F (0 where the code page leaves a byte unused).

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes from 0x80 up can be as plain char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The generic family that stands in for a face the machine lacks, guessed from its name the
// way the Windows faces the settings name are built (serif "Times", fixed "Courier", ...).
const char* GenericFamily(std::string_view face) {
  const std::string f = Lower(face);
  for (const char* mono : {"courier", "mono", "console", "fixedsys", "terminal", "lucida console"})
    if (f.find(mono) != std::string::npos) return "monospace";
  for (const char* serif : {"times", "roman", "serif", "georgia", "garamond", "book", "palatino",
                            "century", "cambria"}) {
    // The second test keeps a face such as "MS Sans Serif" out of this group, though its name
    // contains "serif".
    if (f.find(serif) != std::string::npos && f.find("sans") == std::string::npos) return "serif";
  }
  return "sans-serif";
}

using DescriptionPtr = std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)>;

// Pixel em size for a LOGFONT height; a positive (cell) height is scaled to the font's ascent
// plus descent, measured at a probe size.
double EmPixels(const FontFace& font, PangoContext* context) {
  // A negative height is the em size itself, so -16 gives 16 pixels; zero takes a default of 12.
  if (font.height < 0) return -font.height;
  if (font.height == 0) return 12.0;
  PangoFontDescription* probe = pango_font_description_new();
  const std::string families = Cp1252ToUtf8(font.face) + "," + GenericFamily(font.face);
  pango_font_description_set_family(probe, families.c_str());
  pango_font_description_set_absolute_size(probe, 100.0 * PANGO_SCALE);
  PangoFontMetrics* m = pango_context_get_metrics(context, probe, nullptr);
  pango_font_description_free(probe);
  const double cell = (pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) /
                      static_cast<double>(PANGO_SCALE);
  pango_font_metrics_unref(m);
  // Scales by the probe: if ascent plus descent come to 125 at an em of 100, a cell height of 20
  // gives an em of 16. Without usable metrics the height is taken as the em size.
  return cell > 0 ? font.height * 100.0 / cell : font.height;
}

DescriptionPtr Describe(const FontFace& font, PangoContext* context) {
  PangoFontDescription* d = pango_font_description_new();
  std::string families = Cp1252ToUtf8(font.face);
  if (!families.empty()) families += ",";
  // Pango tries the families in order, so the generic one serves when the named face is not
  // installed.
  families += GenericFamily(font.face);
  pango_font_description_set_family(d, families.c_str());
  pango_font_description_set_absolute_size(d, EmPixels(font, context) * PANGO_SCALE);
  // Zero or less means no stated weight and becomes 400, the normal one; others are held to 100 to
  // 1000.
  const int weight = font.weight <= 0 ? 400 : std::clamp(font.weight, 100, 1000);
  pango_font_description_set_weight(d, static_cast<PangoWeight>(weight));
  pango_font_description_set_style(d, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return DescriptionPtr(d, &pango_font_description_free);
}

using LayoutPtr = std::unique_ptr<PangoLayout, decltype(&g_object_unref)>;

LayoutPtr MakeLayout(cairo_t* cr, std::string_view text, const FontFace& font) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  auto desc = Describe(font, pango_layout_get_context(layout));
  // The layout keeps its own copy of the description, so desc may be freed when this function
  // returns.
  pango_layout_set_font_description(layout, desc.get());
  const std::string utf8 = Cp1252ToUtf8(text);
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  if (font.underline || font.strikeOut) {
    PangoAttrList* attrs = pango_attr_list_new();
    // A new attribute covers the whole text unless its range is narrowed, so none is set here.
    if (font.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.strikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attrs);
    // The layout holds its own reference to the list; this drops ours.
    pango_attr_list_unref(attrs);
  }
  return LayoutPtr(layout, &g_object_unref);
}

// A scratch context for measuring outside any canvas.
struct ScratchContext {
  // Declared before cr, because members are initialised in this order and cr needs the surface.
  Image image{1, 1};
  cairo_t* cr = cairo_create(image.Surface());
  ~ScratchContext() { cairo_destroy(cr); }
};

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) { return korvel::codepage::ToUtf8(text); }

// Tells which family Pango really picks for font, which may be a substitute. The result is empty
// when no font could be loaded.
std::string ResolvedFamily(const FontFace& font) {
  ScratchContext scratch;
  PangoContext* context = pango_cairo_create_context(scratch.cr);
  auto desc = Describe(font, context);
  std::string family;
  if (PangoFont* loaded = pango_context_load_font(context, desc.get())) {
    PangoFontDescription* real = pango_font_describe(loaded);
    // The name belongs to real, so it is copied before real is freed.
    if (const char* f = pango_font_description_get_family(real)) family = f;
    pango_font_description_free(real);
    g_object_unref(loaded);
  }
  g_object_unref(context);
  return family;
}

Canvas::Canvas(Image& image) {
  if (!image.Valid()) return;
  cr_ = cairo_create(image.Surface());
  owned_ = true;
}

// A lent context stays the caller's: the destructor neither flushes nor destroys it, and it must
// outlive the canvas.
Canvas::Canvas(cairo_t* context) : cr_(context), owned_(false) {}

Canvas::~Canvas() {
  if (owned_ && cr_) {
    // Finishes pending drawing, so that the image's pixels can be read directly afterwards.
    cairo_surface_flush(cairo_get_target(cr_));
    cairo_destroy(cr_);
  }
}

// Does not test cr_; callers do that first.
void Canvas::SetColour(ColorRef c) {
  cairo_set_source_rgb(cr_, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0);
}

void Canvas::FillRect(const Rect& r, ColorRef colour) {
  if (!cr_ || r.Empty()) return;
  SetColour(colour);
  cairo_rectangle(cr_, r.left, r.top, r.Width(), r.Height());
  cairo_fill(cr_);
}

void Canvas::FrameRect(const Rect& r, ColorRef colour, int thickness) {
  if (!cr_ || r.Empty() || thickness < 1) return;
  // The thickness is capped at half the shorter side, rounded up: a 5 by 5 rectangle with
  // thickness 9 uses 3, and the top and bottom strips already fill it. The side strips run between
  // those two, so they leave the corners out.
  const int t = std::min({thickness, (r.Width() + 1) / 2, (r.Height() + 1) / 2});
  FillRect({r.left, r.top, r.right, r.top + t}, colour);
  FillRect({r.left, r.bottom - t, r.right, r.bottom}, colour);
  FillRect({r.left, r.top + t, r.left + t, r.bottom - t}, colour);
  FillRect({r.right - t, r.top + t, r.right, r.bottom - t}, colour);
}

void Canvas::Line(int x0, int y0, int x1, int y1, ColorRef colour, int width, LineStyle style) {
  if (!cr_ || width < 1 || (x0 == x1 && y0 == y1)) return;
  cairo_save(cr_);
  SetColour(colour);
  cairo_set_line_width(cr_, width);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
  if (style != LineStyle::Solid) {
    // Dashes and gaps are equally long and grow with the width: a dashed line of width 2 has 6 on
    // and 6 off, while the other broken style has 2 and 2.
    const double on = style == LineStyle::Dash ? 3.0 * width : 1.0 * width;
    const double dashes[2] = {on, style == LineStyle::Dash ? 3.0 * width : 1.0 * width};
    cairo_set_dash(cr_, dashes, 2, 0);
  }
  // Pixel centres for odd widths, so an axis-aligned line covers whole pixels.
  const double half = (width % 2) ? 0.5 : 0.0;
  // Straight lines are drawn without smoothing to stay sharp. The half pixel is added across the
  // line but not along it, so with width 1 a line from x 2 to 5 at y 10 covers pixels 2, 3 and 4
  // of row 10; the end point is left out.
  if (y0 == y1) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_move_to(cr_, x0, y0 + half);
    cairo_line_to(cr_, x1, y1 + half);
  } else if (x0 == x1) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_move_to(cr_, x0 + half, y0);
    cairo_line_to(cr_, x1 + half, y1);
  } else {
    // Slanted lines keep the smoothing, and here the offset applies in both directions.
    cairo_move_to(cr_, x0 + half, y0 + half);
    cairo_line_to(cr_, x1 + half, y1 + half);
  }
  cairo_stroke(cr_);
  cairo_restore(cr_);
}

void Canvas::FillEllipse(const Rect& b, ColorRef colour) {
  if (!cr_ || b.Empty()) return;
  cairo_save(cr_);
  cairo_translate(cr_, b.left + b.Width() / 2.0, b.top + b.Height() / 2.0);
  cairo_scale(cr_, b.Width() / 2.0, b.Height() / 2.0);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
  // The path is not part of the state cairo saves, so the ellipse survives this restore while the
  // scaling is undone before the fill.
  cairo_restore(cr_);
  SetColour(colour);
  cairo_fill(cr_);
}

void Canvas::FrameEllipse(const Rect& b, ColorRef colour, int width) {
  if (!cr_ || b.Empty() || width < 1) return;
  cairo_save(cr_);
  // The stroke lies half on either side of its path, so the path moves in by half the width to
  // keep the frame inside b. A box 76 wide with width 2 gets a radius of 37. If no radius is left,
  // nothing is drawn.
  const double inset = width / 2.0;
  const double rx = b.Width() / 2.0 - inset, ry = b.Height() / 2.0 - inset;
  if (rx > 0 && ry > 0) {
    cairo_translate(cr_, b.left + b.Width() / 2.0, b.top + b.Height() / 2.0);
    cairo_scale(cr_, rx, ry);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    // The path is already fixed in device space. Stroking under the scale would stretch the pen
    // too, making the line far too wide and uneven on a flat ellipse.
    cairo_identity_matrix(cr_);
    cairo_set_line_width(cr_, width);
    SetColour(colour);
    cairo_stroke(cr_);
  }
  cairo_restore(cr_);
}

void Canvas::FillPolygon(const std::vector<Point>& points, ColorRef colour) {
  if (!cr_ || points.size() < 3) return;
  cairo_move_to(cr_, points[0].x, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].x, points[i].y);
  cairo_close_path(cr_);
  SetColour(colour);
  cairo_fill(cr_);
}

void Canvas::CopyImage(const Image& image, int x, int y) {
  if (!cr_ || !image.Valid()) return;
  cairo_save(cr_);
  // SOURCE replaces the pixels, alpha included, instead of blending over what is there.
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr_, image.Surface(), x, y);
  cairo_rectangle(cr_, x, y, image.Width(), image.Height());
  cairo_fill(cr_);
  cairo_restore(cr_);
}

void Canvas::DrawImage(const Image& image, const Rect& dest, const Rect& source) {
  if (!cr_ || !image.Valid() || dest.Empty() || source.Empty()) return;
  cairo_save(cr_);
  // The paint at the end covers the whole clip, and padded edges reach outwards without limit, so
  // dest has to be the clip.
  cairo_rectangle(cr_, dest.left, dest.top, dest.Width(), dest.Height());
  cairo_clip(cr_);
  // The check for an empty source above keeps these divisions from a zero divisor. A source 50
  // wide shown 100 wide gives 2.0.
  const double sx = static_cast<double>(dest.Width()) / source.Width();
  const double sy = static_cast<double>(dest.Height()) / source.Height();
  cairo_translate(cr_, dest.left, dest.top);
  cairo_scale(cr_, sx, sy);
  // The source part as a surface of its own, so that scaling samples nothing outside it.
  cairo_surface_t* part = cairo_surface_create_for_rectangle(
      image.Surface(), source.left, source.top, source.Width(), source.Height());
  cairo_set_source_surface(cr_, part, 0, 0);
  // The context's source pattern holds its own reference, so the surface lives on until it is no
  // longer used.
  cairo_surface_destroy(part);
  cairo_pattern_t* pattern = cairo_get_source(cr_);
  // Edge pixels repeat outwards, so scaling never blends the picture's border with nothing.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  // At one to one the nearest pixel is the exact one, so an unscaled picture is not softened.
  cairo_pattern_set_filter(pattern, (sx == 1.0 && sy == 1.0) ? CAIRO_FILTER_NEAREST
                                                               : CAIRO_FILTER_GOOD);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

// Each Save needs its Restore, which is also how a clip set by IntersectClip is lifted.
void Canvas::Save() {
  if (cr_) cairo_save(cr_);
}

void Canvas::Restore() {
  if (cr_) cairo_restore(cr_);
}

void Canvas::IntersectClip(const Rect& r) {
  if (!cr_) return;
  // Negative sizes count as zero, and a rectangle without area leaves nothing that can be drawn
  // on. The clip can only shrink here.
  cairo_rectangle(cr_, r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
  cairo_clip(cr_);
}

Rect Canvas::ClipBox() const {
  if (!cr_) return {};
  double x0, y0, x1, y1;
  cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
  // Rounds outwards so that partly covered pixels are included: 10.2 to 20.7 becomes 10 to 21.
  return Rect{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
              static_cast<int>(std::ceil(x1)), static_cast<int>(std::ceil(y1))};
}

void Canvas::DrawText(int x, int y, std::string_view text, const FontFace& font, ColorRef colour) {
  if (!cr_ || text.empty()) return;
  LayoutPtr layout = MakeLayout(cr_, text, font);
  cairo_save(cr_);
  SetColour(colour);
  // x and y give the top left corner of the text, not its baseline.
  cairo_move_to(cr_, x, y);
  pango_cairo_show_layout(cr_, layout.get());
  cairo_restore(cr_);
}

Size Canvas::MeasureText(std::string_view text, const FontFace& font) {
  if (!cr_) {
    // The inner canvas borrows the scratch context, so the call repeats once with a context
    // present and scratch does the clean-up.
    ScratchContext scratch;
    Canvas c(scratch.cr);
    return c.MeasureText(text, font);
  }
  LayoutPtr layout = MakeLayout(cr_, text, font);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout.get(), &w, &h);
  // Empty text has no width but keeps the height of a line, which helps when laying out blank
  // rows.
  if (text.empty()) w = 0;
  return Size{w, h};
}

TextMetrics Canvas::Metrics(const FontFace& font) {
  if (!cr_) {
    ScratchContext scratch;
    Canvas c(scratch.cr);
    return c.Metrics(font);
  }
  // The layout serves only to obtain a Pango context that matches cr_; its "x" is not measured.
  LayoutPtr layout = MakeLayout(cr_, "x", font);
  PangoContext* context = pango_layout_get_context(layout.get());
  auto desc = Describe(font, context);
  PangoFontMetrics* m = pango_context_get_metrics(context, desc.get(), nullptr);
  TextMetrics out;
  out.ascent = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(m));
  out.descent = PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(m));
  // Adds the rounded parts, so height always equals ascent plus descent: 10.2 and 3.1 give 11 + 4
  // = 15, where rounding the sum would give 14.
  out.height = out.ascent + out.descent;
  out.averageCharWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
  pango_font_metrics_unref(m);
  return out;
}

}  // namespace kv::canvas
