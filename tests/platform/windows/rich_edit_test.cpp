// The rich-edit control on the headless backend: streams, selection, formats, search, undo,
// the clipboard and its notifications, driven as the note dialogs and their users drive it.
#include "platform/windows/rich_edit.h"

#include <gtest/gtest.h>

#include "platform/rtf/reader.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "platform/windows/rich_edit_state.h"
#include "platform/windows/window_state.h"
#include "platform/windows/window.h"

namespace {

using namespace korvel::win;
using korvel::rtf::ReadRtf;

// Sends rich-edit messages to two controls of one dialog and checks the result, often by streaming
// the content out and reading that RTF back. RichEditTest creates the dialog anew for each test,
// with editor_ in view and hidden_ starting out of sight. TestDialogProc records in globals what
// the dialog is told. Positions count characters from 0, and a paragraph end counts as one.
enum : int { kEditor = 101, kHidden = 102 };

const DialogTemplate kRichDialog{
    "DLG_RICHEDITTEST", "Rich edit test", 300, 200,
    {
        {kEditor, ControlKind::RichEdit, "", 5, 5, 200, 150, WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN},
        {kHidden, ControlKind::RichEdit, "", 5, 5, 10, 10, KVS_HIDDEN},
        {IDOK, ControlKind::DefaultButton, "OK", 240, 180, 40, 14},
    }};
KORVEL_DIALOG_TEMPLATE(kRichDialog);

std::vector<int> g_changes;  // EN_CHANGE and EN_SELCHANGE, in order
bool g_okPressed = false;
HWND g_contextMenuFor = nullptr;

// EN_CHANGE comes as WM_COMMAND and EN_SELCHANGE as WM_NOTIFY; both go into one list so that their
// order can be checked.
INT_PTR TestDialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) g_changes.push_back(EN_CHANGE);
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) g_okPressed = true;
  if (message == WM_CONTEXTMENU) g_contextMenuFor = reinterpret_cast<HWND>(wParam);
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == EN_SELCHANGE)
    g_changes.push_back(EN_SELCHANGE);
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

const char kB[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
    "\\viewkind4\\uc1\\pard\\f0\\fs20 B\\par\r\n}\r\n";
// Bold, unlike kB, so a test can tell by the format which note a piece of text came from.
const char kA[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
    "\\viewkind4\\uc1\\pard\\f0\\fs20\\b A\\b0\\par\r\n}\r\n";

class RichEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_changes.clear();
    g_okPressed = false;
    dialog_ = CreateDialogParamA("DLG_RICHEDITTEST", nullptr, TestDialogProc, 0);
    ASSERT_NE(dialog_, nullptr);
    editor_ = GetDlgItem(dialog_, kEditor);
    hidden_ = GetDlgItem(dialog_, kHidden);
  }
  void TearDown() override { DestroyWindow(dialog_); }

  // Joins the runs of each paragraph, so a change of format inside a paragraph does not matter to
  // the comparison.
  std::vector<std::string> Paragraphs(HWND h) {
    std::vector<std::string> out;
    for (const auto& p : ReadRtf(StreamOutRtf(h)).paragraphs) {
      std::u32string text;
      for (const auto& r : p.runs) text += r.text;
      out.push_back(korvel::rtf::ToUtf8(text));
    }
    return out;
  }
  // Selects everything and reads back the end, so it moves the selection: callers set it again
  // afterwards. The last paragraph end is not counted, which gives 1 for kB.
  long Length(HWND h) {
    CHARRANGE all{0, -1};
    SendMessageA(h, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    CHARRANGE got;
    SendMessageA(h, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&got));
    return got.cpMax;
  }

  // As a member it is built before SetUp creates the dialog and destroyed after TearDown has
  // closed it.
  c_HeadlessUi ui_;
  HWND dialog_ = nullptr, editor_ = nullptr, hidden_ = nullptr;
};

