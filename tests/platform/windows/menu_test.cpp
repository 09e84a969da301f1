// Pop-up menus: marks, the chosen command, templates by module, and the right click.
#include "platform/windows/menu.h"

#include <gtest/gtest.h>

#include "platform/windows/dialog_template.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "platform/windows/mouse.h"
#include "platform/windows/window.h"

namespace {

using namespace korvel::win;

enum : UINT { kOpen = 101, kSave = 102, kSmall = 111, kMedium = 112, kLarge = 113, kGrid = 120,
              kCut = 131, kCopy = 132, kOff = 140 };

// The tests also address items by position, separators included: kGrid is 7, the Edit submenu 8
// and kOff 9. An item added in the middle shifts those numbers and the count of 10.
const MenuTemplate kElementMenu{
    "MNU_TESTELEMENT",
    {{kOpen, "&Open...\tCtrl+O"},
     {kSave, "&Save"},
     {0, "", MF_SEPARATOR},
     {kSmall, "S&mall"},
     {kMedium, "M&edium"},
     {kLarge, "&Large"},
     {0, "", MF_SEPARATOR},
     {kGrid, "Show &grid", MF_CHECKED},
     {0, "&Edit", MF_POPUP, {{kCut, "Cu&t\tCtrl+X"}, {kCopy, "&Copy\tCtrl+C"}}},
     {kOff, "Not now", MF_GRAYED}}};
KORVEL_MENU_TEMPLATE(kElementMenu);

// Commands that reached OwnerProc, each with its window. The vector is global, so a test clears it
// before use.
std::vector<std::pair<HWND, WPARAM>> g_commands;
LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) g_commands.emplace_back(window, wParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

struct Track {
  MenuPick pick;
  UINT returned;  // TrackPopupMenu's answer with TPM_RETURNCMD
};

TEST(Menus, TheChosenCommandIsReturnedOnlyForAnItemAPersonCouldChoose) {
  const Track cases[] = {
      {MenuPick("Open..."), kOpen},          // the text as read: no "&", no accelerator
      {MenuPick("&Open...\tCtrl+O"), 0},     // the raw text is not what a person reads
      {MenuPick(kSave), kSave},
      {MenuPick("Copy"), kCopy},             // inside the submenu
      {MenuPick("Not now"), 0},              // greyed: the menu is dismissed
      {MenuPick(kOff), 0},
      {MenuPick("Edit"), 0},                 // a submenu is no command
      {MenuPick(999), 0},
  };
  for (const Track& c : cases) {
    c_HeadlessUi ui;
    // The loaded menu is a bar, and the pop-up is its submenu 0. Destroying the bar destroys the
    // pop-up with it.
    HMENU bar = LoadMenuA(ThisModule(), "MNU_TESTELEMENT");
    ASSERT_NE(bar, nullptr);
    // The pick is queued first, since TrackPopupMenu does not return until the menu has been
    // answered.
    ui.PickMenuItems({c.pick});
    EXPECT_EQ(TrackPopupMenu(GetSubMenu(bar, 0), TPM_RETURNCMD, 10, 20, 0, nullptr, nullptr),
              static_cast<BOOL>(c.returned))
        << c.pick.text << c.pick.id;
    ASSERT_EQ(ui.Menus().size(), 1u);
    EXPECT_EQ(ui.Menus()[0].chosen, c.returned);
    EXPECT_EQ(ui.Menus()[0].at.x, 10);
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(bar));
  }
}

