// The storage against files written by Metakit itself, and our own files read back and edited.
#include "platform/metakit/storage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/metakit/fixture_rows.h"

namespace {

using korvel::testing::ExpectedRows;
using korvel::testing::Fixture;
using korvel::testing::NoteRow;
using korvel::testing::ReadAll;
using korvel::testing::TestFolder;
using korvel::testing::WriteAll;

const char* const kNoteView = "note[date:I,text:B]";
const c4_IntProp kDate("date");
const c4_BytesProp kText("text");

std::vector<NoteRow> Rows(const c4_View& view) {
  std::vector<NoteRow> rows;
  for (int i = 0; i < view.GetSize(); ++i) rows.push_back({view.GetInt(i, kDate), view.GetBytes(i, kText)});
  return rows;
}

std::vector<NoteRow> RowsOf(const std::string& path, c4_Storage::Status* status = nullptr) {
  c4_Storage storage(path, 0);
  if (status) *status = storage.GetStatus();
  return Rows(storage.GetAs(kNoteView));
}

void AddRows(c4_View view, const std::vector<NoteRow>& rows) {
  for (const auto& [date, text] : rows) {
    int row = view.Add();
    view.SetInt(row, kDate, date);
    view.SetBytes(row, kText, text);
  }
}

const char* const kFixtures[] = {"notes-3.ndb",     "notes-1000.ndb",       "notes-edited.ndb",
                                 "notes-empty.ndb", "notes-interrupted.ndb", "notes-tiny.ndb"};

TEST(MetakitFixtures, EveryFixtureReadsBackItsListedRows) {
  for (const char* name : kFixtures) {
    SCOPED_TRACE(name);
    c4_Storage storage(Fixture(name), 0);
    ASSERT_EQ(storage.GetStatus(), c4_Storage::Status::kOk) << storage.Error();
    EXPECT_EQ(Rows(storage.View("note")), ExpectedRows(name));
    EXPECT_EQ(Rows(storage.GetAs(kNoteView)), ExpectedRows(name));
    EXPECT_EQ(storage.Recovered(), std::string(name) == "notes-interrupted.ndb");
  }
}

TEST(MetakitFixtures, DescriptionsAndPropertiesMatchWithoutRegardToCase) {
  c4_Storage storage(Fixture("notes-3.ndb"), 0);
  c4_View view = storage.GetAs("NOTE[Date:I,TEXT:B]");
  ASSERT_EQ(view.GetSize(), 3);
  EXPECT_EQ(view.GetInt(0, c4_IntProp("DATE")), 2460315);
  EXPECT_EQ(view.GetBytes(0, c4_BytesProp("Text")), korvel::testing::R("Hello note"));
}

// Metakit's writer is deterministic, so for files made in one commit ours must come out the same
// byte for byte: the strongest evidence that Metakit reads what we write.
TEST(MetakitWriter, OneCommitFilesMatchMetakitByteForByte) {
  TestFolder folder;
  for (const char* name : {"notes-3.ndb", "notes-1000.ndb", "notes-empty.ndb", "notes-tiny.ndb"}) {
    SCOPED_TRACE(name);
    std::string path = folder.File(name);
    c4_Storage storage(path, 1);
    AddRows(storage.GetAs(kNoteView), ExpectedRows(name));
    ASSERT_TRUE(storage.Commit());
    EXPECT_TRUE(ReadAll(path) == ReadAll(Fixture(name)));
  }
}

TEST(MetakitWriter, EditingAMetakitFileKeepsExactlyTheExpectedRows) {
  TestFolder folder;
  std::string path = folder.File("edited.ndb");
  std::filesystem::copy_file(Fixture("notes-edited.ndb"), path);
  std::vector<NoteRow> expected = ExpectedRows("notes-edited.ndb");
  {
    c4_Storage storage(path, 1);
    c4_View view = storage.GetAs(kNoteView);
    view.SetBytes(0, kText, korvel::testing::R("first, changed"));
    view.RemoveAt(3);
    AddRows(view, {{2460400, std::string(20000, 'x')}, {2460401, std::string(1, '\0')}});
    ASSERT_TRUE(storage.Commit());
  }
  expected[0].second = korvel::testing::R("first, changed");
  expected.erase(expected.begin() + 3);
  expected.push_back({2460400, std::string(20000, 'x')});
  expected.push_back({2460401, std::string(1, '\0')});
  EXPECT_EQ(RowsOf(path), expected);
  {
    c4_Storage storage(path, 1);
    c4_View view = storage.GetAs(kNoteView);
    view.SetInt(1, kDate, -5);
    view.RemoveAt(0, 2);
    ASSERT_TRUE(storage.Commit());
    view.SetBytes(0, kText, "again");
    ASSERT_TRUE(storage.Commit());  // a second commit from the same storage
  }
  expected.erase(expected.begin(), expected.begin() + 2);
  expected[0].second = "again";
  EXPECT_EQ(RowsOf(path), expected);
}

TEST(MetakitWriter, InterruptedFileIsRecoveredAndRewrittenWhole) {
  TestFolder folder;
  std::string path = folder.File("interrupted.ndb");
  std::filesystem::copy_file(Fixture("notes-interrupted.ndb"), path);
  {
    c4_Storage storage(path, 1);
    EXPECT_TRUE(storage.Recovered());
    ASSERT_EQ(storage.GetAs(kNoteView).GetSize(), 5);
    ASSERT_TRUE(storage.Commit());
  }
  c4_Storage again(path, 0);
  EXPECT_FALSE(again.Recovered());
  EXPECT_EQ(Rows(again.GetAs(kNoteView)), ExpectedRows("notes-interrupted.ndb"));
  EXPECT_LT(std::filesystem::file_size(path), 808u);
}

TEST(MetakitStorage, ModesAndMissingFiles) {
  TestFolder folder;
  std::string path = folder.File("new.ndb");
  {
    c4_Storage readOnly(path, 0);
    EXPECT_EQ(readOnly.GetStatus(), c4_Storage::Status::kNoFile);
    EXPECT_EQ(readOnly.GetAs(kNoteView).GetSize(), 0);
    EXPECT_FALSE(readOnly.Commit());
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  {
    c4_Storage created(path, 1);
    EXPECT_TRUE(created.IsOpen());
    AddRows(created.GetAs(kNoteView), {{1, "a"}});
    EXPECT_TRUE(created.Commit());
  }
  {
    c4_Storage readOnly(path, 0);
    AddRows(readOnly.GetAs(kNoteView), {{2, "b"}});
    EXPECT_FALSE(readOnly.Commit());
  }
  EXPECT_EQ(RowsOf(path), (std::vector<NoteRow>{{1, "a"}}));
  c4_Storage noFile;
  AddRows(noFile.GetAs(kNoteView), {{3, "c"}});
  EXPECT_EQ(noFile.GetAs(kNoteView).GetSize(), 1);
  EXPECT_FALSE(noFile.Commit());
  EXPECT_FALSE(c4_Storage(path, 2).IsOpen());
}

TEST(MetakitStorage, ViewOperationsRefuseWhatIsNotThere) {
  c4_Storage storage;
  c4_View view = storage.GetAs(kNoteView);
  AddRows(view, {{10, "x"}, {11, "y"}});
  EXPECT_FALSE(view.SetInt(2, kDate, 1));
  EXPECT_FALSE(view.SetInt(-1, kDate, 1));
  EXPECT_FALSE(view.SetBytes(0, c4_BytesProp("date"), "wrong type"));
  EXPECT_FALSE(view.SetInt(0, c4_IntProp("missing"), 1));
  EXPECT_EQ(view.GetInt(5, kDate), 0);
  EXPECT_EQ(view.GetBytes(0, c4_BytesProp("missing")), "");
  EXPECT_FALSE(view.RemoveAt(1, 2));
  EXPECT_FALSE(view.RemoveAt(3));
  EXPECT_EQ(view.GetSize(), 2);
  // A description that conflicts with the stored types gives a null view; nothing is converted.
  EXPECT_FALSE(storage.GetAs("note[date:B]").IsValid());
  EXPECT_FALSE(storage.GetAs("note[date:I").IsValid());
  EXPECT_FALSE(storage.GetAs("note[sub[x:I]]").IsValid());
  EXPECT_FALSE(c4_View().IsValid());
  EXPECT_EQ(c4_View().Add(), -1);
  // Properties a view lacks are added, holding empty values for the rows it has.
  c4_View wider = storage.GetAs("note[date:I,text:B,extra:I]");
  EXPECT_EQ(wider.GetSize(), 2);
  EXPECT_EQ(wider.GetInt(1, c4_IntProp("extra")), 0);
  EXPECT_EQ(wider.GetBytes(1, kText), "y");
}

// Zero dates and empty texts take no bytes at all: a file of 100,000 such rows is a few dozen
// bytes, and must still read back (the fuzzer found an early limit tied to the file's size).
TEST(MetakitStorage, RowsThatTakeNoBytesReadBack) {
  TestFolder folder;
  std::string path = folder.File("blank.ndb");
  {
    c4_Storage storage(path, 1);
    c4_View view = storage.GetAs(kNoteView);
    for (int i = 0; i < 100000; ++i) view.Add();
    ASSERT_TRUE(storage.Commit());
  }
  EXPECT_LT(std::filesystem::file_size(path), 100u);
  c4_Storage storage(path, 0);
  ASSERT_TRUE(storage.IsOpen()) << storage.Error();
  EXPECT_EQ(storage.GetAs(kNoteView).GetSize(), 100000);
}

TEST(MetakitStorage, OtherViewsSurviveARewrite) {
  TestFolder folder;
  std::string path = folder.File("two.ndb");
  {
    c4_Storage storage(path, 1);
    AddRows(storage.GetAs(kNoteView), {{1, "one"}});
    c4_View other = storage.GetAs("other[n:I,b:B]");
    for (int i = 0; i < 20; ++i) {
      int row = other.Add();
      other.SetInt(row, c4_IntProp("n"), i * 1000 - 7);
      other.SetBytes(row, c4_BytesProp("b"), std::string(size_t(i), char('A' + i)));
    }
    ASSERT_TRUE(storage.Commit());
  }
  {
    c4_Storage storage(path, 1);
    AddRows(storage.GetAs(kNoteView), {{2, "two"}});
    ASSERT_TRUE(storage.Commit());
  }
  c4_Storage storage(path, 0);
  EXPECT_EQ(Rows(storage.GetAs(kNoteView)), (std::vector<NoteRow>{{1, "one"}, {2, "two"}}));
  c4_View other = storage.View("other");
  ASSERT_EQ(other.GetSize(), 20);
  EXPECT_EQ(other.GetInt(19, c4_IntProp("n")), 18993);
  EXPECT_EQ(other.GetBytes(19, c4_BytesProp("b")), std::string(19, 'T'));
}

// A view we do not decode (here one with a 64-bit property) is carried over with its bytes.
TEST(MetakitStorage, ViewsWeDoNotReadAreCarriedOverUntouched) {
  TestFolder folder;
  std::string path = folder.File("kept.ndb");
  {
    c4_Storage storage(path, 1);
    c4_View kept = storage.GetAs("keep[x:I]");
    for (int v : {5, -70000, 123456}) kept.SetInt(kept.Add(), c4_IntProp("x"), v);
    AddRows(storage.GetAs(kNoteView), {{1, "one"}});
    ASSERT_TRUE(storage.Commit());
  }
  auto retype = [&](const std::string& from, const std::string& to) {
    std::string bytes = ReadAll(path);
    size_t at = bytes.rfind(from);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, from.size(), to);
    WriteAll(path, bytes);
  };
  retype("keep[x:I]", "keep[x:L]");
  for (const char* text : {"two", "three"}) {
    c4_Storage storage(path, 1);
    ASSERT_TRUE(storage.IsOpen()) << storage.Error();
    EXPECT_FALSE(storage.View("keep").IsValid());
    AddRows(storage.GetAs(kNoteView), {{2, text}});
    ASSERT_TRUE(storage.Commit());
  }
  retype("keep[x:L]", "keep[x:I]");
  c4_Storage storage(path, 0);
  c4_View kept = storage.View("keep");
  ASSERT_EQ(kept.GetSize(), 3);
  EXPECT_EQ(kept.GetInt(1, c4_IntProp("x")), -70000);
  EXPECT_EQ(kept.GetInt(2, c4_IntProp("x")), 123456);
  EXPECT_EQ(Rows(storage.GetAs(kNoteView)), (std::vector<NoteRow>{{1, "one"}, {2, "two"}, {2, "three"}}));
}

TEST(MetakitStorage, AFileItCannotReadIsNeverOverwritten) {
  TestFolder folder;
  struct Case {
    const char* what;
    std::string bytes;
    c4_Storage::Status status;
  };
  std::string good = ReadAll(Fixture("notes-3.ndb"));
  std::string old = good;
  old[3] = char(0x80);
  std::string extend = good;
  extend[2] = 0x0A;
  const Case cases[] = {
      {"text", "hello, world\n", c4_Storage::Status::kMalformed},
      {"pre-2.3", old, c4_Storage::Status::kTooOld},
      {"truncated", good.substr(0, good.size() - 1), c4_Storage::Status::kMalformed},
      {"extend header", extend, c4_Storage::Status::kMalformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = folder.File("bad.ndb");
    WriteAll(path, c.bytes);
    c4_Storage storage(path, 1);
    EXPECT_EQ(storage.GetStatus(), c.status);
    EXPECT_FALSE(storage.Error().empty());
    c4_View view = storage.GetAs(kNoteView);
    EXPECT_EQ(view.GetSize(), 0);
    AddRows(view, {{1, "lost?"}});
    EXPECT_FALSE(storage.Commit());
    EXPECT_EQ(ReadAll(path), c.bytes);
  }
  c4_Storage directory(folder.path().string(), 0);
  EXPECT_EQ(directory.GetStatus(), c4_Storage::Status::kIoError);
}

}  // namespace

namespace {

// Files that Metakit and an earlier reader of ours read differently.
TEST(MetakitAgreement, FilesReadAsMetakitReadsThem) {
  const std::string good = ReadAll(Fixture("notes-3.ndb"));
  // A skip tail at the end counts back from its own start: 8 back from it lands on the skip
  // tail before the old commit tail, which leads to the header, so the walk finds no commit
  // (Metakit shows nothing; our fallback shows the header's commit and says so).
  {
    TestFolder folder;
    const std::string path = folder.File("skip.ndb");
    WriteAll(path, good + std::string("\x80\0\0\0\0\0\0\x08", 8));
    c4_Storage storage(path, 0);
    ASSERT_TRUE(storage.IsOpen()) << storage.Error();
    EXPECT_TRUE(storage.Recovered());
  }
  // Commits in extend mode after the header's commit, the last one interrupted: the header's
  // end is several commits old, so the file is refused rather than shown as the commit before.
  {
    TestFolder folder;
    const std::string path = folder.File("extended.ndb");
    std::string section = std::string("JL\x0A\0", 4) + std::string(60, '\0');
    WriteAll(path, good + section + section + section + std::string("\x80\0\0\0", 4) + "\0\0\0\xff");
    c4_Storage storage(path, 1);
    EXPECT_FALSE(storage.IsOpen());
    EXPECT_NE(storage.Error().find("cannot be told from older ones"), std::string::npos) << storage.Error();
    EXPECT_FALSE(storage.Commit());
  }
}

// A note view with a property we cannot read refuses the storage with a message: it neither
// shows no notes as if there were none nor takes notes that are then never saved.
TEST(MetakitAgreement, NoteViewWithAPropertyWeCannotReadIsRefused) {
  TestFolder folder;
  const std::string path = folder.File("scored.ndb");
  {
    c4_Storage storage(path, 1);
    c4_View view = storage.GetAs("note[date:I,text:B,score:I]");
    int row = view.Add();
    view.SetInt(row, kDate, 2460315);
    view.SetBytes(row, kText, "kept");
    ASSERT_TRUE(storage.Commit());
  }
  std::string bytes = ReadAll(path);
  const size_t at = bytes.find("score:I");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 6] = 'D';  // a real number: not a column we decode
  WriteAll(path, bytes);
  c4_Storage storage(path, 1);
  ASSERT_TRUE(storage.IsOpen()) << storage.Error();
  c4_View view = storage.GetAs(kNoteView);
  EXPECT_FALSE(storage.IsOpen());
  EXPECT_NE(storage.Error().find("note[date:I,text:B,score:D]"), std::string::npos) << storage.Error();
  EXPECT_EQ(view.Add(), -1);
  EXPECT_FALSE(storage.Commit());
  EXPECT_EQ(ReadAll(path), bytes);
}

// A string property's text is stored with its terminating zero, as Metakit reads it.
TEST(MetakitAgreement, StringPropertiesEndInAZero) {
  TestFolder folder;
  const std::string path = folder.File("strings.ndb");
  const c4_BytesProp name("name");
  {
    c4_Storage storage(path, 1);
    c4_View view = storage.GetAs("names[name:B]");
    ASSERT_TRUE(view.IsValid());
    (void)view;
    ASSERT_TRUE(storage.Commit());
  }
  std::string bytes = ReadAll(path);
  const size_t at = bytes.find("name:B");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 5] = 'S';
  WriteAll(path, bytes);
  {
    c4_Storage storage(path, 1);
    c4_View view = storage.View("names");
    ASSERT_TRUE(view.IsValid());
    for (const char* text : {"first", "", "second"}) view.SetBytes(view.Add(), name, text);
    ASSERT_TRUE(storage.Commit());
  }
  c4_Storage storage(path, 0);
  c4_View view = storage.View("names");
  ASSERT_EQ(view.GetSize(), 3);
  EXPECT_EQ(view.GetBytes(0, name), std::string("first", 6));
  EXPECT_EQ(view.GetBytes(1, name), "");
  EXPECT_EQ(view.GetBytes(2, name), std::string("second", 7));
}

}  // namespace
