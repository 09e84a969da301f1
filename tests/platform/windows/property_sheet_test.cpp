// Property sheets: which page hears what, in which order, and what the sheet answers.
#include "platform/windows/property_sheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/windows/dialog_template.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"

namespace {

using namespace korvel::win;

// Opens a three-page sheet from scripts and checks the exact sequence of notifications the pages
// get. PropertySheetA is modal, so a test registers its script with ScriptSheet first; the script
// then drives the sheet through c_SheetDriver while the call runs. PageProc logs to g_log and
// answers from g_behaviour, so both globals are set up before the sheet opens.
constexpr int kField = 100;
const DialogTemplate kPage1{"DLG_SHEETTEST1", "One", 120, 60, {{kField, ControlKind::Edit, "", 5, 5, 60, 12, WS_TABSTOP}}, 0};
const DialogTemplate kPage2{"DLG_SHEETTEST2", "Two", 160, 80, {{kField, ControlKind::Edit, "", 5, 5, 60, 12, WS_TABSTOP}}, 0};
// The title Three is not the one shown: kPages replaces it through PSP_USETITLE, so the scripts
// ask for "Third page".
const DialogTemplate kPage3{"DLG_SHEETTEST3", "Three", 100, 40, {}, 0};
KORVEL_DIALOG_TEMPLATE(kPage1);
KORVEL_DIALOG_TEMPLATE(kPage2);
KORVEL_DIALOG_TEMPLATE(kPage3);

// How each page behaves, and what it heard ("2:apply" is page 2 hearing PSN_APPLY).
struct Behaviour {
  // Indexed by the page numbers 1 to 3, which leaves slot 0 unused. The defaults let a page be
  // left and accept an apply, 0 being PSNRET_NOERROR.
  bool refuseLeave[4] = {};
  LRESULT applyAnswer[4] = {};
};
Behaviour g_behaviour;
std::vector<std::string> g_log;

// For PSN_APPLY a nonzero lParam means OK and zero means the Apply button. An unexpected code
// becomes "?" and so breaks the log comparison instead of vanishing.
std::string CodeName(int code, LPARAM lParam) {
  switch (code) {
    case PSN_SETACTIVE: return "set";
    case PSN_KILLACTIVE: return "kill";
    case PSN_APPLY: return lParam ? "apply" : "apply-now";
    case PSN_RESET: return "reset";
    case PSN_HELP: return "help";
    case PSN_QUERYCANCEL: return "query";
    default: return "?";
  }
}

INT_PTR PageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // For a page, WM_INITDIALOG brings the PROPSHEETPAGEA it was made from. Its lParam is the page
    // number, kept in the window because later notifications do not carry it.
    auto* record = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
    SetWindowLongPtrA(page, GWLP_USERDATA, record->lParam);
    g_log.push_back(std::to_string(record->lParam) + ":init");
    return TRUE;
  }
  if (message != WM_NOTIFY) return FALSE;
  int n = static_cast<int>(GetWindowLongPtrA(page, GWLP_USERDATA));
  auto* note = reinterpret_cast<const PSHNOTIFY*>(lParam);
  g_log.push_back(std::to_string(n) + ":" + CodeName(note->hdr.code, note->lParam));
  LRESULT answer = 0;
  if (note->hdr.code == PSN_KILLACTIVE) answer = g_behaviour.refuseLeave[n] ? TRUE : FALSE;
  if (note->hdr.code == PSN_APPLY) answer = g_behaviour.applyAnswer[n];
  // A dialog procedure's return value says that the message was handled; the sheet reads the
  // answer from here. It is written for each notification, so a 0 clears the refusal left by an
  // earlier one.
  SetWindowLongPtrA(page, DWLP_MSGRESULT, answer);
  return TRUE;
}

// The last member is the number PageProc logs. It counts from 1, while nStartPage and
// PSM_SETCURSEL count from 0. The third page lacks PSP_HASHELP, which is why Help fails there.
const PROPSHEETPAGEA kPages[] = {
    {sizeof(PROPSHEETPAGEA), PSP_HASHELP, nullptr, "DLG_SHEETTEST1", PageProc, nullptr, 1},
    {sizeof(PROPSHEETPAGEA), PSP_HASHELP, nullptr, "DLG_SHEETTEST2", PageProc, nullptr, 2},
    {sizeof(PROPSHEETPAGEA), PSP_USETITLE, nullptr, "DLG_SHEETTEST3", PageProc, "Third page", 3},
};

