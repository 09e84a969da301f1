// The plug-in framework inside one process: settings records and file, index checks,
// occurrence arrays, interfaces handed out, information items, registration.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/registry/registry.h"
#include "plugins/common/plugin_object.h"
#include "plugins/common/registration.h"
#include "tests/platform/component/scratch_registry.h"

namespace {

using korvel::component::AllocBstr;
using korvel::component::c_Bstr;
using korvel::component::ModuleLockCount;
using namespace korvel::plugins;

// Each byte differs from its neighbours, so a swap in any group of the text form shows up. The
// first two bytes of the array form the fourth group: {0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}.
constexpr GUID kListId = {0x0A1B2C3D, 0x4E5F, 0x6071, {0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9}};

// Two events (the second with a time of day) and one information item.
class c_SamplePlugin final : public c_PluginObject {
 public:
  // Describe has to be static: it runs while the base is still to be constructed, when no member
  // of the object can be used yet.
  explicit c_SamplePlugin(const std::string& settings) : c_PluginObject(Describe(settings)) {}

 protected:
  static PluginDescription Describe(const std::string& settings) {
    PluginDescription d;
    d.name = "Sample Plugin";
    d.interfaces = kEventInterface | kInfoInterface;
    // The second name carries bytes above 0x7F, so the tests that compare it also check the trip
    // from 8-bit text to BSTR and back.
    d.eventNames = {"First", "Second \xe9v\xe9nement"};
    d.infoNames = {"Sample items"};
    d.infoSectionTitle = "Sample Section";
    d.settingsPath = settings;
    return d;
  }
  // Returning false for 2000 gives the tests a year without occurrences, which the caller sees as
  // E_FAIL. The index is not checked here: anything but 0 gets the second event's date, so the
  // range check has to happen before this call.
  bool EventOccurrences(int index, int year, std::vector<Occurrence>* out) override {
    if (year == 2000) return false;
    if (index == 0) {
      out->push_back({1, 7});
      out->push_back({12, 25});
    } else {
      // The fraction is the time of day: 0.375 of 24 hours is 09:00 on 20 March. It is exact in
      // binary, so the tests can compare the day with plain equality.
      out->push_back({3, 20.375});
    }
    return true;
  }
  bool EventTimeIsValid(int index) const override { return index == 1; }
  // Only 1 January has a text. The year and the item index are ignored, so a refusal for a wrong
  // index cannot come from here.
  bool DayInfo(int, int month, int day, int, std::u16string* text) override {
    if (month != 1 || day != 1) return false;
    *text = u"<B>New Year\tFirst day";
    return true;
  }
};

class Contract : public ScratchRegistryTest {
 protected:
  // The base set-up goes first because the settings path is built from its scratch folder.
  void SetUp() override {
    ScratchRegistryTest::SetUp();
    ini_ = dir_ + "/KVSamplePlugin.ini";
  }
  // A new object's event interface; the caller releases it.
  IKorvelEventPluginBase* NewEvents() {
    // QueryInterface adds a second reference and Release drops the one from creation. The returned
    // pointer then holds the last reference, and the caller's single Release destroys the object.
    auto* object = new c_SamplePlugin(ini_);
    IKorvelEventPluginBase* events = nullptr;
    EXPECT_EQ(S_OK, object->QueryInterface(IID_IKorvelEventPluginBase,
                                           reinterpret_cast<void**>(&events)));
    object->Release();
    return events;
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next line creates an object. Earlier contents are replaced.
  void WriteIni(const std::string& text) { std::ofstream(ini_) << text; }
  // Returns the bytes as they are, line ends included, which the exact comparisons below depend
  // on. A file that cannot be opened gives an empty string.
  std::string IniText() {
    std::ifstream in(ini_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string ini_;
};

// The starting values are ones no test expects, so a getter that reports S_OK without writing its
// output is noticed. The order of the fields matters: the case tables fill them by position.
struct Options {
  SHORT use = -99, lookahead = -99, group = -99;
  GUID category = {1, 1, 1, {1}};
  LONG ack = -99;
  std::string name;
};

// Gathers one event's whole record through three getters. The checks are EXPECT rather than ASSERT
// because a fatal assertion can be used only in a function returning void.
Options Read(IKorvelEventPluginBase* e, SHORT index) {
  Options o;
  EXPECT_EQ(S_OK, e->GetEventOptions(index, &o.use, &o.lookahead, &o.group, &o.category));
  EXPECT_EQ(S_OK, e->GetAcknowledge(index, &o.ack));
  c_Bstr name;
  EXPECT_EQ(S_OK, e->GetEventName(index, name.out()));
  o.name = name.Text();
  return o;
}

TEST_F(Contract, DefaultsWithoutASettingsFile) {
  IKorvelEventPluginBase* e = NewEvents();
  const char* names[] = {"First", "Second \xe9v\xe9nement"};
  for (SHORT i = 0; i < 2; ++i) {
    Options o = Read(e, i);
    EXPECT_EQ(1, o.use);
    // -1 and 48 are the plug-in side's defaults; the host translates them into values of its own,
    // as the Easter module's test shows.
    EXPECT_EQ(-1, o.lookahead);
    EXPECT_EQ(48, o.group);
    EXPECT_EQ(GUID_NULL, o.category);
    EXPECT_EQ(0, o.ack);
    EXPECT_EQ(names[i], o.name);
    c_Bstr def;
    EXPECT_EQ(S_OK, e->GetDefaultEventName(i, def.out()));
    EXPECT_EQ(names[i], def.Text());
  }
  e->Release();
  EXPECT_FALSE(std::filesystem::exists(ini_));  // reading creates nothing
}

TEST_F(Contract, SettingsFileIsRead) {
  struct Case {
    std::string section;  // the lines of [Event0]
    Options expected;
  };
  // Each row gives the section's lines and the complete record they must lead to, so keys left out
  // are checked for their defaults too. Numbers are cut to 16 bits: 70000 - 65536 = 4464. Text
  // that is no number reads as 0, and a category that is malformed or has trailing characters
  // reads as GUID_NULL. A 400-character name comes back as its first 255.
  const std::vector<Case> cases = {
      {"Acknowledge=2460000\nUse=0\nLookahead=-3\nGroup=7\n"
       "Category={0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}\nName=Ostern\n",
       {0, -3, 7, kListId, 2460000, "Ostern"}},
      {"Name=\n", {1, -1, 48, GUID_NULL, 0, ""}},        // present but empty
      {"Use=1\n", {1, -1, 48, GUID_NULL, 0, "First"}},    // absent: the default name
      {"Category=not a guid\n", {1, -1, 48, GUID_NULL, 0, "First"}},
      {"Category={0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}trailing\n",
       {1, -1, 48, GUID_NULL, 0, "First"}},
      {"Group=70000\nLookahead=x\n", {1, 0, 4464, GUID_NULL, 0, "First"}},  // 16-bit fields
      {"Name=F\xeate \x80\n", {1, -1, 48, GUID_NULL, 0, "F\xeate \x80"}},
      {"Name=" + std::string(400, 'n') + "\n", {1, -1, 48, GUID_NULL, 0, std::string(255, 'n')}},
  };
  for (const auto& c : cases) {
    // The file is written before the object is created, and each case takes a new object, because
    // an existing one answers from its own memory.
    WriteIni("[Event0]\n" + c.section);
    IKorvelEventPluginBase* e = NewEvents();
    Options o = Read(e, 0);
    e->Release();
    EXPECT_EQ(c.expected.use, o.use) << c.section;
    EXPECT_EQ(c.expected.lookahead, o.lookahead) << c.section;
    EXPECT_EQ(c.expected.group, o.group) << c.section;
    EXPECT_EQ(c.expected.category, o.category) << c.section;
    EXPECT_EQ(c.expected.ack, o.ack) << c.section;
    EXPECT_EQ(c.expected.name, o.name) << c.section;
  }
}

TEST_F(Contract, SetChangesMemoryUntilSaved) {
  IKorvelEventPluginBase* e = NewEvents();
  // Only the second event is changed, so the saved file below shows that untouched records are
  // written as well.
  EXPECT_EQ(S_OK, e->SetEventOptions(1, 0, 5, 12, &kListId));
  EXPECT_EQ(S_OK, e->SetAcknowledge(1, 2451545));
  c_Bstr name(AllocBstr(std::string_view("Karfreitag \xfc")));
  EXPECT_EQ(S_OK, e->SetEventName(1, name.get()));
  Options o = Read(e, 1);
  EXPECT_EQ(0, o.use);
  EXPECT_EQ(5, o.lookahead);
  EXPECT_EQ(12, o.group);
  EXPECT_EQ(kListId, o.category);
  EXPECT_EQ(2451545, o.ack);
  EXPECT_EQ("Karfreitag \xfc", o.name);

  // Re-created without a save: the old values are back and no file exists.
  IKorvelEventPluginBase* fresh = NewEvents();
  EXPECT_EQ("Second \xe9v\xe9nement", Read(fresh, 1).name);
  EXPECT_EQ(1, Read(fresh, 1).use);
  fresh->Release();
  EXPECT_FALSE(std::filesystem::exists(ini_));

  // The first object kept its changes while the other one came and went, so this save writes them
  // without setting them again.
  EXPECT_EQ(S_OK, e->SaveEventSettings());
  e->Release();
  // Saving into a missing file writes both records in full, defaults included, in a fixed key
  // order with CRLF line ends. The category is written in upper case, although lower case is
  // accepted when reading.
  EXPECT_EQ("[Event0]\r\nAcknowledge=0\r\nUse=1\r\nLookahead=-1\r\nGroup=48\r\n"
            "Category={00000000-0000-0000-0000-000000000000}\r\nName=First\r\n"
            "[Event1]\r\nAcknowledge=2451545\r\nUse=0\r\nLookahead=5\r\nGroup=12\r\n"
            "Category={0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}\r\nName=Karfreitag \xfc\r\n",
            IniText());
  IKorvelEventPluginBase* reloaded = NewEvents();
  Options r = Read(reloaded, 1);
  EXPECT_EQ(12, r.group);
  EXPECT_EQ(kListId, r.category);
  EXPECT_EQ("Karfreitag \xfc", r.name);
  reloaded->Release();
}

// Two limits apply to one name: kMaxEventNameLength while it is held in memory, and
// kMaxStoredNameLength once it has gone through the settings file.
TEST_F(Contract, LongNamesAreCutToWhatTheyCanHold) {
  IKorvelEventPluginBase* e = NewEvents();
  c_Bstr longName(AllocBstr(std::string_view(std::string(400, 'x'))));
  EXPECT_EQ(S_OK, e->SetEventName(0, longName.get()));
  EXPECT_EQ(std::string(kMaxEventNameLength, 'x'), Read(e, 0).name);
  EXPECT_EQ(S_OK, e->SetEventName(0, nullptr));  // a NULL BSTR is the empty name
  EXPECT_EQ("", Read(e, 0).name);
  // The long name is set again because the NULL call has just emptied it; otherwise the save would
  // store an empty name.
  EXPECT_EQ(S_OK, e->SetEventName(0, longName.get()));
  e->SaveEventSettings();
  e->Release();
  e = NewEvents();
  EXPECT_EQ(std::string(kMaxStoredNameLength, 'x'), Read(e, 0).name);
  e->Release();
}

TEST_F(Contract, IndexOutOfRangeFailsAndTouchesNothing) {
  IKorvelEventPluginBase* e = NewEvents();
  SHORT count = 0;
  ASSERT_EQ(S_OK, e->GetNumberOfEvents(&count));
  ASSERT_EQ(2, count);
  // The values are the nearest index on each side of the valid range 0 to 1, and the two ends of
  // SHORT.
  for (SHORT bad : {SHORT(-1), count, SHORT(-32768), SHORT(32767)}) {
    SHORT a = 111, b = 222, c = 333;
    GUID g = kListId;
    LONG ack = 444;
    // A non-null marker that is not a real string. It is only compared afterwards, so the refused
    // calls must neither free nor replace it.
    BSTR text = reinterpret_cast<BSTR>(&a);
    VARIANT months, days;
    // Only the type words are set, because only they are compared. A refused call must not clear
    // these variants, as their remaining contents are indeterminate.
    months.vt = days.vt = 0x7777;
    EXPECT_EQ(E_FAIL, e->GetEventOptions(bad, &a, &b, &c, &g)) << bad;
    EXPECT_EQ(E_FAIL, e->SetEventOptions(bad, 0, 0, 0, &g));
    EXPECT_EQ(E_FAIL, e->GetEventName(bad, &text));
    EXPECT_EQ(E_FAIL, e->SetEventName(bad, nullptr));
    EXPECT_EQ(E_FAIL, e->GetDefaultEventName(bad, &text));
    EXPECT_EQ(E_FAIL, e->GetEventOccurrences(bad, 2024, &months, &days, &a));
    EXPECT_EQ(E_FAIL, e->GetIsEventTimeValid(bad, &a));
    EXPECT_EQ(E_FAIL, e->GetAcknowledge(bad, &ack));
    EXPECT_EQ(E_FAIL, e->SetAcknowledge(bad, 1));
    // The same variable was passed to GetEventOptions, GetEventOccurrences and
    // GetIsEventTimeValid, so this one check covers all three.
    EXPECT_EQ(111, a);
    EXPECT_EQ(222, b);
    EXPECT_EQ(333, c);
    EXPECT_EQ(kListId, g);
    EXPECT_EQ(444, ack);
    EXPECT_EQ(reinterpret_cast<BSTR>(&a), text);
    EXPECT_EQ(0x7777, months.vt);
    EXPECT_EQ(0x7777, days.vt);
  }
  // Missing out-pointers are refusals too.
  EXPECT_EQ(E_FAIL, e->GetNumberOfEvents(nullptr));
  EXPECT_EQ(E_FAIL, e->GetEventName(0, nullptr));
  // The category is an input, yet it is passed by pointer, and null is refused rather than taken
  // as GUID_NULL.
  EXPECT_EQ(E_FAIL, e->SetEventOptions(0, 1, 1, 1, nullptr));
  e->Release();
}

TEST_F(Contract, OccurrenceArrays) {
  IKorvelEventPluginBase* e = NewEvents();
  struct Case {
    SHORT event;
    std::vector<Occurrence> expected;
    SHORT timeValid;
  };
  const std::vector<Case> cases = {{0, {{1, 7}, {12, 25}}, 0}, {1, {{3, 20.375}}, 1}};
  for (const auto& c : cases) {
    VARIANT months, days;
    VariantInit(&months);
    VariantInit(&days);
    SHORT timeValid = -1;
    ASSERT_EQ(S_OK, e->GetEventOccurrences(c.event, 2024, &months, &days, &timeValid));
    // A usual array variant would also carry its element type, such as 0x2002 for shorts. Here the
    // type word says nothing about the elements, so a reader has to ask the array itself, as done
    // below.
    EXPECT_EQ(0x2000, months.vt);  // the array flag alone
    EXPECT_EQ(0x2000, days.vt);
    EXPECT_EQ(c.timeValid, timeValid);
    SHORT flag = -1;
    EXPECT_EQ(S_OK, e->GetIsEventTimeValid(c.event, &flag));
    EXPECT_EQ(c.timeValid, flag);
    VARTYPE mt = 0, dt = 0;
    SafeArrayGetVartype(months.parray, &mt);
    SafeArrayGetVartype(days.parray, &dt);
    EXPECT_EQ(VT_I2, mt);
    EXPECT_EQ(VT_R8, dt);
    LONG lower = -1;
    SafeArrayGetLBound(months.parray, 1, &lower);
    EXPECT_EQ(0, lower);
    SafeArrayGetLBound(days.parray, 1, &lower);
    EXPECT_EQ(0, lower);
    // The arrays are inspected before this call because it consumes them: afterwards the variant
    // is VT_EMPTY and the values live in the vector.
    std::vector<Occurrence> got = TakeOccurrenceArrays(&months, &days);
    ASSERT_EQ(c.expected.size(), got.size());
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(c.expected[k].month, got[k].month);
      EXPECT_EQ(c.expected[k].day, got[k].day);
    }
    EXPECT_EQ(VT_EMPTY, months.vt);
  }
  // No occurrence: E_FAIL, nothing allocated, nothing touched.
  VARIANT months, days;
  // The variants are marked again so that a refusal can be told from a call that resets its
  // outputs to VT_EMPTY before it fails.
  months.vt = days.vt = 0x7777;
  SHORT timeValid = 9;
  EXPECT_EQ(E_FAIL, e->GetEventOccurrences(0, 2000, &months, &days, &timeValid));
  EXPECT_EQ(0x7777, months.vt);
  EXPECT_EQ(9, timeValid);
  EXPECT_EQ(E_FAIL, e->GetEventOccurrences(0, 2024, nullptr, &days, &timeValid));
  e->Release();
}

// Builds the arrays by hand to give the reader input that the sample plug-in does not produce. Two
// months against one day yield one occurrence, so the reader does not run past the shorter array.
TEST(OccurrenceReader, TakesTheMonthsCountAndRefusesWrongWidths) {
  VARIANT months, days;
  VariantInit(&months);
  VariantInit(&days);
  months.vt = days.vt = VT_ARRAY;
  months.parray = SafeArrayCreateVector(VT_I2, 0, 2);
  days.parray = SafeArrayCreateVector(VT_R8, 0, 1);  // shorter than the months
  EXPECT_EQ(1u, TakeOccurrenceArrays(&months, &days).size());
  // The type words are set again because the first call has consumed both variants.
  months.vt = days.vt = VT_ARRAY;
  months.parray = SafeArrayCreateVector(VT_R8, 0, 1);  // doubles where shorts belong
  days.parray = SafeArrayCreateVector(VT_R8, 0, 1);
  EXPECT_TRUE(TakeOccurrenceArrays(&months, &days).empty());
  // A refused pair is consumed as well, so the caller has nothing left to destroy.
  EXPECT_EQ(nullptr, months.parray);
}

TEST_F(Contract, InterfacesAreThoseDeclared) {
  auto* object = new c_SamplePlugin(ini_);
  // A living object counts as a lock on its module. The count is exact only while no other object
  // is alive, so a reference leaked earlier in the process would show here.
  EXPECT_EQ(1, ModuleLockCount());
  struct Case {
    const IID* iid;
    HRESULT expected;
  };
  // The sample declares the event and information interfaces, so the delayed and set-up ones must
  // be refused, although they belong to the same family.
  const Case cases[] = {{&IID_IUnknown, S_OK},
                        {&IID_IKorvelPluginBase, S_OK},
                        {&IID_IKorvelEventPluginBase, S_OK},
                        {&IID_IKorvelInfoPluginBase, S_OK},
                        {&IID_IKorvelDelayedPluginBase, E_NOINTERFACE},
                        {&IID_IKorvelPluginSetupBase, E_NOINTERFACE},
                        {&IID_IClassFactory, E_NOINTERFACE}};
  for (const auto& c : cases) {
    // The pointer starts non-null because a failing QueryInterface must itself set it to null, as
    // COM requires.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(c.expected, object->QueryInterface(*c.iid, &p));
    if (c.expected == S_OK) {
      ASSERT_NE(nullptr, p);
      static_cast<IUnknown*>(p)->Release();
    } else {
      EXPECT_EQ(nullptr, p);
    }
  }
  // The identity: IUnknown is the same pointer whichever interface it is asked from.
  IUnknown *a = nullptr, *b = nullptr;
  IKorvelInfoPluginBase* info = nullptr;
  // The first IUnknown is asked from the information interface and the second from the object. COM
  // compares objects by this pointer, so the two must agree even though the interface pointers may
  // differ.
  object->QueryInterface(IID_IKorvelInfoPluginBase, reinterpret_cast<void**>(&info));
  info->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
  object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b));
  EXPECT_EQ(a, b);
  a->Release();
  b->Release();
  info->Release();
  c_Bstr name;
  EXPECT_EQ(S_OK, object->GetPluginName(name.out()));
  EXPECT_EQ("Sample Plugin", name.Text());
  // Each reference taken above has been released, so this one is the last: the count reaches 0,
  // the object goes and its module lock with it.
  EXPECT_EQ(0u, object->Release());
  EXPECT_EQ(0, ModuleLockCount());
}

TEST_F(Contract, InformationItems) {
  WriteIni("[DayInfo0]\nUse=0\nPosition=4\n");
  auto* object = new c_SamplePlugin(ini_);
  IKorvelInfoPluginBase* info = nullptr;
  ASSERT_EQ(S_OK, object->QueryInterface(IID_IKorvelInfoPluginBase,
                                         reinterpret_cast<void**>(&info)));
  object->Release();
  SHORT count = 0, use = -1, position = -1;
  EXPECT_EQ(S_OK, info->GetNumberOfInfos(&count));
  EXPECT_EQ(1, count);
  EXPECT_EQ(S_OK, info->GetInfoOptions(0, &use, &position));
  EXPECT_EQ(0, use);
  EXPECT_EQ(4, position);
  struct NameCase {
    SHORT index;
    HRESULT expected;
    const char* name;
  };
  // Index -1 is valid for GetInfoName alone, where it gives the section title. The options calls
  // below refuse it.
  for (const auto& c : {NameCase{0, S_OK, "Sample items"}, NameCase{-1, S_OK, "Sample Section"},
                        NameCase{1, E_FAIL, ""}, NameCase{-2, E_FAIL, ""}}) {
    c_Bstr name;
    EXPECT_EQ(c.expected, info->GetInfoName(c.index, name.out())) << c.index;
    EXPECT_EQ(c.name, name.Text());
  }
  c_Bstr text;
  EXPECT_EQ(S_OK, info->GetDayInfo(0, 1, 1, 2025, text.out()));
  EXPECT_EQ("<B>New Year\tFirst day", text.Text());
  // The holder still has the text of 1 January, so the null check that follows shows that a day
  // without text leaves nothing old behind.
  EXPECT_EQ(E_FAIL, info->GetDayInfo(0, 1, 2, 2025, text.out()));
  EXPECT_EQ(nullptr, text.get());
  // 1 January does have a text, so this refusal can come only from the index.
  EXPECT_EQ(E_FAIL, info->GetDayInfo(1, 1, 1, 2025, text.out()));
  EXPECT_EQ(E_FAIL, info->GetInfoOptions(1, &use, &position));
  EXPECT_EQ(E_FAIL, info->SetInfoOptions(-1, 1, 1));
  EXPECT_EQ(S_OK, info->InitializeInfo());

  EXPECT_EQ(S_OK, info->SetInfoOptions(0, 1, 2));
  info->Release();
  EXPECT_EQ("[DayInfo0]\nUse=0\nPosition=4\n", IniText());  // not saved yet
  object = new c_SamplePlugin(ini_);
  object->QueryInterface(IID_IKorvelInfoPluginBase, reinterpret_cast<void**>(&info));
  object->Release();
  // The options are set again because the earlier change was lost with its unsaved object.
  info->SetInfoOptions(0, 1, 2);
  EXPECT_EQ(S_OK, info->SaveInfoSettings());
  info->Release();
  // An existing file is updated in place: its values change while its LF line ends stay, unlike
  // the CRLF of a newly created file.
  EXPECT_EQ("[DayInfo0]\nUse=1\nPosition=2\n", IniText());
}

TEST(PluginSettingsPath, ReplacesTheFileExtensionOnly) {
  struct Case {
    const char* module;
    const char* settings;
  };
  // The extension is what follows the last dot after the last slash. The dot in .local is
  // therefore left alone and .ini is appended, and KV.Hebrew.so loses only its .so.
  const Case cases[] = {
      {"/usr/lib/korvel/KVEasterPlugin.so", "/usr/lib/korvel/KVEasterPlugin.ini"},
      {"/home/u/.local/lib/KVEasterPlugin", "/home/u/.local/lib/KVEasterPlugin.ini"},
      {"/opt/k.v/KV.Hebrew.so", "/opt/k.v/KV.Hebrew.ini"},
      {"KVSeasonPlugin.so", "KVSeasonPlugin.ini"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.settings, PluginSettingsPath(c.module)) << c.module;
  // Paths of any length are kept whole.
  std::string deep = "/" + std::string(300, 'd') + "/KVEasterPlugin.so";
  EXPECT_EQ("/" + std::string(300, 'd') + "/KVEasterPlugin.ini", PluginSettingsPath(deep));
}

using Registration = ScratchRegistryTest;

TEST_F(Registration, ThePluginListHoldsOneValuePerModule) {
  const std::string module = dir_ + "/KVSamplePlugin.so";
  std::ofstream(module) << "stands in for the module file";
  const PluginClass sample = {
      {{0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}},
       {0x66666666, 0x7777, 0x8888, {0x99, 0x99, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
       "KVSamplePlugin.SamplePlugin.1", "KVSamplePlugin.SamplePlugin", "SamplePlugin Class",
       "KVSamplePlugin 1.0 Type Library"},
      "KVSamplePlugin"};
  // A relative path is refused before anything is listed, as the empty list on the next line
  // shows.
  EXPECT_EQ(SELFREG_E_CLASS, RegisterPlugin(sample, "relative/KVSamplePlugin.so"));
  EXPECT_TRUE(RegisteredPlugins().empty());
  ASSERT_EQ(S_OK, RegisterPlugin(sample, module));
  ASSERT_EQ(S_OK, RegisterPlugin(sample, module));  // again: still one row
  auto list = RegisteredPlugins();
  ASSERT_EQ(1u, list.size());
  EXPECT_EQ("KVSamplePlugin", list[0].name);
  EXPECT_EQ("KVSamplePlugin.SamplePlugin", list[0].progId);
  CLSID clsid;
  // Follows the route from a list entry to a class: the stored ProgID has to resolve to the class
  // id that was registered.
  EXPECT_EQ(S_OK, korvel::component::ClassFromProgId(list[0].progId, &clsid));
  EXPECT_EQ(sample.server.clsid, clsid);

  ASSERT_EQ(S_OK, UnregisterPlugin(sample));
  EXPECT_TRUE(RegisteredPlugins().empty());
  // The list was read before the removal and is a copy, so its ProgID is still there to show that
  // the class entry has gone too.
  EXPECT_EQ(CO_E_CLASSSTRING, korvel::component::ClassFromProgId(list[0].progId, &clsid));
  // The list key itself stays.
  korvel::registry::c_RegKey key;
  EXPECT_EQ(ERROR_SUCCESS,
            RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPluginListKey, 0, KEY_READ, key.out()));
  EXPECT_EQ(S_OK, UnregisterPlugin(sample));  // nothing left to remove is no failure
}

}  // namespace
