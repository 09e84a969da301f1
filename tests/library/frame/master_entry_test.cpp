// KVEditAllEvents, KVEditEvents and KVReopenAckEvents as a host calls them: the exported
// functions of the built library, their dialogs answered by headless scripts.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "library/events/master_dialog.h"
#include "library/frame/host_context.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "tests/library/frame/test_host.h"
#include "tests/support/test_folder.h"

namespace {

using korvel::win::c_DialogDriver;
using namespace korvel::events;

// Drives the library's event list and its reopening of acknowledged events through the exported
// functions, with a host of two lists and three events. Entries resolves the functions, and Host
// fills the store and tells whether an events file was written. Scripts and box answers are queued
// first, because the dialogs open and close within the exported call. Together the tests pin down
// that a save follows a change and that an unchanged dialog writes nothing.
const char kLibrary[] = KORVEL_BINARY_DIR "/lib/libKorvel.so";

struct Entries {
  void* handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  using EditAll = void (*)(HWND, HostContext*);
  using EditOn = void (*)(HWND, c_Date*, HostContext*);
  using Reopen = int (*)(HWND, HostContext*);
  // Stays null when the load or the lookup fails, which the ASSERT_NE in each test catches before
  // the call.
  EditAll editAll = handle ? reinterpret_cast<EditAll>(::dlsym(handle, "KVEditAllEvents")) : nullptr;
  EditOn editOn = handle ? reinterpret_cast<EditOn>(::dlsym(handle, "KVEditEvents")) : nullptr;
  Reopen reopen = handle ? reinterpret_cast<Reopen>(::dlsym(handle, "KVReopenAckEvents")) : nullptr;
};

struct Host : TestHost {
  korvel::testing::TestFolder folder;
  Host() {
    settingsFile = folder.File("Korv001.ini");
    events.AddList("Personal");
    events.AddList("Work");
    // The three events separate the two filters: "Standup" shares the day with "Dentist" but not
    // the list, and "Dinner" shares the list but not the day.
    Add("Dentist", 0, c_Date(3, 14, 2025));
    Add("Standup", 1, c_Date(3, 14, 2025));
    Add("Dinner", 0, c_Date(3, 15, 2025));
  }
  void Add(const char* text, int list, const c_Date& date) {
    c_Event* ev = events.NewEvent();
    ev->SetText(text);
    ev->SetDateFields(date);
    // Looks the list up by index, so the lists must be added before the first Add.
    ev->SetListId(events.ListAt(list)->Id());
    // The store keeps a copy, so the scratch event is destroyed right after.
    events.AddCopy(ev, false, nullptr);
    events.DestroyEvent(ev);
  }
  bool Saved() const { return !korvel::testing::ReadAll(folder.File("Korv001.evt")).empty(); }
};

std::vector<std::string> Rows(c_DialogDriver& d) { return d.Items(kMelList); }

TEST(KVEditEventsTest, OnADayTheDateAndTheHostsListAreTicked) {
  Entries lib;
  ASSERT_NE(lib.editOn, nullptr) << ::dlerror();
  korvel::win::c_HeadlessUi ui;
  Host host;
  host.selected = host.events.ListAt(0)->Id();
  std::vector<std::string> rows;
  bool date = false, list = false;
  ui.ScriptDialog("DLG_MASTER", [&](c_DialogDriver& d) {
    // The controls can be read only while the script runs, so their state is copied out and
    // checked after the call.
    date = d.Checked(kMelDateOn);
    list = d.Checked(kMelListOn);
    rows = Rows(d);
    d.Ok();
  });
  c_Date day(3, 14, 2025);
  lib.editOn(nullptr, &day, host.Context());
  EXPECT_TRUE(date);
  EXPECT_TRUE(list);
  // One row is left of three: 14 March drops "Dinner" and list 0 drops "Standup".
  EXPECT_EQ(rows, std::vector<std::string>{"Dentist"});
  EXPECT_FALSE(host.Saved()) << "nothing changed, nothing saved";
}

TEST(KVEditEventsTest, AllEventsAndTheSaveAfterAChange) {
  Entries lib;
  ASSERT_NE(lib.editAll, nullptr);
  korvel::win::c_HeadlessUi ui;
  Host host;
  int refreshed = 0;
  // The callback is a lambda without captures, so it cannot hold a reference to the local count.
  // It reaches the count through this static pointer, which must be set before the call.
  static int* counter = nullptr;
  counter = &refreshed;
  host.callbacks.refreshDisplay = [] { ++*counter; };
  ui.AnswerMessageBoxes({IDYES});
  std::vector<std::string> rows;
  ui.ScriptDialog("DLG_MASTER", [&](c_DialogDriver& d) {
    rows = Rows(d);
    // Rows come sorted by text, not in the order of adding ("Dentist", "Standup", "Dinner"). Row 0
    // is "Dentist" either way.
    d.Select(kMelList, 0);  // "Dentist"
    d.Click(kMelDelete);
    d.Ok();
  });
  lib.editAll(nullptr, host.Context());
  EXPECT_EQ(rows, (std::vector<std::string>{"Dentist", "Dinner", "Standup"}));
  EXPECT_EQ(host.events.GetEventCount(), 2);
  EXPECT_EQ(refreshed, 1);
  ASSERT_TRUE(host.Saved());
  // The file lacks the deleted event, so the save came after the deletion and not before it.
  EXPECT_EQ(korvel::testing::ReadAll(host.folder.File("Korv001.evt")).find("Dentist"), std::string::npos);
}

TEST(KVReopenAckEventsTest, ReturnsTheChangedFlagAndSavesWhenSet) {
  Entries lib;
  ASSERT_NE(lib.reopen, nullptr);
  korvel::win::c_HeadlessUi ui;
  Host host;
  // The acknowledged day below is taken from this date, and Context() passes the same date to the
  // library, so both agree on what today is.
  host.today = c_Date(3, 14, 2025);
  host.events.GetHead()->SetAcknowledgedDay(host.today.GetDayNumber());  // "Dentist"
  ui.ScriptDialog("DLG_UNACKNOWLEDGE", [](c_DialogDriver& d) { d.Ok(); });
  EXPECT_EQ(lib.reopen(nullptr, host.Context()), 0);
  // With no file after the first call, the one found at the end must come from the second.
  EXPECT_FALSE(host.Saved());
  ui.ScriptDialog("DLG_UNACKNOWLEDGE", [](c_DialogDriver& d) {
    EXPECT_EQ(d.Items(kReUpper), std::vector<std::string>{"Dentist"});
    d.Select(kReUpper, 0);
    d.Click(kReUpperReopen);
    d.Ok();
  });
  EXPECT_EQ(lib.reopen(nullptr, host.Context()), 1);
  // Reopening clears the acknowledged day to 0 in the host's own event.
  EXPECT_EQ(host.events.GetHead()->GetAcknowledgedDay(), 0);
  EXPECT_TRUE(host.Saved());
}

}  // namespace