PROPSHEETHEADERA Header(DWORD flags) {
  PROPSHEETHEADERA h;
  h.dwFlags = PSH_PROPSHEETPAGE | flags;
  h.pszCaption = "Test Options";
  h.nPages = 3;
  h.ppsp = kPages;
  return h;
}

struct Case {
  const char* name;
  Behaviour behaviour;
  std::function<void(c_SheetDriver&)> script;
  std::vector<std::string> heard;
  INT_PTR result;
};

TEST(PropertySheet, PagesHearTheirNotificationsInOrderAndUnvisitedPagesHearNothing) {
  Behaviour plain;
  Behaviour twoStays;
  twoStays.refuseLeave[2] = true;
  Behaviour oneInvalid;
  // The sheet turns to the refusing page: the log goes on with 1:set, and page 2 is not asked to
  // apply.
  oneInvalid.applyAnswer[1] = PSNRET_INVALID;
  Behaviour oneNoChange;
  // Here the shown page stays and is activated again, so the log goes on with 2:set.
  oneNoChange.applyAnswer[1] = PSNRET_INVALID_NOCHANGEPAGE;
  const Case cases[] = {
      {"ok at once", plain, [](c_SheetDriver& d) { EXPECT_TRUE(d.Ok()); },
       {"1:init", "1:set", "1:kill", "1:apply"}, 1},
      {"ok after a visit", plain,
       [](c_SheetDriver& d) {
         // Page 2 is created when first visited. OK then asks the shown page alone to let go, and
         // applies to the visited pages in page order: 2:kill, 1:apply, 2:apply. Page 3 was not
         // opened and stays out of the log.
         EXPECT_TRUE(d.Page("Two"));
         d.Ok();
       },
       {"1:init", "1:set", "1:kill", "2:init", "2:set", "2:kill", "1:apply", "2:apply"}, 1},
      {"cancel", plain,
       [](c_SheetDriver& d) {
         d.Page("Two");
         // Coming back gives 1:set without a second 1:init. Cancel queries the shown page alone,
         // then resets both visited pages.
         d.Page("One");
         d.Cancel();
       },
       {"1:init", "1:set", "1:kill", "2:init", "2:set", "2:kill", "1:set", "1:query", "1:reset", "2:reset"}, 0},
      {"closed by its close box", plain, [](c_SheetDriver& d) { d.Close(); },
       {"1:init", "1:set", "1:query", "1:reset"}, 0},
      {"help goes to the page shown", plain,
       [](c_SheetDriver& d) {
         EXPECT_TRUE(d.Help());
         d.Page("Third page");
         EXPECT_FALSE(d.Help());  // that page has no help
         d.Cancel();
       },
       {"1:init", "1:set", "1:help", "1:kill", "3:init", "3:set", "3:query", "1:reset", "3:reset"}, 0},
      {"a page refuses to be left", twoStays,
       [](c_SheetDriver& d) {
         d.Page("Two");
         EXPECT_FALSE(d.Page("Third page"));
         EXPECT_EQ(d.PageTitle(), "Two");
         d.Ok();  // refused as well: the sheet stays
         EXPECT_TRUE(IsWindow(d.Dialog()));
         d.Cancel();
       },
       {"1:init", "1:set", "1:kill", "2:init", "2:set", "2:kill", "2:kill", "2:query", "1:reset", "2:reset"}, 0},
      {"an invalid page is shown instead of closing", oneInvalid,
       [](c_SheetDriver& d) {
         d.Page("Two");
         d.Ok();
         EXPECT_EQ(d.PageTitle(), "One");
         d.Cancel();
       },
       {"1:init", "1:set", "1:kill", "2:init", "2:set", "2:kill", "1:apply", "1:set", "1:query", "1:reset", "2:reset"},
       0},
      {"no page change on an invalid apply", oneNoChange,
       [](c_SheetDriver& d) {
         d.Page("Two");
         d.Ok();
         EXPECT_EQ(d.PageTitle(), "Two");
         d.Cancel();
       },
       {"1:init", "1:set", "1:kill", "2:init", "2:set", "2:kill", "1:apply", "2:set", "2:query", "1:reset", "2:reset"},
       0},
  };
  for (const Case& c : cases) {
    // A new object per row, so ModalDialogs lists this row's sheet and nothing from the rows
    // before.
    c_HeadlessUi ui;
    g_behaviour = c.behaviour;
    g_log.clear();
    ui.ScriptSheet("Test Options", c.script);
    // The help row needs PSH_HASHELP, which gives the sheet its Help button.
    PROPSHEETHEADERA h = Header(PSH_NOAPPLYNOW | PSH_HASHELP);
    EXPECT_EQ(PropertySheetA(&h), c.result) << c.name;
    EXPECT_EQ(g_log, c.heard) << c.name;
    EXPECT_EQ(ui.ModalDialogs(), std::vector<std::string>{kPropertySheetTemplate}) << c.name;
  }
}

