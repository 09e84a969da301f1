/*
 * Tests dialogs, controls, timers and the common dialogs on the headless backend, with no real
 * screen or user. Most tests share a fixture that builds one dialog from a template holding many
 * kinds of control; a driver then types, clicks and selects as a user would, while plain messages
 * act as the program. The dialog procedure appends what it receives to a global list, and the
 * tests compare that list with what they expect, so it has to be cleared between phases. Modal
 * dialogs and choosers block their caller, so their scripts or answers must be queued before the
 * call.
 */
#include "platform/windows/window.h"

#include <gtest/gtest.h>

#include "platform/windows/clipboard.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "platform/windows/window_state.h"

namespace {

using namespace korvel::win;

enum : int {
  kLabel = 100, kName = 101, kNumber = 102, kCheck = 103, kRadioA = 104, kRadioB = 105,
  kRadioC = 106, kList = 107, kMulti = 108, kCombo = 109, kDrop = 110, kSpin = 111,
  kProgress = 112, kTab = 113, kTree = 114, kDisabled = 115, kHidden = 116, kFrame = 117,
};

// The order and styles matter to the tests. kName is the first control with WS_TABSTOP and so
// takes the initial focus. WS_GROUP on radio A and again on C puts A and B in one group and leaves
// C alone in the next.
const DialogTemplate kTestDialog{
    "DLG_WINDOWTEST", "Window test", 300, 200,
    {
        {kLabel, ControlKind::Static, "Name:", 5, 5, 40, 8},
        {kName, ControlKind::Edit, "", 50, 5, 100, 12, WS_TABSTOP},
        {kNumber, ControlKind::Edit, "", 50, 20, 40, 12, WS_TABSTOP | ES_NUMBER},
        {kCheck, ControlKind::CheckBox, "Check", 5, 35, 60, 10},
        {kRadioA, ControlKind::RadioButton, "A", 5, 50, 30, 10, WS_GROUP},
        {kRadioB, ControlKind::RadioButton, "B", 40, 50, 30, 10},
        {kRadioC, ControlKind::RadioButton, "C", 75, 50, 30, 10, WS_GROUP},
        {kList, ControlKind::ListBox, "", 5, 65, 80, 50, LBS_SORT},
        {kMulti, ControlKind::ListBox, "", 90, 65, 80, 50, LBS_EXTENDEDSEL},
        {kCombo, ControlKind::ComboBox, "", 175, 65, 80, 50},
        {kDrop, ControlKind::DropDownList, "", 175, 80, 80, 50},
        {kSpin, ControlKind::Spin, "", 92, 20, 10, 12},
        {kProgress, ControlKind::Progress, "", 5, 120, 200, 8},
        {kTab, ControlKind::Tab, "", 5, 130, 200, 14},
        {kTree, ControlKind::Tree, "", 210, 100, 80, 60},
        {kDisabled, ControlKind::Button, "Off", 5, 180, 40, 14, WS_DISABLED},
        {kHidden, ControlKind::Button, "Hidden", 50, 180, 40, 14, KVS_HIDDEN},
        {kFrame, ControlKind::Frame, "", 100, 160, 60, 14},
        {IDOK, ControlKind::DefaultButton, "OK", 200, 180, 40, 14},
        {IDCANCEL, ControlKind::Button, "Cancel", 245, 180, 40, 14},
    }};
KORVEL_DIALOG_TEMPLATE(kTestDialog);

const DialogTemplate kChildDialog{"DLG_WINDOWTEST_CHILD", "", 60, 14,
                                  {{1, ControlKind::Edit, "inner", 0, 0, 60, 14}}};
KORVEL_DIALOG_TEMPLATE(kChildDialog);

// One recorded message, whatever its kind. For WM_COMMAND and WM_NOTIFY the fields are the
// control's id and the notification code, for WM_TIMER the timer's id and 0, and for WM_APP + 7
// the two parameters as posted.
struct Notification {
  UINT message;
  int id;
  int code;
  bool operator==(const Notification&) const = default;
};
std::vector<Notification> g_seen;
LPARAM g_initParam = 0;
// Makes OK copy the name field into g_savedName. Off by default, so that just the modal test uses
// it.
bool g_okSavesName = false;
std::string g_savedName;

// Records what arrives in g_seen and ends the dialog on OK or Cancel. Messages it does not handle
// return FALSE, which leaves them to the default dialog handling.
INT_PTR TestProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      g_initParam = lParam;
      return TRUE;
    case WM_COMMAND:
      g_seen.push_back({message, LOWORD(wParam), HIWORD(wParam)});
      if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
        // The text has to be read before EndDialog: once the modal call returns, the dialog and
        // its fields are gone.
        if (g_okSavesName) g_savedName = GetDlgItemString(dialog, kName);
        EndDialog(dialog, IDOK);
      }
      // Unlike OK, Cancel is taken with any notification code.
      if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
      return TRUE;
    case WM_NOTIFY: {
      auto* h = reinterpret_cast<NMHDR*>(lParam);
      g_seen.push_back({message, static_cast<int>(h->idFrom), h->code});
      return TRUE;
    }
    case WM_APP + 7:
      g_seen.push_back({message, static_cast<int>(wParam), static_cast<int>(lParam)});
      return TRUE;
    case WM_TIMER:
      g_seen.push_back({message, static_cast<int>(wParam), 0});
      return TRUE;
    default:
      return FALSE;
  }
}

