// Plug-in events in the library, against a recording fake plug-in and the built Hebrew module.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "library/plugins/plugin_events.h"
#include "plugins/common/occurrences.h"
#include "tests/plugins/common/module_host.h"

using namespace korvel::plugins;
using korvel::component::BstrToText;

namespace {

// An event plug-in whose events and occurrences the test sets, and which records what it is told.
class FakePlugin : public IKorvelEventPluginBase {
 public:
  struct Event {
    // The fake gives the same dates for whatever year it is asked.
    std::vector<Occurrence> occurrences;  // per any year
    bool timeValid = false;
  };
  std::vector<Event> events;
  struct Options {
    SHORT use, lookahead, group;
    GUID category;
  };
  // Keyed by the event index the plug-in was given, so a test can also see that an index was never
  // set.
  std::map<int, Options> optionsSet;
  std::map<int, std::string> namesSet;
  int saves = 0;
  // Holds only the year of the latest request, not a count.
  int years = 0;

  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // The count is constant and Release never deletes, because the fakes are local variables of the
  // tests and their lifetime must not depend on reference counting.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetNumberOfEvents(SHORT* n) override { *n = static_cast<SHORT>(events.size()); return S_OK; }
  // The getters for options and names just fail; the tests fill the records themselves and do not
  // read them from the plug-in.
  HRESULT GetEventOptions(SHORT, SHORT*, SHORT*, SHORT*, GUID*) override { return E_FAIL; }
  // Copies the category out of the pointer, so the caller must pass a valid one.
  HRESULT SetEventOptions(SHORT i, SHORT use, SHORT lookahead, SHORT group, const GUID* category) override {
    optionsSet[i] = {use, lookahead, group, *category};
    return S_OK;
  }
  HRESULT GetEventName(SHORT, BSTR*) override { return E_FAIL; }
  HRESULT SetEventName(SHORT i, BSTR name) override {
    // Converted into a string of its own, so nothing refers to the caller's BSTR after the call.
    namesSet[i] = BstrToText(name);
    return S_OK;
  }
  HRESULT GetDefaultEventName(SHORT, BSTR*) override { return E_FAIL; }
  HRESULT GetEventOccurrences(SHORT i, SHORT year, VARIANT* months, VARIANT* days, SHORT* valid) override {
    years = year;
    // The range test has to come before the element is touched. An event without occurrences is
    // refused as well, and the output arguments then stay as they were.
    if (i < 0 || i >= static_cast<SHORT>(events.size()) || events[i].occurrences.empty()) return E_FAIL;
    *valid = events[i].timeValid ? 1 : 0;
    return FillOccurrenceArrays(events[i].occurrences, months, days);
  }
  HRESULT GetIsEventTimeValid(SHORT, SHORT*) override { return E_FAIL; }
  HRESULT SaveEventSettings() override { ++saves; return S_OK; }
  HRESULT InitializeEvents() override { return S_OK; }
  HRESULT GetAcknowledge(SHORT, LONG*) override { return E_FAIL; }
  HRESULT SetAcknowledge(SHORT, LONG) override { return E_FAIL; }
};

const GUID kList = {0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};

PluginEventRecord Record(int index, const char* name) {
  // Value initialisation zeroes the whole record. This leaves next null, so a record ends its
  // chain until a test links it, and it supplies the terminating zero that strncpy does not write
  // for a name that fills the array.
  PluginEventRecord r{};
  r.index = static_cast<int16_t>(index);
  std::strncpy(r.name, name, sizeof r.name - 1);
  std::strncpy(r.defaultName, name, sizeof r.defaultName - 1);
  r.use = 1;
  r.lookahead = kRecordDefaultLookahead;
  r.group = kRecordNoGroup;
  r.category = kList;
  return r;
}

// The entry only points at the plug-in and at the first record; both must outlive each call that
// uses the entry.
EventPluginEntry Entry(IKorvelEventPluginBase* events, PluginEventRecord* first) {
  EventPluginEntry e{};
  e.events = events;
  std::strcpy(e.name, "Fake Plugin");
  e.firstEvent = first;
  return e;
}

int Count(c_EventStore& store) { return store.GetEventCount(); }

}  // namespace

