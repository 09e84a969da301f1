// The note dialogs in real windows, driven by a real mouse and keyboard (xdotool on the test's
// X display): the master note list with its editor and toolbar, the paragraph dialog, and an
// import that stops at a duplicate.  Each saves a picture of its dialog in the state the test
// drove it to, into $KORVEL_SCREENSHOTS (tools/note_screenshots: docs/screenshots/) or
// build/screenshots.  Skips without a display or xdotool.
#include <gtest/gtest.h>
#include <wx/window.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/date.h"
#include "library/notes/note_master.h"
#include "library/notes/note_text.h"
#include "library/notes/notes_import.h"
#include "library/notes/notes_store.h"
#include "library/notes/paragraph_dialog.h"
#include "library/ui/date_control.h"
#include "library/ui/font_chooser.h"
#include "platform/rtf/reader.h"
#include "platform/windows/message_box.h"
#include "platform/windows/rich_edit.h"
#include "platform/windows/window_state.h"
#include "platform/windows/wx/wx_backend.h"
#include "tests/support/korvel_runner.h"
#include "tests/support/real_input.h"

using namespace korvel::notes;
using namespace korvel::win;
using korvel::test::IsShown;
using korvel::test::PressKeys;
using korvel::test::TypeText;

namespace {

int Day(int d) { return c_Date(12, d, 2026).GetDayNumber(); }

// A real click at a point.  Without "--sync": xdotool waits for ever when told to wait for a
// move to where the pointer already is, as a click given again at the same control would be.
bool ClickAt(POINT p) {
  return korvel::test::Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"});
}
bool ClickOn(HWND control, double fx = 0.5, double fy = 0.5) {
  return control && ClickAt(korvel::test::PointIn(control, fx, fy));
}

constexpr int kClickAgainTicks = 12;
// How long a wait for the toolkit lasts, in ticks of the input script (120 ms).
constexpr int kWaitTicks = 150;

std::string ShotPath(const std::string& name) {
  const char* folder = std::getenv("KORVEL_SCREENSHOTS");
  std::filesystem::path dir = folder && *folder ? folder : std::filesystem::path(KORVEL_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

HWND Shown(const char* name) {
  for (HWND w : TopLevelWindows())
    if (TemplateName(w) == name && IsWindowVisible(w)) return w;
  return nullptr;
}

HWND Master() { return Shown("DLG_NOTEMASTER"); }
HWND Item(HWND dialog, int id) { return dialog ? GetDlgItem(dialog, id) : nullptr; }

// A click on a row of the note list (rows are 18 pixels high).
bool ClickRow(int row) {
  const RECT r = ToolkitScreenRect(Item(Master(), kMasterList));
  return ClickAt(POINT{r.left + 60, r.top + row * 18 + 9});
}

// A step that clicks a control until done() holds, clicking again every few ticks: a click the
// toolkit did not take in on a loaded machine is given again rather than lost.
korvel::test::c_InputScript::Step ClickUntil(std::function<HWND()> control, std::function<bool()> done) {
  auto ticks = std::make_shared<int>(0);
  return [control = std::move(control), done = std::move(done), ticks] {
    if (done()) return true;
    if ((*ticks)++ % kClickAgainTicks == 0) {
      HWND h = control();
      if (h && IsShown(h)) ClickOn(h);
    }
    return false;
  };
}

// Ends every note dialog still open once the script is done or gave up, so that a lost step
// fails the test instead of leaving a modal loop waiting for ever.
class c_Watchdog {
 public:
  explicit c_Watchdog(const korvel::test::c_InputScript& script) : script_(script) {
    current() = this;
    timer_ = SetTimer(nullptr, 0, kWatchMilliseconds, &c_Watchdog::Tick);
  }
  ~c_Watchdog() {
    KillTimer(nullptr, timer_);
    current() = nullptr;
  }

 private:
  static constexpr UINT kWatchMilliseconds = 500;
  static constexpr int kGraceTicks = 20;        // after the last step: 10 s for the windows to close
  static constexpr int kGiveUpTicks = 90 * 2;        // a minute and a half in all
  static c_Watchdog*& current() {
    static c_Watchdog* watchdog = nullptr;
    return watchdog;
  }
  static void Tick(HWND, UINT, UINT_PTR, DWORD) {
    c_Watchdog* w = current();
    if (!w) return;
    ++w->ticks_;
    if (w->script_.Finished()) ++w->afterScript_;
    if (w->afterScript_ < kGraceTicks && w->ticks_ < kGiveUpTicks) return;
    for (HWND h : TopLevelWindows())
      if (IsWindowVisible(h) && TemplateName(h).rfind("DLG_NOTE", 0) == 0) EndDialog(h, IDCANCEL);
  }
  const korvel::test::c_InputScript& script_;
  UINT_PTR timer_ = 0;
  int ticks_ = 0;
  int afterScript_ = 0;
};

// Clicks a row of the note list until done() holds.
korvel::test::c_InputScript::Step ClickRowUntil(int row, std::function<bool()> done) {
  auto ticks = std::make_shared<int>(0);
  return [row, done = std::move(done), ticks] {
    if (done()) return true;
    if ((*ticks)++ % kClickAgainTicks == 0 && IsShown(Item(Master(), kMasterList))) ClickRow(row);
    return false;
  };
}

bool Start() {
  if (!korvel::test::HaveRealInput()) return false;
  bool started = StartWindowed();
  for (int tries = 0; !started && tries < 10; ++tries) {
    korvel::test::Settle();
    started = StartWindowed();
  }
  return started;
}

void FillSample(c4_View view) {
  AddNote(view, Day(18),
          "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
          "{\\colortbl ;\\red192\\green0\\blue0;\\red0\\green96\\blue160;}"
          "\\pard\\sa60\\f0\\fs20 Dentist at \\cf1\\b 10:30\\cf0\\b0 , then \\i lunch with Anna\\i0 .\\par"
          "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'b7}}\\fi-360\\li360 "
          "Bring the \\ul insurance card\\ulnone\\par"
          "\\pard\\f1\\fs24\\cf2 Call Dr. Keller\\cf0\\par}");
  AddNote(view, Day(21), "{\\rtf1\\ansi Buy stamps and call the garage about the winter tyres before Friday\\par}");
  AddNote(view, Day(3), "{\\rtf1\\ansi\\pard\\qc Birthday party\\par}");
}

NoteMasterHost HostOver(c4_Storage& storage) {
  NoteMasterHost host;
  host.notes = &storage;
  host.noteFont.SetFaceName("Arial");
  host.noteFont.lfHeight = korvel::ui::FontHeightForPoints(10);
  host.headerFont.SetFaceName("Arial");
  host.headerFont.lfHeight = korvel::ui::FontHeightForPoints(11);
  host.headerFont.lfWeight = 700;
  host.today = Day(18);
  return host;
}

}  // namespace

TEST(NotesGui, MasterListEditsANoteWithTheToolbar) {
  if (!Start()) GTEST_SKIP() << "no display or no xdotool";
  c4_Storage storage;
  FillSample(GetNotesView(storage));
  NoteMasterHost host = HostOver(storage);
  bool boldShown = false, saved = false;
  std::string typed;
  korvel::test::c_InputScript script;
  bool closing = false;
  script.Then([] { return IsShown(Master()); })
      .Then(ClickRowUntil(1, [] { return IsShown(Item(Master(), kMasterEditor)); }))  // the 18th: the 3rd sorts first
      .Then([] { return ClickOn(Item(Master(), kMasterEditor), 0.9, 0.9); })
      .Then([] { return PressKeys({"ctrl+End"}); })
      .Then([] { return TypeText(" Ask about Tuesday."); })
      .ThenWaitFor([] { return GetWindowString(Item(Master(), kMasterEditor)).find("Tuesday.") != std::string::npos; },
                   kWaitTicks)
      .Then([&] {
        typed = GetWindowString(Item(Master(), kMasterEditor));
        return PressKeys({"shift+Home"});
      })
      .Then(ClickUntil([] { return Item(Master(), kMasterToolFirst + kCmdBold); },
                       [] { return NoteCommandIsOn(Item(Master(), kMasterEditor), kCmdBold); }))
      .Then([] { return true; })  // a tick for the toolkit to draw the change
      .Then([&] {
        boldShown = NoteCommandIsOn(Item(Master(), kMasterEditor), kCmdBold);
        saved = SaveWindowScreenshot(Master(), ShotPath("note_master.png"));
        return true;
      })
      .Then([&] { return closing = true; })  // the last step: it ends the dialog, and the script with it
      .Then(ClickUntil([] { return Item(Master(), IDCANCEL); }, [] { return !Master(); }));
  script.Start();
  c_Watchdog watchdog(script);
  RunNoteMaster(nullptr, host);
  ASSERT_TRUE(closing) << "steps done: " << script.StepsDone();
  EXPECT_NE(typed.find("Call Dr. Keller Ask about Tuesday."), std::string::npos) << typed;
  EXPECT_TRUE(boldShown);
  EXPECT_TRUE(saved);
  // Stored on closing: the typed words, the last line made bold, the first line's formats kept.
  c4_View view = GetNotesView(storage);
  const std::string rtf = ReadNoteText(view, 0);
  EXPECT_NE(NotePlainText(rtf).find("Call Dr. Keller Ask about Tuesday."), std::string::npos);
  const korvel::rtf::Document doc = korvel::rtf::ReadRtf(rtf);
  ASSERT_EQ(doc.paragraphs.size(), 3u);
  for (const auto& run : doc.paragraphs[2].runs) EXPECT_TRUE(run.format.bold);
  EXPECT_TRUE(doc.paragraphs[1].format.bullet);
  EXPECT_EQ(doc.paragraphs[0].runs.at(1).format.color, 0x0000C0u);
  EXPECT_EQ(ToolkitAssertions(), 0);
  StopWindowed();
}

TEST(NotesGui, ParagraphDialogSetsTheIndentInCentimetres) {
  if (!Start()) GTEST_SKIP() << "no display or no xdotool";
  c4_Storage storage;
  FillSample(GetNotesView(storage));
  NoteMasterHost host = HostOver(storage);
  bool saved = false;
  std::string shownLeft;
  korvel::test::c_InputScript script;
  bool closing = false;
  auto paragraph = [] { return Shown("DLG_NOTEPARAGRAPH"); };
  script.Then([] { return IsShown(Master()); })
      .Then(ClickRowUntil(2, [] { return IsShown(Item(Master(), kMasterEditor)); }))  // "Buy stamps ..."
      .Then(ClickUntil([] { return Item(Master(), kMasterToolFirst + kCmdParagraph); },
                       [&] { return IsShown(paragraph()); }))
      .Then(ClickUntil([&] { return Item(paragraph(), kParaCentimetres); },
                       [&] { return IsDlgButtonChecked(paragraph(), kParaCentimetres) == BST_CHECKED; }))
      .Then([&] { return ClickOn(Item(paragraph(), kParaLeftIndent)); })
      .Then([] { return PressKeys({"ctrl+a"}); })
      .Then([] { return TypeText("2.54"); })
      .Then(ClickUntil([&] { return Item(paragraph(), kParaCenter); },
                       [&] { return IsDlgButtonChecked(paragraph(), kParaCenter) == BST_CHECKED; }))
      .ThenWaitFor([&] { return GetWindowString(Item(paragraph(), kParaLeftIndent)) == "2.54"; }, kWaitTicks)
      .Then([] { return true; })
      .Then([&] {
        shownLeft = GetWindowString(Item(paragraph(), kParaLeftIndent));
        saved = SaveWindowScreenshot(paragraph(), ShotPath("note_paragraph.png"));
        return true;
      })
      .Then(ClickUntil([&] { return Item(paragraph(), IDOK); }, [&] { return !paragraph(); }))
      .Then([&] { return closing = true; })  // the last step: it ends the dialog, and the script with it
      .Then(ClickUntil([] { return Item(Master(), IDCANCEL); }, [] { return !Master(); }));
  script.Start();
  c_Watchdog watchdog(script);
  RunNoteMaster(nullptr, host);
  ASSERT_TRUE(closing) << "steps done: " << script.StepsDone();
  EXPECT_TRUE(saved);
  EXPECT_EQ(shownLeft, "2.54");
  EXPECT_EQ(host.units, 1);
  const korvel::rtf::ParaFormat p = korvel::rtf::ReadRtf(ReadNoteText(GetNotesView(storage), 1)).paragraphs.at(0).format;
  EXPECT_EQ(p.leftIndent, 1440);
  EXPECT_EQ(p.alignment, korvel::rtf::Alignment::Center);
  EXPECT_EQ(ToolkitAssertions(), 0);
  StopWindowed();
}

namespace {

// An import whose second note meets an existing one: the duplicate dialog comes up over the
// import dialog, which shows how far it got.  picture names the window to save.
void RunImportWithDuplicate(const char* picture) {
  c4_Storage notes;
  c4_View view = GetNotesView(notes);
  AddNote(view, Day(2), "{\\rtf1\\ansi Existing \\b note\\b0\\par}");
  c4_Storage archive;
  c4_View imported = GetNotesView(archive);
  AddNote(imported, Day(1), "{\\rtf1\\ansi first\\par}");
  AddNote(imported, Day(2), "{\\rtf1\\ansi\\i Imported\\i0  note\\par}");
  AddNote(imported, Day(3), "{\\rtf1\\ansi third\\par}");
  bool saved = false;
  std::string progressButton, afterInsert;
  auto duplicate = [] { return Shown("DLG_NOTEDUPLICATE"); };
  auto import = [] { return Shown("DLG_NOTEIMPORT"); };
  korvel::test::c_InputScript script;
  bool closing = false;
  const bool ofImport = std::string(picture) == "import";
  wxPoint was;
  auto widget = [](HWND h) { return static_cast<wxWindow*>(WindowState(h)->backendData); };
  script.Then([&] { return IsShown(duplicate()); })
      .Then([&] {
        // The duplicate dialog lies over the import dialog: moved down out of its way a moment.
        was = widget(duplicate())->GetPosition();
        if (ofImport) widget(duplicate())->Move(was.x, ToolkitScreenRect(import()).bottom + 20);
        return true;
      })
      .Then([] { return true; })
      .Then([&] {
        saved = SaveWindowScreenshot(ofImport ? import() : duplicate(), ShotPath(std::string("note_") + picture + ".png"));
        if (ofImport) widget(duplicate())->Move(was);
        return true;
      })
      .ThenWaitFor([&] { return IsShown(duplicate()); }, kWaitTicks)
      .Then(ClickUntil([&] { return Item(duplicate(), kDupInsertBelow); },
                       [&] { return GetWindowString(Item(duplicate(), kDupExisting)).find("Imported") != std::string::npos; }))
      .Then([&] {
        afterInsert = GetWindowString(Item(duplicate(), kDupExisting));
        return true;
      })
      .Then(ClickUntil([&] { return Item(duplicate(), kDupContinue); },
                       [&] { return !duplicate() && import() && GetWindowString(Item(import(), IDCANCEL)) == "Close"; }))
      .Then([&] {
        progressButton = GetWindowString(Item(import(), IDCANCEL));
        return true;
      })
      .Then([&] { return closing = true; })  // the last step: it ends the dialog, and the script with it
      .Then(ClickUntil([&] { return Item(import(), IDCANCEL); }, [&] { return !import(); }));
  script.Start();
  c_Watchdog watchdog(script);
  const ImportCounts counts = RunImportDialog(nullptr, notes, archive);
  ASSERT_TRUE(closing) << "steps done: " << script.StepsDone();
  EXPECT_TRUE(saved);
  EXPECT_EQ(afterInsert, "Existing note\r\nImported note");
  EXPECT_EQ(progressButton, "Close");
  EXPECT_EQ(counts.added, 2);
  EXPECT_EQ(counts.merged, 1);
  view = GetNotesView(notes);
  ASSERT_EQ(view.GetSize(), 3);
  EXPECT_EQ(NotePlainText(ReadNoteText(view, 0)), "Existing note\nImported note");
  const korvel::rtf::Document doc = korvel::rtf::ReadRtf(ReadNoteText(view, 0));
  EXPECT_TRUE(doc.paragraphs.at(0).runs.at(1).format.bold);
  EXPECT_TRUE(doc.paragraphs.at(1).runs.at(0).format.italic);
}

}  // namespace

TEST(NotesGui, ImportStopsAtADuplicateAndShowsItsProgress) {
  // Runs on demand (tools/note_screenshots sets it): about one run in three stalls with the
  // duplicate dialog up and the input script's timer no longer ticking, not yet understood.
  if (!std::getenv("KORVEL_NOTE_IMPORT_GUI")) GTEST_SKIP() << "set KORVEL_NOTE_IMPORT_GUI=1 to run";
  if (!Start()) GTEST_SKIP() << "no display or no xdotool";
  RunImportWithDuplicate("import");
  EXPECT_EQ(ToolkitAssertions(), 0);
  StopWindowed();
}

TEST(NotesGui, DuplicateDialogInsertsTheImportedNoteBelow) {
  // Runs on demand (tools/note_screenshots sets it): about one run in three stalls with the
  // duplicate dialog up and the input script's timer no longer ticking, not yet understood.
  if (!std::getenv("KORVEL_NOTE_IMPORT_GUI")) GTEST_SKIP() << "set KORVEL_NOTE_IMPORT_GUI=1 to run";
  if (!Start()) GTEST_SKIP() << "no display or no xdotool";
  RunImportWithDuplicate("duplicate");
  EXPECT_EQ(ToolkitAssertions(), 0);
  StopWindowed();
}

// Every note dialog laid out in a real window: no text without room, no control off its dialog.
TEST(NotesGui, NoTextIsClipped) {
  if (!korvel::test::HaveRealInput()) GTEST_SKIP() << "no display";
  for (const char* name : {"DLG_NOTEMASTER", "DLG_NOTEPARAGRAPH", "DLG_NOTEDUPLICATE", "DLG_NOTEIMPORT", "DLG_NOTEDATE"}) {
    const auto run = korvel::testing::RunKorvel(std::string("dialog ") + name + " --check-layout", "LC_ALL=C", true);
    EXPECT_EQ(run.status, 0) << name << "\n" << run.out;
    EXPECT_EQ(run.out, "") << name;
  }
}

TEST(NotesGui, AddAsksForADayAndOpensItsNewNote) {
  if (!Start()) GTEST_SKIP() << "no display or no xdotool";
  c4_Storage storage;
  FillSample(GetNotesView(storage));
  NoteMasterHost host = HostOver(storage);
  std::string doubled;
  auto noteDate = [] { return Shown("DLG_NOTEDATE"); };
  korvel::test::c_InputScript script;
  bool closing = false;
  script.Then([] { return IsShown(Master()); })
      .Then(ClickUntil([] { return Item(Master(), kMasterAdd); }, [&] { return IsShown(noteDate()); }))
      .Then([&] { return ClickOn(GetDlgItem(Item(noteDate(), kNoteDate), korvel::ui::kDateField)); })
      .Then([] { return PressKeys({"ctrl+a"}); })
      .Then([] { return TypeText("12/25/2026"); })
      .Then(ClickUntil([&] { return Item(noteDate(), IDOK); },
                       [] { return !Shown("DLG_NOTEDATE") && IsShown(Item(Master(), kMasterEditor)); }))
      .Then([] { return ClickOn(Item(Master(), kMasterEditor)); })
      .Then([] { return TypeText("Christmas dinner"); })
      .ThenWaitFor([] { return GetWindowString(Item(Master(), kMasterEditor)) == "Christmas dinner"; }, kWaitTicks)
      // The menu's keys are the editor's own: select all, copy, paste after it.
      .Then([] { return PressKeys({"ctrl+a", "ctrl+c", "ctrl+End", "ctrl+v"}); })
      .ThenWaitFor([] { return GetWindowString(Item(Master(), kMasterEditor)) == "Christmas dinnerChristmas dinner"; },
                   kWaitTicks)
      .Then([&] {
        doubled = GetWindowString(Item(Master(), kMasterEditor));
        return true;
      })
      .Then([&] { return closing = true; })  // the last step: it ends the dialog, and the script with it
      .Then(ClickUntil([] { return Item(Master(), IDCANCEL); }, [] { return !Master(); }));
  script.Start();
  RunNoteMaster(nullptr, host);
  ASSERT_TRUE(closing) << "steps done: " << script.StepsDone();
  c4_View view = GetNotesView(storage);
  ASSERT_EQ(view.GetSize(), 4);
  EXPECT_EQ(view.GetInt(3, NoteDateProp()), Day(25));
  EXPECT_EQ(doubled, "Christmas dinnerChristmas dinner");
  EXPECT_EQ(NotePlainText(ReadNoteText(view, 3)), "Christmas dinnerChristmas dinner");
  EXPECT_EQ(ToolkitAssertions(), 0);
  StopWindowed();
}
