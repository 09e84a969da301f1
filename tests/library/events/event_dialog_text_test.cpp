// The event dialog's plain functions: the time read from a description, the protected token,
// the date list, the rule page's apply and load, and the presets the dialog's buttons run.
#include "library/events/event_dialog_text.h"

#include <gtest/gtest.h>

#include "library/events/event_presets.h"
#include "library/events/rule_page.h"

namespace {

TEST(TimeFromTextTest, ReadsTheClockTimeLessTheLead) {
  const TimeTextLocale twelve{false, false, "AM", "PM"};
  const TimeTextLocale markerFirst{false, true, "AM", "PM"};
  const TimeTextLocale clock24{true, false, "", ""};
  const TimeTextLocale german{false, false, "vorm.", "nachm."};
  struct Case {
    const char* text;
    TimeTextLocale locale;
    int lead;
    int expected;
  } cases[] = {
      {"Dinner 3:30 pm", twelve, 15, 1515},
      {"Dinner 3:30 PM sharp", twelve, 15, 1515},
      {"Call at 2:00", twelve, 15, 1345},        // no marker: 1 to 6 are afternoon hours
      {"Run at 9:10", twelve, 15, 855},          // 7 to 11 stay in the morning
      {"Lunch 12:00", twelve, 0, 1200},          // 12 without a marker stays noon
      {"Wake 12:05 am", twelve, 0, 5},           // AM makes 12 into 0
      {"Talk 12:30 pm", twelve, 0, 1230},        // PM leaves 12 alone
      {"Show 0:10", clock24, 15, 2355},          // the lead crosses midnight
      {"Train 18:45", clock24, 0, 1845},
      {"Train 18:45", twelve, 0, -1},            // no 18 on a 12-hour clock
      {"Train 24:00", clock24, 0, -1},
      {"Train 7:60", clock24, 0, -1},
      {"PM 4:15 tea", markerFirst, 0, 1615},     // the marker before the time
      {"am 4:15 tea", markerFirst, 0, 415},
      {"4:15 pm tea", markerFirst, 0, 1615},     // with the marker first, the word after counts not
      {"Tee 4:15 nachm.", german, 0, 1615},
      {"No time here", twelve, 15, -1},
      {"Ratio a:b", twelve, 0, -1},              // two numbers are needed
      {"Ends 5:", twelve, 0, -1},
      {"x 1:05 am", twelve, 70, 2355},           // a lead of more than an hour
      {"Early 23:50", clock24, -15, 5},          // a negative lead moves it later, round midnight
  };
  for (const Case& c : cases)
    EXPECT_EQ(TimeFromText(c.text, c.locale, c.lead), c.expected) << c.text << " lead " << c.lead;
}

TEST(TextTokenTest, ShownAndTurnedBackWhereItStood) {
  struct Case {
    const char* stored;
    const char* shown;
    TextToken token;
    size_t at;
  } cases[] = {
      {"Our %o anniversary", "Our nth anniversary", TextToken::kOrdinal, 4},
      {"%n years", "n years", TextToken::kNumber, 0},
      {"Month %o", "Month nth", TextToken::kOrdinal, 6},        // "Mo" + "nth" is not the token
      {"Dinner %n", "Dinner n", TextToken::kNumber, 7},         // nor the "n" of "Dinner"
      {"%n and %o", "n and %o", TextToken::kNumber, 0},         // only the first is protected
      {"%o %o", "nth %o", TextToken::kOrdinal, 0},
      {"100%% on %o", "100%% on nth", TextToken::kOrdinal, 9},  // "%%" is a percent sign
      {"50%%off", "50%%off", TextToken::kNone, 0},
      {"Plain text", "Plain text", TextToken::kNone, 0},
      {"Ends in %", "Ends in %", TextToken::kNone, 0},
  };
  for (const Case& c : cases) {
    ShownText s = ShowTextToken(c.stored);
    EXPECT_EQ(s.text, c.shown) << c.stored;
    EXPECT_EQ(s.token, c.token) << c.stored;
    if (c.token != TextToken::kNone) {
      EXPECT_EQ(s.at, c.at) << c.stored;
    }
    EXPECT_EQ(TurnTokenBack(s), c.stored) << c.stored;
  }
}

TEST(TextTokenTest, UserTypedWordsAreTextAndTheMarkedWordMovesWithEdits) {
  // The text "Month nth" where the user typed both words: nothing is a token.
  ShownText typed{"Month nth", TextToken::kNone, 0};
  EXPECT_EQ(TurnTokenBack(typed), "Month nth");
  // A token marked at 6 turns back there, not at the "n" of "Month".
  ShownText marked{"Month nth", TextToken::kOrdinal, 6};
  EXPECT_EQ(TurnTokenBack(marked), "Month %o");
  // Three characters typed in front move it on.
  marked.at = TokenAfterEdit(marked, 0, 0, 3);
  marked.text = "My Month nth";
  EXPECT_EQ(TurnTokenBack(marked), "My Month %o");
  // An edit behind it leaves it.
  EXPECT_EQ(TokenAfterEdit(marked, 12, 12, 5), 9u);
  // A word that no longer stands where it was marked is plain text.
  ShownText lost{"Month nxh", TextToken::kOrdinal, 6};
  EXPECT_EQ(TurnTokenBack(lost), "Month nxh");
}

TEST(TextTokenTest, EditsThatTouchTheWordTakeAllOfIt) {
  const ShownText s{"Our nth year", TextToken::kOrdinal, 4};  // the word is [4, 7)
  struct Case {
    size_t from, to;
    TextEditKind kind;
    size_t wantFrom, wantTo;
    bool touches;
  } cases[] = {
      {5, 5, TextEditKind::kInsert, 4, 7, true},     // typing inside replaces the word
      {4, 4, TextEditKind::kInsert, 4, 4, false},    // typing before it does not
      {7, 7, TextEditKind::kInsert, 7, 7, false},    // nor right after it
      {5, 6, TextEditKind::kInsert, 4, 7, true},     // typing over "t"
      {2, 5, TextEditKind::kInsert, 2, 7, true},     // a selection into it grows over it
      {7, 7, TextEditKind::kBackspace, 4, 7, true},  // backspace after it removes it
      {4, 4, TextEditKind::kBackspace, 4, 4, false}, // backspace before it deletes the blank
      {4, 4, TextEditKind::kDelete, 4, 7, true},     // delete before it removes it
      {7, 7, TextEditKind::kDelete, 7, 7, false},
      {0, 3, TextEditKind::kDelete, 0, 3, false},
      {0, 12, TextEditKind::kInsert, 0, 12, true},   // replacing everything
  };
  for (const Case& c : cases) {
    TokenEdit e = WidenEditOverToken(s, c.from, c.to, c.kind);
    EXPECT_EQ(e.from, c.wantFrom) << c.from << ".." << c.to << " kind " << static_cast<int>(c.kind);
    EXPECT_EQ(e.to, c.wantTo) << c.from << ".." << c.to << " kind " << static_cast<int>(c.kind);
    EXPECT_EQ(e.touchesToken, c.touches) << c.from << ".." << c.to << " kind " << static_cast<int>(c.kind);
  }
  // Without a token nothing is widened.
  EXPECT_FALSE(WidenEditOverToken(ShownText{"Our nth year"}, 5, 5, TextEditKind::kInsert).touchesToken);
}

TEST(TextTokenTest, TheFieldLimitKeepsTheStoredTextWithin255Bytes) {
  for (TextToken token : {TextToken::kNone, TextToken::kOrdinal, TextToken::kNumber}) {
    ShownText full{std::string(ShownTextLimit(token), 'x'), token, 0};
    if (token != TextToken::kNone) full.text.replace(0, std::char_traits<char>::length(TokenWord(token)), TokenWord(token));
    EXPECT_EQ(TurnTokenBack(full).size(), kStoredTextMax) << TokenWord(token);
  }
  // A stored text of 255 bytes with "%o" shows as 256 characters and fits its field.
  ShownText s = ShowTextToken("%o" + std::string(253, 'a'));
  EXPECT_EQ(s.text.size(), 256u);
  EXPECT_LE(s.text.size(), ShownTextLimit(s.token));
}

TEST(DateListTest, EntriesAndTheChoiceKeptAcrossMonths) {
  std::vector<std::string> feb = DateListEntries(2, 2025, false);
  ASSERT_EQ(feb.size(), 30u);  // "Any", 28 days, "Last of month"
  EXPECT_EQ(feb.front(), "Any");
  EXPECT_EQ(feb[1], "1st");
  EXPECT_EQ(feb[22], "22nd");
  EXPECT_EQ(feb.back(), "Last of month");
  EXPECT_EQ(DateListEntries(2, 0, false).size(), 31u);  // year 0 counts as 2000, a leap year
  EXPECT_EQ(DateListEntries(0, 0, false).size(), 33u);  // month 0 counts as January
  std::vector<std::string> named = DateListEntries(3, 2025, true);
  EXPECT_EQ(named[14], "14th (Fri)");

  struct Case {
    int oldChoice, oldCount, newCount, expected;
  } cases[] = {
      {31, 33, 30, 28},  // January 31st into February 2025: its 28th, not "Last of month"
      {31, 33, 31, 29},  // into a leap February
      {32, 33, 30, 29},  // "Last of month" stays "Last of month"
      {15, 33, 30, 15},
      {0, 33, 30, 0},    // "Any"
      {-1, 0, 33, -1},   // nothing chosen yet
  };
  for (const Case& c : cases)
    EXPECT_EQ(DateListChoice(c.oldChoice, c.oldCount, c.newCount), c.expected) << c.oldChoice << " of " << c.oldCount;
}

TEST(RulePageTest, ModeComesFromTheText) {
  EXPECT_EQ(RulePageModeOf("<KV-Theme-KV>Winter"), RulePageMode::kTheme);
  EXPECT_EQ(RulePageModeOf("Temporary Finder Event"), RulePageMode::kTemporary);
  EXPECT_EQ(RulePageModeOf("Temporary Finder Events"), RulePageMode::kPage);
  EXPECT_EQ(RulePageModeOf("<KV-Theme-K"), RulePageMode::kPage);
  EXPECT_EQ(RulePageModeOf(nullptr), RulePageMode::kPage);
}

// Apply of a page's values and load of the result give the same values back.
TEST(RulePageTest, ApplyThenLoadRoundTrips) {
  const c_Date dialogDate(5, 3, 2026);
  struct Case {
    const char* name;
    RulePageValues values;
    int weekday, month, day, year, kind, count;
  } cases[] = {
      {"last of April", [] { RulePageValues v; v.monthChoice = 4; v.dateCount = 32; v.dateChoice = 31; return v; }(),
       0, 4, 99, 0, 0, 0},
      {"4th Thursday of November",
       [] { RulePageValues v; v.dayChoice = 5; v.nthChoice = 4; v.monthChoice = 11; v.dateCount = 32; return v; }(),
       5, 11, 0, 0, 2, 4},
      {"weekdays", [] { RulePageValues v; v.dayChoice = kDayChoiceWeekdays; v.dateCount = 33; return v; }(),
       9, 0, 0, 0, 0, 0},
      {"14 March 2025",
       [] { RulePageValues v; v.monthChoice = 3; v.yearChoice = kYearChoiceSingle; v.yearValue = 2025;
            v.dateCount = 33; v.dateChoice = 14; v.dateWeekdays = true; return v; }(),
       0, 3, 14, 2025, 0, 0},
      {"every 3 weeks from 1 January 2024",
       [] { RulePageValues v; v.anchored = true; v.anchorDay = c_Date(1, 1, 2024).GetDayNumber(); v.interval = 3;
            v.unit = 1; return v; }(),
       1, 1, 1, 2024, 3, 3},
  };
  for (const Case& c : cases) {
    c_Event ev;
    ApplyRulePage(c.values, RulePageMode::kPage, ev);
    EXPECT_EQ(ev.GetWeekday(), c.weekday) << c.name;
    EXPECT_EQ(ev.GetMonth(), c.month) << c.name;
    EXPECT_EQ(ev.GetDay(), c.day) << c.name;
    EXPECT_EQ(ev.GetYear(), c.year) << c.name;
    EXPECT_EQ(ev.GetRuleKind(), c.kind) << c.name;
    EXPECT_EQ(ev.GetCount(), c.count) << c.name;
    RulePageValues back = LoadRulePage(ev, RulePageMode::kPage, dialogDate);
    EXPECT_EQ(back.anchored, c.values.anchored) << c.name;
    if (c.values.anchored) {
      EXPECT_EQ(back.anchorDay, c.values.anchorDay) << c.name;
      EXPECT_EQ(back.interval, c.values.interval) << c.name;
      EXPECT_EQ(back.unit, c.values.unit) << c.name;
    } else {
      EXPECT_EQ(back.dayChoice, c.values.dayChoice) << c.name;
      EXPECT_EQ(back.monthChoice, c.values.monthChoice) << c.name;
      EXPECT_EQ(back.dateChoice, c.values.dateChoice) << c.name;
      EXPECT_EQ(back.dateCount, c.values.dateCount) << c.name;
      EXPECT_EQ(back.yearChoice, c.values.yearChoice) << c.name;
      EXPECT_EQ(back.yearValue, c.values.yearValue) << c.name;
      EXPECT_EQ(back.dateWeekdays, c.values.dateWeekdays) << c.name;
      EXPECT_EQ(back.nthChoice, c.values.dayChoice >= 1 && c.values.dayChoice <= 7 ? c.values.nthChoice : -1) << c.name;
    }
  }
}

TEST(RulePageTest, StandaloneModesWriteShiftsAndOnlyThemeModeWritesBounds) {
  c_Event ev;
  ev.SetNotBefore(1000);
  ev.SetNotAfter(2000);
  RulePageValues v = LoadRulePage(ev, RulePageMode::kPage, c_Date(5, 3, 2026));
  v.shiftDays = 5;
  v.shiftEarlier = true;
  v.weekendChoice = 3;
  ApplyRulePage(v, RulePageMode::kPage, ev);
  EXPECT_EQ(ev.GetShiftDays(), 0);  // the page leaves shifts and bounds to their own page
  EXPECT_EQ(ev.GetNotBefore(), 1000);
  EXPECT_EQ(ev.GetNotAfter(), 2000);

  ApplyRulePage(v, RulePageMode::kTemporary, ev);
  EXPECT_EQ(ev.GetShiftDays(), -5);
  EXPECT_EQ(ev.GetWeekendRule(), 3);
  EXPECT_EQ(ev.GetNotBefore(), 0);
  EXPECT_EQ(ev.GetNotAfter(), 0);

  v.notBeforeOn = true;
  v.notBefore = 1500;
  ApplyRulePage(v, RulePageMode::kTheme, ev);
  EXPECT_EQ(ev.GetNotBefore(), 1500);
  EXPECT_EQ(ev.GetNotAfter(), 0);

  RulePageValues back = LoadRulePage(ev, RulePageMode::kTheme, c_Date(5, 3, 2026));
  EXPECT_TRUE(back.shiftEarlier);
  EXPECT_EQ(back.shiftDays, 5);
  EXPECT_EQ(back.weekendChoice, 3);
  EXPECT_TRUE(back.notBeforeOn);
  EXPECT_EQ(back.notBefore, 1500);
  EXPECT_FALSE(back.notAfterOn);
  EXPECT_EQ(back.notAfter, c_Date(5, 3, 2026).GetDayNumber());  // no full date: the dialog date
}

TEST(RulePageTest, LoadShowsAStoredDayBeyondTheMonthAsItsLastDayAndALaterYearUnchanged) {
  c_Event ev;
  ev.SetMonth(4);
  ev.SetDay(31);
  ev.SetYear(9500);
  RulePageValues v = LoadRulePage(ev, RulePageMode::kPage, c_Date(5, 3, 2026));
  EXPECT_EQ(v.dateChoice, 30);  // April's 30th, not "Last of month"
  EXPECT_EQ(v.yearChoice, kYearChoiceSingle);
  EXPECT_EQ(v.yearValue, 9500);
}

TEST(EventPresetTest, PresetsOnTheDialogDate) {
  const c_Date today(5, 3, 2026);
  struct Case {
    const char* name;
    EventPreset preset;
    int month, day, year, weekday;  // the event before
    c_Date dialogDate;
    int wantMonth, wantDay, wantYear, wantWeekday;
  } cases[] = {
      {"Weekly from 14 March 2025", EventPreset::kWeekly, 3, 14, 2025, 0, c_Date(1, 1, 2026), 0, 0, 0, 6},
      {"Weekly keeps a weekday", EventPreset::kWeekly, 3, 14, 2025, 2, c_Date(1, 1, 2026), 0, 0, 0, 2},
      {"Weekly from the dialog date", EventPreset::kWeekly, 0, 0, 0, 0, c_Date(5, 3, 2026), 0, 0, 0, 1},
      {"Once with year 0", EventPreset::kOnce, 7, 4, 0, 0, c_Date(5, 3, 2026), 7, 4, 2026, 0},
      {"Once into February", EventPreset::kOnce, 2, 31, 0, 0, c_Date(1, 15, 2025), 2, 28, 2025, 0},
      {"Yearly", EventPreset::kYearly, 0, 31, 0, 3, c_Date(2, 10, 2024), 2, 29, 0, 0},
      {"Monthly", EventPreset::kMonthly, 6, 12, 2020, 0, c_Date(2, 10, 2024), 0, 12, 0, 0},
      {"Daily", EventPreset::kDaily, 6, 12, 2020, 4, c_Date(2, 10, 2024), 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    c_Event ev;
    ev.SetMonth(c.month);
    ev.SetDay(c.day);
    ev.SetYear(c.year);
    ev.SetWeekday(c.weekday);
    ApplyEventPreset(ev, c.preset, c.dialogDate, today);
    EXPECT_EQ(ev.GetMonth(), c.wantMonth) << c.name;
    EXPECT_EQ(ev.GetDay(), c.wantDay) << c.name;
    EXPECT_EQ(ev.GetYear(), c.wantYear) << c.name;
    EXPECT_EQ(ev.GetWeekday(), c.wantWeekday) << c.name;
    EXPECT_EQ(ev.GetRuleKind(), 0) << c.name;
  }
}

}  // namespace
