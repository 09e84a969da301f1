// The rich-edit control in a real window (wxRichTextCtrl): a note streamed in comes out
// byte-identical while nobody touches it; real key presses (XTest) type into the widget, bold is
// applied through the toolkit, and the RTF streamed out has both.  Runs under Xvfb and takes
// the screenshot docs/screenshots/rich_edit.png comes from; skips without a display.
#include <gtest/gtest.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtf/reader.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"
#include "platform/windows/rich_edit.h"
#include "platform/windows/window.h"
#include "platform/windows/window_state.h"
#include "platform/windows/wx/wx_backend.h"

namespace {

using namespace korvel::win;

constexpr int kEditor = 101;

const DialogTemplate kDialog{
    "DLG_RICHEDITGUITEST", "Korvel - Rich edit", 260, 150,
    {
        {kEditor, ControlKind::RichEdit, "", 7, 7, 246, 116, WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN},
        {IDOK, ControlKind::DefaultButton, "OK", 203, 129, 50, 14},
    }};
KORVEL_DIALOG_TEMPLATE(kDialog);

int g_changes = 0;
INT_PTR Proc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) ++g_changes;
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(KORVEL_SOURCE_DIR) + "/tests/fixtures/rtf/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Settle(int rounds = 6) {
  for (int i = 0; i < rounds; ++i) {
    ProcessToolkitEvents();
    wxMilliSleep(30);
  }
}

TEST(RichEditGuiTest, StreamTypeBoldAndStreamOut) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display";
  ASSERT_TRUE(StartWindowed());
  HWND dialog = CreateDialogParamA("DLG_RICHEDITGUITEST", nullptr, Proc, 0);
  ASSERT_NE(dialog, nullptr);
  HWND editor = GetDlgItem(dialog, kEditor);
  SendMessageA(editor, EM_SETEVENTMASK, 0, ENM_CHANGE);
  Settle();

  // A note with bullets, effects and paragraph formats, shown and left alone.
  const std::string note = Fixture("gui_note.rtf");
  ASSERT_FALSE(note.empty());
  ASSERT_TRUE(StreamInRtf(editor, note));
  Settle();
  auto* widget = dynamic_cast<wxRichTextCtrl*>(static_cast<wxWindow*>(WindowState(editor)->backendData));
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(std::string(widget->GetValue().utf8_str()), "Dentist at 10:30\nBring the forms\nPassport\nInsurance card");
  EXPECT_EQ(StreamOutRtf(editor), note) << "an untouched note comes out as it went in";

  // Real input (XTest): a click into the widget, the caret after "10:30", then key presses.
  wxUIActionSimulator input;
  wxPoint middle = widget->ClientToScreen(wxPoint(widget->GetClientSize().x / 2, 8));
  input.MouseMove(middle);
  Settle(2);
  input.MouseClick();
  Settle();
  SendMessageA(editor, EM_SETSEL, 16, 16);
  Settle();
  EXPECT_EQ(StreamOutRtf(editor), note) << "a click and a caret move change nothing";
  EXPECT_FALSE(SendMessageA(editor, EM_GETMODIFY, 0, 0));
  g_changes = 0;
  for (char c : std::string(" sharp")) {
    input.Char(c);
    Settle(2);
  }
  Settle();
  EXPECT_EQ(GetWindowString(editor), "Dentist at 10:30 sharp\r\nBring the forms\r\nPassport\r\nInsurance card");
  EXPECT_GT(g_changes, 0) << "the dialog hears of the typing";
  EXPECT_TRUE(SendMessageA(editor, EM_GETMODIFY, 0, 0));

  // Bold through the toolkit on "sharp".
  SendMessageA(editor, EM_SETSEL, 17, 22);
  Settle();
  ASSERT_TRUE(widget->ApplyBoldToSelection());
  Settle();
  std::string out = StreamOutRtf(editor);
  auto doc = korvel::rtf::ReadRtf(out);
  ASSERT_EQ(doc.paragraphs.size(), 4u);
  bool boldSharp = false;
  for (const auto& run : doc.paragraphs[0].runs) {
    if (run.text == U"sharp") boldSharp = run.format.bold;
    if (run.text.find(U"Dentist") != std::u32string::npos) {
      EXPECT_FALSE(run.format.bold);
    }
  }
  EXPECT_TRUE(boldSharp) << out;
  // What nobody touched keeps its exact values: the bullets' indents, the colour, the spacing.
  EXPECT_NE(out.find("\\pard\\sa120\\i Bring the forms\\i0\\par\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\\fi-720\\li720 Passport\\par\r\n{\\pntext\\f1\\'b7\\tab}Insurance card\\par"),
            std::string::npos) << out;
  EXPECT_NE(out.find("Dentist at \\cf1 10:30"), std::string::npos) << out;

  std::filesystem::path shot = std::filesystem::path(KORVEL_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(shot);
  shot /= "rich_edit.png";
  bool saved = false;
  for (int i = 0; i < 40 && !saved; ++i) {
    Settle(1);
    if (i >= 4) saved = SaveWindowScreenshot(dialog, shot.string());
  }
  EXPECT_TRUE(saved);
  DestroyWindow(dialog);
  ProcessToolkitEvents();
  StopWindowed();
}

}  // namespace
