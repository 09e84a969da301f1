#pragma once
// Lays out and draws a rich-text document on our canvas: the preview's sample note, the
// headless backend's pictures of rich-edit controls and printed notes.  Paragraphs wrap at the
// box's width less the margins; indents, tab stops, alignment, spacing and bullets follow the
// paragraph formats, and each run draws in its own font, size, effects and colour.  Text is
// Unicode (Pango), so a note in any script draws as written.
#include <cstdint>

#include "platform/canvas/canvas.h"
#include "platform/rtf/document.h"

namespace korvel::rtf {

struct PaintStyle {
  int dpi = 96;                          // device pixels per inch
  std::uint32_t textColor = 0x000000;    // the automatic colour, 0x00BBGGRR
  int leftMargin = 0, rightMargin = 0;   // pixels inside the box
};

// Draws the document from the top of box, clipped to it; returns the pixel height the whole
// document takes at the box's width (which may be more than the box shows).
int PaintDocument(kv::canvas::Canvas& canvas, const Document& document, const kv::canvas::Rect& box,
                  const PaintStyle& style = PaintStyle{});

}  // namespace korvel::rtf
