/*
 * Checks how event groups are written to and read from a line of text, how new ids are chosen, and
 * the rules for naming, moving, adding, deleting and assigning groups. The line tests build groups
 * with Sample, or feed hand-made lines to the reader, and often format the result again to see
 * that nothing was lost. The rule tests use the GroupRules fixture, which sets up two groups and a
 * store bound to their table before each test. Its headless UI records message boxes and beeps, so
 * refusals can be checked by their text.
 */
#include <gtest/gtest.h>

#include <string>

#include "library/events/event_group.h"
#include "library/events/group_rules.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "tests/library/events/store_helpers.h"

namespace {

using korvel::testing::AddEvent;
using korvel::testing::TestFolder;
using korvel::win::c_HeadlessUi;

const char* const kFont = "-13,0,0,0,400,0,0,0,0,1,2,2,34,MS Sans Serif,X000000000000+00+00+00+000+000";

// A group with nearly every column filled, so that a column written in the wrong place changes the
// line. The second symbol byte is above 0x7F and shows that such bytes survive the hex form.
c_EventGroup Sample() {
  c_EventGroup g;
  g.id = 0x1a;
  g.name = "Birthdays";
  g.useColour = 1;
  g.colour1 = 0x0080ff;
  g.useSymbol = 1;
  g.symbolX = -5;
  g.symbolY = 12;
  g.symbolText = "\x2a\xe9";
  g.symbolFont = kFont;
  g.colour2 = 0x111111;
  g.colour3 = 0x222222;
  g.colour4 = 0x333333;
  g.groupAlarm = 1;
  g.iconPath = "/opt/korvel/icons/cake.ico";
  g.iconIndex = 0x1f;
  g.useIconInList = 1;
  g.symbolIsIcon = 0;
  return g;
}

c_EventGroup Named(const std::string& name, int id) {
  c_EventGroup g;
  g.name = name;
  g.id = id;
  return g;
}

TEST(GroupLine, WritesEveryColumn) {
  std::string line;
  ASSERT_TRUE(FormatGroupLine(Sample(), "/opt/korvel", &line));
  // Id, colours, symbol bytes and icon index are hex, while lengths are decimal: "02" and "09"
  // announce two symbol bytes and the nine letters of "Birthdays", and "014" the length of
  // "icons/cake.ico". Offsets are a sign and two digits. The font has no length and runs up to
  // "<>". The icon path loses the program folder and the slash after it.
  EXPECT_EQ(line, std::string("001a10080ff1-05+1200000002092ae9Birthdays") + kFont +
                      "<>00" "111111" "222222" "333333" "1" "014" "icons/cake.ico" "01f" "1" "0");
  // An icon outside the program folder keeps its full path.
  ASSERT_TRUE(FormatGroupLine(Sample(), "/usr/bin", &line));
  EXPECT_NE(line.find("026/opt/korvel/icons/cake.ico"), std::string::npos);
}

TEST(GroupLine, RoundTripAndOldLines) {
  std::string line;
  c_EventGroup g = Sample();
  // Already relative, and formatted with an empty program folder, so the path is written as it
  // stands and reads back unchanged.
  g.iconPath = "icons/cake.ico";
  ASSERT_TRUE(FormatGroupLine(g, "", &line));
  c_EventGroup read;
  ASSERT_TRUE(ReadGroupLine(line + "\r\n", &read));
  std::string again;
  ASSERT_TRUE(FormatGroupLine(read, "", &again));
  // Comparing the two lines covers all columns at once. It also shows that the line break added
  // before reading did not end up in a field.
  EXPECT_EQ(again, line);
  EXPECT_EQ(read.symbolText, "\x2a\xe9");
  EXPECT_EQ(read.symbolX, -5);
  EXPECT_EQ(read.iconIndex, 0x1f);

  // A line of an older release ends after the font: the other corners take colour 1.
  std::string old = line.substr(0, line.find("<>"));
  // The same object is read into again and still holds the colours, icon path and flags of the
  // full line. The reader therefore has to reset what an old line lacks, not just leave it alone.
  ASSERT_TRUE(ReadGroupLine(old, &read));
  EXPECT_EQ(read.symbolFont, kFont);
  EXPECT_EQ(read.colour2, 0x0080ffu);
  EXPECT_EQ(read.colour4, 0x0080ffu);
  EXPECT_EQ(read.iconPath, "");
  EXPECT_EQ(read.iconIndex, 0);
  EXPECT_EQ(read.groupAlarm + read.useIconInList + read.symbolIsIcon, 0);
}

TEST(GroupLine, ReaderBoundsWhatTheLineClaims) {
  // S = 20 symbol bytes and an icon path of 999 characters: only 10 and 260 are kept, and the
  // fields after them are still found where the writer put them.
  std::string symbol;
  for (int i = 0; i < 20; ++i) symbol += "41";
  std::string path(999, 'p');
  // The symbol count is 20 and the name length 4, so 40 hex digits come before "Name". The "03xyz"
  // after the font is a text with its length in front; it must be stepped over by that length, or
  // the colours behind it would be read from the wrong place.
  std::string line = "000210000001+00+0000000020" "04" + symbol + "Name" + "font" + "<>03xyz" + "aaaaaabbbbbbcccccc" + "1" +
                     "999" + path + "0ab" + "1" + "1";
  c_EventGroup read;
  ASSERT_TRUE(ReadGroupLine(line, &read));
  EXPECT_EQ(read.symbolText, std::string(10, 'A'));
  EXPECT_EQ(read.name, "Name");
  EXPECT_EQ(read.symbolFont, "font");
  EXPECT_EQ(read.colour2, 0xaaaaaau);
  EXPECT_EQ(read.colour4, 0xccccccu);
  EXPECT_EQ(read.iconPath, std::string(260, 'p'));
  EXPECT_EQ(read.iconIndex, 0xab);
  EXPECT_EQ(read.symbolIsIcon, 1);

  // Lengths beyond the end of the line read what is there.
  ASSERT_TRUE(ReadGroupLine(std::string("0003") + "1" + "000000" + "0" + "+00" + "+00" + "000000" + "99" + "99" + "Nam", &read));
  // The symbol comes before the name in the line, so its claim of 99 bytes uses up "Nam" and
  // leaves nothing for the name.
  EXPECT_EQ(read.name, "");
  // This line breaks off inside the first colour, after five of its six digits. A line that short
  // is refused, not filled with defaults.
  EXPECT_FALSE(ReadGroupLine("0003100000", &read));
  EXPECT_FALSE(ReadGroupLine("", &read));
}

TEST(GroupLine, RefusesWhatItCannotWrite) {
  // Each row breaks one limit of an otherwise writable group. The limits follow from the columns:
  // a two-digit name length allows 99 bytes, a four-digit hex id ends at FFFF, and a two-digit
  // offset at 99. A line break would split the group over two lines of the file.
  const struct {
    const char* name;
    void (*spoil)(c_EventGroup&);
  } cases[] = {
      {"name of 100 bytes", [](c_EventGroup& g) { g.name = std::string(100, 'n'); }},
      {"id over FFFF", [](c_EventGroup& g) { g.id = 0x10000; }},
      {"symbol of 11 bytes", [](c_EventGroup& g) { g.symbolText = std::string(11, 's'); }},
      {"offset of 100", [](c_EventGroup& g) { g.symbolY = 100; }},
      {"icon path of 261", [](c_EventGroup& g) { g.iconPath = std::string(261, 'p'); }},
      {"line break in the font", [](c_EventGroup& g) { g.symbolFont = "a\nb"; }},
  };
  std::string line;
  for (const auto& c : cases) {
    c_EventGroup g = Sample();
    c.spoil(g);
    EXPECT_FALSE(FormatGroupLine(g, "", &line)) << c.name;
  }
  // One byte less than the first refused name, to pin the limit at exactly 99.
  c_EventGroup longest = Sample();
  longest.name = std::string(99, 'n');
  EXPECT_TRUE(FormatGroupLine(longest, "", &line));
  c_EventGroup unnamed = Sample();  // the dialog requires a name; the file can carry none
  unnamed.name.clear();
  EXPECT_TRUE(FormatGroupLine(unnamed, "", &line));
}

// Whatever a line holds, what the reader makes of it can be written again, so that one odd
// group line cannot make every later save fail.
TEST(GroupLine, WhatIsReadCanBeWrittenAgain) {
  // The first line has offsets far out of range and carriage returns in name and font; the second
  // has digits other than 0 and 1 as flags and a carriage return in the icon path.
  const std::string lines[] = {
      std::string("0001") + "1" + "000000" + "1" + "999" + "-99" + "000000" + "00" + "04" + "Na\rm" + "fo\rnt",
      std::string("0002") + "0" + "ffffff" + "0" + "+00" + "+00" + "000000" + "00" + "00" + "<>00" + "000000000000000000" +
          "9" + "003" + "a\rb" + "fff" + "7" + "8",
  };
  for (const auto& text : lines) {
    c_EventGroup read;
    ASSERT_TRUE(ReadGroupLine(text, &read)) << text;
    std::string line;
    EXPECT_TRUE(FormatGroupLine(read, "", &line)) << text;
    // The reader brings offsets into the range of -30 to 30, the same limits at which
    // MoveGroupSymbol stops.
    EXPECT_GE(read.symbolX, -30);
    EXPECT_LE(read.symbolX, 30);
    EXPECT_LE(read.symbolY, 30);
    EXPECT_EQ(read.name.find('\r'), std::string::npos);
  }
}

TEST(GroupTable, NewIdIsTheSmallestUnused) {
  // Ids start at 1 and gaps are filled first, so 1, 2, 4 gives 3. The order of the table does not
  // matter: 3, 1, 2 gives 4.
  const struct {
    std::vector<int> ids;
    int expected;
  } cases[] = {{{}, 1}, {{1, 2, 4}, 3}, {{2, 3}, 1}, {{3, 1, 2}, 4}};
  for (const auto& c : cases) {
    c_EventGroupTable table;
    for (int id : c.ids) table.push_back(Named("g", id));
    EXPECT_EQ(NewGroupId(table), c.expected);
  }
}

// The store keeps using the table it is given in SetUp. The table is declared before the store, so
// it is destroyed after it.
struct GroupRules : ::testing::Test {
  c_HeadlessUi ui;
  c_EventGroupTable table;
  c_EventStore store;
  void SetUp() override {
    table.push_back(Named("Work", 1));
    table.push_back(Named("Family", 2));
    store.SetGroupTable(&table);
  }
  std::string LastMessage() { return ui.MessageBoxes().empty() ? "" : ui.MessageBoxes().back().text; }
};

TEST_F(GroupRules, NameChecks) {
  // Id 0 marks a group that is not in the table yet, and only then is its name compared with the
  // others.
  const struct {
    const char* name;
    int id;
    const char* message;  // null: accepted
  } cases[] = {
      {"", 0, kGroupNameMissing},
      {"Work", 0, kGroupNameDuplicate},
      {"Work", 2, nullptr},  // an existing group is not checked against the others
      {"Sport", 0, nullptr},
  };
  for (const auto& c : cases) {
    // Clears the boxes of earlier rows, so that exactly one box can be expected for each refusal.
    ui.Clear();
    c_EventGroup g;
    g.name = c.name;
    g.id = c.id;
    EXPECT_EQ(CheckGroupName(table, g, nullptr), c.message == nullptr) << c.name;
    if (c.message) {
      ASSERT_EQ(ui.MessageBoxes().size(), 1u);
      EXPECT_EQ(ui.MessageBoxes()[0].text, c.message);
      EXPECT_EQ(ui.MessageBoxes()[0].caption, "Korvel Error");
    }
  }
  c_EventGroup tooLong;
  // One byte over what FormatGroupLine can write, so the name is refused here, before a save could
  // fail on it.
  tooLong.name = std::string(100, 'x');
  EXPECT_FALSE(CheckGroupName(table, tooLong, nullptr));
  EXPECT_EQ(LastMessage(), kGroupNameUnwritable);
}

TEST_F(GroupRules, SymbolMovesStopAtTheLimitsWithABeep) {
  c_EventGroup g = NewGroupTemplate(kFont);
  EXPECT_EQ(g.name, "New");
  EXPECT_EQ(g.colour1 & g.colour2 & g.colour3 & g.colour4, 0xFFFFFFu);
  EXPECT_EQ(g.symbolFont, kFont);
  // Thirty steps from the centre reach the limits, 30 across and -30 down, without a beep. Each of
  // the two further steps beeps once and leaves the position as it was.
  for (int i = 0; i < 30; ++i) MoveGroupSymbol(g, 1, -1);
  EXPECT_TRUE(ui.Beeps().empty());
  MoveGroupSymbol(g, 1, 0);
  MoveGroupSymbol(g, 0, -1);
  EXPECT_EQ(g.symbolX, 30);
  EXPECT_EQ(g.symbolY, -30);
  EXPECT_EQ(ui.Beeps().size(), 2u);
  CentreGroupSymbol(g);
  EXPECT_EQ(g.symbolX + g.symbolY, 0);
  g.iconPath = "x.ico";
  g.symbolIsIcon = g.useIconInList = 1;
  ResetGroupIcon(g);
  EXPECT_EQ(g.iconPath, "");
  EXPECT_EQ(g.symbolIsIcon + g.useIconInList, 0);
}

TEST_F(GroupRules, NewGroupFromTheEventDialogIsSaved) {
  TestFolder folder;
  std::string settings = folder.File("user.ini");
  table[1].id = 3;  // ids 1 and 3: the new group gets 2
  c_Event* editing = AddEvent(store, "Party");
  c_EventGroup g = NewGroupTemplate(kFont);
  g.name = "Parties";
  // One call does three things: it adds the group under the smallest free id, assigns that id to
  // the event being edited, and saves to the given file. The return value is the new id, or 0 when
  // the group is refused.
  EXPECT_EQ(AddNewGroup(table, g, editing, store, settings.c_str(), nullptr), 2);
  EXPECT_EQ(editing->GetGroupId(), 2);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[2].name, "Parties");
  // A second store with an empty table of its own, so that what it holds after Load can only have
  // come from the file.
  c_EventGroupTable reread;
  c_EventStore check;
  check.SetGroupTable(&reread);
  check.Load(settings.c_str(), c_EventStore::kLoadEventsFile, false, false);
  ASSERT_EQ(reread.size(), 3u);
  EXPECT_EQ(check.GetHead()->GetGroupId(), 2);

