// The temperature icon's glyphs and layout.
#include "plugins/weather/temperature_icon.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace korvel::weather {

namespace {

using kv::canvas::ColorRef;
using kv::canvas::Image;
using kv::canvas::Rgb;

// One glyph as rows of pixels, '#' drawn.  Indexes 0-9 digits, 10 the degree sign, 11 minus.
struct Glyph {
  // Columns to draw; each used row string must have at least this many characters.
  int width;
  // The 12-pixel glyphs fill seven of the nine entries and leave the rest null, so drawing must
  // stop at the height that belongs to the table.
  const char* rows[9];
};
constexpr int kDegree = 10;
constexpr int kMinus = 11;

// 16-pixel icon: 9 rows.
const Glyph kGlyphs16[12] = {
    {4, {".##.", "#..#", "#..#", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."}},
    {3, {".#.", "##.", ".#.", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {4, {".##.", "#..#", "...#", "...#", "..#.", ".#..", "#...", "#...", "####"}},
    {4, {".##.", "#..#", "...#", "...#", ".##.", "...#", "...#", "#..#", ".##."}},
    {5, {"...#.", "..##.", ".#.#.", ".#.#.", "#..#.", "#####", "...#.", "...#.", "...#."}},
    {4, {"####", "#...", "#...", "###.", "...#", "...#", "...#", "#..#", ".##."}},
    {4, {".##.", "#..#", "#...", "#...", "###.", "#..#", "#..#", "#..#", ".##."}},
    {5, {"#####", "....#", "...#.", "...#.", "..#..", "..#..", ".#...", ".#...", ".#..."}},
    {4, {".##.", "#..#", "#..#", "#..#", ".##.", "#..#", "#..#", "#..#", ".##."}},
    {4, {".##.", "#..#", "#..#", "#..#", ".###", "...#", "...#", "#..#", ".##."}},
    {3, {".#.", "#.#", ".#.", "...", "...", "...", "...", "...", "..."}},
    {2, {"..", "..", "..", "..", "##", "..", "..", "..", ".."}},
};

// 12-pixel icon: 7 rows.
const Glyph kGlyphs12[12] = {
    {3, {"###", "#.#", "#.#", "#.#", "#.#", "#.#", "###"}},
    {1, {"#", "#", "#", "#", "#", "#", "#"}},
    {3, {"###", "..#", "..#", "###", "#..", "#..", "###"}},
    {3, {"###", "..#", "..#", "###", "..#", "..#", "###"}},
    {4, {"#.#.", "#.#.", "#.#.", "####", "..#.", "..#.", "..#."}},
    {3, {"###", "#..", "#..", "###", "..#", "..#", "###"}},
    {3, {"###", "#..", "#..", "###", "#.#", "#.#", "###"}},
    {4, {"####", "...#", "...#", "..#.", "..#.", ".#..", ".#.."}},
    {3, {"###", "#.#", "#.#", "###", "#.#", "#.#", "###"}},
    {3, {"###", "#.#", "#.#", "###", "..#", "..#", "###"}},
    {3, {".#.", "#.#", ".#.", "...", "...", "...", "..."}},
    {2, {"..", "..", "..", "##", "..", "..", ".."}},
};

// Pixels in Cairo's premultiplied 0xAARRGGBB.
std::uint32_t Opaque(ColorRef c) {
  // With alpha at 0xff a premultiplied colour equals the plain one: Rgb(255, 0, 0) becomes
  // 0xffff0000.
  return 0xff000000u | (static_cast<std::uint32_t>(kv::canvas::RedOf(c)) << 16) |
         (static_cast<std::uint32_t>(kv::canvas::GreenOf(c)) << 8) |
         static_cast<std::uint32_t>(kv::canvas::BlueOf(c));
}

void Put(Image& image, int x, int y, ColorRef colour) {
  // Pixels outside the image are dropped, so a number too wide for the icon is cut at its edges
  // instead of writing past a row.
  if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) return;
  image.Row(y)[x] = Opaque(colour);
}

}  // namespace

std::optional<int> IconTemperature(const std::string& temperature, bool metric) {
  std::vector<std::string> numbers;
  std::string current;
  // The added space ends the last number, which would otherwise stay in current and be lost.
  for (char ch : temperature + " ") {
    if (std::strchr(" ()\n\r\tFC", ch)) {
      if (!current.empty()) numbers.push_back(current);
      current.clear();
    } else {
      current += ch;
    }
  }
  const std::size_t which = metric ? 1 : 0;
  // "35.1 F (1.7 C)" splits into "35.1" and "1.7"; metric needs index 1, so a text with one number
  // gives nothing there.
  if (numbers.size() <= which) return std::nullopt;
  const std::string& number = numbers[which];
  // Words fail the first test; a lone "-" or "." passes it and is caught by the second, which
  // wants at least one digit.
  if (number.find_first_not_of("0123456789-.") != std::string::npos ||
      number.find_first_of("0123456789") == std::string::npos)
    return std::nullopt;
  // The cast drops the fraction: 35.9 gives 35 and -0.7 gives 0, without a minus sign.
  return static_cast<int>(std::strtod(number.c_str(), nullptr));
}

int IconSide(int smallIconHeight) { return smallIconHeight == 12 ? 12 : 16; }

Image DrawTemperatureIcon(const std::string& temperature, const TemperatureIconStyle& style) {
  const int s = IconSide(style.size);
  const bool small = s == 12;
  const Glyph* glyphs = small ? kGlyphs12 : kGlyphs16;
  const int glyphHeight = small ? 7 : 9;

  Image icon(s, s, Rgb(0, 0, 0));
  // Zero in all four bytes is a fully transparent pixel, which replaces the black background.
  if (style.transparent) {
    for (int y = 0; y < s; ++y) std::memset(icon.Row(y), 0, sizeof(std::uint32_t) * s);
  }
  // The configured colours apply to the transparent icon; the black one uses fixed red or white.
  const ColorRef ink = style.transparent ? (style.aged ? style.agedColour : style.textColour)
                                         : (style.aged ? Rgb(255, 0, 0) : Rgb(255, 255, 255));

  std::vector<int> line;
  std::optional<int> degrees = IconTemperature(temperature, style.metric);
  if (degrees) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", *degrees);
    // "%d" writes just digits and a leading minus, so each character maps to a valid glyph index.
    for (const char* p = text; *p; ++p) line.push_back(*p == '-' ? kMinus : *p - '0');
  } else {
    line = {kMinus, kMinus};
  }
  // Each glyph adds its width and a one-column gap; starting at -1 takes back the gap after the
  // last. "35" at 16 pixels gives -1 + 5 + 5 = 9.
  int width = -1;
  for (int g : line) width += glyphs[g].width + 1;
  // The degree sign needs three columns and a gap, so it is added when width + 4 is at most s.
  // "35" grows from 9 to 13, while "100" is already 13 wide and goes without.
  if (degrees && width + 4 < s + 1) {
    line.push_back(kDegree);
    width += glyphs[kDegree].width + 1;
  }

  // An odd remainder puts the extra column on the left: width 13 of 16 starts at x = 2 and leaves
  // one column on the right.
  int x = (s - width + 1) / 2;
  // The age bar moves the glyphs up one row. In the 16-pixel icon they then cover rows 3 to 11,
  // clear of the bar in row 15.
  const int top = (small ? 3 : 4) - (style.ageBar ? 1 : 0);
  for (int g : line) {
    for (int row = 0; row < glyphHeight; ++row)
      for (int col = 0; col < glyphs[g].width; ++col)
        if (glyphs[g].rows[row][col] == '#') Put(icon, x + col, top + row, ink);
    x += glyphs[g].width + 1;
  }

  // Steps beyond the icon's width simply turn the whole bar red; the "no temperature" icon gets no
  // bar.
  if (style.ageBar && degrees) {
    for (int bx = 0; bx < s; ++bx)
      Put(icon, bx, s - 1, bx < style.ageSteps ? Rgb(255, 0, 0) : Rgb(0, 255, 0));
  }
  icon.MarkDirty();
  return icon;
}

}  // namespace korvel::weather
