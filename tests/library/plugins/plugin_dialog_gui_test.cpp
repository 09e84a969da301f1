// "Day Information and Plugins" in a real window: opened modal, clicked through the toolkit's
// widgets and photographed.  Runs under Xvfb (scripts/test); skips without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/windows/message_box.h"
#include "platform/windows/window_state.h"
#include "platform/windows/wx/wx_backend.h"
#include "tests/library/plugins/plugin_dialog_fixture.h"

using namespace plugtest;
using namespace korvel::win;

namespace {

struct Seen {
  bool found = false;
  std::string caption, checkLabel, tabText;
  bool checkedAfterClick = false, eventPageShown = false, infoPageHidden = false, shot = false;
};
Seen g_seen;

HWND PluginDialog() {
  for (HWND w : TopLevelWindows())
    if (TemplateName(w) == "DLG_PLUGINS" && IsWindowVisible(w)) return w;
  return nullptr;
}

// Acts as the user once the modal dialog is up, one step a tick (the modal loop draws in
// between), then closes it with its Close button.
void ActOnDialog(HWND timerWindow, UINT, UINT_PTR id, DWORD) {
  static int tick = 0;
  HWND d = PluginDialog();
  if (!d) return;  // not shown yet: the timer comes again
  HWND info = GetDlgItem(d, kPlugInfoPage), events = GetDlgItem(d, kPlugEventPage);
  ++tick;
  if (tick == 1) {
    g_seen.found = true;
    g_seen.caption = GetWindowString(d);
    g_seen.checkLabel = ToolkitText(GetDlgItem(info, kInJewish));
    ToolkitClick(GetDlgItem(info, kInJewish));
    g_seen.checkedAfterClick = IsDlgButtonChecked(info, kInJewish) == BST_CHECKED;
    ToolkitSelect(GetDlgItem(d, kPlugTab), 1);
    g_seen.eventPageShown = IsWindowVisible(events) != FALSE;
    g_seen.infoPageHidden = IsWindowVisible(info) == FALSE;
    return;
  }
  if (tick >= 4 && !g_seen.shot) {
    std::filesystem::path shot = std::filesystem::path(KORVEL_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(shot);
    g_seen.shot = SaveWindowScreenshot(d, (shot / "plugin_dialog.png").string());
  }
  if (g_seen.shot || tick > 30) {
    KillTimer(timerWindow, id);
    ToolkitClick(GetDlgItem(d, kPlugClose));
  }
}

}  // namespace

TEST(PluginDialogGui, OpensAndWorksInARealWindow) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display";
  ASSERT_TRUE(StartWindowed());
  Tables tables;
  RecordingPlugin hebrew;
  tables.AddInfoPlugin("Standard information", nullptr, nullptr, {{"Sunrise and sunset"}, {"Moon phase", 0, kNoPosition}});
  tables.AddEventPlugin("Hebrew", &hebrew, &hebrew, {{"Purim"}, {"Pesach", "", 0}});
  PackedSettings packed;
  packed.Set(103, 0);
  int saves = 0;
  PluginDialogHost host;
  host.tables = tables.Get();
  host.packed = &packed;
  host.save = [&](const PluginTables&) { ++saves; };
  HWND timerWindow = CreateWindowA("Korvel", DefWindowProcA, FALSE);
  SetTimer(timerWindow, 1, 100, ActOnDialog);
  EXPECT_EQ(RunPluginDialog(timerWindow, host, nullptr), IDOK);
  EXPECT_TRUE(g_seen.found);
  EXPECT_EQ(g_seen.caption, "Day Information and Plugins");
  EXPECT_EQ(g_seen.checkLabel, "Include Jewish calendar date in header");
  EXPECT_TRUE(g_seen.checkedAfterClick);
  EXPECT_TRUE(g_seen.eventPageShown);
  EXPECT_TRUE(g_seen.infoPageHidden);
  EXPECT_TRUE(g_seen.shot);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(packed.Get(103), 1);  // the check box, stored on close
  DestroyWindow(timerWindow);
  StopWindowed();
  EXPECT_EQ(ToolkitAssertions(), 0) << "see the \"toolkit assertion failed\" lines above";
}
