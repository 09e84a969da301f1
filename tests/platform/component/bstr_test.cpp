#include "platform/component/bstr.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using korvel::component::AllocBstr;
using korvel::component::BstrToText;
using korvel::component::c_Bstr;
using korvel::component::NarrowText;
using korvel::component::WidenText;

TEST(Bstr, LengthPrefixAndTerminator) {
  const OLECHAR text[] = u"Easter";
  c_Bstr b(SysAllocString(text));
  ASSERT_NE(nullptr, b.get());
  EXPECT_EQ(6u, SysStringLen(b.get()));
  EXPECT_EQ(12u, SysStringByteLen(b.get()));
  uint32_t prefix;
  std::memcpy(&prefix, reinterpret_cast<char*>(b.get()) - 4, 4);
  EXPECT_EQ(12u, prefix);
  EXPECT_EQ(0, b.get()[6]);
  EXPECT_EQ(0, std::memcmp(text, b.get(), sizeof text));

  // Embedded zeros belong to the text; the length says where it ends.
  const OLECHAR withZero[] = {u'a', 0, u'b'};
  c_Bstr z(SysAllocStringLen(withZero, 3));
  EXPECT_EQ(3u, SysStringLen(z.get()));
  EXPECT_EQ(std::u16string(withZero, 3), korvel::component::BstrToWide(z.get()));

  c_Bstr zeros(SysAllocStringLen(nullptr, 4));
  EXPECT_EQ(std::u16string(4, u'\0'), korvel::component::BstrToWide(zeros.get()));

  // NULL is the empty text everywhere.
  EXPECT_EQ(nullptr, SysAllocString(nullptr));
  EXPECT_EQ(0u, SysStringLen(nullptr));
  SysFreeString(nullptr);
  EXPECT_EQ("", BstrToText(nullptr));
  c_Bstr empty(AllocBstr(std::string_view("")));
  ASSERT_NE(nullptr, empty.get());
  EXPECT_EQ(0u, SysStringLen(empty.get()));
}

TEST(Bstr, SingleByteTextIsWindows1252) {
  struct Case {
    unsigned char byte;
    char16_t wide;
  };
  const Case cases[] = {{'A', u'A'},      {0x80, u'\u20AC'}, {0x85, u'\u2026'},
                        {0x8A, u'\u0160'}, {0x96, u'\u2013'}, {0x9F, u'\u0178'},
                        {0x81, u'\u0081'}, {0xA0, u'\u00A0'}, {0xE9, u'\u00E9'},
                        {0xFF, u'\u00FF'}};
  for (const auto& c : cases) {
    std::string one(1, static_cast<char>(c.byte));
    EXPECT_EQ(std::u16string(1, c.wide), WidenText(one)) << int(c.byte);
    EXPECT_EQ(one, NarrowText(std::u16string(1, c.wide))) << int(c.byte);
  }
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(all, NarrowText(WidenText(all)));
  EXPECT_EQ(all, BstrToText(c_Bstr(AllocBstr(std::string_view(all))).get()));
  // Characters Windows-1252 lacks become '?'.
  EXPECT_EQ("a?b?", NarrowText(u"a\u05D0b\u4E2D"));
}

}  // namespace
