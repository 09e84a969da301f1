// The dialog skin on real windows: backgrounds are painted by the skin, texts take its colour
// and controls its font.  Skips without a display.
#include <gtest/gtest.h>
#include <wx/font.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <cstdlib>

#include "platform/canvas/canvas.h"
#include "platform/windows/dialog_skin.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/window_state.h"
#include "platform/windows/wx/wx_backend.h"

namespace {

namespace win = korvel::win;

// The static text and the group box serve the colour checks, the edit field the font check.
const win::DialogTemplate kSkinned{
    "TEST_GUI_SKIN", "Skinned", 120, 60,
    {
        {5, win::ControlKind::Static, "A text", 8, 8, 60, 9},
        {6, win::ControlKind::GroupBox, "Panel", 8, 20, 100, 30},
        {7, win::ControlKind::Edit, "", 16, 32, 60, 12},
    }};
KORVEL_DIALOG_TEMPLATE(kSkinned);

// Answers with fixed, easily recognised values and counts the backgrounds painted for a dialog.
// Control 5 gets a different colour from the others, which shows that the colour is asked for per
// control.
class CountingSkin : public win::c_DialogSkin {
 public:
  int backgrounds = 0;
  bool PaintBackground(HWND dialog, kv::canvas::Canvas& canvas, const RECT& client) override {
    if (dialog) ++backgrounds;
    canvas.FillRect(kv::canvas::Rect{client.left, client.top, client.right, client.bottom}, 0x00FF00);
    return true;
  }
  bool TextColour(HWND control, COLORREF& colour) override {
    colour = GetDlgCtrlID(control) == 5 ? RGB(200, 10, 20) : RGB(10, 20, 200);
    return true;
  }
  bool PaintButton(const DRAWITEMSTRUCT&) override { return false; }
  bool DialogFont(HWND, kv::canvas::FontFace& font) override {
    font.face = "DejaVu Serif";
    font.height = -17;
    font.weight = 700;
    return true;
  }
};

INT_PTR Plain(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Works only for windows made by the wx backend, whose backendData is the wxWindow behind the
// handle.
wxWindow* Widget(HWND h) { return static_cast<wxWindow*>(win::WindowState(h)->backendData); }

TEST(GuiToolkitTest, TheSkinPaintsDialogsAndColoursAndSetsTheFontOfTheirControls) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display";
  ASSERT_TRUE(win::StartWindowed());
  CountingSkin skin;
  // The skin is installed before the dialog is created, so the controls meet it from the start.
  // The previous one is kept to be put back at the end.
  win::c_DialogSkin* before = win::SetDialogSkin(&skin);
  HWND dialog = CreateDialogParamA("TEST_GUI_SKIN", nullptr, Plain, 0);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  // Painting happens while events are processed, so the loop pumps them until the first
  // background, for at most 60 rounds of 50 ms, about three seconds.
  for (int i = 0; i < 60 && skin.backgrounds == 0; ++i) {
    win::ProcessToolkitEvents();
    wxMilliSleep(50);
  }
  EXPECT_GT(skin.backgrounds, 0);
  wxColour text = Widget(GetDlgItem(dialog, 5))->GetForegroundColour();
  EXPECT_EQ(text, wxColour(200, 10, 20));
  EXPECT_EQ(Widget(GetDlgItem(dialog, 6))->GetForegroundColour(), wxColour(10, 20, 200));
  wxFont font = Widget(GetDlgItem(dialog, 7))->GetFont();
  // Weight 700 from the skin must arrive as wxWidgets' bold.
  EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_EQ(font.GetFaceName(), "DejaVu Serif");
  DestroyWindow(dialog);
  // Events left over from the destroyed dialog run while the skin is still installed and alive.
  win::ProcessToolkitEvents();
  win::SetDialogSkin(before);
}

}  // namespace
