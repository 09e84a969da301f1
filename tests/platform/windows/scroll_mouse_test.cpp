// Scroll bars (range, page, position kept consistent; the user's SB_ codes), drag scrolling
// with the mouse capture, and the pointer's shape.
#include "platform/windows/scroll.h"

#include <gtest/gtest.h>

#include "platform/windows/dialog_template.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "platform/windows/mouse.h"
#include "platform/windows/window.h"
#include "platform/windows/window_state.h"

namespace {

using namespace korvel::win;

constexpr int kPane = 50, kLines = 60, kWide = 61;
// With the range 0..99 and a page of 10 the highest position is 99 - 10 + 1 = 90, which the tests
// below expect as the clamped end. At 4 pixels a line, a drag of 40 pixels is ten lines.
constexpr int kRangeMax = 99, kPage = 10, kPixelsPerLine = 4;

const DialogTemplate kHolder{"DLG_SCROLLTEST", "Scroll test", 200, 120,
                             {{kPane, ControlKind::Frame, "", 5, 5, 150, 100},
                              {kLines, ControlKind::ListBox, "", 160, 5, 35, 60, WS_HSCROLL}}, 0};
const DialogTemplate kPaneTemplate{"DLG_SCROLLPANE", "", 150, 100, {}, WS_VSCROLL};
KORVEL_DIALOG_TEMPLATE(kHolder);
KORVEL_DIALOG_TEMPLATE(kPaneTemplate);

// Anchor of a drag, taken when the button goes down. Moves are measured from it and not from the
// previous move, so the remainders lost in the division by kPixelsPerLine do not add up.
struct Drag {
  bool on = false;
  int startY = 0, startPos = 0;
} g_drag;
// Holds the lParam of each WM_CAPTURECHANGED the pane gets: the window that takes the capture, or
// 0 when it is simply released.
std::vector<LPARAM> g_captureChanges;

// A pane that scrolls by its bar and by dragging its contents, as the preview's container does.
INT_PTR PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SCROLLINFO info;
      info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
      info.nMax = kRangeMax;
      info.nPage = kPage;
      SetScrollInfo(pane, SB_VERT, &info, TRUE);
      return TRUE;
    }
    // The position worked out here may leave the range, because SetScrollPos clamps it:
    // SB_PAGEDOWN at 90 asks for 100 and stays at 90, and SB_BOTTOM asks for 99 and also lands on
    // 90.
    case WM_VSCROLL: {
      SCROLLINFO info;
      info.fMask = SIF_ALL;
      GetScrollInfo(pane, SB_VERT, &info);
      int pos = info.nPos;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: pos -= 1; break;
        case SB_LINEDOWN: pos += 1; break;
        case SB_PAGEUP: pos -= static_cast<int>(info.nPage); break;
        case SB_PAGEDOWN: pos += static_cast<int>(info.nPage); break;
        // The thumb is read from nTrackPos at full width; the high word of wParam would carry only
        // 16 bits.
        case SB_THUMBTRACK: pos = info.nTrackPos; break;
        case SB_TOP: pos = info.nMin; break;
        case SB_BOTTOM: pos = info.nMax; break;
        default: break;
      }
      SetScrollPos(pane, SB_VERT, pos, TRUE);
      return TRUE;
    }
    case WM_LBUTTONDOWN:
      g_drag = Drag{true, static_cast<short>(HIWORD(lParam)), GetScrollPos(pane, SB_VERT)};
      SetCapture(pane);
      SetCursor(LoadCursorA(nullptr, IDC_SIZEALL));
      return TRUE;
    case WM_MOUSEMOVE:
      // Pulling the contents up scrolls on: from y 100 to 60 with startPos 20 gives 20 - (-40) / 4
      // = 30. The cast to short keeps a y above the pane negative; -600 would otherwise read as
      // 64936.
      if (g_drag.on && GetCapture() == pane)
        SetScrollPos(pane, SB_VERT, g_drag.startPos - (static_cast<short>(HIWORD(lParam)) - g_drag.startY) / kPixelsPerLine, TRUE);
      return TRUE;
    case WM_LBUTTONUP:
      // Releasing brings WM_CAPTURECHANGED, and that case ends the drag and restores the arrow, so
      // a button-up and a capture taken by another window share one way out.
      if (GetCapture() == pane) ReleaseCapture();
      return TRUE;
    case WM_CAPTURECHANGED:
      g_captureChanges.push_back(lParam);
      g_drag.on = false;
      SetCursor(LoadCursorA(nullptr, IDC_ARROW));
      return TRUE;
    default: return FALSE;
  }
}

