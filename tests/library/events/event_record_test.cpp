/*
 * Exercises the event record and its time of day through their accessors: the state of a new
 * event, the growing array of suppressed dates, copying, rule comparison, the fixed day number,
 * and reading and writing times as text. MakeFull fills an event with values unlike the defaults,
 * and the copy and comparison tests both start from it. Suppressed turns the date array into a
 * vector so that whole lists can be compared. The tests share no state, so they can run in any
 * order.
 */
#include "library/events/event.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

TEST(EventRecord, DefaultsOfANewEvent) {
  // Taken before the event is built, so the event's own timestamp cannot be earlier. The upper
  // bound of two seconds allows for the clock ticking over between the two calls.
  uint32_t before = static_cast<uint32_t>(std::time(nullptr));
  c_Event e;
  EXPECT_GE(e.GetTimestamp(), before);
  EXPECT_LE(e.GetTimestamp(), before + 2);
  EXPECT_EQ(e.Id(), GUID_NULL);
  EXPECT_EQ(e.GetListId(), GUID_NULL);
  EXPECT_EQ(e.GetLookahead(), 31);
  EXPECT_EQ(e.GetSuppressedCount(), 0);
  EXPECT_EQ(e.GetSuppressedCapacity(), 10);
  EXPECT_STREQ(e.GetText(), "");
  EXPECT_EQ(e.GetNext(), nullptr);
  EXPECT_EQ(e.GetPrevious(), nullptr);
  // Collected as plain ints so that one loop can check them. The number in a failure message is
  // the position in this array, counted from 0.
  const int zeros[] = {e.GetListLetter(), e.GetApplication(), e.GetWeekday(), e.GetMonth(),
                       e.GetDay(), e.GetYear(), e.GetAcknowledgedDay(),
                       e.GetPastAcknowledgedThrough(), e.GetWeekendRule(),
                       e.GetFixedDayNumber(), e.GetReferenceYear(), e.GetNotBefore(),
                       e.GetNotAfter(), e.GetShiftDays(), e.GetWeekdayShift(), e.GetRuleKind(),
                       e.GetCount(), e.GetObsolete(), e.GetDeleteWhenObsolete(), e.GetMatch(),
                       e.GetPluginEvent(), e.GetEmailNotification(), e.GetReserved2(),
                       e.GetGroupId(), e.GetListIndex(), e.GetRemainUntilAcknowledged()};
  for (size_t i = 0; i < std::size(zeros); ++i) EXPECT_EQ(zeros[i], 0) << "field " << i;
  c_EventTime* t = e.GetTime();
  // The bitwise OR of the four values is 0 only when each of them is 0.
  EXPECT_EQ(t->GetMode() | t->GetHour() | t->GetMinute() | t->GetDayOffset(), 0);
}

// Reads through GetSuppressedDate up to the count, not the capacity, so unused slots do not appear
// in the result.
std::vector<int> Suppressed(const c_Event& e) {
  std::vector<int> v;
  for (int i = 0; i < e.GetSuppressedCount(); ++i) v.push_back(e.GetSuppressedDate(i));
  return v;
}

TEST(EventRecord, SuppressedDatesGrowByTenKeepDuplicatesAndRemoveFirstEqual) {
  c_Event e;
  // Ten dates fill the initial capacity exactly. Growth happens only when the next one arrives,
  // going from 10 to 20.
  for (int i = 0; i < 10; ++i) e.AddSuppressedDate(2460000 + i);
  EXPECT_EQ(e.GetSuppressedCapacity(), 10);
  e.AddSuppressedDate(2460003);  // a duplicate, and the eleventh entry
  EXPECT_EQ(e.GetSuppressedCapacity(), 20);
  EXPECT_EQ(e.GetSuppressedCount(), 11);
  EXPECT_EQ(e.GetSuppressedDate(10), 2460003);

  // Only the first equal entry goes, the one at index 3. Those behind it move down one place in
  // unchanged order, so the duplicate added at index 10 ends up at index 9.
  e.RemoveSuppressedDate(2460003);
  std::vector<int> expected = {2460000, 2460001, 2460002, 2460004, 2460005, 2460006,
                               2460007, 2460008, 2460009, 2460003};
  EXPECT_EQ(Suppressed(e), expected);
  e.RemoveSuppressedDate(1234);  // not in the list
  EXPECT_EQ(Suppressed(e), expected);

  // Ten entries are left, so 10 is the first index past the end. An index outside 0 to 9 yields 0,
  // even where the array has spare capacity, as at 10 and 11.
  for (int index : {-1, 10, 11, 1000}) EXPECT_EQ(e.GetSuppressedDate(index), 0) << index;
  e.ClearSuppressedDates();
  EXPECT_EQ(e.GetSuppressedCount(), 0);
  EXPECT_EQ(e.GetSuppressedDate(0), 0);
}

