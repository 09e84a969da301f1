// The tray layer's icons on a real desktop: shown, clicked through the toolkit, removed.  Skips
// without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/tray/tray.h"
#include "platform/tray/wx/wx_tray.h"
#include "platform/windows/window.h"
#include "platform/windows/wx/wx_backend.h"

namespace korvel::tray {
namespace {

constexpr UINT kCallback = 0x8064;
std::vector<LPARAM> gMouse;

LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kCallback) gMouse.push_back(lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST(DesktopTray, IconsAppearAndReportTheMouse) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display";
  ASSERT_TRUE(win::StartWindowed());
  HWND window = CreateWindowA("hidden", Proc, FALSE);
  kv::canvas::Image picture(16, 16, kv::canvas::Rgb(255, 0, 0));
  NOTIFYICONDATAA d;
  d.hWnd = window;
  d.uID = 1;
  d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  d.uCallbackMessage = kCallback;
  d.hIcon = &picture;
  std::strcpy(d.szTip, "Latest temperature");
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));  // before the desktop tray: shown when it starts
  // A bare display (xvfb) has no notification area; the toolkit's icons still work unseen.
  ASSERT_TRUE(StartDesktopTray(true));
  gMouse.clear();
  EXPECT_TRUE(ToolkitTrayClick(window, 1, true));
  EXPECT_TRUE(ToolkitTrayClick(window, 1, false));
  EXPECT_FALSE(ToolkitTrayClick(window, 2, true));
  win::ProcessToolkitEvents();
  EXPECT_EQ(gMouse, (std::vector<LPARAM>{WM_LBUTTONDBLCLK, WM_RBUTTONUP}));
  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &d));
  EXPECT_FALSE(ToolkitTrayClick(window, 1, true));
  StopDesktopTray();
  DestroyWindow(window);
  win::StopWindowed();
}

}  // namespace
}  // namespace korvel::tray
