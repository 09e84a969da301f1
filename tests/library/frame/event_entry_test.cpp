// KVAddSingle and KVEditSingle as a host calls them: the exported functions of the built
// library, the dialog answered by a headless script through the shared window layer.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "library/events/event_dialog.h"
#include "library/events/event_line.h"
#include "library/events/rule_text.h"
#include "library/events/event_store.h"
#include "library/frame/host_context.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "tests/library/frame/test_host.h"
#include "tests/support/test_folder.h"

namespace {

using korvel::win::c_DialogDriver;
using namespace korvel::events;

// Loads the built shared library at run time and calls its two event entries with a host that
// lives in the test. Library looks the entries up by name, and Host supplies the lists, the
// settings path and the context record. The dialog runs inside the call, so each script is queued
// before the call it answers. Results are read from the returned int, the host's own store and,
// for a new event, the events file in the test folder.
const char kLibrary[] = KORVEL_BINARY_DIR "/lib/libKorvel.so";

using AddSingle = int (*)(HWND, c_Date*, HostContext*);
using EditSingle = int (*)(HWND, c_Event*, HostContext*);

struct Library {
  // Members initialise in the order they are declared, so the handle must stand before the two
  // lookups that use it.
  void* handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  // A failed load leaves this null instead of passing a null handle to dlsym, and the ASSERT_NE in
  // each test stops before the call.
  AddSingle add = handle ? reinterpret_cast<AddSingle>(::dlsym(handle, "KVAddSingle")) : nullptr;
  EditSingle edit = handle ? reinterpret_cast<EditSingle>(::dlsym(handle, "KVEditSingle")) : nullptr;
};

struct Host : TestHost {
  korvel::testing::TestFolder folder;
  Host() {
    // Set before a test asks for Context(), which takes the string's c_str() at that moment. The
    // events file read back below lies in the same folder under the same base name.
    settingsFile = folder.File("Korv001.ini");
    events.AddList("Personal");
    events.AddList("Work");
    events.AddList("Trips");
  }
  std::string EventsFile() const { return korvel::testing::ReadAll(folder.File("Korv001.evt")); }
};

TEST(KVAddSingleTest, TheNewEventGoesIntoTheListForNewEventsAndIsSaved) {
  Library lib;
  ASSERT_NE(lib.add, nullptr) << ::dlerror();
  struct Case {
    const char* name;
    int selected;   // index of the selected list, -1 none
    int defaultList;
    int deleted;    // a list marked deleted, -1 none
    int expected;   // the list the event goes into
  } cases[] = {
      {"the selected list", 1, 0, -1, 1},
      {"the default list when the selection names none", -1, 2, -1, 2},
      {"the first shown list without a default", -1, -1, 0, 1},
      {"never a deleted default list", -1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    korvel::win::c_HeadlessUi ui;
    Host host;
    // With -1 the host's selection stays GUID_NULL, which is how the context says that no list is
    // selected.
    if (c.selected >= 0) host.selected = host.events.ListAt(c.selected)->Id();
    host.events.SetDefaultList(c.defaultList >= 0 ? &host.events.ListAt(c.defaultList)->Id() : &GUID_NULL);
    // Deleting list 0 makes list 1 the first one left. The third case has no default and the
    // fourth has list 0 as default, and both must end at list 1.
    if (c.deleted >= 0) host.events.ListAt(c.deleted)->SetDeleted(1);
    // Capturing by reference works because the script runs during lib.add, while this pass of the
    // loop is still active.
    ui.ScriptDialog("DLG_ADDEVENT", [&](c_DialogDriver& d) {
      EXPECT_EQ(d.Caption(), "Korvel - Define Event");
      EXPECT_EQ(d.Text(kRuleSummaryControls[0]), "2025 - June 20th") << c.name;
      d.Type(kEvText, "Dentist");
      d.Ok();
    });
    c_Date date(6, 20, 2025);
    EXPECT_EQ(lib.add(nullptr, &date, host.Context()), 1) << c.name;
    ASSERT_EQ(host.events.GetEventCount(), 1) << c.name;
    c_Event* stored = host.events.GetHead();
    EXPECT_STREQ(stored->GetText(), "Dentist");
    EXPECT_EQ(stored->GetListId(), host.events.ListAt(c.expected)->Id()) << c.name;
    EXPECT_NE(stored->Id(), GUID_NULL);
    const std::string file = host.EventsFile();
    EXPECT_NE(file.find("Dentist"), std::string::npos) << c.name;
    // The saved line names the list by its index in the file.
    char index[8];
    std::snprintf(index, sizeof index, "%04d", c.expected);
    const std::size_t at = file.find("Dentist");
    ASSERT_NE(at, std::string::npos);
    // Skips the 7 letters of "Dentist" and the 23 characters that follow, then reads four digits.
    // For the default list case expected is 2, so they must be "0002".
    EXPECT_EQ(file.substr(at + 7 + 23, 4), index) << c.name;
  }
}

TEST(KVAddSingleTest, CancelStoresNothingAndARefusedEventIsReported) {
  Library lib;
  ASSERT_NE(lib.add, nullptr);
  korvel::win::c_HeadlessUi ui;
  Host host;
  c_Date date(6, 20, 2025);
  ui.ScriptDialog("DLG_ADDEVENT", [](c_DialogDriver& d) {
    d.Type(kEvText, "Dentist");
    d.Cancel();
  });
  EXPECT_EQ(lib.add(nullptr, &date, host.Context()), 0);
  EXPECT_EQ(host.events.GetEventCount(), 0);

  // A pasted line break cannot go into the events file: the store refuses the event.
  ui.ScriptDialog("DLG_ADDEVENT", [](c_DialogDriver& d) {
    d.Paste(kEvText, "Two\nlines");
    d.Ok();
  });
  EXPECT_EQ(lib.add(nullptr, &date, host.Context()), 0);
  EXPECT_EQ(host.events.GetEventCount(), 0);
  auto boxes = ui.MessageBoxes();
  // The count covers both calls, so a box raised by the earlier Cancel would fail here too.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "ERROR: could not store event.");
  EXPECT_EQ(boxes[0].caption, "Korvel");
  // 0xF0 masks out the icon bits, so the check does not depend on which buttons the box has.
  EXPECT_EQ(boxes[0].type & 0xF0, MB_ICONERROR);
  EXPECT_FALSE(ui.Beeps().empty());
}

TEST(KVEditSingleTest, TheHostsEventChangesInPlaceOnlyOnOk) {
  Library lib;
  ASSERT_NE(lib.edit, nullptr);
  korvel::win::c_HeadlessUi ui;
  Host host;
  host.AddEvent("Standup", c_Date(2, 2, 2026));
  c_Event* ev = host.events.GetHead();
  ev->SetDate(c_Date(2, 9, 2026));  // the day the host opened it on
  char before[kEventLineBuffer];
  ASSERT_TRUE(ev->Format(before, false));

  ui.ScriptDialog("DLG_ADDEVENT", [](c_DialogDriver& d) {
    d.Type(kEvText, "Retro");
    d.Cancel();
  });
  EXPECT_EQ(lib.edit(nullptr, ev, host.Context()), 0);
  char after[kEventLineBuffer];
  ASSERT_TRUE(ev->Format(after, false));
  // "Retro" was typed before Cancel, so equal lines show that the dialog's edits did not reach the
  // host's event.
  EXPECT_STREQ(after, before);

  ui.ScriptDialog("DLG_ADDEVENT", [](c_DialogDriver& d) {
    d.Type(kEvText, "Retro");
    d.Child(kEvRulePage).Click(kRuleAnchored);  // anchored on the dialog date
    d.Ok();
  });
  EXPECT_EQ(lib.edit(nullptr, ev, host.Context()), 1);
  // The same pointer is still at the head: OK changes the host's object and does not swap in a
  // copy.
  EXPECT_EQ(host.events.GetHead(), ev);
  EXPECT_STREQ(ev->GetText(), "Retro");
  EXPECT_EQ(ev->GetRuleKind(), 3);
  // The event was added for 2 February and then set to the 9th. Day 9 shows that the anchor came
  // from the date the dialog opened on, not from the old rule.
  EXPECT_EQ(ev->GetDay(), 9);
  EXPECT_EQ(host.events.GetNewestTimestamp(), ev->GetTimestamp());
}

}  // namespace