TEST(EventRecord, SuppressedCountAndCapacityNeverLeaveTheArrayShort) {
  c_Event e;
  e.AddSuppressedDate(7);
  // Raising the count must enlarge the array with it. The date already stored stays at index 0,
  // and the slots that were never filled read as 0.
  e.SetSuppressedCount(25);  // as a line's count column sets it before the dates are read
  EXPECT_GE(e.GetSuppressedCapacity(), 25);
  EXPECT_EQ(e.GetSuppressedDate(0), 7);
  EXPECT_EQ(e.GetSuppressedDate(24), 0);
  // A capacity below the count cuts the count down to it, from 25 to 3. The 30 dates that follow
  // are appended behind those three, so the last one, 100 + 29 = 129, sits at index 32.
  e.SetSuppressedCapacity(3);
  EXPECT_EQ(e.GetSuppressedCount(), 3);
  for (int i = 0; i < 30; ++i) e.AddSuppressedDate(100 + i);
  EXPECT_EQ(e.GetSuppressedCount(), 33);
  EXPECT_EQ(e.GetSuppressedDate(32), 129);
}

// Gives each field it sets a value other than that of a new event, so a field that a copy leaves
// out shows up as a difference. Returns the pointer it was given; ownership stays with the caller.
c_Event* MakeFull(c_Event* e) {
  e->SetListLetter('C');
  e->SetApplication(1);
  e->SetTimestamp(0x5F000000);
  e->SetWeekday(3);
  e->SetMonth(4);
  e->SetDay(31);
  e->SetYear(2025);
  e->SetAcknowledgedDay(2460100);
  e->SetPastAcknowledgedThrough(2460050);
  e->SetWeekendRule(2);
  e->SetReferenceYear(1990);
  e->SetNotBefore(2450000);
  e->SetNotAfter(2470000);
  e->SetReserved(77);
  e->SetShiftDays(-3);
  e->SetWeekdayShift(4);
  e->SetRuleKind(2);
  e->SetCount(6);
  e->SetLookahead(12);
  e->SetObsolete(1);
  e->SetDeleteWhenObsolete(1);
  e->SetMatch(1);
  e->SetPluginEvent(1);
  e->SetEmailNotification(1);
  e->SetReserved2(55);
  e->SetGroupId(9);
  e->SetListIndex(4);
  e->SetRemainUntilAcknowledged(1);
  e->SetText("Dentist");
  e->SetDate(c_Date(6, 2, 2024));
  // Set directly, not through RecomputeFixedDay, which gives 0 when a weekday is named. Finding
  // 2460001 in a copy therefore shows that the number was carried over and not worked out again.
  e->SetFixedDayNumber(2460001);
  e->SetReserved3(66);
  GUID id = {0x11223344, 0x5566, 0x4788, {0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x01}};
  e->SetId(&id);
  e->SetListId(GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}});
  e->GetTime()->SetAll(-2, 19, 45);
  e->GetTime()->SetMode(1);
  // Twelve dates go past the initial ten, so the copy also has to take over an enlarged array.
  for (int i = 0; i < 12; ++i) e->AddSuppressedDate(2460200 + i);
  return e;
}

