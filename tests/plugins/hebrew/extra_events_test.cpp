// The user's Hebrew-date events: their line layouts, the "ExtraEvents" section and their dates.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/profile/profile.h"
#include "plugins/hebrew/extra_events.h"
#include "tests/plugins/hebrew/date_compare.h"
#include "tests/support/test_folder.h"

using namespace korvel::hebrew;
namespace fs = std::filesystem;

namespace {

// Each part has different digits, so a swapped or misplaced byte would change the GUID text that
// FormatExtraLine writes.
const GUID kList = {0x12345678, 0x9ABC, 0xDEF0, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}};

class SettingsFile : public ::testing::Test {
 protected:
  // The unnamed stream closes at the end of the statement, so the text is in the file before
  // LoadExtraEvents opens it. A second call replaces the whole content.
  void Write(const std::string& text) { std::ofstream(path_) << text; }
  korvel::testing::TestFolder folder_;
  // Initialised from folder_, so it must stay declared after it.
  const std::string path_ = folder_.File("KVHebrewPlugin.ini");
};

// Month 4 is Tevet because months count from Tishri. Use, shift, lookahead and both year limits
// keep their defaults, which show up in the formatted line as 1, 0, -01, 00000 and 00000.
ExtraEvent Tevet10() {
  ExtraEvent e;
  e.month = 4;
  e.day = 10;
  e.group = 48;
  e.category = kList;
  e.description = "Fast of Tevet";
  return e;
}

}  // namespace

TEST(ExtraLine, CurrentLayoutRoundTrips) {
  const ExtraEvent e = Tevet10();
  const std::string line = FormatExtraLine(e);
  // By columns: use 1, month 04, day 10, shift 0, lookahead -01, the marker * at character 9, two
  // five-digit year limits, the group in hex (48 is 0030), the 38-character GUID, then the
  // description from character 62.
  EXPECT_EQ(line, "104100-01*00000000000030{12345678-9ABC-DEF0-1122-334455667788}Fast of Tevet");
  EXPECT_EQ(ParseExtraLine(line), e);
  ExtraEvent limits = e;
  // Every field ahead of the group now differs from its default, so a dropped column cannot pass
  // unnoticed. The empty description makes the line end right after the GUID.
  limits.use = 0;
  limits.month = 7;
  limits.day = 30;
  limits.shift = 1;
  limits.lookahead = 14;
  limits.notBefore = 2025;
  limits.notAfter = 2030;
  limits.description = "";
  EXPECT_EQ(ParseExtraLine(FormatExtraLine(limits)), limits);
}

TEST(ExtraLine, ValuesWiderThanTheirColumnsAreBroughtIntoRange) {
  ExtraEvent e = Tevet10();
  // Lookahead has three columns and each year limit five, so these values are clamped to -99,
  // 99999 and 0. The group keeps its low 16 bits instead: 0x12345 becomes 0x2345.
  e.lookahead = -150;
  e.notBefore = 123456;
  e.notAfter = -5;
  e.group = 0x12345;
  e.description = std::string(300, 'x');
  const std::string line = FormatExtraLine(e);
  ASSERT_EQ(line.size(), 62u + kDescriptionMax);
  const ExtraEvent back = ParseExtraLine(line);
  EXPECT_EQ(back.lookahead, -99);
  EXPECT_EQ(back.notBefore, 99999);
  EXPECT_EQ(back.notAfter, 0);
  EXPECT_EQ(back.group, 0x2345);
  EXPECT_EQ(back.category, kList);  // the columns did not shift
  EXPECT_EQ(back.description, std::string(kDescriptionMax, 'x'));
}

TEST(ExtraLine, OtherLinesAreReadInTheOlderLayout) {
  // Character 9 is a blank: the older layout, with the description from character 21.
  ExtraEvent old = ParseExtraLine("104100-01 0000000000 Yahrzeit of Moshe");
  EXPECT_EQ(old.month, 4);
  EXPECT_EQ(old.day, 10);
  EXPECT_EQ(old.lookahead, -1);
  // The older layout has no columns for these two, so they come back as zero and GUID_NULL.
  EXPECT_EQ(old.group, 0);
  EXPECT_EQ(old.category, GUID_NULL);
  EXPECT_EQ(old.description, "Yahrzeit of Moshe");
  // Short and broken lines never read past their end.
  for (const char* line : {"", "1", "104100-01*", "garbage that is long enough to have a description"}) {
    ExtraEvent e = ParseExtraLine(line);
    EXPECT_EQ(e.category, GUID_NULL) << line;
  }
}

