#pragma once
// Colours and font records with their one-line text forms, as the settings and theme files
// store them.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/canvas/canvas.h"

// A Windows COLORREF: 0x00BBGGRR, red in the low byte.
using ColorRef = kv::canvas::ColorRef;

// "%06x": six lower-case hex digits.
std::string FormatColor(ColorRef colour);
// Six hex digits at the start of text; nothing when there are fewer or they are not hex.
std::optional<ColorRef> ParseColor(std::string_view text);

// The font record: the LOGFONTA members in their standard order, then the calendar's own
// shadow, colours and position offsets.
struct FontSpec {
  std::int32_t lfHeight = 0;
  std::int32_t lfWidth = 0;
  std::int32_t lfEscapement = 0;
  std::int32_t lfOrientation = 0;
  std::int32_t lfWeight = 0;
  std::uint8_t lfItalic = 0;
  std::uint8_t lfUnderline = 0;
  std::uint8_t lfStrikeOut = 0;
  std::uint8_t lfCharSet = 0;
  std::uint8_t lfOutPrecision = 0;
  std::uint8_t lfClipPrecision = 0;
  std::uint8_t lfQuality = 0;
  std::uint8_t lfPitchAndFamily = 0;
  char lfFaceName[32] = {};
  // 0 none; 1..15 shadow copy that far right and down; -1..-15 the text itself moves that far
  // (raised look); 99 this font offers no shadow.
  std::int32_t shadow = 0;
  ColorRef textColor = 0;
  ColorRef shadowColor = 0;
  std::int32_t offsetX = 0;  // pixels the element is moved from its computed place
  std::int32_t offsetY = 0;

  // Working members, never stored.
  std::int32_t metricsHeight = 0;  // text height used to centre text vertically, 0 = unknown
  std::uint32_t options = 0;

  static constexpr std::uint32_t kNoColorChoice = 1;  // the chooser offers no colour

  std::string FaceName() const { return std::string(lfFaceName, strnlen(lfFaceName, sizeof lfFaceName)); }
  // Copies a face name, cut to the 31 characters the record holds.
  void SetFaceName(std::string_view face);

  // Records are equal when every stored member is.
  bool operator==(const FontSpec& other) const;
};

constexpr int kShadowNone = 0;
constexpr int kShadowNotOffered = 99;

// Reads a font specification string into the record; returns whether it carried the "X" part.
// The empty string stands for the system dialog font.  Members the text does not reach keep
// their values.
bool ParseFontSpec(std::string_view text, FontSpec& record);
// "%ld,...,%s,X%06x%06x%+03d+00+00%+04d%+04d".
std::string FormatFontSpec(const FontSpec& record);

// The text from the "X" of a specification to its end ("" when it has none).
std::string_view FontSpecXPart(std::string_view text);

// The face, height, weight and styles of the record, for drawing.
kv::canvas::FontFace ToFontFace(const FontSpec& record);
