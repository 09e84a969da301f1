#pragma once
// The calendar drawing's own fixed measures and the text measuring that layout, painting and
// hit-testing share, so that the three always agree on where a line lies.
#include <string_view>

#include "library/settings/font_spec.h"
#include "platform/canvas/canvas.h"

namespace korvel::ui {

inline constexpr int kMatteMargin = 4;      // matte around the weekday row, week numbers and tiles
inline constexpr int kButtonGap = 6;        // between buttons, and between rows of the layout
inline constexpr int kTitleInset = 4;       // the logo's margin inside the title row
inline constexpr int kMinimiseSide = 14;
inline constexpr int kDecorationSide = 32;
inline constexpr int kPaneTextMargin = 3;   // text inside the view pane
inline constexpr int kEdge = 2;             // the view pane's sunken edge
inline constexpr int kScrollWidth = 16;
inline constexpr int kTabTextMargin = 6;
inline constexpr int kTooltipMargin = 3;
inline constexpr int kIconSide = 16;        // bullet, group and tooltip icons
inline constexpr int kTileInset = 3;        // date numbers, symbols and moons inside a tile

// Bevel and frame colours of the 3D look.
inline constexpr ColorRef kHighlight = 0xFFFFFF;
inline constexpr ColorRef kLight = 0xDFDFDF;
inline constexpr ColorRef kShadow = 0x808080;
inline constexpr ColorRef kDarkShadow = 0x404040;
inline constexpr ColorRef kWindowColour = 0xFFFFFF;
inline constexpr ColorRef kScrollTrough = 0xD4D0C8;

// Height of one line of text in a font (ascent plus descent).
int FontLineHeight(const FontSpec& font);
// Size of a line of text in a font, the shadow distance counted.
kv::canvas::Size MeasureLine(std::string_view text, const FontSpec& font);
// The clock box: its text "88:88 PM" with a margin.
kv::canvas::Size ClockBoxSize(const FontSpec& font);

}  // namespace korvel::ui
