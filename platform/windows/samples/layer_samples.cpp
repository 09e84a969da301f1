// A property sheet that shows every piece of the window layer's second part at work, for trying
// by hand (korvel dialog DLG_LAYERSAMPLES) and for the real-window test: a right-click menu, a
// sortable list view, a scrolling pane dragged with the mouse, an animation, a sound and a
// printout.
#include "platform/windows/samples/layer_samples.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/printer/printer.h"
#include "platform/windows/animation.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/list_view.h"
#include "platform/windows/menu.h"
#include "platform/windows/message_box.h"
#include "platform/windows/mouse.h"
#include "platform/windows/property_sheet.h"
#include "platform/windows/pump.h"
#include "platform/windows/scroll.h"
#include "platform/windows/sound.h"
#include "platform/windows/window.h"

namespace korvel::win::samples {

namespace {

// Menu page.
const MenuTemplate kSampleMenu{
    "MNU_LAYERSAMPLE",
    {{kSampleSmall, "S&mall"},
     {kSampleLarge, "&Large"},
     {0, "", MF_SEPARATOR},
     {kSampleGrid, "Show &grid\tCtrl+G", MF_CHECKED},
     {0, "&Edit", MF_POPUP, {{kSampleCopy, "&Copy\tCtrl+C"}, {kSamplePaste, "&Paste\tCtrl+V", MF_GRAYED}}}}};
KORVEL_MENU_TEMPLATE(kSampleMenu);

const DialogTemplate kMenuPage{"DLG_LAYERSAMPLE_MENU", "Menu", 220, 120,
                               {{kSampleField, ControlKind::Static, "Right-click anywhere on this page for a menu.", 8, 8, 200, 10},
                                {0, ControlKind::Static, "Chosen:", 8, 44, 40, 10},
                                {kSampleChosen, ControlKind::Static, "(nothing yet)", 50, 44, 160, 10}},
                               0};

// List page.
const DialogTemplate kListPage{"DLG_LAYERSAMPLE_LIST", "List", 220, 120,
                               {{kSampleList, ControlKind::ListView, "", 8, 8, 204, 90, LVS_REPORT | LVS_SHOWSELALWAYS | WS_TABSTOP},
                                {kSampleListNote, ControlKind::Static, "Click a header to sort.", 8, 102, 204, 10}},
                               0};

// Scroll page: the pane scrolls by its bar or by dragging its contents.
const DialogTemplate kScrollPage{"DLG_LAYERSAMPLE_SCROLL", "Scrolling", 220, 120,
                                 {{kSamplePanePlace, ControlKind::Frame, "", 8, 8, 150, 90},
                                  {kSampleScrollPos, ControlKind::Static, "Top line: 1", 164, 8, 54, 10}},
                                 0};
// The statics never move: scrolling rewrites their texts in ShowLines, which reaches them as
// kSampleLine0 + i. Their ids must therefore stay consecutive and their number equal to
// kPaneLines.
const DialogTemplate kPane{"DLG_LAYERSAMPLE_PANE", "", 150, 90,
                           {{kSampleLine0, ControlKind::Static, "", 4, 4, 130, 10},
                            {kSampleLine0 + 1, ControlKind::Static, "", 4, 18, 130, 10},
                            {kSampleLine0 + 2, ControlKind::Static, "", 4, 32, 130, 10},
                            {kSampleLine0 + 3, ControlKind::Static, "", 4, 46, 130, 10},
                            {kSampleLine0 + 4, ControlKind::Static, "", 4, 60, 130, 10},
                            {kSampleLine0 + 5, ControlKind::Static, "", 4, 74, 130, 10}},
                           WS_VSCROLL};

// Animation, sound and printing.
const DialogTemplate kMorePage{"DLG_LAYERSAMPLE_MORE", "More", 220, 120,
                               {{kSampleMovie, ControlKind::Animation, "", 8, 8, 24, 24},
                                {kSamplePlay, ControlKind::Button, "&Play", 40, 8, 50, 14, WS_TABSTOP},
                                {kSampleStop, ControlKind::Button, "&Stop", 96, 8, 50, 14, WS_TABSTOP},
                                {kSampleSound, ControlKind::Button, "S&ound", 40, 30, 50, 14, WS_TABSTOP},
                                {kSamplePrint, ControlKind::Button, "P&rint...", 96, 30, 50, 14, WS_TABSTOP},
                                {kSampleStatus, ControlKind::Static, "", 8, 52, 204, 10}},
                               0};

constexpr int kSampleRows = 40;
constexpr int kPaneLines = 6;
constexpr int kPixelsPerLine = 14;

// The list shows name and date; days is the day of the year (4/20 is 31 + 28 + 31 + 20 = 110) and
// serves only as the sort key for the date column. Keep it in step with date.
struct Sample {
  const char* name;
  const char* date;
  int days;
};
const Sample kSamples[] = {{"Easter", "4/20/2025", 110}, {"Advent", "11/30/2025", 334},
                           {"Purim", "3/14/2025", 73},   {"Dentist", "3/14/2025", 73},
                           {"Birthday", "7/1/2025", 182}, {"Solstice", "6/21/2025", 172}};

// The menu is loaded, marked, shown and destroyed within one right-click, so the choices live in
// the two statics and are put back as check marks each time.
INT_PTR MenuPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message != WM_CONTEXTMENU) return FALSE;
  (void)wParam;  // any window of the page
  HMENU bar = LoadMenuA(ThisModule(), "MNU_LAYERSAMPLE");
  HMENU menu = GetSubMenu(bar, 0);
  static UINT size = kSampleSmall;
  static bool grid = true;
  CheckMenuRadioItem(menu, kSampleSmall, kSampleLarge, size, MF_BYCOMMAND);
  CheckMenuItem(menu, kSampleGrid, MF_BYCOMMAND | (grid ? MF_CHECKED : MF_UNCHECKED));
  // Screen coordinates can be negative on a monitor left of or above the main one, hence the casts
  // to short before widening.
  POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  // TPM_RETURNCMD makes the call wait and return the chosen id instead of posting WM_COMMAND.
  // Dismissing the menu returns 0, which falls to the default case and leaves the "(dismissed)"
  // text.
  UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, page, nullptr));
  // Destroying the bar destroys its submenus too, so menu must not be used from here on.
  DestroyMenu(bar);
  const char* text = "(dismissed)";
  switch (chosen) {
    case kSampleSmall: size = chosen; text = "Small"; break;
    case kSampleLarge: size = chosen; text = "Large"; break;
    case kSampleGrid: grid = !grid; text = grid ? "Show grid (on)" : "Show grid (off)"; break;
    case kSampleCopy: text = "Copy"; break;
    default: break;
  }
  SetDlgItemTextA(page, kSampleChosen, text);
  return TRUE;
}