TEST(Menus, AnUnscriptedMenuIsDismissedAndWithoutReturnCmdTheChoiceIsPosted) {
  c_HeadlessUi ui;
  g_commands.clear();
  HWND owner = CreateWindowA("owner", OwnerProc, FALSE);
  HMENU popup = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuA(popup, MF_STRING, kOpen, "Open"));
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
  ui.PickMenuItems({"Open"});
  // Without TPM_RETURNCMD the result says only that the call succeeded; the command goes to the
  // owner's queue as WM_COMMAND and arrives when messages are pumped.
  EXPECT_EQ(TrackPopupMenu(popup, 0, 0, 0, 0, owner, nullptr), TRUE);
  EXPECT_TRUE(g_commands.empty());  // posted, not sent
  PumpMessages();
  ASSERT_EQ(g_commands.size(), 1u);
  EXPECT_EQ(g_commands[0], std::make_pair(owner, MAKEWPARAM(kOpen, 0)));
  EXPECT_EQ(TrackPopupMenu(nullptr, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
  DestroyMenu(popup);
  DestroyWindow(owner);
}

TEST(Menus, MarksAndStatesChangeAsAskedAndReportThePreviousState) {
  c_HeadlessUi ui;
  HMENU bar = LoadMenuA(ThisModule(), "MNU_TESTELEMENT");
  HMENU m = GetSubMenu(bar, 0);
  EXPECT_EQ(GetMenuItemCount(m), 10);
  EXPECT_EQ(GetMenuItemID(m, 0), kOpen);
  EXPECT_EQ(GetMenuItemID(m, 2), 0u);            // separator
  EXPECT_EQ(GetMenuItemID(m, 8), 0xFFFFFFFFu);   // submenu
  EXPECT_NE(GetSubMenu(m, 8), nullptr);
  EXPECT_EQ(GetMenuState(m, kGrid, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);

  // CheckMenuItem returns the mark as it was before the call: first the template's MF_CHECKED,
  // then MF_UNCHECKED left by the call just made. The third call reaches the same item by position
  // 7 and checks it again.
  EXPECT_EQ(CheckMenuItem(m, kGrid, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(m, kGrid, MF_BYCOMMAND | MF_UNCHECKED), MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(m, 7, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(m, 999, MF_CHECKED), 0xFFFFFFFFu);
  EXPECT_EQ(CheckMenuItem(m, kCut, MF_CHECKED), MF_UNCHECKED);  // by command, in the submenu

  // The mark moves from Medium to Large. The third call fails because kOpen (101) lies outside 111
  // to 113, and it leaves Large marked, as the table below expects.
  EXPECT_TRUE(CheckMenuRadioItem(m, kSmall, kLarge, kMedium, MF_BYCOMMAND));
  EXPECT_TRUE(CheckMenuRadioItem(m, kSmall, kLarge, kLarge, MF_BYCOMMAND));
  EXPECT_FALSE(CheckMenuRadioItem(m, kSmall, kLarge, kOpen, MF_BYCOMMAND));  // outside the range
  EXPECT_EQ(EnableMenuItem(m, kOff, MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(m, kSave, MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
  EXPECT_EQ(EnableMenuItem(m, 999, MF_GRAYED), -1);

  ui.PickMenuItems({"Save"});
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr), 0);  // now greyed
  // Copied from the record of the menu just tracked, so the checks below cover what would have
  // been shown and not only what the menu calls return.
  const std::vector<MenuItemState> shown = ui.Menus().back().items;
  struct Mark {
    std::size_t position;
    bool checked, radio, enabled;
  } marks[] = {{1, false, false, false}, {3, false, false, true}, {4, false, true, true},
               {5, true, true, true},   {7, true, false, true},  {9, false, false, true}};
  for (const Mark& k : marks) {
    EXPECT_EQ(shown[k.position].checked, k.checked) << k.position;
    // The radio flag counts only on a checked item. Medium was marked and then unmarked, so its
    // entry has radio without checked, and the test passes whether or not the flag itself was
    // cleared.
    EXPECT_EQ(shown[k.position].checked && shown[k.position].radio, k.checked && k.radio) << k.position;
    EXPECT_EQ(shown[k.position].enabled, k.enabled) << k.position;
  }
  EXPECT_TRUE(shown[8].popup);
  EXPECT_EQ(shown[8].items[0].text, "Cu&t\tCtrl+X");
  EXPECT_TRUE(shown[8].items[0].checked);
  DestroyMenu(bar);
}

TEST(Menus, PlainTextDropsTheMnemonicAndTheAcceleratorText) {
  // A single "&" goes, "&&" becomes one "&", and the text is cut at the tab. A lone "&" at the end
  // also disappears.
  const std::pair<const char*, const char*> cases[] = {
      {"&Open...\tCtrl+O", "Open..."}, {"Save && Close", "Save & Close"}, {"Cle&ar", "Clear"},
      {"plain", "plain"}, {"trailing&", "trailing"}, {"", ""}};
  for (const auto& [raw, plain] : cases) EXPECT_EQ(PlainMenuText(raw), plain) << raw;
}

TEST(Menus, TemplatesOfTheSameNameStayApartByModule) {
  c_HeadlessUi ui;
  // These handles serve only as keys that keep the two templates called MNU_TWIN apart.
  HINSTANCE library = reinterpret_cast<HINSTANCE>(0x10000);
  HINSTANCE plugin = reinterpret_cast<HINSTANCE>(0x20000);
  RegisterMenuTemplate(library, {"MNU_TWIN", {{40001, "&What's This?"}}});
  RegisterMenuTemplate(plugin, {"MNU_TWIN", {{32771, "Setup Weather Plugin..."}, {32772, "Refresh"}}});
  struct Case {
    HINSTANCE module;
    int count;
    UINT first;
  } cases[] = {{library, 1, 40001}, {plugin, 2, 32771}};
  for (const Case& c : cases) {
    HMENU bar = LoadMenuA(c.module, "MNU_TWIN");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(bar, 0)), c.count);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(bar, 0), 0), c.first);
    DestroyMenu(bar);
  }
  // A menu name known only to another module gives null; there is no fallback. Dialog templates do
  // have one, as DialogTemplatesOfTheSameNameTakeTheCallersModule shows.
  EXPECT_EQ(LoadMenuA(ThisModule(), "MNU_TWIN"), nullptr);
  EXPECT_EQ(LoadMenuA(library, "MNU_TESTELEMENT"), nullptr);
  // The test program and the window layer are different modules.
  EXPECT_NE(ThisModule(), nullptr);
  EXPECT_NE(ThisModule(), ModuleOfAddress(reinterpret_cast<const void*>(&LoadMenuA)));
}

// Ends the dialog at once with the length of its caption, so the result of DialogBoxParamA tells
// which template was used: 12 for "Other module", 4 for "Ours".
INT_PTR CaptionProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    EndDialog(dialog, static_cast<INT_PTR>(GetWindowString(dialog).size()));
    return TRUE;
  }
  return FALSE;
}

