/*
 * Checks the text record that stores an event list, and the rules for naming, creating, renaming,
 * deleting and assigning lists. The record tests call the formatter and the reader directly and
 * need no store. The rule tests share a fixture with two lists and a headless UI that records
 * message boxes. A broken rule shows up there as a null, false or Refused result together with the
 * text of the last box. Answers to a question have to be queued before the call that asks it.
 */
#include <gtest/gtest.h>

#include <string>

#include "library/events/event_list.h"
#include "library/events/list_rules.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "tests/library/events/store_helpers.h"

namespace {

using korvel::testing::AddEvent;
using korvel::testing::ChainTexts;
using korvel::win::c_HeadlessUi;

// The digits differ from place to place, so a swapped byte shows in the text. The first three
// fields print as numbers and the eight bytes in order, as 0123-456789ABCDEF.
const GUID kHomeId = {0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};

// The record is one default digit, the id in 38 characters with its braces, the name's length as
// two hex digits, the name, and the timestamp as eight hex digits. "Home" thus gets the length 04.
TEST(ListLine, WritesAndReadsItsColumns) {
  std::string line;
  ASSERT_TRUE(FormatListLine(c_EventList(kHomeId, "Home", 1), true, &line));
  EXPECT_EQ(line, "1{12345678-9ABC-DEF0-0123-456789ABCDEF}04Home00000001");
  ASSERT_TRUE(FormatListLine(c_EventList(kHomeId, "", 0xfedcba98), false, &line));
  EXPECT_EQ(line, "0{12345678-9ABC-DEF0-0123-456789ABCDEF}00fedcba98");

  c_EventList read;
  bool isDefault = false;
  // The length 0a is 10, which covers My "lists" with its quotes, so quotes need no escaping. The
  // line end after the timestamp is ignored.
  ASSERT_TRUE(ReadListLine("1{12345678-9ABC-DEF0-0123-456789ABCDEF}0aMy \"lists\"5f000001\r\n", &read, &isDefault));
  EXPECT_TRUE(isDefault);
  EXPECT_EQ(read.Id(), kHomeId);
  EXPECT_EQ(read.Name(), "My \"lists\"");
  EXPECT_EQ(read.GetTimestamp(), 0x5f000001u);

  // Names of the longest writable length and beyond.
  ASSERT_TRUE(FormatListLine(c_EventList(kHomeId, std::string(255, 'n'), 2), false, &line));
  // 255 is ff, the largest length two hex digits can hold; 256 would need a third digit and shift
  // the columns after it, so the writer refuses it below.
  ASSERT_TRUE(ReadListLine(line, &read, &isDefault));
  EXPECT_EQ(read.Name(), std::string(255, 'n'));
  EXPECT_FALSE(FormatListLine(c_EventList(kHomeId, std::string(256, 'n'), 2), false, &line));
  // A line break in the name would split the record in two, so it is refused instead of written.
  EXPECT_FALSE(FormatListLine(c_EventList(kHomeId, "two\nlines", 2), false, &line));
}

// A record needs its id and length column to be accepted. A length beyond the end of the line is
// cut to what is there, and a missing or unreadable timestamp reads as 0.
TEST(ListLine, ReaderStaysWithinTheLine) {
  const struct {
    const char* line;
    bool accepted;
    const char* name;
    uint32_t timestamp;
  } cases[] = {
      {"1{12345678-9ABC-DEF0-0123-456789ABCDEF}", false, "", 0},       // no length column
      {"1{12345678-9ABC-DEF0-0123-456789ABCDEF}ffShort", true, "Short", 0},  // claims 255 bytes
      {"0{12345678-9ABC-DEF0-0123-456789ABCDEF}04Home", true, "Home", 0},    // no timestamp
      {"0{12345678-9ABC-DEF0-0123-456789ABCDEF}04Homezz", true, "Home", 0},
      {"", false, "", 0},
  };
  for (const auto& c : cases) {
    c_EventList read;
    bool isDefault = true;
    EXPECT_EQ(ReadListLine(c.line, &read, &isDefault), c.accepted) << c.line;
    // For a refused line just the return value is checked; what the reader leaves in the list is
    // not relied on.
    if (!c.accepted) continue;
    EXPECT_EQ(read.Name(), c.name) << c.line;
    EXPECT_EQ(read.GetTimestamp(), c.timestamp) << c.line;
  }
  // A carriage return inside the name would be lost by the next read: it becomes a blank, and
  // the record can be written again.
  c_EventList odd;
  ASSERT_TRUE(ReadListLine("0{12345678-9ABC-DEF0-0123-456789ABCDEF}03a\rb00000001", &odd, nullptr));
  EXPECT_EQ(odd.Name(), "a b");
  std::string again;
  EXPECT_TRUE(FormatListLine(odd, false, &again));
  // A NUL byte ends the name, as it ends any text.
  ASSERT_TRUE(ReadListLine(std::string("0{12345678-9ABC-DEF0-0123-456789ABCDEF}04Ho\0e00000001", 53), &odd, nullptr));
  EXPECT_EQ(odd.Name(), "Ho");
  // The length 04 still counts the NUL and the byte after it, so the timestamp is found after 1 +
  // 38 + 2 + 4 = 45 characters, although the name ends at "Ho".
  EXPECT_EQ(odd.GetTimestamp(), 1u);
  EXPECT_FALSE(FormatListLine(c_EventList(kHomeId, std::string("a\0b", 3), 1), false, &again));

  // An id that does not parse becomes a fresh one rather than the null id shared by others.
  c_EventList read;
  // The bad id is as long as a real one, braces included, so the columns after it stay in place
  // and the name is still read.
  ASSERT_TRUE(ReadListLine("0{not a guid at all, but 38 chars long}04Home00000001", &read, nullptr));
  EXPECT_NE(read.Id(), GUID_NULL);
  EXPECT_EQ(read.Name(), "Home");
}

// Home at position 0, also the default list, and Work at position 1. The tests keep these pointers
// while they add further lists to the store.
struct ListRules : ::testing::Test {
  c_EventStore store;
  c_HeadlessUi ui;
  c_EventList* home = nullptr;
  c_EventList* work = nullptr;
  void SetUp() override {
    home = store.ListAt(store.AddList("Home"));
    work = store.ListAt(store.AddList("Work"));
    store.SetDefaultList(&home->Id());
  }
  // Returns an empty text when no box was shown, so a missing message fails the comparison instead
  // of reading the back of an empty vector.
  std::string LastMessage() { return ui.MessageBoxes().empty() ? "" : ui.MessageBoxes().back().text; }
};

TEST_F(ListRules, NameChecks) {
  c_EventList* gone = store.ListAt(store.AddList("Gone"));
  gone->SetDeleted(1);
  const struct {
    const char* name;
    // A member pointer, because the table is written in terms of the fixture's fields; the loop
    // resolves it against this test's own object.
    c_EventList* ListRules::*renaming;  // null: a new list
    const char* problem;
  } cases[] = {
      {"", nullptr, kListNameBlank},
      {"   ", nullptr, kListNameBlank},
      {"Work", nullptr, kListNameDuplicate},
      {"All Events", nullptr, kListNameDuplicate},  // the host's all-events tab
      {"work", nullptr, nullptr},                    // names compare exactly
      {"Gone", nullptr, nullptr},                    // a deleted list's name is free
      {"Home", &ListRules::home, nullptr},           // renaming to its own name
      {"Home", &ListRules::work, kListNameDuplicate},
      {"Line\nbreak", nullptr, kListNameUnwritable},
  };
  for (const auto& c : cases) {
    const c_EventList* list = c.renaming ? this->*c.renaming : nullptr;
    const char* problem = ListNameProblem(store, c.name, list, "All Events");
    // Null means the name is fine. Both sides map it to "(none)", so an expected and an actual
    // null compare equal and a failure reads clearly.
    EXPECT_STREQ(problem ? problem : "(none)", c.problem ? c.problem : "(none)") << c.name;
  }
  EXPECT_STREQ(ListNameProblem(store, std::string(256, 'x'), nullptr, "All"), kListNameUnwritable);

  ui.Clear();
  // The checking form reports the problem in a box as well as returning false, whereas
  // ListNameProblem hands back the message text.
  EXPECT_FALSE(CheckListName(store, "", nullptr, "All", nullptr));
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui.MessageBoxes()[0].caption, "Korvel");
  EXPECT_EQ(ui.MessageBoxes()[0].type & MB_ICONMASK, MB_ICONERROR);
}

