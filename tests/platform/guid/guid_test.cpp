#include "platform/guid/guid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

const GUID kSample = {0x0123ABCD, 0x4E5F, 0x6A7B, {0x8C, 0x9D, 0xAE, 0xBF, 0x00, 0x11, 0x22, 0x33}};
const char kSampleText[] = "{0123ABCD-4E5F-6A7B-8C9D-AEBF00112233}";

std::string Text(const GUID& id) {
  char buf[kGuidTextLength + 1];
  EXPECT_EQ(StringFromGUID2(id, buf, sizeof buf), 39);
  return buf;
}

TEST(GuidText, WritesWindowsFieldOrderInUpperCase) {
  EXPECT_EQ(Text(kSample), kSampleText);
  EXPECT_EQ(Text(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
}

TEST(GuidText, RefusesTooSmallBuffer) {
  char buf[38];
  EXPECT_EQ(StringFromGUID2(kSample, buf, sizeof buf), 0);
}

TEST(GuidText, ParsesBothCasesAndRoundTrips) {
  GUID id = GUID_NULL;
  ASSERT_EQ(CLSIDFromString(kSampleText, &id), S_OK);
  EXPECT_EQ(id, kSample);
  ASSERT_EQ(CLSIDFromString("{0123abcd-4e5f-6a7b-8c9d-aebf00112233}", &id), S_OK);
  EXPECT_EQ(id, kSample);
  for (int i = 0; i < 200; ++i) {
    GUID fresh, back = GUID_NULL;
    ASSERT_EQ(CoCreateGuid(&fresh), S_OK);
    ASSERT_EQ(CLSIDFromString(Text(fresh).c_str(), &back), S_OK);
    EXPECT_EQ(back, fresh);
  }
}

TEST(GuidText, RefusesMalformedTextAndKeepsTarget) {
  const char* bad[] = {
      "",
      "0123ABCD-4E5F-6A7B-8C9D-AEBF00112233",      // no braces
      "{0123ABCD-4E5F-6A7B-8C9D-AEBF00112233",     // no closing brace
      "{0123ABCD-4E5F-6A7B-8C9D-AEBF00112233}x",   // trailing character
      "{0123ABCD-4E5F-6A7B-8C9D-AEBF0011223}",     // short last group
      "{0123ABCD-4E5F-6A7B-8C9DAEBF001122334}",    // dash moved
      "{0123ABCG-4E5F-6A7B-8C9D-AEBF00112233}",    // not a hex digit
      "{+123ABCD-4E5F-6A7B-8C9D-AEBF00112233}",    // sign
      "{ 123ABCD-4E5F-6A7B-8C9D-AEBF00112233}",    // blank
      "{0123ABCD-4E5F-6A7B-8C9D-AEBF0011223 }",
      "(0123ABCD-4E5F-6A7B-8C9D-AEBF00112233)",
  };
  for (const char* text : bad) {
    GUID id = kSample;
    EXPECT_EQ(CLSIDFromString(text, &id), CO_E_CLASSSTRING) << text;
    EXPECT_EQ(id, kSample) << text;
  }
  GUID id;
  EXPECT_NE(CLSIDFromString(nullptr, &id), S_OK);
}

TEST(GuidCreate, RandomVersion4IdsAreDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    GUID id;
    ASSERT_EQ(CoCreateGuid(&id), S_OK);
    EXPECT_EQ(id.Data3 >> 12, 4);
    EXPECT_EQ(id.Data4[0] & 0xC0, 0x80);
    EXPECT_NE(id, GUID_NULL);
    seen.insert(Text(id));
  }
  EXPECT_EQ(seen.size(), 2000u);
}

TEST(GuidEquality, ComparesEveryField) {
  GUID other = kSample;
  EXPECT_TRUE(IsEqualGUID(other, kSample));
  const int fields = 4;
  for (int f = 0; f < fields; ++f) {
    for (int b = 0; b < 8; ++b) {
      GUID changed = kSample;
      switch (f) {
        case 0: changed.Data1 ^= 1u << (b * 4); break;
        case 1: changed.Data2 ^= static_cast<uint16_t>(1u << b); break;
        case 2: changed.Data3 ^= static_cast<uint16_t>(1u << b); break;
        default: changed.Data4[b] ^= 0x10; break;
      }
      EXPECT_FALSE(changed == kSample) << f << "/" << b;
      EXPECT_TRUE(changed != kSample);
    }
  }
}

}  // namespace