class WindowTest : public ::testing::Test {
 protected:
  // Clears g_seen twice: first what an earlier test left, then whatever building the dialog itself
  // reported, so that a test sees just the messages it causes. The 42 comes back through
  // WM_INITDIALOG in g_initParam.
  void SetUp() override {
    g_seen.clear();
    g_okSavesName = false;
    dialog = CreateDialogParamA("DLG_WINDOWTEST", nullptr, TestProc, 42);
    ASSERT_NE(dialog, nullptr);
    g_seen.clear();
  }
  void TearDown() override { DestroyWindow(dialog); }
  // Picks the records with this id in order of arrival. The message kind is not looked at, so
  // WM_NOTIFY records are included as well as WM_COMMAND.
  std::vector<Notification> Commands(int id) {
    std::vector<Notification> out;
    for (auto& n : g_seen)
      if (n.id == id) out.push_back(n);
    return out;
  }
  // Being a member, the backend exists before SetUp creates the dialog and is still there when
  // TearDown destroys it.
  c_HeadlessUi ui;
  HWND dialog = nullptr;
};

TEST_F(WindowTest, TemplateBuildsTheControlsWithTheirTextsAndStates) {
  c_DialogDriver d(dialog);
  EXPECT_EQ(g_initParam, 42);
  EXPECT_EQ(d.Caption(), "Window test");
  EXPECT_EQ(d.Text(kLabel), "Name:");
  EXPECT_FALSE(d.Enabled(kDisabled));
  EXPECT_FALSE(d.Visible(kHidden));
  EXPECT_TRUE(d.Visible(kName));
  EXPECT_EQ(GetDlgCtrlID(d.Item(kCheck)), kCheck);
  EXPECT_EQ(GetParent(d.Item(kCheck)), dialog);
  EXPECT_EQ(GetDlgItem(dialog, 9999), nullptr);
  // The first tab stop has the focus after WM_INITDIALOG returned TRUE.
  EXPECT_EQ(GetFocus(), d.Item(kName));
  RECT r;
  ASSERT_TRUE(GetWindowRect(d.Item(kName), &r));
  // The window rectangle must equal the template's dialog units converted to pixels, with no
  // offset added for the dialog.
  EXPECT_EQ(r, DialogUnitsToPixels(50, 5, 100, 12));
}

TEST_F(WindowTest, EditFieldsReportEveryChangeAndKeepTheirTypingRules) {
  c_DialogDriver d(dialog);
  // Two keys give two EN_CHANGE records below, one for each character and not one for the whole
  // text.
  EXPECT_TRUE(d.Type(kName, "Ab"));
  EXPECT_EQ(d.Text(kName), "Ab");
  EXPECT_EQ(Commands(kName), (std::vector<Notification>{{WM_COMMAND, kName, (int)EN_CHANGE},
                                                        {WM_COMMAND, kName, (int)EN_CHANGE}}));
  // The program's own changes are reported too, as the system's edit fields do.
  g_seen.clear();
  SetDlgItemTextA(dialog, kName, "set");
  EXPECT_EQ(Commands(kName).size(), 1u);
  // The caret is moved to the end first, so the two backspaces turn "set" into "s" before the X is
  // added. Home and Delete then remove the s from the front.
  d.Key(kName, VK_END);
  d.Keys(kName, "\b\bX");
  EXPECT_EQ(d.Text(kName), "sX");
  d.Key(kName, VK_HOME);
  d.Key(kName, VK_DELETE);
  EXPECT_EQ(d.Text(kName), "X");

  // Numeric fields take digits only, with a beep for anything else.
  d.Type(kNumber, "1a2-");
  EXPECT_EQ(d.Text(kNumber), "12");
  // The a and the minus sign are each refused with a beep; the digits 1 and 2 go in silently.
  EXPECT_EQ(ui.Beeps().size(), 2u);

  // A length limit refuses the key that would pass it.
  SendDlgItemMessageA(dialog, kName, EM_LIMITTEXT, 3, 0);
  // Type starts the field afresh and does not append: the earlier X is gone, and d, e and f are
  // refused once three characters are in.
  d.Type(kName, "abcdef");
  EXPECT_EQ(d.Text(kName), "abc");
  // A paste that is too long is cut to the limit, not refused as a whole.
  d.Paste(kName, "123456");
  EXPECT_EQ(d.Text(kName), "123");
}

