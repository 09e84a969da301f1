// Windows-1252 conversions: every byte, both directions.
#include "platform/codepage/codepage.h"

#include <gtest/gtest.h>

using namespace korvel::codepage;

TEST(Codepage, EveryByteRoundTripsThroughUnicode) {
  for (int b = 0; b < 256; ++b) {
    unsigned char back = 0;
    ASSERT_TRUE(FromUnicode(ToUnicode(static_cast<unsigned char>(b)), &back)) << b;
    EXPECT_EQ(back, b);
  }
  EXPECT_EQ(ToUnicode(0x80), u'\u20AC');
  EXPECT_EQ(ToUnicode(0xB0), u'\u00B0');
  EXPECT_EQ(ToUnicode(0x81), u'\u0081');  // undefined: kept as its control character
  unsigned char b;
  EXPECT_FALSE(FromUnicode(U'\u4E2D', &b));
  EXPECT_FALSE(FromUnicode(U'\U0001F600', &b));
}

TEST(Codepage, Utf8ForDisplayAndBack) {
  EXPECT_EQ(ToUtf8("20\xB0" "C \xA7 \x80 \x81"), "20\xC2\xB0" "C \xC2\xA7 \xE2\x82\xAC \xEF\xBF\xBD");
  EXPECT_EQ(FromUtf8("20\xC2\xB0" "C \xE2\x82\xAC \xE4\xB8\xAD x"), "20\xB0" "C \x80  x");
  // Broken sequences are skipped, never read past the end.
  EXPECT_EQ(FromUtf8("a\xC2"), "a");
  EXPECT_EQ(FromUtf8("\xE2\x82"), "");
  EXPECT_EQ(FromUtf8("\xFF" "b"), "b");
  EXPECT_EQ(FromUtf8("\xC2" "A"), "A");
}