int g_sortColumn = 0;
// Called by LVM_SORTITEMS with the lParam of two items, which are indexes into kSamples, and the
// column passed as the message's wParam. Both must be valid indexes, as nothing checks them.
int CompareSamples(LPARAM a, LPARAM b, LPARAM column) {
  const Sample& x = kSamples[a];
  const Sample& y = kSamples[b];
  // Dates compare by day number, because as text "11/30/2025" would come before "3/14/2025". The
  // difference of the two tests gives -1, 0 or 1: Easter against Advent is 110 against 334, so -1.
  // Purim and Dentist share day 73 and compare equal.
  if (column == 1) return (x.days > y.days) - (x.days < y.days);
  return std::strcmp(x.name, y.name);
}

INT_PTR ListPageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  HWND list = GetDlgItem(page, kSampleList);
  if (message == WM_INITDIALOG) {
    const char* headers[] = {"Name", "Date"};
    for (int c = 0; c < 2; ++c) {
      LVCOLUMNA column;
      column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
      column.fmt = c == 1 ? LVCFMT_CENTER : LVCFMT_LEFT;
      // pszText is a pointer to writable text, so the literal goes through a string that lives
      // until the message has returned.
      std::string text = headers[c];
      column.pszText = text.data();
      column.cx = 90;
      SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    for (int i = 0; i < static_cast<int>(std::size(kSamples)); ++i) {
      LVITEMA item;
      item.mask = LVIF_TEXT | LVIF_PARAM;
      item.iItem = i;
      std::string name = kSamples[i].name, date = kSamples[i].date;
      item.pszText = name.data();
      // The index into kSamples travels with the item, so CompareSamples and the double-click
      // below find the sample wherever sorting has put its row.
      item.lParam = i;
      SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
      LVITEMA sub;
      sub.iSubItem = 1;
      sub.pszText = date.data();
      SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&sub));
    }
    // Comes after the rows are in, since this width fits the header and the texts present at the
    // time of the call.
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE_USEHEADER);
    return TRUE;
  }
  if (message != WM_NOTIFY) return FALSE;
  auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if (hdr->code == LVN_COLUMNCLICK) {
    g_sortColumn = reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem;
    SendMessageA(list, LVM_SORTITEMS, static_cast<WPARAM>(g_sortColumn), reinterpret_cast<LPARAM>(&CompareSamples));
    SetDlgItemTextA(page, kSampleListNote, g_sortColumn == 1 ? "Sorted by date." : "Sorted by name.");
  } else if (hdr->code == NM_DBLCLK) {
    int row = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
    // A double-click beside the items gives row -1 and is ignored. The sample is looked up by
    // lParam rather than by row, because after a sort row 0 need not be kSamples[0].
    if (row >= 0) SetDlgItemTextA(page, kSampleListNote, (std::string("Opened ") + kSamples[reinterpret_cast<const NMITEMACTIVATE*>(lParam)->lParam].name).c_str());
  }
  return TRUE;
}

