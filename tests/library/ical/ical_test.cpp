// Events to and from iCalendar: our own export read back, libical's expansion of what we write,
// and files in the shapes other calendars write.
#include <gtest/gtest.h>
#include <libical/ical.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "library/events/event_line.h"
#include "library/ical/ical_export.h"
#include "library/ical/ical_import.h"
#include "library/ical/ical_text.h"
#include "library/ical/recurrence_map.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_folder.h"

namespace {

using korvel::ical::ExportCalendar;
using korvel::ical::ImportPlan;
using korvel::ical::ReadCalendar;

// Takes a table of rules through the whole iCalendar path and compares days at the end. Fill turns
// the rows into events, ExportCalendar writes them as text, Read parses text into a plan, and
// Import applies the plan to a second store. The outcome is judged by event lines and by sets of
// day numbers, with libical as an independent reader of the same text. Other tests read fixture
// files shaped like foreign calendars. Dates here are given as year, month, day, while c_Date
// takes month, day, year.
int Day(int y, int m, int d) { return c_Date(m, d, y).GetDayNumber(); }

// One row of the table; Fill hands each value to the matching setter of an event. Members with
// defaults come last, so a row stops at the last value it needs.
struct Rule {
  const char* text;
  // In rows of kind 0 a zero weekday, month, day or year leaves that part open: {0, 0, 4, 12, 0,
  // 0} is 12 April of each year. Day 99 is the last day of a month. Kind 2 counts a weekday within
  // the month, with 6 for the last. Kind 3 repeats from its start date: weekday then gives the
  // unit (0 days, 1 weeks, 2 months, 3 years) and count the number of units.
  int kind, weekday, month, day, year, count;
  // These move a date after the rule has found it. Three of the four rows marked as not exact set
  // one of them; the fourth ties a counted weekday to a day of the month.
  int shift = 0, weekdayShift = 0, weekend = 0;
  int notBefore = 0, notAfter = 0;  // day numbers
  std::vector<int> suppressed = {};
  // The alarm row sets 1, 9, 30, -1: an alarm at 9:30 on the day before the event.
  int mode = 0, hour = 0, minute = 0, dayOffset = 0;
  // When false, the export lists the occurrences inside the window one by one, and the tests count
  // such rows under listed instead of exact.
  bool exact = true;  // RRULE (or one date) says it exactly
};

// Every rule kind and modifier, each with whether an RRULE can say it.
const std::vector<Rule>& Rules() {
  // Built once on first use and kept, so the references handed out stay valid across tests. Of the
  // 32 rows, 28 are exact.
  static const std::vector<Rule> rules = {
      {"One date", 0, 0, 3, 14, 2025, 0},
      {"Annual", 0, 0, 4, 12, 0, 0},
      {"Last day of February", 0, 0, 2, 99, 0, 0},
      {"Monthly on the 31st", 0, 0, 0, 31, 0, 0},
      {"Last day of each month", 0, 0, 0, 99, 0, 0},
      {"Mondays", 0, 2, 0, 0, 0, 0},
      {"Weekdays", 0, 9, 0, 0, 0, 0},
      {"Daily in January 2025", 0, 0, 0, 0, 0, 0, 0, 0, 0, Day(2025, 1, 1), Day(2025, 2, 1)},
      {"Every day of March", 0, 0, 3, 0, 0, 0},
      {"Friday the 13th", 0, 6, 0, 13, 0, 0},
      {"Fridays in May", 0, 6, 5, 0, 0, 0},
      {"Christmas on a Sunday", 0, 1, 12, 25, 0, 0},
      {"Thanksgiving", 2, 5, 11, 0, 0, 4},
      {"Last Monday of May", 2, 2, 5, 0, 0, 6},
      {"Second Tuesday", 2, 3, 0, 0, 0, 2},
      {"First Sunday of each month in 2026", 2, 1, 0, 0, 2026, 1},
      {"The 15th in 2027", 0, 0, 0, 15, 2027, 0},
      {"Every 10 days", 3, 0, 1, 1, 2024, 10},
      {"Every other week", 3, 1, 1, 1, 2024, 2},
      {"Monthly from 31 January", 3, 2, 1, 31, 2024, 1},
      {"Quarterly from 30 November", 3, 2, 11, 30, 2023, 3},
      {"Every other month from 31 March", 3, 2, 3, 31, 2024, 2},
      {"Leap day every 4 years", 3, 3, 2, 29, 2024, 4},
      {"Fortnightly until 2030", 3, 1, 6, 3, 2025, 2, 0, 0, 0, 0, Day(2030, 12, 31)},
      {"Wednesdays but two", 0, 4, 0, 0, 0, 0, 0, 0, 0, Day(2025, 1, 1), 0, {Day(2025, 3, 5), Day(2025, 3, 12)}},
      {"Fourth of July, 9:30 alarm the day before", 0, 0, 7, 4, 0, 0, 0, 0, 0, 0, 0, {}, 1, 9, 30, -1},
      {"June 1st, 2020 to 2040", 0, 0, 6, 1, 0, 0, 0, 0, 0, Day(2020, 6, 1), Day(2040, 6, 1)},
      {"Caf\xE9, bar; back\\slash", 0, 0, 8, 8, 0, 0},
      {"Observed Fourth of July", 0, 0, 7, 4, 0, 0, 0, 0, 3, 0, 0, {}, 0, 0, 0, 0, false},
      {"Day after New Year's Eve", 0, 0, 12, 31, 0, 0, 1, 0, 0, 0, 0, {}, 0, 0, 0, 0, false},
      {"Tuesday after May Day", 0, 0, 5, 1, 0, 0, 0, 3, 0, 0, 0, {}, 0, 0, 0, 0, false},
      {"First Monday if the 3rd", 2, 2, 0, 3, 0, 1, 0, 0, 0, 0, 0, {}, 0, 0, 0, 0, false},
  };
  return rules;
}

// A store with its group table and one list, ready for events. The table is declared first and so
// destroyed last, which keeps it alive for as long as the store points to it.
class Store {
 public:
  Store() {
    store.SetGroupTable(&groups);
    store.AddList("Work");
  }
  c_EventGroupTable groups;
  c_EventStore store;
  // The only list there is. Fill and Import both use it.
  const GUID& List() { return store.ListAt(0)->Id(); }
};

void Fill(Store& s) {
  for (const Rule& r : Rules()) {
    c_Event* e = s.store.NewEvent();
    e->SetText(r.text);
    e->SetRuleKind(r.kind);
    e->SetWeekday(r.weekday);
    e->SetMonth(r.month);
    e->SetDay(r.day);
    e->SetYear(r.year);
    e->SetCount(r.count);
    e->SetShiftDays(r.shift);
    e->SetWeekdayShift(r.weekdayShift);
    e->SetWeekendRule(r.weekend);
    e->SetNotBefore(r.notBefore);
    e->SetNotAfter(r.notAfter);
    // Each call adds one day on which the rule is not to occur, such as the two Wednesdays in
    // March 2025.
    for (int d : r.suppressed) e->AddSuppressedDate(d);
    e->GetTime()->SetMode(r.mode);
    e->GetTime()->SetHour(r.hour);
    e->GetTime()->SetMinute(r.minute);
    e->GetTime()->SetDayOffset(r.dayOffset);
    e->SetLookahead(7);
    e->SetListId(s.List());
    e->RecomputeFixedDay();
    // The id must be set before the event is stored and exported, because the export writes it as
    // the UID and the tests find the returned event by it.
    s.store.NewId(e);
    // The store gets the event itself and not a copy, so there is no DestroyEvent here. A fatal
    // assertion leaves only Fill, not the test that called it.
    ASSERT_NE(s.store.Add(e, false, nullptr), nullptr) << r.text;
  }
}

// The span for which inexact rules are written out date by date. It matches the default years of
// Read, so an occurrence listed by the export also falls inside the span being read.
korvel::ical::ExportOptions Window() {
  korvel::ical::ExportOptions o;
  o.from = c_Date(1, 1, 2020);
  o.to = c_Date(12, 31, 2035);
  return o;
}

ImportPlan Read(const std::string& text, int fromYear = 2020, int toYear = 2035) {
  ImportPlan plan;
  std::string error;
  // ASSERT cannot be used in a function that returns a value. A failed read is recorded with its
  // error text and the plan is returned as it stands.
  EXPECT_TRUE(ReadCalendar(text, {c_Date(1, 1, fromYear), c_Date(12, 31, toYear)}, &plan, &error)) << error;
  return plan;
}

// The callback ignores the category name it is given and sends each event to the store's one list.
// A dry run takes the same path.
korvel::ical::ImportCounts Import(Store& into, ImportPlan& plan, bool dryRun = false) {
  return korvel::ical::ApplyImport(into.store, plan, [&](const std::string&) { return into.List(); }, dryRun);
}

std::string LineOf(const c_Event& e) {
  c_Event copy;
  copy.CopyFrom(&e);
  // Events are stamped with different times as they are stored. Giving the copy a fixed stamp lets
  // two lines be equal when the rest is, and the event itself stays untouched.
  copy.SetTimestamp(1);
  char line[kEventLineBuffer];
  EXPECT_TRUE(copy.Format(line, true));
  return line;
}

// The days from..to on which the event occurs.
std::set<int> Days(c_Event& e, int from, int to) {
  std::set<int> days;
  // Both ends are included. From 1900 to 2100 this asks about 73,414 days for one event.
  for (int n = from; n <= to; ++n)
    if (e.OccursOnDayNumber(n)) days.insert(n);
  return days;
}

// The text without the X-KORVEL-RULE property: what a calendar sees that does not know it.
std::string WithoutRuleLines(std::string text) {
  std::string unfolded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "\r\n ") == 0) {
      // Two here and one from the loop skip the three characters of a fold, so "AB\r\n CD" becomes
      // "ABCD".
      i += 2;
      continue;
    }
    unfolded += text[i];
  }
  std::string out;
  size_t start = 0;
  while (start < unfolded.size()) {
    size_t end = unfolded.find("\r\n", start);
    // Text after the last line break counts as a line too. The start then moves past the end of
    // the text, which ends the loop.
    if (end == std::string::npos) end = unfolded.size();
    const std::string line = unfolded.substr(start, end - start);
    // A search that may match only at position 0 tests for a prefix, so the name inside some other
    // property's text does not count.
    if (line.rfind("X-KORVEL-RULE", 0) != 0) out += line + "\r\n";
    start = end + 2;
  }
  return out;
}