TEST(CollectPluginOccurrences, FirstOccurrenceDatesTheEventAndTheRestGoToTheExtraStore) {
  FakePlugin fake;
  // Event 0 falls twice in the year and event 1 once: three occurrences in all, of which two go to
  // the main store and one to the extra store.
  fake.events = {{{{1, 7.0}, {12, 25.0}}, false}, {{{4, 22.0}}, false}};
  PluginEventRecord second = Record(1, "Yahrzeit");
  PluginEventRecord first = Record(0, "Yahrzeit");  // the same name: each keeps its own dates
  first.next = &second;
  EventPluginEntry entry = Entry(&fake, &first);
  c_EventStore events, extra;
  std::vector<CollectedOccurrence> collected;
  CollectPluginOccurrences(2020, &entry, 1, events, extra, &collected);
  EXPECT_EQ(fake.years, 2020);
  ASSERT_EQ(Count(events), 2);
  ASSERT_EQ(Count(extra), 1);
  // The order is that of the records, with extra occurrences straight after the first one of their
  // event: 7 January, 25 December, then 22 April of the second record.
  ASSERT_EQ(collected.size(), 3u);
  EXPECT_EQ(collected[0].event->GetMonth(), 1);
  EXPECT_EQ(collected[0].event->GetDay(), 7);
  EXPECT_EQ(collected[0].event->GetYear(), 2020);
  EXPECT_EQ(collected[1].event->GetMonth(), 12);  // the extra occurrence
  EXPECT_EQ(collected[1].event->GetDay(), 25);
  EXPECT_EQ(collected[1].event->GetListId(), kList);
  EXPECT_EQ(collected[2].event->GetMonth(), 4);  // the second record, not the first one's dates
  // Both records have the same text, so only the record pointer and the date show that the second
  // one was not given the first one's occurrences.
  EXPECT_EQ(collected[2].record, &second);
  for (const auto& c : collected) {
    EXPECT_EQ(c.event->GetPluginEvent(), 1);
    EXPECT_STREQ(c.event->GetText(), "Yahrzeit");
    EXPECT_TRUE(c.event->OccursOn(c_Date(c.event->GetMonth(), c.event->GetDay(), 2020)));
  }
  // Calling again rebuilds the stores instead of growing them.
  CollectPluginOccurrences(2020, &entry, 1, events, extra, nullptr);
  EXPECT_EQ(Count(events), 2);
  EXPECT_EQ(Count(extra), 1);
}

TEST(CollectPluginOccurrences, LocalTimeTokenMovesATimedOccurrenceToItsLocalDate) {
  // Daylight time starts on the second Sunday in March, the 10th in 2024, so on the 20th local
  // time is four hours behind: 02:00 becomes 22:00 of the day before.
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  tzset();
  FakePlugin fake;
  // 20 March 2024 at 02:00 universal time: 19 March, 22:00 in New York.
  fake.events = {{{{3, 20.0 + 2.0 / 24}}, true}, {{{3, 20.0 + 2.0 / 24}}, true}, {{{3, 20.0 + 2.0 / 24}}, false}};
  // The index in each record picks the fake's event, and the chain runs local, utc, untimed;
  // collected follows the chain.
  PluginEventRecord utc = Record(1, "Spring %UTIME% %LTIME%");
  PluginEventRecord untimed = Record(2, "Spring %LTIME%");
  PluginEventRecord local = Record(0, "Spring at %LTIME%");
  local.next = &utc;
  utc.next = &untimed;
  EventPluginEntry entry = Entry(&fake, &local);
  c_EventStore events, extra;
  std::vector<CollectedOccurrence> collected;
  CollectPluginOccurrences(2024, &entry, 1, events, extra, &collected);
  ASSERT_EQ(collected.size(), 3u);
  EXPECT_EQ(collected[0].event->GetDay(), 19);
  // Only the calendar date moves. The fraction stays that of universal time, 2/24 of a day, even
  // though the event now lies on the 19th.
  EXPECT_NEAR(collected[0].dayFraction, 2.0 / 24, 1e-9);
  EXPECT_NEAR(collected[0].instantUt, 2460389.5 + 2.0 / 24, 1e-9);  // the universal instant stays put
  EXPECT_EQ(collected[1].event->GetDay(), 20);  // "%UTIME%" keeps the universal date
  EXPECT_EQ(collected[2].event->GetDay(), 20);  // no valid time: nothing to move
  // TZ applies to the whole process, so it is set to UTC for the tests that follow.
  setenv("TZ", "UTC", 1);
  tzset();
}

TEST(CollectPluginOccurrences, RefusalsAndEmptyArraysSkipOnlyThatEvent) {
  FakePlugin fake;
  fake.events = {{{}, false}, {{{5, 1.0}}, false}};
  PluginEventRecord b = Record(1, "Second");
  PluginEventRecord nameless = Record(5, "");  // no name, no event
  PluginEventRecord a = Record(0, "First");
  // The usable record comes last in the chain, behind one that is refused and one without a name,
  // so skipping must go on to the next record and not end the loop.
  a.next = &nameless;
  nameless.next = &b;
  EventPluginEntry entry = Entry(&fake, &a);
  c_EventStore events, extra;
  std::vector<CollectedOccurrence> collected;
  CollectPluginOccurrences(2024, &entry, 1, events, extra, &collected);
  ASSERT_EQ(collected.size(), 1u);
  EXPECT_STREQ(collected[0].event->GetText(), "Second");
  // A call with no plug-ins must still clear what the call before left in the stores and in
  // collected.
  CollectPluginOccurrences(2024, nullptr, 0, events, extra, &collected);
  EXPECT_TRUE(collected.empty());
  EXPECT_EQ(Count(events), 0);
}

