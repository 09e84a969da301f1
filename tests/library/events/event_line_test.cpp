/*
 * Pins the one-line text form of an event from both sides: what Format writes, and what
 * ReadEventLine makes of whole, cut, damaged and older lines. Most tests fill an event with Plain,
 * turn it into text with Line, and then compare columns or read an altered copy into a fresh
 * c_Event. A line is 43 fixed characters ending in the text length, then the text, then a suffix
 * of 82 characters, so positions behind the text move with its length. Reads end as Short,
 * Refused, Partial or Complete, and an event still gets an id of its own when the line gives none.
 */
#include "library/events/event_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const GUID kId = {0x0A1B2C3D, 0x4E5F, 0x4A7B, {0x8C, 0x9D, 0xAE, 0xBF, 0x00, 0x11, 0x22, 0x33}};
// The text form is 38 characters with the braces and has upper-case hex digits, while the
// timestamp column next to it is lower case. The last eight bytes of the id print as two groups,
// 8C9D and AEBF00112233.
const char kIdText[] = "{0A1B2C3D-4E5F-4A7B-8C9D-AEBF00112233}";

std::string Line(c_Event& e, bool zeroListIndex = false) {
  char out[kEventLineBuffer];
  EXPECT_TRUE(e.Format(out, zeroListIndex));
  return out;
}

// The line for a plain dated event; the tests below change single columns of it.
c_Event* Plain(c_Event* e) {
  // "Meeting" has seven characters, so the suffix of this event's line starts at 43 + 7 = 50. The
  // tests below use that 50 as a plain number, and a text of another length here would break them.
  // The event is returned so that calls can be chained on it.
  e->SetText("Meeting");
  e->SetMonth(3);
  e->SetDay(14);
  e->SetYear(2025);
  e->StoreTimestamp(0x65F1A2B3);
  e->SetId(&kId);
  return e;
}

TEST(EventLineFormat, WritesTheExactLine) {
  c_Event e;
  std::string line = Line(*Plain(&e));
  // The first literal reads as application 0, month 03, day 14, year 2025, weekday 0, rule kind 0,
  // count 000000 and lookahead 31. The total is 43 + 7 + 82 = 132 characters.
  EXPECT_EQ(line,
            std::string("0031420250000000031") + "0000" + "+00" + "0" + "000000" + "+00" + "00" +
                "00" + "0" + "07" + "Meeting" + "0000" + "0" + "000000" + "000000" + "0" +
                "0" + "0000" + "0000" + "65f1a2b3" + kIdText + "+0" + "0" + "     0");
  EXPECT_EQ(line.size(), 132u);
  EXPECT_EQ(line.substr(41, 2), "07");
}

TEST(EventLineFormat, SignedAndPaddedColumns) {
  struct Case {
    int shift, weekdayShift, offset, pastAcknowledged;
    const char* shiftText;
    const char* weekdayShiftText;
    const char* offsetText;
    const char* pastText;
  } cases[] = {
      {-5, -2, -1, 0, "-05", "-2", "-01", "     0"},
      {5, 0, 3, 0x2580AB, "+05", "+0", "+03", "2580ab"},
      {99, 7, -99, 0xABC, "+99", "+7", "-99", "   abc"},
      {-99, -7, 0, 1, "-99", "-7", "+00", "     1"},
  };
  for (const auto& c : cases) {
    c_Event e;
    Plain(&e);
    e.SetShiftDays(c.shift);
    e.SetWeekdayShift(c.weekdayShift);
    e.GetTime()->SetDayOffset(c.offset);
    e.SetPastAcknowledgedThrough(c.pastAcknowledged);
    std::string line = Line(e);
    // The shift at 23 and the day offset at 33 stand before the text and need no such base. Signed
    // columns carry a sign even for zero, as in "+00". The last column is padded with blanks where
    // the others use zeros, so 0xABC becomes "   abc".
    const size_t suffix = 43 + 7;
    EXPECT_EQ(line.substr(23, 3), c.shiftText);
    EXPECT_EQ(line.substr(33, 3), c.offsetText);
    EXPECT_EQ(line.substr(suffix + 73, 2), c.weekdayShiftText);
    EXPECT_EQ(line.substr(suffix + 76, 6), c.pastText);
  }
}