void ShowLines(HWND pane) {
  int top = GetScrollPos(pane, SB_VERT);
  for (int i = 0; i < kPaneLines; ++i)
    SetDlgItemTextA(pane, kSampleLine0 + i, ("Line " + std::to_string(top + i + 1) + " of the pane").c_str());
  SetDlgItemTextA(GetParent(pane), kSampleScrollPos, ("Top line: " + std::to_string(top + 1)).c_str());
}

// Where the drag began: the mouse's y in the pane and the scroll position at that moment. The
// values mean something only while the pane holds the capture.
struct DragState {
  int startY = 0, startPos = 0;
} g_drag;

// Every way of scrolling ends in SetScrollPos followed by ShowLines. The computed position may lie
// outside the range, as the scroll bar clamps it and ShowLines reads the clamped value back.
INT_PTR PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SCROLLINFO info;
      info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
      // Rows 0 to 39 with a page of 6 give a largest position of 39 - 5 = 34, where the last line
      // sits at the bottom of the pane.
      info.nMax = kSampleRows - 1;
      info.nPage = kPaneLines;
      SetScrollInfo(pane, SB_VERT, &info, TRUE);
      ShowLines(pane);
      return TRUE;
    }
    case WM_VSCROLL: {
      SCROLLINFO info;
      info.fMask = SIF_ALL;
      GetScrollInfo(pane, SB_VERT, &info);
      int pos = info.nPos;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: --pos; break;
        case SB_LINEDOWN: ++pos; break;
        case SB_PAGEUP: pos -= kPaneLines; break;
        case SB_PAGEDOWN: pos += kPaneLines; break;
        case SB_THUMBTRACK:
        // The thumb's place comes from nTrackPos, a full int, rather than from the high word of
        // wParam, which has only 16 bits.
        case SB_THUMBPOSITION: pos = info.nTrackPos; break;
        case SB_TOP: pos = 0; break;
        // Past the end on purpose: 40 is clamped to 34, the start of the last page.
        case SB_BOTTOM: pos = kSampleRows; break;
        // SB_ENDSCROLL and unknown codes count as handled but move nothing.
        default: return TRUE;
      }
      SetScrollPos(pane, SB_VERT, pos, TRUE);
      ShowLines(pane);
      return TRUE;
    }
    case WM_LBUTTONDOWN:
      g_drag = DragState{static_cast<short>(HIWORD(lParam)), GetScrollPos(pane, SB_VERT)};
      // With the capture the pane keeps getting mouse moves after the pointer leaves it, and
      // WM_MOUSEMOVE uses the capture as the sign that a drag is on.
      SetCapture(pane);
      SetCursor(LoadCursorA(ThisModule(), "CUR_DRAG"));
      return TRUE;
    case WM_MOUSEMOVE:
      if (GetCapture() != pane) return FALSE;
      // Reckoned from the start of the drag, not from the last move, so the rounding of single
      // moves does not add up. The contents follow the hand: starting at position 10, a drag 42
      // pixels down gives 10 - 42 / 14 = 7. Above the pane y is negative, hence the cast to short.
      SetScrollPos(pane, SB_VERT, g_drag.startPos - (static_cast<short>(HIWORD(lParam)) - g_drag.startY) / kPixelsPerLine, TRUE);
      ShowLines(pane);
      return TRUE;
    case WM_LBUTTONUP:
      if (GetCapture() == pane) ReleaseCapture();
      return TRUE;
    // Arrives both after ReleaseCapture and when another window takes the capture, so the arrow
    // comes back however the drag ends.
    case WM_CAPTURECHANGED:
      SetCursor(LoadCursorA(nullptr, IDC_ARROW));
      return TRUE;
    default: return FALSE;
  }
}

