// The built KVSeasonPlugin module, loaded through the registry as the host loads it, with its
// data file beside it (or a missing or damaged one).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/component/server.h"
#include "platform/profile/profile.h"
#include "tests/plugins/common/module_host.h"
#include "tests/plugins/season/shipped_series.h"

namespace {

using korvel::component::c_Bstr;
using korvel::host::LoadedPlugin;

// Drives the compiled module through the interfaces the host uses, from loading and naming to
// computed dates, day texts and saved settings. The fixture puts the module in the test's scratch
// folder and fixes the paths of the series file and the settings file beside it. The series file
// itself is not copied by SetUp, so a test starts without data unless it calls InstallData or
// writes its own file. That must happen before the module first needs the series, because they are
// read once per loaded module file.
class SeasonModule : public ModuleHostTest {
 protected:
  void SetUp() override {
    ModuleHostTest::SetUp();
    module_ = InstallModule("KVSeasonPlugin");
    data_ = dir_ + "/vsop87d.dat";
    ini_ = dir_ + "/KVSeasonPlugin.ini";
  }
  void InstallData() { std::filesystem::copy_file(kShippedDataFile, data_); }
  // The expectation here is non-fatal, since a function that returns a value cannot use ASSERT, so
  // each caller checks the pointer again before following it.
  const LoadedPlugin* Plugin() {
    const LoadedPlugin* p = LoadPlugin("KVSeasonPlugin");
    EXPECT_NE(nullptr, p);
    return p;
  }
  std::string module_, data_, ini_;
};

// The whole set is compared, so an extra exported symbol fails the test just as a missing one
// does.
TEST_F(SeasonModule, ExportsOnlyTheServerEntryPoints) {
  EXPECT_EQ((std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                   "DllUnregisterServer"}),
            DefinedDynamicSymbols(module_));
}

// No data file is installed here: names, counts, validity and both initialize calls have to
// succeed without the series.
TEST_F(SeasonModule, WhatItIs) {
  const LoadedPlugin* p = Plugin();
  ASSERT_NE(nullptr, p);
  EXPECT_EQ("Season Starts Plugin", p->displayName);
  EXPECT_EQ("KVSeasonPlugin.SeasonPlugin", p->progId);
  ASSERT_NE(nullptr, p->events);
  ASSERT_NE(nullptr, p->info);
  EXPECT_EQ(nullptr, p->delayed);
  EXPECT_EQ(nullptr, p->setup);

  SHORT count = 0;
  EXPECT_EQ(S_OK, p->events->GetNumberOfEvents(&count));
  EXPECT_EQ(4, count);
  const char* names[] = {"First Day of Spring", "First Day of Summer", "First Day of Autumn",
                         "First Day of Winter"};
  for (SHORT i = 0; i < 4; ++i) {
    c_Bstr def, current;
    EXPECT_EQ(S_OK, p->events->GetDefaultEventName(i, def.out()));
    EXPECT_EQ(names[i], def.Text());
    EXPECT_EQ(S_OK, p->events->GetEventName(i, current.out()));
    EXPECT_EQ(names[i], current.Text());
    // Starting from -1 shows that the 1 checked below was written by the call.
    SHORT valid = -1;
    EXPECT_EQ(S_OK, p->events->GetIsEventTimeValid(i, &valid));
    EXPECT_EQ(1, valid);
  }
  EXPECT_EQ(S_OK, p->events->InitializeEvents());
  EXPECT_EQ(S_OK, p->info->InitializeInfo());

  EXPECT_EQ(S_OK, p->info->GetNumberOfInfos(&count));
  EXPECT_EQ(1, count);
  struct Name {
    SHORT index;
    HRESULT hr;
    const char* text;
  };
  // Index 0 is the single text and -1 names the plugin as a whole; the nearest index beyond each
  // end, 1 and -2, must fail.
  for (const Name& n : {Name{0, S_OK, "Season start dates and times"},
                        Name{-1, S_OK, "Season Start Dates Plugin"}, Name{1, E_FAIL, nullptr},
                        Name{-2, E_FAIL, nullptr}}) {
    c_Bstr text;
    EXPECT_EQ(n.hr, p->info->GetInfoName(n.index, text.out())) << n.index;
    if (n.text) {
      EXPECT_EQ(n.text, text.Text());
    }
  }
}

TEST_F(SeasonModule, OccurrencesAndDayInformation) {
  InstallData();
  const LoadedPlugin* p = Plugin();
  ASSERT_NE(nullptr, p);
  VARIANT m, d;
  SHORT valid = -1;
  ASSERT_EQ(S_OK, p->events->GetEventOccurrences(0, 2024, &m, &d, &valid));
  EXPECT_EQ(0x2000, m.vt);
  EXPECT_EQ(0x2000, d.vt);
  EXPECT_EQ(1, valid);
  auto occurrences = korvel::plugins::TakeOccurrenceArrays(&m, &d);
  ASSERT_EQ(1u, occurrences.size());
  EXPECT_EQ(3, occurrences[0].month);
  // The day carries the time as a fraction: 3:06 is 3.1 / 24 = 0.129, so the March equinox lies
  // near 20.129.
  EXPECT_GT(occurrences[0].day, 20.1);
  EXPECT_LT(occurrences[0].day, 20.2);

  // Outside 1000..3000 and outside 0..3: refused, the VARIANTs untouched.
  for (auto [event, year] : {std::pair{0, 999}, {3, 3001}, {4, 2024}, {-1, 2024}}) {
    VariantInit(&m);
    VariantInit(&d);
    // 7 is neither the 1 of a successful call nor a likely failure value, so finding it afterwards
    // shows that a refused call wrote nothing.
    valid = 7;
    EXPECT_EQ(E_FAIL, p->events->GetEventOccurrences(static_cast<SHORT>(event),
                                                     static_cast<SHORT>(year), &m, &d, &valid))
        << event << " " << year;
    EXPECT_EQ(VT_EMPTY, m.vt);
    EXPECT_EQ(VT_EMPTY, d.vt);
    EXPECT_EQ(7, valid);
  }

  c_Bstr text;
  ASSERT_EQ(S_OK, p->info->GetDayInfo(0, 3, 20, 2024, text.out()));
  EXPECT_EQ("<B>First day of Spring\tVernal equinox at 3:06 AM UTC", text.Text());
  c_Bstr none;
  EXPECT_EQ(E_FAIL, p->info->GetDayInfo(0, 3, 21, 2024, none.out()));
  // The day is right but the index is not: there is only text 0.
  EXPECT_EQ(E_FAIL, p->info->GetDayInfo(1, 3, 20, 2024, none.out()));
  // The same string served both refused calls, so null here means that neither handed out any
  // text.
  EXPECT_EQ(nullptr, none.get());
}

