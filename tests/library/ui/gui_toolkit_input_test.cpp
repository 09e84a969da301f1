// The toolkit's dialogs in real windows, each driven along its main path by a real mouse and
// keyboard (xdotool on the test's X display): the clicks land where the controls really are,
// and what the dialog hands back is checked.  Skips without a display or xdotool.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "library/settings/settings_file.h"
#include "library/ui/appearance_dialog.h"
#include "library/ui/appearance_scheme.h"
#include "library/ui/char_map.h"
#include "library/ui/colour_pair_picker.h"
#include "library/ui/fill_picker.h"
#include "library/ui/font_chooser.h"
#include "library/ui/text_prompt.h"
#include "library/ui/time_control.h"
#include "platform/windows/message_box.h"
#include "platform/windows/window_state.h"
#include "platform/windows/wx/wx_backend.h"
#include "tests/support/real_input.h"

namespace {

using namespace korvel::ui;
namespace win = korvel::win;
using korvel::test::ClickOn;
using korvel::test::IsShown;
using korvel::test::PressKeys;
using korvel::test::TypeText;

LRESULT HostProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(w, message, wParam, lParam);
}

HWND OpenDialog(const char* templateName) {
  for (HWND h : win::TopLevelWindows())
    if (win::TemplateName(h) == templateName && IsWindowVisible(h)) return h;
  return nullptr;
}

// One dialog's main path: the template it opens, the steps on it (each a real click or key
// press on the open dialog; false waits a tick), and the call that opens it, which returns what
// the dialog handed back as text.
struct MainPath {
  const char* what;
  const char* dialog;
  std::vector<std::function<bool(HWND)>> steps;
  std::function<std::string(HWND owner)> open;
  std::string handedBack;
};

std::function<bool(HWND)> Click(int id) {
  return [id](HWND d) { return ClickOn(GetDlgItem(d, id)); };
}

constexpr int kTriesPerStep = 40;  // ticks of the script

class ToolkitInput : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!korvel::test::HaveRealInput()) GTEST_SKIP() << "no display or no xdotool";
    ASSERT_TRUE(win::StartWindowed());
    host_ = CreateWindowA("Korvel", HostProc, FALSE);
  }
  void TearDown() override {
    if (host_) DestroyWindow(host_);
    korvel::test::Settle(2);
    win::StopWindowed();
  }

  void Drive(const MainPath& path) {
    SCOPED_TRACE(path.what);
    korvel::test::c_InputScript script;
    script.Then([&] { return IsShown(OpenDialog(path.dialog)); });
    // The first click on a new window waits a few ticks for its first drawing.
    auto ticks = std::make_shared<int>(0);
    script.Then([ticks] { return ++*ticks >= 4; });
    for (const auto& step : path.steps) {
      auto tries = std::make_shared<int>(0);
      script.Then([&, tries] {
        HWND d = OpenDialog(path.dialog);
        if (d && step(d)) return true;
        if (++*tries < kTriesPerStep) return false;
        ADD_FAILURE() << "a step could not be taken";
        return true;
      });
    }
    // The path ends the dialog by itself; if it does not, the test closes it rather than hang.
    auto waited = std::make_shared<int>(0);
    script.Then([&, waited] {
      HWND d = OpenDialog(path.dialog);
      if (!d) return true;
      if (++*waited < kTriesPerStep) return false;
      ADD_FAILURE() << "the dialog was still open after its main path";
      EndDialog(d, IDCANCEL);
      return true;
    });
    script.Start();
    EXPECT_EQ(path.open(host_), path.handedBack);
    // The wait for the window, the wait for its drawing, then every step of the path.
    EXPECT_GE(script.StepsDone(), path.steps.size() + 2);
  }

  HWND host_ = nullptr;
};

