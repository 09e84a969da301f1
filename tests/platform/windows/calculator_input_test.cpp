// The date calculator driven by a real keyboard and mouse (xdotool on the test's X display):
// its fields follow the desktop's editing conventions -- typing replaces a selection made with
// Ctrl+A or a double-click, Backspace deletes it, Home and End move the caret, Ctrl+X and Ctrl+V
// cut and paste -- and a typed date takes the control's own form when the field is left.
// Skips without a display or xdotool.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "library/events/calculator.h"
#include "library/ui/date_control.h"
#include "platform/windows/wx/wx_backend.h"
#include "tests/support/real_input.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_folder.h"

namespace {

using namespace korvel::events;
using namespace korvel::win;
using korvel::test::ClickOn;
using korvel::test::PressKeys;
using korvel::test::TypeText;

LRESULT HostProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(w, message, wParam, lParam);
}

TEST(CalculatorInput, FieldsFollowTheDesktopsEditingConventions) {
  if (!korvel::test::HaveRealInput()) GTEST_SKIP() << "no display or no xdotool";
  ASSERT_TRUE(StartWindowed());
  HWND host = CreateWindowA("Korvel", HostProc, FALSE);
  OpenDateCalculator(host, CalculatorHost{host});
  HWND calc = DateCalculatorWindow();
  ASSERT_NE(calc, nullptr);
  HWND first = GetDlgItem(GetDlgItem(calc, kCalcFirstDate), korvel::ui::kDateField);
  HWND second = GetDlgItem(GetDlgItem(calc, kCalcSecondDate), korvel::ui::kDateField);
  HWND days = GetDlgItem(calc, kCalcDaysApart);
  for (int i = 0; i < 100 && !korvel::test::IsShown(days); ++i) korvel::test::Settle(2);
  ASSERT_TRUE(korvel::test::IsShown(days));

  struct Step {
    const char* what;
    std::function<bool()> act;
    HWND field;
    const char* shows;  // what the field shows afterwards (its widget and our state alike)
  };
  const Step steps[] = {
      {"a date typed over the selected date", [&] { return ClickOn(first) && PressKeys({"ctrl+a"}) && TypeText("3/15/2025"); },
       first, "3/15/2025"},
      {"the date takes its own form when the field is left", [&] { return PressKeys({"Tab"}); }, first, "3 / 15 / 2025"},
      {"digits typed over Ctrl+A replace the selection", [&] { return ClickOn(days) && PressKeys({"ctrl+a"}) && TypeText("734"); },
       days, "734"},
      {"the second date follows", [] { return true; }, second, "3 / 19 / 2027"},
      {"a double-click selects the number, typing replaces it", [&] { return ClickOn(days, 0.2, 0.5, 2) && TypeText("10"); },
       days, "10"},
      {"Backspace deletes the selection", [&] { return PressKeys({"ctrl+a", "BackSpace"}) && TypeText("5"); }, days, "5"},
      {"End and Home move the caret", [&] { return PressKeys({"End"}) && TypeText("0") && PressKeys({"Home"}) && TypeText("1"); },
       days, "150"},
      {"Ctrl+X cuts the selection", [&] { return PressKeys({"ctrl+a", "ctrl+x"}); }, days, ""},
      {"Ctrl+V pastes it back", [&] { return PressKeys({"ctrl+v"}); }, days, "150"},
      {"shifted arrows select, typing replaces", [&] { return PressKeys({"End", "shift+Left", "shift+Left"}) && TypeText("2"); },
       days, "12"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Each step a while after the last, so no two of them make one double-click.
    korvel::test::Settle(50);
    ASSERT_TRUE(s.act());
    korvel::test::SettleUntil([&] { return ToolkitText(s.field) == s.shows; });
    korvel::test::Settle(3);
    EXPECT_EQ(ToolkitText(s.field), s.shows);
    EXPECT_EQ(GetWindowString(s.field), s.shows);
  }
  DestroyWindow(calc);
  DestroyWindow(host);
  korvel::test::Settle(2);
  StopWindowed();
}

}  // namespace