TEST(Menus, DialogTemplatesOfTheSameNameTakeTheCallersModule) {
  c_HeadlessUi ui;
  HINSTANCE other = reinterpret_cast<HINSTANCE>(0x30000);
  // The order matters. The first box must run before ThisModule() has a template of this name, or
  // it would not show the fallback. Afterwards the module's own template wins, while a lookup
  // without a module still finds the one registered first.
  RegisterDialogTemplate(other, {"DLG_TWINTEST", "Other module", 50, 20, {}, 0});
  // Only another module has it: that one serves.
  EXPECT_EQ(DialogBoxParamA("DLG_TWINTEST", nullptr, CaptionProc, 0), 12);
  RegisterDialogTemplate(ThisModule(), {"DLG_TWINTEST", "Ours", 50, 20, {}, 0});
  EXPECT_EQ(DialogBoxParamA("DLG_TWINTEST", nullptr, CaptionProc, 0), 4);
  EXPECT_EQ(FindDialogTemplate("DLG_TWINTEST", other)->caption, "Other module");
  EXPECT_EQ(FindDialogTemplate("DLG_TWINTEST", ThisModule())->caption, "Ours");
  EXPECT_EQ(FindDialogTemplate("DLG_TWINTEST")->caption, "Other module");  // the first registered
}

