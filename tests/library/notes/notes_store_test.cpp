// The notes store over the Metakit fixtures: file names, lookup, note texts.
#include "library/notes/notes_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/metakit/fixture_rows.h"

namespace {

using korvel::testing::Fixture;
using korvel::testing::R;
using korvel::testing::TestFolder;

// Built from a count and a character, since a std::string made from the literal "\0" would end at
// the zero and come out empty.
const std::string kZero(1, '\0');

TEST(NotesFileName, ReplacesTheExtensionOfTheFileName) {
  struct Case {
    const char* settings;
    const char* notes;
  };
  // Only a dot after the last slash or backslash starts an extension, so C:\My.Data\Korv001 gains
  // .ndb instead of being cut at My. With two dots in the name, only the part after the last one
  // is replaced.
  const Case cases[] = {
      {"C:\\Data\\Korv001.ini", "C:\\Data\\Korv001.ndb"},
      {"/home/ann/.local/share/korvel/Korv001.ini", "/home/ann/.local/share/korvel/Korv001.ndb"},
      {"Korv001.settings.ini", "Korv001.settings.ndb"},
      {"Korv001", "Korv001.ndb"},
      {"C:\\My.Data\\Korv001", "C:\\My.Data\\Korv001.ndb"},
      {"/srv/my.data/Korv001", "/srv/my.data/Korv001.ndb"},
  };
  for (const Case& c : cases) EXPECT_EQ(NotesFileName(c.settings), c.notes) << c.settings;
}

TEST(FindNote, FixtureDaysWithAndWithoutEmptyNotes) {
  struct Case {
    const char* fixture;
    int day;
    int found;       // keep empty off
    int foundEmpty;  // keep empty on
  };
  // Two -1 values mean the day has no row at all; -1 beside a row number means the row is there
  // but empty. Day 2460316 of notes-3.ndb gives -1 and 1, so its row 1 holds no text.
  const Case cases[] = {
      {"notes-3.ndb", 2460315, 0, 0},        {"notes-3.ndb", 2460316, -1, 1},
      {"notes-3.ndb", 2460317, 2, 2},        {"notes-3.ndb", 2460318, -1, -1},
      {"notes-1000.ndb", 2460315, 999, 999}, {"notes-1000.ndb", 2460814, -1, 500},
      {"notes-1000.ndb", 2461314, 0, 0},     {"notes-edited.ndb", 2460325, 0, 0},
      {"notes-edited.ndb", 2460326, -1, -1}, {"notes-edited.ndb", 2460329, -1, 4},
      {"notes-edited.ndb", 2460335, 1, 1},   {"notes-tiny.ndb", 2460316, -1, 1},
      {"notes-empty.ndb", 2460315, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fixture << " day " << c.day);
    c4_Storage storage(Fixture(c.fixture), 0);
    c4_View view = GetNotesView(storage);
    EXPECT_EQ(FindNote(view, c.day, false), c.found);
    EXPECT_EQ(FindNote(view, c.day, true), c.foundEmpty);
  }
}

// An empty first row of a day must not hide a later, real note of the same day: adding a note to
// a day whose note was emptied appends a row, and that row is the day's note from then on.
TEST(FindNote, AnEmptyRowDoesNotHideALaterNoteOfTheSameDay) {
  c4_Storage storage;
  c4_View view = GetNotesView(storage);
  AddNote(view, 100, "");
  ASSERT_EQ(FindNote(view, 100, false), -1);
  int added = AddNote(view, 100, R("later"));
  EXPECT_EQ(added, 1);
  EXPECT_EQ(FindNote(view, 100, false), 1);
  EXPECT_EQ(FindNote(view, 100, true), 0);
  view.SetBytes(0, NoteTextProp(), "");  // a zero-length value is empty too
  EXPECT_EQ(FindNote(view, 100, false), 1);
}

TEST(NoteText, StoredWithExactlyOneZeroByteAndReadWithout) {
  struct Case {
    std::string rtf;
    std::string stored;
    std::string read;
  };
  const Case cases[] = {
      {"{\\rtf1 a}", "{\\rtf1 a}" + kZero, "{\\rtf1 a}"},
      {"", kZero, ""},
      {"{\\rtf1 a}" + kZero, "{\\rtf1 a}" + kZero, "{\\rtf1 a}"},
      {"{\\rtf1 a}" + kZero + "hidden", "{\\rtf1 a}" + kZero, "{\\rtf1 a}"},
  };
  c4_Storage storage;
  c4_View view = GetNotesView(storage);
  for (const Case& c : cases) {
    // The cases all land on day 7, so the checks use the row AddNote returns; a lookup by day
    // could not tell the rows apart.
    int row = AddNote(view, 7, c.rtf);
    EXPECT_EQ(view.GetBytes(row, NoteTextProp()), c.stored);
    EXPECT_EQ(ReadNoteText(view, row), c.read);
    ASSERT_TRUE(WriteNoteText(view, row, c.rtf + "x"));
    // Reading ends at the first zero byte. In the third case the x lies behind a zero and is
    // dropped; without a zero, find gives npos and substr keeps the whole text.
    EXPECT_EQ(ReadNoteText(view, row), (c.rtf + "x").substr(0, (c.rtf + "x").find('\0')));
  }
  EXPECT_FALSE(WriteNoteText(view, 99, "x"));
  EXPECT_EQ(ReadNoteText(view, 99), "");
  // A value Metakit stored without its zero byte still reads whole.
  c4_Storage edited(Fixture("notes-edited.ndb"), 0);
  EXPECT_EQ(ReadNoteText(GetNotesView(edited), 1), R("second, edited " + korvel::testing::Letters(200)).substr(0, 232));
}

TEST(NotesStore, NotesAddedAndChangedSurviveACommit) {
  TestFolder folder;
  std::string path = folder.File("Korv001.ndb");
  // Work on a copy, because Commit writes to the file and FindNote's test reads the same fixture.
  std::filesystem::copy_file(Fixture("notes-3.ndb"), path);
  {
    c4_Storage storage(path, 1);
    c4_View view = GetNotesView(storage);
    // Empty rows must count here: without them the lookup gives -1 for this day, and there would
    // be no row to write to.
    int empty = FindNote(view, 2460316, true);
    ASSERT_TRUE(WriteNoteText(view, empty, R("now written")));
    AddNote(view, 2460400, R("new"));
    ASSERT_TRUE(storage.Commit());
  }
  // The inner block has closed the first storage, so this one reads what Commit put in the file,
  // not values still in memory.
  c4_Storage storage(path, 0);
  c4_View view = GetNotesView(storage);
  // Three fixture rows plus one: the empty note was filled in place and only the new day appended
  // a row.
  ASSERT_EQ(view.GetSize(), 4);
  EXPECT_EQ(ReadNoteText(view, FindNote(view, 2460316, false)), R("now written").substr(0, 28));
  EXPECT_EQ(ReadNoteText(view, FindNote(view, 2460400, false)), R("new").substr(0, 20));
  EXPECT_EQ(ReadNoteText(view, 2).size(), 71679u);
}

}  // namespace