TEST(ICalExport, EveryRuleComesBackWholeFromItsOwnExport) {
  Store original;
  Fill(original);
  const auto exported = ExportCalendar(original.store, {}, Window());
  EXPECT_TRUE(exported.skipped.empty());
  int exact = 0;
  // Adds the flags as 0 or 1, giving 28 and leaving 4 rows to be listed.
  for (const Rule& r : Rules()) exact += r.exact;
  EXPECT_EQ(exported.exact, exact);
  EXPECT_EQ(exported.listed, static_cast<int>(Rules().size()) - exact);

  ImportPlan plan = Read(exported.text);
  // Not even the four inexact rules are expanded, because their X-KORVEL-RULE property brings back
  // the rule itself.
  EXPECT_EQ(plan.expanded, 0);
  Store copy;
  const auto counts = Import(copy, plan);
  EXPECT_EQ(counts.created, static_cast<int>(Rules().size()));
  for (c_Event* e = original.store.GetHead(); e; e = e->GetNext()) {
    GUID id = e->Id();
    c_Event* back = copy.store.FindById(&id);
    // The id survives as the UID, so an event is matched with its origin without comparing texts.
    ASSERT_NE(back, nullptr) << e->GetText();
    EXPECT_EQ(LineOf(*back), LineOf(*e));
    // Equal lines compare the stored fields, and equal days compare what the rule yields. Each can
    // catch a difference the other misses.
    EXPECT_EQ(Days(*back, Day(1900, 1, 1), Day(2100, 12, 31)), Days(*e, Day(1900, 1, 1), Day(2100, 12, 31)))
        << e->GetText();
  }

  // A second import of the same file changes nothing.
  ImportPlan again = Read(exported.text);
  const auto second = Import(copy, again);
  // The same ids with the same content count as unchanged, so importing a file again makes no
  // duplicates.
  EXPECT_EQ(second.created + second.updated, 0);
  EXPECT_EQ(second.unchanged, static_cast<int>(Rules().size()));
}

