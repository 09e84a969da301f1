// Whole-file and selective export of notes.
#include "library/notes/notes_export.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "library/notes/notes_store.h"
#include "tests/platform/metakit/fixture_rows.h"

namespace {

using korvel::testing::ExpectedRows;
using korvel::testing::Fixture;
using korvel::testing::NoteRow;
using korvel::testing::ReadAll;
using korvel::testing::TestFolder;
using korvel::testing::WriteAll;

// Checks that a selective export writes exactly the given rows to a fresh archive, and that a
// whole-file export copies the notes file byte for byte. Tests work on a private copy of a
// 1000-note fixture, opened as the live storage. The selective export reads rows through the view,
// while the whole-file export gets only paths and so sees only what is on disk. Results are judged
// by reopening the target, or by comparing raw bytes where nothing may change.
std::vector<NoteRow> RowsOf(const std::string& path) {
  c4_Storage storage(path, 0);
  c4_View view = GetNotesView(storage);
  std::vector<NoteRow> rows;
  for (int i = 0; i < view.GetSize(); ++i)
    rows.push_back({view.GetInt(i, NoteDateProp()), view.GetBytes(i, NoteTextProp())});
  return rows;
}

class NoteExportTest : public testing::Test {
 protected:
  void SetUp() override {
    live_ = folder_.File("Korv001.ndb");
    std::filesystem::copy_file(Fixture("notes-1000.ndb"), live_);
    storage_ = c4_Storage(live_, 1);
    view_ = GetNotesView(storage_);
  }
  // Declared before storage_ so that it is destroyed after it: the view and the storage let go of
  // the file first.
  TestFolder folder_;
  std::string live_;
  c4_Storage storage_;
  c4_View view_;
};

// The master list is sorted by date and hands over its rows in list order, so the archive comes
// out in date order although the view is in reverse.
TEST_F(NoteExportTest, SelectedRowsGoToANewArchiveInListOrder) {
  std::string target = folder_.File("archive.ndb");
  // The rows run downwards, and the expected list is built by the same indices, so an export that
  // sorted them or walked the view forwards would fail.
  std::vector<int> rows = {999, 899, 501, 500, 499, 0};
  ASSERT_EQ(ExportSelectedNotes(view_, rows, target, live_), NoteExport::kOk);
  auto all = ExpectedRows("notes-1000.ndb");
  std::vector<NoteRow> expected;
  for (int r : rows) expected.push_back(all[size_t(r)]);
  EXPECT_EQ(RowsOf(target), expected);
}

TEST_F(NoteExportTest, AnOldArchiveIsReplacedNotAppendedTo) {
  std::string target = folder_.File("archive.ndb");
  std::filesystem::copy_file(Fixture("notes-edited.ndb"), target);
  ASSERT_EQ(ExportSelectedNotes(view_, {5}, target, live_), NoteExport::kOk);
  // Compares the whole row list, so a row left over from the earlier archive fails the test as
  // surely as a wrong one.
  EXPECT_EQ(RowsOf(target), (std::vector<NoteRow>{ExpectedRows("notes-1000.ndb")[5]}));
  // Not a Metakit file at all: replaced as well, since the user chose to overwrite it.
  WriteAll(target, "not notes");
  ASSERT_EQ(ExportSelectedNotes(view_, {6}, target, live_), NoteExport::kOk);
  EXPECT_EQ(RowsOf(target).size(), 1u);
}

TEST_F(NoteExportTest, RefusalsLeaveEveryFileAsItWas) {
  const std::string before = ReadAll(live_);
  std::string target = folder_.File("archive.ndb");
  std::filesystem::create_symlink(live_, folder_.File("link.ndb"));
  struct Case {
    const char* what;
    std::vector<int> rows;
    std::string target;
    NoteExport result;
  };
  // Valid rows are 0 to 999. In {1, 1000} a good row comes ahead of the bad one, so an export that
  // stopped half way and left a partial archive would be noticed.
  const Case cases[] = {
      {"nothing selected", {}, target, NoteExport::kNothingSelected},
      {"the live file", {1}, live_, NoteExport::kTargetIsLiveFile},
      {"the live file by another name", {1}, folder_.File("./../") + folder_.path().filename().string() + "/Korv001.ndb", NoteExport::kTargetIsLiveFile},
      {"the live file through a link", {1}, folder_.File("link.ndb"), NoteExport::kTargetIsLiveFile},
      {"a row past the end", {1, 1000}, target, NoteExport::kInvalidRow},
      {"a negative row", {-1}, target, NoteExport::kInvalidRow},
      {"a folder that does not exist", {1}, folder_.File("missing/archive.ndb"), NoteExport::kWriteFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ExportSelectedNotes(view_, c.rows, c.target, live_), c.result);
    // Looks at target, not c.target, because in the live-file cases c.target does exist.
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(ReadAll(live_), before);
  }
}

TEST_F(NoteExportTest, ExportAllCopiesTheCommittedFileAndReportsFailure) {
  std::string target = folder_.File("all.ndb");
  WriteAll(target, "old contents");
  // Changes only the open storage. Without a commit the file still equals the fixture, which is
  // what the copy is compared with.
  AddNote(view_, 1, "not committed yet");
  ASSERT_TRUE(ExportAllNotes(live_, target));
  EXPECT_EQ(ReadAll(target), ReadAll(Fixture("notes-1000.ndb")));
  // Exporting a file onto itself counts as success and must not truncate it.
  EXPECT_TRUE(ExportAllNotes(live_, live_));
  EXPECT_EQ(ReadAll(live_), ReadAll(Fixture("notes-1000.ndb")));
  EXPECT_FALSE(ExportAllNotes(folder_.File("none.ndb"), folder_.File("x.ndb")));
  EXPECT_FALSE(ExportAllNotes(live_, folder_.File("missing/x.ndb")));
  EXPECT_FALSE(ExportAllNotes(folder_.path().string(), folder_.File("x.ndb")));
  // Covers both failed sources above, the missing file and the folder: neither may leave an empty
  // target behind.
  EXPECT_FALSE(std::filesystem::exists(folder_.File("x.ndb")));
}

}  // namespace