TEST(EventRecord, CopyFromCopiesAllButListPlaceLinksAndHostFields) {
  c_Event source, linkA, linkB;
  MakeFull(&source);
  // The links are set because they would otherwise be null in the source as well, and null links
  // in the copy would prove nothing.
  source.SetNext(&linkA);
  source.SetPrevious(&linkB);
  c_Event copy;
  copy.CopyFrom(&source);

  // IsSameRule covers the rule fields and the text. The checks below deal with what it does not
  // compare: first the fields that must keep their defaults, then those that must be copied.
  EXPECT_TRUE(copy.IsSameRule(&source));
  EXPECT_EQ(copy.GetListLetter(), 0);
  EXPECT_EQ(copy.GetListIndex(), 0);
  EXPECT_EQ(copy.GetReserved(), 0);
  EXPECT_EQ(copy.GetReserved3(), 0);
  EXPECT_EQ(copy.GetNext(), nullptr);
  EXPECT_EQ(copy.GetPrevious(), nullptr);
  EXPECT_EQ(copy.GetTimestamp(), 0x5F000000u);
  EXPECT_EQ(copy.GetAcknowledgedDay(), 2460100);
  EXPECT_EQ(copy.GetPastAcknowledgedThrough(), 2460050);
  EXPECT_EQ(copy.GetLookahead(), 12);
  // MakeFull set these five flags to 1, so a sum of 5 means that each one arrived.
  EXPECT_EQ(copy.GetObsolete() + copy.GetDeleteWhenObsolete() + copy.GetMatch() +
                copy.GetEmailNotification() + copy.GetRemainUntilAcknowledged(),
            5);
  EXPECT_EQ(copy.GetReserved2(), 55);
  EXPECT_EQ(copy.GetGroupId(), 9);
  EXPECT_EQ(copy.GetFixedDayNumber(), 2460001);
  EXPECT_EQ(copy.GetDate().GetDayNumber(), c_Date(6, 2, 2024).GetDayNumber());
  EXPECT_EQ(copy.Id(), source.Id());
  EXPECT_EQ(copy.GetListId(), source.GetListId());
  EXPECT_EQ(copy.GetTime()->GetDayOffset(), -2);
  EXPECT_EQ(copy.GetTime()->GetHour(), 19);
  EXPECT_EQ(copy.GetTime()->GetMinute(), 45);
  EXPECT_EQ(copy.GetTime()->GetMode(), 1);
  EXPECT_EQ(copy.GetSuppressedCapacity(), source.GetSuppressedCapacity());
  EXPECT_EQ(Suppressed(copy), Suppressed(source));

  // The copy is independent of its source.
  source.SetText("Changed");
  // If both events used the same array, this removal would also change the first date of the copy.
  source.RemoveSuppressedDate(2460200);
  EXPECT_STREQ(copy.GetText(), "Dentist");
  EXPECT_EQ(copy.GetSuppressedDate(0), 2460200);

  // A source timestamp of 0 becomes now.
  source.StoreTimestamp(0);
  // The copy still holds 0x5F000000 from the first CopyFrom, which is older than now, so a
  // timestamp left untouched by the second call would fail the check.
  uint32_t before = static_cast<uint32_t>(std::time(nullptr));
  copy.CopyFrom(&source);
  EXPECT_GE(copy.GetTimestamp(), before);
}

TEST(EventRecord, IsSameRuleComparesTheRuleFieldsAndTextOnly) {
  c_Event base;
  MakeFull(&base);
  using Change = std::function<void(c_Event&)>;
  // Each row changes one field away from the value MakeFull gave it. Signs count, as the shift
  // from -3 to 3 shows, and so does the case of the text: "dentist" is not "Dentist".
  const std::vector<std::pair<const char*, Change>> differing = {
      {"application", [](c_Event& e) { e.SetApplication(0); }},
      {"weekday", [](c_Event& e) { e.SetWeekday(4); }},
      {"month", [](c_Event& e) { e.SetMonth(5); }},
      {"day", [](c_Event& e) { e.SetDay(1); }},
      {"year", [](c_Event& e) { e.SetYear(2026); }},
      {"rule kind", [](c_Event& e) { e.SetRuleKind(0); }},
      {"count", [](c_Event& e) { e.SetCount(5); }},
      {"shift", [](c_Event& e) { e.SetShiftDays(3); }},
      {"weekday shift", [](c_Event& e) { e.SetWeekdayShift(-4); }},
      {"weekend rule", [](c_Event& e) { e.SetWeekendRule(1); }},
      {"reference year", [](c_Event& e) { e.SetReferenceYear(1991); }},
      {"not before", [](c_Event& e) { e.SetNotBefore(0); }},
      {"not after", [](c_Event& e) { e.SetNotAfter(0); }},
      {"plug-in", [](c_Event& e) { e.SetPluginEvent(0); }},
      {"text case", [](c_Event& e) { e.SetText("dentist"); }},
  };
  // A fresh copy for each row keeps the differences from adding up, so a failure points to the one
  // field named in the message.
  for (const auto& [name, change] : differing) {
    c_Event other;
    other.CopyFrom(&base);
    change(other);
    EXPECT_FALSE(base.IsSameRule(&other)) << name;
  }
  // Lookahead, group, time of day, suppressed dates and id may all differ at once without making
  // it another rule.
  c_Event other;
  other.CopyFrom(&base);
  other.SetLookahead(5);
  other.SetGroupId(1);
  other.GetTime()->SetHour(3);
  other.AddSuppressedDate(1);
  GUID id = GUID_NULL;
  other.SetId(&id);
  EXPECT_TRUE(base.IsSameRule(&other));
}