TEST(ICalExport, ExactRulesAgreeThroughTheirRRuleAlone) {
  Store original;
  Fill(original);
  ImportPlan plan = Read(WithoutRuleLines(ExportCalendar(original.store, {}, Window()).text));
  Store copy;
  Import(copy, plan);
  // Without the rule property an inexact rule comes back as several events. They are therefore
  // gathered by text and not looked up by a single id.
  std::map<std::string, std::vector<c_Event*>> byText;
  for (c_Event* e = copy.store.GetHead(); e; e = e->GetNext()) byText[e->GetText()].push_back(e);
  for (c_Event* e = original.store.GetHead(); e; e = e->GetNext()) {
    // The result can be dereferenced without a check, since Fill made each of these events from a
    // row with the same text.
    const Rule& r = *std::find_if(Rules().begin(), Rules().end(), [&](const Rule& x) { return e->GetText() == std::string(x.text); });
    // The key takes the same way as the imported text: to UTF-8 for the file and back to the code
    // page. A text with no match gives an empty vector, which the size check then reports.
    const auto& back = byText[korvel::ical::FromUtf8(korvel::ical::SummaryText(*e)).value()];
    if (r.exact) {
      // One event with the same rule: every day 1900 to 2100 agrees.
      ASSERT_EQ(back.size(), 1u) << r.text;
      EXPECT_EQ(Days(*back[0], Day(1900, 1, 1), Day(2100, 12, 31)), Days(*e, Day(1900, 1, 1), Day(2100, 12, 31)))
          << r.text;
      EXPECT_EQ(back[0]->Time().GetMode(), e->Time().GetMode()) << r.text;
      EXPECT_EQ(back[0]->Time().GetHour(), e->Time().GetHour()) << r.text;
      EXPECT_EQ(back[0]->Time().GetDayOffset(), e->Time().GetDayOffset()) << r.text;
    } else {
      // The occurrences of the window, one event each.
      std::set<int> days;
      // Joins the days of all the single events into one set. Only the window is compared, because
      // nothing outside it was listed.
      for (c_Event* b : back) days.merge(Days(*b, Day(2020, 1, 1), Day(2035, 12, 31)));
      EXPECT_EQ(days, Days(*e, Day(2020, 1, 1), Day(2035, 12, 31))) << r.text;
    }
  }
}