// The pane is a child dialog of its own, laid over the frame control that marks its place in the
// page's template.
INT_PTR ScrollPageProc(HWND page, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  HWND pane = CreateChildDialog("DLG_LAYERSAMPLE_PANE", page, kSamplePane, PaneProc, 0);
  PlaceOver(pane, GetDlgItem(page, kSamplePanePlace));
  ShowLines(pane);
  return TRUE;
}

// These two constants exist for their initializers, which register the animation and the cursor at
// program start, before a page asks for them by name.
const bool kStrip = RegisterAnimation(ThisModule(), "AVI_SEARCH", {8, 100});
const bool kDragCursor = RegisterCursorResource(ThisModule(), "CUR_DRAG", 16, 16);

// Called while a job is being printed. Handling waiting messages keeps the windows alive
// meanwhile, and TRUE lets the job go on.
BOOL SampleAbort(HDC, int) {
  PumpWaitingMessages();
  return TRUE;
}

// Prints one page with two lines of text. Each step runs only if all before it succeeded, and ok
// carries the outcome to the status line.
void PrintSample(HWND page) {
  PRINTDLGA pd;
  pd.hwndOwner = page;
  pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS;
  if (!PrintDlgA(&pd)) {
    // PrintDlgA returns FALSE for a cancelled dialog as well as for a failed one; only a failure
    // leaves a nonzero extended error.
    SetDlgItemTextA(page, kSampleStatus, CommDlgExtendedError() ? "The print dialog failed." : "Not printed.");
    return;
  }
  SetAbortProc(pd.hDC, SampleAbort);
  DOCINFOA info;
  info.lpszDocName = "Korvel Layer Sample";
  bool ok = StartDocA(pd.hDC, &info) > 0 && StartPage(pd.hDC) > 0;
  const char* lines[] = {"- Korvel layer sample -", "Printed on the device's default font."};
  TEXTMETRICA tm;
  ok = ok && GetTextMetricsA(pd.hDC, &tm);
  // The first line starts one line height below the top: with height 16 and leading 2 the lines
  // stand at y 18 and 36.
  int y = tm.tmHeight + tm.tmExternalLeading;
  for (const char* line : lines) {
    ok = ok && TextOutA(pd.hDC, 0, y, line, static_cast<int>(std::strlen(line)));
    y += tm.tmHeight + tm.tmExternalLeading;
  }
  ok = ok && EndPage(pd.hDC) > 0 && EndDoc(pd.hDC) > 0;
  // PD_RETURNDC made the device context ours to delete, whether the printing worked or not.
  DeleteDC(pd.hDC);
  SetDlgItemTextA(page, kSampleStatus, ok ? "Printed." : "The printout could not be handed over.");
}