TEST(EventRecord, FixedDayOnlyForOneNamedDate) {
  // A fixed day needs month, day and year all set, no weekday, and a rule kind that allows it:
  // here 0 and 2 do, 3 does not. A day just past the end of the month falls back to the last one,
  // so April 31 becomes April 30, but day 99 gives no date at all.
  struct Case {
    int month, day, year, kind, weekday;
    int expected;  // day number, 0 for none
  } cases[] = {
      {3, 14, 2025, 0, 0, c_Date(3, 14, 2025).GetDayNumber()},
      {4, 31, 2024, 0, 0, c_Date(4, 30, 2024).GetDayNumber()},  // normalised
      {2, 29, 2023, 2, 0, c_Date(2, 28, 2023).GetDayNumber()},
      {2, 99, 2024, 0, 0, 0},
      {3, 14, 2025, 3, 0, 0},
      {3, 14, 2025, 0, 2, 0},
      {0, 14, 2025, 0, 0, 0},
      {3, 0, 2025, 0, 0, 0},
      {3, 14, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    c_Event e;
    e.SetMonth(c.month);
    e.SetDay(c.day);
    e.SetYear(c.year);
    e.SetRuleKind(c.kind);
    e.SetWeekday(c.weekday);
    e.RecomputeFixedDay();
    EXPECT_EQ(e.GetFixedDayNumber(), c.expected) << c.month << "/" << c.day << "/" << c.year;
  }
  c_Event e;
  // SetDateFields brings the fixed day number up to date itself; no RecomputeFixedDay is needed
  // after it.
  e.SetDateFields(c_Date(7, 4, 2026));
  EXPECT_EQ(e.GetFixedDayNumber(), c_Date(7, 4, 2026).GetDayNumber());
  EXPECT_TRUE(e.HasFixedDate());
  // Changing the rule kind is enough for HasFixedDate to turn false, with no recomputation in
  // between.
  e.SetRuleKind(3);
  EXPECT_FALSE(e.HasFixedDate());
}

TEST(EventTime, ParsesLegacyValues) {
  // The numbers are read in the order day offset, hour, minute, mode, and may be separated by
  // spaces, colons, underscores or line breaks. Three numbers give mode 1, and a fourth replaces
  // it, so the trailing "00" of "18:30:00" sets mode 0. Parse returns the same mode it stores.
  struct Case {
    const char* text;
    int mode, offset, hour, minute;
  } cases[] = {
      {"-1 18", 0, -1, 18, 0},  // fewer than three: mode 0, what was read stays
      {"5", 0, 5, 0, 0},
      {"0 7:05", 1, 0, 7, 5},
      {"3_06_45", 1, 3, 6, 45},
      {"1\n12:00", 1, 1, 12, 0},
      {"-2 18:30:00", 0, -2, 18, 30},  // the fourth number is the mode
      {"0 23:59 2", 2, 0, 23, 59},
      {"", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    c_EventTime t;
    EXPECT_EQ(t.Parse(c.text), c.mode) << c.text;
    EXPECT_EQ(t.GetMode(), c.mode) << c.text;
    EXPECT_EQ(t.GetDayOffset(), c.offset) << c.text;
    EXPECT_EQ(t.GetHour(), c.hour) << c.text;
    EXPECT_EQ(t.GetMinute(), c.minute) << c.text;
  }
  c_EventTime t;
  EXPECT_EQ(t.Parse("0 7 5 4"), 4);
}

TEST(EventTime, TextsWithAndWithoutPrefix) {
  // Hours run from 0 to 23 and are shown on a twelve-hour clock: 0 becomes 12 am, 12 stays 12 pm,
  // 13 becomes 1 pm. The prefix takes its direction from the sign of the offset and uses "day" for
  // 1 and -1.
  struct Case {
    int offset, hour, minute;
    bool noPrefix;
    const char* text;
  } cases[] = {
      {0, 0, 0, true, "12:00 am"},       {0, 11, 59, true, "11:59 am"},
      {0, 12, 0, true, "12:00 pm"},      {0, 13, 5, true, "1:05 pm"},
      {0, 23, 30, true, "11:30 pm"},     {0, 9, 7, false, "On day of event, 9:07 am"},
      {1, 14, 0, false, "1 day after event, 2:00 pm"},
      {-1, 8, 0, false, "1 day before event, 8:00 am"},
      {-3, 20, 15, false, "3 days before event, 8:15 pm"},
      {7, 12, 30, false, "7 days after event, 12:30 pm"},
  };
  for (const auto& c : cases) {
    c_EventTime t;
    t.SetAll(c.offset, c.hour, c.minute);
    // Text writes into a buffer supplied by the caller, sized by kTextMax.
    char out[c_EventTime::kTextMax];
    t.Text(c.noPrefix, out);
    EXPECT_STREQ(out, c.text);
  }
}

}  // namespace