constexpr int kField = 10, kLabel = 11;
const DialogTemplate kContextDialog{"DLG_MENUTEST", "Menu test", 200, 100,
                                    {{kField, ControlKind::Edit, "", 10, 10, 80, 12, WS_TABSTOP},
                                     {kLabel, ControlKind::Static, "Label", 10, 30, 80, 10}}};
KORVEL_DIALOG_TEMPLATE(kContextDialog);

struct ContextSeen {
  HWND clicked = nullptr;
  POINT at;
  UINT chosen = 0;
} g_context;

// The menu is tracked inside the WM_CONTEXTMENU message, so the choice is already in g_context
// when the handler returns.
INT_PTR ContextProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CONTEXTMENU) {
    g_context.clicked = reinterpret_cast<HWND>(wParam);
    // The words hold signed screen coordinates, which can be negative with several monitors. The
    // cast to short brings back the sign: 0xFFF6 becomes -10, not 65526.
    g_context.at = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    HMENU bar = LoadMenuA(ThisModule(), "MNU_TESTELEMENT");
    g_context.chosen = static_cast<UINT>(TrackPopupMenu(GetSubMenu(bar, 0), TPM_RETURNCMD,
                                                        g_context.at.x, g_context.at.y, 0, dialog, nullptr));
    DestroyMenu(bar);
    return TRUE;
  }
  return message == WM_INITDIALOG;
}

TEST(Menus, ARightClickOnAControlReachesItsDialogWithTheScreenPoint) {
  c_HeadlessUi ui;
  // g_context is global, so anything left from before is cleared. The menu pick and the dialog
  // script must both be set before DialogBoxParamA, which returns only when the dialog has ended.
  g_context = ContextSeen{};
  ui.PickMenuItems({"Large"});
  HWND field = nullptr;
  ui.ScriptDialog("DLG_MENUTEST", [&](c_DialogDriver& d) {
    // The handle is kept to be compared after the dialog has closed; by then it is only a value,
    // not a window to send messages to.
    field = d.Item(kField);
    EXPECT_TRUE(d.RightClick(kField));
  });
  DialogBoxParamA("DLG_MENUTEST", nullptr, ContextProc, 0);
  EXPECT_EQ(g_context.clicked, field);
  EXPECT_EQ(g_context.chosen, kLarge);
  ASSERT_EQ(ui.Menus().size(), 1u);
  // The point is the control's middle on the screen, and the pointer is there.
  EXPECT_EQ(ui.Menus()[0].at.x, g_context.at.x);
  EXPECT_EQ(ui.CursorPos().x, g_context.at.x);
  EXPECT_EQ(ui.CursorPos().y, g_context.at.y);
}

TEST(Menus, ScreenPointsMapToTheWindowUnderThem) {
  c_HeadlessUi ui;
  HWND dialog = CreateDialogParamA("DLG_MENUTEST", nullptr, ContextProc, 0);
  HWND field = GetDlgItem(dialog, kField);
  // A point in the field's own client area; converting it to the screen and back must give 5, 5
  // again.
  POINT middle{5, 5};
  ASSERT_TRUE(ClientToScreen(field, &middle));
  EXPECT_EQ(WindowFromPoint(middle), field);
  POINT back = middle;
  ScreenToClient(field, &back);
  EXPECT_EQ(back.x, 5);
  EXPECT_EQ(back.y, 5);
  POINT corner{0, 0};
  ClientToScreen(dialog, &corner);
  EXPECT_EQ(WindowFromPoint(corner), dialog);
  // A hidden window is passed over, so the same point now belongs to the dialog behind the field,
  // and to no window once the dialog is destroyed.
  ShowWindow(field, SW_HIDE);
  EXPECT_EQ(WindowFromPoint(middle), dialog);
  DestroyWindow(dialog);
  EXPECT_EQ(WindowFromPoint(middle), nullptr);
}

}  // namespace
