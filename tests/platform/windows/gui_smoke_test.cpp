// The date calculator in a real window: typed into and clicked through the toolkit's widgets,
// read back from them, and photographed.  Runs under Xvfb (scripts/test); skips without a display.
#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "library/events/calculator.h"
#include "library/ui/date_control.h"
#include "platform/canvas/canvas.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/paint.h"
#include "platform/windows/window_state.h"
#include "platform/windows/wx/wx_backend.h"

namespace {

using namespace korvel::events;
using namespace korvel::win;

std::vector<WPARAM> g_closed;
LRESULT HostProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kCalculatorClosed) g_closed.push_back(wParam);
  return DefWindowProcA(w, message, wParam, lParam);
}

void TypeThroughToolkit(HWND field, const std::string& text) {
  SetFocus(field);
  ProcessToolkitEvents();
  SendMessageA(field, EM_SETSEL, 0, -1);
  for (char c : text) ToolkitChar(field, c);
  ProcessToolkitEvents();
}

TEST(GuiSmokeTest, DateCalculatorInARealWindow) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display";
  ASSERT_TRUE(StartWindowed());
  HWND host = CreateWindowA("Korvel", HostProc, FALSE);
  OpenDateCalculator(host, CalculatorHost{host});
  HWND calc = DateCalculatorWindow();
  ASSERT_NE(calc, nullptr);
  ProcessToolkitEvents();

  HWND first = GetDlgItem(GetDlgItem(calc, kCalcFirstDate), korvel::ui::kDateField);
  HWND second = GetDlgItem(GetDlgItem(calc, kCalcSecondDate), korvel::ui::kDateField);
  EXPECT_EQ(ToolkitText(GetDlgItem(GetDlgItem(calc, kCalcFirstDate), korvel::ui::kDateDropButton)), "V");
  TypeThroughToolkit(first, "01/01/2024");
  TypeThroughToolkit(GetDlgItem(calc, kCalcDaysApart), "90");
  EXPECT_EQ(ToolkitText(second), "3 / 31 / 2024");
  EXPECT_EQ(ToolkitText(GetDlgItem(calc, kCalcWeeksDays)), "12 weeks, 6 days");
  EXPECT_EQ(ToolkitText(GetDlgItem(calc, kCalcCalendar)), "2 months, 4 weeks, 2 days");
  EXPECT_EQ(ToolkitText(GetDlgItem(calc, kCalcWeekdaysBetween)), "64 weekdays");

  // Weekday mode through the button: 90 weekdays after 1 January 2024.
  ToolkitClick(GetDlgItem(calc, kCalcMode));
  ProcessToolkitEvents();
  EXPECT_EQ(ToolkitText(GetDlgItem(calc, kCalcMode)), "Weekdays");
  EXPECT_EQ(ToolkitText(second), "5 / 6 / 2024");
  ToolkitClick(GetDlgItem(calc, kCalcMode));
  ProcessToolkitEvents();
  EXPECT_EQ(ToolkitText(second), "3 / 31 / 2024");

  // Wait for the window to be drawn, then keep a picture of it.
  std::filesystem::path shot = std::filesystem::path(KORVEL_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(shot);
  shot /= "date_calculator.png";
  bool saved = false;
  for (int i = 0; i < 40 && !saved; ++i) {
    ProcessToolkitEvents();
    wxMilliSleep(50);
    ProcessToolkitEvents();
    if (i >= 4) saved = SaveWindowScreenshot(calc, shot.string());
  }
  EXPECT_TRUE(saved);
  EXPECT_GT(std::filesystem::file_size(shot), 1000u);

  ToolkitClick(GetDlgItem(calc, kCalcClose));
  ProcessToolkitEvents();
  EXPECT_EQ(DateCalculatorWindow(), nullptr);
  EXPECT_EQ(g_closed, std::vector<WPARAM>{reinterpret_cast<WPARAM>(calc)});
  DestroyWindow(host);
}