TEST_F(WindowTest, DlgItemIntReadsWholeNumbersOnly) {
  // Spaces around a number are accepted, but an empty field, a trailing letter, or a value outside
  // the range of the chosen signedness fails and gives 0. 2147483648 is one too many for a signed
  // read, while -2147483648 just fits and comes back as 0x80000000.
  struct Case { const char* text; BOOL isSigned; UINT value; BOOL ok; };
  const Case cases[] = {
      {"42", FALSE, 42, TRUE},        {" -17 ", TRUE, static_cast<UINT>(-17), TRUE},
      {"-17", FALSE, 0, FALSE},       {"12x", TRUE, 0, FALSE},
      {"", TRUE, 0, FALSE},           {"2147483647", TRUE, 2147483647u, TRUE},
      {"2147483648", TRUE, 0, FALSE}, {"-2147483648", TRUE, 0x80000000u, TRUE},
      {"4294967295", FALSE, 4294967295u, TRUE}, {"99999999999", FALSE, 0, FALSE},
  };
  for (const auto& c : cases) {
    SetDlgItemTextA(dialog, kName, c.text);
    // Starts as neither TRUE nor FALSE, so a call that forgets to set the flag fails the check.
    BOOL ok = 2;
    EXPECT_EQ(GetDlgItemInt(dialog, kName, &ok, c.isSigned), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  // The value travels as unsigned, and the last argument decides how it is written: as signed it
  // reads "-5", not 4294967291.
  SetDlgItemInt(dialog, kName, static_cast<UINT>(-5), TRUE);
  EXPECT_EQ(GetDlgItemString(dialog, kName), "-5");
  // Room for two characters and the terminator. "-5" fits exactly, while "longer" is cut to "lo",
  // and the returned length counts the characters copied without the terminator.
  char small[3];
  EXPECT_EQ(GetDlgItemTextA(dialog, kName, small, sizeof small), 2u);
  EXPECT_STREQ(small, "-5");
  SetDlgItemTextA(dialog, kName, "longer");
  EXPECT_EQ(GetDlgItemTextA(dialog, kName, small, sizeof small), 2u);
  EXPECT_STREQ(small, "lo");
}

TEST_F(WindowTest, ButtonsCheckAndGroupAndIgnoreDisabledClicks) {
  c_DialogDriver d(dialog);
  EXPECT_TRUE(d.Click(kCheck));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), BST_CHECKED);
  d.Click(kCheck);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kCheck), BST_UNCHECKED);
  // C is checked by program so that the clicks on A and B have something in another group that
  // they must leave alone.
  CheckDlgButton(dialog, kRadioC, BST_CHECKED);
  d.Click(kRadioA);
  d.Click(kRadioB);
  // B's click clears A (same group) but not C (its own group).
  EXPECT_FALSE(d.Checked(kRadioA));
  EXPECT_TRUE(d.Checked(kRadioB));
  EXPECT_TRUE(d.Checked(kRadioC));
  // This call goes by the id range kRadioA..kRadioC and not by WS_GROUP, so it clears C although C
  // is in a group of its own.
  CheckRadioButton(dialog, kRadioA, kRadioC, kRadioA);
  EXPECT_TRUE(d.Checked(kRadioA));
  EXPECT_FALSE(d.Checked(kRadioC));

  g_seen.clear();
  // The driver answers false for a control the user could not press, and nothing may reach the
  // dialog procedure, which the empty g_seen confirms.
  EXPECT_FALSE(d.Click(kDisabled));
  EXPECT_FALSE(d.Click(kHidden));
  EnableWindow(d.Item(kCheck), FALSE);
  EXPECT_FALSE(d.Click(kCheck));
  EXPECT_TRUE(g_seen.empty());
  EnableWindow(d.Item(kDisabled), TRUE);
  ShowWindow(d.Item(kHidden), SW_SHOW);
  EXPECT_TRUE(d.Click(kDisabled));
  EXPECT_TRUE(d.Click(kHidden));
  // One record for each of the two buttons just made usable; the calls that enabled and showed
  // them add none.
  EXPECT_EQ(g_seen.size(), 2u);
}

