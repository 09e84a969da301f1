// The undocked preview in a real window, driven by a real mouse and keyboard (xdotool on the
// test's X display): a right click on a day tile opens its menu, the keyboard chooses "&Flat day
// tiles", the setting changes and the window shows a fresh draw of it; a right click on the
// window background opens that element's menu, which is photographed for docs/preview.md.
// Skips without a display or xdotool.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/ui/preview/preview_window.h"
#include "platform/windows/wx/wx_backend.h"
#include "tests/support/real_input.h"

namespace {

using namespace korvel::ui;
using korvel::test::PointIn;
using korvel::test::Xdotool;

bool RightClickAt(POINT p) {
  return Xdotool({"mousemove", "--sync", std::to_string(p.x), std::to_string(p.y)}) && Xdotool({"click", "3"});
}

// The screen around the window, the open menu included, through ImageMagick's import.
bool PhotographScreen(const RECT& r, const std::string& path) {
  std::vector<char*> argv;
  std::vector<std::string> args = {"import", "-window", "root", "-crop",
                                   std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + "+" +
                                       std::to_string(r.left) + "+" + std::to_string(r.top),
                                   "+repage", path};
  std::string command;
  for (const std::string& a : args) command += "'" + a + "' ";
  return std::system(command.c_str()) == 0 && std::filesystem::exists(path);
}

TEST(PreviewInput, ARightClickedTilesMenuChangesTheTilesAndTheWindowRedraws) {
  if (!korvel::test::HaveRealInput()) GTEST_SKIP() << "no display or no xdotool";
  ASSERT_TRUE(korvel::win::StartWindowed());
  SettingsGroups settings(false, '/');
  PreviewHost host;
  host.settings = &settings;
  HWND owner = CreateWindowA("Korvel Options", DefWindowProcA, FALSE);
  HWND container = CreatePreviewContainer(owner, nullptr, host);
  ASSERT_NE(container, nullptr);
  SendMessageA(container, kPreviewToggleDock, 0, 0);  // the pop-up, "Korvel Preview Window"
  ASSERT_FALSE(PreviewDocked());
  HWND popup = PreviewWindow();
  ASSERT_NE(popup, nullptr);
  const int tile = CurrentPreviewModel()->Layout().TileOfDay(2);
  const std::filesystem::path shots = std::filesystem::path(KORVEL_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(shots);
  const std::string shot = (shots / "preview_menu.png").string();
  std::filesystem::remove(shot);

  int waited = 0;
  bool photographed = false;
  korvel::test::c_InputScript script;
  script.ThenWaitFor([&] { return korvel::test::IsShown(popup); }, 100)
      .Then([&] { return ++waited > 5; })
      .Then([&] { return RightClickAt(PointIn(GetDlgItem(popup, tile))); })
      .Then([&] { return ++waited > 10; })
      .Then([&] { return korvel::test::PressKeys({"Down", "Return"}); })
      .ThenWaitFor([&] { return settings.packed.Get(PackedSettings::ThreeDTiles) == 0; })
      .Then([&] { return ++waited > 15; })
      .Then([&] {
        RECT r = korvel::win::ToolkitScreenRect(popup);
        return RightClickAt(POINT{r.left + 4, r.top + 4});
      })
      .Then([&] { return ++waited > 22; })
      .Then([&] {
        RECT r = korvel::win::ToolkitScreenRect(popup);
        photographed = PhotographScreen(r, shot);
        return true;
      })
      .Then([&] { return korvel::test::PressKeys({"Escape"}); })
      .Then([&] { return ++waited > 26; });
  script.Start();
  korvel::test::SettleUntil([&] { return script.Finished(); }, 3000);
  EXPECT_TRUE(script.Finished()) << script.StepsDone();
  EXPECT_EQ(settings.packed.Get(PackedSettings::ThreeDTiles), 0);
  EXPECT_TRUE(photographed);

  // What the window shows is a fresh draw of the changed settings.
  PreviewModel fresh(settings, 0);
  const kv::canvas::Image& shown = CurrentPreviewModel()->Picture();
  long differ = 0;
  for (int y = 0; y < shown.Height(); ++y)
    for (int x = 0; x < shown.Width(); ++x) differ += shown.Pixel(x, y) != fresh.Picture().Pixel(x, y) ? 1 : 0;
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(korvel::win::ToolkitAssertions(), 0);

  DestroyWindow(container);
  DestroyWindow(owner);
  korvel::test::Settle(2);
  korvel::win::StopWindowed();
}

}  // namespace
