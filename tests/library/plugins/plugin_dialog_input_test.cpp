// "Day Information and Plugins" driven by a real mouse and keyboard (xdotool on the test's X
// display): the event tree's check boxes toggle by a click on the box, by Space and by a
// double-click; selecting an event or a plug-in shows its values and enables "Setup Plugin...".
// Skips without a display or xdotool.
#include <gtest/gtest.h>

#include <string>

#include "platform/windows/message_box.h"
#include "platform/windows/window_state.h"
#include "platform/windows/wx/wx_backend.h"
#include "tests/library/plugins/plugin_dialog_fixture.h"
#include "tests/support/real_input.h"

using namespace plugtest;
using namespace korvel::win;
using korvel::test::ClickAt;
using korvel::test::Middle;
using korvel::test::TreeItemNamed;
using korvel::test::ClickOn;
using korvel::test::PressKeys;

namespace {

HWND PluginDialog() {
  for (HWND w : TopLevelWindows())
    if (TemplateName(w) == "DLG_PLUGINS" && IsWindowVisible(w)) return w;
  return nullptr;
}

HWND EventPage() { return GetDlgItem(PluginDialog(), kPlugEventPage); }
HWND EventTree() { return GetDlgItem(EventPage(), kEvTree); }


bool ClickTreeText(const std::string& item, int clicks = 1) {
  return ClickAt(Middle(ToolkitTreeItemRect(EventTree(), TreeItemNamed(EventTree(), item), false)), clicks);
}

// What the page shows at one moment.
struct Seen {
  std::string title, name, lookahead, group;
  bool nameShown = false, setupEnabled = false;
  int marks[5] = {-9, -9, -9, -9, -9};  // Hebrew, Purim, Pesach, Season, Spring as the widget shows them
  std::string labels[5];
};

Seen Look() {
  Seen s;
  HWND p = EventPage();
  s.title = ToolkitText(GetDlgItem(p, kEvTitle));
  s.name = ToolkitText(GetDlgItem(p, kEvName));
  s.nameShown = IsWindowVisible(GetDlgItem(p, kEvName)) != FALSE;
  s.lookahead = GetWindowString(GetDlgItem(p, kEvLookahead));
  s.group = GetWindowString(GetDlgItem(p, kEvGroup));
  s.setupEnabled = IsWindowEnabled(GetDlgItem(p, kEvSetup)) != FALSE;
  const char* items[5] = {"(\xA7)  Hebrew", "Purim", "Pesach", "Season", "First day of Spring"};
  for (int i = 0; i < 5; ++i) {
    s.marks[i] = ToolkitTreeMark(EventTree(), TreeItemNamed(EventTree(), items[i]));
    s.labels[i] = ToolkitTreeText(EventTree(), TreeItemNamed(EventTree(), items[i]));
  }
  return s;
}

}  // namespace

TEST(PluginDialogInput, TreeChecksAndSelectionFollowTheMouseAndKeyboard) {
  if (!korvel::test::HaveRealInput()) GTEST_SKIP() << "no display or no xdotool";
  ASSERT_TRUE(StartWindowed());
  Tables tables;
  RecordingPlugin hebrew, season;
  tables.AddInfoPlugin("Standard information", nullptr, nullptr, {{"Sunrise and sunset"}});
  EventPluginEntry& h = tables.AddEventPlugin("Hebrew", &hebrew, &hebrew, {{"Purim", "", 1, 7}, {"Pesach", "", 0, 7}});
  EventPluginEntry& s = tables.AddEventPlugin("Season", &season, nullptr, {{"First day of Spring", "", 1, 3}});
  PackedSettings packed;
  PluginDialogHost host;
  host.tables = tables.Get();
  host.packed = &packed;
  PluginEventRecord* purim = host.tables.events[0].firstEvent;
  PluginEventRecord* pesach = purim->next;
  PluginEventRecord* spring = host.tables.events[1].firstEvent;
  (void)h;
  (void)s;

  Seen afterEvent, afterRoot, afterBox, afterSpace, afterDouble;
  korvel::test::c_InputScript script;
  auto title = [](const char* text) { return [text] { return Look().title == text; }; };
  auto mark = [](int item, int value) { return [item, value] { return Look().marks[item] == value; }; };
  script.Then([] { return korvel::test::IsShown(PluginDialog()); })
      .Then([] { return ClickAt(Middle(ToolkitItemRect(GetDlgItem(PluginDialog(), kPlugTab), 1))); })
      .Then([] { return korvel::test::IsShown(EventTree()) && ClickTreeText("Pesach"); })
      .ThenWaitFor(title("Pesach"))
      .Then([&] { afterEvent = Look(); return ClickTreeText("(\xA7)  Hebrew"); })
      .ThenWaitFor(title("Hebrew (all events)"))
      .Then([&] {
        afterRoot = Look();
        return ClickAt(Middle(ToolkitTreeItemRect(EventTree(), TreeItemNamed(EventTree(), "Pesach"), true)));
      })
      .ThenWaitFor(mark(2, 1))
      .Then([&] { afterBox = Look(); return ClickTreeText("Purim"); })
      .ThenWaitFor(title("Purim"))
      .Then([] { return PressKeys({"space"}); })
      .ThenWaitFor(mark(1, 0))
      .Then([&] { afterSpace = Look(); return ClickTreeText("Season", 2); })
      .ThenWaitFor(mark(3, 0))
      .Then([&] { afterDouble = Look(); return ClickOn(GetDlgItem(PluginDialog(), kPlugClose)); });
  script.Start();
  EXPECT_EQ(RunPluginDialog(nullptr, host, nullptr), IDOK);
  ASSERT_TRUE(script.Finished()) << "steps done: " << script.StepsDone();

  // Selecting an event shows its values; "Setup Plugin..." stays off for an event.
  EXPECT_EQ(afterEvent.title, "Pesach");
  EXPECT_TRUE(afterEvent.nameShown);
  EXPECT_EQ(afterEvent.name, "Pesach");
  EXPECT_EQ(afterEvent.lookahead, "7");
  EXPECT_EQ(afterEvent.group, "(None)");
  EXPECT_FALSE(afterEvent.setupEnabled);
  // Selecting a plug-in with a setup window shows its shared values and enables the button.
  EXPECT_EQ(afterRoot.title, "Hebrew (all events)");
  EXPECT_FALSE(afterRoot.nameShown);
  EXPECT_EQ(afterRoot.lookahead, "7");
  EXPECT_TRUE(afterRoot.setupEnabled);
  // Real three-state check boxes, the texts without marks of their own.
  EXPECT_EQ(afterRoot.marks[0], 2);
  EXPECT_EQ(afterRoot.labels[0], "(\xA7)  Hebrew");
  EXPECT_EQ(afterRoot.labels[2], "Pesach");
  // A click on Pesach's box checks it, and with it its plug-in.
  EXPECT_EQ(afterBox.marks[2], 1);
  EXPECT_EQ(afterBox.marks[0], 1);
  // Space on Purim unchecks it: the plug-in is half-checked again.
  EXPECT_EQ(afterSpace.marks[1], 0);
  EXPECT_EQ(afterSpace.marks[0], 2);
  // A double-click on the checked Season plug-in unchecks its events.
  EXPECT_EQ(afterDouble.marks[3], 0);
  EXPECT_EQ(afterDouble.marks[4], 0);
  EXPECT_EQ(purim->use, 0);
  EXPECT_EQ(pesach->use, 1);
  EXPECT_EQ(spring->use, 0);
  StopWindowed();
}
