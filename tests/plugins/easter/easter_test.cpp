// The built KVEasterPlugin module, loaded through the registry as the host loads it.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/component/server.h"
#include "platform/registry/registry.h"
#include "tests/plugins/common/module_host.h"

namespace {

using korvel::component::AllocBstr;
using korvel::component::c_Bstr;
using korvel::component::LoadedModuleCount;
using korvel::host::LoadedPlugin;
using korvel::plugins::Occurrence;

// Days since 1970-01-01 of a proleptic Gregorian date (Hinnant's days_from_civil).
long DaysFromCivil(long y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last. 31
  // March 2024 gives era 5, year 24 of the era, day 30 of the shifted year and day 8796 of the
  // era: 5 * 146097 + 8796 - 719468 = 19813.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted by 399 to round down: year -1
  // belongs to era -1, not 0.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // For March and later the unsigned sum wraps round on purpose: March becomes 0 and February 11.
  // The fraction then gives the days before the month, for April (153 * 1 + 2) / 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

// Months and days count from 1.
struct Ymd {
  long y;
  unsigned m, d;
};

// The inverse of DaysFromCivil, built on the same shifted year. 19811 becomes day 8794 of era 5,
// then year 24 and day 28 of that year, which is 29 March 2024.
Ymd CivilFromDays(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days so that a plain division by 365 finds the year. The last term matters
  // on day 146096, the final day of an era, which would otherwise land in year 400 instead of 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  // Undoes the shift: 0 to 9 are March to December, 10 and 11 are January and February, which then
  // get their year back in the return value.
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<long>(yoe) + era * 400 + (m <= 2), m, d};
}

// Easter Sunday by the anonymous Gregorian algorithm (Meeus, Astronomical Algorithms, ch. 8),
// a different published form from the plug-in's.
Ymd MeeusEaster(long year) {
  // For 2024: a = 10, b = 20, c = 24, then h = 4, l = 5 and m = 0, so the sum is 123. 123 / 31 = 3
  // and 123 % 31 + 1 = 31, which is 31 March.
  long a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
  long f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
  long i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
  // A correction that moves the date back one week in a few years. In 1954 it is 456 / 451 = 1 and
  // gives 18 April, where 25 April would result without it.
  long m = (a + 11 * h + 22 * l) / 451;
  long month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
  return {year, static_cast<unsigned>(month), static_cast<unsigned>(day)};
}

class EasterModule : public ModuleHostTest {
 protected:
  // The base set-up prepares the scratch folder and registry before the module is copied and
  // registered there, so each test starts with a registered module and no settings file.
  void SetUp() override {
    ModuleHostTest::SetUp();
    module_ = InstallModule("KVEasterPlugin");
    ini_ = dir_ + "/KVEasterPlugin.ini";
  }
  // Each call loads the plug-ins afresh, so a pointer from an earlier call must not be used
  // afterwards. The host owns the returned interface, and the tests do not release it.
  IKorvelEventPluginBase* Events() {
    const LoadedPlugin* p = LoadPlugin("KVEasterPlugin");
    EXPECT_NE(nullptr, p);
    return p ? p->events : nullptr;
  }
  std::string Name(IKorvelEventPluginBase* e, SHORT i) {
    c_Bstr name;
    EXPECT_EQ(S_OK, e->GetEventName(i, name.out()));
    return name.Text();
  }
  std::string module_, ini_;
};

// The two sets must be equal, so an extra exported symbol fails the test just as a missing entry
// point does.
TEST_F(EasterModule, ExportsOnlyTheServerEntryPoints) {
  EXPECT_EQ((std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                   "DllUnregisterServer"}),
            DefinedDynamicSymbols(module_));
}