HWND g_pane = nullptr;
INT_PTR HolderProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    // The pane gets the id 150, so GetDlgItem with kPane still finds the frame whose place it
    // takes. It has to exist before a script runs, since the scripts drive it through g_pane.
    g_pane = CreateChildDialog("DLG_SCROLLPANE", dialog, kPane + 100, PaneProc, 0);
    PlaceOver(g_pane, GetDlgItem(dialog, kPane));
    return TRUE;
  }
  return FALSE;
}

TEST(ScrollBars, ThePositionStaysWithinTheRangeLessThePage) {
  c_HeadlessUi ui;
  HWND window = CreateWindowA("bars", nullptr, FALSE);
  // A page of 0 or 1 lets the position reach max; a larger one stops it at max - page + 1, so
  // 10..20 with page 5 ends at 16. A page of 20 over the ten values 0..9 is cut to 10, which
  // leaves 0 as the one position. The reversed range 5..2 collapses to 5.
  struct Case {
    int min, max;
    UINT page;
    int pos;
    int wantPos;
    UINT wantPage;
  } cases[] = {
      {0, 99, 10, 95, 90, 10},  {0, 99, 10, -5, 0, 10}, {0, 99, 0, 150, 99, 0},
      {0, 9, 20, 5, 0, 10},     {10, 20, 5, 100, 16, 5}, {0, 99, 1, 99, 99, 1},
      {5, 2, 0, 3, 5, 0},       {-50, 50, 10, -60, -50, 10},
  };
  for (const Case& c : cases) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = c.min;
    info.nMax = c.max;
    info.nPage = c.page;
    info.nPos = c.pos;
    EXPECT_EQ(SetScrollInfo(window, SB_VERT, &info, TRUE), c.wantPos) << c.min << ".." << c.max << " " << c.page << " " << c.pos;
    SCROLLINFO out;
    out.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(window, SB_VERT, &out));
    EXPECT_EQ(out.nPos, c.wantPos);
    EXPECT_EQ(out.nPage, c.wantPage);
  }
  // Setting the position alone keeps the range and page.
  EXPECT_EQ(SetScrollPos(window, SB_VERT, 1000, TRUE), -50);
  // The last case's range -50..50 and page 10 are still in force, so 1000 is clamped to 50 - 10 +
  // 1 = 41. The call above returned the position before the change.
  EXPECT_EQ(GetScrollPos(window, SB_VERT), 41);
  EXPECT_EQ(GetScrollPos(window, SB_HORZ), 0);  // the other bar is untouched
  EXPECT_EQ(SetScrollInfo(window, 7, nullptr, TRUE), 0);
  DestroyWindow(window);
}

TEST(ScrollBars, TheUsersCodesReachTheWindowAndMoveItWithinItsRange) {
  c_HeadlessUi ui;
  // The steps build on one another, starting from 0: each expected position depends on the one
  // before it, so their order matters.
  struct Step {
    UINT code;
    int thumb;
    int pos;  // after the step
  } steps[] = {{SB_LINEDOWN, 0, 1},   {SB_PAGEDOWN, 0, 11},  {SB_LINEUP, 0, 10},  {SB_THUMBTRACK, 42, 42},
               {SB_THUMBTRACK, 500, 90}, {SB_BOTTOM, 0, 90}, {SB_PAGEDOWN, 0, 90}, {SB_TOP, 0, 0},
               {SB_LINEUP, 0, 0}};
  ui.ScriptDialog("DLG_SCROLLTEST", [&](c_DialogDriver& d) {
    // The script is handed a driver for the holder dialog; the pane is a window of its own and
    // needs its own driver.
    c_DialogDriver pane(g_pane);
    for (const Step& s : steps) {
      EXPECT_TRUE(pane.Scroll(SB_VERT, s.code, s.thumb));
      EXPECT_EQ(GetScrollPos(g_pane, SB_VERT), s.pos) << s.code << " " << s.thumb;
    }
    EXPECT_FALSE(pane.Scroll(SB_HORZ, SB_LINEDOWN));  // the pane has no horizontal bar
    EXPECT_TRUE(EnableScrollBar(g_pane, SB_VERT, ESB_DISABLE_BOTH));
    EXPECT_FALSE(pane.Scroll(SB_VERT, SB_LINEDOWN));
    EnableScrollBar(g_pane, SB_VERT, ESB_ENABLE_BOTH);
    // A page that shows everything takes the bar away.
    SCROLLINFO all;
    all.fMask = SIF_PAGE;
    // A page of 100 covers all the values 0..99, which leaves nothing to scroll.
    all.nPage = kRangeMax + 1;
    SetScrollInfo(g_pane, SB_VERT, &all, TRUE);
    EXPECT_FALSE(ScrollBarShown(g_pane, SB_VERT));
    EXPECT_FALSE(pane.Scroll(SB_VERT, SB_LINEDOWN));
    // A list box's horizontal extent.
    SendDlgItemMessageA(d.Dialog(), kLines, LB_SETHORIZONTALEXTENT, 400, 0);
    EXPECT_EQ(SendDlgItemMessageA(d.Dialog(), kLines, LB_GETHORIZONTALEXTENT, 0, 0), 400);
  });
  DialogBoxParamA("DLG_SCROLLTEST", nullptr, HolderProc, 0);
}

