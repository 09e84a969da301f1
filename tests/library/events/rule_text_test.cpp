/*
 * Checks the texts that describe an event to the user: the summary lines of its rule, the one-line
 * description, the alarm lead and the event text with its anniversary tokens filled in. Tables of
 * Rule values go through Apply into a c_Event, whose texts are compared word for word. Expected
 * calendar dates are built with Short from LocalDateText instead of being spelled out, so the rows
 * do not fix one date format. The forms that write into a caller's buffer are tested with buffers
 * that are too small.
 */
#include "library/events/rule_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/datetext.h"
#include "tests/library/events/rule_fields.h"

namespace {

using namespace rule_test;

std::string Short(int year, int month, int day) {
  return LocalDateText(c_Date(month, day, year), true);
}

// Returns the filled summary lines of a rule and checks on the way that they are packed at the
// front. Unused lines come back empty, and one followed by a filled line would show as a gap.
std::vector<std::string> Lines(const Rule& f) {
  c_Event e;
  Apply(f, &e);
  std::vector<std::string> out;
  bool ended = false;
  for (const std::string& line : RuleSummaryLines(e)) {
    if (line.empty()) {
      ended = true;
    } else {
      // This check does not stop the function, so the misplaced line is still collected and
      // appears in the caller's comparison.
      EXPECT_FALSE(ended) << "a filled line after an empty one: " << line;
      out.push_back(line);
    }
  }
  return out;
}

// Modifiers follow the rule in a fixed order: day shift, then weekday shift or weekend rule, then
// bounds. A weekday shift displaces the weekend rule, so the row with shift 3, weekdayShift 2 and
// weekend 1 has no weekend line. An anchor past the end of its month is shown clipped: 31 April
// 2024 appears as Tuesday, 30 April.
TEST(RuleSummary, LinesInFillOrder) {
  struct Case {
    Rule fields;
    std::vector<std::string> lines;
  } cases[] = {
      {R(0, 0, 0, 0, 0), {"Daily"}},
      {R(0, 0, 3, 14, 2025), {"2025 - March 14th"}},
      {R(0, 0, 12, 0, 0), {"Annual - December"}},
      {R(0, 0, 0, 0, 2024), {"2024 - any month"}},
      {R(0, 0, 2, 99, 0), {"Annual - last day of February"}},
      {R(0, 0, 0, 99, 2030), {"2030 - last day of any month"}},
      {R(0, 0, 0, 15, 0), {"Annual - 15th of any month"}},
      {R(0, 2, 0, 0, 0), {"Mondays"}},
      {R(0, 9, 0, 0, 0), {"Weekdays"}},
      {R(0, 6, 0, 13, 0), {"Annual - 13th of any month", "Fridays"}},
      {R(2, 5, 11, 0, 0, 4), {"Annual", "4th Thursday of November"}},
      {R(2, 2, 5, 0, 0, 6), {"Annual", "Last Monday of May"}},
      {R(2, 6, 0, 0, 2024, 2), {"2024", "2nd Friday of any month"}},
      {R(2, 9, 3, 0, 0, 1), {"Annual - March", "Weekdays"}},
      {R(3, 1, 1, 1, 2024, 2), {"Every 2 weeks", "Anchored on Monday, " + Short(2024, 1, 1)}},
      {R(3, 2, 4, 31, 2024, 1), {"Every 1 months", "Anchored on Tuesday, " + Short(2024, 4, 30)}},
      {R(3, 0, 12, 25, 1999, 10), {"Every 10 days", "Anchored on Saturday, " + Short(1999, 12, 25)}},
      {R(3, 3, 2, 29, 2000, 4), {"Every 4 years", "Anchored on Tuesday, " + Short(2000, 2, 29)}},
      {With(R(0, 0, 7, 4, 0), [](Rule& f) { f.weekend = 3; }),
       {"Annual - July 4th", "Shifted off weekend to nearest weekday"}},
      {With(R(0, 0, 0, 0, 0), [](Rule& f) { f.weekend = 1; }),
       {"Daily", "Shifted off weekend to Friday"}},
      {With(R(0, 0, 1, 1, 0), [](Rule& f) { f.weekend = 2; f.shift = -1; }),
       {"Annual - January 1st", "Shifted 1 day earlier", "Shifted off weekend to Monday"}},
      {With(R(0, 0, 1, 1, 0), [](Rule& f) { f.shift = 3; f.weekdayShift = 2; f.weekend = 1; }),
       {"Annual - January 1st", "Shifted 3 days later", "Shifted to following Monday"}},
      {With(R(0, 0, 1, 1, 0), [](Rule& f) { f.weekdayShift = -6; }),
       {"Annual - January 1st", "Shifted to preceding Friday"}},
      {With(R(0, 0, 0, 0, 0), [](Rule& f) { f.notBefore = Day(2024, 3, 1); }),
       {"Daily", "Not before " + Short(2024, 3, 1)}},
      {With(R(0, 0, 0, 0, 0), [](Rule& f) { f.notAfter = Day(2024, 3, 1); }),
       {"Daily", "Not after " + Short(2024, 3, 1)}},
      {With(R(2, 2, 5, 0, 2024, 6),
            [](Rule& f) {
              // This row uses all five lines at once. It fits only because two bounds share one
              // "From ... to ..." line, while a single bound reads "Not before" or "Not after".
              f.shift = 1;
              f.weekdayShift = 3;
              f.notBefore = Day(2024, 1, 1);
              f.notAfter = Day(2024, 12, 31);
            }),
       {"2024", "Last Monday of May", "Shifted 1 day later", "Shifted to following Tuesday",
        "From " + Short(2024, 1, 1) + " to " + Short(2024, 12, 31)}},
  };
  for (const auto& c : cases) {
    std::string all;
    // The joined text serves only as the failure message.
    for (const auto& l : c.lines) all += l + " | ";
    EXPECT_EQ(Lines(c.fields), c.lines) << all;
  }
  // The order is pinned along with the values: 359 comes before 358, so sorting the array would
  // fail here.
  EXPECT_EQ(kRuleSummaryControls, (std::array<int, 5>{355, 357, 359, 358, 361}));
}

// The parts are joined by "--" inside brackets after two spaces. A plugin event shows a fixed text
// with one leading space, whatever its rule says. A rule without any date fields reads "daily",
// also with bounds added, but a weekend rule turns it into "annual--any month".
TEST(RuleDescription, OneLineTexts) {
  struct Case {
    Rule fields;
    std::string text;
  } cases[] = {
      {R(0, 0, 3, 14, 2025), "  (2025--March 14th)"},
      {R(0, 0, 0, 0, 0), "  (daily)"},
      {With(R(0, 0, 3, 14, 2025), [](Rule& f) { f.plugin = 1; }), " (Plugin event)"},
      {R(3, 1, 1, 1, 2024, 2), "  (Every 2 weeks, anchored on January 1st, 2024)"},
      {R(3, 2, 3, 22, 2023, 1), "  (Every 1 months, anchored on March 22nd, 2023)"},
      {R(2, 5, 11, 0, 0, 4), "  (annual--4th Thursday of November)"},
      {R(2, 2, 5, 0, 0, 6), "  (annual--last Monday of May)"},
      {R(2, 2, 0, 0, 2024, 1), "  (2024--1st Monday of any month)"},
      {R(0, 2, 0, 0, 0), "  (annual--any month--Mondays)"},
      {R(0, 9, 6, 0, 0), "  (annual--June--weekdays)"},
      {R(0, 0, 2, 99, 0), "  (annual--last day of February)"},
      {R(0, 0, 0, 15, 0), "  (annual--15th of any month)"},
      {R(0, 0, 0, 0, 1999), "  (1999--any month)"},
      {With(R(0, 0, 7, 4, 0), [](Rule& f) { f.weekend = 3; f.shift = -2; }),
       "  (annual--July 4th--shifted 2 days earlier--shifted off weekend to nearest weekday)"},
      {With(R(0, 0, 7, 4, 0), [](Rule& f) { f.weekdayShift = -6; f.shift = 1; }),
       "  (annual--July 4th--shifted 1 day later--shifted to preceding Friday)"},
      {With(R(0, 0, 0, 0, 0), [](Rule& f) { f.weekend = 2; }),
       "  (annual--any month--shifted off weekend to Monday)"},
      {With(R(0, 0, 0, 0, 0), [](Rule& f) { f.notBefore = Day(2024, 3, 1); }),
       "  (daily--not before " + Short(2024, 3, 1) + ")"},
      {With(R(0, 0, 0, 0, 0),
            [](Rule& f) {
              // Unlike the summary lines, the description keeps the two bounds as separate parts.
              f.notBefore = Day(2024, 3, 1);
              f.notAfter = Day(2025, 2, 28);
            }),
       "  (daily--not before " + Short(2024, 3, 1) + "--not after " + Short(2025, 2, 28) + ")"},
  };
  for (const auto& c : cases) {
    c_Event e;
    Apply(c.fields, &e);
    EXPECT_EQ(RuleDescription(e), c.text);
  }

  c_Event app;
  Apply(With(R(0, 0, 0, 0, 0), [](Rule& f) { f.application = 1; }), &app);
  // The arguments are day offset, hour and minute, so 14 and 30 must come out as 2:30 pm. Being an
  // application also changes the wording of a daily rule to "annual--any month".
  app.GetTime()->SetAll(0, 14, 30);
  EXPECT_EQ(RuleDescription(app), "  (application--2:30 pm--annual--any month)");
  // Eight bytes hold seven characters and the terminator. The return value is the number of
  // characters stored, 7, and not the length of the whole description.
  char out[8];
  EXPECT_EQ(RuleDescription(app, out, sizeof out), 7);
  EXPECT_STREQ(out, "  (appl");
}

// The sign gives the direction, negative for before the event and positive for after it. An offset
// of 1 either way takes the singular "day", and 0 has a wording of its own.
TEST(RuleText, AlarmLeads) {
  const std::pair<int, const char*> cases[] = {
      {0, "  On day of event"},
      {1, "  1 day after event"},
      {-1, "  1 day before event"},
      {-14, "  14 days before event"},
      {3, "  3 days after event"},
  };
  for (const auto& [offset, text] : cases) {
    c_Event e;
    e.GetTime()->SetDayOffset(offset);
    EXPECT_EQ(AlarmLeadText(e), text);
  }
}

// The number is the year of the date minus the reference year, so 2000 and 2025 give 25. When it
// is zero or negative, the token vanishes together with the space after it, provided the token
// starts the text or follows a space: "Our %o anniversary" becomes "Our anniversary", but "x%o y"
// keeps its space. Ordinals look at the last two digits first, so 112 gives 112th while 101 gives
// 101st. Unknown tokens, capital letters and a lone percent sign stay as they are.
TEST(RuleText, AnniversaryTokens) {
  struct Case {
    const char* text;
    int referenceYear, year;
    const char* expanded;
  } cases[] = {
      {"Our %o anniversary", 2000, 2025, "Our 25th anniversary"},
      {"Our %o anniversary", 2000, 2000, "Our anniversary"},
      {"Our %o anniversary", 2000, 1990, "Our anniversary"},
      {"%n years together", 2000, 2001, "1 years together"},
      {"%n years together", 2000, 2000, "years together"},
      {"%o", 2000, 2000, ""},
      {"Age %n", 2000, 2000, "Age "},
      {"x%o y", 2000, 2000, "x y"},
      {"%o birthday", 1990, 2001, "11th birthday"},
      {"%o birthday", 1990, 2011, "21st birthday"},
      {"%o birthday", 1990, 1992, "2nd birthday"},
      {"%o birthday", 1990, 1993, "3rd birthday"},
      {"%o birthday", 1900, 2012, "112th birthday"},
      {"%o birthday", 1900, 2001, "101st birthday"},
      {"100%% sure", 2000, 2025, "100% sure"},
      {"%n%%", 2000, 2005, "5%"},
      {"50% off %x", 2000, 2025, "50% off %x"},
      {"ends with %", 2000, 2025, "ends with %"},
      {"%N and %O stay", 2000, 2025, "%N and %O stay"},
  };
  for (const auto& c : cases) {
    c_Event e;
    e.SetText(c.text);
    e.SetReferenceYear(c.referenceYear);
    EXPECT_EQ(ExpandEventText(e, c_Date(6, 1, c.year)), c.expanded)
        << c.text << " in " << c.year;
  }
  c_Event e;
  e.SetText("Our %o anniversary");
  e.SetReferenceYear(2000);
  // Room for four characters and the terminator, so the text is cut before the token's result and
  // 4 is returned.
  char out[5];
  EXPECT_EQ(ExpandEventText(e, c_Date(1, 1, 2025), out, sizeof out), 4);
  EXPECT_STREQ(out, "Our ");
}

}  // namespace
