#pragma once
// The font chooser ("DLG_CHOOSEFONT"): face, size, style and effects of a font record, its text
// colour, its drop shadow ("Drop shadow", "Shadow color", "Position" from -15 to 15) and a
// sample "AaBbCcXxYyZz" drawn with the record's rules over the background its element is drawn on.
#include <string>
#include <vector>

#include "library/settings/background_fill.h"
#include "library/settings/font_spec.h"
#include "platform/windows/window.h"

namespace korvel::ui {

// False (font unchanged) on cancel.  A record with shadow 99 offers no shadow controls and keeps
// 99; one marked FontSpec::kNoColorChoice offers no colour.
bool ChooseFontSpec(HWND owner, FontSpec& font, const BackgroundFill& background,
                    COLORREF* customColors = nullptr);

// Points for a record's height and back, at the screen's 96 pixels per inch.
int FontPointSize(const FontSpec& font);
std::int32_t FontHeightForPoints(int points);
// The font faces of this machine, sorted.
std::vector<std::string> FontFaces();

constexpr int kFontShadowLimit = 15;
inline constexpr const char* kFontSampleText = "AaBbCcXxYyZz";

constexpr int kFontFace = 301, kFontStyle = 302, kFontSize = 303, kFontStrikeOut = 304,
              kFontUnderline = 305, kFontColour = 306, kFontDropShadow = 307, kFontShadowColour = 308,
              kFontPosition = 309, kFontPositionSpin = 310, kFontSample = 311, kFontColourLabel = 312,
              kFontShadowColourLabel = 313, kFontPositionLabel = 314, kFontEffectsFrame = 315,
              kFontShadowFrame = 316, kFontSampleFrame = 317;

}  // namespace korvel::ui
