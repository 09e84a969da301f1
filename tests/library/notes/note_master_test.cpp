// The master note list, its editor's commands and the paragraph dialog on the headless backend.
#include "library/notes/note_master.h"

#include <gtest/gtest.h>

#include "common/date.h"
#include "library/notes/note_text.h"
#include "library/notes/notes_store.h"
#include "library/notes/paragraph_dialog.h"
#include "library/ui/date_control.h"
#include "library/ui/font_chooser.h"
#include "platform/rtf/reader.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/headless.h"
#include "platform/windows/menu.h"
#include "platform/windows/message_box.h"
#include "platform/windows/rich_edit.h"
#include "tests/support/test_folder.h"

namespace {

using namespace korvel::notes;
using korvel::win::c_DialogDriver;
using korvel::win::c_HeadlessUi;

// January 2025 serves as the calendar of these tests. c_Date takes month, day, year, so Day(15) is
// January 15, and day numbers compare and sort like the dates.
int Day(int d) { return c_Date(1, d, 2025).GetDayNumber(); }

// Bodies pick a font by its number here: \f0 is Arial, \f1 is Courier New. Describe leaves Arial
// unmarked, so a body that names no font is expected to come back without a face.
std::string Rtf(const std::string& body) {
  return "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Courier New;}}" + body + "}";
}

// The defaulted comparison lets EXPECT_EQ check a whole vector of notes at once. The text is
// plain, so a lost or changed format does not show here; tests of formatting use Describe or read
// the RTF document instead.
struct Note {
  int day;
  std::string text;
  bool operator==(const Note&) const = default;
};

// Holds the storage and the host that the dialog works on, so a test can fill the notes, run a
// script against the dialog and then look at what was stored after it closed.
class NoteMasterTest : public testing::Test {
 protected:
  // The host gets a pointer to storage_, not a copy, which is why edits made in the dialog can be
  // read back through View. The note font is Arial, the face that Describe leaves unmarked, so
  // text set back to normal prints without a face.
  void SetUp() override {
    host_.notes = &storage_;
    host_.today = Day(15);
    host_.noteFont.SetFaceName("Arial");
  }
  c4_View View() { return GetNotesView(storage_); }
  void Add(int day, const std::string& rtf) {
    c4_View view = View();
    AddNote(view, day, rtf);
  }
  // Gives the notes in stored order, not in the date order of the list. Notes added for days 3, 1
  // and 7 come back as 3, 1, 7, while the list shows rows 1, 0, 2.
  std::vector<Note> Notes() {
    std::vector<Note> notes;
    c4_View view = View();
    for (int row = 0; row < view.GetSize(); ++row)
      notes.push_back({view.GetInt(row, NoteDateProp()), NotePlainText(ReadNoteText(view, row))});
    return notes;
  }
  // The script is queued before the dialog opens, because RunNoteMaster runs it and returns once
  // the dialog is closed. Scripts for inner dialogs and answers to message boxes must likewise be
  // queued before this call. Each script has to end by closing the dialog, here with IDCANCEL,
  // which still keeps the edits made to the notes.
  void Run(korvel::win::DialogScript script) {
    ui_.ScriptDialog("DLG_NOTEMASTER", std::move(script));
    RunNoteMaster(nullptr, host_);
  }

  c_HeadlessUi ui_;
  c4_Storage storage_;
  NoteMasterHost host_;
};

// The list shows the rows in date order; each entry's item data is its row.
std::vector<int> ListedRows(c_DialogDriver& d) {
  // Item data is read instead of the list position because the two differ as soon as notes were
  // stored out of date order or a filter hides some.
  std::vector<int> rows;
  HWND list = d.Item(kMasterList);
  const auto n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) rows.push_back(static_cast<int>(SendMessageA(list, LB_GETITEMDATA, i, 0)));
  return rows;
}