TEST_F(ListRules, CreateAndRenamePropagate) {
  c_EventStore mirror;
  // The mirror is attached before the list is created, so the checks below can see both the
  // creation and the renaming arrive there under the same id.
  store.SetMirror(1, &mirror, "");
  c_EventList* added = CreateEventList(store, "Holidays", "All", false, nullptr);
  ASSERT_NE(added, nullptr);
  // The new list goes to the end, after Home 0 and Work 1.
  EXPECT_EQ(store.IndexOfList(added, true), 2);
  ASSERT_NE(mirror.FindListByGuid(&added->Id(), false), nullptr);
  EXPECT_EQ(store.GetNewestTimestamp(), added->GetTimestamp());
  EXPECT_EQ(CreateEventList(store, "Holidays", "All", false, nullptr), nullptr);
  EXPECT_EQ(LastMessage(), kListNameDuplicate);

  EXPECT_TRUE(RenameEventList(store, added, "Trips", "All", false, nullptr));
  EXPECT_EQ(added->Name(), "Trips");
  EXPECT_EQ(mirror.FindListByGuid(&added->Id(), false)->Name(), "Trips");
  EXPECT_FALSE(RenameEventList(store, added, "Home", "All", false, nullptr));
  EXPECT_EQ(added->Name(), "Trips");
}