TEST_F(EasterModule, RegistersItsClassAndListEntry) {
  // A null name reads the default value of the key. A missing key and a missing value give the
  // same marker, so the same rows can be checked again after the removal.
  auto value = [](HKEY root, const std::string& key, const char* name = nullptr) {
    korvel::registry::c_RegKey k;
    std::string v;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, k.out()) != ERROR_SUCCESS ||
        !korvel::registry::ReadString(k.get(), name, &v))
      return std::string("<missing>");
    return v;
  };
  const std::string cls = "CLSID\\{89ED8322-9580-4CC0-AE93-1A35873CC38E}";
  struct Row {
    HKEY root;
    std::string key;
    const char* name;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {HKEY_LOCAL_MACHINE, "Software\\Medvane\\Korvel\\Plugins", "KVEasterPlugin",
       "KVEasterPlugin.EasterPlugin"},
      {HKEY_CLASSES_ROOT, "KVEasterPlugin.EasterPlugin.1", nullptr, "KV EasterPlugin Class"},
      {HKEY_CLASSES_ROOT, "KVEasterPlugin.EasterPlugin", nullptr, "KV EasterPlugin Class"},
      {HKEY_CLASSES_ROOT, "KVEasterPlugin.EasterPlugin\\CurVer", nullptr,
       "KVEasterPlugin.EasterPlugin.1"},
      {HKEY_CLASSES_ROOT, cls + "\\ProgID", nullptr, "KVEasterPlugin.EasterPlugin.1"},
      {HKEY_CLASSES_ROOT, cls + "\\VersionIndependentProgID", nullptr,
       "KVEasterPlugin.EasterPlugin"},
      {HKEY_CLASSES_ROOT, cls + "\\InprocServer32", nullptr, module_},
      {HKEY_CLASSES_ROOT, cls + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {HKEY_CLASSES_ROOT, "TypeLib\\{79B1F19E-2A3D-4FF7-A21B-7DA12A965888}\\1.0", nullptr,
       "KVEasterPlugin 1.0 Type Library"},
  };
  for (const auto& r : rows) EXPECT_EQ(r.expected, value(r.root, r.key, r.name)) << r.key;

  // The name is given in lower case to show that the lookup ignores case. These host functions
  // return the text of a problem, so an empty string means success.
  EXPECT_EQ("", korvel::host::UnregisterPluginByName("kveasterplugin"));
  for (const auto& r : rows) EXPECT_EQ("<missing>", value(r.root, r.key, r.name)) << r.key;
  // The list key must survive although the module's value in it is gone; other plug-ins share it.
  korvel::registry::c_RegKey list;
  EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Medvane\\Korvel\\Plugins",
                                         0, KEY_READ, list.out()));
  EXPECT_NE("", korvel::host::UnregisterPluginByName("KVEasterPlugin"));  // no longer listed
}

// With the file deleted, the module's own DllUnregisterServer cannot be called, so the host has to
// remove the class and the list entry without it.
TEST_F(EasterModule, UnregistersEvenWhenTheModuleIsGone) {
  std::filesystem::remove(module_);
  EXPECT_EQ("", korvel::host::UnregisterPluginByName("KVEasterPlugin"));
  EXPECT_TRUE(korvel::plugins::RegisteredPlugins().empty());
  CLSID clsid;
  EXPECT_EQ(CO_E_CLASSSTRING,
            korvel::component::ClassFromProgId("KVEasterPlugin.EasterPlugin", &clsid));
}

TEST_F(EasterModule, WhatItIs) {
  const LoadedPlugin* p = LoadPlugin("KVEasterPlugin");
  ASSERT_NE(nullptr, p);
  EXPECT_EQ("Easter Plugin", p->displayName);
  EXPECT_EQ(nullptr, p->info);
  EXPECT_EQ(nullptr, p->delayed);
  EXPECT_EQ(nullptr, p->setup);
  SHORT count = 0;
  EXPECT_EQ(S_OK, p->events->GetNumberOfEvents(&count));
  EXPECT_EQ(2, count);
  EXPECT_EQ(S_OK, p->events->InitializeEvents());
  const char* names[] = {"Easter", "Good Friday"};
  for (SHORT i = 0; i < 2; ++i) {
    c_Bstr def;
    EXPECT_EQ(S_OK, p->events->GetDefaultEventName(i, def.out()));
    EXPECT_EQ(names[i], def.Text());
    SHORT valid = -1;
    EXPECT_EQ(S_OK, p->events->GetIsEventTimeValid(i, &valid));
    EXPECT_EQ(0, valid);
  }
  // The host's tables: one event plug-in with its two records in the host's conventions.
  ASSERT_EQ(1, host_.EventCount());
  const auto& entry = host_.EventTable()[0];
  EXPECT_STREQ("Easter Plugin", entry.name);
  EXPECT_EQ(p->events, entry.events);
  ASSERT_NE(nullptr, entry.firstEvent);
  EXPECT_STREQ("Easter", entry.firstEvent->name);
  EXPECT_EQ(31, entry.firstEvent->lookahead);  // the plug-in's -1
  EXPECT_EQ(0, entry.firstEvent->group);       // the plug-in's 48
  EXPECT_EQ(1, entry.firstEvent->use);
  // The records of one plug-in form a linked list in index order, ended by a null pointer.
  ASSERT_NE(nullptr, entry.firstEvent->next);
  EXPECT_STREQ("Good Friday", entry.firstEvent->next->defaultName);
  EXPECT_EQ(1, entry.firstEvent->next->index);
  EXPECT_EQ(nullptr, entry.firstEvent->next->next);
  EXPECT_EQ(1, host_.InfoCount());  // the host's own standard items only
  EXPECT_EQ(3, host_.InfoTable()[0].itemCount);
}

