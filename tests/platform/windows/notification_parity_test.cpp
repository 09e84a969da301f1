// The same user action gives the same notifications, in the same order and with the same
// parameters, on both backends: performed by the headless driver on one, by a real mouse and
// keyboard (xdotool on the test's X display) on the wx backend, and compared.  One row a kind of
// control.  Skips without a display or xdotool.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/windows/dialog_template.h"
#include "platform/windows/headless.h"
#include "platform/windows/window_state.h"
#include "platform/windows/wx/wx_backend.h"
#include "tests/support/real_input.h"

namespace {

using namespace korvel::win;
using korvel::test::ClickAt;
using korvel::test::Middle;
using korvel::test::TreeItemNamed;
using korvel::test::ClickOn;

// Runs a table of user actions twice against one dialog template and compares what its procedure
// heard. RecordingProc turns notifications into strings in g_heard, which both passes share. The
// headless pass comes first and stores a copy per row; the windowed pass then walks the same rows
// by index, between StartWindowed and StopWindowed, and checks its record against the stored one.
// Both passes create a fresh dialog for a row, so the state left by one action does not reach the
// next.
constexpr int kButton = 10, kCheck = 11, kRadioOne = 12, kRadioTwo = 13, kEdit = 14, kDropDown = 15,
              kList = 16, kSpin = 17, kTab = 18, kTree = 19, kCombo = 20;

const DialogTemplate kParity{
    "DLG_NOTIFYPARITY", "Notifications", 260, 170,
    {
        {kButton, ControlKind::Button, "Press", 6, 6, 50, 14, WS_TABSTOP},
        {kCheck, ControlKind::CheckBox, "Check", 6, 24, 60, 10, WS_TABSTOP},
        {kRadioOne, ControlKind::RadioButton, "One", 6, 38, 40, 10, WS_TABSTOP | WS_GROUP},
        {kRadioTwo, ControlKind::RadioButton, "Two", 50, 38, 40, 10},
        {kEdit, ControlKind::Edit, "", 6, 52, 80, 12, WS_TABSTOP},
        {kDropDown, ControlKind::DropDownList, "", 6, 70, 80, 60, WS_TABSTOP},
        {kList, ControlKind::ListBox, "", 110, 6, 80, 50, WS_TABSTOP | LBS_NOTIFY},
        {kSpin, ControlKind::Spin, "", 200, 6, 12, 20},
        {kTab, ControlKind::Tab, "", 110, 62, 140, 24, WS_TABSTOP},
        {kTree, ControlKind::Tree, "", 6, 90, 120, 74, WS_TABSTOP | WS_BORDER},
        {kCombo, ControlKind::ComboBox, "", 140, 100, 90, 60, WS_TABSTOP},
    }};
KORVEL_DIALOG_TEMPLATE(kParity);

std::vector<std::string> g_heard;

// Writes ids, codes and values as text and leaves out window handles, which differ between two
// dialogs; that lets the records be compared with ==.
INT_PTR RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      for (const char* item : {"Alpha", "Beta", "Gamma"}) {
        SendDlgItemMessageA(dialog, kDropDown, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendDlgItemMessageA(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
      }
      // Alpha starts selected, so picking index 1 is a real change and lies exactly one step down.
      SendDlgItemMessageA(dialog, kDropDown, CB_SETCURSEL, 0, 0);
      SendDlgItemMessageA(dialog, kSpin, UDM_SETRANGE32, 0, 10);
      for (const char* tab : {"First", "Second"}) {
        TCITEMA item;
        item.pszText = tab;
        // Index 9 lies past the end for both tabs; the tab row counts on them keeping this order,
        // with Second at index 1.
        SendDlgItemMessageA(dialog, kTab, TCM_INSERTITEMA, 9, reinterpret_cast<LPARAM>(&item));
      }
      HWND tree = GetDlgItem(dialog, kTree);
      TVINSERTSTRUCTA in;
      in.hParent = TVI_ROOT;
      in.item.pszText = "Plug-in";
      in.item.checked = 0;
      auto root = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&in)));
      for (const char* child : {"First event", "Second event"}) {
        in.hParent = root;
        in.item.pszText = child;
        SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&in));
      }
      // Drops whatever the filling above caused. The headless pass acts straight after creation
      // without clearing again, so its record depends on this line.
      g_heard.clear();
      return TRUE;
    }
    case WM_COMMAND:
      // Which control has the focus when the action starts is each backend's own affair.
      if (HIWORD(wParam) == EN_SETFOCUS || HIWORD(wParam) == EN_KILLFOCUS) return FALSE;
      // The id is in the low word and the code in the high word: a click on kButton, with
      // BN_CLICKED being 0, reads "command 10 0".
      g_heard.push_back("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
      return FALSE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      std::string heard = "notify " + std::to_string(header->idFrom) + " " + std::to_string(header->code);
      // The larger NMUPDOWN is there for this code, so the cast has to wait for the test.
      if (header->code == UDN_DELTAPOS) {
        auto* change = reinterpret_cast<NMUPDOWN*>(lParam);
        heard += " pos " + std::to_string(change->iPos) + " delta " + std::to_string(change->iDelta);
      }
      g_heard.push_back(heard);
      return FALSE;
    }
    case WM_VSCROLL:
      // The high word is the position; the scroll request in the low word is not recorded. The
      // control's handle is turned into its id so that the two passes can match.
      g_heard.push_back("vscroll " + std::to_string(GetDlgCtrlID(reinterpret_cast<HWND>(lParam))) + " " +
                        std::to_string(HIWORD(wParam)));
      return FALSE;
    default:
      return FALSE;
  }
}


