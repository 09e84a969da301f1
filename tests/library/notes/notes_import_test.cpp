// Importing a notes archive: the rows it adds, the duplicate modes, the duplicate dialog and the
// import dialog on the headless backend, and the refusals.
#include "library/notes/notes_import.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/date.h"
#include "common/datetext.h"
#include "library/notes/note_text.h"
#include "library/notes/notes_store.h"
#include "platform/rtf/reader.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "platform/windows/rich_edit.h"
#include "tests/support/test_folder.h"

namespace {

using namespace korvel::notes;
using korvel::testing::TestFolder;
using korvel::win::c_DialogDriver;
using korvel::win::c_HeadlessUi;

// Imports one notes file into another with the dialogs scripted, then checks the counts, the
// dialog contents and the stored notes. A test typically seeds the open storage with Add, writes
// an archive file, scripts its answers and calls Import. The script must be in place before
// Import, which returns only once the import dialog has closed. Results are read through View from
// the open storage, or through Committed from the file, which shows only what was committed.
int Day(int d) { return c_Date(1, d, 2025).GetDayNumber(); }

// Wraps a body in a fixed header so that tests can name formats by number: \f0 is Arial, \f1 is
// Times New Roman and \cf1 is the red 192, 0, 0. The empty first entry of the colour table is the
// default colour, which is why the red is number 1.
std::string Rtf(const std::string& body) {
  return "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
         "{\\colortbl ;\\red192\\green0\\blue0;}" + body + "}";
}

struct Note {
  int day;
  std::string text;  // plain
  bool operator==(const Note&) const = default;
};

// Lists the rows in stored order, not by date, so expected lists must follow the order of
// insertion. Formats are dropped; tests that care about them read the RTF themselves.
std::vector<Note> NotesOf(const c4_View& view) {
  std::vector<Note> notes;
  for (int row = 0; row < view.GetSize(); ++row)
    notes.push_back({view.GetInt(row, NoteDateProp()), NotePlainText(ReadNoteText(view, row))});
  return notes;
}

// A user's notes file and an archive, both on disk.
class NoteImportTest : public testing::Test {
 protected:
  void SetUp() override {
    live_ = folder_.File("Korv001.ndb");
    archivePath_ = folder_.File("archive.ndb");
    notes_ = c4_Storage(live_, 1);
  }
  // Adds to whatever archivePath_ already holds, so a test that wants a second, different archive
  // must remove the file first. The storage closes on return, before Import opens the same path.
  void WriteArchive(const std::vector<std::pair<int, std::string>>& rows) {
    c4_Storage archive(archivePath_, 1);
    c4_View view = GetNotesView(archive);
    for (const auto& [day, rtf] : rows) AddNote(view, day, rtf);
    ASSERT_TRUE(archive.Commit());
  }
  // Runs the whole import with mode as the starting duplicate mode. A failed open is recorded but
  // does not stop the test, so the counts that follow may then come from an empty archive.
  ImportCounts Import(int mode) {
    c4_Storage archive;
    EXPECT_EQ(OpenNotesArchive(archivePath_, live_, archive), ArchiveOpen::kOk);
    return RunImportDialog(nullptr, notes_, archive, mode);
  }
  c4_View View() { return GetNotesView(notes_); }
  // Leaves the row uncommitted: View sees it at once, Committed only after something has committed
  // notes_.
  void Add(int day, const std::string& rtf) {
    c4_View view = View();
    AddNote(view, day, rtf);
  }
  // What the file holds, read afresh.
  std::vector<Note> Committed() {
    c4_Storage storage(live_, 0);
    return NotesOf(GetNotesView(storage));
  }

