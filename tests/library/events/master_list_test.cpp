// The master list's model: which events the filters show, bulk presets, moves and drops that
// keep the chain whole, exports, and the reopen entries.
#include "library/events/master_list.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/library/events/store_helpers.h"
#include "tests/support/test_folder.h"

namespace {

using namespace korvel::events;

// One calendar: two lists, a group table and six events of different kinds.
struct Calendar {
  // The constructor hands the store this table's address. Declared before the store, it is
  // destroyed after it, so the pointer stays good for the store's whole life.
  c_EventGroupTable groups;
  c_EventStore store;
  // Plug-in events live in a store of their own, which MasterRows takes as a second argument.
  // Moves, deletions and bulk changes get only the first store, and the tests check that the count
  // here stays 1.
  c_EventStore plugins;
  c_EventList* personal;
  c_EventList* work;
  Calendar() {
    groups.push_back(c_EventGroup{});
    groups.back().name = "Family";
    groups.back().id = 1;
    groups.push_back(c_EventGroup{});
    groups.back().name = "Office";
    groups.back().id = 2;
    store.SetGroupTable(&groups);
    personal = store.ListAt(store.AddList("Personal"));
    work = store.ListAt(store.AddList("Work"));
    // The order of these calls is the store's chain order, on which the expected strings below
    // depend. The numbers are month, day and year. A zero leaves that part open: year 0 gives a
    // yearly event, and three zeros give one with no fixed date.
    Add("Dentist", personal, 3, 14, 2025);
    Add("Team meeting", work, 0, 0, 0)->SetWeekday(6);  // Fridays; 14 March 2025 is one
    c_Event* birthday = Add("Birthday of ANNA", personal, 3, 14, 0);
    birthday->SetGroupId(1);
    c_Event* backup = Add("Launch backup", work, 0, 0, 0);
    backup->SetApplication(1);
    backup->SetGroupId(2);
    Add("Alarm call", personal, 6, 1, 2025)->GetTime()->SetMode(1);
    Add("Conference", personal, 5, 20, 2026);
    // Easter carries the id of the Personal list though it sits in the other store, so a filter on
    // that list has to find it in both stores.
    c_Event* easter = korvel::testing::MakeEvent(plugins, "Easter", 4, 20, 2025);
    easter->SetPluginEvent(1);
    easter->SetListId(personal->Id());
    plugins.Add(easter, false, nullptr);
  }
  c_Event* Add(const char* text, c_EventList* list, int month, int day, int year) {
    c_Event* ev = korvel::testing::AddEvent(store, text, month, day, year);
    ev->SetListId(list->Id());
    return ev;
  }
  c_Event* Find(const char* text) {
    // User events are searched first, by exact text, and the plug-in store only when none matches.
    // Callers use the result at once, so the texts they pass must be spelled as in the
    // constructor.
    for (c_Event* e = store.GetHead(); e; e = e->GetNext())
      if (std::string(e->GetText()) == text) return e;
    return plugins.FindByText(text);
  }
};

// Joins the texts with commas in row order, so one string comparison checks both which rows are
// there and their order. No rows give an empty string.
std::string Texts(const std::vector<c_Event*>& rows) {
  std::string out;
  for (const c_Event* e : rows) out += std::string(out.empty() ? "" : ",") + e->GetText();
  return out;
}

// The cases share one calendar. A sort by text that reordered the store's chain, and not just the
// returned rows, would therefore break the store-order cases that follow it.
TEST(MasterRowsTest, FiltersCombine) {
  Calendar c;
  // Four events fall on this day: Dentist by its full date, Team meeting by its weekday, the
  // birthday because its year is open, and Launch backup because it has no date parts at all.
  const int march14 = c_Date(3, 14, 2025).GetDayNumber();
  using Set = std::function<void(MasterFilters&)>;
  const Set none = [](MasterFilters&) {};
  // For the obsolete cases, the date decides about events with a full date. Conference, on 20 May
  // 2026, is obsolete as of 1 January 2030 but not as of 31 December 2025. Events with an open
  // year stay current. With the 2025 date the two filters split the seven rows into three obsolete
  // and four current ones.
  struct Case {
    const char* name;
    Set set;
    bool alphabetical;
    const char* rows;
  } cases[] = {
      {"no filter, store order", none, false,
       "Dentist,Team meeting,Birthday of ANNA,Launch backup,Alarm call,Conference,Easter"},
      {"no filter, by text; plug-in rows stay last", none, true,
       "Alarm call,Birthday of ANNA,Conference,Dentist,Launch backup,Team meeting,Easter"},
      {"a text in capitals finds it in lower case", [&](MasterFilters& f) { f.text = "DENT"; }, false, "Dentist"},
      {"a text in lower case finds capitals", [&](MasterFilters& f) { f.text = "anna"; }, false, "Birthday of ANNA"},
      {"date", [&](MasterFilters& f) { f.dayNumber = march14; }, false, "Dentist,Team meeting,Birthday of ANNA,Launch backup"},
      {"date and list", [&](MasterFilters& f) { f.dayNumber = march14; f.list = c.personal; }, false, "Dentist,Birthday of ANNA"},
      {"list takes plug-in events of it too", [&](MasterFilters& f) { f.list = c.personal; }, false,
       "Dentist,Birthday of ANNA,Alarm call,Conference,Easter"},
      {"group", [&](MasterFilters& f) { f.groupId = 2; }, false, "Launch backup"},
      {"applications", [&](MasterFilters& f) { f.other = kOtherApplications; }, false, "Launch backup"},
      {"alarms", [&](MasterFilters& f) { f.other = kOtherAlarms; }, false, "Alarm call"},
      {"obsolete only on or before 1 January 2030",
       [&](MasterFilters& f) { f.obsolete = kObsoleteOnly; f.obsoleteDate = c_Date(1, 1, 2030); }, false, "Dentist,Alarm call,Conference,Easter"},
      {"obsolete only in 2025 leaves out the 2026 event",
       [&](MasterFilters& f) { f.obsolete = kObsoleteOnly; f.obsoleteDate = c_Date(12, 31, 2025); }, false, "Dentist,Alarm call,Easter"},
      {"non-obsolete only in 2025",
       [&](MasterFilters& f) { f.obsolete = kObsoleteCurrent; f.obsoleteDate = c_Date(12, 31, 2025); }, false,
       "Team meeting,Birthday of ANNA,Launch backup,Conference"},
      {"text and group together", [&](MasterFilters& f) { f.text = "a"; f.groupId = 1; }, false, "Birthday of ANNA"},
  };
  // Each case starts from new default filters and sets only the fields it is about, so nothing
  // carries over from the case before.
  for (const Case& k : cases) {
    MasterFilters filters;
    k.set(filters);
    EXPECT_EQ(Texts(MasterRows(c.store, &c.plugins, filters, k.alphabetical)), k.rows) << k.name;
  }
}

// The filter takes a position in the table and gives back the group's id. The ids 7 and 9 differ
// from the positions 0 and 1, so returning the position by mistake would fail. Positions 5 and -1
// both fall back to the first entry, but an empty or null table gives -1.
TEST(MasterRowsTest, TheGroupFilterReadsTheTableSafely) {
  c_EventGroupTable table;
  EXPECT_EQ(GroupFilterId(&table, 0), -1) << "no groups: no filter";
  EXPECT_EQ(GroupFilterId(nullptr, 0), -1);
  table.push_back(c_EventGroup{});
  table.back().id = 7;
  table.push_back(c_EventGroup{});
  table.back().id = 9;
  EXPECT_EQ(GroupFilterId(&table, 1), 9);
  EXPECT_EQ(GroupFilterId(&table, 5), 7) << "out of range: the first group";
  EXPECT_EQ(GroupFilterId(&table, -1), 7);
}

// A preset of -1 stands for no shared value, both when the events differ and when there are none.
// It is distinct from 0, which Dentist and Alarm call share as their group. For lists, a null
// pointer plays the same part.
TEST(MasterBulkTest, PresetsAreTheSharedValueOrNone) {
  Calendar c;
  auto group = [](const c_Event& e) { return e.GetGroupId(); };
  auto lookahead = [](const c_Event& e) { return e.GetLookahead(); };
  struct Case {
    std::vector<const char*> events;
    int group, lookahead;
    c_EventList* list;
  } cases[] = {
      {{"Dentist", "Alarm call"}, 0, c_Event::kDefaultLookahead, c.personal},
      {{"Birthday of ANNA", "Launch backup"}, -1, c_Event::kDefaultLookahead, nullptr},
      {{"Launch backup"}, 2, c_Event::kDefaultLookahead, c.work},
      {{}, -1, -1, nullptr},
  };
  // Both events of the first case get the same lookahead, other than the default, and that case's
  // expectation is changed to match. The other cases use neither event, so they keep the default.
  c.Find("Dentist")->SetLookahead(5);
  c.Find("Alarm call")->SetLookahead(5);
  cases[0].lookahead = 5;
  for (const Case& k : cases) {
    std::vector<c_Event*> events;
    for (const char* t : k.events) events.push_back(c.Find(t));
    EXPECT_EQ(SharedValue(events, group), k.group) << events.size();
    EXPECT_EQ(SharedValue(events, lookahead), k.lookahead) << events.size();
    EXPECT_EQ(SharedList(c.store, events), k.list) << events.size();
  }
  // A deleted list is no shared list.
  c.personal->SetDeleted(1);
  // These two events shared the Personal list in the first case. Only the list's deleted mark has
  // changed since, so the null result comes from that mark.
  EXPECT_EQ(SharedList(c.store, {c.Find("Dentist"), c.Find("Alarm call")}), nullptr);
}

TEST(MasterBulkTest, AChangeGoesToEveryUserEventAndPassesOverPluginEvents) {
  Calendar c;
  std::vector<c_Event*> events{c.Find("Dentist"), c.Find("Team meeting"), c.Find("Easter")};
  // The change is passed in as a function, so the rule about skipping plug-in events sits in
  // ChangeEach and not in each change. Easter keeps group 0, the value it had before.
  ChangeEach(c.store, events, [](c_Event& e) { e.SetGroupId(2); });
  EXPECT_EQ(c.Find("Dentist")->GetGroupId(), 2);
  EXPECT_EQ(c.Find("Team meeting")->GetGroupId(), 2);
  EXPECT_EQ(c.Find("Easter")->GetGroupId(), 0);
}

// The chain's length in both directions; both must equal the store's count.
void ExpectWholeChain(c_EventStore& store, const std::string& what) {
  // Both directions are counted because each event has a link either way. A move that mended only
  // the next links would still count right forwards and come out wrong backwards.
  int forward = 0, backward = 0;
  for (c_Event* e = store.GetHead(); e; e = e->GetNext()) ++forward;
  for (c_Event* e = store.GetTail(); e; e = e->GetPrevious()) ++backward;
  EXPECT_EQ(forward, store.GetEventCount()) << what;
  EXPECT_EQ(backward, store.GetEventCount()) << what;
}

// Rows 0 to 5 are the user events and row 6 is Easter. An arrow moves one row, and `to` only tells
// its direction. For a drop, `to` is the row where the event ends up: Team meeting dropped from 1
// to 3 lands behind Launch backup, at position 3. A drop on row 6 is held to the last user
// position, 5.
TEST(MasterMoveTest, ArrowsAndDropsMoveTheEventInTheChain) {
  struct Case {
    const char* name;
    bool drop;     // a drop from `from` to `to`, else an arrow on `from` (up when to < from)
    int from, to;
    bool moved;
    const char* chain;
  } cases[] = {
      {"up", false, 2, 1, true, "Dentist,Birthday of ANNA,Team meeting,Launch backup,Alarm call,Conference"},
      {"down", false, 0, 1, true, "Team meeting,Dentist,Birthday of ANNA,Launch backup,Alarm call,Conference"},
      {"the first row up", false, 0, -1, false, "Dentist,Team meeting,Birthday of ANNA,Launch backup,Alarm call,Conference"},
      {"the last user row down onto a plug-in row", false, 5, 6, false,
       "Dentist,Team meeting,Birthday of ANNA,Launch backup,Alarm call,Conference"},
      {"drop to the top", true, 4, 0, true, "Alarm call,Dentist,Team meeting,Birthday of ANNA,Launch backup,Conference"},
      {"drop further down", true, 1, 3, true, "Dentist,Birthday of ANNA,Launch backup,Team meeting,Alarm call,Conference"},
      {"drop among the plug-in rows goes after the last user row", true, 0, 6, true,
       "Team meeting,Birthday of ANNA,Launch backup,Alarm call,Conference,Dentist"},
      {"a plug-in row is not dropped", true, 6, 0, false,
       "Dentist,Team meeting,Birthday of ANNA,Launch backup,Alarm call,Conference"},
  };
  for (const Case& k : cases) {
    // Each case needs a new calendar because a move changes the chain for good.
    Calendar c;
    // With no filter and in store order, a user event's row number equals its position in the
    // chain, so the indexes in the table can be read against the expected chains.
    std::vector<c_Event*> rows = MasterRows(c.store, &c.plugins, {}, false);
    const bool moved = k.drop ? DropRow(c.store, rows, k.from, k.to) : StepRow(c.store, rows, k.from, k.to < k.from);
    EXPECT_EQ(moved, k.moved) << k.name;
    EXPECT_EQ(korvel::testing::ChainTexts(c.store), k.chain) << k.name;
    EXPECT_EQ(korvel::testing::ChainTextsBackwards(c.store), k.chain) << k.name;
    ExpectWholeChain(c.store, k.name);
    EXPECT_EQ(c.plugins.GetEventCount(), 1) << k.name;
    // The user rows the dialog keeps follow the chain.
    std::vector<c_Event*> userRows;
    // StepRow and DropRow also reorder the vector they are given. Easter is left out here because
    // it is not in the store's chain that the rows are compared with.
    for (c_Event* e : rows)
      if (!e->GetPluginEvent()) userRows.push_back(e);
    EXPECT_EQ(Texts(userRows), k.chain) << k.name;
  }
}

// Events hidden by the filter lie between the shown ones in the chain, so a step in the list can
// be more than one step in the chain.
TEST(MasterMoveTest, AMoveInAFilteredListGoesAgainstTheShownNeighbour) {
  Calendar c;
  MasterFilters personal;
  personal.list = c.personal;
  std::vector<c_Event*> rows = MasterRows(c.store, nullptr, personal, false);
  ASSERT_EQ(Texts(rows), "Dentist,Birthday of ANNA,Alarm call,Conference");
  // Launch backup is hidden and stands between the two in the chain. Moving Alarm call by a single
  // chain position would only pass Launch backup and leave the shown order as it was, so it has to
  // go directly before Birthday of ANNA.
  ASSERT_TRUE(StepRow(c.store, rows, 2, true));  // "Alarm call" before "Birthday of ANNA"
  EXPECT_EQ(korvel::testing::ChainTexts(c.store),
            "Dentist,Team meeting,Alarm call,Birthday of ANNA,Launch backup,Conference");
  // This move names its events directly, not by row number. The hidden events keep their order
  // among themselves.
  ASSERT_TRUE(MoveBeforeRow(c.store, c.Find("Conference"), c.Find("Dentist"), rows));
  EXPECT_EQ(korvel::testing::ChainTexts(c.store),
            "Conference,Dentist,Team meeting,Alarm call,Birthday of ANNA,Launch backup");
  ExpectWholeChain(c.store, "filtered");
}

TEST(MasterDeleteTest, DeletingPassesOverPluginEvents) {
  Calendar c;
  // The list of pointers is complete before the call, so no lookup runs on a chain that is already
  // being changed. The result counts deleted events, not those passed in: three go in and Easter
  // is passed over, which gives 2.
  EXPECT_EQ(DeleteEvents(c.store, {c.Find("Dentist"), c.Find("Easter"), c.Find("Conference")}), 2);
  EXPECT_EQ(korvel::testing::ChainTexts(c.store), "Team meeting,Birthday of ANNA,Launch backup,Alarm call");
  ExpectWholeChain(c.store, "delete");
  EXPECT_EQ(c.plugins.GetEventCount(), 1);
}

TEST(MasterExportTest, EachEventKeepsItsListAndEachListIsWrittenOnce) {
  Calendar c;
  korvel::testing::TestFolder folder;
  const std::string file = folder.File("two.evt");
  std::vector<c_Event*> chosen{c.Find("Dentist"), c.Find("Team meeting"), c.Find("Alarm call")};
  // Kept as text before the export, to show that writing a selection leaves the store's own order
  // and contents alone.
  const std::string before = korvel::testing::ChainTexts(c.store);
  ASSERT_TRUE(ExportEvents(c.store, chosen, file));
  EXPECT_EQ(korvel::testing::ChainTexts(c.store), before);
  const std::string text = korvel::testing::ReadAll(file);
  // Two of the chosen events belong to Personal, so writing the list once per event would repeat
  // its name. Equal first and last positions rule that out. They would also be equal if the name
  // were absent, which the reload below covers by looking the list up.
  EXPECT_EQ(text.find("Personal"), text.rfind("Personal")) << text;
  EXPECT_NE(text.find("Work"), std::string::npos);

  // A new store knows nothing of this calendar's lists, so a list found by an event's id must have
  // come from the file.
  c_EventStore fresh;
  fresh.Load(file.c_str(), c_EventStore::kLoadEventsFile, false, false);
  ASSERT_EQ(fresh.GetEventCount(), 3);
  for (c_Event* e = fresh.GetHead(); e; e = e->GetNext()) {
    const c_EventList* list = fresh.FindListByGuid(&e->GetListId(), true);
    ASSERT_NE(list, nullptr) << e->GetText();
    EXPECT_EQ(list->Name(), std::string(e->GetText()) == "Team meeting" ? "Work" : "Personal") << e->GetText();
  }
}

TEST(ReopenEntriesTest, UpcomingAndPastEntriesInTheirOrders) {
  c_EventStore store;
  store.AddList("Personal");
  const c_Date today(3, 5, 2025);
  const int t = today.GetDayNumber();
  // Acknowledged today, next occurring in 3 days.
  c_Event* later = korvel::testing::AddEvent(store, "Later", 3, 8, 2025);
  later->SetAcknowledgedDay(t);
  // Acknowledged today, occurring today.
  c_Event* now = korvel::testing::AddEvent(store, "Now", 3, 5, 2025);
  now->SetAcknowledgedDay(t);
  // Acknowledged today with nothing in its lookahead: listed last.
  c_Event* far = korvel::testing::AddEvent(store, "Far", 12, 1, 2025);
  far->SetAcknowledgedDay(t);
  // 1 December is 271 days after 5 March, far beyond a lookahead of 10. The entry is still listed,
  // marked as outside the window and given today's day number.
  far->SetLookahead(10);
  // Not acknowledged today: not listed above.
  korvel::testing::AddEvent(store, "Open", 3, 6, 2025)->SetAcknowledgedDay(t - 1);
  // Daily, remaining until acknowledged, acknowledged through yesterday: three past days.
  c_Event* daily = korvel::testing::AddEvent(store, "Pills", 0, 0, 0);
  daily->SetRemainUntilAcknowledged(1);
  daily->SetPastAcknowledgedThrough(t - 1);
  // The start at t - 3 and the acknowledgement through t - 1 bound the daily event to the days t -
  // 3, t - 2 and t - 1.
  daily->SetNotBefore(t - 3);
  // Another past occurrence on the same day as one of the pills: store order.
  c_Event* once = korvel::testing::AddEvent(store, "Once", 3, 3, 2025);
  once->SetPastAcknowledgedThrough(t - 1);

  ReopenEntries e = CollectReopenEntries(store, nullptr, today, 14);
  // Far and Now both carry day t, yet Far comes last: entries inside their window go first, and
  // only then does the day decide.
  ASSERT_EQ(e.upcoming.size(), 3u);
  EXPECT_STREQ(e.upcoming[0].event->GetText(), "Now");
  EXPECT_EQ(e.upcoming[0].dayNumber, t);
  EXPECT_STREQ(e.upcoming[1].event->GetText(), "Later");
  EXPECT_EQ(e.upcoming[1].dayNumber, t + 3);
  EXPECT_STREQ(e.upcoming[2].event->GetText(), "Far");
  EXPECT_FALSE(e.upcoming[2].inWindow);
  EXPECT_EQ(e.upcoming[2].dayNumber, t);

  ASSERT_EQ(e.past.size(), 4u);
  // Past entries run from the newest day to the oldest. On the shared day, t - 2, Pills precedes
  // Once because it was added to the store first.
  const int days[] = {t - 1, t - 2, t - 2, t - 3};
  const char* texts[] = {"Pills", "Pills", "Once", "Pills"};
  for (std::size_t i = 0; i < e.past.size(); ++i) {
    EXPECT_EQ(e.past[i].dayNumber, days[i]) << i;
    EXPECT_STREQ(e.past[i].event->GetText(), texts[i]) << i;
  }

  // The lower "Reopen" on one pill entry reopens all of them.
  ReopenPast(*daily, e.past);
  // The acknowledgement is one day number for the whole event, not one per occurrence, so clearing
  // it reopens all three days. Their entries also leave the vector passed in, which shrinks from
  // four to one.
  EXPECT_EQ(daily->GetPastAcknowledgedThrough(), 0);
  ASSERT_EQ(e.past.size(), 1u);
  EXPECT_STREQ(e.past[0].event->GetText(), "Once");
  ReopenUpcoming(*later);
  EXPECT_EQ(later->GetAcknowledgedDay(), 0);
}

}  // namespace