TEST(EventLineFormat, ZeroListIndexForExport) {
  c_Event e;
  Plain(&e)->SetListIndex(12);
  // The list index is written in decimal, unlike the group column, where the digits "0012" stand
  // for 18.
  EXPECT_EQ(Line(e).substr(50 + 23, 4), "0012");
  EXPECT_EQ(Line(e, true).substr(50 + 23, 4), "0000");
}

// The limits follow from the widths: six hex digits end at 0xFFFFFF, four at 0xFFFF, and four
// decimal digits at 9999. A line break in the text is refused as well, because the reader ends a
// line at the first one.
TEST(EventLineFormat, RefusesValuesTooWideForTheirColumnsAndWritesNothing) {
  struct Case {
    const char* what;
    void (*change)(c_Event&);
  } cases[] = {
      {"256-byte text", [](c_Event& e) { e.SetText(std::string(256, 'x').c_str()); }},
      {"line feed in text", [](c_Event& e) { e.SetText("two\nlines"); }},
      {"carriage return in text", [](c_Event& e) { e.SetText("two\rlines"); }},
      {"count", [](c_Event& e) { e.SetCount(0x1000000); }},
      {"shift 100", [](c_Event& e) { e.SetShiftDays(100); }},
      {"shift -100", [](c_Event& e) { e.SetShiftDays(-100); }},
      {"lookahead", [](c_Event& e) { e.SetLookahead(100); }},
      {"group id", [](c_Event& e) { e.SetGroupId(0x10000); }},
      {"list index", [](c_Event& e) { e.SetListIndex(10000); }},
      {"suppressed count", [](c_Event& e) { e.SetSuppressedCount(0x10000); }},
      {"reference year", [](c_Event& e) { e.SetReferenceYear(10000); }},
      {"month", [](c_Event& e) { e.SetMonth(100); }},
      {"negative month", [](c_Event& e) { e.SetMonth(-1); }},
      {"year", [](c_Event& e) { e.SetYear(10000); }},
      {"weekday", [](c_Event& e) { e.SetWeekday(10); }},
      {"acknowledged day", [](c_Event& e) { e.SetAcknowledgedDay(0x1000000); }},
      {"negative not before", [](c_Event& e) { e.SetNotBefore(-1); }},
      {"weekday shift", [](c_Event& e) { e.SetWeekdayShift(10); }},
      {"day offset", [](c_Event& e) { e.GetTime()->SetDayOffset(-100); }},
      {"hour", [](c_Event& e) { e.GetTime()->SetHour(100); }},
      {"delete flag", [](c_Event& e) { e.SetDeleteWhenObsolete(-1); }},
      {"past acknowledged", [](c_Event& e) { e.SetPastAcknowledgedThrough(0x1000000); }},
  };
  for (const auto& c : cases) {
    c_Event e;
    Plain(&e);
    c.change(e);
    // The buffer is filled with a marker and compared over its whole length, so a refusal that
    // came after some columns were already written would show.
    std::vector<char> out(1024, '#');
    EXPECT_FALSE(e.Format(out.data(), false)) << c.what;
    EXPECT_EQ(std::string(out.begin(), out.end()), std::string(1024, '#')) << c.what;
  }
  c_Event e;
  // 255 is the largest length that two hex digits hold and is still accepted: 43 + 255 + 82 = 380
  // characters.
  Plain(&e)->SetText(std::string(255, 'x').c_str());
  EXPECT_EQ(Line(e).size(), 255u + 125u);
}