TEST(ICalExport, LibicalExpandsEachRRuleToOurOccurrences) {
  Store original;
  Fill(original);
  const std::string text = ExportCalendar(original.store, {}, Window()).text;
  icalcomponent* cal = icalparser_parse_string(text.c_str());
  ASSERT_NE(cal, nullptr);
  EXPECT_EQ(icalcomponent_count_errors(cal), 0);
  int checked = 0;
  for (icalcomponent* v = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); v;
       v = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
    icalproperty* rrule = icalcomponent_get_first_property(v, ICAL_RRULE_PROPERTY);
    // Single dates and listed occurrences carry no RRULE, so there is nothing for libical to
    // expand.
    if (!rrule) continue;
    GUID id{};
    // The UID is the event's id in braces, the form CLSIDFromString reads, and so leads back to
    // the event it came from.
    ASSERT_EQ(CLSIDFromString(icalcomponent_get_uid(v), &id), S_OK);
    c_Event* e = original.store.FindById(&id);
    ASSERT_NE(e, nullptr);
    const icaltimetype start = icalcomponent_get_dtstart(v);
    // Many of the rules have no end, so the comparison needs one. A start on 5 March 2025 is
    // followed up to 1 March 2125.
    const int first = Day(start.year, start.month, start.day), last = Day(start.year + 100, start.month, 1);
    std::set<int> excluded;
    // The iterator below sees only the RRULE. Suppressed days are in separate EXDATE properties
    // and have to be taken out by hand.
    for (icalproperty* p = icalcomponent_get_first_property(v, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(v, ICAL_EXDATE_PROPERTY)) {
      const icaltimetype x = icalproperty_get_exdate(p);
      excluded.insert(Day(x.year, x.month, x.day));
    }
    std::set<int> expanded;
    icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(rrule), start);
    // A null time ends a rule that has a last date; the break ends one that would go on past the
    // span.
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t); t = icalrecur_iterator_next(it)) {
      const int n = Day(t.year, t.month, t.day);
      if (n > last) break;
      if (!excluded.count(n)) expanded.insert(n);
    }
    icalrecur_iterator_free(it);
    EXPECT_EQ(expanded, Days(*e, first, last)) << e->GetText();
    ++checked;
  }
  // The components and properties taken from the calendar belong to it, so it is freed only after
  // the last of them has been used.
  icalcomponent_free(cal);
  // Without this the test would also pass if each VEVENT had been skipped for want of an RRULE.
  EXPECT_GT(checked, 20);
}