  // Declared first, so the headless backend is there before the storages are opened and outlives
  // them.
  c_HeadlessUi ui_;
  TestFolder folder_;
  std::string live_, archivePath_;
  c4_Storage notes_;
};

TEST_F(NoteImportTest, IntoAnEmptyFileEveryRowThenModeFourChangesNothing) {
  WriteArchive({{Day(3), Rtf("three\\par")}, {Day(1), Rtf("one\\par")}, {Day(3), Rtf("three again\\par")}});
  ImportCounts counts = Import(kPromptForChanges);
  // The second row of day 3 meets the first one: a duplicate, which the unscripted dialog asks
  // about and the user walks away from (the import stops there, the rest kept).
  EXPECT_EQ(counts.added, 2);
  EXPECT_TRUE(counts.saved);
  EXPECT_EQ(Committed(), (std::vector<Note>{{Day(3), "three"}, {Day(1), "one"}}));

  // Without this, WriteArchive would append to the three rows already there.
  std::filesystem::remove(archivePath_);
  WriteArchive({{Day(3), Rtf("three\\par")}, {Day(1), Rtf("one\\par")}});
  counts = Import(kDiscardImported);
  EXPECT_EQ(counts.added, 0);
  EXPECT_EQ(counts.kept, 2);
  EXPECT_EQ(Committed(), (std::vector<Note>{{Day(3), "three"}, {Day(1), "one"}}));
}

TEST_F(NoteImportTest, ModesMergeReplaceAndKeepWithTheFormatsOfBoth) {
  const std::string existing = Rtf("\\pard\\qc\\f1\\i\\fs28 B\\par");
  const std::string imported = Rtf("\\pard\\cf1\\b A\\par");
  struct Case {
    int mode;
    std::string text;
    ImportCounts counts;
  };
  // The counts are listed in field order: the second is merged, the third replaced, the fourth
  // kept. Only these three are compared below.
  const Case cases[] = {
      {kInsertAbove, "A\nB", {0, 1, 0, 0, 0, true}},
      {kInsertBelow, "B\nA", {0, 1, 0, 0, 0, true}},
      {kReplaceAll, "A", {0, 0, 1, 0, 0, true}},
      {kDiscardImported, "B", {0, 0, 0, 1, 0, true}},
  };
  WriteArchive({{Day(5), imported}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    c4_View view = View();
    // Each mode must meet the same single existing note, so the result of the previous mode is
    // cleared. The archive is only read and serves all four.
    view.RemoveAt(0, view.GetSize());
    AddNote(view, Day(5), existing);
    const ImportCounts counts = Import(c.mode);
    EXPECT_EQ(counts.merged, c.counts.merged);
    EXPECT_EQ(counts.replaced, c.counts.replaced);
    EXPECT_EQ(counts.kept, c.counts.kept);
    ASSERT_EQ(View().GetSize(), 1);
    EXPECT_EQ(NotePlainText(ReadNoteText(View(), 0)), c.text);
  }
  // Mode 1 again, looking at the formats: A bold in the colour, B italic Times, centred.
  c4_View view = View();
  view.RemoveAt(0, view.GetSize());
  AddNote(view, Day(5), existing);
  Import(kInsertAbove);
  const korvel::rtf::Document merged = korvel::rtf::ReadRtf(ReadNoteText(View(), 0));
  ASSERT_EQ(merged.paragraphs.size(), 2u);
  const auto& a = merged.paragraphs[0].runs.at(0);
  const auto& b = merged.paragraphs[1].runs.at(0);
  EXPECT_TRUE(a.format.bold);
  // Colours keep red in the lowest byte, so red 192 is 0xC0 there.
  EXPECT_EQ(a.format.color, 0x0000C0u);
  EXPECT_EQ(a.format.font.face, "Arial");
  EXPECT_TRUE(b.format.italic);
  EXPECT_EQ(b.format.font.face, "Times New Roman");
  // RTF gives font sizes in half points: \fs28 is 14 points.
  EXPECT_EQ(b.format.size, 28);
  EXPECT_EQ(merged.paragraphs[1].format.alignment, korvel::rtf::Alignment::Center);
}

TEST_F(NoteImportTest, AnEmptyStoredNoteCountsAsNoneAndGetsASecondRow) {
  // The row exists but has no text to merge with, so the import adds a row for the same day and
  // leaves this one in place.
  Add(Day(2), "");
  WriteArchive({{Day(2), Rtf("new\\par")}});
  EXPECT_EQ(Import(kPromptForChanges).added, 1);
  EXPECT_TRUE(ui_.ModalDialogs().size() == 1u);  // the import dialog only: no duplicate asked about
  EXPECT_EQ(NotesOf(View()), (std::vector<Note>{{Day(2), ""}, {Day(2), "new"}}));
}

TEST_F(NoteImportTest, EmptyingTheExistingNoteAndContinueRemovesItsRow) {
  Add(Day(1), Rtf("keep\\par"));
  Add(Day(2), Rtf("clear me\\par"));
  WriteArchive({{Day(2), Rtf("imported\\par")}});
  ui_.ScriptDialog("DLG_NOTEDUPLICATE", [](c_DialogDriver& d) {
    EXPECT_EQ(d.Caption(), "Korvel - Duplicate Note for " + LocalDateText(c_Date(1, 2, 2025), false));
    EXPECT_EQ(d.Selection(kDupModes), kPromptForChanges);
    EXPECT_EQ(d.Items(kDupModes).at(kDiscardImported), "Discard imported note without prompting");
    EXPECT_EQ(d.Text(kDupExisting), "clear me");
    // The range 0 to -1 is the whole text, so a single backspace empties the note.
    d.SelectRange(kDupExisting, 0, -1);
    d.Keys(kDupExisting, "\b");
    d.Click(kDupContinue);
  });
  const ImportCounts counts = Import(kPromptForChanges);
  // The emptied note is neither kept nor merged: its row goes, and the imported text is not put in
  // its place.
  EXPECT_EQ(counts.removed, 1);
  EXPECT_EQ(Committed(), (std::vector<Note>{{Day(1), "keep"}}));
}

TEST_F(NoteImportTest, DuplicateDialogButtonsKeepFormatsAndLeaveTheClipboardAlone) {
  Add(Day(1), Rtf("\\i old\\par"));
  WriteArchive({{Day(1), Rtf("\\b new\\par")}, {Day(1), Rtf("second\\par")}, {Day(1), Rtf("third\\par")}});
  ui_.SetClipboard(std::string("the user's own"));
  struct Step {
    int button;
    std::string text;
  };
  ui_.ScriptDialog("DLG_NOTEDUPLICATE", [](c_DialogDriver& d) {
    // Each undo brings back "old", so every button starts from the same text, and so does the
    // insert after the loop. The edit control separates lines with "\r\n", while NotePlainText
    // below gives "\n".
    const Step steps[] = {
        {kDupInsertAbove, "new\r\nold"}, {kDupUndo, "old"},     {kDupInsertBelow, "old\r\nnew"},
        {kDupUndo, "old"},             {kDupReplaceAll, "new"},   {kDupUndo, "old"},
    };
    for (const Step& s : steps) {
      d.Click(s.button);
      EXPECT_EQ(d.Text(kDupExisting), s.text) << s.button;
    }
    // "Insert" puts the imported selection at the caret: "ne" after "o".
    d.SelectRange(kDupImported, 0, 2);
    d.SelectRange(kDupExisting, 1, 1);
    d.Click(kDupInsert);
    EXPECT_EQ(d.Text(kDupExisting), "oneld");
    // The mode applies to later duplicates, not to this one, whose edited text is stored as it
    // stands. So "second" and "third" go below it without another dialog.
    d.Select(kDupModes, kInsertBelow);
    d.Click(kDupContinue);
  });
  const ImportCounts counts = Import(kPromptForChanges);
  EXPECT_EQ(counts.merged, 3);  // the edited note, then two rows by the chosen mode
  // The clipboard was filled before the import, so an insert that went through it and did not
  // restore it would show here.
  EXPECT_EQ(ui_.Clipboard(), std::optional<std::string>("the user's own"));
  const std::string stored = ReadNoteText(View(), 0);
  EXPECT_EQ(NotePlainText(stored), "oneld\nsecond\nthird");
  const korvel::rtf::Document doc = korvel::rtf::ReadRtf(stored);
  EXPECT_TRUE(doc.paragraphs[0].runs.at(0).format.italic);   // "o"
  EXPECT_TRUE(doc.paragraphs[0].runs.at(1).format.bold);     // "ne", copied with its format
}

TEST_F(NoteImportTest, CancelPartWayKeepsWhatWasDone) {
  Add(Day(2), Rtf("two\\par"));
  Add(Day(4), Rtf("four\\par"));
  WriteArchive({{Day(1), Rtf("one\\par")}, {Day(2), Rtf("two b\\par")}, {Day(3), Rtf("three\\par")},
                {Day(4), Rtf("four b\\par")}, {Day(5), Rtf("five\\par")}});
  // First duplicate: "Cancel Import", "No" (goes on), then "Continue" with "Insert below".
  // Second: never asked.  Then stop at nothing: the rest imports.  Run again and cancel at the
  // first duplicate: what came before it stays.
  ui_.AnswerMessageBoxes({IDNO});
  ui_.ScriptDialog("DLG_NOTEDUPLICATE", [](c_DialogDriver& d) {
    d.Click(kDupCancelImport);
    EXPECT_TRUE(d.Visible(kDupContinue));
    d.Select(kDupModes, kInsertBelow);
    d.Click(kDupContinue);
  });
  ImportCounts counts = Import(kPromptForChanges);
  // Days 1, 3 and 5 have no existing note and are added. Day 2 is the duplicate that was asked
  // about and left unedited, so it counts as kept; day 4 is merged by the mode chosen there.
  EXPECT_EQ(counts.added, 3);
  EXPECT_EQ(counts.merged, 1);
  EXPECT_EQ(counts.kept, 1);  // the first duplicate, left as it was
  EXPECT_EQ(ui_.MessageBoxes().at(0).text, "Cancel import?");
  EXPECT_EQ(ui_.MessageBoxes().at(0).caption, kNoteImportTitle);

  c4_View view = View();
  view.RemoveAt(0, view.GetSize());
  AddNote(view, Day(2), Rtf("two\\par"));
  ui_.AnswerMessageBoxes({IDYES});
  ui_.ScriptDialog("DLG_NOTEDUPLICATE", [](c_DialogDriver& d) { d.Click(kDupCancelImport); });
  counts = Import(kPromptForChanges);
  // The same archive again: day 1 is added, day 2 stops the import, and days 3 to 5 are not
  // reached. Cancelling still commits the note added before it.
  EXPECT_EQ(counts.added, 1);
  EXPECT_TRUE(counts.saved);
  EXPECT_EQ(Committed(), (std::vector<Note>{{Day(2), "two"}, {Day(1), "one"}}));
}

TEST_F(NoteImportTest, AnEmptyArchiveIsDoneAtOnce) {
  WriteArchive({});
  ui_.ScriptDialog("DLG_NOTEIMPORT", [](c_DialogDriver& d) {
    EXPECT_EQ(d.Caption(), "Korvel - Import Notes");
    // With no rows to import, the button already reads "Close" when the script first sees the
    // dialog.
    EXPECT_EQ(d.Text(IDCANCEL), "Close");
    d.Cancel();
  });
  const ImportCounts counts = Import(kPromptForChanges);
  EXPECT_EQ(counts.added + counts.kept, 0);
  EXPECT_TRUE(ui_.MessageBoxes().empty());  // "Close" closes without asking
}

TEST_F(NoteImportTest, RefusalsNameTheFile) {
  WriteArchive({{Day(1), Rtf("one\\par")}});
  ASSERT_TRUE(notes_.Commit());
  const std::string link = folder_.File("link.ndb");
  std::filesystem::create_symlink(live_, link);
  const std::string text = folder_.File("text.ndb");
  korvel::testing::WriteAll(text, "just some words\n");
  const std::string before = korvel::testing::ReadAll(archivePath_);
  struct Case {
    std::string path;
    ArchiveOpen result;
  };
  const Case cases[] = {
      {live_, ArchiveOpen::kLiveFile},
      {link, ArchiveOpen::kLiveFile},
      {folder_.File("./Korv001.ndb"), ArchiveOpen::kLiveFile},
      {text, ArchiveOpen::kUnreadable},
      {folder_.File("missing.ndb"), ArchiveOpen::kUnreadable},
      {archivePath_, ArchiveOpen::kOk},
  };
  for (const Case& c : cases) {
    c4_Storage archive;
    std::string why;
    EXPECT_EQ(OpenNotesArchive(c.path, live_, archive, &why), c.result) << c.path;
    // Only a refusal has a message, and it must contain the path as the caller gave it, not a
    // resolved one.
    if (c.result != ArchiveOpen::kOk) {
      EXPECT_NE(ArchiveProblemText(c.result, c.path, why).find(c.path), std::string::npos);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder_.File("missing.ndb")));  // read-only: never created
  EXPECT_EQ(korvel::testing::ReadAll(archivePath_), before);

  // Through the open dialog: the live file refused with a message, nothing imported.
  ui_.AnswerFileDialogs({link});
  EXPECT_FALSE(ImportNotes(nullptr, notes_, live_));
  ASSERT_EQ(ui_.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui_.MessageBoxes()[0].caption, kNoteImportTitle);
  EXPECT_EQ(ui_.FileRequests().at(0).filters.at(0).description, "Notes archives (*.ndb)");
}

TEST_F(NoteImportTest, ExportCommitsFirstAndAFailedCopyNamesTheTarget) {
  Add(Day(1), Rtf("uncommitted\\par"));
  const std::string target = folder_.File("copy.ndb");
  ui_.AnswerFileDialogs({target});
  EXPECT_TRUE(ExportNotes(nullptr, notes_, live_));
  // Reads the copy from disk: the note is there only if the export committed notes_ before copying
  // the file.
  c4_Storage copy(target, 0);
  EXPECT_EQ(NotesOf(GetNotesView(copy)), (std::vector<Note>{{Day(1), "uncommitted"}}));

  const std::string unwritable = folder_.File("no-such-folder/copy.ndb");
  ui_.AnswerFileDialogs({unwritable});
  EXPECT_FALSE(ExportNotes(nullptr, notes_, live_));
  // A total of one also shows that the successful export above raised no message.
  ASSERT_EQ(ui_.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui_.MessageBoxes()[0].caption, "Korvel Error");
  EXPECT_NE(ui_.MessageBoxes()[0].text.find(unwritable), std::string::npos);
}

}  // namespace
