/*
 * Checks the fixed-width text form of PackedSettings, where fields follow one another without
 * separators, and the shorter theme form holding a subset of them. Values go in with Put, are
 * written by Format or FormatTheme, and are read into another object by Parse or ParseTheme. A
 * field's place depends on the widths before it, so the tests keep checking the length of 204: a
 * value one character too wide would shift everything after it. Reading falls back to defaults
 * from the first cut or malformed column onward.
 */
#include "library/settings/packed_settings.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Every field at its default, written out by hand from the field table.
constexpr const char* kDefaults =
    "00072d000110120410031000003e81200050011+00+0000101004217+00+001319112312c10155359fffffff"
    "fffffffff080023110010000048240020210b00f00f01000000111100000000000000001111110004000+00+"
    "0000000000121100401007910001";
// The theme fields only, at their defaults.
constexpr const char* kThemeDefaults =
    "2d0110413200010104217+00+001319112312c1015535080023001000048240020210011100000004000+00+00040910";

TEST(PackedSettings, DefaultsWriteTheKnownString) {
  const PackedSettings p;
  const std::string s = p.Format();
  EXPECT_EQ(s.size(), 204u);
  EXPECT_EQ(s.substr(0, 4), "0007");
  EXPECT_EQ(s.substr(4, 2), "2d");
  EXPECT_EQ(s, kDefaults);
  EXPECT_EQ(p.FormatTheme(), kThemeDefaults);
  // No selection is -1 in memory but the single character "9" in the string, at column 198.
  EXPECT_EQ(p.Get(PackedSettings::ButtonBackground), -1);
}

TEST(PackedSettings, ButtonBackgroundNeverShiftsTheFieldsAfterIt) {
  PackedSettings p;
  p.Put(PackedSettings::PopupButtons, 0);
  p.Put(PackedSettings::PopupAltFont, 1);
  p.Put(PackedSettings::AlarmLead, 42);
  p.Put(PackedSettings::ControlTooltips, 2);
  for (int value : {-1, 0, 1}) {
    SCOPED_TRACE(value);
    p.Put(PackedSettings::ButtonBackground, value);
    const std::string s = p.Format();
    ASSERT_EQ(s.size(), 204u);
    // The tail is one column for PopupButtons, one for PopupAltFont, two for AlarmLead and one for
    // ControlTooltips: 0, 1, 42, 2. ButtonBackground sits just before it, so a two-character "-1"
    // there would move the tail to 200 and make the string 205 long.
    EXPECT_EQ(s.substr(199), "01422");
    PackedSettings back;
    back.Parse(s);
    EXPECT_EQ(back.Get(PackedSettings::ButtonBackground), value);
    EXPECT_EQ(back.Get(PackedSettings::AlarmLead), 42);
    EXPECT_EQ(back.Get(PackedSettings::ControlTooltips), 2);
  }
}

// Values are clamped to what the column can show, not cut or wrapped. Two decimal columns span -9
// to 99 because the minus sign takes one of them, and a signed column of three spans -99 to +99.
// Hex columns stop at 0 below, except the eight-digit one, which has room for all 32 bits.
TEST(PackedSettings, ValuesWiderThanTheirColumnAreBroughtIntoRange) {
  struct Case {
    int field;
    int value;
    const char* text;
  };
  const Case cases[] = {
      {PackedSettings::LookAhead, 365, "99"},        // "%02d"
      {PackedSettings::LookAhead, -5, "-5"},         // a negative that fits stays
      {PackedSettings::LookAhead, -50, "-9"},
      {PackedSettings::UseSound, 12, "9"},           // "%1d"
      {PackedSettings::UseSound, -1, "0"},
      {PackedSettings::BulletChar, 0x1ff, "ff"},     // "%02x"
      {PackedSettings::BulletChar, -3, "00"},
      {PackedSettings::MoonOffsetX, 150, "+99"},     // "%+03d"
      {PackedSettings::MoonOffsetX, -150, "-99"},
      {PackedSettings::MoonOffsetX, -7, "-07"},
      {PackedSettings::EventsWidth, 0x1234, "fff"},  // "%03x"
      {PackedSettings::TooltipDelay, -1, "ffffffff"},  // "%08x" holds every value
      {PackedSettings::SnoozeTime, 1440, "999"},     // "%03d"
      {PackedSettings::ButtonBackground, 5, "5"},
      {PackedSettings::ButtonBackground, 9, "8"},    // "9" means "no selection"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(PackedSettings::DisplayName(c.field) + " " + std::to_string(c.value));
    EXPECT_EQ(PackedSettings::FormatField(c.field, c.value), c.text);
    PackedSettings p;
    p.Put(c.field, c.value);
    EXPECT_EQ(p.Format().size(), 204u);
  }
}

TEST(PackedSettings, AnyInRangeValuesSurviveAWriteAndRead) {
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    PackedSettings p;
    for (int i = 0; i < PackedSettings::kCount; ++i) {
      // The bounds are drawn as 64-bit numbers and the result narrowed, since a field may span the
      // whole 32-bit range. The fixed seed makes a failing round repeatable.
      std::uniform_int_distribution<std::int64_t> d(PackedSettings::MinValue(i), PackedSettings::MaxValue(i));
      p.Put(i, static_cast<std::int32_t>(d(rng)));
    }
    PackedSettings back;
    back.Parse(p.Format());
    for (int i = 0; i < PackedSettings::kCount; ++i) ASSERT_EQ(back.Get(i), p.Get(i)) << "field " << i;
    PackedSettings theme;
    // The theme string is read into a fresh object, so a match must come from the string and not
    // from values left by the full read.
    theme.ParseTheme(p.FormatTheme());
    for (int i = 0; i < PackedSettings::kCount; ++i)
      if (PackedSettings::FieldInfo(i).theme) {
        ASSERT_EQ(theme.Get(i), p.Get(i)) << "theme field " << i;
      }
  }
}