TEST(SavePluginSettings, HandsBackOptionsInThePluginsConventionsAndSavesOncePerPlugin) {
  FakePlugin one, two;
  // The chain starts with index 3 and goes on to index 0, so the options must be handed back under
  // the index in the record and not under its place in the chain.
  PluginEventRecord r1 = Record(0, "Renamed %LTIME%");
  r1.use = 0;
  PluginEventRecord r0 = Record(3, "Kept");
  r0.lookahead = 5;
  r0.group = 7;
  r0.next = &r1;
  PluginEventRecord other = Record(0, "Other");
  EventPluginEntry entries[2] = {Entry(&one, &r0), Entry(&two, &other)};

  InfoItemRecord items[3]{};
  for (int i = 0; i < 3; ++i) {
    items[i].use = static_cast<uint16_t>(i != 1);
    // Gives the positions 2, none and 0, with the middle item unused. All three differ, so
    // mixed-up settings would show.
    items[i].position = static_cast<uint16_t>(i == 1 ? kNoPosition : 2 - i);
    if (i < 2) items[i].next = &items[i + 1];
  }
  InfoPluginEntry infos[1]{};
  infos[0].firstItem = &items[0];
  infos[0].itemCount = 3;
  PackedSettings packed;
  SavePluginSettings(entries, 2, infos, 1, packed);

  EXPECT_EQ(one.saves, 1);
  EXPECT_EQ(two.saves, 1);
  // Checked first because operator[] on a map creates a missing entry, and the comparisons below
  // would then run on zeroes.
  ASSERT_EQ(one.optionsSet.count(3), 1u);
  EXPECT_EQ(one.optionsSet[3].lookahead, 5);
  EXPECT_EQ(one.optionsSet[3].group, 7);
  EXPECT_EQ(one.optionsSet[0].lookahead, -1);  // "Default"
  EXPECT_EQ(one.optionsSet[0].group, 48);      // "(None)"
  EXPECT_EQ(one.optionsSet[0].use, 0);
  EXPECT_EQ(one.optionsSet[0].category, kList);
  EXPECT_EQ(one.namesSet[0], "Renamed %LTIME%");
  EXPECT_EQ(two.namesSet[0], "Other");
  // 97 to 99 take the positions and 100 to 102 the use flags of the entry without a plug-in
  // object. An item with no position is stored as 0xFFFF.
  EXPECT_EQ(packed.Get(97), 2);
  EXPECT_EQ(packed.Get(98), 0xFFFF);
  EXPECT_EQ(packed.Get(99), 0);
  EXPECT_EQ(packed.Get(100), 1);
  EXPECT_EQ(packed.Get(101), 0);
  EXPECT_EQ(packed.Get(102), 1);
}

class HebrewPluginEvents : public ModuleHostTest {};

TEST_F(HebrewPluginEvents, TenthOfTevetIn2020FromTheRealModule) {
  InstallModule("KVHebrewPlugin");
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before the module is loaded. The list id in the text is the same value as kList, which the
  // check of the second occurrence needs.
  std::ofstream(dir_ + "/KVHebrewPlugin.ini")
      << "[ExtraEvents]\nCount=1\nExtra0=104100-01*00000000000000{11111111-2222-3333-0404-040404040404}Fast of Tevet\n";
  const korvel::host::LoadedPlugin* p = LoadPlugin("KVHebrewPlugin");
  ASSERT_NE(p, nullptr);
  c_EventStore events, extra;
  std::vector<CollectedOccurrence> collected;
  CollectPluginOccurrences(2020, host_.EventTable(), host_.EventCount(), events, extra, &collected);
  // These pointers refer to elements of collected, which must not change while they are in use.
  std::vector<const CollectedOccurrence*> tevet;
  for (const auto& c : collected)
    if (std::string(c.event->GetText()) == "Fast of Tevet") tevet.push_back(&c);
  // The Hebrew year is shorter than the leap year 2020: the date falls on 7 January and again 353
  // days later, on 25 December.
  ASSERT_EQ(tevet.size(), 2u);
  EXPECT_EQ(tevet[0]->event->GetMonth(), 1);
  EXPECT_EQ(tevet[0]->event->GetDay(), 7);
  EXPECT_EQ(tevet[1]->event->GetMonth(), 12);
  EXPECT_EQ(tevet[1]->event->GetDay(), 25);
  EXPECT_EQ(tevet[1]->event->GetListId(), kList);
  EXPECT_EQ(Count(extra), 1);  // no holiday falls twice in 2020
}