INT_PTR MorePageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SendDlgItemMessageA(page, kSampleMovie, ACM_OPENA, 0, reinterpret_cast<LPARAM>("AVI_SEARCH"));
    return TRUE;
  }
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return FALSE;
  switch (LOWORD(wParam)) {
    case kSamplePlay:
      // The range 0 to 0xFFFF plays from the first frame to the last, whatever the clip's length.
      SendDlgItemMessageA(page, kSampleMovie, ACM_PLAY, kAnimateForever, MAKELPARAM(0, 0xFFFF));
      return TRUE;
    case kSampleStop: SendDlgItemMessageA(page, kSampleMovie, ACM_STOP, 0, 0); return TRUE;
    case kSampleSound: {
      const char* bell = "/usr/share/sounds/freedesktop/stereo/bell.oga";
      // SND_ASYNC returns while the sound plays, so the page stays usable. A missing file only
      // changes the status text.
      SetDlgItemTextA(page, kSampleStatus, PlaySoundA(bell, nullptr, SND_FILENAME | SND_ASYNC) ? "Playing." : "No sound to play here.");
      return TRUE;
    }
    case kSamplePrint: PrintSample(page); return TRUE;
    default: return FALSE;
  }
}

// Drops the sheet's result to give the registration of kSheetEntry below a function without one.
void OpenForTrying(HWND owner) { RunLayerSamples(owner); }

const DialogTemplate kSheetEntry{"DLG_LAYERSAMPLES", "Window Layer Samples", 10, 10, {}, 0};
KORVEL_DIALOG_TEMPLATE(kMenuPage);
KORVEL_DIALOG_TEMPLATE(kListPage);
KORVEL_DIALOG_TEMPLATE(kScrollPage);
KORVEL_DIALOG_TEMPLATE(kPane);
KORVEL_DIALOG_TEMPLATE(kMorePage);
KORVEL_DIALOG_TEMPLATE(kSheetEntry, OpenForTrying);

}  // namespace

INT_PTR RunLayerSamples(HWND owner) {
  (void)kStrip;
  (void)kDragCursor;
  // The sheet is modal, so these local arrays outlive its use of them. templates and procs are
  // matched by index and must keep the same order; the pane is no page of its own, as
  // ScrollPageProc creates it.
  PROPSHEETPAGEA pages[4];
  const char* templates[] = {"DLG_LAYERSAMPLE_MENU", "DLG_LAYERSAMPLE_LIST", "DLG_LAYERSAMPLE_SCROLL", "DLG_LAYERSAMPLE_MORE"};
  DLGPROC procs[] = {MenuPageProc, ListPageProc, ScrollPageProc, MorePageProc};
  for (int i = 0; i < 4; ++i) {
    pages[i].pszTemplate = templates[i];
    pages[i].pfnDlgProc = procs[i];
    pages[i].hInstance = ThisModule();
  }
  PROPSHEETHEADERA header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  header.hwndParent = owner;
  header.pszCaption = kSampleCaption;
  header.nPages = 4;
  header.ppsp = pages;
  return PropertySheetA(&header);
}

}  // namespace korvel::win::samples