// Every field a line carries, compared one by one.
void ExpectSameLineFields(c_Event& a, c_Event& b, const std::string& where) {
  // The trace adds the line to each failure message, since the checks here are shared by all rule
  // kinds.
  SCOPED_TRACE(where);
  EXPECT_EQ(a.GetApplication(), b.GetApplication());
  EXPECT_EQ(a.GetMonth(), b.GetMonth());
  EXPECT_EQ(a.GetDay(), b.GetDay());
  EXPECT_EQ(a.GetYear(), b.GetYear());
  EXPECT_EQ(a.GetWeekday(), b.GetWeekday());
  EXPECT_EQ(a.GetRuleKind(), b.GetRuleKind());
  EXPECT_EQ(a.GetCount(), b.GetCount());
  EXPECT_EQ(a.GetLookahead(), b.GetLookahead());
  EXPECT_EQ(a.GetGroupId(), b.GetGroupId());
  EXPECT_EQ(a.GetShiftDays(), b.GetShiftDays());
  EXPECT_EQ(a.GetWeekendRule(), b.GetWeekendRule());
  EXPECT_EQ(a.GetAcknowledgedDay(), b.GetAcknowledgedDay());
  EXPECT_EQ(a.GetTime()->GetDayOffset(), b.GetTime()->GetDayOffset());
  EXPECT_EQ(a.GetTime()->GetHour(), b.GetTime()->GetHour());
  EXPECT_EQ(a.GetTime()->GetMinute(), b.GetTime()->GetMinute());
  EXPECT_EQ(a.GetTime()->GetMode(), b.GetTime()->GetMode());
  EXPECT_STREQ(a.GetText(), b.GetText());
  EXPECT_EQ(a.GetReferenceYear(), b.GetReferenceYear());
  EXPECT_EQ(a.GetDeleteWhenObsolete(), b.GetDeleteWhenObsolete());
  EXPECT_EQ(a.GetNotBefore(), b.GetNotBefore());
  EXPECT_EQ(a.GetNotAfter(), b.GetNotAfter());
  EXPECT_EQ(a.GetEmailNotification(), b.GetEmailNotification());
  EXPECT_EQ(a.GetSuppressedCount(), b.GetSuppressedCount());
  EXPECT_EQ(a.GetListIndex(), b.GetListIndex());
  EXPECT_EQ(a.GetTimestamp(), b.GetTimestamp());
  EXPECT_EQ(a.Id(), b.Id());
  EXPECT_EQ(a.GetWeekdayShift(), b.GetWeekdayShift());
  EXPECT_EQ(a.GetRemainUntilAcknowledged(), b.GetRemainUntilAcknowledged());
  EXPECT_EQ(a.GetPastAcknowledgedThrough(), b.GetPastAcknowledgedThrough());
}

// The row number n also drives the fields that have nothing to do with the rule, so ten rows reach
// signs, zeros and the widest values, such as group 0xFFFF in row 3 and list index 9999 in row 4.
// New rows must keep these formulas inside their columns: lookahead is n * 9 and would pass 99 at
// row 12.
TEST(EventLineRoundTrip, EveryFieldForEveryRuleKind) {
  struct Rule {
    int kind, weekday, month, day, year, count;
  } rules[] = {
      {0, 0, 0, 0, 0, 0},       {0, 9, 0, 0, 0, 0},      {0, 2, 5, 99, 0, 0},
      {0, 0, 12, 31, 9000, 0},  {2, 5, 11, 0, 0, 4},     {2, 2, 5, 0, 2024, 6},
      {3, 0, 1, 31, 2024, 10},  {3, 1, 2, 29, 2024, 2},  {3, 2, 12, 1, 1999, 3},
      {3, 3, 7, 4, 1776, 0xFFFFFF},
  };
  int n = 0;
  for (const auto& r : rules) {
    c_Event e;
    e.SetRuleKind(r.kind);
    e.SetWeekday(r.weekday);
    e.SetMonth(r.month);
    e.SetDay(r.day);
    e.SetYear(r.year);
    e.SetCount(r.count);
    e.SetApplication(n % 2);
    e.SetLookahead(n * 9);
    e.SetGroupId(n == 3 ? 0xFFFF : n);
    e.SetShiftDays(n % 3 == 0 ? -n : n * 10);
    e.SetWeekendRule(n % 4);
    e.SetAcknowledgedDay(2460000 + n);
    e.GetTime()->SetAll(n - 5, 23 - n, 59 - n);
    e.GetTime()->SetMode(n % 3);
    // Percent signs in the text must come through as plain characters and not be taken as format
    // directives.
    e.SetText(n == 0 ? "" : (std::string("Rule ") + std::to_string(n) + " % %n 100%").c_str());
    e.SetReferenceYear(n * 200);
    e.SetDeleteWhenObsolete(n % 2);
    e.SetNotBefore(n ? 2451545 + n : 0);
    e.SetNotAfter(n ? 5008611 - n : 0);
    e.SetEmailNotification(1 - n % 2);
    e.SetSuppressedCount(n * 3);
    e.SetListIndex(n == 4 ? 9999 : n);
    e.StoreTimestamp(0xFEDCBA98u - n);
    GUID id;
    ASSERT_EQ(CoCreateGuid(&id), S_OK);
    e.SetId(&id);
    // The remainder keeps the shift between -7 and 7, because the reader refuses a line with a
    // larger one.
    e.SetWeekdayShift(n % 2 ? -(n % 8) : n % 8);
    e.SetRemainUntilAcknowledged(n % 2);
    e.SetPastAcknowledgedThrough(n ? 0x4C6CE3 - n : 0);

    std::string line = Line(e);
    c_Event back;
    EXPECT_EQ(ReadEventLine(line.c_str(), 5, back), EventLineRead::Complete) << line;
    ExpectSameLineFields(e, back, line);
    // Writing the read event again must give the same characters, which also covers a column that
    // the field comparison might lack.
    EXPECT_EQ(Line(back), line);
    ++n;
  }
}