TEST(ScrollBars, DraggingTheContentsScrollsThemWhileTheCaptureHoldsTheMouse) {
  c_HeadlessUi ui;
  g_captureChanges.clear();
  // Drags past the pane are computed first and clamped after: 20 - (900 - 10) / 4 = -202 becomes
  // 0, and 20 - (-600 - 300) / 4 = 245 becomes 90.
  struct Case {
    POINT from, to;
    int startPos, pos;
  } cases[] = {
      {{20, 100}, {20, 60}, 20, 30},   // up by 40 pixels: ten lines on
      {{20, 60}, {20, 100}, 20, 10},
      {{20, 10}, {20, 900}, 20, 0},    // far past the pane (the capture keeps the mouse): clamped
      {{20, 300}, {20, -600}, 20, 90},
  };
  ui.ScriptDialog("DLG_SCROLLTEST", [&](c_DialogDriver&) {
    c_DialogDriver pane(g_pane);
    for (const Case& c : cases) {
      SetScrollPos(g_pane, SB_VERT, c.startPos, TRUE);
      // Cleared for each case, so that the comparison below proves exactly one capture change per
      // drag.
      g_captureChanges.clear();
      EXPECT_TRUE(pane.Drag(c.from, c.to));
      EXPECT_EQ(GetScrollPos(g_pane, SB_VERT), c.pos) << c.to.y;
      EXPECT_EQ(GetCapture(), nullptr);
      EXPECT_EQ(g_captureChanges, std::vector<LPARAM>{0});  // released once, to nobody
      EXPECT_EQ(CursorOf(GetCursor()).stock, reinterpret_cast<std::uintptr_t>(IDC_ARROW));
    }
    // Another window taking the capture tells the pane who has it now.
    HWND other = CreateWindowA("other", nullptr, FALSE);
    SetCapture(g_pane);
    g_captureChanges.clear();
    SetCapture(other);
    EXPECT_EQ(g_captureChanges, std::vector<LPARAM>{reinterpret_cast<LPARAM>(other)});
    ReleaseCapture();
    DestroyWindow(other);
  });
  DialogBoxParamA("DLG_SCROLLTEST", nullptr, HolderProc, 0);
}

TEST(Cursors, StockAndResourceCursorsAreTold) {
  c_HeadlessUi ui;
  // The handle is just a distinct value that stands for a second module; cursor resources are
  // looked up by module and name together.
  HINSTANCE library = reinterpret_cast<HINSTANCE>(0x40000);
  ASSERT_TRUE(RegisterCursorResource(library, "CUR_DRAG", 8, 3));
  HCURSOR drag = LoadCursorA(library, "CUR_DRAG");
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(LoadCursorA(library, "CUR_DRAG"), drag);
  EXPECT_EQ(LoadCursorA(ThisModule(), "CUR_DRAG"), nullptr);  // another module's
  EXPECT_EQ(LoadCursorA(library, "CUR_NONE"), nullptr);
  CursorResource c = CursorOf(drag);
  EXPECT_EQ(c.picture, "CUR_DRAG");
  EXPECT_EQ(c.hotX, 8);
  EXPECT_EQ(c.hotY, 3);
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  SetCursor(arrow);
  // SetCursor returns the cursor it replaces, which is why the arrow is set first.
  EXPECT_EQ(SetCursor(drag), arrow);
  EXPECT_EQ(GetCursor(), drag);
  SetCursor(arrow);
}

}  // namespace
