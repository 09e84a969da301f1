// The code pages and their conversions: every byte, both directions.
#include "platform/codepage/codepage.h"

#include <gtest/gtest.h>

using namespace korvel::codepage;

TEST(Codepage, EveryByteRoundTripsThroughUnicode) {
  // The counter is an int because an unsigned char would wrap to 0 and never reach 256.
  for (int b = 0; b < 256; ++b) {
    unsigned char back = 0;
    ASSERT_TRUE(FromUnicode(ToUnicode(static_cast<unsigned char>(b)), &back)) << b;
    // Getting the same byte back also proves that no two bytes share a character.
    EXPECT_EQ(back, b);
  }
  EXPECT_EQ(ToUnicode(0x80), u'\u20AC');
  EXPECT_EQ(ToUnicode(0xB0), u'\u00B0');
  EXPECT_EQ(ToUnicode(0x81), u'\u0081');  // undefined: kept as its control character
  unsigned char b;
  // Characters the page lacks are refused, both within 16 bits and beyond them.
  EXPECT_FALSE(FromUnicode(U'\u4E2D', &b));
  EXPECT_FALSE(FromUnicode(U'\U0001F600', &b));
}

TEST(Codepage, Utf8ForDisplayAndBack) {
  // The literals are split because C is a hex digit and would otherwise join the escape before it.
  // For display 0x81 becomes U+FFFD, so unlike ToUnicode this direction loses undefined bytes.
  EXPECT_EQ(ToUtf8("20\xB0" "C \xA7 \x80 \x81"), "20\xC2\xB0" "C \xC2\xA7 \xE2\x82\xAC \xEF\xBF\xBD");
  // The Chinese character has no byte here and is dropped, which leaves the spaces on either side
  // of it next to each other.
  EXPECT_EQ(FromUtf8("20\xC2\xB0" "C \xE2\x82\xAC \xE4\xB8\xAD x"), "20\xB0" "C \x80  x");
  // Broken sequences are skipped, never read past the end.
  EXPECT_EQ(FromUtf8("a\xC2"), "a");
  // The lead byte 0xE2 announces three bytes but only two are there, so nothing comes out.
  EXPECT_EQ(FromUtf8("\xE2\x82"), "");
  EXPECT_EQ(FromUtf8("\xFF" "b"), "b");
  // 0xC2 needs a continuation byte and A is not one. Only the lead byte is dropped; A is still
  // read as a character of its own.
  EXPECT_EQ(FromUtf8("\xC2" "A"), "A");
}

// One telling byte of each code page, both ways, and every byte's round trip.
TEST(Codepage, EachLocaleCodePage) {
  struct Case {
    int page;
    unsigned char byte;
    char16_t character;
  };
  const Case cases[] = {
      {1250, 0x8A, u'\u0160'}, {1250, 0xE8, u'\u010D'},  // Š, č
      {1251, 0xC0, u'\u0410'}, {1251, 0xFF, u'\u044F'},  // А, я
      {1252, 0xE9, u'\u00E9'}, {1252, 0x80, u'\u20AC'},  // é, €
      {1253, 0xC1, u'\u0391'}, {1253, 0xF9, u'\u03C9'},  // Α, ω
      {1254, 0xD0, u'\u011E'}, {1254, 0xFD, u'\u0131'},  // Ğ, ı
      {1255, 0xE0, u'\u05D0'}, {1255, 0xFA, u'\u05EA'},  // א, ת
      {1256, 0xC7, u'\u0627'}, {1256, 0x81, u'\u067E'},  // ا, پ
      {1257, 0xC0, u'\u0104'}, {1257, 0xF0, u'\u0161'},  // Ą, š
      {1258, 0xC3, u'\u0102'}, {1258, 0xF0, u'\u0111'},  // Ă, đ
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(IsSupported(c.page)) << c.page;
    // The cast to int makes a failure print the byte as a number instead of a raw character.
    EXPECT_EQ(ToUnicode(c.byte, c.page), c.character) << c.page << " " << int(c.byte);
    unsigned char back = 0;
    EXPECT_TRUE(FromUnicode(c.character, &back, c.page)) << c.page;
    EXPECT_EQ(back, c.byte) << c.page;
  }
  for (int page : {1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258}) {
    for (int b = 0; b < 256; ++b) {
      unsigned char back = 0;
      // Undefined bytes have to survive as well, so each needs a character that no other byte of
      // the page uses.
      ASSERT_TRUE(FromUnicode(ToUnicode(static_cast<unsigned char>(b), page), &back, page)) << page << " " << b;
      EXPECT_EQ(back, b) << page;
    }
    // What one code page holds another may not: the euro everywhere, Hebrew only in 1255.
    unsigned char euro = 0;
    // Only success is checked, because the position of the euro varies: it is 0x88 in 1251 and
    // 0x80 in 1252.
    EXPECT_TRUE(FromUnicode(U'\u20AC', &euro, page)) << page;
    unsigned char alef = 0;
    EXPECT_EQ(FromUnicode(U'\u05D0', &alef, page), page == 1255) << page;
  }
  EXPECT_FALSE(IsSupported(437));
  EXPECT_FALSE(IsSupported(65001));
}