TEST_F(ToolkitInput, EachDialogsMainPathTakesRealClicksAndKeys) {
  const MainPath paths[] = {
      {"a character clicked in the map, then OK",
       "DLG_CHARMAP",
       {Click(kCharCellBase + 'x'), Click(IDOK)},
       [](HWND owner) {
         int c = 0xB7;
         return PickCharacter(owner, c) ? std::string(1, static_cast<char>(c)) : std::string("cancelled");
       },
       "x"},
      {"None in the character map",
       "DLG_CHARMAP",
       {Click(kCharNone)},
       [](HWND owner) {
         int c = 'a';
         return PickCharacter(owner, c) ? std::to_string(c) : std::string("cancelled");
       },
       "0"},
      {"the clock stepped forward five minutes and to the afternoon, then OK",
       "DLG_TIMEPICK",
       {Click(kClockForward), Click(kClockHalfDay), Click(IDOK)},
       [](HWND owner) { return std::to_string(PickTime(owner, 930, TimeLocale{})); },
       "2135"},
      {"Escape leaves the clock, also with the focus on its face",
       "DLG_TIMEPICK",
       {[](HWND d) { return ClickOn(GetDlgItem(d, kClockFace)) && PressKeys({"Escape"}); }},
       [](HWND owner) { return std::to_string(PickTime(owner, 930, TimeLocale{})); },
       "-1"},
      {"a text typed over the old one, then Enter",
       "DLG_PICKTEXT",
       {[](HWND d) { return ClickOn(GetDlgItem(d, kPromptEdit)) && PressKeys({"ctrl+a"}) && TypeText("Dentist"); },
        [](HWND) { return PressKeys({"Return"}); }},
       [](HWND owner) {
         std::string text = "Notes";
         return PromptText(owner, "Enter Text", "Name:", text, 40) ? text : std::string("cancelled");
       },
       "Dentist"},
      {"the colour pair kept, OK",
       "DLG_PICKGRADIENT",
       {Click(IDOK)},
       [](HWND owner) {
         COLORREF left = RGB(1, 2, 3), right = RGB(4, 5, 6);
         return PickColourPair(owner, left, right) ? std::to_string(left) + "," + std::to_string(right)
                                                   : std::string("cancelled");
       },
       std::to_string(RGB(1, 2, 3)) + "," + std::to_string(RGB(4, 5, 6))},
      {"Underline ticked in the font chooser, then OK",
       "DLG_CHOOSEFONT",
       {Click(kFontUnderline), Click(IDOK)},
       [](HWND owner) {
         FontSpec font;
         font.lfHeight = -13;
         font.lfWeight = 400;
         std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "DejaVu Sans");
         if (!ChooseFontSpec(owner, font, BackgroundFill{})) return std::string("cancelled");
         return "underline " + std::to_string(font.lfUnderline) + ", height " + std::to_string(font.lfHeight);
       },
       "underline 1, height -13"},
      {"a gradient flipped left to right, then OK",
       "DLG_QUADGRADIENT",
       {Click(kFillFlipHorizontal), Click(IDOK)},
       [](HWND owner) {
         BackgroundFill fill{true, {RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 0, 255)}, kFillColor, ""};
         if (!PickFill(owner, fill, FillPickerOptions{})) return std::string("cancelled");
         return std::string(fill.corners[0] == RGB(0, 0, 255) && fill.corners[1] == RGB(255, 0, 0) ? "flipped" : "not flipped");
       },
       "flipped"},
  };
  for (const MainPath& path : paths) Drive(path);
}

// A named scheme picked in the list with the keyboard and loaded, then OK: the settings hold
// it and it is the process's scheme.
TEST_F(ToolkitInput, AppearanceLoadsTheSchemePickedInTheList) {
  SettingsGroups settings(false, '/');
  const DialogScheme before = SchemeFromSettings(settings);
  MainPath path{"a named scheme picked and loaded, then OK",
                "DLG_APPEARANCE",
                {[](HWND d) { return ClickOn(GetDlgItem(d, kAppearanceSchemes), 0.5, 0.05); },
                 [](HWND) { return PressKeys({"Home", "Down"}); },
                 Click(kAppearanceLoad),
                 Click(IDOK)},
                [&](HWND owner) { return EditDialogAppearance(owner, settings, 1 << 24) ? "OK" : "cancelled"; },
                "OK"};
  Drive(path);
  const DialogScheme after = SchemeFromSettings(settings);
  EXPECT_NE(after.matte.corners, before.matte.corners) << "the second named scheme's colours";
  EXPECT_EQ(CurrentDialogScheme().matte.corners, after.matte.corners);
}

}  // namespace
