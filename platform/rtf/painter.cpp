/*
 * Draws a document with Pango and Cairo, stacking its paragraphs from the top of the box
 * downwards. Each paragraph becomes one layout that carries its fonts, colours, tabs and line
 * spacing; PaintDocument measures that layout, draws it if it meets the box, and moves on by its
 * height. Measures in twips and half-points become pixels through the dpi of the style, and
 * attribute ranges are byte offsets into the UTF-8 text, so text and attributes have to be built
 * together.
 */
#include "platform/rtf/painter.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>

namespace korvel::rtf {

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr double kPointsPerInch = 72.0;
constexpr char kBullet[] = "\xE2\x80\xA2";  // U+2022

// Integer arithmetic, with the fraction dropped: 720 twips at 96 dpi are 48 pixels.
int Pixels(int twips, int dpi) { return twips * dpi / kTwipsPerInch; }

// A face the machine lacks falls back to a generic family of the same kind.
std::string Families(const Font& f) {
  std::string generic = f.family == "roman" ? "serif" : f.family == "modern" ? "monospace" : "sans-serif";
  // Pango tries the names of a comma-separated list in order, as in "Arial,sans-serif".
  return f.face.empty() ? generic : f.face + "," + generic;
}

PangoFontDescription* Describe(const CharFormat& f, int dpi) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, Families(f.font).c_str());
  // The size is in half-points: 20 at 96 dpi is 10 * 96 / 72, about 13.3 pixels. It is set as an
  // absolute size so that Pango does not apply a resolution of its own on top.
  double pixels = f.size / 2.0 * dpi / kPointsPerInch;
  pango_font_description_set_absolute_size(d, std::max(1.0, pixels) * PANGO_SCALE);
  pango_font_description_set_weight(d, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(d, f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return d;
}

// start and end are byte offsets in the UTF-8 text, not character counts. The list takes ownership
// of the attribute, so it must not be freed or inserted again.
void Insert(PangoAttrList* list, PangoAttribute* a, std::size_t start, std::size_t end) {
  a->start_index = static_cast<guint>(start);
  a->end_index = static_cast<guint>(end);
  pango_attr_list_insert(list, a);
}

using LayoutPtr = std::unique_ptr<PangoLayout, decltype(&g_object_unref)>;

// One paragraph as a Pango layout: its runs' text with their attributes.
LayoutPtr Layout(cairo_t* cr, const Paragraph& p, int width, const PaintStyle& style) {
  LayoutPtr layout(pango_cairo_create_layout(cr), &g_object_unref);
  // An empty paragraph has no run to take a font from, so its mark decides how high its blank line
  // is.
  const CharFormat& base = p.runs.empty() ? p.mark : p.runs.front().format;
  PangoFontDescription* d = Describe(base, style.dpi);
  pango_layout_set_font_description(layout.get(), d);
  pango_font_description_free(d);
  std::string text;
  PangoAttrList* attrs = pango_attr_list_new();
  for (const Run& r : p.runs) {
    std::size_t start = text.size();
    if (r.IsOpaque()) {
      text += ToUtf8(std::u32string(1, kObjectCharacter));
    } else {
      std::u32string t = r.text;
      std::replace(t.begin(), t.end(), kLineBreak, U'\u2028');  // Pango's line separator
      text += ToUtf8(t);
    }
    std::size_t end = text.size();
    Insert(attrs, pango_attr_font_desc_new(Describe(r.format, style.dpi)), start, end);
    if (r.format.underline) Insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
    if (r.format.strike) Insert(attrs, pango_attr_strikethrough_new(TRUE), start, end);
    std::uint32_t c = r.format.color.value_or(style.textColor);
    // The colour is 0x00BBGGRR, so red is the low byte. Multiplying by 257 spreads a byte over
    // Pango's 16 bits: 255 becomes 65535.
    Insert(attrs, pango_attr_foreground_new(static_cast<guint16>((c & 0xFF) * 257),
                                            static_cast<guint16>(((c >> 8) & 0xFF) * 257),
                                            static_cast<guint16>(((c >> 16) & 0xFF) * 257)),
           start, end);
  }
  pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
  pango_layout_set_attributes(layout.get(), attrs);
  pango_attr_list_unref(attrs);

  const ParaFormat& f = p.format;
  // Indents wider than the box make the width zero or negative, and Pango reads -1 as no width
  // limit at all, so at least one pixel is kept.
  pango_layout_set_width(layout.get(), std::max(1, width) * PANGO_SCALE);
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  // For a bulleted paragraph PaintDocument uses the first indent to place the bullet, so the text
  // itself gets none.
  if (!f.bullet) pango_layout_set_indent(layout.get(), Pixels(f.firstIndent, style.dpi) * PANGO_SCALE);
  switch (f.alignment) {
    case Alignment::Left: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT); break;
    case Alignment::Center: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER); break;
    case Alignment::Right: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT); break;
    case Alignment::Justify:
      pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT);
      pango_layout_set_justify(layout.get(), TRUE);
      break;
  }
  if (!f.tabs.empty()) {
    PangoTabArray* tabs = pango_tab_array_new(static_cast<gint>(f.tabs.size()), TRUE);
    // Tab stops count from the margin but the layout starts at the left indent, so the indent is
    // taken off: a stop at 1440 with an indent of 720 lies 48 pixels into the layout at 96 dpi.
    for (std::size_t i = 0; i < f.tabs.size(); ++i)
      pango_tab_array_set_tab(tabs, static_cast<gint>(i), PANGO_TAB_LEFT,
                              std::max(0, Pixels(f.tabs[i] - f.leftIndent, style.dpi)));
    pango_layout_set_tabs(layout.get(), tabs);
    pango_tab_array_free(tabs);
  }
  int spacing = 0;
  if (f.lineSpacing != 0) {
    // The extra height of each line: a multiple of the single line, or twips at least/exactly.
    int single = 0;
    // Measured before any spacing is set, so the height divided by the line count is the average
    // natural line.
    pango_layout_get_pixel_size(layout.get(), nullptr, &single);
    int lines = std::max(1, pango_layout_get_line_count(layout.get()));
    single /= lines;
    int wanted = f.lineMultiple ? single * f.lineSpacing / 240 : Pixels(std::abs(f.lineSpacing), style.dpi);
    // With a natural line of 16 pixels, a multiple of 360 wants 24 and adds 8. "At least" 200
    // twips is 13 pixels at 96 dpi and adds nothing, while "exactly" 200 gives -3 and pulls the
    // lines together.
    if (f.lineMultiple || f.lineSpacing < 0 || wanted > single) spacing = wanted - single;
  }
  pango_layout_set_spacing(layout.get(), spacing * PANGO_SCALE);
  return layout;
}

}  // namespace