  EXPECT_EQ(AddNewGroup(table, g, nullptr, store, nullptr, nullptr), 0);  // the name is taken now
  EXPECT_EQ(LastMessage(), kGroupNameDuplicate);
  c_EventGroupTable full(kMaxGroups);
  for (size_t i = 0; i < full.size(); ++i) full[i] = Named("g" + std::to_string(i), int(i) + 1);
  // The template's name "New" is not among "g0", "g1" and so on, so this refusal comes from the
  // full table and not from a duplicate name.
  c_EventGroup extra = NewGroupTemplate(kFont);
  EXPECT_EQ(AddNewGroup(full, extra, nullptr, store, nullptr, nullptr), 0);
  EXPECT_EQ(LastMessage(), kGroupTableFull);
  EXPECT_EQ(full.size(), kMaxGroups);
}

TEST_F(GroupRules, DeletingAGroupClearsItFromEvents) {
  c_EventStore mirror;
  store.SetMirror(1, &mirror, "");
  c_Event* a = AddEvent(store, "a");
  c_Event* b = AddEvent(store, "b");
  a->SetGroupId(2);
  b->SetGroupId(1);
  int hostCalls = 0;
  int pluginGroup = 0;
  // An index of -1 stands for no selection: it gives a message and neither deletes anything nor
  // calls the host.
  EXPECT_FALSE(DeleteEventGroup(store, table, -1, nullptr, [&] { ++hostCalls; }));
  EXPECT_EQ(LastMessage(), kGroupNoneSelected);

  // The answer must be set before the call, because the question is asked and answered inside
  // DeleteEventGroup.
  ui.AnswerMessageBox(IDNO);
  EXPECT_FALSE(DeleteEventGroup(store, table, 1, nullptr, [&] { ++hostCalls; }));
  EXPECT_EQ(LastMessage(), "Delete the group \"Family\"?");
  EXPECT_EQ(ui.MessageBoxes().back().type & MB_ICONMASK, MB_ICONQUESTION);
  EXPECT_EQ(table.size(), 2u);

  // The group is chosen by its position in the table, 1, but the last callback receives its id, 2.
  // Only events carrying that id are cleared, so b keeps group 1.
  EXPECT_TRUE(DeleteEventGroup(store, table, 1, nullptr, [&] { ++hostCalls; }, [&](int id) { pluginGroup = id; }));
  EXPECT_EQ(a->GetGroupId(), 0);
  EXPECT_EQ(b->GetGroupId(), 1);
  EXPECT_EQ(hostCalls, 1);
  EXPECT_EQ(pluginGroup, 2);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].name, "Work");
  ASSERT_NE(mirror.FindSameId(a), nullptr);  // propagated as changed
  EXPECT_EQ(mirror.FindSameId(a)->GetGroupId(), 0);

  // No event of the group: the host is not told.
  table.push_back(Named("Empty", 5));
  EXPECT_TRUE(DeleteEventGroup(store, table, 1, nullptr, [&] { ++hostCalls; }));
  EXPECT_EQ(hostCalls, 1);
}

TEST_F(GroupRules, AssignChoice) {
  EXPECT_EQ(AssignGroupChoice(table, 0, nullptr), 0);
  EXPECT_EQ(AssignGroupChoice(table, 2, nullptr), 2);
  // Without a selection the -1 is handed back along with a message, so the caller can tell it from
  // 0, which is accepted silently.
  EXPECT_EQ(AssignGroupChoice(table, -1, nullptr), -1);
  EXPECT_EQ(LastMessage(), kGroupAssignNoneSelected);
}

}  // namespace
