/*
 * Checks that a store of events survives being written and read back, that older or damaged files
 * are converted, and that a failed or interrupted save leaves the previous file whole. Save writes
 * a header, list and group lines and then the events, each followed by its suppressed dates; Load
 * rebuilds the store and returns the file's version. The dirty flag links the two: a load sets it
 * when the file needs rewriting, and a save of the events file clears it. Group tables belong to
 * the caller, and the store only points to them. A c_HeadlessUi must exist before a save whose
 * message boxes are to be examined.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "library/events/event_line.h"
#include "library/events/event_store.h"
#include "library/events/events_file.h"
#include "platform/profile/profile.h"
#include "platform/profile/replace_file.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "tests/library/events/store_helpers.h"

namespace {

using korvel::testing::AddEvent;
using korvel::testing::ChainTexts;
using korvel::testing::ReadAll;
using korvel::testing::TestFolder;
using korvel::testing::WriteAll;
using korvel::win::c_HeadlessUi;

// Counts the direct entries of the folder, including folders and FIFOs, without descending. The
// failure tests use it to show that no temporary file was left behind.
size_t FilesIn(const std::filesystem::path& folder) {
  size_t n = 0;
  for (auto it = std::filesystem::directory_iterator(folder); it != std::filesystem::directory_iterator(); ++it) ++n;
  return n;
}

// Every stored field set to a value other than its default.
void FillEvent(c_Event& e, int i) {
  e.SetApplication(i % 2);
  e.SetMonth(1 + i % 12);
  // Days stop at 28 so that the date exists in each month.
  e.SetDay(1 + i % 28);
  e.SetYear(2030 + i % 50);
  e.SetWeekday(i % 8);
  // Each third event becomes a kind 2 rule with count 3; the others keep kind 0 and count 0. The
  // two fields have to change together.
  e.SetRuleKind(i % 3 == 1 ? 2 : 0);
  e.SetCount(i % 3 == 1 ? 3 : 0);
  e.SetLookahead(7 + i % 20);
  e.SetGroupId(1 + i % 2);
  e.SetShiftDays(-5 + i % 11);
  e.SetWeekendRule(i % 4);
  e.SetAcknowledgedDay(2460000 + i);
  // Gives day offsets from -1 to 1, hours from 7 to 18 and minutes from 5 to 54, so signs and
  // two-digit values are both covered.
  e.GetTime()->SetAll(-1 + i % 3, 7 + i % 12, 5 + i % 50);
  e.GetTime()->SetMode(1 + i % 2);
  e.SetReferenceYear(1990 + i % 30);
  e.SetNotBefore(2450000 + i);
  e.SetNotAfter(2490000 + i);
  e.SetEmailNotification(1);
  e.SetWeekdayShift(-2 + i % 5);
  e.SetRemainUntilAcknowledged(i % 2);
  e.SetPastAcknowledgedThrough(2460005 + i);
  // Timestamps rise with i, which makes event 0 the oldest. The round trip test relies on that.
  e.SetTimestamp(0x60000000u + static_cast<uint32_t>(i));
}

c_EventGroup Group(int id, const std::string& name) {
  c_EventGroup g;
  g.id = id;
  g.name = name;
  g.useColour = 1;
  g.colour1 = 0x102030;
  g.colour2 = 0x405060;
  // The length is given explicitly for two bytes outside printable ASCII, so a round trip shows
  // that the symbol is stored without loss.
  g.symbolText = std::string("\x01\xff", 2);
  g.symbolFont = "-13,0,0,0,400,0,0,0,0,1,2,2,34,MS Sans Serif,X000000000000+00+00+00+000+000";
  g.iconPath = "icons/star.ico";
  g.iconIndex = 2;
  g.symbolIsIcon = 1;
  return g;
}

// A store with three lists (the second the default, the third deleted), two groups and events
// in the first two lists, three of them with suppressed dates.
struct FullStore {
  // The groups are declared before the store, so the store, which points to them, is destroyed
  // first.
  c_EventGroupTable groups{Group(1, "Birthdays"), Group(2, "Work")};
  c_EventStore store;
  FullStore(int events = 6) {
    store.SetGroupTable(&groups);
    store.SetHeaderValueA(7);
    store.SetHeaderValueB(0xCAFE0001u);
    store.SetNewestTimestamp(0x61000000u);
    for (const char* name : {"Home", "Work", "Old"}) {
      c_EventList list(GUID_NULL, name, 0x5F000000u);
      // Each list gets a newly created id, so two FullStore objects never write the same file,
      // even with the same number of events.
      GUID id;
      CoCreateGuid(&id);
      list.SetId(id);
      store.AddListRecord(list);
    }
    // The default list is named by its id and not by its position.
    store.SetDefaultList(&store.ListAt(1)->Id());
    store.ListAt(2)->SetDeleted(1);
    for (int i = 0; i < events; ++i) {
      // Event 2 carries quotes, an ampersand and a percent sign, characters that quoting or a
      // format string would spoil.
      c_Event* e = AddEvent(store, "Event " + std::to_string(i) + (i == 2 ? " with \"quotes\" & 100%" : ""));
      FillEvent(*e, i);
      // Events alternate between the first two lists, so none belongs to the deleted one.
      e->SetListId(store.ListAt(i % 2)->Id());
      // Even events get three consecutive dates that encode their index: event 2 has 2461020,
      // 2461021 and 2461022. Dates attached to the wrong event are thus easy to recognise.
      if (i % 2 == 0)
        for (int k = 0; k < 3; ++k) e->AddSuppressedDate(2461000 + 10 * i + k);
    }
  }
};

TEST(StoreFile, EmptyStoreWritesExactlyTheHeader) {
  TestFolder folder;
  c_EventStore store;
  store.SetNewestTimestamp(0x1234abcd);
  store.SetHeaderValueB(0x0000beef);
  store.SetHeaderValueA(3);
  ASSERT_TRUE(store.Save(folder.File("empty.evt").c_str(), false));
  // After the version come the newest timestamp and header value B, each padded to eight
  // lower-case hex digits, then header value A. The remaining zeros belong to an empty store.
  EXPECT_EQ(ReadAll(folder.File("empty.evt")), "<05>1234abcd0000beef300000\n");
}

TEST(StoreFile, WholeFileRoundTripIsExact) {
  TestFolder folder;
  FullStore full;
  std::string file = folder.File("user.evt");
  // Marked dirty on purpose, so that the check below can show the save clearing the flag.
  full.store.SetDirty(1);
  ASSERT_TRUE(full.store.Save(file.c_str(), false));
  EXPECT_EQ(full.store.GetDirty(), 0);
  const std::string first = ReadAll(file);

  // The table starts with an entry of its own to show that a load replaces the groups instead of
  // adding to them.
  c_EventGroupTable groups{Group(9, "Replaced by the file")};
  c_EventStore again;
  again.SetGroupTable(&groups);
  // The result is the version of the file. Of the two flags, the first asks for obsolete events to
  // be deleted and the second makes the load an import.
  EXPECT_EQ(again.Load(file.c_str(), c_EventStore::kLoadEventsFile, false, false), 5);
  EXPECT_EQ(again.GetDirty(), 0);
  EXPECT_EQ(again.GetEventCount(), 6);
  EXPECT_EQ(again.GetListCount(), 3);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[1].name, "Work");
  EXPECT_EQ(groups[0].symbolText, std::string("\x01\xff", 2));
  EXPECT_EQ(again.DefaultList()->Name(), "Work");
  EXPECT_EQ(again.GetHeaderValueA(), 7);
  EXPECT_EQ(again.GetHeaderValueB(), 0xCAFE0001u);
  EXPECT_EQ(again.GetNewestTimestamp(), 0x61000000u);
  // The oldest timestamp comes from the events, here event 0, whereas the newest is the value set
  // in the header, above that of any event.
  EXPECT_EQ(again.GetOldestTimestamp(), 0x60000000u);
  c_Event* e0 = again.FindByText("Event 0");
  ASSERT_NE(e0, nullptr);
  ASSERT_EQ(e0->GetSuppressedCount(), 3);
  EXPECT_EQ(e0->GetSuppressedDate(0), 2461000);
  EXPECT_EQ(e0->GetSuppressedDate(2), 2461002);
  EXPECT_EQ(e0->GetListId(), again.ListAt(0)->Id());
  EXPECT_EQ(again.FindByText("Event 1")->GetListId(), again.ListAt(1)->Id());
  EXPECT_EQ(e0->Id(), full.store.FindByText("Event 0")->Id());

  ASSERT_TRUE(again.Save(file.c_str(), false));
  // Comparing the files byte for byte also covers the stored fields that have no check of their
  // own above.
  EXPECT_EQ(ReadAll(file), first);
  // Each event line is followed by its suppressed dates, in order.
  EXPECT_NE(first.find("\n2461020\n2461021\n2461022\n"), std::string::npos);
}

TEST(StoreFile, OlderVersionsLoadTheirGroupColumnsAndNeedSaving) {
  TestFolder folder;
  c_EventStore source;
  c_Event* e = AddEvent(source, "Old event");
  e->SetGroupId(2);
  e->SetTimestamp(0x50000000);
  char buffer[kEventLineBuffer];
  ASSERT_TRUE(e->Format(buffer, false));
  const std::string v5 = buffer;
  // Before version 4 the group column is one letter: "B" is group 2.
  const std::string v3 = v5.substr(0, 19) + "B" + v5.substr(23);
  struct Case {
    const char* name;
    std::string contents;
    int version;
  } cases[] = {
      {"version 0, no header", v3 + "\n", 0},
      {"version 3", "<03>5000000000000000000000\n" + v3 + "\n", 3},
      {"version 4", "<04>5000000000000000000000\n" + v5 + "\n", 4},
  };
  for (const auto& c : cases) {
    std::string file = folder.File("old.evt");
    WriteAll(file, c.contents);
    c_EventStore store;
    // A file without a header counts as version 0.
    EXPECT_EQ(store.Load(file.c_str(), c_EventStore::kLoadEventsFile, false, false), c.version) << c.name;
    // Version 4 already has the current group column, yet it too is marked for saving because its
    // version is older.
    EXPECT_EQ(store.GetDirty(), 1) << c.name;
    ASSERT_EQ(store.GetEventCount(), 1) << c.name;
    EXPECT_EQ(store.GetHead()->GetGroupId(), 2) << c.name;
    EXPECT_STREQ(store.GetHead()->GetText(), "Old event") << c.name;
  }
}

// A file that needed converting is written in its final form by the first save: loading and
// saving that again changes nothing (timestamps that were 0 included).
TEST(StoreFile, ConvertedFilesAreStableAfterOneSave) {
  TestFolder folder;
  c_EventStore source;
  c_Event* e = AddEvent(source, "Old event");
  e->SetGroupId(1);
  char buffer[kEventLineBuffer];
  ASSERT_TRUE(e->Format(buffer, false));
  std::string v5 = buffer;
  // The timestamp is the eight characters that begin 49 from the end of the line. The last 41
  // characters are kept, so only the timestamp becomes zero.
  const std::string noStamp = v5.substr(0, v5.size() - 49) + "00000000" + v5.substr(v5.size() - 41);
  const std::string v3 = v5.substr(0, 19) + "A" + v5.substr(23);
  // The rows are a file without a header and with a letter for the group, list lines with and
  // without their last eight digits together with an event whose timestamp is zero, a line too
  // short for what it stands for, and a file with a list but no event.
  const std::string cases[] = {
      v3 + "\n",
      "<05>000000000000000000200\n"
      "1{12345678-9ABC-DEF0-0123-456789ABCDEF}04Home00000000\n"
      "0{12345678-9ABC-DEF0-0123-456789ABCDE0}04Work\n" + noStamp + "\n\n",
      "<05>000000000000000000301\nshort\n" + v5 + "\n",
      "<05>000000000000000000100\n0{12345678-9ABC-DEF0-0123-456789ABCDEF}04Home00000000\n",
  };
  for (const auto& contents : cases) {
    std::string file = folder.File("convert.evt"), again = folder.File("again.evt");
    WriteAll(file, contents);
    c_EventGroupTable groups;
    c_EventStore first;
    first.SetGroupTable(&groups);
    // The version is not checked, since it differs between the rows.
    first.Load(file.c_str(), c_EventStore::kLoadEventsFile, false, false);
    ASSERT_TRUE(first.Save(file.c_str(), false)) << contents;
    c_EventStore second;
    second.SetGroupTable(&groups);
    second.Load(file.c_str(), c_EventStore::kLoadEventsFile, false, false);
    // A clean flag after the second load means that the first save left nothing to convert.
    EXPECT_EQ(second.GetDirty(), 0) << contents;
    // Saved under another name so that both results can be compared.
    ASSERT_TRUE(second.Save(again.c_str(), false));
    EXPECT_EQ(ReadAll(again), ReadAll(file)) << contents;
  }
}

TEST(StoreFile, RefusedLinesArePassedOverAndTheRestIsRead) {
  TestFolder folder;
  FullStore full(3);
  std::string file = folder.File("gaps.evt");
  ASSERT_TRUE(full.store.Save(file.c_str(), false));
  std::string text = ReadAll(file);
  // A blank line and a line without text after the first event's dates.
  size_t second = text.find("\n", text.find("2461002")) + 1;
  text.insert(second, "\n0000000000000000000000000000000000000000000\n");
  WriteAll(file, text);
  c_EventStore store;
  store.Load(file.c_str(), c_EventStore::kLoadEventsFile, false, false);
  EXPECT_EQ(ChainTexts(store), "Event 0,Event 1,Event 2 with \"quotes\" & 100%");
  EXPECT_EQ(store.GetDirty(), 1);

  // Windows line ends read alike.
  std::string crlf;
  // Each line end becomes a carriage return and a line feed; the other characters are copied
  // unchanged.
  for (char c : ReadAll(file)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  WriteAll(file, crlf);
  c_EventStore fromCrLf;
  fromCrLf.Load(file.c_str(), c_EventStore::kLoadEventsFile, false, false);
  EXPECT_EQ(ChainTexts(fromCrLf), ChainTexts(store));
  // Date lines have to be recognised with the carriage return as well, or they would be lost or
  // taken for events.
  EXPECT_EQ(fromCrLf.GetHead()->GetSuppressedCount(), 3);
}

// A 51-byte file whose group line has a signed hex id ("-9b0"): read as group -2480, which the
// group writer refuses, so every later save failed.  The line is dropped on reading instead, the
// store is dirty, and the file saves and reads back the same.
TEST(StoreFile, GroupLineWithASignedHexIdIsDroppedAndTheFileStillSaves) {
  TestFolder folder;
  const std::string fixture = ReadAll(std::string(KORVEL_SOURCE_DIR) + "/tests/fixtures/hostile/events-unsaveable.evt");
  // Makes sure that the fixture still has its exact bytes; a change of line ends, for instance,
  // would alter what is tested.
  ASSERT_EQ(fixture.size(), 51u);
  const std::string file = folder.File("hostile.evt");
  WriteAll(file, fixture);
  c_EventGroupTable groups;
  c_EventStore store;
  store.SetGroupTable(&groups);
  c_HeadlessUi ui;
  store.Load(file.c_str(), c_EventStore::kLoadEventsFile, false, false);
  for (const auto& g : groups) EXPECT_GE(g.id, 0);
  EXPECT_EQ(store.GetDirty(), 1);
  ASSERT_TRUE(store.Save(file.c_str(), false));
  // The save must succeed without showing the user a message.
  EXPECT_TRUE(ui.MessageBoxes().empty());
  const std::string saved = ReadAll(file);
  c_EventGroupTable again;
  c_EventStore reread;
  reread.SetGroupTable(&again);
  reread.Load(file.c_str(), c_EventStore::kLoadEventsFile, false, false);
  ASSERT_TRUE(reread.Save(file.c_str(), false));
  // Loading and saving once more gives the same bytes, so dropping the line is a lasting repair
  // and not one repeated on each load.
  EXPECT_EQ(ReadAll(file), saved);
}

TEST(StoreFile, ObsoleteEventsAreDeletedWhenAsked) {
  TestFolder folder;
  // Obsolete is judged against the current day, so the past events are dated relative to today. A
  // fixed future year keeps the other one valid.
  c_Date yesterday;
  yesterday.SetToday();
  yesterday.SubtractDays(1);
  c_EventStore source;
  AddEvent(source, "Past", yesterday.GetMonth(), yesterday.GetDay(), yesterday.GetYear());
  AddEvent(source, "Future", 1, 1, 2090);
  // This event carries the wish to be deleted itself, so it goes even when the load does not ask
  // for deletions.
  AddEvent(source, "Past, deletes itself", yesterday.GetMonth(), yesterday.GetDay(), yesterday.GetYear())
      ->SetDeleteWhenObsolete(1);
  std::string file = folder.File("obs.evt");
  ASSERT_TRUE(source.Save(file.c_str(), false));

  c_EventStore keep;
  keep.Load(file.c_str(), c_EventStore::kLoadEventsFile, false, false);
  EXPECT_EQ(ChainTexts(keep), "Past,Future");
  // The other past event stays but is marked as obsolete.
  EXPECT_EQ(keep.GetHead()->GetObsolete(), 1);
  EXPECT_EQ(keep.GetDirty(), 1);

  c_EventStore purge;
  // With the third argument true, the load also deletes obsolete events that do not ask for it.
  purge.Load(file.c_str(), c_EventStore::kLoadEventsFile, true, false);
  EXPECT_EQ(ChainTexts(purge), "Future");
  EXPECT_EQ(purge.GetDirty(), 1);
}

TEST(StoreFile, ImportSkipsDuplicatesWithTheirDates) {
  TestFolder folder;
  FullStore full(4);
  std::string file = folder.File("archive.evt");
  // The second argument makes this an export instead of a save of the store's own events file.
  ASSERT_TRUE(full.store.Save(file.c_str(), true));

  c_EventStore user;
  c_EventList* mine = user.ListAt(user.AddList("Mine"));
  user.SetDefaultList(&mine->Id());
  // The user already holds a copy of Event 0, which is what makes the one in the file a duplicate.
  c_Event* had = user.AddCopy(full.store.FindByText("Event 0"), false, nullptr);
  ASSERT_NE(had, nullptr);
  user.Load(file.c_str(), c_EventStore::kLoadEventsFile, false, true);
  EXPECT_EQ(ChainTexts(user), "Event 0,Event 1,Event 2 with \"quotes\" & 100%,Event 3");
  c_Event* third = user.FindByText("Event 2 with \"quotes\" & 100%");
  // Event 0 has three date lines in the file. They must be skipped along with it and not end up
  // with a later event, so event 2 must have exactly its own three.
  ASSERT_EQ(third->GetSuppressedCount(), 3);
  EXPECT_EQ(third->GetSuppressedDate(0), 2461020);
  // The event had group 1 in the archive; the import does not carry the group over.
  EXPECT_EQ(third->GetGroupId(), 0);
  // Imported events land in the default list (the archive's default list line names it).
  ASSERT_NE(user.DefaultList(), nullptr);
  EXPECT_EQ(third->GetListId(), user.DefaultList()->Id());
}

TEST(StoreFile, ImportFindsDuplicatesWithinTheFileAndAfterDeletions) {
  TestFolder folder;
  c_Date yesterday;
  yesterday.SetToday();
  yesterday.SubtractDays(1);
  c_EventStore source;
  // Each event is written twice, so the second copy has to be recognised among events read from
  // the same file.
  for (int copy = 0; copy < 2; ++copy) {
    AddEvent(source, "Past", yesterday.GetMonth(), yesterday.GetDay(), yesterday.GetYear());
    AddEvent(source, "Future", 1, 1, 2090);
    AddEvent(source, "Future", 1, 2, 2090);  // same text, another rule: no duplicate
  }
  std::string file = folder.File("twice.evt");
  ASSERT_TRUE(source.Save(file.c_str(), true));

  c_EventStore user;
  // The event of 2 January exists before the import, so both of its copies in the file are
  // refused. Only one copy of 1 January is added.
  AddEvent(user, "Future", 1, 2, 2090);
  user.Load(file.c_str(), c_EventStore::kLoadEventsFile, true, true);
  // The obsolete "Past" goes twice (its first copy was deleted before the second was read).
  EXPECT_EQ(ChainTexts(user), "Future,Future");
  // The event that was there first stays at the head, and the imported one is appended after it.
  EXPECT_EQ(user.GetHead()->GetDay(), 2);
  EXPECT_EQ(user.GetTail()->GetDay(), 1);
  // After the load the plain duplicate check still sees every event.
  c_Event* again = korvel::testing::MakeEvent(user, "Future", 1, 1, 2090);
  EXPECT_EQ(user.Add(again, true, nullptr), kDuplicateEvent);
  // The store refused the event and did not take it over, so the caller still has to destroy it.
  user.DestroyEvent(again);
}

TEST(StoreFile, ExportKeepsNameListsAndDirtyFlag) {
  TestFolder folder;
  FullStore full(4);
  full.store.SetDirty(1);
  // An export writes to exactly the name given, so the .txt ending must survive.
  std::string file = folder.File("share.txt");
  ASSERT_TRUE(full.store.Save(file.c_str(), true));
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(folder.File("share.evt")));
  // The store's own events file was not written, so it still needs saving.
  EXPECT_EQ(full.store.GetDirty(), 1);

  // Each event keeps its list in the archive.
  std::filesystem::rename(file, folder.File("share.evt"));
  c_EventStore imported;
  // This is a plain load and not an import, so the events keep the lists named in the file instead
  // of going to the default one.
  imported.Load(folder.File("share.evt").c_str(), c_EventStore::kLoadEventsFile, false, false);
  EXPECT_EQ(imported.FindByText("Event 1")->GetListId(), full.store.ListAt(1)->Id());
  EXPECT_EQ(imported.FindByText("Event 3")->GetListId(), full.store.ListAt(1)->Id());
  EXPECT_EQ(imported.FindByText("Event 0")->GetListId(), full.store.ListAt(0)->Id());
}

TEST(StoreFile, ListsBeyondTheTableGoToTheDefaultList) {
  TestFolder folder;
  c_EventStore source;
  AddEvent(source, "In list 50");
  // Index 50 is the 51st list, one more than the 50 that a store can hold.
  source.GetHead()->SetListIndex(50);
  char buffer[kEventLineBuffer];
  ASSERT_TRUE(source.GetHead()->Format(buffer, false));
  // The header announces 51 lists, and the loop below writes that many lines.
  std::string text = "<05>000000000000000005100\n";
  for (int i = 0; i < 51; ++i) {
    c_EventList list(GUID_NULL, "L" + std::to_string(i), 1);
    GUID id;
    CoCreateGuid(&id);
    list.SetId(id);
    std::string line;
    // The fourth list is the default and lies within the table, so it is still there when the
    // event loses its own list.
    ASSERT_TRUE(FormatListLine(list, i == 3, &line));
    text += line + "\n";
  }
  text += std::string(buffer) + "\n";
  std::string file = folder.File("many.evt");
  WriteAll(file, text);
  c_EventStore store;
  store.Load(file.c_str(), c_EventStore::kLoadEventsFile, false, false);
  EXPECT_EQ(store.GetListCount(), 50);
  EXPECT_EQ(store.GetDirty(), 1);
  ASSERT_EQ(store.GetEventCount(), 1);
  // The event's index of 50 has no list in the table, so it falls back to list 3, the default.
  EXPECT_EQ(store.GetHead()->GetListId(), store.ListAt(3)->Id());
}

TEST(StoreFile, LegacySettingsSectionsMoveToTheEventsFile) {
  TestFolder folder;
  std::string ini = folder.File("alice.ini");
  const std::string general = "[General]\r\nName=Alice\r\n";
  // The sections belong together by item number: Item0 gives Dentist its date, acknowledged day
  // and alarm, and Item1 gives Weekly its rule and options. In "00/00/00003Weekly" the digit after
  // the four-digit year is the weekday, 3. In "00-07-B-<2-1" the parts used are lookahead 7, group
  // 2 from the letter B, a shift of two days earlier and weekend rule 1.
  WriteAll(ini, general +
                    "[Events]\r\nItem0=03/14/2025 Dentist\r\nItem1=00/00/00003Weekly\r\nItem2=05-01-2025 notepad.exe\r\n"
                    "[Events2]\r\nItem1=00-07-B-<2-1\r\n"
                    "[Events3]\r\nItem0=2460000\r\n"
                    "[Alarms]\r\nItem0=0 9 30\r\n");
  c_EventStore store;
  // Without kLoadEventsFile the load reads the sections of the settings file itself and returns 0.
  EXPECT_EQ(store.Load(ini.c_str(), 0, false, false), 0);
  EXPECT_EQ(store.GetDirty(), 1);
  EXPECT_EQ(ChainTexts(store), "Dentist,Weekly,notepad.exe");
  c_Event* dentist = store.FindByText("Dentist");
  EXPECT_EQ(dentist->GetMonth(), 3);
  EXPECT_EQ(dentist->GetDay(), 14);
  EXPECT_EQ(dentist->GetYear(), 2025);
  EXPECT_EQ(dentist->GetWeekday(), 0);
  EXPECT_EQ(dentist->GetLookahead(), 31);
  EXPECT_EQ(dentist->GetAcknowledgedDay(), 2460000);
  EXPECT_EQ(dentist->GetTime()->GetMode(), 1);
  EXPECT_EQ(dentist->GetTime()->GetHour(), 9);
  EXPECT_EQ(dentist->GetTime()->GetMinute(), 30);
  // A one-date event needs its fixed day computed after loading, because the sections contain only
  // the date's parts.
  EXPECT_NE(dentist->GetFixedDayNumber(), 0);
  c_Event* weekly = store.FindByText("Weekly");
  EXPECT_EQ(weekly->GetWeekday(), 3);
  EXPECT_EQ(weekly->GetYear(), 0);
  EXPECT_EQ(weekly->GetLookahead(), 7);
  EXPECT_EQ(weekly->GetGroupId(), 2);
  EXPECT_EQ(weekly->GetShiftDays(), -2);
  EXPECT_EQ(weekly->GetWeekendRule(), 1);
  EXPECT_EQ(store.FindByText("notepad.exe")->GetApplication(), 1);
  // The old items carry no ids, so each event has to get one of its own.
  EXPECT_FALSE(dentist->Id() == weekly->Id());

  ASSERT_TRUE(store.Save(ini.c_str(), false));
  // Only the events sections are removed; the rest of the file keeps its bytes, carriage returns
  // included.
  EXPECT_EQ(ReadAll(ini), general);
  c_EventStore moved;
  // The same .ini path is given, yet the events come back although that file now holds only
  // [General]. They were saved to an events file of their own.
  EXPECT_EQ(moved.Load(ini.c_str(), c_EventStore::kLoadEventsFile, false, false), 5);
  EXPECT_EQ(ChainTexts(moved), "Dentist,Weekly,notepad.exe");
  EXPECT_EQ(moved.FindByText("Weekly")->GetShiftDays(), -2);
}

// Starts each test with a good events file and remembers its text, so that a failed save can be
// shown to have left it alone.
struct SaveFailure : ::testing::Test {
  TestFolder folder;
  std::string target = folder.File("user.evt");
  std::string before;
  void SetUp() override {
    FullStore full(2);
    ASSERT_TRUE(full.store.Save(target.c_str(), false));
    before = ReadAll(target);
  }
};

TEST_F(SaveFailure, AnEventTheLineCannotCarryLeavesTheFile) {
  FullStore full(3);
  c_Event* bad = full.store.NewEvent();
  // A text of 256 characters is more than an event line can hold, so formatting fails in the
  // middle of the save.
  bad->SetText(std::string(256, 'x').c_str());
  full.store.InsertBefore(bad, nullptr);  // past Add, which would refuse it
  full.store.SetDirty(1);
  c_HeadlessUi ui;
  EXPECT_FALSE(full.store.Save(target.c_str(), false));
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui.MessageBoxes()[0].text, kSaveInternalError);
  EXPECT_EQ(ui.MessageBoxes()[0].caption, "Korvel Error");
  EXPECT_EQ(ui.MessageBoxes()[0].type & MB_ICONMASK, MB_ICONERROR);
  // The flag stays set, because the changes have not reached the disk.
  EXPECT_EQ(full.store.GetDirty(), 1);
  EXPECT_EQ(ReadAll(target), before);
  EXPECT_EQ(FilesIn(folder.path()), 1u);
}

TEST_F(SaveFailure, NoFolderToWriteIn) {
  FullStore full(1);
  c_HeadlessUi ui;
  // The save does not create the missing folder. It reports a failed write, which has another text
  // than an event that cannot be formatted.
  EXPECT_FALSE(full.store.Save(folder.File("missing/user.evt").c_str(), false));
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui.MessageBoxes()[0].text, kSaveCouldNotWrite);
}

TEST_F(SaveFailure, DiskFullWhileWriting) {
  // Runs in a child process because the size limit applies to the whole process and would affect
  // the tests that follow.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal ends the process when the limit is passed. When it is ignored, the
    // write fails with an error that the save can report.
    signal(SIGXFSZ, SIG_IGN);
    // 1,024 bytes are far too few for 200 events, so the write breaks off part way.
    struct rlimit limit = {1024, 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    FullStore big(200);
    c_HeadlessUi ui;
    bool saved = big.store.Save(target.c_str(), false);
    bool told = ui.MessageBoxes().size() == 1 && ui.MessageBoxes()[0].text == kSaveCouldNotWrite;
    // A failed check in the child would not reach the parent's test result, so the outcome travels
    // in the exit status. _exit also leaves the cleaning up to the parent.
    _exit(!saved && told ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was not reported";
  EXPECT_EQ(ReadAll(target), before);
  EXPECT_EQ(FilesIn(folder.path()), 1u);
}

// A file bind-mounted over the events file cannot be renamed over (EBUSY): the events are then
// in the temporary, which is kept under a name no later save takes for a stale one.  The mount
// needs a mount namespace of our own; without the privilege the case is skipped.
TEST_F(SaveFailure, RenameThatFailsKeepsTheTemporaryForRecovery) {
  const std::string cover = folder.File("cover");
  WriteAll(cover, "cover");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The order matters: first a mount namespace of its own, then private propagation so that no
    // mount spreads to the rest of the system, and only then the bind mount over the target.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(cover.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
      _exit(77);
    FullStore full(2);
    c_HeadlessUi ui;
    // Each condition has its own exit status from 1 to 7, so the parent can name the step that
    // failed.
    if (full.store.Save(target.c_str(), false)) _exit(1);
    if (ui.MessageBoxes().size() != 1) _exit(2);
    const std::string text = ui.MessageBoxes()[0].text;
    // rfind with position 0 matches only at the start of the text.
    if (text.rfind("Korvel wrote the events to a temporary file", 0) != 0) _exit(3);
    if (text.find(" to " + target + ".") == std::string::npos) _exit(4);
    std::string temp;
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
      if (e.path().filename().string().rfind("krv", 0) == 0) temp = e.path().string();
    if (temp.empty() || text.find(temp) == std::string::npos) _exit(5);
    // The kept file must begin with the version mark, which shows that it holds the events and is
    // not an empty leftover.
    if (ReadAll(temp).substr(0, 4) != "<05>") _exit(6);
    // A later save beside it leaves the kept file alone.
    FullStore other(1);
    other.store.Save(folder.File("other.evt").c_str(), false);
    _exit(std::filesystem::exists(temp) ? 0 : 7);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // 77 lies outside the step numbers 1 to 7, so missing privileges are not mistaken for a failure.
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace for a bind mount";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "step " << WEXITSTATUS(status) << " of the recovery failed";
  // The mount existed only in the child's namespace, so the parent reads the file that lay beneath
  // it.
  EXPECT_EQ(ReadAll(target), before);
}

// An events file or export target that is a folder, a FIFO or a device is refused before
// anything is written: nothing is renamed over it and no temporary is left.
TEST_F(SaveFailure, TargetThatIsNotARegularFileIsRefused) {
  const std::string blocked = folder.File("blocked.evt");
  // The inner folder makes the blocked one non-empty, and the check at the end shows that its
  // contents survived.
  std::filesystem::create_directories(blocked + "/inside");
  const std::string fifo = folder.File("pipe.evt");
  // Opening a FIFO for writing waits until a reader appears, so a save that opened it before
  // checking its type would hang here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The folder is tried as an events file and the FIFO as an export target, so both ways of saving
  // are covered.
  for (const auto& [path, exportFile] : {std::pair{blocked, false}, std::pair{fifo, true}}) {
    FullStore full(2);
    c_HeadlessUi ui;
    EXPECT_FALSE(full.store.Save(path.c_str(), exportFile)) << path;
    ASSERT_EQ(ui.MessageBoxes().size(), 1u) << path;
    EXPECT_EQ(ui.MessageBoxes()[0].text, kSaveCouldNotWrite) << path;
    EXPECT_EQ(korvel::platform::LastReplaceFailure(), "it is not a regular file");
  }
  EXPECT_TRUE(std::filesystem::is_directory(blocked + "/inside"));
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_EQ(FilesIn(folder.path()), 3u);  // the events file, the folder and the FIFO
}

// A process killed while it saves again and again never leaves a truncated or mixed file.
TEST_F(SaveFailure, KilledWhileSavingLeavesOneWholeFile) {
  // The different numbers of events make the two texts differ, so a mixture of them would equal
  // neither.
  FullStore a(3000), b(2000);
  std::string fileA = folder.File("a.evt"), fileB = folder.File("b.evt");
  ASSERT_TRUE(a.store.Save(fileA.c_str(), false));
  ASSERT_TRUE(b.store.Save(fileB.c_str(), false));
  const std::string textA = ReadAll(fileA), textB = ReadAll(fileB);
  // The target must hold one of the two texts before the first round, because a kill may come
  // before the first save is complete.
  ASSERT_TRUE(a.store.Save(target.c_str(), false));
  for (int round = 0; round < 8; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The loop has no end and stops only when the process is killed. It alternates between the
      // stores so that each save changes the contents.
      for (int i = 0;; ++i) (i % 2 ? a : b).store.Save(target.c_str(), false);
    }
    // The delay grows from 2 to 37 milliseconds over the eight rounds, so the kills fall at
    // different points of a save.
    usleep(2000 + round * 5000);
    kill(child, SIGKILL);
    // Waiting for the child's end makes sure that nothing is still writing when the file is read.
    waitpid(child, nullptr, 0);
    std::string now = ReadAll(target);
    // Only the target is checked. A killed process cannot remove its temporary file, so the number
    // of files is not compared here.
    EXPECT_TRUE(now == textA || now == textB) << "round " << round << ": " << now.size() << " bytes";
  }
}

}  // namespace