TEST_F(EasterModule, ContractEdgeCases) {
  IKorvelEventPluginBase* e = Events();
  ASSERT_NE(nullptr, e);
  // Without a settings file: the defaults.
  for (SHORT i = 0; i < 2; ++i) {
    SHORT use = 0, lookahead = 0, group = 0;
    GUID category = {1, 2, 3, {4}};
    LONG ack = -1;
    EXPECT_EQ(S_OK, e->GetEventOptions(i, &use, &lookahead, &group, &category));
    EXPECT_EQ(S_OK, e->GetAcknowledge(i, &ack));
    EXPECT_EQ(1, use);
    EXPECT_EQ(-1, lookahead);
    EXPECT_EQ(48, group);
    EXPECT_EQ(GUID_NULL, category);
    EXPECT_EQ(0, ack);
  }
  // Index -1 and the count: E_FAIL.
  for (SHORT bad : {SHORT(-1), SHORT(2)}) {
    // One marker value is enough here: the first variable goes into three of the refused calls and
    // is compared once after them.
    SHORT a = 7, b = 7, c = 7;
    GUID g = GUID_NULL;
    EXPECT_EQ(E_FAIL, e->GetEventOptions(bad, &a, &b, &c, &g));
    EXPECT_EQ(E_FAIL, e->SetEventOptions(bad, 0, 0, 0, &g));
    c_Bstr name;
    EXPECT_EQ(E_FAIL, e->GetEventName(bad, name.out()));
    EXPECT_EQ(E_FAIL, e->GetDefaultEventName(bad, name.out()));
    EXPECT_EQ(nullptr, name.get());
    VARIANT m, d;
    VariantInit(&m);
    VariantInit(&d);
    EXPECT_EQ(E_FAIL, e->GetEventOccurrences(bad, 2024, &m, &d, &a));
    EXPECT_EQ(VT_EMPTY, m.vt);
    EXPECT_EQ(E_FAIL, e->GetIsEventTimeValid(bad, &a));
    EXPECT_EQ(7, a);
  }
  // A new name holds until the plug-in is created again without a save.
  c_Bstr ostern(AllocBstr(std::string_view("Ostern")));
  EXPECT_EQ(S_OK, e->SetEventName(0, ostern.get()));
  EXPECT_EQ("Ostern", Name(e, 0));
  // The old pointer is dead after this call, so it is replaced in the same statement.
  e = Events();  // Load releases the old object and creates a new one
  EXPECT_EQ("Easter", Name(e, 0));
  EXPECT_FALSE(std::filesystem::exists(ini_));

  // Saved, it comes back from the file beside the module.
  EXPECT_EQ(S_OK, e->SetEventName(1, ostern.get()));
  EXPECT_EQ(S_OK, e->SetAcknowledge(1, 2460400));
  EXPECT_EQ(S_OK, e->SaveEventSettings());
  e = Events();
  EXPECT_EQ("Ostern", Name(e, 1));
  LONG ack = 0;
  e->GetAcknowledge(1, &ack);
  EXPECT_EQ(2460400, ack);

  // "Name" present but empty: an empty display name.
  host_.Unload();
  // This replaces the saved file completely. [Event1] disappears with its "Ostern", which is why
  // the second event falls back to its default name below.
  std::ofstream(ini_) << "[Event0]\nName=\n";
  e = Events();
  EXPECT_EQ("", Name(e, 0));
  EXPECT_EQ("Good Friday", Name(e, 1));
}