TEST_F(WindowTest, ListBoxesKeepItemsDataAndSelections) {
  c_DialogDriver d(dialog);
  HWND list = d.Item(kList);
  for (const char* t : {"pear", "Apple", "fig"}) SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)t);
  // LBS_SORT orders without regard to case, so the indexes used below are Apple 0, fig 1, pear 2
  // and not the order of insertion.
  EXPECT_EQ(d.Items(kList), (std::vector<std::string>{"Apple", "fig", "pear"}));
  SendMessageA(list, LB_SETITEMDATA, 1, 77);
  EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 1, 0), 77);
  // A start index of -1 searches from the top. The exact search must match the whole text but
  // ignores case, while LB_FINDSTRING below is content with a prefix.
  EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "PEAR"), 2);
  EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, (WPARAM)-1, (LPARAM) "f"), 1);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
  // Selecting by program does not notify; selecting by hand does.
  SendMessageA(list, LB_SETCURSEL, 2, 0);
  EXPECT_TRUE(Commands(kList).empty());
  d.Select(kList, 0);
  EXPECT_EQ(Commands(kList), (std::vector<Notification>{{WM_COMMAND, kList, (int)LBN_SELCHANGE}}));
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
  char buffer[16];
  // The result is the length without the terminator, 5 for "Apple".
  EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 0, (LPARAM)buffer), 5);
  EXPECT_STREQ(buffer, "Apple");
  // Returns the number of rows left. Row 0 was the selected one, so deleting it also leaves the
  // list without a selection and LB_GETCURSEL answers LB_ERR.
  EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 9, (LPARAM)buffer), LB_ERR);

  HWND multi = d.Item(kMulti);
  for (const char* t : {"a", "b", "c", "d"}) SendMessageA(multi, LB_ADDSTRING, 0, (LPARAM)t);
  // Select picks row 1, and ToggleSelect adds row 3 while keeping it, as a Ctrl-click does in an
  // extended-selection list.
  d.Select(kMulti, 1);
  d.ToggleSelect(kMulti, 3);
  EXPECT_EQ(d.Selections(kMulti), (std::vector<int>{1, 3}));
  EXPECT_EQ(SendMessageA(multi, LB_GETSELCOUNT, 0, 0), 2);
  int picked[4] = {};
  // Returns how many indexes were written, at most the 4 the array can take. They come in row
  // order, so picked[1] is 3.
  EXPECT_EQ(SendMessageA(multi, LB_GETSELITEMS, 4, (LPARAM)picked), 2);
  EXPECT_EQ(picked[1], 3);
  // An index of -1 applies the change to every row.
  SendMessageA(multi, LB_SETSEL, TRUE, -1);
  EXPECT_EQ(SendMessageA(multi, LB_GETSELCOUNT, 0, 0), 4);
  // LB_SETCURSEL belongs to single-selection lists and fails on this one.
  EXPECT_EQ(SendMessageA(multi, LB_SETCURSEL, 0, 0), LB_ERR);
}

TEST_F(WindowTest, CombosShowTheChosenItemAndReportTyping) {
  c_DialogDriver d(dialog);
  HWND combo = d.Item(kCombo), drop = d.Item(kDrop);
  for (const char* t : {"one", "two"}) {
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)t);
    SendMessageA(drop, CB_ADDSTRING, 0, (LPARAM)t);
  }
  // Choosing by program updates the shown text just as choosing by hand does.
  SendMessageA(drop, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(d.Text(kDrop), "two");
  d.Select(kCombo, 0);
  EXPECT_EQ(d.Text(kCombo), "one");
  // Typing replaces the chosen "one" and reports CBN_EDITCHANGE, where a choice from the list
  // reports CBN_SELCHANGE.
  d.Type(kCombo, "x");
  EXPECT_EQ(d.Text(kCombo), "x");
  EXPECT_EQ(Commands(kCombo), (std::vector<Notification>{{WM_COMMAND, kCombo, (int)CBN_SELCHANGE},
                                                         {WM_COMMAND, kCombo, (int)CBN_EDITCHANGE}}));
  EXPECT_EQ(SendMessageA(drop, CB_GETCOUNT, 0, 0), 2);
  // An index past the end returns CB_ERR and also drops the earlier choice "two", so the shown
  // text becomes empty.
  EXPECT_EQ(SendMessageA(drop, CB_SETCURSEL, 5, 0), CB_ERR);
  EXPECT_EQ(d.Text(kDrop), "");
}