// The duplicate-note merge: the existing note, a line break at its start (mode 1) or end
// (mode 2), and the imported note streamed in at the caret, which brings no paragraph end.
TEST_F(RichEditTest, MergeInsertsTheImportedNoteAboveOrBelow) {
  struct Mode {
    bool above;
    std::vector<std::string> paragraphs;
  };
  for (const Mode& m : {Mode{true, {"A", "B"}}, Mode{false, {"B", "A"}}}) {
    SCOPED_TRACE(m.above ? "above" : "below");
    // Replaces the whole content, so the second mode does not start from the result of the first.
    StreamInRtf(hidden_, kB);
    long at = m.above ? 0 : Length(hidden_);
    SendMessageA(hidden_, EM_SETSEL, at, at);
    SendMessageA(hidden_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("\n"));
    // The caret goes into the empty paragraph that the break made. Below: "B" has length 1, the
    // break goes in at 1 and the caret to 2. Above: the break goes in at 0 and the caret stays
    // before it.
    SendMessageA(hidden_, EM_SETSEL, m.above ? 0 : at + 1, m.above ? 0 : at + 1);
    // True inserts at the selection instead of replacing the content.
    StreamInRtf(hidden_, kA, true);
    EXPECT_EQ(Paragraphs(hidden_), m.paragraphs);
    auto doc = ReadRtf(StreamOutRtf(hidden_));
    EXPECT_TRUE(doc.paragraphs[m.above ? 0 : 1].runs.at(0).format.bold);
    EXPECT_FALSE(doc.paragraphs[m.above ? 1 : 0].runs.at(0).format.bold);
  }
}

TEST_F(RichEditTest, AnEmptiedNoteHasNoPlainText) {
  c_DialogDriver d(dialog_);
  StreamInRtf(editor_, kA);
  // Cleared here so that the last check can credit the deletion with setting it.
  SendMessageA(editor_, EM_SETMODIFY, FALSE, 0);
  EXPECT_EQ(GetWindowString(editor_), "A");
  d.SelectRange(kEditor, 0, -1);
  d.Keys(kEditor, "\b");
  EXPECT_EQ(GetWindowString(editor_), "");
  EXPECT_EQ(GetWindowTextLengthA(editor_), 0);
  EXPECT_TRUE(SendMessageA(editor_, EM_GETMODIFY, 0, 0));
}

TEST_F(RichEditTest, FindSeesOnlyVisibleTextAndIgnoresCase) {
  // The visible text is "Dentist at CAFÉ", a paragraph end and "Line two". That puts "at" at 8,
  // CAFÉ at 11, the paragraph end at 15 and Line at 16.
  StreamInRtf(hidden_, "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 Dentist at \\b CAF\\'c9\\b0\\par Line two}");
  struct Find {
    const char* text;
    WPARAM flags;
    long from;
    long found;
  };
  const Find cases[] = {
      {"dentist", FR_DOWN, 0, 0},   {"café", FR_DOWN, 0, 11},      {"Café", FR_DOWN | FR_MATCHCASE, 0, -1},
      {"fonttbl", FR_DOWN, 0, -1},  {"Arial", FR_DOWN, 0, -1},     {"par", FR_DOWN, 0, -1},
      {"\\b", FR_DOWN, 0, -1},      {"line", FR_DOWN, 0, 16},      {"dentist", FR_DOWN, 1, -1},
      {"at", FR_DOWN | FR_WHOLEWORD, 0, 8},
  };
  for (const Find& c : cases) {
    SCOPED_TRACE(c.text);
    // The search text is in the code page, as every window text.
    std::string needle;
    // The cast needs characters whose code point equals their byte, as with é, which is U+00E9 and
    // byte E9 in Windows-1252.
    for (char32_t ch : korvel::rtf::FromUtf8(c.text)) needle.push_back(static_cast<char>(ch));
    // A cpMax of -1 searches to the end of the text. The struct holds a pointer into needle, which
    // must live through the call.
    FINDTEXTA f{CHARRANGE{static_cast<LONG>(c.from), -1}, needle.c_str()};
    EXPECT_EQ(SendMessageA(hidden_, EM_FINDTEXTA, c.flags, reinterpret_cast<LPARAM>(&f)), c.found);
  }
}