TEST(EventLineRead, GroupColumnByFileVersion) {
  // Version 3: one group character; 0 is none, letters count from "A" = 1.
  const std::string prefixV3 = "0031420250000000031";
  const std::string rest = "+000000000+0000000" "02" "Hi";
  struct Case {
    std::string group;
    int version, expected;
  } cases[] = {{"B", 3, 2}, {"A", 0, 1}, {"0", 3, 0}, {"Z", 2, 26},
               {"0012", 5, 18}, {"00ff", 4, 255}, {"FFFF", 5, 0xFFFF}};
  // Versions 0, 2 and 3 take one character here, 4 and 5 take four hex digits, so "0012" is 1 * 16
  // + 2 = 18. With the wrong width the later columns would be read three characters off, and the
  // text check would fail. The lines end after the text, hence Partial.
  for (const auto& c : cases) {
    std::string line = prefixV3 + c.group + rest;
    c_Event e;
    EXPECT_EQ(ReadEventLine(line.c_str(), c.version, e), EventLineRead::Partial) << line;
    EXPECT_EQ(e.GetGroupId(), c.expected) << line;
    EXPECT_STREQ(e.GetText(), "Hi") << line;
    EXPECT_EQ(e.GetMonth(), 3);
    EXPECT_EQ(e.GetDay(), 14);
  }
}

TEST(EventLineRead, LegacyIntervalBecomesAnAnchoredRule) {
  // Rule kind 1 with count 2451549 (the day number of 1 January 2000).
  std::string line = "00000000001" "25685d" "31" "0000" "+000000000+0000000" "00";
  c_Event e;
  ReadEventLine(line.c_str(), 5, e);
  // The old kind 1 comes back as kind 3, where the weekday field holds the unit, 1 for weeks, and
  // the count holds the interval: every 2 weeks from 1 January 2000. Month, day and year are all
  // set, yet they are only the anchor, so the event has no fixed day number.
  EXPECT_EQ(e.GetRuleKind(), 3);
  EXPECT_EQ(e.GetWeekday(), 1);
  EXPECT_EQ(e.GetCount(), 2);
  EXPECT_EQ(e.GetMonth(), 1);
  EXPECT_EQ(e.GetDay(), 1);
  EXPECT_EQ(e.GetYear(), 2000);
  EXPECT_EQ(e.GetFixedDayNumber(), 0);
}