TEST_F(WindowTest, SpinProgressTabAndTreeKeepTheirValues) {
  c_DialogDriver d(dialog);
  // With the range 0..3, the first spin gives 1, and the second asks for 6 and is held at 3.
  SendDlgItemMessageA(dialog, kSpin, UDM_SETRANGE32, 0, 3);
  d.Spin(kSpin, 1);
  d.Spin(kSpin, 5);
  EXPECT_EQ(SendDlgItemMessageA(dialog, kSpin, UDM_GETPOS32, 0, 0), 3);
  EXPECT_EQ(Commands(kSpin).front(), (Notification{WM_NOTIFY, kSpin, UDN_DELTAPOS}));

  SendDlgItemMessageA(dialog, kProgress, PBM_SETRANGE32, 0, 10);
  SendDlgItemMessageA(dialog, kProgress, PBM_SETPOS, 4, 0);
  // 4 + 20 passes the upper end of the range, so the bar stops at 10.
  SendDlgItemMessageA(dialog, kProgress, PBM_DELTAPOS, 20, 0);
  EXPECT_EQ(SendDlgItemMessageA(dialog, kProgress, PBM_GETPOS, 0, 0), 10);

  for (const char* t : {"General", "Colours"}) {
    TCITEMA item;
    item.pszText = t;
    // Index 9 is past the end, so each tab is appended. The first one becomes current without
    // being selected.
    SendDlgItemMessageA(dialog, kTab, TCM_INSERTITEMA, 9, (LPARAM)&item);
  }
  EXPECT_EQ(SendDlgItemMessageA(dialog, kTab, TCM_GETCURSEL, 0, 0), 0);
  d.Select(kTab, 1);
  EXPECT_EQ(SendDlgItemMessageA(dialog, kTab, TCM_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Commands(kTab).back(), (Notification{WM_NOTIFY, kTab, TCN_SELCHANGE}));

  TVINSERTSTRUCTA in;
  in.item.pszText = "Holidays";
  auto root = (HTREEITEM)SendDlgItemMessageA(dialog, kTree, TVM_INSERTITEMA, 0, (LPARAM)&in);
  // The structure is reused: the first insert made a root item, and setting hParent now puts the
  // next one beneath it.
  in.hParent = root;
  in.item.pszText = "Easter";
  auto child = (HTREEITEM)SendDlgItemMessageA(dialog, kTree, TVM_INSERTITEMA, 0, (LPARAM)&in);
  EXPECT_EQ((HTREEITEM)SendDlgItemMessageA(dialog, kTree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)root), child);
  d.CheckTreeItem(kTree, "Easter", true);
  TVITEMA get;
  // Room for three characters and the terminator, so "Easter" comes back as "Eas".
  char text[4];
  get.hItem = child;
  get.pszBuffer = text;
  get.cchTextMax = sizeof text;
  ASSERT_TRUE(SendDlgItemMessageA(dialog, kTree, TVM_GETITEMA, 0, (LPARAM)&get));
  EXPECT_EQ(get.checked, 1);
  EXPECT_STREQ(text, "Eas");
  // Deleting the root takes its child along, so no items remain.
  SendDlgItemMessageA(dialog, kTree, TVM_DELETEITEM, 0, (LPARAM)root);
  EXPECT_EQ(SendDlgItemMessageA(dialog, kTree, TVM_GETCOUNT, 0, 0), 0);
}

TEST_F(WindowTest, PostedMessagesAndTimersArriveThroughTheLoop) {
  // Posting just queues the message; nothing reaches the dialog until PumpMessages, which returns
  // how many it delivered and keeps their order.
  PostMessageA(dialog, WM_APP + 7, 1, 2);
  PostMessageA(dialog, WM_APP + 7, 3, 4);
  EXPECT_TRUE(g_seen.empty());
  EXPECT_EQ(PumpMessages(), 2);
  EXPECT_EQ(g_seen, (std::vector<Notification>{{WM_APP + 7, 1, 2}, {WM_APP + 7, 3, 4}}));

  g_seen.clear();
  SetTimer(dialog, 5, 100, nullptr);
  SetTimer(dialog, 6, 250, nullptr);
  // One millisecond short of the first due time, so neither timer may fire yet.
  ui.AdvanceClock(99);
  EXPECT_TRUE(g_seen.empty());
  ui.AdvanceClock(201);  // now 300: timer 5 at 100, 200, 300 and timer 6 at 250
  std::vector<Notification> expected{{WM_TIMER, 5, 0}, {WM_TIMER, 5, 0}, {WM_TIMER, 6, 0}, {WM_TIMER, 5, 0}};
  EXPECT_EQ(g_seen, expected);
  KillTimer(dialog, 5);
  g_seen.clear();
  // The clock goes from 300 to 550. Timer 6 is due at 500 and next at 750, so it fires once, and
  // the killed timer 5 stays silent.
  ui.AdvanceClock(250);
  EXPECT_EQ(g_seen, (std::vector<Notification>{{WM_TIMER, 6, 0}}));
}

int g_threadTimerCalls = 0;
UINT_PTR g_threadTimerId = 0;
// Counts a call only if it has no window, the right message and the id SetTimer returned, so a
// call with wrong arguments shows up as a missing count.
void CountThreadTimer(HWND window, UINT message, UINT_PTR id, DWORD) {
  if (!window && message == WM_TIMER && id == g_threadTimerId) ++g_threadTimerCalls;
}

TEST_F(WindowTest, ThreadTimersCallTheirProcedureThroughTheLoop) {
  g_threadTimerCalls = 0;
  // Without a window the requested id 0 is not used; the timer gets a new id, which KillTimer
  // needs later.
  g_threadTimerId = SetTimer(nullptr, 0, 100, CountThreadTimer);
  ASSERT_NE(g_threadTimerId, 0u);
  EXPECT_EQ(SetTimer(nullptr, 0, 100, nullptr), 0u);  // no window and no procedure: nowhere to go
  ui.AdvanceClock(99);
  EXPECT_EQ(g_threadTimerCalls, 0);
  // The clock now stands at 300, so the timer has fired at 100, 200 and 300.
  ui.AdvanceClock(201);
  EXPECT_EQ(g_threadTimerCalls, 3);
  EXPECT_TRUE(KillTimer(nullptr, g_threadTimerId));
  ui.AdvanceClock(300);
  EXPECT_EQ(g_threadTimerCalls, 3);
}

