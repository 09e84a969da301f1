/*
 * Checks SettingsArray, a counted array that keeps a changed flag beside each element. Put stores
 * a value quietly, Set also raises the flag, and CopyFrom takes over another array's count and
 * values while flagging the elements that differ. Most tests build their arrays with Make, which
 * uses Put, so they start without flags.
 */
#include "library/settings/settings_array.h"

#include <gtest/gtest.h>

#include "library/settings/font_spec.h"

namespace {

SettingsArray<int> Make(std::initializer_list<int> values) {
  SettingsArray<int> a;
  // The count is set first so that the Put calls below land on existing elements.
  a.SetCount(static_cast<int>(values.size()));
  int i = 0;
  for (int v : values) a.Put(i++, v);
  return a;
}

TEST(SettingsArray, IndexesOutsideTheCountReadElementZero) {
  const SettingsArray<int> a = Make({7, 8, 9});
  struct Case {
    int index, expected;
  };
  // Index 3 is one past the end of three elements and reads 7, the same as -1 does.
  for (const Case& c : {Case{0, 7}, Case{2, 9}, Case{3, 7}, Case{-1, 7}, Case{1000000, 7}}) {
    EXPECT_EQ(a.Get(c.index), c.expected) << c.index;
  }
  SettingsArray<int> empty;
  // With no element zero to fall back on, the result is a zero value.
  EXPECT_EQ(empty.Get(5), 0);
  empty.Set(0, 4);  // ignored
  EXPECT_EQ(empty.Count(), 0);
}

TEST(SettingsArray, SetFlagsOnlyInsideTheCount) {
  SettingsArray<int> a = Make({1, 2});
  a.Set(1, 5);
  a.Set(2, 6);
  EXPECT_EQ(a.Get(1), 5);
  EXPECT_TRUE(a.Changed(1));
  EXPECT_FALSE(a.Changed(0));
  EXPECT_FALSE(a.Changed(2));
  EXPECT_TRUE(a.AnyChanged());
  a.ClearChanged();
  EXPECT_FALSE(a.AnyChanged());
}

TEST(SettingsArray, GrowKeepsContentsAndRefusesToShrinkBelowTheCount) {
  SettingsArray<int> a = Make({1, 2, 3});
  a.Set(2, 30);
  ASSERT_TRUE(a.Grow(10));
  EXPECT_EQ(a.Capacity(), 10);
  EXPECT_EQ(a.Count(), 3);
  EXPECT_EQ(a.Get(2), 30);
  EXPECT_TRUE(a.Changed(2));
  // A capacity of 2 cannot hold the three elements, so Grow refuses and changes nothing.
  EXPECT_FALSE(a.Grow(2));
  EXPECT_EQ(a.Capacity(), 10);
  ASSERT_TRUE(a.SetCount(5));
  EXPECT_EQ(a.Get(4), 0);  // new elements are zero
  EXPECT_FALSE(a.Changed(4));
}

TEST(SettingsArray, CopyFromTakesTheSourceCountAndFlagsDifferences) {
  struct Case {
    const char* what;
    // The flags list is as long as the source, since the target ends with the source's count. In
    // the last case element 0 is flagged although its value is 0: an element beyond the target's
    // old count counts as different whatever it holds.
    std::initializer_list<int> target, source;
    std::vector<bool> flags;
  };
  const Case cases[] = {
      {"same length", {1, 2, 3}, {1, 5, 3}, {false, true, false}},
      {"longer source grows the target", {1}, {1, 2, 3, 4}, {false, true, true, true}},
      {"shorter source", {1, 2, 3}, {9}, {true}},
      {"empty target", {}, {0, 6}, {true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsArray<int> t = Make(c.target);
    const SettingsArray<int> s = Make(c.source);
    ASSERT_TRUE(t.CopyFrom(s));
    ASSERT_EQ(t.Count(), s.Count());
    for (int i = 0; i < s.Count(); ++i) {
      EXPECT_EQ(t.Get(i), s.Get(i)) << i;
      EXPECT_EQ(t.Changed(i), c.flags[static_cast<size_t>(i)]) << i;
    }
  }
}

TEST(SettingsArray, ACopyKeepsValuesAndFlags) {
  SettingsArray<int> a = Make({1, 2, 3});
  a.Set(1, 20);
  const SettingsArray<int> b = a;
  EXPECT_EQ(b.Count(), 3);
  EXPECT_EQ(b.Get(1), 20);
  EXPECT_TRUE(b.Changed(1));
  EXPECT_FALSE(b.Changed(0));
  SettingsArray<int> c = Make({9});
  c = a;
  EXPECT_EQ(c.Get(2), 3);
  // Element 2 was not flagged in the source, so assignment leaves it unflagged here.
  EXPECT_FALSE(c.Changed(2));
}

TEST(SettingsArray, FontRecordsCompareEveryStoredMember) {
  SettingsArray<FontSpec> a, b;
  a.SetCount(2);
  b.SetCount(2);
  FontSpec f;
  ParseFontSpec("-13,0,0,0,400,0,0,0,0,1,2,2,34,MS Sans Serif,X000000000000+00+00+00+000+000", f);
  a.Put(0, f);
  a.Put(1, f);
  b.Put(0, f);
  f.offsetY = 1;
  b.Put(1, f);
  a.CopyFrom(b);
  EXPECT_FALSE(a.Changed(0));
  EXPECT_TRUE(a.Changed(1));
  EXPECT_EQ(a.Get(1).offsetY, 1);
  // Working members are not part of the stored record.
  f.metricsHeight = 40;
  b.Put(1, f);
  a.CopyFrom(b);
  // The flag was up after the first copy. CopyFrom works the flags out afresh, so a copy that
  // finds no difference takes it down without a call to ClearChanged.
  EXPECT_FALSE(a.Changed(1));
}

}  // namespace
