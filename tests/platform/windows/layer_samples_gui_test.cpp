// The window layer's sample sheet in a real window, driven by real input (XTest): a menu chosen
// with the keyboard after a right click, a page changed by clicking its tab, a list sorted by
// clicking its header, a pane scrolled by dragging it; then OK.  Saves a screenshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/windows/list_view.h"
#include "platform/windows/message_box.h"
#include "platform/windows/mouse.h"
#include "platform/windows/property_sheet.h"
#include "platform/windows/samples/layer_samples.h"
#include "platform/windows/scroll.h"
#include "platform/windows/window.h"
#include "platform/windows/window_state.h"
#include "platform/windows/wx/wx_backend.h"

// Last: the X headers' macros (None, True, ...) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using namespace korvel::win;
using namespace korvel::win::samples;

Display* g_display = nullptr;
POINT g_drag;  // where the held pointer is

void MoveTo(POINT p) {
  XTestFakeMotionEvent(g_display, -1, p.x, p.y, 0);
  XFlush(g_display);
}

void Click(POINT p, unsigned button = 1) {
  MoveTo(p);
  XTestFakeButtonEvent(g_display, button, True, 0);
  XTestFakeButtonEvent(g_display, button, False, 0);
  XFlush(g_display);
}

void Key(KeySym sym) {
  KeyCode code = XKeysymToKeycode(g_display, sym);
  XTestFakeKeyEvent(g_display, code, True, 0);
  XTestFakeKeyEvent(g_display, code, False, 0);
  XFlush(g_display);
}

POINT Middle(HWND control) {
  RECT r = ToolkitScreenRect(control);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

HWND Sheet() {
  for (HWND w : TopLevelWindows())
    if (TemplateName(w) == kPropertySheetTemplate && GetWindowString(w) == kSampleCaption && IsWindowVisible(w)) return w;
  return nullptr;
}

HWND Page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

struct Seen {
  bool found = false;
  std::string chosen;
  std::string firstAfterSort;
  std::string listPage, scrollPage;
  int scrolled = 0;
  bool shot = false;
  int ticks = 0;
} g_seen;

// One step a tick, so the toolkit handles each input (and draws) before the next.
void Act(HWND timerWindow, UINT, UINT_PTR id, DWORD) {
  HWND sheet = Sheet();
  if (!sheet) return;
  int tick = ++g_seen.ticks;
  HWND tab = GetDlgItem(sheet, KV_PSID_TAB);
  switch (tick) {
    case 1:
      g_seen.found = true;
      {
        RECT page = ToolkitScreenRect(Page(sheet));
        Click(POINT{page.left + 120, page.top + 120}, 3);  // the menu opens and waits
      }
      break;
    case 3: Key(XK_Down); break;   // in the open menu: Small
    case 4: Key(XK_Down); break;   // Large
    case 5: Key(XK_Return); break;
    case 7:
      g_seen.chosen = GetDlgItemString(Page(sheet), kSampleChosen);
      Click(ToolkitTabPoint(tab, 1));
      break;
    case 9: {
      g_seen.listPage = GetWindowString(sheet) + "/" + std::to_string(SendMessageA(tab, TCM_GETCURSEL, 0, 0));
      HWND list = GetDlgItem(Page(sheet), kSampleList);
      RECT r = ToolkitScreenRect(list);
      int nameWidth = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0));
      Click(POINT{r.left + nameWidth + 20, r.top + kListViewHeaderHeight / 2 + 2});  // the "Date" header
      break;
    }
    case 11: {
      c_Window* w = WindowState(GetDlgItem(Page(sheet), kSampleList));
      if (w && !w->rows.empty() && !w->rows[0].cells.empty()) g_seen.firstAfterSort = w->rows[0].cells[0];
      std::filesystem::path shot = std::filesystem::path(KORVEL_BINARY_DIR) / "screenshots";
      std::filesystem::create_directories(shot);
      g_seen.shot = SaveWindowScreenshot(sheet, (shot / "layer_samples.png").string());
      Click(ToolkitTabPoint(tab, 2));
      break;
    }
    case 13: {
      g_seen.scrollPage = std::to_string(SendMessageA(tab, TCM_GETCURSEL, 0, 0));
      RECT r = ToolkitScreenRect(GetDlgItem(Page(sheet), kSamplePane));
      g_drag = POINT{r.left + 40, r.bottom - 15};
      MoveTo(g_drag);
      XTestFakeButtonEvent(g_display, 1, True, 0);
      XFlush(g_display);
      break;
    }
    case 14:
    case 15:
    case 16:
      // The pointer moves up while the button is held, a step a tick as a hand would.
      g_drag.y -= 25;
      MoveTo(g_drag);
      break;
    case 17:
      XTestFakeButtonEvent(g_display, 1, False, 0);
      XFlush(g_display);
      break;
    case 19:
      g_seen.scrolled = GetScrollPos(GetDlgItem(Page(sheet), kSamplePane), SB_VERT);
      Click(Middle(GetDlgItem(sheet, IDOK)));
      break;
    default:
      if (tick > 40) {  // something went wrong: end the sheet so the test reports it
        KillTimer(timerWindow, id);
        EndDialog(sheet, 0);
      }
      break;
  }
}

TEST(LayerSamplesGui, RealInputDrivesTheMenuTheListTheTabsAndTheScrolling) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display";
  g_display = XOpenDisplay(display);
  ASSERT_NE(g_display, nullptr);
  int event, error, major, minor;
  if (!XTestQueryExtension(g_display, &event, &error, &major, &minor)) GTEST_SKIP() << "no XTest";
  ASSERT_TRUE(StartWindowed());
  HWND timerWindow = CreateWindowA("Korvel", DefWindowProcA, FALSE);
  SetTimer(timerWindow, 1, 150, Act);
  EXPECT_EQ(RunLayerSamples(timerWindow), 1);
  EXPECT_TRUE(g_seen.found);
  EXPECT_EQ(g_seen.chosen, "Large");
  EXPECT_EQ(g_seen.listPage, std::string(kSampleCaption) + "/1");
  EXPECT_EQ(g_seen.firstAfterSort, "Purim");  // the earliest date
  EXPECT_EQ(g_seen.scrollPage, "2");
  EXPECT_GT(g_seen.scrolled, 0);
  EXPECT_TRUE(g_seen.shot);
  EXPECT_LT(g_seen.ticks, 40);
  DestroyWindow(timerWindow);
  StopWindowed();
  XCloseDisplay(g_display);
}

}  // namespace