TEST_F(WindowTest, DestroyedWindowsLeaveDeadHandles) {
  HWND edit = GetDlgItem(dialog, kName);
  // A message and a timer are left pending on purpose. Destroying the window must discard both,
  // which pumping and advancing the clock below would otherwise reveal in g_seen.
  PostMessageA(dialog, WM_APP + 7, 0, 0);
  SetTimer(dialog, 1, 10, nullptr);
  ASSERT_TRUE(DestroyWindow(dialog));
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(IsWindow(edit));
  // Using a dead handle is a plain failure: destroying, posting and setting text all return FALSE.
  EXPECT_FALSE(DestroyWindow(dialog));
  EXPECT_FALSE(PostMessageA(dialog, WM_APP + 7, 0, 0));
  EXPECT_EQ(SetDlgItemTextA(dialog, kName, "x"), FALSE);
  PumpMessages();
  ui.AdvanceClock(100);
  EXPECT_TRUE(g_seen.empty());
  // Keeps TearDown from being given the handle that is already destroyed.
  dialog = nullptr;
}

TEST_F(WindowTest, ChildDialogsTakeThePlaceholdersPlace) {
  // The id 25 is used by no control in the template, so GetDlgItem can find the child by it.
  HWND child = CreateChildDialog("DLG_WINDOWTEST_CHILD", dialog, 25, nullptr, 0);
  ASSERT_NE(child, nullptr);
  PlaceOver(child, GetDlgItem(dialog, kFrame));
  EXPECT_EQ(GetDlgItem(dialog, 25), child);
  RECT a, b;
  GetWindowRect(child, &a);
  GetWindowRect(GetDlgItem(dialog, kFrame), &b);
  EXPECT_EQ(a, b);
  // The placeholder is hidden but not destroyed, and GetDlgItem still finds it.
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kFrame)));
  c_DialogDriver d(dialog);
  EXPECT_EQ(d.Child(25).Text(1), "inner");
  // The child must come directly before the frame in the parent's list, so that it takes over the
  // placeholder's position among the siblings as well as its rectangle.
  auto& kids = WindowState(dialog)->children;
  EXPECT_EQ(*std::next(std::find(kids.begin(), kids.end(), child)), GetDlgItem(dialog, kFrame));
}

TEST(ModalDialogTest, ScriptsActAsTheUserAndTheResultComesBack) {
  c_HeadlessUi ui;
  g_okSavesName = true;
  g_savedName.clear();
  HWND owner = CreateWindowA("Host", nullptr, TRUE);
  bool ownerDisabledMeanwhile = false;
  // The script runs while DialogBoxParamA is blocking, so it has to be registered first. Enter in
  // the name field becomes a click on OK, TestProc saves the text and ends the dialog, and IDOK
  // comes back from the call.
  ui.ScriptDialog("DLG_WINDOWTEST", [&](c_DialogDriver& d) {
    // The owner's state is noted here because it can be observed only while the dialog is up; it
    // must be enabled again afterwards.
    ownerDisabledMeanwhile = !IsWindowEnabled(owner);
    d.Type(kName, "Ada");
    d.Key(kName, VK_RETURN);  // Enter presses the default button
  });
  EXPECT_EQ(DialogBoxParamA("DLG_WINDOWTEST", owner, TestProc, 0), IDOK);
  EXPECT_EQ(g_savedName, "Ada");
  EXPECT_TRUE(ownerDisabledMeanwhile);
  EXPECT_TRUE(IsWindowEnabled(owner));

  // Unscripted, the user closes the box: IDCANCEL.
  EXPECT_EQ(DialogBoxParamA("DLG_WINDOWTEST", owner, TestProc, 0), IDCANCEL);
  ui.ScriptDialog("", [](c_DialogDriver& d) { d.Key(kName, VK_ESCAPE); });
  EXPECT_EQ(DialogBoxParamA("DLG_WINDOWTEST", owner, TestProc, 0), IDCANCEL);
  // A template that does not exist gives -1 and opens nothing, so the list below has three names
  // for four calls.
  EXPECT_EQ(DialogBoxParamA("DLG_NO_SUCH", owner, TestProc, 0), -1);
  EXPECT_EQ(ui.ModalDialogs(), (std::vector<std::string>{"DLG_WINDOWTEST", "DLG_WINDOWTEST", "DLG_WINDOWTEST"}));
  // Every modal dialog is gone once it returned.
  EXPECT_EQ(TopLevelWindows(), std::vector<HWND>{owner});
  DestroyWindow(owner);
  g_okSavesName = false;
}