TEST_F(RichEditTest, ParagraphFormatsGoThroughParaformat2) {
  struct Para {
    const char* what;
    PARAFORMAT2A set;
    const char* words;  // in the RTF streamed out
  };
  auto pf = [](DWORD mask, auto fill) {
    PARAFORMAT2A p;
    p.dwMask = mask;
    fill(p);
    return p;
  };
  // Indents, tabs and heights are in twips. \li is the indent of the following lines, so a start
  // of 360 with an offset of 720 gives \li1080 and \fi-720. Spacing in lines is scaled to 240 a
  // line: one and a half is 360, double 480, and kLineMultiple counts twentieths, so 25 / 20 * 240
  // = 300. An exact height is written negative. In the 32-tab row, \f0 straight after \tx8000 (32
  // * 250) shows that no further stop follows.
  const Para cases[] = {
      {"start and offset", pf(PFM_STARTINDENT | PFM_OFFSET, [](PARAFORMAT2A& p) { p.dxStartIndent = 360; p.dxOffset = 720; }),
       "\\fi-720\\li1080"},
      {"right indent", pf(PFM_RIGHTINDENT, [](PARAFORMAT2A& p) { p.dxRightIndent = 500; }), "\\ri500"},
      {"centred", pf(PFM_ALIGNMENT, [](PARAFORMAT2A& p) { p.wAlignment = PFA_CENTER; }), "\\qc"},
      {"tabs, sorted", pf(PFM_TABSTOPS, [](PARAFORMAT2A& p) { p.cTabCount = 2; p.rgxTabs[0] = 1440; p.rgxTabs[1] = 720; }),
       "\\tx720\\tx1440"},
      {"bullet", pf(PFM_NUMBERING, [](PARAFORMAT2A& p) { p.wNumbering = PFN_BULLET; }), "\\pnlvlblt"},
      // The plug-ins' help: 32 tab stops every 250 twips; a count beyond 32 is cut to 32.
      {"32 tabs every 250 twips",
       pf(PFM_TABSTOPS, [](PARAFORMAT2A& p) { p.cTabCount = 40; for (int i = 0; i < MAX_TAB_STOPS; ++i) p.rgxTabs[i] = 250 * (i + 1); }),
       "\\tx7750\\tx8000\\f0"},
      {"space before and after", pf(PFM_SPACEBEFORE | PFM_SPACEAFTER, [](PARAFORMAT2A& p) { p.dySpaceBefore = 100; p.dySpaceAfter = 200; }),
       "\\sb100\\sa200"},
      {"one and a half lines", pf(PFM_LINESPACING, [](PARAFORMAT2A& p) { p.bLineSpacingRule = kLineOneAndHalf; }), "\\sl360\\slmult1"},
      {"double", pf(PFM_LINESPACING, [](PARAFORMAT2A& p) { p.bLineSpacingRule = kLineDouble; }), "\\sl480\\slmult1"},
      {"at least", pf(PFM_LINESPACING, [](PARAFORMAT2A& p) { p.bLineSpacingRule = kLineAtLeast; p.dyLineSpacing = 300; }), "\\sl300\\slmult0"},
      {"exactly", pf(PFM_LINESPACING, [](PARAFORMAT2A& p) { p.bLineSpacingRule = kLineExactly; p.dyLineSpacing = 300; }), "\\sl-300\\slmult0"},
      {"1.25 lines", pf(PFM_LINESPACING, [](PARAFORMAT2A& p) { p.bLineSpacingRule = kLineMultiple; p.dyLineSpacing = 25; }), "\\sl300\\slmult1"},
  };
  for (const Para& c : cases) {
    SCOPED_TRACE(c.what);
    SendMessageA(editor_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one\r\ntwo"));
    SendMessageA(editor_, EM_SETSEL, 1, 5);  // touches both paragraphs
    ASSERT_TRUE(SendMessageA(editor_, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&c.set)));
    std::string rtf = StreamOutRtf(editor_);
    EXPECT_NE(rtf.find(c.words), std::string::npos) << rtf;
    PARAFORMAT2A got;
    DWORD mask = static_cast<DWORD>(SendMessageA(editor_, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&got)));
    EXPECT_EQ(mask & c.set.dwMask, c.set.dwMask & ~PFM_OFFSETINDENT);  // both paragraphs alike
    if (c.set.dwMask & PFM_STARTINDENT) {
      EXPECT_EQ(got.dxStartIndent, c.set.dxStartIndent);
    }
    if (c.set.dwMask & PFM_OFFSET) {
      EXPECT_EQ(got.dxOffset, c.set.dxOffset);
    }
    if (c.set.dwMask & PFM_LINESPACING) {
      EXPECT_EQ(got.bLineSpacingRule, c.set.bLineSpacingRule);
      EXPECT_EQ(got.dyLineSpacing, c.set.dyLineSpacing);
    }
  }
  // Only the first paragraph: the mask tells the selection's paragraphs differ.
  SendMessageA(editor_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one\r\ntwo"));
  // An empty selection is enough: paragraph formats apply to the paragraph holding the caret.
  SendMessageA(editor_, EM_SETSEL, 0, 0);
  PARAFORMAT2A centre;
  centre.dwMask = PFM_ALIGNMENT;
  centre.wAlignment = PFA_CENTER;
  SendMessageA(editor_, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&centre));
  SendMessageA(editor_, EM_SETSEL, 0, -1);
  PARAFORMAT2A got;
  DWORD mask = static_cast<DWORD>(SendMessageA(editor_, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&got)));
  // One paragraph is centred and the other is not, so this bit is off; the right indent is equal
  // in both, so its bit stays on.
  EXPECT_FALSE(mask & PFM_ALIGNMENT);
  EXPECT_TRUE(mask & PFM_RIGHTINDENT);
}

