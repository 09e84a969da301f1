/*
 * Turns colours and font records into one-line text and back, and gives drawing code the part of a
 * record it needs. ParseFontSpec works in two passes, first the comma-separated numbers from the
 * front, then the face and "X" part located from the last comma, and it writes just the members it
 * finds. FormatFontSpec prints the same layout in the column widths that the reader's scan
 * expects. SetFaceName keeps the unused bytes of a name zero, which the byte comparison in
 * operator== depends on.
 */
#include "library/settings/font_spec.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

std::string FormatColor(ColorRef colour) {
  char buf[16];
  // The mask drops the top byte, which could otherwise lengthen the text to eight digits. Pure
  // red, 0x0000ff, gives 0000ff.
  std::snprintf(buf, sizeof buf, "%06x", static_cast<unsigned>(colour & 0xffffff));
  return buf;
}

std::optional<ColorRef> ParseColor(std::string_view text) {
  // Only the first six characters count: 0000ffc0c0c0 gives 0x0000ff.
  if (text.size() < 6) return std::nullopt;
  ColorRef value = 0;
  for (size_t i = 0; i < 6; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isxdigit(c)) return std::nullopt;
    value = value * 16 + static_cast<ColorRef>(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
  }
  return value;
}

void FontSpec::SetFaceName(std::string_view face) {
  // A face name is a C string: it ends at its first NUL, and nothing after it is kept.
  face = face.substr(0, std::min(face.find('\0'), face.size()));
  // Clearing comes first because equality covers all 32 bytes: remains of a longer old name would
  // make equal faces differ. At most 31 bytes are then copied, so the last one stays NUL.
  std::memset(lfFaceName, 0, sizeof lfFaceName);
  std::memcpy(lfFaceName, face.data(), std::min(face.size(), sizeof lfFaceName - 1));
}

bool FontSpec::operator==(const FontSpec& o) const {
  return lfHeight == o.lfHeight && lfWidth == o.lfWidth && lfEscapement == o.lfEscapement &&
         lfOrientation == o.lfOrientation && lfWeight == o.lfWeight && lfItalic == o.lfItalic &&
         lfUnderline == o.lfUnderline && lfStrikeOut == o.lfStrikeOut &&
         lfCharSet == o.lfCharSet && lfOutPrecision == o.lfOutPrecision &&
         lfClipPrecision == o.lfClipPrecision && lfQuality == o.lfQuality &&
         lfPitchAndFamily == o.lfPitchAndFamily &&
         std::memcmp(lfFaceName, o.lfFaceName, sizeof lfFaceName) == 0 && shadow == o.shadow &&
         textColor == o.textColor && shadowColor == o.shadowColor && offsetX == o.offsetX &&
         offsetY == o.offsetY;
}

namespace {

// The system's default GUI font, which the empty specification stands for.
void SetDialogFont(FontSpec& r) {
  // Shadow, colours and offsets are not touched here and keep what the record had.
  r.lfHeight = -11;
  r.lfWidth = r.lfEscapement = r.lfOrientation = 0;
  r.lfWeight = 400;
  r.lfItalic = r.lfUnderline = r.lfStrikeOut = 0;
  r.lfCharSet = 1;  // DEFAULT_CHARSET
  r.lfOutPrecision = r.lfClipPrecision = r.lfQuality = r.lfPitchAndFamily = 0;
  r.SetFaceName("MS Shell Dlg");
}

}  // namespace

// The result points into the caller's text and must not outlive it.
std::string_view FontSpecXPart(std::string_view text) {
  const size_t comma = text.rfind(',');
  if (comma == std::string_view::npos || comma + 1 >= text.size() || text[comma + 1] != 'X') return {};
  return text.substr(comma + 1);
}