TEST(ICalExport, PluginDaysAndProgramLaunches) {
  Store s;
  c_Event* launch = s.store.NewEvent();
  launch->SetText("/usr/bin/backup --all");
  launch->SetApplication(1);
  launch->SetListId(s.List());
  s.store.NewId(launch);
  ASSERT_NE(s.store.Add(launch, false, nullptr), nullptr);
  const std::vector<korvel::ical::DayItem> items = {{c_Date(4, 20, 2025), "Easter", "Easter"},
                                                    {c_Date(4, 20, 2040), "Easter", "Easter"}};
  const auto result = ExportCalendar(s.store, items, Window());
  // The launch is the store's only event and counts in neither group; it appears under skipped
  // instead.
  EXPECT_EQ(result.exact + result.listed, 0);
  ASSERT_EQ(result.skipped.size(), 1u);  // a launch stays on this machine
  // Of the two Easter items, 2040 lies beyond the window's end in 2035.
  EXPECT_EQ(result.dayItems, 1);         // the one inside the window
  EXPECT_NE(result.text.find("SUMMARY:Easter"), std::string::npos);
  EXPECT_NE(result.text.find("DTSTART;VALUE=DATE:20250420"), std::string::npos);
  // The command must not appear in the text at all, not even in a summary or comment.
  EXPECT_EQ(result.text.find("backup"), std::string::npos);
}

TEST(ICalImport, ALaunchWrittenIntoAFileIsNeverMade) {
  // A hand-made line asking for a program launch, under an id its UID stands for.
  c_Event ev;
  ev.SetText("rm -rf ~");
  ev.SetApplication(1);
  ev.SetDay(1);
  const GUID id = korvel::ical::IdForUid("evil@example");
  ev.SetId(&id);
  char line[kEventLineBuffer];
  // Formats a genuine event line, so the rule property in the text below is well formed and the
  // refusal is not a parse error.
  ASSERT_TRUE(ev.Format(line, true));
  const std::string text = std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:evil@example\r\n") +
                           "DTSTART;VALUE=DATE:20250101\r\nSUMMARY:rm -rf ~\r\nX-KORVEL-RULE:" + line +
                           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  ImportPlan plan = Read(text);
  // The entry also has a date and a summary that would make an ordinary event. It is dropped
  // whole, not imported without the launch.
  EXPECT_TRUE(plan.events.empty());
  ASSERT_EQ(plan.skipped.size(), 1u);
  EXPECT_NE(plan.skipped[0].find("program launch"), std::string::npos);
}

std::string Fixture(const std::string& name) {
  return korvel::testing::ReadAll(std::string(KORVEL_SOURCE_DIR) + "/tests/fixtures/ical/" + name);
}

// The pointer belongs to the plan and is valid only while the plan lives. The first event with the
// text wins, and none gives null, so callers assert first.
const c_Event* ByText(const ImportPlan& plan, const std::string& text) {
  for (const auto& e : plan.events)
    if (e.event->GetText() == text) return e.event.get();
  return nullptr;
}

TEST(ICalImport, APhonesBirthdayList) {
  ImportPlan plan = Read(Fixture("phone-birthdays.ics"));
  EXPECT_EQ(plan.vevents, 3);
  // Two rules and the one skipped name account for the three entries.
  EXPECT_EQ(plan.ruled, 2);
  const c_Event* anna = ByText(plan, "Anna Schmidt\x92s birthday");  // the apostrophe of the code page
  ASSERT_NE(anna, nullptr);
  EXPECT_EQ(anna->GetRuleKind(), 0);
  EXPECT_EQ(anna->GetMonth(), 4);
  EXPECT_EQ(anna->GetDay(), 12);
  // Year 0 makes the birthday recur yearly. The year of birth is not lost: it is kept as the first
  // possible day and as the reference year.
  EXPECT_EQ(anna->GetYear(), 0);
  EXPECT_EQ(anna->GetNotBefore(), Day(1985, 4, 12));
  EXPECT_EQ(anna->GetReferenceYear(), 1985);
  const c_Event* jo = ByText(plan, "Jo's birthday");
  ASSERT_NE(jo, nullptr);
  EXPECT_EQ(jo->GetMonth(), 2);
  EXPECT_EQ(jo->GetDay(), 29);
  // A name the code page cannot hold is not stored as something else.
  ASSERT_EQ(plan.skipped.size(), 1u);
  EXPECT_NE(plan.skipped[0].find("code page"), std::string::npos);
}