TEST(CommonDialogTest, FileChooserStartsFromThePathAndAddsTheExtension) {
  c_HeadlessUi ui;
  // The answers are used up in order, one for each chooser; nullopt stands for the user
  // cancelling.
  ui.AnswerFileDialogs({std::string("/tmp/notes"), std::nullopt, std::string("/tmp/a.txt")});
  FileRequest request;
  request.save = true;
  request.title = "Korvel - Notes file name";
  request.filters = {{"Notes archives (*.ndb)", "*.ndb"}};
  request.defaultExtension = "ndb";
  request.confirmOverwrite = true;
  std::string path = "/tmp";
  ASSERT_TRUE(ChooseFileName(nullptr, request, path));
  // "notes" has no extension, so the default one is added. The later "a.txt" keeps its own.
  EXPECT_EQ(path, "/tmp/notes.ndb");
  EXPECT_FALSE(ChooseFileName(nullptr, request, path));
  // A cancelled chooser leaves the caller's path as it was.
  EXPECT_EQ(path, "/tmp/notes.ndb");
  ASSERT_TRUE(ChooseFileName(nullptr, request, path));
  EXPECT_EQ(path, "/tmp/a.txt");
  auto asked = ui.FileRequests();
  ASSERT_EQ(asked.size(), 3u);
  // The first request was made with the path "/tmp", which is a folder and is therefore where the
  // dialog starts.
  EXPECT_EQ(asked[0].initialFolder, "/tmp");
  EXPECT_EQ(asked[0].title, "Korvel - Notes file name");
}

TEST(CommonDialogTest, FileDialogKindsCarryTheirFiltersTitlesAndExtensions) {
  // The sign of the kind chooses the direction: negative saves and positive opens, and the last
  // three checks of the loop follow from it.
  struct Case { int kind; const char* title; const char* firstFilter; const char* extension; std::size_t filters; };
  const Case cases[] = {
      {1, "Korvel - Events file name", "*.evt", "evt", 1},
      {-2, "Korvel - Background image", "*.bmp;*.dib;*.ico;*.jpg;*.jpeg;*.png;*.wmf;*.emf", "bmp", 7},
      {3, "Korvel - Sound", "*.wav", "wav", 1},
      {4, "Korvel - Application to execute", "*.exe;*.com;*.bat;*.pif", "exe", 1},
      {-5, "Korvel - Notes file name", "*.ndb", "ndb", 1},
      {6, "Korvel - Icons", "*.ico", "ico", 1},
  };
  for (const auto& c : cases) {
    FileRequest r = FileDialogKind(c.kind);
    EXPECT_EQ(r.title, c.title);
    // Stops here on a wrong count, because the next check reads filters[0].
    ASSERT_EQ(r.filters.size(), c.filters) << c.kind;
    EXPECT_EQ(r.filters[0].patterns, c.firstFilter);
    EXPECT_EQ(r.defaultExtension, c.extension);
    EXPECT_EQ(r.save, c.kind < 0);
    EXPECT_EQ(r.confirmOverwrite, c.kind < 0);  // a save asks before replacing
    EXPECT_EQ(r.mustExist, c.kind > 0);         // an open needs an existing file
  }
  // A save of notes archives proposes "ndb".
  c_HeadlessUi ui;
  ui.AnswerFileDialogs({std::string("/tmp/backup")});
  std::string path;
  ASSERT_TRUE(ChooseFileOfKind(nullptr, -5, path));
  EXPECT_EQ(path, "/tmp/backup.ndb");
}

TEST(CommonDialogTest, ClipboardColourAndHelp) {
  c_HeadlessUi ui;
  std::string text;
  EXPECT_FALSE(GetClipboardText(text));
  ASSERT_TRUE(SetClipboardText(nullptr, "line\r\n"));
  ASSERT_TRUE(GetClipboardText(text));
  EXPECT_EQ(text, "line\r\n");

  COLORREF custom[16] = {}, colour = RGB(1, 2, 3);
  // The first chooser is cancelled and must leave the colour unchanged; the second returns the new
  // one.
  ui.AnswerColorDialogs({std::nullopt, RGB(9, 8, 7)});
  EXPECT_FALSE(ChooseColour(nullptr, colour, custom));
  EXPECT_EQ(colour, RGB(1, 2, 3));
  EXPECT_TRUE(ChooseColour(nullptr, colour, custom));
  EXPECT_EQ(colour, RGB(9, 8, 7));

  // Every topic the dialogs open has its page.
  for (const char* topic : {"Jmp_Add", "Jmp_Calculator", "Jmp_MEL", "Jmp_Notes", "Jmp_Options1",
                            "Jmp_Options9", "Jmp_Plugins", "Jmp_Reopen"})
    EXPECT_TRUE(ShowHelpTopic(nullptr, topic)) << topic;
  EXPECT_EQ(ui.HelpRequests().size(), 8u);
  ui.SetHelpAvailable(false);
  EXPECT_FALSE(ShowHelpTopic(nullptr, "Jmp_Add"));
  EXPECT_FALSE(ShowHelpTopic(nullptr, "../../etc/passwd"));

  PrintSetup setup;
  EXPECT_FALSE(ChoosePrinter(nullptr, setup));  // unscripted: cancelled
  PrintSetup chosen;
  chosen.printer = "Office";
  chosen.landscape = true;
  ui.AnswerPrintSetups({chosen});
  ASSERT_TRUE(ChoosePrinter(nullptr, setup));
  EXPECT_EQ(setup.printer, "Office");
  EXPECT_TRUE(setup.landscape);
  EXPECT_FALSE(ShowHelpTopic(nullptr, "Jmp_NoSuchTopic"));
  // The count is still eight, one for each topic in the loop: requests that were turned down are
  // not recorded.
  EXPECT_EQ(ui.HelpRequests().size(), 8u);
  // Only web and mail addresses are opened, never a path or a command line.
  EXPECT_FALSE(OpenAddress("https://korvel.example.org/")) << "no browser on this machine";
  // This switch also decides whether an address can be opened: the same web address fails before
  // it and succeeds after it.
  ui.SetHelpAvailable(true);
  EXPECT_TRUE(OpenAddress("https://korvel.example.org/"));
  // Refused before anything is recorded, as are the next two; the list below holds just the web
  // address, twice. The second of the three begins like a web address and is refused all the same.
  EXPECT_FALSE(OpenAddress("/bin/sh"));
  EXPECT_FALSE(OpenAddress("https://x.org/ ; rm -rf ~"));
  EXPECT_FALSE(OpenAddress("file:///etc/passwd"));
  // Both attempts are recorded, the refused one too.
  EXPECT_EQ(ui.OpenedAddresses(), (std::vector<std::string>{"https://korvel.example.org/", "https://korvel.example.org/"}));
}

}  // namespace

