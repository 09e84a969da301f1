// The built KVHebrewPlugin module, loaded through the registry as the host loads it.
#include <gtest/gtest.h>

#include <fstream>

#include "plugins/hebrew/extra_events.h"
#include "tests/plugins/common/module_host.h"

namespace {

using korvel::component::AllocBstr;
using korvel::component::c_Bstr;
using korvel::hebrew::ExtraEvent;
using korvel::hebrew::FormatExtraLine;
using korvel::host::LoadedPlugin;
using korvel::plugins::Occurrence;

// Loads the built module for each test and drives it through its event and info interfaces. A test
// that needs settings calls WriteSettings first and Plugin afterwards, since the user's events are
// expected to be there once the plug-in exists. Built-in holidays take indexes 0 to 9 and the
// lines of the settings file continue from 10.
class HebrewModule : public ModuleHostTest {
 protected:
  void SetUp() override {
    // The base part runs first because InstallModule and dir_ come from it.
    ModuleHostTest::SetUp();
    module_ = InstallModule("KVHebrewPlugin");
    ini_ = dir_ + "/KVHebrewPlugin.ini";
  }
  // Writes the settings file before the plug-in is created.
  void WriteSettings(const std::string& text) { std::ofstream(ini_) << text; }
  // A fatal ASSERT cannot be used in a function that returns a value, so a failed load is only
  // recorded here. Callers must check for null themselves before using the result.
  const LoadedPlugin* Plugin() {
    const LoadedPlugin* p = LoadPlugin("KVHebrewPlugin");
    EXPECT_NE(nullptr, p);
    return p;
  }
  // Passes the call's result out through hr and returns an empty list unless it is S_OK, so a test
  // for a failing year checks hr, not the list.
  static std::vector<Occurrence> Occurrences(IKorvelEventPluginBase* e, SHORT index, SHORT year, HRESULT* hr) {
    VARIANT m, d;
    VariantInit(&m);
    VariantInit(&d);
    // Starts at -1 so that the 0 expected below proves the call wrote it.
    SHORT valid = -1;
    *hr = e->GetEventOccurrences(index, year, &m, &d, &valid);
    if (*hr != S_OK) return {};
    EXPECT_EQ(valid, 0);
    EXPECT_EQ(m.vt, 0x2000);
    EXPECT_EQ(d.vt, 0x2000);
    return korvel::plugins::TakeOccurrenceArrays(&m, &d);
  }
  std::string module_, ini_;
};

// Leaves the year limits at 0, so the event applies in any year until a test sets them.
ExtraEvent Yahrzeit(int month, int day) {
  ExtraEvent e;
  e.month = month;
  e.day = day;
  e.description = "Yahrzeit";
  return e;
}

}  // namespace