TEST(ICalImport, AWebCalendarsMeetingsInTheirTimeZone) {
  // Must be in force before the file is read, since that is when times are turned into local ones.
  korvel::test::ScopedEnv tz("TZ", "Europe/Berlin");

  ImportPlan plan = Read(Fixture("web-meetings.ics"), 2025, 2026);
  EXPECT_EQ(plan.vevents, 4);
  const c_Event* standup = ByText(plan, "Team stand-up");
  ASSERT_NE(standup, nullptr);
  EXPECT_EQ(standup->GetRuleKind(), 0);
  // Weekday 2 is Monday, and 6 January 2025, the first day allowed, is one.
  EXPECT_EQ(standup->GetWeekday(), 2);
  EXPECT_EQ(standup->GetNotBefore(), Day(2025, 1, 6));
  EXPECT_EQ(standup->GetNotAfter(), Day(2025, 12, 22));
  ASSERT_EQ(standup->GetSuppressedCount(), 1);
  EXPECT_EQ(standup->GetSuppressedDate(0), Day(2025, 4, 21));
  // The alarm 15 minutes before 10:00.
  EXPECT_EQ(standup->Time().GetMode(), 1);
  EXPECT_EQ(standup->Time().GetHour(), 9);
  EXPECT_EQ(standup->Time().GetMinute(), 45);
  EXPECT_EQ(plan.events[0].category, "Work");

  // COUNT becomes the last occurrence: the sixth second Tuesday.
  const c_Event* board = ByText(plan, "Board meeting");
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->GetRuleKind(), 2);
  EXPECT_EQ(board->GetCount(), 2);
  EXPECT_EQ(board->GetWeekday(), 3);
  // The second Tuesdays run 14 January, 11 February, 11 March, 8 April, 13 May and 10 June, so a
  // count of six ends on the last of these.
  EXPECT_EQ(board->GetNotAfter(), Day(2025, 6, 10));
  EXPECT_EQ(board->Time().GetHour(), 18);

  // Twice a day has no rule of ours: one event on each of its two days.
  int shifts = 0;
  for (const auto& e : plan.events) shifts += e.event->GetText() == std::string("Shift handover");
  EXPECT_EQ(shifts, 2);
  // Counts entries that had to be expanded, not the events made from them: one entry here, two
  // events above.
  EXPECT_EQ(plan.expanded, 1);
  std::set<std::string> skipped(plan.skipped.begin(), plan.skipped.end());
  EXPECT_EQ(plan.skipped.size(), 2u);  // the cancelled lunch and the to-do
}

TEST(ICalImport, UniversalTimesBecomeLocalOnes) {
  korvel::test::ScopedEnv tz("TZ", "UTC");

  ImportPlan plan = Read(Fixture("web-meetings.ics"), 2025, 2026);
  const c_Event* standup = ByText(plan, "Team stand-up");
  ASSERT_NE(standup, nullptr);
  // Berlin is one hour ahead in January, so 10:00 there is 9:00 in UTC, and 15 minutes earlier is
  // 8:45.
  EXPECT_EQ(standup->Time().GetHour(), 8);  // 10:00 in Berlin in January, less the 15 minutes
  EXPECT_EQ(standup->Time().GetMinute(), 45);
}

