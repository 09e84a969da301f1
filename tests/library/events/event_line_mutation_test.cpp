// Lines damaged the way exchanged files get damaged: characters changed, dropped, doubled or
// cut anywhere.  Each must read without a fault and keep the reader's promises.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/library/events/line_property.h"

namespace {

// The four seeds cover an event with no month and empty text, one on day 99, and rule kinds 2 and
// 3, with texts of 0, 20, 40 and 60 characters so that the columns behind the text stand elsewhere
// in each.
std::vector<std::string> Seeds() {
  std::vector<std::string> lines;
  for (int n = 0; n < 4; ++n) {
    c_Event e;
    e.SetText(n == 0 ? "" : std::string(n * 20, 'a' + n).c_str());
    e.SetRuleKind(n == 3 ? 3 : n == 2 ? 2 : 0);
    e.SetMonth(n == 0 ? 0 : 12 - n);
    e.SetDay(n == 1 ? 99 : 5);
    e.SetWeekday(n);
    e.SetCount(n + 1);
    e.SetShiftDays(-n * 11);
    e.SetWeekdayShift(n % 2 ? -n : n);
    e.SetSuppressedCount(n);
    e.SetNotAfter(n ? 2460000 + n : 0);
    GUID id;
    CoCreateGuid(&id);
    e.SetId(&id);
    char buf[kEventLineBuffer];
    // An event that Format refuses is left out here, and the test notices it through the count of
    // four.
    if (e.Format(buf, false)) lines.push_back(buf);
  }
  return lines;
}

TEST(EventLineMutation, DamagedLinesKeepTheReadersPromises) {
  const auto seeds = Seeds();
  ASSERT_EQ(seeds.size(), 4u);
  // The fixed seed repeats the same edits in every run; only the characters of the new ids differ.
  std::mt19937 random(20241218);
  const std::string alphabet = "0123456789abcdefABCDEF+- {}\n\r%xZ\x01\xff";
  int refused = 0, accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string line = seeds[round % seeds.size()];
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < edits && !line.empty(); ++k) {
      size_t at = random() % line.size();
      switch (random() % 4) {
        case 0: line[at] = alphabet[random() % alphabet.size()]; break;
        case 1: line.erase(at, 1 + random() % 3); break;
        case 2: line.insert(at, 1, alphabet[random() % alphabet.size()]); break;
        default: line.resize(at); break;
      }
    }
    // Versions 0 to 5 take in both widths of the group column.
    const int version = static_cast<int>(random() % 6);
    const std::string fault = line_test::CheckLine(line.c_str(), version);
    ASSERT_EQ(fault, "") << "version " << version << " line \"" << line << "\"";
    // Short and Partial count as accepted too, so a reader that refused everything could not pass
    // unnoticed.
    c_Event e;
    (ReadEventLine(line.c_str(), version, e) == EventLineRead::Refused ? refused : accepted)++;
  }
  // Both outcomes are exercised.
  EXPECT_GT(refused, 100);
  EXPECT_GT(accepted, 100);
}

}  // namespace
