// The notification area: add, change, change the tooltip, delete, and the mouse's messages.
#include "platform/tray/tray.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/windows/headless.h"
#include "platform/windows/window.h"

namespace korvel::tray {
namespace {

// Data puts this number in each record and Proc picks it out, so gMouse holds tray messages and
// nothing else the window receives.
constexpr UINT kCallback = 0x8064;
// Pairs of icon id and mouse message, in order of arrival. It outlives a test, so a test that
// reads it clears it first.
std::vector<std::pair<WPARAM, LPARAM>> gMouse;

LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kCallback) gMouse.emplace_back(wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

// Keeps one line per call in order, so a test can check both what reached the backend and what did
// not. An added icon and a changed one both arrive through Shown.
struct RecordingBackend : c_TrayBackend {
  void Shown(const TrayIconState& icon) override { events.push_back("shown " + icon.tip); }
  void Removed(HWND, UINT id) override { events.push_back("removed " + std::to_string(id)); }
  std::vector<std::string> events;
};

// Fills the tip, icon and callback fields whatever the flags say, so the flags alone decide which
// of them count. The change below that carries the tip "ignored" without NIF_TIP relies on this.
NOTIFYICONDATAA Data(HWND window, UINT flags, const char* tip = "",
                     const kv::canvas::Image* icon = nullptr) {
  NOTIFYICONDATAA d;
  d.hWnd = window;
  d.uID = 7;
  d.uFlags = flags;
  d.uCallbackMessage = kCallback;
  d.hIcon = icon;
  std::strncpy(d.szTip, tip, sizeof d.szTip - 1);
  return d;
}

TEST(Tray, AnIconLivesFromAddToDelete) {
  win::c_HeadlessUi ui;
  RecordingBackend backend;
  // The backend lives on this test's stack, so the previous one has to be put back before the test
  // returns.
  c_TrayBackend* previous = SetTrayBackend(&backend);
  gMouse.clear();
  HWND window = CreateWindowA("hidden", Proc, FALSE);
  kv::canvas::Image red(16, 16, kv::canvas::Rgb(255, 0, 0));
  kv::canvas::Image green(16, 16, kv::canvas::Rgb(0, 255, 0));

  NOTIFYICONDATAA d = Data(window, NIF_TIP | NIF_ICON, "first", &green);
  EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &d));  // nothing to change yet
  d = Data(window, NIF_MESSAGE | NIF_ICON | NIF_TIP, "Latest temperature", &red);
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &d));  // already there
  red = kv::canvas::Image(16, 16, kv::canvas::Rgb(0, 0, 255));  // the icon was copied
  const TrayIconState* icon = FindTrayIcon(window, 7);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->icon.Pixel(3, 3), kv::canvas::Rgb(255, 0, 0));

  d = Data(window, NIF_TIP, "Temperature at noon");
  ASSERT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &d));
  // Looked up afresh after each change instead of reusing the earlier pointer, so the test doesn't
  // depend on the entry staying in place.
  EXPECT_EQ(FindTrayIcon(window, 7)->tip, "Temperature at noon");
  EXPECT_EQ(FindTrayIcon(window, 7)->icon.Pixel(3, 3), kv::canvas::Rgb(255, 0, 0));  // kept
  d = Data(window, NIF_ICON, "ignored", &green);
  ASSERT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &d));
  EXPECT_EQ(FindTrayIcon(window, 7)->icon.Pixel(3, 3), kv::canvas::Rgb(0, 255, 0));
  EXPECT_EQ(FindTrayIcon(window, 7)->tip, "Temperature at noon");

  // The two changes above came without NIF_MESSAGE, so these clicks also show that the callback
  // given at NIM_ADD is kept.
  EXPECT_TRUE(ClickTrayIcon(window, 7, WM_LBUTTONDBLCLK));
  EXPECT_TRUE(ClickTrayIcon(window, 7, WM_RBUTTONUP));
  EXPECT_FALSE(ClickTrayIcon(window, 8, WM_RBUTTONUP));
  // Messages are compared only after the queue has been pumped. The click on id 8 found no icon
  // and must add nothing to the list.
  win::PumpMessages();
  EXPECT_EQ(gMouse, (std::vector<std::pair<WPARAM, LPARAM>>{{7, WM_LBUTTONDBLCLK}, {7, WM_RBUTTONUP}}));

  // No flags are needed to delete: the window and the id name the icon.
  d = Data(window, 0);
  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &d));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &d));
  EXPECT_FALSE(FindTrayIcon(window, 7));
  // Four events for the four calls that succeeded: the add, the new tip, the new picture and the
  // delete. The refused calls and the clicks leave no trace. The third line repeats the second
  // because only the picture changed.
  EXPECT_EQ(backend.events, (std::vector<std::string>{"shown Latest temperature",
                                                      "shown Temperature at noon",
                                                      "shown Temperature at noon", "removed 7"}));
  SetTrayBackend(previous);
  DestroyWindow(window);
}

TEST(Tray, NoIconForAMissingWindowAndAllGoWhenTheAreaRestarts) {
  win::c_HeadlessUi ui;
  // A handle that belongs to no window.
  NOTIFYICONDATAA d = Data(reinterpret_cast<HWND>(0x7ffffff0), NIF_TIP, "x");
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &d));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, nullptr));
  HWND window = CreateWindowA("hidden", Proc, FALSE);
  d = Data(window, NIF_TIP, "x");
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));
  // The same window may own several icons; the id tells them apart.
  d.uID = 8;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));
  EXPECT_EQ(HeadlessTrayIcons().size(), 2u);
  ClearTrayIcons();
  EXPECT_TRUE(HeadlessTrayIcons().empty());
  d = Data(window, NIF_TIP, "y");
  // A change doesn't bring back an icon that was cleared; it has to be added again.
  EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &d));
  DestroyWindow(window);
}

}  // namespace
}  // namespace korvel::tray