TEST_F(SettingsFile, CountLargerThanTheLinesPresent) {
  // Extra2 is absent and adds no event, so Count is only an upper bound on what is loaded.
  Write("[ExtraEvents]\nCount=3\nExtra0=" + FormatExtraLine(Tevet10()) + "\nExtra1=" + FormatExtraLine(Tevet10()) + "\n");
  EXPECT_EQ(LoadExtraEvents(path_).size(), 2u);
  Write("[ExtraEvents]\nCount=0\nExtra0=" + FormatExtraLine(Tevet10()) + "\n");
  EXPECT_TRUE(LoadExtraEvents(path_).empty());
  Write("[ExtraEvents]\nCount=65537\nExtra0=" + FormatExtraLine(Tevet10()) + "\n");  // low 16 bits: 1
  EXPECT_EQ(LoadExtraEvents(path_).size(), 1u);
}

TEST_F(SettingsFile, SavingRewritesOlderLinesAndKeepsOtherSections) {
  Write("[Event0]\nUse=0\n[ExtraEvents]\nCount=1\nExtra0=104100-01 0000000000 Yahrzeit\nStale=1\n[DayInfo0]\nUse=1\n");
  auto events = LoadExtraEvents(path_);
  ASSERT_EQ(events.size(), 1u);
  ASSERT_TRUE(SaveExtraEvents(path_, events));
  char line[400];
  // The fallback "gone" comes back only if saving replaced the whole section rather than updating
  // it key by key.
  GetPrivateProfileStringA("ExtraEvents", "Extra0", "", line, sizeof line, path_.c_str());
  EXPECT_STREQ(line, "104100-01*00000000000000{00000000-0000-0000-0000-000000000000}Yahrzeit");
  GetPrivateProfileStringA("ExtraEvents", "Stale", "gone", line, sizeof line, path_.c_str());
  EXPECT_STREQ(line, "gone");
  // The fallback 9 differs from both stored values, so a lost section would show.
  EXPECT_EQ(GetPrivateProfileIntA("Event0", "Use", 9, path_.c_str()), 0);
  EXPECT_EQ(GetPrivateProfileIntA("DayInfo0", "Use", 9, path_.c_str()), 1);

  // An empty list still writes Count=0, and the old Extra0 line must go with it.
  ASSERT_TRUE(SaveExtraEvents(path_, {}));
  EXPECT_EQ(GetPrivateProfileIntA("ExtraEvents", "Count", 9, path_.c_str()), 0);
  GetPrivateProfileStringA("ExtraEvents", "Extra0", "none", line, sizeof line, path_.c_str());
  EXPECT_STREQ(line, "none");
}

TEST(ExtraDates, YearLimitsAndTheShift) {
  ExtraEvent e = Tevet10();
  EXPECT_EQ(ExtraEventDates(e, 2020).size(), 2u);
  EXPECT_TRUE(ExtraEventDates(e, 2024).empty());
  e.month = 8;
  e.day = 15;
  e.notBefore = 2025;
  EXPECT_TRUE(ExtraEventDates(e, 2024).empty());
  ASSERT_EQ(ExtraEventDates(e, 2025).size(), 1u);
  // HolidayDates gives the eve, 12 April, for the same Passover.
  EXPECT_EQ(ExtraEventDates(e, 2025)[0], c_Date(4, 13, 2025));  // reported on the day itself
  // 15 Nisan falls in every spring, so the empty results for 2024 and 2027 come from the limits. A
  // limit of 0 is no limit: 2025 passed while notAfter was still 0.
  e.notAfter = 2026;
  EXPECT_TRUE(ExtraEventDates(e, 2027).empty());
}