int g_deliberateAssertions = 0;

// The toolkit starts once per process and ends with it.
class ToolkitEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    StopWindowed();
    // Any of the toolkit's own checks that failed on the way is a fault of ours.
    EXPECT_EQ(ToolkitAssertions(), g_deliberateAssertions) << "see the \"toolkit assertion failed\" lines above";
  }
};
const auto* const kToolkit = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// The toolkit's own handler would open a dialog here and wait (its Stop ends the process, its
// report is saved through a file chooser); ours writes one line and carries on.
TEST(GuiSmokeTest, AFailedToolkitCheckIsOneLineOnStandardErrorNeverADialog) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display";
  ASSERT_TRUE(StartWindowed());
  const int before = ToolkitAssertions();
  ::testing::internal::CaptureStderr();
  wxFAIL_MSG("checked on purpose");
  ++g_deliberateAssertions;
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ToolkitAssertions(), before + 1);
  EXPECT_EQ(err.rfind("korvel: toolkit assertion failed: ", 0), 0u) << err;
  EXPECT_NE(err.find("checked on purpose"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  ProcessToolkitEvents();
  for (HWND h : TopLevelWindows()) EXPECT_FALSE(IsWindowVisible(h)) << "a window opened";
}

const DialogTemplate kPainted{"DLG_GUIPAINTTEST", "Painted", 120, 60,
                              {{7, ControlKind::OwnerDrawButton, "", 10, 10, 100, 40}}};
KORVEL_DIALOG_TEMPLATE(kPainted);

int g_paints = 0;
INT_PTR PaintedProc(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message != WM_DRAWITEM) return FALSE;
  auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  ++g_paints;
  const RECT& r = item->rcItem;
  CanvasOf(item->hDC)->FillRect(kv::canvas::Rect{r.left, r.top, r.right, r.bottom}, kv::canvas::Rgb(200, 30, 40));
  return TRUE;
}

TEST(GuiSmokeTest, OwnerDrawnControlsPaintThroughOurCanvas) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display";
  ASSERT_TRUE(StartWindowed());
  HWND dialog = CreateDialogParamA("DLG_GUIPAINTTEST", nullptr, PaintedProc, 0);
  ASSERT_NE(dialog, nullptr);
  for (int i = 0; i < 40 && g_paints == 0; ++i) {
    ProcessToolkitEvents();
    wxMilliSleep(50);
  }
  // The dialog painted its control, and the control kept its template's rectangle.
  EXPECT_GT(g_paints, 0);
  RECT model;
  GetWindowRect(GetDlgItem(dialog, 7), &model);
  EXPECT_EQ(ToolkitRect(GetDlgItem(dialog, 7)), model);
  DestroyWindow(dialog);
  ProcessToolkitEvents();
}

int g_threadTicks = 0;
void CountThreadTick(HWND window, UINT message, UINT_PTR, DWORD) {
  if (!window && message == WM_TIMER) ++g_threadTicks;
}

TEST(GuiSmokeTest, ThreadTimerFiresInTheToolkitLoop) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display";
  ASSERT_TRUE(StartWindowed());
  g_threadTicks = 0;
  UINT_PTR id = SetTimer(nullptr, 0, 20, CountThreadTick);
  ASSERT_NE(id, 0u);
  // A generous bound only: the timer is due after 20 ms, the loop gives up after about 10 s.
  for (int i = 0; i < 500 && g_threadTicks < 2; ++i) {
    wxMilliSleep(20);
    ProcessToolkitEvents();
  }
  EXPECT_GE(g_threadTicks, 2);
  EXPECT_TRUE(KillTimer(nullptr, id));
  const int ticks = g_threadTicks;
  ProcessToolkitEvents();
  wxMilliSleep(60);
  ProcessToolkitEvents();
  EXPECT_EQ(g_threadTicks, ticks);
}

}  // namespace