int PaintDocument(kv::canvas::Canvas& canvas, const Document& document, const kv::canvas::Rect& box,
                  const PaintStyle& style) {
  cairo_t* cr = canvas.Context();
  // Returns before Save, so Save and Restore stay paired.
  if (!cr) return 0;
  canvas.Save();
  canvas.IntersectClip(box);
  int y = box.top;
  for (const Paragraph& p : document.paragraphs) {
    const ParaFormat& f = p.format;
    int left = box.left + style.leftMargin + Pixels(f.leftIndent, style.dpi);
    int right = box.right - style.rightMargin - Pixels(f.rightIndent, style.dpi);
    y += Pixels(f.spaceBefore, style.dpi);
    LayoutPtr layout = Layout(cr, p, right - left, style);
    int height = 0;
    pango_layout_get_pixel_size(layout.get(), nullptr, &height);
    // A paragraph wholly above or below the box is measured but not drawn. The loop still runs to
    // the last paragraph, because the returned height covers the whole document, not just the part
    // that fits.
    if (y < box.bottom && y + height > box.top) {
      if (f.bullet) {
        // The bullet stands at the first line's indent; the text starts at the others'.
        const CharFormat& base = p.runs.empty() ? p.mark : p.runs.front().format;
        LayoutPtr bullet(pango_cairo_create_layout(cr), &g_object_unref);
        PangoFontDescription* d = Describe(base, style.dpi);
        pango_layout_set_font_description(bullet.get(), d);
        pango_font_description_free(d);
        pango_layout_set_text(bullet.get(), kBullet, -1);
        std::uint32_t c = base.color.value_or(style.textColor);
        cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
        // A negative first indent hangs the bullet to the left of the text: -360 twips puts it 24
        // pixels before `left` at 96 dpi.
        cairo_move_to(cr, left + Pixels(f.firstIndent, style.dpi), y);
        pango_cairo_show_layout(cr, bullet.get());
      }
      cairo_move_to(cr, left, y);
      pango_cairo_show_layout(cr, layout.get());
    }
    y += height + Pixels(f.spaceAfter, style.dpi);
  }
  canvas.Restore();
  return y - box.top;
}

}  // namespace korvel::rtf