TEST_F(RichEditTest, CharacterFormatsOfSelectionAllAndDefault) {
  SendMessageA(editor_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("plain bold"));
  SendMessageA(editor_, EM_SETSEL, 6, 10);
  CHARFORMAT2A bold;
  // The mask says which members count; without CFE_AUTOCOLOR in dwEffects the colour is taken from
  // crTextColor.
  bold.dwMask = CFM_BOLD | CFM_COLOR;
  bold.dwEffects = CFE_BOLD;
  bold.crTextColor = RGB(255, 0, 0);
  SendMessageA(editor_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&bold));
  EXPECT_NE(StreamOutRtf(editor_).find("plain \\cf1\\b bold\\cf0\\b0\\par"), std::string::npos)
      << StreamOutRtf(editor_);
  CHARFORMAT2A got;
  SendMessageA(editor_, EM_SETSEL, 0, -1);
  DWORD mask = static_cast<DWORD>(SendMessageA(editor_, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got)));
  EXPECT_FALSE(mask & CFM_BOLD) << "a mixed selection clears the bit";
  EXPECT_FALSE(mask & CFM_COLOR);
  EXPECT_TRUE(mask & CFM_FACE);
  EXPECT_STREQ(got.szFaceName, "Arial");
  CHARFORMAT2A big;
  big.dwMask = CFM_SIZE | CFM_FACE;
  // In twips: 280 is 14 points, which reads back below as 28 half-points.
  big.yHeight = 280;
  std::snprintf(big.szFaceName, sizeof big.szFaceName, "Courier New");
  SendMessageA(editor_, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&big));
  auto doc = ReadRtf(StreamOutRtf(editor_));
  for (const auto& r : doc.paragraphs[0].runs) {
    EXPECT_EQ(r.format.size, 28);
    EXPECT_EQ(r.format.font.face, "Courier New");
  }
  // Typing at a caret after a format change takes the new format.
  SendMessageA(editor_, EM_SETSEL, 5, 5);
  CHARFORMAT2A italic;
  italic.dwMask = CFM_ITALIC;
  italic.dwEffects = CFE_ITALIC;
  // With nothing selected this sets the format for what is typed next. The "!" then becomes a run
  // of its own between "plain" and " bold", hence runs.at(1) below.
  SendMessageA(editor_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&italic));
  c_DialogDriver(dialog_).Keys(kEditor, "!");
  EXPECT_EQ(GetWindowString(editor_), "plain! bold");
  EXPECT_TRUE(ReadRtf(StreamOutRtf(editor_)).paragraphs[0].runs.at(1).format.italic);
  // The default format is what header-less RTF reads in.
  CHARFORMAT2A tahoma;
  tahoma.dwMask = CFM_FACE;
  std::snprintf(tahoma.szFaceName, sizeof tahoma.szFaceName, "Tahoma");
  SendMessageA(hidden_, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&tahoma));
  // There is no font table here, so the text falls back on the default format; the second
  // paragraph is checked to see that \par does not lose it.
  StreamInRtf(hidden_, "{\\rtf1 Paragraph 1\\par Paragraph 2}");
  EXPECT_EQ(ReadRtf(StreamOutRtf(hidden_)).paragraphs[1].runs.at(0).format.font.face, "Tahoma");
}

