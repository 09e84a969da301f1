// The temperature icon, pixel by pixel.
#include "plugins/weather/temperature_icon.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace korvel::weather {
namespace {

using kv::canvas::Image;
using kv::canvas::Rgb;

// Checks the drawn icon by reading back single pixels and by reducing it to a string of inked
// columns, in which glyph widths and gaps can be read directly. The number chosen by
// IconTemperature is tested first, then the layout, the age bar on the bottom row, the transparent
// form and the dashes for a missing temperature. These colours must match the defaults of
// TemperatureIconStyle, because the tests that set no colours expect white on black, red once
// aged, and a green and red bar.
constexpr kv::canvas::ColorRef kWhite = Rgb(255, 255, 255);
constexpr kv::canvas::ColorRef kBlack = Rgb(0, 0, 0);
constexpr kv::canvas::ColorRef kRed = Rgb(255, 0, 0);
constexpr kv::canvas::ColorRef kGreen = Rgb(0, 255, 0);

// The columns that hold any glyph pixel, as a string of '#' and '.' over the icon's width.
std::string InkedColumns(const Image& icon, kv::canvas::ColorRef background, int lastRow) {
  // The last row is included in the scan. Callers stop above the age bar, since its colours differ
  // from the background and would mark every column as inked.
  std::string columns;
  for (int x = 0; x < icon.Width(); ++x) {
    bool inked = false;
    for (int y = 0; y <= lastRow; ++y) inked |= icon.Alpha(x, y) && icon.Pixel(x, y) != background;
    columns += inked ? '#' : '.';
  }
  return columns;
}

TEST(IconTemperature, TheRightNumberTruncatedTowardZero) {
  // Truncation makes -19.8 into -19 and -0.4 into 0. A missing Celsius part gives nullopt and is
  // not worked out from the Fahrenheit one, and "3x" is refused because the number must read to
  // its end.
  struct Case {
    const char* text;
    bool metric;
    std::optional<int> degrees;
  } cases[] = {
      {"-3.7 F (-19.8 C)", true, -19}, {"-3.7 F (-19.8 C)", false, -3},
      {"35.1 F (1.7 C)", false, 35},   {"35.1 F (1.7 C)", true, 1},
      {"-0.4 F (-18.0 C)", false, 0},  {"102 F (38.9 C)", false, 102},
      {"35.1 F", true, std::nullopt},  {"", false, std::nullopt},
      {"M F (M C)", false, std::nullopt}, {"- F (- C)", false, std::nullopt},
      {"3x F (1 C)", false, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(IconTemperature(c.text, c.metric), c.degrees) << c.text;
}

TEST(TemperatureIcon, MinusNineteenAndTheDegreeSignInCelsius) {
  TemperatureIconStyle style;
  style.metric = true;
  style.ageSteps = 0;
  // The glyphs take 2 + 3 + 4 + 3 columns and the gaps 3, which makes 15 of 16; the spare column
  // goes to the left.
  Image icon = DrawTemperatureIcon("-3.7 F (-19.8 C)", style);
  ASSERT_EQ(icon.Width(), 16);
  // Minus (2), one (3), nine (4), degree sign (3), a blank column between glyphs, centred.
  EXPECT_EQ(InkedColumns(icon, kBlack, 14), ".##.###.####.###");
  EXPECT_EQ(icon.Pixel(1, 7), kWhite);   // the minus bar, on the glyphs' middle row
  EXPECT_EQ(icon.Pixel(1, 6), kBlack);
  EXPECT_EQ(icon.Pixel(14, 3), kWhite);  // the degree sign's ring, rows 3 to 5
  EXPECT_EQ(icon.Pixel(14, 4), kBlack);
  EXPECT_EQ(icon.Pixel(14, 6), kBlack);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(icon.Pixel(x, 15), kGreen) << x;  // a fresh age bar
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(icon.Alpha(x, y), 255);

  // The PNG holds the same pixels.
  char pattern[] = "/tmp/kv_icon_XXXXXX";
  // mkdtemp writes the final name into its argument, so the pattern has to be a writable array.
  const std::string dir = mkdtemp(pattern);
  ASSERT_TRUE(icon.SavePng(dir + "/icon.png"));
  Image loaded = kv::canvas::LoadImageFile(dir + "/icon.png");
  ASSERT_TRUE(loaded.Valid());
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(loaded.Pixel(x, y), icon.Pixel(x, y)) << x << "," << y;
  std::filesystem::remove_all(dir);
}

TEST(TemperatureIcon, LayoutByWidthAndSize) {
  // An odd number of spare columns leaves the larger half on the left: 3, 5 and the sign take 13
  // of 16, with 2 free on the left and 1 on the right. With the sign, 102 would need 17 columns,
  // so the sign is dropped.
  struct Case {
    const char* text;
    int size;
    bool ageBar;
    const char* columns;  // inked columns above the age bar
    int topRow;           // first row of the glyphs
  } cases[] = {
      {"35.1 F (1.7 C)", 16, true, "..####.####.###.", 3},    // 3, 5, degree
      {"35.1 F (1.7 C)", 16, false, "..####.####.###.", 4},   // one lower without the bar
      {"102 F (38.9 C)", 16, true, "..###.####.####.", 3},    // too wide for the sign
      {"-3.7 F (-19.8 C)", 16, true, "...##.####.###..", 3},  // -3 and the sign
      {"71.6 F (22.0 C)", 12, true, ".####.#.###.", 2},       // the narrow glyphs
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TemperatureIconStyle style;
    style.size = c.size;
    style.ageBar = c.ageBar;
    Image icon = DrawTemperatureIcon(c.text, style);
    ASSERT_EQ(icon.Width(), IconSide(c.size));
    // The bottom row is left out only when it holds the bar: row 14 is the last one scanned with
    // it, row 15 without.
    const int last = icon.Height() - (c.ageBar ? 2 : 1);
    EXPECT_EQ(InkedColumns(icon, kBlack, last).substr(0, std::string(c.columns).size()), c.columns);
    // Ink on topRow and none on the row above fix the glyphs' vertical place from both sides.
    bool topInked = false, aboveInked = false;
    for (int x = 0; x < icon.Width(); ++x) {
      topInked |= icon.Pixel(x, c.topRow) != kBlack;
      aboveInked |= icon.Pixel(x, c.topRow - 1) != kBlack;
    }
    EXPECT_TRUE(topInked);
    EXPECT_FALSE(aboveInked);
  }
}

TEST(TemperatureIcon, AgedAndTheAgeBar) {
  TemperatureIconStyle style;
  style.aged = true;
  // Each step turns one more pixel red from the left, so 5 steps colour x = 0 to 4.
  style.ageSteps = 5;
  Image icon = DrawTemperatureIcon("35.1 F (1.7 C)", style);
  EXPECT_EQ(icon.Pixel(2, 4), kRed);  // the 3's left column, second row: red once aged
  for (int x = 0; x < 16; ++x) EXPECT_EQ(icon.Pixel(x, 15), x < 5 ? kRed : kGreen) << x;
  // More steps than the icon has columns simply fill the bar.
  style.ageSteps = 40;
  icon = DrawTemperatureIcon("35.1 F (1.7 C)", style);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(icon.Pixel(x, 15), kRed) << x;
}

TEST(TemperatureIcon, TransparentIconShowsOnlyGlyphsAndBar) {
  TemperatureIconStyle style;
  style.transparent = true;
  // Neither colour is a default, so a match shows that the style's own values were used.
  style.textColour = Rgb(0, 0, 200);
  style.agedColour = Rgb(255, 0, 255);
  Image icon = DrawTemperatureIcon("35.1 F (1.7 C)", style);
  // The corner lies outside both glyphs and bar; only such pixels lose their opacity.
  EXPECT_EQ(icon.Alpha(0, 0), 0);
  EXPECT_EQ(icon.Alpha(2, 4), 255);
  EXPECT_EQ(icon.Pixel(2, 4), Rgb(0, 0, 200));
  for (int x = 0; x < 16; ++x) EXPECT_EQ(icon.Alpha(x, 15), 255) << x;
  style.aged = true;
  icon = DrawTemperatureIcon("35.1 F (1.7 C)", style);
  EXPECT_EQ(icon.Pixel(2, 4), Rgb(255, 0, 255));
}

TEST(TemperatureIcon, NoTemperatureDrawsTwoDashesWithoutBar) {
  TemperatureIconStyle style;
  Image icon = DrawTemperatureIcon("", style);
  // The scan goes down to row 15 here because no bar may be there, although the style leaves the
  // bar switched on.
  EXPECT_EQ(InkedColumns(icon, kBlack, 15), "......##.##.....");
  for (int x = 0; x < 16; ++x) EXPECT_EQ(icon.Pixel(x, 15), kBlack);
}

}  // namespace
}  // namespace korvel::weather