// Stands outside the unnamed namespace but can still use its fixture and ids, because they belong
// to the same source file.
TEST_F(WindowTest, TreeMarksHaveAThirdStateAndTheUserSelectsAndDrags) {
  c_DialogDriver d(dialog);
  TVINSERTSTRUCTA in;
  in.item.pszText = "Holidays";
  in.item.checked = KVTV_HALFCHECKED;
  auto root = (HTREEITEM)SendDlgItemMessageA(dialog, kTree, TVM_INSERTITEMA, 0, (LPARAM)&in);
  in.hParent = root;
  in.item.pszText = "Easter";
  // The structure is reused, so the half-checked mark of the root has to be reset before the child
  // is inserted.
  in.item.checked = 0;
  SendDlgItemMessageA(dialog, kTree, TVM_INSERTITEMA, 0, (LPARAM)&in);
  EXPECT_EQ(d.TreeCheck(kTree, "Holidays"), KVTV_HALFCHECKED);
  // An item that is not in the tree gives -1, which cannot be confused with 0 for an unchecked
  // one.
  EXPECT_EQ(d.TreeCheck(kTree, "Nothing"), -1);
  // A click on a half-checked mark checks it (the dialog decides what that means).
  EXPECT_TRUE(d.ClickTreeCheck(kTree, "Holidays"));
  EXPECT_EQ(d.TreeCheck(kTree, "Holidays"), 1);
  // The next click goes from checked to unchecked and not back to half-checked; below, the program
  // sets that state again through TVM_SETITEMA.
  EXPECT_TRUE(d.ClickTreeCheck(kTree, "Holidays"));
  EXPECT_EQ(d.TreeCheck(kTree, "Holidays"), 0);
  TVITEMA set;
  set.hItem = root;
  set.checked = KVTV_HALFCHECKED;
  SendDlgItemMessageA(dialog, kTree, TVM_SETITEMA, 0, (LPARAM)&set);
  TVITEMA get;
  get.hItem = root;
  SendDlgItemMessageA(dialog, kTree, TVM_GETITEMA, 0, (LPARAM)&get);
  EXPECT_EQ(get.checked, KVTV_HALFCHECKED);

  g_seen.clear();
  EXPECT_TRUE(d.SelectTreeItem(kTree, "Easter"));
  EXPECT_EQ(d.TreeSelection(kTree), "Easter");
  EXPECT_EQ(Commands(kTree).back(), (Notification{WM_NOTIFY, kTree, TVN_SELCHANGEDA}));
  EXPECT_FALSE(d.SelectTreeItem(kTree, "Nothing"));

  // The list sorts them as one, three, two, so the drag below takes "two" from row 2 to row 0.
  for (const char* t : {"one", "two", "three"}) SendDlgItemMessageA(dialog, kList, LB_ADDSTRING, 0, (LPARAM)t);
  g_seen.clear();
  EXPECT_TRUE(d.DragListItem(kList, 2, 0));
  EXPECT_EQ(Commands(kList), (std::vector<Notification>{{WM_NOTIFY, kList, KVLN_DROPPED}}));
  EXPECT_FALSE(d.DragListItem(kList, 3, 0));  // no such row
  // The refused drag sent no notification, so the one from the first drag is still alone.
  EXPECT_EQ(Commands(kList).size(), 1u);
  // The list does not move the row itself: its dialog does, as with a drag list.
  EXPECT_EQ(d.Items(kList), (std::vector<std::string>{"one", "three", "two"}));  // sorted
}