TEST(EventLineRead, SuffixStopsAtFirstMissingFieldWithAFreshId) {
  c_Event full;
  Plain(&full)->SetEmailNotification(1);
  full.SetListIndex(3);
  full.SetNotBefore(0x256000);
  full.SetNotAfter(0x257000);
  full.SetReferenceYear(1980);
  std::string line = Line(full);
  // Through the not-after column.
  std::string cut = line.substr(0, 50 + 17);
  // The same cut line is read twice to show that the replacement id is made anew for each read.
  // Email notification and list index were set in the full event, so their zeros prove that
  // nothing behind the cut was taken.
  c_Event a, b;
  EXPECT_EQ(ReadEventLine(cut.c_str(), 5, a), EventLineRead::Partial);
  ReadEventLine(cut.c_str(), 5, b);
  EXPECT_EQ(a.GetReferenceYear(), 1980);
  EXPECT_EQ(a.GetNotBefore(), 0x256000);
  EXPECT_EQ(a.GetNotAfter(), 0x257000);
  EXPECT_EQ(a.GetEmailNotification(), 0);
  EXPECT_EQ(a.GetSuppressedCount(), 0);
  EXPECT_EQ(a.GetListIndex(), 0);
  EXPECT_NE(a.Id(), GUID_NULL);
  EXPECT_NE(a.Id(), kId);
  EXPECT_NE(a.Id(), b.Id());

  // An old line that ends after its list letter keeps the list named by the letter.
  std::string lettered = line.substr(0, 50 + 17) + "C";
  c_Event c;
  EXPECT_EQ(ReadEventLine(lettered.c_str(), 5, c), EventLineRead::Partial);
  // The letters count from A = 0 here, so C is 2, whereas in the old group column A is 1. The full
  // line's own index was 3, which shows that the letter is the source.
  EXPECT_EQ(c.GetListIndex(), 2);
  EXPECT_EQ(c.GetListLetter(), 'C');
}

TEST(EventLineRead, NeverReadsPastTheEndOfATruncatedLine) {
  c_Event full;
  Plain(&full)->SetText("Exactly thirty-two characters...");
  std::string line = Line(full);
  for (size_t n = 0; n <= line.size(); ++n) {
    // A buffer of exactly the cut length, so a read past it is a sanitizer fault.
    auto buf = std::make_unique<char[]>(n + 1);
    std::memcpy(buf.get(), line.data(), n);
    buf[n] = '\0';
    c_Event e;
    EventLineRead result = ReadEventLine(buf.get(), 5, e);
    // With a text of 32 characters, cuts below 43 lack fixed columns and leave the event empty,
    // and cuts from 43 to 74 announce more text than there is. From 75 on the text is whole and
    // only suffix fields are missing, up to 156 of the 157 characters.
    if (n < 43) {
      EXPECT_EQ(result, EventLineRead::Short) << n;
      EXPECT_EQ(e.GetMonth(), 0) << n;
      EXPECT_STREQ(e.GetText(), "") << n;
    } else if (n < 43 + 32) {
      EXPECT_EQ(result, EventLineRead::Refused) << n;  // the text runs past the line
    } else if (n < line.size()) {
      EXPECT_EQ(result, EventLineRead::Partial) << n;
      EXPECT_STREQ(e.GetText(), full.GetText());
    } else {
      EXPECT_EQ(result, EventLineRead::Complete);
      EXPECT_EQ(e.Id(), kId);
    }
    if (result != EventLineRead::Complete) {
      EXPECT_NE(e.Id(), GUID_NULL) << n;
    }
  }
}

