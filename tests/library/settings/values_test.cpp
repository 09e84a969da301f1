// Reals, colours and font specifications: their text forms and how bad text falls back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "library/settings/color_settings.h"
#include "library/settings/fill_group_table.h"
#include "library/settings/font_settings.h"
#include "library/settings/real_settings.h"

namespace {

TEST(RealSettings, DefaultsAndRoundTrip) {
  RealSettings r;
  const std::string s = r.Format();
  // Fourteen values of sixteen hex digits each make 224 characters.
  ASSERT_EQ(s.size(), 224u);
  EXPECT_EQ(s.substr(0, 32), "00000000f069f8c000000000f069f8c0");
  // The eight bytes of a double are written lowest first: 0.5 is 3fe0000000000000 in IEEE form, so
  // its text ends in e03f.
  EXPECT_EQ(s.substr(16 * 5, 16), "000000000000e03f");  // 0.5
  EXPECT_EQ(s.substr(16 * 6, 16), "000000000000f03f");  // 1.0

  const double values[] = {51.4778, -0.0015, -0.0, 1e-300, 3.25, 1.0 / 3.0};
  for (int i = 0; i < 6; ++i) r.Put(i, values[i]);
  RealSettings back;
  back.Parse(r.Format());
  // The sign needs a check of its own, because -0.0 compares equal to 0.0 and the comparison below
  // would miss its loss.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(std::signbit(back.Get(i)), std::signbit(values[i]));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back.Get(i), values[i]) << i;
}

TEST(RealSettings, CutOrMalformedValuesFallBackFromThereOn) {
  RealSettings r;
  for (int i = 0; i < RealSettings::kCount; ++i) r.Put(i, 100.0 + i);
  const std::string full = r.Format();
  std::string bad = full;
  // Value 3 occupies characters 48 to 63, so index 53 spoils one of its digits and leaves the
  // others intact.
  bad[16 * 3 + 5] = 'g';
  struct Case {
    const char* what;
    std::string text;
    int firstDefault;
  };
  // Values before the failure are kept, and everything from it onwards takes its default, even
  // where the later digits are good. In the cut text, 56 characters hold three whole values and
  // half of the fourth.
  for (const Case& c : {Case{"whole", full, 14}, Case{"cut inside value 3", full.substr(0, 16 * 3 + 8), 3},
                        Case{"bad digit in value 3", bad, 3}, Case{"empty", "", 0}}) {
    SCOPED_TRACE(c.what);
    RealSettings back;
    back.Parse(c.text);
    for (int i = 0; i < RealSettings::kCount; ++i)
      EXPECT_EQ(back.Get(i), i < c.firstDefault ? 100.0 + i : RealSettings::DefaultValue(i)) << i;
  }
}

TEST(Colors, TextFormIsSixLowerCaseHexDigits) {
  EXPECT_EQ(FormatColor(0xE5FFFF), "e5ffff");
  EXPECT_EQ(FormatColor(0x0000FF), "0000ff");
  EXPECT_EQ(FormatColor(0xFF123456), "123456");  // never wider than its column
  // Six digits in either letter case are read and whatever follows is ignored. A short text, a
  // blank inside or a leading sign makes the parse fail.
  EXPECT_EQ(ParseColor("C0c0C0rest"), 0xC0C0C0u);
  EXPECT_FALSE(ParseColor("c0c0c"));
  EXPECT_FALSE(ParseColor("c0 0c0"));
  EXPECT_FALSE(ParseColor("-00001"));
}

TEST(Colors, DefaultsAndTheirStrings) {
  ColorSettings c;
  // 98 colours of six digits each give 588 characters, so 97 is the last index.
  EXPECT_EQ(c.Format().size(), 588u);
  EXPECT_EQ(c.Format().substr(0, 18), "ffff00000000404080");
  EXPECT_EQ(c.Get(ColorSettings::EventBack), 0xE5FFFFu);
  EXPECT_EQ(c.Get(97), 0u);
  EXPECT_EQ(CustomColors().Format(), std::string(16 * 6, 'f'));
  EXPECT_EQ(WeekdayColors().Format(), std::string(28 * 6, 'f'));
  EXPECT_EQ(CustomColors().KeyName(), "Custom");
  EXPECT_EQ(WeekdayColors().KeyName(), "Weekdays");
}

// Theme colours set to values distinct from every default.
ColorSettings Painted() {
  ColorSettings c;
  // The index goes into the highest of the three colour bytes, so colour 3 becomes 0x030017. The
  // largest, 97, gives 0x610017 and still fits into six digits.
  for (int i = 0; i < ColorSettings::kCount; ++i) c.Put(i, 0x010000u * static_cast<ColorRef>(i) + 0x17);
  return c;
}

TEST(Colors, ThemeStringCutShortGivesCornersTheirBaseColour) {
  const ColorSettings source = Painted();
  const std::string theme = source.FormatTheme();
  std::vector<int> order;
  // Theme colours are collected by rising index, the order in which the theme string holds them,
  // so position k in this list corresponds to characters 6k to 6k+5.
  for (int i = 0; i < ColorSettings::kCount; ++i)
    if (ColorSettings::Info(i).theme) order.push_back(i);
  ASSERT_EQ(theme.size(), 6 * order.size());

  // Cut just after colour 2's corner 1 (52): corners 53 and 54 follow, then colour 55 ...
  const size_t keep = static_cast<size_t>(std::find(order.begin(), order.end(), 52) - order.begin()) + 1;
  ColorSettings c;
  c.Put(0, 0x123456);  // not a theme colour: untouched
  c.ParseTheme(theme.substr(0, 6 * keep));
  EXPECT_EQ(c.Get(0), 0x123456u);
  EXPECT_FALSE(c.Changed(0));
  for (size_t k = 0; k < order.size(); ++k) {
    const int i = order[k];
    // Colours that fell back count as changed too, not just those read from the text.
    EXPECT_TRUE(c.Changed(i));
    if (k < keep) {
      EXPECT_EQ(c.Get(i), source.Get(i)) << i;
      continue;
    }
    const int base = FillGroupTable::BaseOfCorner(i);
    // A corner beyond the cut takes whatever its base holds by now in c, stored or default. This
    // works because the base has a lower index and is settled first. A colour that is no corner
    // takes its own default.
    const ColorRef expected = base >= 0 ? c.Get(base) : ColorSettings::Info(i).defaultValue;
    EXPECT_EQ(c.Get(i), expected) << i;
  }
  // The corners of colour 2 took the stored base, not their defaults.
  EXPECT_EQ(c.Get(53), source.Get(2));
  EXPECT_EQ(c.Get(54), source.Get(2));
  // A group whose base also fell back uses the base's default.
  EXPECT_EQ(c.Get(90), c.Get(1));
}

TEST(Colors, ThemeCursorMovesSixCharactersWhateverHappens) {
  const ColorSettings source = Painted();
  std::string theme = source.FormatTheme();
  // Index 20 lies in characters 18 to 23, the digits of the fourth entry, so the three colours
  // before it must still be read.
  theme[6 * 3 + 2] = 'x';  // the fourth theme colour is malformed
  ColorSettings c;
  c.ParseTheme(theme);
  EXPECT_EQ(c.Get(1), source.Get(1));
  EXPECT_EQ(c.Get(2), source.Get(2));
  EXPECT_EQ(c.Get(3), source.Get(3));
  EXPECT_EQ(c.Get(11), ColorSettings::Info(11).defaultValue);  // fourth theme colour
  EXPECT_EQ(c.Get(69), c.Get(11));
}

TEST(Colors, ExtraArraysTurnWhiteFromTheFirstFailure) {
  WeekdayColors w;
  for (int i = 0; i < WeekdayColors::kCount; ++i) w.Put(i, static_cast<ColorRef>(i));
  const std::string full = w.Format();
  WeekdayColors back;
  // 63 characters hold ten whole colours and half of the eleventh, so entries 0 to 9 survive and
  // everything from 10 on turns white. The white entries count as changed as well.
  back.Parse(full.substr(0, 6 * 10 + 3));
  for (int i = 0; i < WeekdayColors::kCount; ++i) {
    EXPECT_EQ(back.Get(i), i < 10 ? static_cast<ColorRef>(i) : 0xFFFFFFu) << i;
    EXPECT_TRUE(back.Changed(i));
  }
  CustomColors target;
  WeekdayColors named;
  named.SetKeyName("DayColors");
  ExtraColors& t = target;
  // Copying through the base type lets a table of one size take over another: the 16 custom
  // colours become 28, and the key name comes along.
  t.CopyFrom(named);
  EXPECT_EQ(t.KeyName(), "DayColors");
  EXPECT_EQ(t.Count(), WeekdayColors::kCount);
}

TEST(FillGroupTable, LookupAndCorners) {
  const FillGroup g = FillGroupTable::Lookup(12);
  EXPECT_EQ(g.corners, (std::array<int, 3>{55, 56, 57}));
  EXPECT_EQ(g.fillKindSetting, 6);
  EXPECT_EQ(g.imageSetting, 0);
  const FillGroup none = FillGroupTable::Lookup(7);
  // A colour without a fill group is returned as its own three corners, so a caller can use the
  // corners without testing for a group first. The settings are -1 in that case.
  EXPECT_EQ(none.corners, (std::array<int, 3>{7, 7, 7}));
  EXPECT_EQ(none.fillKindSetting, -1);
  EXPECT_EQ(none.imageSetting, -1);
  EXPECT_EQ(FillGroupTable::Lookup(13).fillKindSetting, -1);
  EXPECT_EQ(FillGroupTable::BaseOfCorner(87), 84);
  // 84 is itself a base, and a base is not a corner of anything, hence -1.
  EXPECT_EQ(FillGroupTable::BaseOfCorner(84), -1);
  // Every base precedes its corners, which the colour fallback relies on.
  for (const FillGroup& r : FillGroupTable::Rows())
    for (int c : r.corners) EXPECT_LT(r.base, c);
}

// The text holds thirteen numbers, the face name and a part starting with X, all separated by
// commas. These samples already have the exact widths and signs that the formatter writes, so they
// must come back character for character, including the limits +99 and +999-999.
TEST(FontSpec, FormattingAParseGivesTheSameText) {
  const char* texts[] = {
      "-13,0,0,0,700,0,0,0,0,1,2,2,34,MS Sans Serif,X000000000000+00+00+00+000+000",
      "-27,0,0,0,400,0,0,0,0,3,2,2,18,Times New Roman,Xffff00000000+05+00+00+000+000",
      "-13,0,0,0,400,255,0,0,0,3,2,1,18,Times New Roman,X00ffff000000+03+00+00+000+000",
      "-13,0,0,0,400,0,0,0,0,1,2,2,34,Arial,X123456abcdef-15+00+00-012+345",
      "-13,0,0,0,400,0,0,0,0,1,2,2,34,Arial,X000000000000+99+00+00+000+000",
      "12,5,900,900,100,1,1,1,238,3,2,1,49,Courier New,X00000000ff00-03+00+00+999-999",
  };
  for (const char* t : texts) {
    FontSpec f;
    EXPECT_TRUE(ParseFontSpec(t, f)) << t;
    EXPECT_EQ(FormatFontSpec(f), t);
  }
}

// Members too wide for their columns are written clamped (shadow ±99, offsets ±999), so the
// fixed-width reader gets back the clamped values and not digits shifted into the next column.
TEST(FontSpec, OutOfRangeMembersAreWrittenClampedAndReadBackSo) {
  FontSpec fromFile;
  // The shadow column is three characters wide and normally holds a sign and two digits. Filled
  // with "999" and no sign it reads as 999, a value that the writer cannot put back into the same
  // column.
  ParseFontSpec("-13,0,0,0,400,0,0,0,0,1,2,2,34,Arial,X000000000000999+00+00+000+008", fromFile);
  EXPECT_EQ(fromFile.shadow, 999);
  struct Case {
    const char* what;
    int shadow, offsetX, offsetY;
    const char* xPart;
    int readShadow, readX, readY;
  };
  const Case cases[] = {
      {"shadow 150", 150, 0, 8, "X000000000000+99+00+00+000+008", 99, 0, 8},
      {"shadow -150", -150, 0, 8, "X000000000000-99+00+00+000+008", -99, 0, 8},
      {"offsets 1500", 2, 1500, 1500, "X000000000000+02+00+00+999+999", 2, 999, 999},
      {"offsets -1500", 2, -1500, -1500, "X000000000000+02+00+00-999-999", 2, -999, -999},
      {"shadow 999 read from a file", fromFile.shadow, 0, 8, "X000000000000+99+00+00+000+008", 99, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FontSpec f;
    ParseFontSpec("-13,0,0,0,400,0,0,0,0,1,2,2,34,Arial,X000000000000+00+00+00+000+000", f);
    // The members are set directly, because text in the fixed columns could not carry values such
    // as 150 or 1500.
    f.shadow = c.shadow;
    f.offsetX = c.offsetX;
    f.offsetY = c.offsetY;
    const std::string text = FormatFontSpec(f);
    EXPECT_EQ(FontSpecXPart(text), c.xPart);
    FontSpec back;
    EXPECT_TRUE(ParseFontSpec(text, back));
    EXPECT_EQ(back.shadow, c.readShadow);
    EXPECT_EQ(back.offsetX, c.readX);
    EXPECT_EQ(back.offsetY, c.readY);
  }
}

TEST(FontSpec, ParsedMembers) {
  FontSpec f;
  // After the X come the text colour and the shadow colour with six digits each, then the shadow
  // as a sign and two digits. The last two groups, +012 and -004, are the offsets.
  ASSERT_TRUE(ParseFontSpec("-13,0,0,0,400,255,0,0,0,3,2,1,18,Times New Roman,X00ffff0000c0-03+00+00+012-004", f));
  EXPECT_EQ(f.lfHeight, -13);
  EXPECT_EQ(f.lfWeight, 400);
  EXPECT_EQ(f.lfItalic, 255);
  EXPECT_EQ(f.lfPitchAndFamily, 18);
  EXPECT_EQ(f.FaceName(), "Times New Roman");
  EXPECT_EQ(f.textColor, 0x00ffffu);
  EXPECT_EQ(f.shadowColor, 0x0000c0u);
  EXPECT_EQ(f.shadow, -3);
  EXPECT_EQ(f.offsetX, 12);
  EXPECT_EQ(f.offsetY, -4);
  const kv::canvas::FontFace face = ToFontFace(f);
  EXPECT_EQ(face.face, "Times New Roman");
  // lfItalic was 255 here, so a value other than 1 counts as italic too.
  EXPECT_TRUE(face.italic);
}

TEST(FontSpec, PartialAndOddTexts) {
  FontSpec base;
  // The offsets 7 and 8 and the red text colour serve as markers: where a case below still shows
  // them, the parser left that member alone.
  ParseFontSpec("-13,0,0,0,400,0,0,0,0,1,2,2,34,MS Sans Serif,X0000ff00ff00+02+00+00+007+008", base);
  struct Case {
    const char* what;
    const char* text;
    bool hasX;
    int height;
    const char* face;
    int offsetX;
    ColorRef colour;
  };
  // Parsing overwrites only what the text supplies, and the result tells whether an X part was
  // found, even a cut one. "X00ff00" replaces the text colour and keeps the offsets. In "-30,0,zz"
  // the numbers stop early and "zz" becomes the face. A face keeps 31 characters, here the 26
  // letters and 01234.
  const Case cases[] = {
      {"no X part", "-20,0,0,0,700,0,0,0,0,1,2,2,34,Arial", false, -20, "Arial", 7, 0x0000ff},
      {"X part cut: offsets kept", "-20,0,0,0,700,0,0,0,0,1,2,2,34,Arial,X00ff00", true, -20, "Arial", 7, 0x00ff00},
      {"numbers cut: later members kept", "-30,0,zz", false, -30, "zz", 7, 0x0000ff},
      {"face cut to 31 characters", "-13,0,0,0,400,0,0,0,0,1,2,2,34,ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,X000000000000+00+00+00+000+000",
       true, -13, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FontSpec f = base;
    EXPECT_EQ(ParseFontSpec(c.text, f), c.hasX);
    EXPECT_EQ(f.lfHeight, c.height);
    EXPECT_EQ(f.FaceName(), c.face);
    EXPECT_EQ(f.offsetX, c.offsetX);
    EXPECT_EQ(f.textColor, c.colour);
  }
  // A face ends at a NUL, so records that name the same face are equal.
  using namespace std::string_view_literals;
  FontSpec withNul, without;
  // The sv suffix keeps the full length. As a plain C string the text would end at the NUL, and
  // the X part would be lost with it.
  ParseFontSpec("-13,0,0,0,400,0,0,0,0,1,2,2,34,Ab\0cd,X000000000000+00+00+00+000+000"sv, withNul);
  ParseFontSpec("-13,0,0,0,400,0,0,0,0,1,2,2,34,Ab,X000000000000+00+00+00+000+000"sv, without);
  EXPECT_EQ(withNul, without);

  FontSpec dialog = base;
  // An empty text is not treated as a partial record: the face becomes "MS Shell Dlg" instead of
  // staying at the "MS Sans Serif" of the base.
  EXPECT_FALSE(ParseFontSpec("", dialog));
  EXPECT_EQ(dialog.FaceName(), "MS Shell Dlg");
  EXPECT_LT(dialog.lfHeight, 0);
}

TEST(FontSettings, DefaultsWriteTheirOwnStrings) {
  FontSettings fonts;
  // Every default has to be spelled exactly as the formatter would write it, so that saving an
  // untouched font does not alter its text.
  for (int i = 0; i < FontSettings::kCount; ++i)
    EXPECT_EQ(fonts.FormatFont(i), FontSettings::Info(i).defaultSpec) << FontSettings::Info(i).key;
  EXPECT_TRUE(fonts.Get(FontSettings::Dialog).options & FontSpec::kNoColorChoice);
}

TEST(FontSettings, RecordWithoutXPartKeepsItsFaceAndTakesTheDefaultsColours) {
  FontSettings fonts;
  // "EventHeader" defaults to red text on a grey shadow, shadow 2.
  fonts.ParseFont(FontSettings::EventHeader, "-16,0,0,0,700,0,0,0,0,1,2,2,34,Verdana");
  const FontSpec& f = fonts.Get(FontSettings::EventHeader);
  EXPECT_EQ(f.FaceName(), "Verdana");
  EXPECT_EQ(f.lfHeight, -16);
  EXPECT_EQ(f.lfWeight, 700);
  EXPECT_EQ(f.textColor, 0x0000ffu);
  EXPECT_EQ(f.shadowColor, 0xc0c0c0u);
  EXPECT_EQ(f.shadow, 2);
  EXPECT_TRUE(fonts.Changed(FontSettings::EventHeader));
  // The short record is written back in full, with the default colours and shadow now spelled out
  // in its X part.
  EXPECT_EQ(fonts.FormatFont(FontSettings::EventHeader),
            "-16,0,0,0,700,0,0,0,0,1,2,2,34,Verdana,X0000ffc0c0c0+02+00+00+000+000");
}

}  // namespace