TEST(ICalImport, AHolidayFeedAndItsSecondImport) {
  ImportPlan plan = Read(Fixture("holiday-feed.ics"), 2024, 2028);
  EXPECT_EQ(plan.vevents, 300);
  // 294 one-day holidays and six of three days each.
  EXPECT_EQ(plan.ruled, 294);
  EXPECT_EQ(plan.expanded, 6);
  // The six longer holidays give one event per day, 6 times 3, which makes 312 events from 300
  // entries.
  EXPECT_EQ(plan.events.size(), 294u + 18u);
  Store s;
  const auto first = Import(s, plan);
  EXPECT_EQ(first.created, 312);
  EXPECT_EQ(s.store.GetEventCount(), 312);
  ImportPlan again = Read(Fixture("holiday-feed.ics"), 2024, 2028);
  const auto second = Import(s, again);
  // The 18 events from expanded entries must get the same ids on each read, or they would be
  // created a second time here.
  EXPECT_EQ(second.unchanged, 312);
  EXPECT_EQ(s.store.GetEventCount(), 312);

  // An edited entry replaces its event; the user's group stays.
  std::string edited = Fixture("holiday-feed.ics");
  // The 19 characters are the whole line with its line break. Including the break keeps the search
  // from stopping at a name such as "Holiday 70".
  edited.replace(edited.find("SUMMARY:Holiday 7\r\n"), 19, "SUMMARY:Holiday seven\r\n");
  GUID id = korvel::ical::IdForUid("holiday-007@holidays.example");
  // The file knows nothing of this group. It is set before the third import to show that an update
  // keeps it.
  s.store.FindById(&id)->SetGroupId(3);
  ImportPlan third = Read(edited, 2024, 2028);
  const auto counts = Import(s, third);
  EXPECT_EQ(counts.updated, 1);
  EXPECT_EQ(counts.unchanged, 311);
  // Looked up again by id after the import, so the check does not rely on a pointer from before
  // the update.
  c_Event* seven = s.store.FindById(&id);
  ASSERT_NE(seven, nullptr);
  EXPECT_STREQ(seven->GetText(), "Holiday seven");
  EXPECT_EQ(seven->GetGroupId(), 3);
}

TEST(ICalImport, AFileThatIsNotWholeChangesNothing) {
  // Each case pairs a text with words its error must contain. The last one is built with an
  // explicit length, because a plain literal would end at its NUL.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {Fixture("malformed.ics"), "DTSTART"},
      {"hello world\n", "not an iCalendar file"},
      {"BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:x\r\nDTSTART:20250301\r\nSUMMARY:cut", "not an iCalendar file"},
      {std::string("BEGIN:VCALENDAR\0\r\nEND:VCALENDAR\r\n", 32), "NUL"},
  };
  for (const auto& [text, why] : cases) {
    ImportPlan plan;
    std::string error;
    EXPECT_FALSE(ReadCalendar(text, {c_Date(1, 1, 2020), c_Date(1, 1, 2030)}, &plan, &error)) << why;
    EXPECT_NE(error.find(why), std::string::npos) << error;
    // A refused file leaves the plan empty, so nothing read before the fault can be applied by
    // mistake.
    EXPECT_TRUE(plan.events.empty());
  }
}

TEST(ICalImport, ADryRunCountsWithoutChanging) {
  ImportPlan plan = Read(Fixture("phone-birthdays.ics"));
  Store s;
  const auto counts = Import(s, plan, true);
  // The dry run reports the two events a real import would create, while the store stays empty.
  EXPECT_EQ(counts.created, 2);
  EXPECT_EQ(s.store.GetEventCount(), 0);
}

TEST(ICalText, UidsAndTexts) {
  const GUID a = korvel::ical::IdForUid("birthday-anna@phone.example");
  // The id depends on the UID alone, which is what lets a later import find the same event. One
  // character less gives a different id.
  EXPECT_TRUE(a == korvel::ical::IdForUid("birthday-anna@phone.example"));
  EXPECT_FALSE(a == korvel::ical::IdForUid("birthday-anna@phone.exampl"));
  GUID ours{};
  ASSERT_EQ(CLSIDFromString("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}", &ours), S_OK);
  // A UID that already is an id in braces is taken as it stands, so events exported from here
  // return under their own ids.
  EXPECT_TRUE(korvel::ical::IdForUid("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}") == ours);
  // The two-byte é becomes E9 and the three-byte euro sign 80, their places in Windows-1252.
  EXPECT_EQ(korvel::ical::FromUtf8("Caf\xC3\xA9 \xE2\x82\xAC").value(), "Caf\xE9 \x80");
  // The first is valid UTF-8 for a character the code page lacks. The others are malformed: a
  // sequence cut short, an overlong slash and an encoded surrogate. All four give no value rather
  // than a substitute character.
  for (const char* bad : {"\xE6\x9D\x8E", "\xC3", "\xC0\xAF", "\xED\xA0\x80"})
    EXPECT_FALSE(korvel::ical::FromUtf8(bad).has_value()) << bad;
}

}  // namespace