TEST(Codepage, LocaleNamesChooseTheWindowsCodePage) {
  // The language part decides and the encoding after the dot does not. A modifier counts only
  // where it changes the script: sr_RS is Cyrillic, 1251, but sr_RS@latin is 1250, while @euro
  // changes nothing. Languages without a page of their own here, such as ja, fall back to 1252.
  const std::pair<const char*, int> cases[] = {
      {"C", 1252},           {"POSIX", 1252},       {"", 1252},
      {"en_US.UTF-8", 1252}, {"de_DE.UTF-8", 1252}, {"fr_FR@euro", 1252},
      {"pl_PL.UTF-8", 1250}, {"cs_CZ", 1250},       {"sr_RS@latin", 1250},
      {"ru_RU.UTF-8", 1251}, {"uk_UA", 1251},       {"sr_RS", 1251},
      {"el_GR.UTF-8", 1253}, {"tr_TR.UTF-8", 1254}, {"he_IL.UTF-8", 1255},
      {"iw_IL", 1255},       {"ar_EG.UTF-8", 1256}, {"fa_IR", 1256},
      {"lt_LT.UTF-8", 1257}, {"lv_LV", 1257},       {"et_EE", 1257},
      {"vi_VN.UTF-8", 1258}, {"hsb_DE", 1250},      {"ja_JP.UTF-8", 1252},
  };
  for (const auto& [name, page] : cases) EXPECT_EQ(ForLocale(name), page) << name;
}

TEST(Codepage, ExactConversionRefusesWhatThePageCannotHold) {
  struct Case {
    const char* utf8;
    int page;
    bool ok;
    std::string text;     // on success
    // Holds the first character that the page lacks, as UTF-8. It is empty when the input itself
    // is malformed, since there is no character to name.
    std::string refused;  // on failure
  };
  // The same Hebrew word appears twice: 1255 turns its eight UTF-8 bytes into four, while 1252
  // refuses it and names only the first letter, D7 A9.
  const Case cases[] = {
      {"Caf\xC3\xA9", 1252, true, "Caf\xE9", ""},
      {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", 1255, true, "\xF9\xEC\xE5\xED", ""},  // שלום
      {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", 1252, false, "", "\xD7\xA9"},
      {"Caf\xC3\xA9 \xE2\x98\x95", 1252, false, "", "\xE2\x98\x95"},            // a cup of coffee
      {"Stra\xC3\x9F" "e \xF0\x9F\x98\x80", 1252, false, "", "\xF0\x9F\x98\x80"},  // beyond 16 bits
      {"\xD0\x9C\xD0\xB8\xD1\x80", 1251, true, "\xCC\xE8\xF0", ""},             // Мир
      {"abc\xFF", 1252, false, "", ""},                                          // not UTF-8
      {"\xC0\xAF", 1252, false, "", ""},                                         // overlong "/"
      {"\xED\xA0\x80", 1252, false, "", ""},                                     // a surrogate
      {"\xE2\x82", 1252, false, "", ""},                                         // cut short
  };
  for (const Case& c : cases) {
    // The starting text is a marker: the malformed cases expect an empty string, so they fail if
    // the function leaves refused untouched.
    std::string out, refused = "unchanged";
    EXPECT_EQ(FromUtf8Exactly(c.utf8, &out, &refused, c.page), c.ok) << c.utf8;
    if (c.ok) {
      EXPECT_EQ(out, c.text) << c.utf8;
      // An accepted text must convert back to exactly the UTF-8 it came from.
      EXPECT_EQ(ToUtf8(out, c.page), c.utf8);
    } else {
      EXPECT_EQ(refused, c.refused) << c.utf8;
    }
  }
}