TEST(PropertySheet, ApplyIsEnabledByAChangeAndAppliesWithoutClosing) {
  c_HeadlessUi ui;
  g_behaviour = Behaviour{};
  g_log.clear();
  ui.ScriptSheet("Test Options", [](c_SheetDriver& d) {
    EXPECT_EQ(d.PageTitles(), (std::vector<std::string>{"One", "Two", "Third page"}));
    EXPECT_TRUE(d.Exists(KV_PSID_APPLY));
    EXPECT_FALSE(d.Exists(IDHELP));
    EXPECT_FALSE(d.Enabled(KV_PSID_APPLY));
    // Kept because Current() follows the page shown; after the switch below this handle still
    // means page One.
    HWND page = d.Current().Dialog();
    SendMessageA(d.Dialog(), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    EXPECT_TRUE(d.Enabled(KV_PSID_APPLY));
    SendMessageA(d.Dialog(), PSM_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
    EXPECT_FALSE(d.Enabled(KV_PSID_APPLY));
    SendMessageA(d.Dialog(), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    // Drops 1:init and 1:set, so the next check sees what Apply causes and nothing else.
    g_log.clear();
    EXPECT_TRUE(d.Apply());
    EXPECT_EQ(g_log, (std::vector<std::string>{"1:kill", "1:apply-now"}));
    EXPECT_FALSE(d.Enabled(KV_PSID_APPLY));
    // A page asks for another page itself.
    EXPECT_EQ(SendMessageA(d.Dialog(), PSM_SETCURSEL, 2, 0), TRUE);
    EXPECT_EQ(d.PageTitle(), "Third page");
    EXPECT_EQ(SendMessageA(d.Dialog(), PSM_SETCURSEL, 7, 0), FALSE);
    // Only the shown page is visible, placed inside the tab.
    EXPECT_FALSE(IsWindowVisible(page));
    EXPECT_TRUE(IsWindowVisible(d.Current().Dialog()));
    RECT tab, shown;
    // Both rectangles are in screen coordinates, so they compare directly. The page's top must lie
    // strictly below the tab's, which leaves room for the row of titles.
    GetWindowRect(d.Item(KV_PSID_TAB), &tab);
    GetWindowRect(d.Current().Dialog(), &shown);
    EXPECT_GT(shown.top, tab.top);
    EXPECT_LE(shown.bottom, tab.bottom);
    EXPECT_LE(shown.right, tab.right);
    d.Ok();
  });
  PROPSHEETHEADERA h = Header(PSH_DEFAULT);
  h.nStartPage = 0;
  EXPECT_EQ(PropertySheetA(&h), 1);
}

TEST(PropertySheet, TheStartPageIsShownFirstAndBadHeadersAreRefused) {
  c_HeadlessUi ui;
  g_behaviour = Behaviour{};
  g_log.clear();
  PROPSHEETHEADERA h = Header(PSH_NOAPPLYNOW);
  h.nStartPage = 1;
  ui.ScriptSheet("Test Options", [](c_SheetDriver& d) { EXPECT_EQ(d.PageTitle(), "Two"); });
  EXPECT_EQ(PropertySheetA(&h), 0);  // the script left it open: closed, as cancelled
  EXPECT_EQ(g_log.front(), "2:init");

  EXPECT_EQ(PropertySheetA(nullptr), -1);
  PROPSHEETHEADERA none = Header(PSH_DEFAULT);
  none.nPages = 0;
  EXPECT_EQ(PropertySheetA(&none), -1);
  // No template here has this name, so the page cannot be created and the call gives -1, as it
  // does for a null header or no pages.
  PROPSHEETPAGEA missing[] = {{sizeof(PROPSHEETPAGEA), 0, nullptr, "DLG_NO_SUCH_PAGE", PageProc, nullptr, 1}};
  PROPSHEETHEADERA bad = Header(PSH_DEFAULT);
  bad.nPages = 1;
  bad.ppsp = missing;
  EXPECT_EQ(PropertySheetA(&bad), -1);
  // The one sheet counted is the first; the three refused calls added none.
  EXPECT_EQ(ui.ModalDialogs().size(), 1u);
}

}  // namespace