TEST_F(NoteMasterTest, TextFilterSearchesOnlyTheVisibleTextIgnoringCase) {
  // The rows are stored as days 9, 2, 5, 5, so date order is 1, 2, 3, 0. The two notes of day 5
  // show that equal dates keep their stored order.
  Add(Day(9), Rtf("\\f1 Meeting with \\b Courier\\b0  people\\par"));
  Add(Day(2), Rtf("\\f1 Lunch\\par"));  // "Courier" is only its font's name
  Add(Day(5), Rtf("Call the COURIER\\par"));
  Add(Day(5), Rtf("\\cf1 red words\\par"));
  struct Case {
    NoteFilter filter;
    std::vector<int> rows;
  };
  // A filter is text, first day and last day; an empty text or a zero day sets no limit. Both
  // bounds include their own day: "e" from day 5 to day 5 finds COURIER in row 2 and "red" in row
  // 3. A first day after the last one finds nothing and is no error.
  const Case cases[] = {
      {{"", 0, 0}, {1, 2, 3, 0}},               // date order, rows of a day as stored
      {{"courier", 0, 0}, {2, 0}},              // letter case aside; not the font name
      {{"Arial", 0, 0}, {}},                    // a font name is formatting
      {{"cf1", 0, 0}, {}},                      // so is a control word
      {{"", Day(3), 0}, {2, 3, 0}},             // not before
      {{"", 0, Day(5)}, {1, 2, 3}},             // not after
      {{"e", Day(5), Day(5)}, {2, 3}},
      {{"", Day(6), Day(4)}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FilterNotes(View(), c.filter), c.rows) << c.filter.text << " " << c.filter.notBefore;
}

// The awkward month ends are chosen on purpose: February 2024 has 29 days, and the end of December
// must not spill into the next year. Any day inside the period gives the same bound.
TEST_F(NoteMasterTest, MonthAndYearBoundsAreTheFirstAndLastDays) {
  const int day = c_Date(2, 10, 2024).GetDayNumber();
  EXPECT_EQ(MonthBound(day, false), c_Date(2, 1, 2024).GetDayNumber());
  EXPECT_EQ(MonthBound(day, true), c_Date(2, 29, 2024).GetDayNumber());
  EXPECT_EQ(MonthBound(c_Date(12, 5, 2024).GetDayNumber(), true), c_Date(12, 31, 2024).GetDayNumber());
  EXPECT_EQ(YearBound(day, false), c_Date(1, 1, 2024).GetDayNumber());
  EXPECT_EQ(YearBound(day, true), c_Date(12, 31, 2024).GetDayNumber());
}

TEST_F(NoteMasterTest, TheDialogParameterIsTheCreationParameter) {
  // An arbitrary value is enough, since the test only follows it from the host through the
  // creation of the dialog to LastNoteMasterParameter, which is read after the dialog has closed.
  host_.dialogParam = 0x5eed;
  Run([](c_DialogDriver& d) {
    EXPECT_EQ(d.Caption(), "Master Note List");
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(LastNoteMasterParameter(), 0x5eed);
}

// Leaving an emptied note removes its row while another selection is under way. The row numbers
// after it shift by one, so an index taken before the removal would point past the wanted note.
TEST_F(NoteMasterTest, ClearingANoteThenSelectingALaterOneRemovesOnlyTheFirst) {
  Add(Day(1), Rtf("one\\par"));
  Add(Day(3), Rtf("three\\par"));
  Add(Day(5), Rtf("five\\par"));
  Run([](c_DialogDriver& d) {
    EXPECT_EQ(ListedRows(d), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(d.Visible(kMasterEditor));
    // A tool button's control id is kMasterToolFirst plus the command number. The tools are
    // disabled as long as no note is in the editor.
    EXPECT_FALSE(d.Enabled(kMasterToolFirst + kCmdBold));
    d.Select(kMasterList, 0);
    EXPECT_TRUE(d.Visible(kMasterEditor));
    EXPECT_TRUE(d.Enabled(kMasterToolFirst + kCmdBold));
    EXPECT_EQ(d.Text(kMasterEditor), "one");
    // The range 0 to -1 takes in the whole text, as with EM_SETSEL, so the single backspace that
    // follows empties the note.
    d.SelectRange(kMasterEditor, 0, -1);
    d.Keys(kMasterEditor, "\b");
    d.Select(kMasterList, 2);  // "five": its row moves up when "one" goes
    EXPECT_EQ(ListedRows(d), (std::vector<int>{0, 1}));
    // "five" was picked at position 2 and row 2; with "one" gone it is row 1 at position 1. The
    // selection and the editor must both follow the note, not the old number, or the typing below
    // would land in the wrong one.
    EXPECT_EQ(d.Selections(kMasterList), (std::vector<int>{1}));
    EXPECT_EQ(d.Text(kMasterEditor), "five");
    d.Keys(kMasterEditor, " edited");
    d.Click(IDCANCEL);
  });
  // Closing with IDCANCEL still stores the text typed last, so the edit of "five" is kept without
  // another selection to trigger it.
  EXPECT_EQ(Notes(), (std::vector<Note>{{Day(3), "three"}, {Day(5), "five edited"}}));
}

TEST_F(NoteMasterTest, AddOnAnExistingDaySelectsItsNoteAndOnANewDayAddsOne) {
  Add(Day(3), Rtf("three\\par"));
  Add(Day(1), Rtf("one\\par"));
  // Queues one answer for the date dialog. Calling it twice lines up two answers, used in order by
  // the two clicks on Add. The day is captured by value because the script runs later, inside Run.
  const auto pick = [this](int day) {
    ui_.ScriptDialog("DLG_NOTEDATE", [day](c_DialogDriver& d) {
      EXPECT_EQ(d.Caption(), "Korvel - Select Note Date");
      SendDlgItemMessageA(d.Dialog(), kNoteDate, korvel::ui::KVDM_SETVALUE, static_cast<WPARAM>(day), 0);
      d.Ok();
    });
  };
  pick(Day(3));
  pick(Day(7));
  Run([](c_DialogDriver& d) {
    // The filter hides the note of day 3. The first Add must still find it among the stored notes,
    // since looking only at the listed ones would give the day a second note.
    d.Type(kMasterText, "one");
    d.Click(kMasterApply);
    EXPECT_EQ(ListedRows(d), (std::vector<int>{1}));
    d.Click(kMasterAdd);  // day 3 has a note: that one, no second row
    EXPECT_EQ(d.Text(kMasterEditor), "three");
    EXPECT_EQ(d.Selections(kMasterList).size(), 1u);
    d.Click(kMasterAdd);  // day 7: a new, empty note, the text filter cleared
    EXPECT_EQ(d.Text(kMasterText), "");
    // Rows 1, 0, 2 are days 1, 3 and 7: the new note is stored last and also listed last because
    // its date is the latest. With the text filter left at "one", an empty note could not be
    // listed.
    EXPECT_EQ(ListedRows(d), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(d.Selections(kMasterList), (std::vector<int>{2}));
    EXPECT_EQ(d.Text(kMasterEditor), "");
    d.Keys(kMasterEditor, "seven");
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(Notes(), (std::vector<Note>{{Day(3), "three"}, {Day(1), "one"}, {Day(7), "seven"}}));
}

TEST_F(NoteMasterTest, DeleteAsksAndRemovesEverySelectedNote) {
  for (int d : {4, 2, 6, 8}) Add(Day(d), Rtf("day " + std::to_string(d) + "\\par"));
  // The answers are used in order: OK for the message that nothing is selected, No for the first
  // question and Yes for the second.
  ui_.AnswerMessageBoxes({IDOK, IDNO, IDYES});
  Run([](c_DialogDriver& d) {
    d.Click(kMasterDelete);  // nothing selected
    d.Select(kMasterList, 0);
    // The list positions 0 and 2 are days 2 and 6, stored in rows 1 and 2. The selection is
    // therefore not a run in the list, and the stored rows must be worked out from the item data.
    d.ToggleSelect(kMasterList, 2);
    EXPECT_FALSE(d.Visible(kMasterEditor));  // several selected: no editor
    d.Click(kMasterDelete);  // No
    EXPECT_EQ(ListedRows(d).size(), 4u);
    d.Click(kMasterDelete);  // Yes
    // Days 4 and 8 remain and now have rows 0 and 1. Deleting several rows has to allow for the
    // later ones moving up after each removal.
    EXPECT_EQ(ListedRows(d), (std::vector<int>{0, 1}));
    d.Click(IDCANCEL);
  });
  const auto boxes = ui_.MessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "No note(s) selected.");
  EXPECT_EQ(boxes[0].caption, "Korvel");
  EXPECT_EQ(boxes[1].text, "Delete the selected note(s)?");
  EXPECT_EQ(Notes(), (std::vector<Note>{{Day(4), "day 4"}, {Day(8), "day 8"}}));
}

TEST_F(NoteMasterTest, ExportReportsEachResult) {
  korvel::testing::TestFolder folder;
  host_.liveNotesFile = folder.File("Korv001.ndb");
  Add(Day(2), Rtf("two\\par"));
  Add(Day(1), Rtf("one\\par"));
  const std::string archive = folder.File("out.ndb");
  // Only the second and third export reach the file dialog, as the first stops for want of a
  // selection. So the live file is the answer to the second and the archive to the third.
  ui_.AnswerFileDialogs({host_.liveNotesFile, archive});
  Run([](c_DialogDriver& d) {
    d.Click(kMasterExport);
    d.Select(kMasterList, 0);
    d.ToggleSelect(kMasterList, 1);
    d.Click(kMasterExport);  // the live file
    d.Click(kMasterExport);
    d.Click(IDCANCEL);
  });
  const auto boxes = ui_.MessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "No notes selected for export.");
  EXPECT_EQ(boxes[0].caption, "Korvel Error");
  // The live notes file is refused as a target, and the message names it. The selection stays, so
  // the next export can go ahead with both notes.
  EXPECT_NE(boxes[1].text.find(host_.liveNotesFile), std::string::npos);
  EXPECT_NE(boxes[2].text.find("2 note(s) exported"), std::string::npos);
  // Mode 0 opens the archive for reading only. The notes went in as day 2, day 1, so day 1 in the
  // first row shows that the export follows the list and not the stored rows.
  c4_Storage exported(archive, 0);
  c4_View view = GetNotesView(exported);
  ASSERT_EQ(view.GetSize(), 2);
  EXPECT_EQ(view.GetInt(0, NoteDateProp()), Day(1));  // list order: by date
}

// A document as text: each paragraph "[align][*]runs", runs as "flags:text", flags of b i u s.
std::string Describe(const std::string& rtf) {
  // Runs end in "|", so the result shows where formats change as well as the text. A centred "abc"
  // followed by a plain "def" reads "[c]abc| / def|", and a bold "abc" before a plain "def" reads
  // "b:abc|def|".
  const korvel::rtf::Document doc = korvel::rtf::ReadRtf(rtf);
  std::string out;
  for (const auto& p : doc.paragraphs) {
    if (!out.empty()) out += " / ";
    if (p.format.alignment == korvel::rtf::Alignment::Center) out += "[c]";
    if (p.format.alignment == korvel::rtf::Alignment::Right) out += "[r]";
    if (p.format.bullet) out += "[*]";
    for (const auto& r : p.runs) {
      std::string flags;
      if (r.format.bold) flags += 'b';
      if (r.format.italic) flags += 'i';
      if (r.format.underline) flags += 'u';
      if (r.format.strike) flags += 's';
      // Sizes and colours are left out of the description; a test that depends on them has to look
      // at the runs itself.
      if (r.format.font.face != "Arial") flags += "{" + r.format.font.face + "}";
      out += (flags.empty() ? "" : flags + ":") + korvel::rtf::ToUtf8(r.text) + "|";
    }
  }
  return out;
}

TEST_F(NoteMasterTest, ToolbarAndMenuCommandsOnTheSelection) {
  struct Case {
    std::string note;  // RTF body
    // Positions count characters of the editor's text, with a paragraph break as one. In "abc" and
    // "def", 0 to 5 covers the break and the "d", enough for a paragraph command to reach both,
    // while a bare caret at 1 reaches only the first.
    long from, to;     // the selection
    int command;
    bool menu;         // through "MNU_NOTE" instead of the toolbar
    std::string expected;
  };
  const Case cases[] = {
      {"abcdef\\par", 0, 3, kCmdBold, false, "b:abc|def|"},
      {"\\b abcdef\\par", 0, 3, kCmdBold, false, "abc|b:def|"},   // all bold: off
      {"\\b abc\\b0 def\\par", 0, 6, kCmdBold, false, "b:abcdef|"},  // partly: on for all
      {"abcdef\\par", 2, 4, kCmdItalic, false, "ab|i:cd|ef|"},
      {"abcdef\\par", 0, 6, kCmdUnderline, false, "u:abcdef|"},
      {"abcdef\\par", 3, 6, kCmdStrike, false, "abc|s:def|"},
      {"\\f1\\b\\i abc\\par", 0, 3, kCmdNormal, false, "abc|"},
      {"\\f1\\b\\i abc\\par", 0, 3, kCmdNormal, true, "abc|"},
      {"abc\\par def\\par", 1, 1, kCmdAlignCenter, false, "[c]abc| / def|"},
      {"abc\\par def\\par", 0, 5, kCmdAlignRight, false, "[r]abc| / [r]def|"},
      {"\\qc abc\\par", 0, 0, kCmdAlignLeft, false, "abc|"},
      {"abc\\par def\\par", 0, 5, kCmdBullet, false, "[*]abc| / [*]def|"},
      {"abcdef\\par", 1, 3, kCmdCut, false, "adef|"},
      {"abcdef\\par", 1, 3, kCmdClear, true, "adef|"},
      {"abcdef\\par", 1, 3, kCmdCut, true, "adef|"},
      {"abcdef\\par", 0, 0, kCmdSelectAll, true, "abcdef|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note + " " + std::to_string(c.command));
    c4_View view = View();
    // Emptying the view keeps the cases apart: the one note added next is row 0 and position 0 in
    // the list.
    view.RemoveAt(0, view.GetSize());
    Add(Day(1), Rtf(c.note));
    // The menu choice is queued by command id before the dialog runs, since the right click inside
    // the script is what opens the menu and uses it up.
    if (c.menu) ui_.PickMenuItems({kMenuCommandBase + c.command});
    Run([&c](c_DialogDriver& d) {
      d.Select(kMasterList, 0);
      d.SelectRange(kMasterEditor, c.from, c.to);
      if (c.menu) d.RightClick(kMasterEditor);
      else d.Click(kMasterToolFirst + c.command);
      if (c.command == kCmdSelectAll) {
        // Selecting everything changes no text, so this case is checked by the range itself. Six
        // characters means "abcdef" without its closing paragraph mark.
        CHARRANGE r;
        SendDlgItemMessageA(d.Dialog(), kMasterEditor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
        EXPECT_EQ(r.cpMax - r.cpMin, 6);
      }
      d.Click(IDCANCEL);
    });
    // The stored RTF is read after Run has returned, so each case also covers the way from the
    // editor back into the storage.
    EXPECT_EQ(Describe(ReadNoteText(View(), 0)), c.expected);
  }
  // Undo takes the last command back; cut and paste move text, formats and all.
  c4_View view = View();
  view.RemoveAt(0, view.GetSize());
  Add(Day(1), Rtf("\\b ab\\b0 cd\\par"));
  Run([](c_DialogDriver& d) {
    d.Select(kMasterList, 0);
    d.SelectRange(kMasterEditor, 0, 2);
    // Cutting the bold "ab" leaves "cd"; pasting at position 2 puts it behind, still bold. Italic
    // then goes on 2 to 4 and Undo takes back just that step, leaving "cd|b:ab|".
    d.Click(kMasterToolFirst + kCmdCut);
    d.SelectRange(kMasterEditor, 2, 2);
    d.Click(kMasterToolFirst + kCmdPaste);
    d.SelectRange(kMasterEditor, 2, 4);
    d.Click(kMasterToolFirst + kCmdItalic);
    d.Click(kMasterToolFirst + kCmdUndo);
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(Describe(ReadNoteText(View(), 0)), "cd|b:ab|");
}

TEST_F(NoteMasterTest, PressedStateFollowsTheSelection) {
  Add(Day(1), Rtf("plain \\b bold\\b0\\par"));
  Run([](c_DialogDriver& d) {
    d.Select(kMasterList, 0);
    HWND editor = d.Item(kMasterEditor);
    // "bold" starts at position 6, so 7 to 9 lies wholly inside it. The range 0 to 9 also holds
    // plain text, and a mixed selection counts as not bold, which fits the toolbar turning bold on
    // for a partly bold one.
    d.SelectRange(kMasterEditor, 7, 9);
    EXPECT_TRUE(NoteCommandIsOn(editor, kCmdBold));
    EXPECT_TRUE(NoteCommandIsOn(editor, kCmdAlignLeft));
    d.SelectRange(kMasterEditor, 0, 9);
    EXPECT_FALSE(NoteCommandIsOn(editor, kCmdBold));
    d.Click(IDCANCEL);
  });
  const auto menus = ui_.Menus();
  EXPECT_TRUE(menus.empty());
}

TEST_F(NoteMasterTest, ContextMenuOffersTheEditCommandsWithTheirKeys) {
  Add(Day(1), Rtf("abc\\par"));
  // The choice is named by its plain words, although the menu's own text has an "&" and a shortcut
  // after a tab.
  ui_.PickMenuItems({"Select All"});
  Run([](c_DialogDriver& d) {
    d.Select(kMasterList, 0);
    d.RightClick(kMasterEditor);
    d.Click(IDCANCEL);
  });
  const auto menus = ui_.Menus();
  ASSERT_EQ(menus.size(), 1u);
  std::vector<std::string> texts;
  // Separators are skipped, so the list below fixes the commands and their order but not how they
  // are grouped.
  for (const auto& item : menus[0].items)
    if (!item.separator) texts.push_back(item.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"&Undo\tCtrl+Z", "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V",
                                             "Cle&ar", "Se&lect All\tCtrl+A", "&Normal", "&Font...",
                                             "Para&graph..."}));
  // Loading the note into the editor must not count as an edit; otherwise Undo could take away the
  // note's own text.
  EXPECT_FALSE(menus[0].items[0].enabled);  // nothing to undo yet
}

// The paragraph dialog over an editor of the list.
TEST_F(NoteMasterTest, ParagraphLengthsRoundTripInCentimetresAndMixedFieldsStayEmpty) {
  // 0.3 in (432 twips) left indent in the first paragraph, 0.5 in in the second.
  Add(Day(1), Rtf("\\pard\\li432 one\\par\\pard\\li720\\sa120 two\\par"));
  // Units 1 means centimetres and 0 inches. The dialog writes the choice back to the host, which
  // is why it is 0 after the click on inches below.
  host_.units = 1;
  struct Seen {
    std::string left, after, right;
  } seen;
  // This first dialog is confirmed without touching a field. The 432 twips show as 0.76 cm, which
  // would parse to 431, so an unchanged field must leave the stored value alone.
  ui_.ScriptDialog("DLG_NOTEPARAGRAPH", [&seen](c_DialogDriver& d) {
    EXPECT_EQ(d.Caption(), "Korvel - Paragraph Style");
    EXPECT_TRUE(d.Checked(kParaCentimetres));
    seen.left = d.Text(kParaLeftIndent);
    d.Ok();
  });
  ui_.ScriptDialog("DLG_NOTEPARAGRAPH", [&seen](c_DialogDriver& d) {
    seen.left = d.Text(kParaLeftIndent);
    seen.after = d.Text(kParaSpaceAfter);
    // One centimetre becomes 567 twips, which is shown as 0.39 once the units change. Reading the
    // field only after the change would have taken "1.00" as a full inch.
    d.Type(kParaRightIndent, "1.00");
    d.Click(kParaInches);  // typed centimetres are taken before the units change
    seen.right = d.Text(kParaRightIndent);
    d.Ok();
  });
  Run([](c_DialogDriver& d) {
    d.Select(kMasterList, 0);
    d.SelectRange(kMasterEditor, 0, 0);
    d.Click(kMasterToolFirst + kCmdParagraph);
    // The range 0 to 6 takes in "one", the break and part of "two", so the dialog now has two
    // paragraphs with different left indents and spacing to show.
    d.SelectRange(kMasterEditor, 0, 6);
    d.Click(kMasterToolFirst + kCmdParagraph);
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(seen.left, "");      // the two paragraphs differ
  EXPECT_EQ(seen.after, "");
  EXPECT_EQ(seen.right, "0.39");  // 1 cm in inches
  EXPECT_EQ(host_.units, 0);
  const korvel::rtf::Document doc = korvel::rtf::ReadRtf(ReadNoteText(View(), 0));
  ASSERT_EQ(doc.paragraphs.size(), 2u);
  EXPECT_EQ(doc.paragraphs[0].format.leftIndent, 432);  // 0.76 cm shown, never parsed back
  // The field was empty for the mixed selection, and an empty field left alone keeps each
  // paragraph's own value. Only the typed right indent reaches both.
  EXPECT_EQ(doc.paragraphs[1].format.leftIndent, 720);
  EXPECT_EQ(doc.paragraphs[1].format.spaceAfter, 120);
  EXPECT_EQ(doc.paragraphs[0].format.rightIndent, 567);  // 1 cm
  EXPECT_EQ(doc.paragraphs[1].format.rightIndent, 567);
}

TEST_F(NoteMasterTest, ParagraphDefaultsAndTypedValuesApply) {
  Add(Day(1), Rtf("one\\par"));
  // In order: first-line, left and right indent, tab spacing, line spacing, and space after. Line
  // spacing is a multiple of a line and the others are inches.
  host_.paragraphDefaults = {0.25, 0.5, 0.1, 1.0, 1.5, 0.05};
  ui_.ScriptDialog("DLG_NOTEPARAGRAPH", [](c_DialogDriver& d) {
    EXPECT_EQ(d.Text(kParaLeftIndent), "0.00");
    EXPECT_EQ(d.Text(kParaLineSpacing), "1.00");
    EXPECT_EQ(d.Text(kParaTabSpacing), "0.50");
    // Defaults only fills the fields; OK is what applies them, together with the centring and the
    // bullet chosen afterwards.
    d.Click(kParaDefaults);
    EXPECT_EQ(d.Text(kParaFirstIndent), "0.25");
    EXPECT_EQ(d.Text(kParaLineSpacing), "1.50");
    d.Click(kParaCenter);
    d.Click(kParaBullet);
    d.Ok();
  });
  ui_.ScriptDialog("DLG_NOTEPARAGRAPH", [](c_DialogDriver& d) {
    d.Type(kParaLeftIndent, "x");
    // OK is refused while a field cannot be read, so the script must cancel to get out. That
    // second visit changes nothing, and the values checked at the end are those of the first.
    d.Ok();  // not a number: the dialog stays
    EXPECT_TRUE(d.Visible(kParaLeftIndent));
    d.Cancel();
  });
  Run([](c_DialogDriver& d) {
    d.Select(kMasterList, 0);
    d.Click(kMasterToolFirst + kCmdParagraph);
    d.Click(kMasterToolFirst + kCmdParagraph);
    d.Click(IDCANCEL);
  });
  const korvel::rtf::ParaFormat p = korvel::rtf::ReadRtf(ReadNoteText(View(), 0)).paragraphs.at(0).format;
  // Inches become twips at 1440 each: 0.25 gives 360, 0.5 gives 720, 0.1 gives 144 and 0.05 gives
  // 72.
  EXPECT_EQ(p.firstIndent, 360);
  EXPECT_EQ(p.leftIndent, 720);
  EXPECT_EQ(p.rightIndent, 144);
  EXPECT_EQ(p.tabs.size(), 22u);  // every inch up to 22 inches
  EXPECT_EQ(p.tabs.front(), 1440);
  // A multiple counts 240 to the line, so 1.5 lines are stored as 360; lineMultiple tells this
  // from a fixed height in twips.
  EXPECT_EQ(p.lineSpacing, 360);
  EXPECT_TRUE(p.lineMultiple);
  EXPECT_EQ(p.spaceAfter, 72);
  EXPECT_EQ(p.alignment, korvel::rtf::Alignment::Center);
  EXPECT_TRUE(p.bullet);
}

TEST(ParagraphLengths, ShownAndParsed) {
  EXPECT_EQ(FormatLength(432, false), "0.30");
  EXPECT_EQ(FormatLength(432, true), "0.76");
  // 0.76 / 2.54 * 1440 is 430.87, rounded to 431, one twip short of the 432 that was shown as
  // 0.76.
  EXPECT_EQ(ParseLength("0.76", true), 431);  // why an untouched field is never parsed back
  EXPECT_EQ(ParseLength("1", false), 1440);
  EXPECT_EQ(ParseLength(" 2.54 ", true), 1440);
  // Negative lengths are accepted, and so are spaces around the number. Empty text, trailing
  // letters and "nan" give no value instead of zero, so a caller can tell bad input from a real 0.
  EXPECT_EQ(ParseLength("-0.25", false), -360);
  EXPECT_FALSE(ParseLength("", false));
  EXPECT_FALSE(ParseLength("1in", false));
  EXPECT_FALSE(ParseLength("nan", false));
  EXPECT_FALSE(ParseLength("99", false));  // beyond 22 inches
}

TEST_F(NoteMasterTest, FontAndColourApplyOnlyWhatWasChosen) {
  // RTF sizes are in half points: 20 and 28 are 10 and 14 points. Selecting both runs makes the
  // size mixed in the font dialog.
  Add(Day(1), Rtf("\\fs20 ab\\fs28 cd\\par"));
  ui_.ScriptDialog("DLG_CHOOSEFONT", [](c_DialogDriver& d) {
    EXPECT_FALSE(d.Visible(korvel::ui::kFontDropShadow));  // rich text holds no shadow
    d.Type(korvel::ui::kFontFace, "Courier New");
    d.Ok();
  });
  // A COLORREF holds blue in its high colour byte, so this is a medium blue. It is meant for "cd"
  // alone, positions 2 to 4.
  ui_.AnswerColorDialogs({COLORREF{0x00A00000}});
  Run([](c_DialogDriver& d) {
    d.Select(kMasterList, 0);
    d.SelectRange(kMasterEditor, 0, 4);
    d.Click(kMasterToolFirst + kCmdFont);
    d.SelectRange(kMasterEditor, 2, 4);
    d.Click(kMasterToolFirst + kCmdColour);
    d.Click(IDCANCEL);
  });
  const korvel::rtf::Document doc = korvel::rtf::ReadRtf(ReadNoteText(View(), 0));
  const auto& runs = doc.paragraphs.at(0).runs;
  // The runs stay two because their sizes differ. Had the font dialog applied a size along with
  // the face, both would now have the same one.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].format.font.face, "Courier New");
  EXPECT_EQ(runs[1].format.font.face, "Courier New");
  EXPECT_EQ(runs[0].format.size, 20);  // the sizes were not chosen: each keeps its own
  EXPECT_EQ(runs[1].format.size, 28);
  // "ab" must have no colour at all rather than black, since the font dialog was not used to
  // choose one.
  EXPECT_FALSE(runs[0].format.color.has_value()) << ReadNoteText(View(), 0);
  EXPECT_EQ(runs[1].format.color, 0x00A00000u);
}

}  // namespace