TEST_F(RichEditTest, TypingEnterBackspaceAndUndoLevels) {
  c_DialogDriver d(dialog_);
  ASSERT_TRUE(d.Keys(kEditor, "ab"));
  ASSERT_TRUE(d.Key(kEditor, VK_RETURN));
  EXPECT_FALSE(g_okPressed) << "Enter is a new paragraph, not the default button";
  d.Keys(kEditor, "cd\b");
  EXPECT_EQ(GetWindowString(editor_), "ab\r\nc");
  EXPECT_EQ(Paragraphs(editor_), (std::vector<std::string>{"ab", "c"}));
  d.SelectRange(kEditor, 0, 2);
  CHARFORMAT2A bold;
  bold.dwMask = CFM_BOLD;
  bold.dwEffects = CFE_BOLD;
  SendMessageA(editor_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&bold));
  EXPECT_TRUE(ReadRtf(StreamOutRtf(editor_)).paragraphs[0].runs.at(0).format.bold);
  // There are seven edits, one level each: a, b, Enter, c, d, backspace and bold. Undoing bold
  // leaves the text as it was, so the first entry equals the state before; the next brings back d,
  // and the rest take away one step at a time. Moving the selection adds no level.
  const char* after[] = {"ab\r\nc", "ab\r\ncd", "ab\r\nc", "ab\r\n", "ab", "a", ""};
  for (const char* expected : after) {
    EXPECT_TRUE(SendMessageA(editor_, EM_UNDO, 0, 0));
    EXPECT_EQ(GetWindowString(editor_), expected);
  }
  EXPECT_FALSE(ReadRtf(StreamOutRtf(editor_)).paragraphs[0].runs.size());
  EXPECT_FALSE(SendMessageA(editor_, EM_CANUNDO, 0, 0));
  EXPECT_FALSE(SendMessageA(editor_, EM_UNDO, 0, 0));
}

TEST_F(RichEditTest, TheCaretStaysBeforeTheFinalParagraphEnd) {
  StreamInRtf(editor_, "{\\rtf1 one\\par two\\par}");
  EXPECT_EQ(Length(editor_), 7);  // "one", its end, "two"
  // Both ends are past the text and are pulled back to 7.
  SendMessageA(editor_, EM_SETSEL, 100, 200);
  CHARRANGE r;
  SendMessageA(editor_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.cpMin, 7);
  EXPECT_EQ(r.cpMax, 7);
  // EM_GETSELTEXT takes no size, so the buffer must have room for the selection and its
  // terminator.
  char text[16] = {};
  SendMessageA(editor_, EM_SETSEL, 2, 5);
  // A paragraph end is one \r here, so positions 2 to 5 give three characters; GetWindowString
  // writes the same end as \r\n.
  EXPECT_EQ(SendMessageA(editor_, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text)), 3);
  EXPECT_STREQ(text, "e\rt");
}