// A packed theme string built from a full set of non-default values.
PackedSettings Distinct() {
  PackedSettings p;
  for (int i = 0; i < PackedSettings::kCount; ++i) {
    // Picks 1, or 0 where the default is already 1, so a field that fell back to its default can
    // be told from one that was read. ButtonBackground becomes 1 against its default of -1.
    const int v = PackedSettings::FieldInfo(i).defaultValue == 1 ? 0 : 1;
    p.Put(i, v);
  }
  return p;
}

TEST(PackedSettings, ThemeStringsCutShortOrMalformedFallBackToDefaults) {
  const PackedSettings source = Distinct();
  const std::string theme = source.FormatTheme();
  // Where each theme field starts in the theme string.
  std::vector<std::pair<int, size_t>> starts;
  size_t at = 0;
  for (int i = 0; i < PackedSettings::kCount; ++i)
    if (PackedSettings::FieldInfo(i).theme) {
      starts.push_back({i, at});
      at += static_cast<size_t>(PackedSettings::FieldInfo(i).width);
    }
  // The widths added up must equal the string's length, which shows that theme fields are stored
  // in index order with nothing between them. The offsets used for cutting below depend on that.
  ASSERT_EQ(at, theme.size());

  struct Case {
    const char* what;
    // A value of starts.size() means that no field falls back.
    size_t firstDefault;  // index into starts of the first theme field that falls back
    std::string text;
  };
  // MoonOffsetX, three characters wide.
  size_t k = 0;
  while (starts[k].first != PackedSettings::MoonOffsetX) ++k;
  std::string broken = theme;
  // A "z" is neither a sign nor a digit, so this field cannot be read. The fields after it are
  // intact but are expected to fall back too.
  broken[starts[k].second] = 'z';
  std::string midField = theme.substr(0, starts[k].second + 1);  // field k cut inside
  const Case cases[] = {
      {"whole", starts.size(), theme},
      {"empty", 0, ""},
      {"cut between fields", k, theme.substr(0, starts[k].second)},
      {"cut inside a field", k, midField},
      {"a bad character", k, broken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PackedSettings p;
    p.Put(PackedSettings::LookAhead, 33);  // not a theme field
    p.ParseTheme(c.text);
    EXPECT_EQ(p.Get(PackedSettings::LookAhead), 33);
    // Put stores a value without raising the changed flag, and ParseTheme leaves fields outside
    // the theme alone.
    EXPECT_FALSE(p.Changed(PackedSettings::LookAhead));
    for (size_t s = 0; s < starts.size(); ++s) {
      const int i = starts[s].first;
      const int expected = s < c.firstDefault ? source.Get(i) : PackedSettings::FieldInfo(i).defaultValue;
      EXPECT_EQ(p.Get(i), expected) << PackedSettings::DisplayName(i);
      // Theme fields count as changed after ParseTheme even where they fell back to the default,
      // also for an empty string.
      EXPECT_TRUE(p.Changed(i));
    }
  }
}

TEST(PackedSettings, FullStringFallsBackFromItsFirstBadField) {
  const PackedSettings p = Distinct();
  // MinTabWidth (54) ends at 100; TabHeight (55) and everything after it is missing.
  PackedSettings back;
  back.Parse(p.Format().substr(0, 100));
  EXPECT_EQ(back.Get(53), p.Get(53));
  EXPECT_EQ(back.Get(PackedSettings::MinTabWidth), p.Get(PackedSettings::MinTabWidth));
  // Distinct wrote 1 here, so 23 can only be the default. The two checks below work alike: -1
  // against 1, and 1 against 0.
  EXPECT_EQ(back.Get(PackedSettings::TabHeight), 23);
  EXPECT_EQ(back.Get(PackedSettings::ButtonBackground), -1);
  EXPECT_EQ(back.Get(PackedSettings::ControlTooltips), 1);
  EXPECT_TRUE(back.Changed(53));
  // Unlike ParseTheme, Parse does not flag a field that the string was too short to supply.
  EXPECT_FALSE(back.Changed(PackedSettings::TabHeight));
}

TEST(PackedSettings, NamesFindTheirFields) {
  EXPECT_EQ(PackedSettings::IndexOf("ButtonBackground"), 121);
  EXPECT_EQ(PackedSettings::IndexOf("buttonbackground"), 121);
  EXPECT_EQ(PackedSettings::IndexOf("3dTiles"), 34);
  EXPECT_EQ(PackedSettings::IndexOf("Field51"), 51);
  // The numbered form works for a field that has a name as well: 34 is also "3dTiles". Field126
  // fails below because the indexes end at 125.
  EXPECT_EQ(PackedSettings::IndexOf("Field34"), 34);
  EXPECT_EQ(PackedSettings::DisplayName(26), "Field26");
  EXPECT_FALSE(PackedSettings::IndexOf("NoSuchSetting"));
  EXPECT_FALSE(PackedSettings::IndexOf("Field126"));
  int named = 0;
  for (int i = 0; i < PackedSettings::kCount; ++i) named += PackedSettings::FieldInfo(i).name != nullptr;
  EXPECT_GT(named, 90);
}

}  // namespace
