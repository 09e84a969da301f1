// AstroCalcMonth's progress messages reach a window the calling program made: the program and
// the astronomy library share one window layer.
#include <gtest/gtest.h>

#include <vector>

#include "astro/korvel_astro.h"
#include "platform/windows/window.h"

namespace {

std::vector<WPARAM> g_progress;

LRESULT ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kAstroProgressMessage) {
    g_progress.push_back(wParam);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST(AstroProgress, TheCallersWindowReceivesEveryProgressMessage) {
  HWND window = CreateWindowA("Progress", &ProgressProc, FALSE);
  ASSERT_NE(window, nullptr);
  AstroSetup(51.5, -0.1, 0.0, -18.0);
  double sunRise[kAstroMonthSunSlots], sunSet[kAstroMonthSunSlots];
  double begin[kAstroMonthSunSlots], end[kAstroMonthSunSlots];
  double moonRise[kAstroMonthMoonSlots], moonSet[kAstroMonthMoonSlots];
  g_progress.clear();
  AstroCalcMonth(2460676.5, sunRise, sunSet, moonRise, moonSet, begin, end, window);

  // 26 steps while working, rising from the Sun's half to the Moon's, then 0 when done.
  ASSERT_EQ(g_progress.size(), 27u);
  for (size_t i = 1; i + 1 < g_progress.size(); ++i) EXPECT_LE(g_progress[i - 1], g_progress[i]);
  EXPECT_LT(g_progress.front(), 50u);
  EXPECT_GE(g_progress[g_progress.size() - 2], 50u);
  EXPECT_LE(g_progress[g_progress.size() - 2], 100u);
  EXPECT_EQ(g_progress.back(), 0u);
  EXPECT_GT(sunRise[0], 0.0);

  // Once the window is gone, nothing is delivered and the tables are still computed.
  DestroyWindow(window);
  g_progress.clear();
  AstroCalcMonth(2460676.5, sunRise, sunSet, moonRise, moonSet, begin, end, window);
  EXPECT_TRUE(g_progress.empty());
  EXPECT_GT(sunRise[0], 0.0);
}

}  // namespace
