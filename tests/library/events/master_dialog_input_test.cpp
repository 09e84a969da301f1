// The master event list in a real window driven by a real mouse and keyboard (xdotool on the
// test's X display): a text filter typed into its field, then a row dragged to another place,
// which moves its event in the store.  Every visible label is checked for room for its text.
// Skips without a display or xdotool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/events/master_dialog.h"
#include "platform/windows/message_box.h"
#include "platform/windows/mouse.h"
#include "platform/windows/window_state.h"
#include "platform/windows/wx/wx_backend.h"
#include "tests/library/events/store_helpers.h"
#include "tests/support/real_input.h"

using namespace korvel::events;
using namespace korvel::win;
using korvel::test::ClickOn;
using korvel::test::Xdotool;

namespace {

// Looks the window up afresh on each call, because the script's steps run while the dialog comes
// and goes. It gives null until the dialog is visible.
HWND Master() {
  for (HWND w : TopLevelWindows())
    if (TemplateName(w) == "DLG_MASTER" && IsWindowVisible(w)) return w;
  return nullptr;
}

HWND List() { return GetDlgItem(Master(), kMelList); }

// Gives an empty text when the list has no window state, so a step waiting for certain rows simply
// does not match yet.
std::string Rows() {
  std::string out;
  c_Window* w = WindowState(List());
  if (!w) return out;
  for (const auto& item : w->items) out += (out.empty() ? "" : ",") + item.text;
  return out;
}

// The screen point at fraction fy of a row's height, a third into the list's width.
POINT RowPoint(int row, double fy) {
  // The item rectangle is relative to the list, so the list's screen position is added. With rows
  // of 20 pixels, row 2 at 0.8 lies 40 + 16 = 56 pixels below the list's top.
  RECT item{};
  SendMessageA(List(), LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  RECT list = ToolkitScreenRect(List());
  return POINT{list.left + (list.right - list.left) / 3,
               list.top + item.top + static_cast<LONG>((item.bottom - item.top) * fy)};
}

// The sync option makes xdotool wait until the pointer has moved, so a following button press
// lands at the new place.
bool MoveTo(POINT p) { return Xdotool({"mousemove", "--sync", std::to_string(p.x), std::to_string(p.y)}); }

}  // namespace

TEST(MasterDialogInput, ATypedFilterAndADragWithTheRealMouse) {
  if (!korvel::test::HaveRealInput()) GTEST_SKIP() << "no display or no xdotool";
  ASSERT_TRUE(StartWindowed());
  c_EventStore store;
  store.AddList("Personal");
  for (const char* text : {"Dentist", "Car service", "Birthday", "Anniversary", "Team meeting"})
    korvel::testing::AddEvent(store, text, 3, 14, 2025);
  MasterListHost host;
  host.dialog.store = &store;
  host.dialog.currentDate = c_Date(3, 5, 2025);

  std::string filtered, dragCursor, afterDrop;
  std::vector<std::string> clipped;
  korvel::test::c_InputScript script;
  script.Then([] { return korvel::test::IsShown(Master()) && korvel::test::IsShown(List()); })
      .Then([&] {
        clipped = LayoutFaults(Master());
        // Dragging needs store order, so the alphabetical tick has to go before the rows are
        // touched.
        return ClickOn(GetDlgItem(Master(), kMelAlphabetize), 0.1);
      })
      .ThenWaitFor([] { return IsDlgButtonChecked(Master(), kMelAlphabetize) == BST_UNCHECKED; })
      .Then([] { return ClickOn(GetDlgItem(Master(), kMelTextOn), 0.1); })
      .ThenWaitFor([] { return IsWindowEnabled(GetDlgItem(Master(), kMelText)) != FALSE; })
      .Then([] { return ClickOn(GetDlgItem(Master(), kMelText)); })
      .Then([] { return korvel::test::TypeText("A"); })
      .ThenWaitFor([] { return Rows() == "Car service,Birthday,Anniversary,Team meeting"; })
      .Then([&] {
        // The typed "A" also matches a small "a"; of the five events just "Dentist" has none and
        // disappears.
        filtered = Rows();
        return MoveTo(RowPoint(0, 0.5)) && Xdotool({"mousedown", "1"});
      })
      .Then([] { return MoveTo(RowPoint(1, 0.5)); })
      .Then([] { return MoveTo(RowPoint(2, 0.5)); })
      .Then([&] {
        // Read while the button is still down, as the drag cursor belongs to the drag itself.
        dragCursor = CursorOf(GetCursor()).picture;
        // The lower part of row 2 means the gap after it, so "Car service" lands behind
        // "Anniversary".
        return MoveTo(RowPoint(2, 0.8));
      })
      .Then([] { return Xdotool({"mouseup", "1"}); })
      .ThenWaitFor([] { return Rows() == "Birthday,Anniversary,Car service,Team meeting"; })
      .Then([&] {
        afterDrop = Rows();
        return ClickOn(GetDlgItem(Master(), IDOK));
      });
  // Must start before the dialog, because RunMasterList returns after the script's last step has
  // clicked OK.
  script.Start();
  EXPECT_EQ(RunMasterList(nullptr, host), 1);
  EXPECT_TRUE(script.Finished()) << "steps done: " << script.StepsDone();

  // The front element is read just when the check fails, which means the vector is not empty.
  EXPECT_TRUE(clipped.empty()) << clipped.front();
  EXPECT_EQ(filtered, "Car service,Birthday,Anniversary,Team meeting");
  EXPECT_EQ(dragCursor, "CUR_DRAG");
  EXPECT_EQ(afterDrop, "Birthday,Anniversary,Car service,Team meeting");
  // "Dentist" was filtered out and keeps its place at the head, although the drag took place among
  // the filtered rows. The backward walk below checks the links the other way.
  EXPECT_EQ(korvel::testing::ChainTexts(store), "Dentist,Birthday,Anniversary,Car service,Team meeting");
  EXPECT_EQ(korvel::testing::ChainTextsBackwards(store), "Dentist,Birthday,Anniversary,Car service,Team meeting");
  EXPECT_TRUE(host.changed);
  EXPECT_EQ(ToolkitAssertions(), 0);
  StopWindowed();
}