// A missing, empty or damaged data file: every occurrence and every text is refused, nothing
// crashes; a file cut inside its last block still serves.
TEST_F(SeasonModule, DataFileFailures) {
  std::ifstream in(kShippedDataFile, std::ios::binary);
  const std::string sound((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string badLetter = sound;
  badLetter[0] = 'Q';
  struct Case {
    const char* what;
    bool present;
    std::string bytes;
    bool works;
  };
  // By the term counts checked in series_test.cpp the file has 58285 bytes. Half of it, 29142,
  // ends inside the first B block, so no R series is left. The last block is 5 + 3 * 24 = 77
  // bytes, so dropping 30 cuts only that one.
  const Case cases[] = {
      {"no file", false, "", false},
      {"empty", true, "", false},
      {"bad letter", true, badLetter, false},
      {"only the first half", true, sound.substr(0, sound.size() / 2), false},
      {"cut inside the last block", true, sound.substr(0, sound.size() - 30), true},
  };
  int folder = 0;
  for (const Case& c : cases) {
    // The series are read once per loaded module file, so each case gets a module of its own.
    host_.Unload();
    const std::string here = dir_ + "/" + std::to_string(++folder);
    std::filesystem::create_directory(here);
    std::filesystem::copy_file(module_, here + "/KVSeasonPlugin.so");
    // Registering the copy makes the Plugin() call below load it, and so look for the data file in
    // this case's folder.
    ASSERT_EQ("", korvel::host::RegisterPluginModule(here + "/KVSeasonPlugin.so"));
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the module is loaded.
    if (c.present) std::ofstream(here + "/vsop87d.dat", std::ios::binary) << c.bytes;
    const LoadedPlugin* p = Plugin();
    ASSERT_NE(nullptr, p) << c.what;
    VARIANT m, d;
    VariantInit(&m);
    VariantInit(&d);
    SHORT valid = 7;
    const HRESULT expected = c.works ? S_OK : E_FAIL;
    EXPECT_EQ(expected, p->events->GetEventOccurrences(2, 2024, &m, &d, &valid)) << c.what;
    if (c.works) {
      auto o = korvel::plugins::TakeOccurrenceArrays(&m, &d);
      ASSERT_EQ(1u, o.size()) << c.what;
      EXPECT_EQ(9, o[0].month) << c.what;
      // The September equinox at 12:44 is about day 22.53, and the cast drops the fraction.
      EXPECT_EQ(22, static_cast<int>(o[0].day)) << c.what;
    } else {
      EXPECT_EQ(VT_EMPTY, m.vt) << c.what;
      EXPECT_EQ(7, valid) << c.what;
    }
    c_Bstr text;
    // The text depends on the same series as the occurrences, so it must succeed or fail together
    // with them.
    EXPECT_EQ(expected, p->info->GetDayInfo(0, 9, 22, 2024, text.out())) << c.what;
  }
}

TEST_F(SeasonModule, SavesItsSettingsBesideTheModule) {
  const LoadedPlugin* p = Plugin();
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(S_OK, p->info->SetInfoOptions(0, 0, 2));
  EXPECT_EQ(E_FAIL, p->info->SetInfoOptions(1, 0, 2));
  EXPECT_EQ(S_OK, p->info->SaveInfoSettings());
  c_Bstr spring(korvel::component::AllocBstr(std::string_view("Vernal Equinox")));
  EXPECT_EQ(S_OK, p->events->SetEventName(0, spring.get()));
  EXPECT_EQ(S_OK, p->events->SetAcknowledge(3, 2460666));
  EXPECT_EQ(S_OK, p->events->SaveEventSettings());

  // Each default passed here differs from the expected value, so a missing key or file cannot pass
  // for a saved one.
  EXPECT_EQ(0, GetPrivateProfileIntA("DayInfo0", "Use", 1, ini_.c_str()));
  EXPECT_EQ(2, GetPrivateProfileIntA("DayInfo0", "Position", 0, ini_.c_str()));
  EXPECT_EQ(2460666, GetPrivateProfileIntA("Event3", "Acknowledge", 0, ini_.c_str()));
  // The test never sets a group and never touches event 1: saving writes the unchanged values of
  // the events too.
  EXPECT_EQ(48, GetPrivateProfileIntA("Event1", "Group", 0, ini_.c_str()));

  p = Plugin();  // created again: the saved values come back
  SHORT use = -1, position = -1;
  EXPECT_EQ(S_OK, p->info->GetInfoOptions(0, &use, &position));
  EXPECT_EQ(0, use);
  EXPECT_EQ(2, position);
  c_Bstr name;
  EXPECT_EQ(S_OK, p->events->GetEventName(0, name.out()));
  EXPECT_EQ("Vernal Equinox", name.Text());
}

}  // namespace