struct Case {
  const char* kind;
  std::function<void(c_DialogDriver&)> headless;
  std::function<bool(HWND dialog)> real;
  std::size_t expected;  // how many notifications the action gives (a row that hears none proves nothing)
};

TEST(NotificationParity, EachKindOfControlTellsItsDialogTheSameOnBothBackends) {
  if (!korvel::test::HaveRealInput()) GTEST_SKIP() << "no display or no xdotool";
  auto item = [](HWND d, int id) { return GetDlgItem(d, id); };
  const Case cases[] = {
      {"button click", [](c_DialogDriver& d) { d.Click(kButton); }, [&](HWND d) { return ClickOn(item(d, kButton)); }, 1},
      {"check box click", [](c_DialogDriver& d) { d.Click(kCheck); },
       [&](HWND d) { return ClickOn(item(d, kCheck), 0.15); }, 1},
      {"radio button click", [](c_DialogDriver& d) { d.Click(kRadioTwo); },
       [&](HWND d) { return ClickOn(item(d, kRadioTwo), 0.15); }, 1},
      {"edit typing", [](c_DialogDriver& d) { d.Keys(kEdit, "ab"); },
       [&](HWND d) { return ClickOn(item(d, kEdit)) && korvel::test::TypeText("ab"); }, 2},
      {"combo box typing", [](c_DialogDriver& d) { d.Keys(kCombo, "xy"); },
       [&](HWND d) { return ClickOn(item(d, kCombo), 0.3) && korvel::test::TypeText("xy"); }, 2},
      {"drop-down list selection", [](c_DialogDriver& d) { d.Select(kDropDown, 1); },
       [&](HWND d) {
         // Button 5 is the wheel turned down in X. One notch goes from Alpha to Beta, the same
         // step as Select(kDropDown, 1). The --sync option waits for the pointer to arrive, so the
         // wheel does not turn over something else.
         return korvel::test::Xdotool({"mousemove", "--sync", std::to_string(Middle(ToolkitScreenRect(item(d, kDropDown))).x),
                                       std::to_string(Middle(ToolkitScreenRect(item(d, kDropDown))).y)}) &&
                korvel::test::Xdotool({"click", "5"});
       },
       1},
      {"list box selection", [](c_DialogDriver& d) { d.Select(kList, 1); },
       [&](HWND d) { return ClickAt(Middle(ToolkitItemRect(item(d, kList), 1))); }, 1},
      {"spin up", [](c_DialogDriver& d) { d.Spin(kSpin, 1); }, [&](HWND d) { return ClickOn(item(d, kSpin), 0.5, 0.25); }, 2},
      {"spin down", [](c_DialogDriver& d) { d.Spin(kSpin, -1); }, [&](HWND d) { return ClickOn(item(d, kSpin), 0.5, 0.75); }, 2},
      {"tab change", [](c_DialogDriver& d) { d.Select(kTab, 1); },
       [&](HWND d) { return ClickAt(Middle(ToolkitItemRect(item(d, kTab), 1))); }, 2},
      {"tree selection", [](c_DialogDriver& d) { d.SelectTreeItem(kTree, "Second event"); },
       [&](HWND d) {
         HWND tree = item(d, kTree);
         return ClickAt(Middle(ToolkitTreeItemRect(tree, TreeItemNamed(tree, "Second event"), false)));
       },
       1},
      {"tree check mark", [](c_DialogDriver& d) { d.ClickTreeCheck(kTree, "First event"); },
       [&](HWND d) {
         HWND tree = item(d, kTree);
         // True asks for the check mark's rectangle; the selection row above passes false and aims
         // at the item itself.
         return ClickAt(Middle(ToolkitTreeItemRect(tree, TreeItemNamed(tree, "First event"), true)));
       },
       1},
  };

  std::vector<std::vector<std::string>> headless;
  {
    c_HeadlessUi ui;
    for (const Case& c : cases) {
      HWND dialog = CreateDialogParamA("DLG_NOTIFYPARITY", nullptr, RecordingProc, 0);
      ASSERT_NE(dialog, nullptr);
      c_DialogDriver d(dialog);
      c.headless(d);
      // Copied before DestroyWindow, so closing adds nothing, and before the next WM_INITDIALOG
      // empties the list.
      headless.push_back(g_heard);
      DestroyWindow(dialog);
    }
  }

  ASSERT_TRUE(StartWindowed());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.kind);
    HWND dialog = CreateDialogParamA("DLG_NOTIFYPARITY", nullptr, RecordingProc, 0);
    ASSERT_NE(dialog, nullptr);
    // A real pointer needs the controls on screen, so the row waits for the tree to be shown
    // before it asks for a rectangle.
    ASSERT_TRUE(korvel::test::SettleUntil([&] { return korvel::test::IsShown(GetDlgItem(dialog, kTree)); }));
    korvel::test::Settle(20);
    // Showing the window may have brought notifications of its own; from here the record is meant
    // to hold the action alone.
    g_heard.clear();
    ASSERT_TRUE(c.real(dialog));
    korvel::test::SettleUntil([&] { return g_heard.size() >= c.expected; });
    // Gives a surplus notification time to arrive; with an expected count of 1, a second one sent
    // late would otherwise go unseen.
    korvel::test::Settle(20);
    // Without the count, two empty records would compare equal and the row would pass.
    EXPECT_EQ(headless[i].size(), c.expected);
    EXPECT_EQ(g_heard, headless[i]);
    DestroyWindow(dialog);
    korvel::test::Settle(5);
  }
  StopWindowed();
}

}  // namespace
