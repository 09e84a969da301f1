// "korvel event" end to end: the program run as a user runs it.
#include <gtest/gtest.h>

#include "tests/support/korvel_runner.h"
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/datetext.h"
#include "library/events/event_line.h"

namespace {

struct Result {
  int status;
  std::string out;
};

// Quotes each word for the shell, so an event line with spaces or quotes in it still reaches the
// program as one argument.
Result Korvel(const std::vector<std::string>& words) {
  std::string args;
  for (const auto& w : words) args += " " + korvel::testing::ShellQuote(w);
  const auto run = korvel::testing::RunKorvel(args, "", true);
  return Result{run.status, run.out};
}

// Output that is not JSON makes parse throw and so fails the test; empty output gives an empty
// vector.
std::vector<nlohmann::json> JsonLines(const std::string& out) {
  std::vector<nlohmann::json> v;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) v.push_back(nlohmann::json::parse(line));
  return v;
}

// The event most tests here share: 4 July with no year set, so it recurs annually, counted from
// 2000 and ending with 2027. The check on Format is an EXPECT because an ASSERT cannot return from
// a function that yields a string.
std::string AnniversaryLine() {
  c_Event e;
  e.SetText("Our %o anniversary");
  e.SetMonth(7);
  e.SetDay(4);
  e.SetReferenceYear(2000);
  e.SetWeekendRule(3);
  e.SetNotAfter(c_Date(12, 31, 2027).GetDayNumber());
  e.StoreTimestamp(1700000000);
  GUID id = {0x01234567, 0x89AB, 0x4DEF, {0x80, 1, 2, 3, 4, 5, 6, 7}};
  e.SetId(&id);
  char line[kEventLineBuffer];
  EXPECT_TRUE(e.Format(line, false));
  return line;
}

TEST(EventCommand, LineDecodesEveryFieldByName) {
  Result r = Korvel({"event", "line", AnniversaryLine(), "--json"});
  ASSERT_EQ(r.status, 0) << r.out;
  auto lines = JsonLines(r.out);
  ASSERT_EQ(lines.size(), 1u);
  const auto& j = lines[0];
  EXPECT_EQ(j["read"], "complete");
  EXPECT_EQ(j["month"], 7);
  EXPECT_EQ(j["day"], 4);
  // Year 0 means the rule has no fixed year; the 2000 below only serves the count in the text.
  EXPECT_EQ(j["year"], 0);
  EXPECT_EQ(j["weekend_rule"], 3);
  EXPECT_EQ(j["reference_year"], 2000);
  EXPECT_EQ(j["text"], "Our %o anniversary");
  EXPECT_EQ(j["not_before"], nullptr);
  EXPECT_EQ(j["not_after"], "2027-12-31");
  EXPECT_EQ(j["timestamp"], "2023-11-14T22:13:20Z");
  EXPECT_EQ(j["id"], "{01234567-89AB-4DEF-8001-020304050607}");
  EXPECT_EQ(j["description"],
            "  (annual--July 4th--shifted off weekend to nearest weekday--not after " +
                LocalDateText(c_Date(12, 31, 2027), true) + ")");

  Result plain = Korvel({"event", "line", AnniversaryLine()});
  ASSERT_EQ(plain.status, 0);
  EXPECT_NE(plain.out.find("reference_year             2000\n"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("summary                    Annual - July 4th\n"), std::string::npos);
}

TEST(EventCommand, OccurrencesWithExpandedTexts) {
  Result r = Korvel({"event", "occurrences", "--line", AnniversaryLine(), "--from", "2025-01-01",
                  "--to", "2030-12-31", "--json"});
  ASSERT_EQ(r.status, 0) << r.out;
  auto lines = JsonLines(r.out);
  // The range runs to 2030, but the event's last allowed day, 31 December 2027, leaves three
  // dates. 4 July is a Friday in 2025 and stays, a Saturday in 2026 and moves back to the 3rd, a
  // Sunday in 2027 and moves on to the 5th. The ordinal is the year less 2000, so 2025 gives
  // "25th".
  ASSERT_EQ(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines[0], (nlohmann::json{{"date", "2025-07-04"}, {"text", "Our 25th anniversary"}}));
  EXPECT_EQ(lines[1], (nlohmann::json{{"date", "2026-07-03"}, {"text", "Our 26th anniversary"}}));
  EXPECT_EQ(lines[2], (nlohmann::json{{"date", "2027-07-05"}, {"text", "Our 27th anniversary"}}));

  // Both ends of the range count, and the shifted date is what must lie inside it: a range of just
  // 3 July finds the occurrence that the rule puts on the 4th.
  Result plain = Korvel({"event", "occurrences", "--line", AnniversaryLine(), "--from",
                      "2026-07-03", "--to", "2026-07-03"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out, "2026-07-03  Our 26th anniversary\n");
}

TEST(EventCommand, BadInputIsReported) {
  std::string refused = AnniversaryLine();
  // Damages an otherwise good line, so that the status 1 below comes from this change alone.
  refused.replace(1, 2, "13");
  struct Case {
    std::vector<std::string> words;
    // Status 1 stands for a line the program refuses, 2 for a wrong call: a missing or unknown
    // word, a date that does not exist (30 February), a range that ends before it starts, or a
    // file version that is not a number.
    int status;
  } cases[] = {
      {{"event", "line", refused}, 1},
      {{"event", "occurrences", "--line", refused, "--from", "2025-01-01", "--to", "2025-12-31"},
       1},
      {{"event"}, 2},
      {{"event", "frobnicate"}, 2},
      {{"event", "line"}, 2},
      {{"event", "occurrences", "--line", AnniversaryLine(), "--from", "2025-02-30", "--to",
        "2025-12-31"},
       2},
      {{"event", "occurrences", "--line", AnniversaryLine(), "--from", "2025-12-31", "--to",
        "2025-01-01"},
       2},
      {{"event", "occurrences", "--from", "2025-01-01", "--to", "2025-12-31"}, 2},
      {{"event", "line", AnniversaryLine(), "--file-version", "x"}, 2},
  };
  for (const auto& c : cases) {
    Result r = Korvel(c.words);
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_FALSE(r.out.empty());
  }
}

}  // namespace