bool ParseFontSpec(std::string_view text, FontSpec& r) {
  if (text.empty()) {
    SetDialogFont(r);
    return false;
  }
  const std::string s(text);
  long n[5] = {};
  int b[8] = {};
  // got counts the leading numbers that could be read, and the loops below store just those. It
  // can also be EOF, which is negative, and then neither loop runs.
  const int got = std::sscanf(s.c_str(), "%ld,%ld,%ld,%ld,%ld,%d,%d,%d,%d,%d,%d,%d,%d,", &n[0],
                              &n[1], &n[2], &n[3], &n[4], &b[0], &b[1], &b[2], &b[3], &b[4],
                              &b[5], &b[6], &b[7]);
  std::int32_t* longs[5] = {&r.lfHeight, &r.lfWidth, &r.lfEscapement, &r.lfOrientation, &r.lfWeight};
  std::uint8_t* bytes[8] = {&r.lfItalic,       &r.lfUnderline,     &r.lfStrikeOut,
                            &r.lfCharSet,      &r.lfOutPrecision,  &r.lfClipPrecision,
                            &r.lfQuality,      &r.lfPitchAndFamily};
  for (int i = 0; i < got && i < 5; ++i) *longs[i] = static_cast<std::int32_t>(n[i]);
  for (int i = 5; i < got; ++i) *bytes[i - 5] = static_cast<std::uint8_t>(b[i - 5] & 0xff);

  const size_t last = s.rfind(',');
  if (last == std::string::npos) return false;
  bool hasX = false;
  if (last + 1 < s.size() && s[last + 1] == 'X') {
    hasX = true;
    unsigned text_colour = 0, shadow_colour = 0;
    int shadow = 0, reserved1 = 0, reserved2 = 0, dx = 0, dy = 0;
    // The widths separate two colours that have nothing between them: 0000ffc0c0c0+02 gives
    // 0x0000ff, 0xc0c0c0 and shadow 2. The two reserved numbers are read only to step over them.
    const int x = std::sscanf(s.c_str() + last + 2, "%6x%6x%3d%3d%3d%4d%4d", &text_colour,
                              &shadow_colour, &shadow, &reserved1, &reserved2, &dx, &dy);
    if (x >= 1) r.textColor = text_colour;
    if (x >= 2) r.shadowColor = shadow_colour;
    if (x >= 3) r.shadow = shadow;
    // Offsets are taken as a pair; a text that ends after dx changes neither.
    if (x == 7) {
      r.offsetX = dx;
      r.offsetY = dy;
    }
    const std::string head = s.substr(0, last);
    const size_t before = head.rfind(',');
    // With an "X" part the face lies between the last two commas, without one after the last
    // comma.
    if (before != std::string::npos) r.SetFaceName(std::string_view(head).substr(before + 1));
  } else {
    r.SetFaceName(std::string_view(s).substr(last + 1));
  }
  return hasX;
}

std::string FormatFontSpec(const FontSpec& r) {
  // Every part is kept within its column, so the reader's fixed widths always line up.
  const int shadow = std::clamp<int>(r.shadow, -99, 99);
  const int dx = std::clamp<int>(r.offsetX, -999, 999);
  const int dy = std::clamp<int>(r.offsetY, -999, 999);
  char buf[256];
  // Shadow 3 prints as +03 and offset -12 as -012. With every member at its longest the text is
  // about 154 characters, so it fits buf.
  std::snprintf(buf, sizeof buf, "%ld,%ld,%ld,%ld,%ld,%d,%d,%d,%d,%d,%d,%d,%d,%s,X%06x%06x%+03d+00+00%+04d%+04d",
                static_cast<long>(r.lfHeight), static_cast<long>(r.lfWidth),
                static_cast<long>(r.lfEscapement), static_cast<long>(r.lfOrientation),
                static_cast<long>(r.lfWeight), r.lfItalic, r.lfUnderline, r.lfStrikeOut,
                r.lfCharSet, r.lfOutPrecision, r.lfClipPrecision, r.lfQuality,
                r.lfPitchAndFamily, r.FaceName().c_str(), static_cast<unsigned>(r.textColor & 0xffffff),
                static_cast<unsigned>(r.shadowColor & 0xffffff), shadow, dx, dy);
  return buf;
}

kv::canvas::FontFace ToFontFace(const FontSpec& r) {
  kv::canvas::FontFace f;
  f.face = r.FaceName();
  f.height = r.lfHeight;
  f.weight = r.lfWeight;
  // Any non-zero style byte counts as on, such as the 255 that the weekday font's default string
  // holds for italic.
  f.italic = r.lfItalic != 0;
  f.underline = r.lfUnderline != 0;
  f.strikeOut = r.lfStrikeOut != 0;
  return f;
}