TEST_F(HebrewModule, WhatItIs) {
  // Comparing whole sets also fails on an extra exported symbol, not just on a missing one.
  EXPECT_EQ((std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer"}),
            DefinedDynamicSymbols(module_));
  const LoadedPlugin* p = Plugin();
  ASSERT_NE(nullptr, p);
  EXPECT_EQ("Jewish Date Plugin", p->displayName);
  ASSERT_NE(nullptr, p->events);
  ASSERT_NE(nullptr, p->info);
  SHORT count = 0;
  EXPECT_EQ(S_OK, p->events->GetNumberOfEvents(&count));
  // With no settings file written there are no user events, so this is the number of built-in
  // holidays.
  EXPECT_EQ(10, count);
  c_Bstr name;
  EXPECT_EQ(S_OK, p->events->GetDefaultEventName(2, name.out()));
  EXPECT_EQ("Passover begins at sunset", name.Text());
  EXPECT_EQ(S_OK, p->info->GetNumberOfInfos(&count));
  EXPECT_EQ(1, count);
  c_Bstr info;
  EXPECT_EQ(S_OK, p->info->GetInfoName(0, info.out()));
  EXPECT_EQ("Jewish holidays and descriptions", info.Text());
}

TEST_F(HebrewModule, HolidaysAndTheirDayInformation) {
  const LoadedPlugin* p = Plugin();
  ASSERT_NE(nullptr, p);
  HRESULT hr;
  auto hanukkah = Occurrences(p->events, 6, 2024, &hr);
  ASSERT_EQ(S_OK, hr);
  ASSERT_EQ(1u, hanukkah.size());
  EXPECT_EQ(12, hanukkah[0].month);
  EXPECT_EQ(25.0, hanukkah[0].day);
  // Civil year 5238 is the last one served. The year after it must fail outright instead of
  // succeeding with empty arrays.
  Occurrences(p->events, 0, 5239, &hr);
  EXPECT_EQ(E_FAIL, hr);

  c_Bstr text;
  EXPECT_EQ(S_OK, p->info->GetDayInfo(0, 4, 22, 2024, text.out()));
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the rest of the description open.
  EXPECT_EQ(0u, text.Text().rfind("<B>Passover\tBegins at sunset.", 0)) << text.Text();
  c_Bstr none;
  // The text belongs to the eve, 22 April, so the first day of Passover itself has none. The next
  // call fails for another reason: index 0 is the only info.
  EXPECT_EQ(E_FAIL, p->info->GetDayInfo(0, 4, 23, 2024, none.out()));
  EXPECT_EQ(E_FAIL, p->info->GetDayInfo(1, 4, 22, 2024, none.out()));
  // The description shows on the eve even when the event itself is not used.
  GUID nil = GUID_NULL;
  // The arguments after the index are use, lookahead, group and category, so this switches
  // Passover off.
  EXPECT_EQ(S_OK, p->events->SetEventOptions(2, 0, -1, 48, &nil));
  c_Bstr again;
  EXPECT_EQ(S_OK, p->info->GetDayInfo(0, 4, 22, 2024, again.out()));
}

TEST_F(HebrewModule, UserDefinedEventsFollowTheBuiltInOnes) {
  ExtraEvent tevet = Yahrzeit(4, 10);
  ExtraEvent limited = Yahrzeit(8, 15);
  limited.notBefore = 2025;
  limited.description = "Seder";
  // Extra0 becomes event 10 and Extra1 event 11, giving 12 events in all.
  WriteSettings("[ExtraEvents]\nCount=2\nExtra0=" + FormatExtraLine(tevet) + "\nExtra1=" + FormatExtraLine(limited) + "\n");
  const LoadedPlugin* p = Plugin();
  ASSERT_NE(nullptr, p);
  SHORT count = 0;
  EXPECT_EQ(S_OK, p->events->GetNumberOfEvents(&count));
  EXPECT_EQ(12, count);
  c_Bstr name, def;
  EXPECT_EQ(S_OK, p->events->GetEventName(11, name.out()));
  EXPECT_EQ("Seder", name.Text());
  EXPECT_EQ(S_OK, p->events->GetDefaultEventName(11, def.out()));
  // A user event has no built-in name, so its default name is its own description.
  EXPECT_EQ("Seder", def.Text());

  HRESULT hr;
  // 10 Tevet fell on both 7 January and 25 December 2020, and the earlier date comes first. In
  // 2024 it does not occur at all, which the module reports as E_FAIL.
  auto twice = Occurrences(p->events, 10, 2020, &hr);
  ASSERT_EQ(S_OK, hr);
  ASSERT_EQ(2u, twice.size());
  EXPECT_EQ(1, twice[0].month);
  EXPECT_EQ(7.0, twice[0].day);
  EXPECT_EQ(12, twice[1].month);
  EXPECT_EQ(25.0, twice[1].day);
  Occurrences(p->events, 10, 2024, &hr);
  EXPECT_EQ(E_FAIL, hr);
  // 15 Nisan does occur in 2024, but notBefore is 2025, so the call fails until that year. Index
  // 12 is one past the last event.
  Occurrences(p->events, 11, 2024, &hr);
  EXPECT_EQ(E_FAIL, hr);
  Occurrences(p->events, 11, 2025, &hr);
  EXPECT_EQ(S_OK, hr);
  Occurrences(p->events, 12, 2025, &hr);
  EXPECT_EQ(E_FAIL, hr);

  // Time-valid and acknowledgement exist only for the built-in events.
  SHORT valid = 0;
  LONG ack = 0;
  EXPECT_EQ(E_FAIL, p->events->GetIsEventTimeValid(10, &valid));
  EXPECT_EQ(E_FAIL, p->events->GetAcknowledge(10, &ack));
  EXPECT_EQ(E_FAIL, p->events->SetAcknowledge(10, 5));
  // Index 9 is the last built-in event, which pins the boundary from the other side.
  EXPECT_EQ(S_OK, p->events->GetAcknowledge(9, &ack));
}

TEST_F(HebrewModule, OptionsAndNamesOfUserEventsAreSaved) {
  // This line has no columns for group or category, so the values set below survive only if saving
  // writes the current layout.
  WriteSettings("[ExtraEvents]\nCount=1\nExtra0=104100-01 0000000000 Old layout\n");
  const LoadedPlugin* p = Plugin();
  ASSERT_NE(nullptr, p);
  const GUID list = {0xAABBCCDD, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  EXPECT_EQ(S_OK, p->events->SetEventOptions(10, 1, 5, 7, &list));
  korvel::component::c_Bstr renamed(AllocBstr(std::string(300, 'n')));
  EXPECT_EQ(S_OK, p->events->SetEventName(10, renamed.get()));
  c_Bstr name;
  EXPECT_EQ(S_OK, p->events->GetEventName(10, name.out()));
  // The name is already cut from 300 to 256 characters in memory, before anything is saved.
  EXPECT_EQ(256u, name.Text().size());
  EXPECT_EQ(S_OK, p->events->SaveEventSettings());

  // Reads the file directly instead of asking the plug-in, so the values must really have been
  // written. Month and day were never set through the interface and have to come through
  // unchanged.
  auto events = korvel::hebrew::LoadExtraEvents(ini_);
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(5, events[0].lookahead);
  EXPECT_EQ(7, events[0].group);
  EXPECT_EQ(list, events[0].category);
  EXPECT_EQ(std::string(256, 'n'), events[0].description);
  EXPECT_EQ(4, events[0].month);
  EXPECT_EQ(10, events[0].day);
}