// A module may leave the process only when it has neither objects nor server locks. The test holds
// it first by a lock alone and then by an object alone, and expects the unload only after both are
// gone.
TEST_F(EasterModule, UnloadsWhenNoObjectAndNoLockRemain) {
  const LoadedPlugin* p = LoadPlugin("KVEasterPlugin");
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(1u, LoadedModuleCount());
  IClassFactory* factory = nullptr;
  ASSERT_EQ(S_OK, CoGetClassObject({0x89ED8322, 0x9580, 0x4CC0,
                                    {0xAE, 0x93, 0x1A, 0x35, 0x87, 0x3C, 0xC3, 0x8E}},
                                   CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                   reinterpret_cast<void**>(&factory)));
  // The lock outlives the factory it was set through. It belongs to the module, so a different
  // factory object can undo it further down.
  factory->LockServer(TRUE);
  factory->Release();
  host_.Unload();  // the objects are gone, the lock holds the module
  EXPECT_EQ(1u, LoadedModuleCount());
  p = LoadPlugin("KVEasterPlugin");
  ASSERT_NE(nullptr, p);
  // This reference bypasses the host, which knows nothing of it and cannot release it when it
  // unloads.
  IKorvelEventPluginBase* extra = nullptr;
  p->events->QueryInterface(IID_IKorvelEventPluginBase, reinterpret_cast<void**>(&extra));
  ASSERT_EQ(S_OK, CoGetClassObject({0x89ED8322, 0x9580, 0x4CC0,
                                    {0xAE, 0x93, 0x1A, 0x35, 0x87, 0x3C, 0xC3, 0x8E}},
                                   CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                   reinterpret_cast<void**>(&factory)));
  factory->LockServer(FALSE);
  factory->Release();
  host_.Unload();  // one reference of ours is still out
  EXPECT_EQ(1u, LoadedModuleCount());
  // The object's code lives in the module, so this Release has to come before the call that may
  // unload it.
  extra->Release();
  CoFreeUnusedLibraries();
  EXPECT_EQ(0u, LoadedModuleCount());
}

// Reads one event's occurrences in a year through the module; false when refused.
bool Occurs(IKorvelEventPluginBase* e, SHORT event, int year, Ymd* date) {
  std::vector<Occurrence> o;
  // Starts as true so that the check for false proves the reader wrote it.
  bool timeValid = true;
  if (!korvel::host::ReadOccurrences(e, event, year, &o, &timeValid)) return false;
  EXPECT_FALSE(timeValid);
  EXPECT_EQ(1u, o.size());
  if (o.empty()) return false;
  // Both events are whole days, so a fraction, which would mean a time of day, is an error.
  EXPECT_EQ(static_cast<double>(static_cast<int>(o[0].day)), o[0].day);  // a whole day
  *date = {year, static_cast<unsigned>(o[0].month), static_cast<unsigned>(o[0].day)};
  return true;
}

TEST_F(EasterModule, KnownYears) {
  IKorvelEventPluginBase* e = Events();
  ASSERT_NE(nullptr, e);
  struct Case {
    int year;
    unsigned easterMonth, easterDay, fridayMonth, fridayDay;
  };
  // The rows include both ends of the possible range: 22 March in 1818 and 2285, 25 April in 1943
  // and 2038.
  const Case cases[] = {
      {2024, 3, 31, 3, 29}, {2025, 4, 20, 4, 18}, {2000, 4, 23, 4, 21}, {1818, 3, 22, 3, 20},
      {2285, 3, 22, 3, 20}, {1943, 4, 25, 4, 23}, {2038, 4, 25, 4, 23}, {2008, 3, 23, 3, 21},
      {1583, 4, 10, 4, 8},
  };
  for (const auto& c : cases) {
    Ymd easter{}, friday{};
    ASSERT_TRUE(Occurs(e, 0, c.year, &easter)) << c.year;
    ASSERT_TRUE(Occurs(e, 1, c.year, &friday)) << c.year;
    EXPECT_EQ(c.easterMonth, easter.m) << c.year;
    EXPECT_EQ(c.easterDay, easter.d) << c.year;
    EXPECT_EQ(c.fridayMonth, friday.m) << c.year;
    EXPECT_EQ(c.fridayDay, friday.d) << c.year;
  }
  // The arrays as they come: type word 0x2000, one element, lower bound 0.
  VARIANT m, d;
  SHORT valid = -1;
  ASSERT_EQ(S_OK, e->GetEventOccurrences(0, 2024, &m, &d, &valid));
  EXPECT_EQ(0x2000, m.vt);
  EXPECT_EQ(0x2000, d.vt);
  EXPECT_EQ(0, valid);
  LONG lower = -1, upper = -1;
  SafeArrayGetLBound(d.parray, 1, &lower);
  SafeArrayGetUBound(d.parray, 1, &upper);
  EXPECT_EQ(0, lower);
  EXPECT_EQ(0, upper);
  VariantClear(&m);
  VariantClear(&d);
}