TEST_F(ListRules, TheFiftyFirstListIsRefusedWithAMessage) {
  // Starts at 2 because the fixture already holds two lists: 48 creations bring the store to 50,
  // and the next one must fail.
  for (int i = 2; i < c_EventStore::kMaxLists; ++i)
    ASSERT_NE(CreateEventList(store, "L" + std::to_string(i), "All", false, nullptr), nullptr);
  ui.Clear();
  EXPECT_EQ(CreateEventList(store, "One more", "All", false, nullptr), nullptr);
  EXPECT_EQ(LastMessage(), kListTableFull);
  EXPECT_EQ(store.GetListCount(), 50);
}

TEST_F(ListRules, DeleteRefusalsMovesAndDeletions) {
  // The first letter of the text picks the list: h1 and h2 go to Home, w1 to Work.
  for (const char* t : {"h1", "w1", "h2"}) AddEvent(store, t)->SetListId(t[0] == 'h' ? home->Id() : work->Id());
  c_EventList* spare = store.ListAt(store.AddList("Spare"));

  EXPECT_EQ(DeleteEventList(store, nullptr, true, work, false, nullptr), ListDeleteResult::Refused);
  EXPECT_EQ(LastMessage(), kListNoneSelected);
  // Moving events needs a target, so a null one is refused before anything changes.
  EXPECT_EQ(DeleteEventList(store, home, true, nullptr, false, nullptr), ListDeleteResult::Refused);
  EXPECT_EQ(LastMessage(), kListNoTarget);

  GUID movedFrom = GUID_NULL;
  GUID movedTo = GUID_NULL;
  // The callback gets the target's id when events are moved. The null check lets it also take a
  // deletion without a target.
  auto plugins = [&](const GUID& list, const GUID* target) {
    movedFrom = list;
    movedTo = target ? *target : GUID_NULL;
  };
  EXPECT_EQ(DeleteEventList(store, home, true, work, false, nullptr, plugins), ListDeleteResult::Deleted);
  EXPECT_EQ(home->GetDeleted(), 1);
  EXPECT_EQ(store.FindByText("h2")->GetListId(), work->Id());
  EXPECT_EQ(movedFrom, home->Id());
  EXPECT_EQ(movedTo, work->Id());

  // Deleting the events asks first; "No" (also the default button) keeps everything.
  ui.AnswerMessageBox(IDNO);
  EXPECT_EQ(DeleteEventList(store, work, false, nullptr, false, nullptr), ListDeleteResult::Cancelled);
  ASSERT_FALSE(ui.MessageBoxes().empty());
  auto question = ui.MessageBoxes().back();
  EXPECT_EQ(question.text, kListDeleteConfirm);
  EXPECT_EQ(question.type & MB_TYPEMASK, MB_YESNO);
  EXPECT_EQ(question.type & MB_ICONMASK, MB_ICONWARNING);
  EXPECT_EQ(question.type & MB_DEFMASK, MB_DEFBUTTON2);
  // Still three events, since the move out of Home changed their list and removed none.
  EXPECT_EQ(store.GetEventCount(), 3);
  ui.AnswerMessageBox(IDYES);
  EXPECT_EQ(DeleteEventList(store, work, false, nullptr, false, nullptr), ListDeleteResult::Deleted);
  // Home's two events were moved into Work before, so deleting Work's events empties the store.
  EXPECT_EQ(store.GetEventCount(), 0);

  // Only Spare is left: the last shown list cannot go.
  EXPECT_EQ(DeleteEventList(store, spare, false, nullptr, false, nullptr), ListDeleteResult::Refused);
  EXPECT_EQ(LastMessage(), kListOnlyOne);
  EXPECT_EQ(spare->GetDeleted(), 0);
}

TEST_F(ListRules, DefaultAndAssignChoices) {
  work->SetDeleted(1);
  c_EventList* third = store.ListAt(store.AddList("Third"));
  // Clears the flag that the setup left, so the 1 below can come from ChooseDefaultList alone.
  store.SetDirty(0);
  ChooseDefaultList(store, 2);  // the second shown list: Work is deleted, so Third
  EXPECT_EQ(store.DefaultList(), third);
  EXPECT_EQ(store.GetDirty(), 1);
  // This choice counts from 1, with 0 meaning no default list, which the store holds as the null
  // id.
  ChooseDefaultList(store, 0);
  EXPECT_EQ(store.DefaultList(), nullptr);
  EXPECT_EQ(store.DefaultListId(), GUID_NULL);

  // Here the choice counts from 0 instead: Home is 0 and Third is 1, with the deleted Work
  // skipped. -1 means nothing is selected and gives a message.
  EXPECT_EQ(AssignListChoice(store, 1, nullptr), third);
  EXPECT_EQ(AssignListChoice(store, -1, nullptr), nullptr);
  EXPECT_EQ(LastMessage(), kListAssignNoneSelected);
}

}  // namespace