namespace {

// "Help" on a desktop without a web browser: the topic shows at once in a help window of ours.
TEST(CalculatorInput, HelpWithoutABrowserShowsTheTopicInOurOwnWindow) {
  if (!korvel::test::HaveRealInput()) GTEST_SKIP() << "no display or no xdotool";
  korvel::testing::TestFolder home;
  korvel::test::ScopedEnv noBrowser("BROWSER", nullptr), ownHome("HOME", home.path().c_str()),
      config("XDG_CONFIG_HOME", home.File("config").c_str()), data("XDG_DATA_HOME", home.File("data").c_str()),
      dataDirs("XDG_DATA_DIRS", home.File("none").c_str());
  ASSERT_TRUE(StartWindowed());
  HWND host = CreateWindowA("Korvel", HostProc, FALSE);
  OpenDateCalculator(host, CalculatorHost{host});
  HWND calc = DateCalculatorWindow();
  ASSERT_NE(calc, nullptr);
  HWND help = GetDlgItem(calc, kCalcHelp);
  for (int i = 0; i < 100 && !korvel::test::IsShown(help); ++i) korvel::test::Settle(2);
  EXPECT_EQ(ToolkitHelpPage(), "");
  ASSERT_TRUE(ClickOn(help));
  for (int i = 0; i < 50 && ToolkitHelpPage().empty(); ++i) korvel::test::Settle(2);
  const std::string page = ToolkitHelpPage();
  EXPECT_EQ(page.rfind("file://", 0), 0u) << page;
  EXPECT_NE(page.find("Jmp_Calculator.htm"), std::string::npos) << page;
  DestroyWindow(calc);
  DestroyWindow(host);
  StopWindowed();
}

}  // namespace

namespace {

HWND OpenWindowOf(const char* templateName) {
  for (HWND h : TopLevelWindows())
    if (TemplateName(h) == templateName && IsWindowVisible(h)) return h;
  return nullptr;
}

// The month calendar's month button drops a real menu of the twelve months; a month picked with
// the keyboard shows its days, and a click on a day is the date handed back.
TEST(CalculatorInput, TheMonthButtonDropsAMenuOfTheMonths) {
  if (!korvel::test::HaveRealInput()) GTEST_SKIP() << "no display or no xdotool";
  ASSERT_TRUE(StartWindowed());
  HWND host = CreateWindowA("Korvel", HostProc, FALSE);
  auto calendar = [] { return OpenWindowOf("DLG_DATEPICK"); };
  std::string shownAfterPick;
  korvel::test::c_InputScript script;
  script.Then([&] { return korvel::test::IsShown(calendar()) && korvel::test::IsShown(GetDlgItem(calendar(), korvel::ui::kPickMonth)); })
      .Then([&] { return ClickOn(GetDlgItem(calendar(), korvel::ui::kPickMonth)); })
      .Then([] { return PressKeys({"Down", "Down", "Return"}); })  // the first Down enters the menu at January
      .ThenWaitFor([&] { return GetWindowString(GetDlgItem(calendar(), korvel::ui::kPickMonth)) == "February"; })
      .Then([&] {
        shownAfterPick = GetWindowString(GetDlgItem(calendar(), korvel::ui::kPickMonth));
        // 1 February 2025 is a Saturday: with Sunday first the 15th is in column 6 of row 3.
        return ClickOn(GetDlgItem(calendar(), korvel::ui::kPickFirstDay + 6 + 14));
      });
  script.Start();
  int picked = korvel::ui::PickDate(host, c_Date(12, 18, 2025).GetDayNumber(), 0, 0);
  EXPECT_EQ(shownAfterPick, "February");
  EXPECT_EQ(picked, c_Date(2, 15, 2025).GetDayNumber());
  DestroyWindow(host);
  korvel::test::Settle(2);
  StopWindowed();
}

}  // namespace
