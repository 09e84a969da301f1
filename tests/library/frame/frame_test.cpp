// The host boundary: the context record's layout, the copy-in and storing a new event.
#include <gtest/gtest.h>

#include <cstddef>

#include "library/frame/host_context.h"
#include "library/frame/library_state.h"
#include "platform/windows/headless.h"
#include "tests/library/frame/test_host.h"

// Checks the boundary between a host and the library from the inside, calling the functions
// directly instead of through exports. The host fills a HostContext, CopyIn carries its values
// into the one state returned by Library(), and StoreNewEvent puts a finished event into a store.
// That state outlives a single test, so the tests first bring it to a known point or reset what
// they changed.
TEST(HostContext, TwentySevenWordsInTheHostsOrder) {
  // Host and library must agree on this layout byte for byte. With 8-byte pointers the record is
  // 216 bytes long and email lies at byte 152.
  EXPECT_EQ(sizeof(HostContext), 27 * sizeof(void*));
  const size_t w = sizeof(void*);
  EXPECT_EQ(offsetof(HostContext, mainWindow), 0 * w);
  EXPECT_EQ(offsetof(HostContext, events), 2 * w);
  EXPECT_EQ(offsetof(HostContext, currentDate), 5 * w);
  EXPECT_EQ(offsetof(HostContext, fonts), 8 * w);
  EXPECT_EQ(offsetof(HostContext, groups), 9 * w);
  EXPECT_EQ(offsetof(HostContext, email), 19 * w);
  EXPECT_EQ(offsetof(HostContext, selectedList), 20 * w);
  EXPECT_EQ(offsetof(HostContext, settingsFile), 21 * w);
  EXPECT_EQ(offsetof(HostContext, callbacks), 24 * w);
  EXPECT_EQ(offsetof(HostContext, displayColors), 26 * w);
}

using Host = TestHost;

TEST(CopyIn, MarksExactlyTheChangedEntries) {
  Host host;
  ASSERT_TRUE(CopyIn(host.Context()));
  // A second copy-in of the same values changes nothing.
  ASSERT_TRUE(CopyIn(host.Context()));
  // The first copy-in may differ from whatever the shared state held before, so only the second
  // one can be expected to leave no marks.
  EXPECT_FALSE(Library().settings.AnyChanged());

  host.settings.packed.Set(1, 12);     // LookAhead
  host.settings.reals.Set(0, 47.5);
  host.settings.texts.Set(4, "0Now -");
  ASSERT_TRUE(CopyIn(host.Context()));
  const SettingsGroups& lib = Library().settings;
  // Walks the whole group, so a mark on a neighbouring entry fails as surely as a missing mark on
  // entry 1.
  for (int i = 0; i < lib.packed.Count(); ++i) EXPECT_EQ(lib.packed.Changed(i), i == 1) << i;
  for (int i = 0; i < lib.reals.Count(); ++i) EXPECT_EQ(lib.reals.Changed(i), i == 0) << i;
  EXPECT_EQ(lib.packed.Get(1), 12);
  EXPECT_EQ(std::string(lib.texts.Get(4)), "0Now -");
  EXPECT_TRUE(lib.texts.Changed(4));
  EXPECT_FALSE(lib.texts.Changed(5));
  EXPECT_FALSE(lib.colors.AnyChanged());
}

TEST(CopyIn, StoresPointersDateAndFirstDayOfWeek) {
  Host host;
  // The host's date starts as 5 March 2025, so these two setters leave it at 31 February. 2025 is
  // no leap year, hence the 28 expected below.
  host.today.SetDay(31);
  host.today.SetMonth(2);  // stored directly: the copy-in normalises it
  // The setting counts from one and GetFirstDayOfWeek from zero: 2 becomes 1 here, and 1 becomes 0
  // further down.
  host.settings.packed.Set(108, 2);
  ASSERT_TRUE(CopyIn(host.Context()));
  LibraryState& s = Library();
  EXPECT_EQ(s.events, &host.events);
  EXPECT_EQ(s.themeEvents, &host.themes);
  EXPECT_EQ(s.settingsFile, "/tmp/none/Korv001.ini");
  EXPECT_EQ(s.currentDate.GetMonth(), 2);
  EXPECT_EQ(s.currentDate.GetDay(), 28);
  EXPECT_EQ(GetFirstDayOfWeek(), 1);
  host.settings.packed.Set(108, 1);
  ASSERT_TRUE(CopyIn(host.Context()));
  EXPECT_EQ(GetFirstDayOfWeek(), 0);
  EXPECT_FALSE(CopyIn(nullptr));
  // The first day of the week is held outside the host, so it is put back to 0 for the tests that
  // follow.
  SetFirstDayOfWeek(0);
}

TEST(StoreNewEvent, StoresACopyWithAFreshIdOrSaysWhy) {
  korvel::win::c_HeadlessUi headless;
  c_EventStore store;
  ASSERT_GE(store.AddList("Personal"), 0);
  c_Event* edited = store.NewEvent();
  edited->SetText("Dentist");
  edited->SetDateFields(c_Date(3, 5, 2025));
  GUID before;
  edited->GetId(&before);
  // The result is a second object in the store. The edited event stays with the caller, whatever
  // the outcome.
  c_Event* stored = StoreNewEvent(nullptr, store, *edited);
  ASSERT_NE(stored, nullptr);
  EXPECT_NE(stored, edited);
  EXPECT_EQ(store.GetEventCount(), 1);
  GUID after;
  stored->GetId(&after);
  EXPECT_FALSE(after == GUID_NULL);
  EXPECT_FALSE(after == before);

  // An event without text is refused: a beep and the message, nothing stored.
  c_Event* empty = store.NewEvent();
  EXPECT_EQ(StoreNewEvent(nullptr, store, *empty), nullptr);
  // The successful call above showed no box, so the count is exactly one.
  ASSERT_EQ(headless.MessageBoxes().size(), 1u);
  EXPECT_EQ(headless.MessageBoxes()[0].text, "ERROR: could not store event.");
  EXPECT_EQ(headless.MessageBoxes()[0].caption, "Korvel");
  EXPECT_EQ(store.GetEventCount(), 1);
  // Neither event went into the store itself: one was copied and the other refused. Both are
  // therefore still the test's to destroy.
  store.DestroyEvent(empty);
  store.DestroyEvent(edited);
}