TEST_F(RichEditTest, CopyCarriesRtfAndPastePrefersIt) {
  StreamInRtf(editor_, kA);
  SendMessageA(editor_, EM_SETSEL, 0, 1);
  SendMessageA(editor_, WM_COPY, 0, 0);
  EXPECT_EQ(ui_.Clipboard(), "A");
  c_DialogDriver d(dialog_);
  SendMessageA(hidden_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x"));
  SendMessageA(hidden_, EM_SETSEL, 1, 1);
  ShowWindow(hidden_, SW_SHOW);
  ASSERT_TRUE(d.PasteClipboard(kHidden));
  auto doc = ReadRtf(StreamOutRtf(hidden_));
  EXPECT_EQ(GetWindowString(hidden_), "xA");
  // The clipboard's plain text would have come in without bold, like the x; bold shows that the
  // RTF was used.
  EXPECT_TRUE(doc.paragraphs[0].runs.back().format.bold);
  // Text another program put on the clipboard pastes as plain text, in the caret's format.
  ui_.SetClipboard(std::string("plain"));
  SendMessageA(hidden_, EM_SETSEL, 1, 1);
  d.PasteClipboard(kHidden);
  EXPECT_EQ(GetWindowString(hidden_), "xplainA");
  // The caret stands after x, so the text takes the format of x and joins its run, not the bold
  // run of A.
  EXPECT_EQ(ReadRtf(StreamOutRtf(hidden_)).paragraphs[0].runs.at(0).text, U"xplain");
  // Cut removes what it copies.
  SendMessageA(hidden_, EM_SETSEL, 0, 1);
  SendMessageA(hidden_, WM_CUT, 0, 0);
  EXPECT_EQ(GetWindowString(hidden_), "plainA");
  EXPECT_EQ(ui_.Clipboard(), "x");
}

TEST_F(RichEditTest, ReadOnlyRefusesEditsButNotSelectionOrCopy) {
  StreamInRtf(editor_, kB);
  SendMessageA(editor_, EM_SETREADONLY, TRUE, 0);
  c_DialogDriver d(dialog_);
  d.Keys(kEditor, "xy\b");
  // Selecting still works in read-only mode, and the copy below depends on it.
  SendMessageA(editor_, EM_SETSEL, 0, 1);
  SendMessageA(editor_, WM_CUT, 0, 0);
  SendMessageA(editor_, WM_PASTE, 0, 0);
  EXPECT_EQ(GetWindowString(editor_), "B");
  SendMessageA(editor_, WM_COPY, 0, 0);
  EXPECT_EQ(ui_.Clipboard(), "B");
}

TEST_F(RichEditTest, EventMaskChoosesTheNotifications) {
  c_DialogDriver d(dialog_);
  d.Keys(kEditor, "a");
  EXPECT_TRUE(g_changes.empty()) << "nothing is told before the mask asks for it";
  SendMessageA(editor_, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE);
  // One key changes the text and also moves the caret, so both are told, the change first.
  d.Keys(kEditor, "b");
  EXPECT_EQ(g_changes, (std::vector<int>{EN_CHANGE, EN_SELCHANGE}));
  g_changes.clear();
  SendMessageA(editor_, EM_SETEVENTMASK, 0, ENM_SELCHANGE);
  d.SelectRange(kEditor, 0, 1);
  d.Keys(kEditor, "c");
  // One is for the new selection and one for the typing that replaces it; EN_CHANGE is gone
  // because the second mask replaced the first.
  EXPECT_EQ(g_changes, (std::vector<int>{EN_SELCHANGE, EN_SELCHANGE}));
}

TEST_F(RichEditTest, ARightClickAsksTheDialogForItsMenu) {
  // SetUp does not reset this one.
  g_contextMenuFor = nullptr;
  ASSERT_TRUE(c_DialogDriver(dialog_).RightClick(kEditor));
  EXPECT_EQ(g_contextMenuFor, editor_);
}

TEST_F(RichEditTest, BackgroundAndMargins) {
  SendMessageA(editor_, EM_SETBKGNDCOLOR, 0, RGB(255, 255, 224));
  EXPECT_EQ(WindowBackground(editor_), RGB(255, 255, 224));
  // A wParam of 1 asks for the system colour and ignores lParam; the call returns the colour it
  // replaces.
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(editor_, EM_SETBKGNDCOLOR, 1, 0)), RGB(255, 255, 224));
  EXPECT_EQ(WindowBackground(editor_), kDefaultBackground);
  SendMessageA(editor_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(8, 8));
  // The left margin is in the low word and the right margin in the high word.
  EXPECT_EQ(SendMessageA(editor_, EM_GETMARGINS, 0, 0), MAKELPARAM(8, 8));
  EXPECT_EQ(RichEditState(editor_)->leftMargin, 8);
}

}  // namespace