TEST(EventLineRead, MalformedAndUnusableLines) {
  c_Event good;
  Plain(&good);
  const std::string line = Line(good);
  // Overwrites as many characters as the new text has, so the columns behind it keep their places
  // and each case damages just the one it names.
  auto with = [&](size_t pos, const std::string& text) {
    std::string s = line;
    s.replace(pos, text.size(), text);
    return s;
  };
  // A leading blank is fine in a number, but a sign or "0x" is not, though common conversion
  // functions would take both. A bad fixed column gives Short, a bad suffix column gives Partial,
  // and a value that is readable but unusable gives Refused. Day 99 stands for the last of the
  // month, but month 99 has no such meaning.
  struct Case {
    const char* what;
    std::string line;
    EventLineRead expected;
  } cases[] = {
      {"empty", "", EventLineRead::Short},
      {"blank month", with(1, " 3"), EventLineRead::Complete},
      {"sign in month", with(1, "-1"), EventLineRead::Short},
      {"letter in year", with(5, "20x5"), EventLineRead::Short},
      {"hex prefix in count", with(11, "0x0001"), EventLineRead::Short},
      {"sign in text length", with(41, "+7"), EventLineRead::Short},
      {"month 13", with(1, "13"), EventLineRead::Refused},
      {"month 99", with(1, "99"), EventLineRead::Refused},
      {"anchored without month", with(1, "00").replace(10, 1, "3"), EventLineRead::Refused},
      {"text length beyond line", with(41, "ff"), EventLineRead::Refused},
      {"weekday shift +8", with(50 + 73, "+8"), EventLineRead::Refused},
      {"weekday shift -9", with(50 + 73, "-9"), EventLineRead::Refused},
      {"weekday shift 12", with(50 + 73, "12"), EventLineRead::Refused},
      {"blank id", with(50 + 35, std::string(38, ' ')), EventLineRead::Partial},
      {"bad suffix digit", with(50 + 4, "x"), EventLineRead::Partial},
  };
  for (const auto& c : cases) {
    c_Event e;
    EXPECT_EQ(ReadEventLine(c.line.c_str(), 5, e), c.expected) << c.what;
    if (c.expected != EventLineRead::Complete) {
      EXPECT_NE(e.Id(), GUID_NULL) << c.what;
    }
    // Only a refused line yields no event at all. A Short one, even the empty line, still gives
    // the caller a new event.
    if (c.expected == EventLineRead::Refused) {
      EXPECT_EQ(NewEventFromLine(c.line.c_str(), 5), nullptr) << c.what;
      EXPECT_STREQ(e.GetText(), "") << c.what;
    } else {
      EXPECT_NE(NewEventFromLine(c.line.c_str(), 5), nullptr) << c.what;
    }
  }
}

TEST(EventLineRead, IdTextThatDoesNotConvertGivesAFreshId) {
  c_Event good;
  std::string line = Line(*Plain(&good));
  // Position 5 inside the id is a hex digit, and "G" is none. All columns are present, so the read
  // is still Complete, unlike the blank id above, and the timestamp just before the id is kept.
  line.replace(50 + 35 + 5, 1, "G");
  c_Event e;
  EXPECT_EQ(ReadEventLine(line.c_str(), 5, e), EventLineRead::Complete);
  EXPECT_NE(e.Id(), GUID_NULL);
  EXPECT_NE(e.Id(), kId);
  EXPECT_EQ(e.GetTimestamp(), 0x65F1A2B3u);
}

TEST(EventLineRead, CutsAtNewlineAndKeepsAZeroTimestamp) {
  c_Event good;
  Plain(&good)->StoreTimestamp(0);
  // This constructor reads the line itself. A timestamp of zero is a stored value and must not be
  // replaced, and the fixed day number is already worked out from month, day and year after the
  // read.
  c_Event e(( Line(good) + "\nNEXT LINE").c_str(), 5);
  EXPECT_EQ(e.GetTimestamp(), 0u);
  EXPECT_EQ(e.Id(), kId);
  EXPECT_EQ(e.GetFixedDayNumber(), c_Date(3, 14, 2025).GetDayNumber());
}

TEST(EventLineRead, SuppressedCountReservesItsEntries) {
  c_Event good;
  Plain(&good)->SetSuppressedCount(0x1234);
  c_Event e(Line(good).c_str(), 5);
  EXPECT_EQ(e.GetSuppressedCount(), 0x1234);
  // The line carries only the number of suppressed dates, not the dates. Room for 0x1234 entries
  // must therefore exist after the read, and the last one, at index 0x1233, reads as 0.
  EXPECT_GE(e.GetSuppressedCapacity(), 0x1234);
  EXPECT_EQ(e.GetSuppressedDate(0x1233), 0);
}

}  // namespace