// Every year the plug-in serves, against an independent computus and calendar arithmetic.
TEST_F(EasterModule, EveryYearAgreesWithAnIndependentComputation) {
  IKorvelEventPluginBase* e = Events();
  ASSERT_NE(nullptr, e);
  int mismatches = 0;
  // Both ends of the served range are included. Years before 1583 follow the Gregorian rules
  // extended backwards on both sides of the comparison, so these are not the Julian dates kept at
  // the time.
  for (int year = 1; year <= 9000; ++year) {
    Ymd easter{}, friday{};
    ASSERT_TRUE(Occurs(e, 0, year, &easter)) << year;
    ASSERT_TRUE(Occurs(e, 1, year, &friday)) << year;
    const Ymd expected = MeeusEaster(year);
    // Good Friday is found by going through day numbers, so a change of month needs no special
    // case. In 2018 Easter is 1 April, and two days less gives 30 March.
    const long days = DaysFromCivil(year, expected.m, expected.d);
    const Ymd expectedFriday = CivilFromDays(days - 2);
    // Adding 7 keeps the remainder positive for dates before 1970, and 4 makes Sunday 0. For 19813
    // (31 March 2024) the remainder is 3, and (3 + 7 + 4) % 7 = 0. This tests the reference date
    // as well as the plug-in's.
    const bool sunday = ((days % 7) + 7 + 4) % 7 == 0;  // 1970-01-01 was a Thursday
    if (easter.m != expected.m || easter.d != expected.d || friday.m != expectedFriday.m ||
        friday.d != expectedFriday.d || !sunday) {
      // Only the first five differences are printed, so a systematic error does not flood the
      // output, but each one is counted for the final check.
      if (++mismatches <= 5)
        ADD_FAILURE() << year << ": plug-in " << easter.m << "/" << easter.d << " and "
                      << friday.m << "/" << friday.d << ", expected " << expected.m << "/"
                      << expected.d << " and " << expectedFriday.m << "/" << expectedFriday.d;
    }
    // Easter lies between 22 March and 25 April.
    const long offset = days - DaysFromCivil(year, 3, 22);
    EXPECT_TRUE(offset >= 0 && offset <= 34) << year;
  }
  EXPECT_EQ(0, mismatches);
}

TEST_F(EasterModule, YearsOutsideTheRangeAreRefused) {
  IKorvelEventPluginBase* e = Events();
  ASSERT_NE(nullptr, e);
  // 0 and 9001 lie just outside the served years 1 to 9000. The others go up to the limits of
  // SHORT, so the cast below changes none of them.
  for (int year : {0, -1, -32768, 9001, 32767}) {
    for (SHORT event : {SHORT(0), SHORT(1)}) {
      VARIANT m, d;
      // The markers show that a refused year leaves the caller's variants and flag as they were,
      // so there is no array to release.
      m.vt = d.vt = 0x7777;
      SHORT valid = 5;
      EXPECT_EQ(E_FAIL, e->GetEventOccurrences(event, static_cast<SHORT>(year), &m, &d, &valid))
          << year;
      EXPECT_EQ(0x7777, m.vt);
      EXPECT_EQ(0x7777, d.vt);
      EXPECT_EQ(5, valid);
    }
  }
}

}  // namespace
