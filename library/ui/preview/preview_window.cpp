// The preview's windows: the container with its scroll bars, the docked and the undocked
// preview, their private messages, the element menus, drag scrolling and pop-up buttons.
#include "library/ui/preview/preview_window.h"

#include <memory>

#include "common/date.h"
#include "library/settings/setting_paths.h"
#include "library/ui/appearance_scheme.h"
#include "library/ui/char_map.h"
#include "library/ui/file_dialogs.h"
#include "library/ui/fill_picker.h"
#include "library/ui/font_chooser.h"
#include "library/ui/icon_browser.h"
#include "library/ui/text_prompt.h"
#include "platform/canvas/canvas.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/menu.h"
#include "platform/windows/message_box.h"
#include "platform/windows/mouse.h"
#include "platform/windows/paint.h"
#include "platform/windows/scroll.h"
#include "platform/windows/sound.h"

namespace korvel::ui {

namespace win = korvel::win;
using kv::canvas::Rect;
using win::ControlKind;

namespace {

constexpr UINT_PTR kHoverTimer = 1;
// The hover is polled with this timer, not driven by mouse messages, so a button rises or falls up
// to about a tenth of a second late.
constexpr UINT kHoverMilliseconds = 100;
constexpr int kLineStep = 5;
// An item's command id is this plus its index in the whole item list, so item 3 has id 103. It
// must stay above 0, which TrackPopupMenu returns when nothing is chosen.
constexpr UINT kFirstMenuId = 100;
constexpr int kContainerPlace = 100;  // the holder's placeholder for the container
constexpr int kPreviewId = 1;         // the docked preview inside the container

// Under the calendar's controls lies one more owner-drawn control as large as the preview: it
// shows the picture between them, so the preview never depends on how a toolkit paints a
// dialog's own background.
constexpr int kBackdrop = 1000;

// The 4 by 4 sizes only hold until PlaceControls moves the controls to their layout rectangles.
std::vector<win::ControlTemplate> PreviewControls() {
  std::vector<win::ControlTemplate> controls;
  controls.push_back({kBackdrop, ControlKind::OwnerDrawButton, "", 0, 0, 4, 4});
  for (int id : CalendarControlIds()) controls.push_back({id, ControlKind::OwnerDrawButton, "", 0, 0, 4, 4});
  return controls;
}

// The default settings' extent (583 x 328 pixels) in dialog units; a larger layout grows the window.
const win::DialogTemplate kDemo{"DLG_DEMO", "", 333, 175, PreviewControls(), WS_CHILD};
const win::DialogTemplate kDemoPopup{"DLG_DEMOPOPUP", "Korvel Preview Window", 333, 175, PreviewControls(), 0};
const win::DialogTemplate kDemoView{"DLG_DEMOVIEW", "", 340, 180, {}, WS_CHILD | WS_VSCROLL | WS_HSCROLL};
// Only for trying the preview by hand (korvel dialog): page 1's place for the container, large
// enough for the preview at the default settings.
const win::DialogTemplate kDemoHolder{"DLG_DEMOHOLDER", "Korvel Preview", 350, 208,
                                      {{kContainerPlace, ControlKind::Frame, "", 4, 4, 342, 184},
                                       {IDOK, ControlKind::DefaultButton, "OK", 296, 190, 50, 14, WS_TABSTOP}},
                                      0};

// The one state shared by both dialog procedures and the functions around them, which is why there
// can be only one preview at a time. The host's settings must outlive it, because the model and
// the menus work on them directly. The model survives docking and undocking; only the preview
// window is replaced.
struct State {
  PreviewHost host;
  HWND container = nullptr;
  HWND preview = nullptr;
  bool docked = true;
  bool standalone = false;  // a pop-up with no container (tried on its own): no docking
  // The docked preview's position in the container, 0 or negative on each axis; a scroll bar's
  // position is the same number with its sign turned.
  POINT offset{0, 0};
  std::unique_ptr<PreviewModel> model;
  bool dragging = false;
  // Where the button went down, in screen coordinates, while dragOffset is the scroll offset at
  // that moment. Each move is worked out afresh from this pair, so rounding or clamping in one
  // step does not carry over into the next.
  POINT dragStart{0, 0};
  POINT dragOffset{0, 0};
  // The control id of the raised button, 0 for none. WatchHover changes it together with the
  // model's hot control, and the two must agree for the old button to be drawn flat again.
  int hot = 0;
};
State g;

INT_PTR PreviewProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ContainerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The pickers of the library for the element menus.
class WindowDialogs : public PreviewDialogs {
 public:
  explicit WindowDialogs(HWND owner) : owner_(owner) {}
  bool Font(FontSpec& font, const BackgroundFill& background) override {
    return ChooseFontSpec(owner_, font, background, g.host.customColors);
  }
  bool Fill(BackgroundFill& fill, bool imageAllowed) override {
    FillPickerOptions options;
    options.imageAllowed = imageAllowed;
    options.customColors = g.host.customColors;
    return PickFill(owner_, fill, options);
  }
  // Without a table from the host a local one stands in, so colours the user mixes then last only
  // for this call. The caller's colour is written only after the dialog is accepted.
  bool Colour(ColorRef& colour) override {
    COLORREF custom[16] = {};
    COLORREF* table = g.host.customColors ? g.host.customColors : custom;
    COLORREF c = colour;
    if (!win::ChooseColour(owner_, c, table)) return false;
    colour = c;
    return true;
  }
  bool Text(const std::string& title, const std::string& prompt, std::string& text) override {
    return PromptText(owner_, title, prompt, text, 255);
  }
  // The dialog edits a converted copy of the path. Writing it back only on success keeps the
  // setting in its stored form when the user cancels.
  bool BulletIcon(std::string& path) override {
    std::string p = OpenableSettingPath(path);
    if (!BrowseIcon(owner_, p)) return false;
    path = p;
    return true;
  }
  bool Character(int& character, const FontSpec& font) override { return PickCharacter(owner_, character, &font); }
  bool IconFile(std::string& path) override {
    std::string p = OpenableSettingPath(path);
    if (!ChooseFile(owner_, kIconFile, p)) return false;
    path = p;
    return true;
  }
  bool Anchors(SettingsGroups&) override { return false; }

 private:
  HWND owner_;
};

// The pixel size of the last layout, or 0 by 0 while there is no model, so callers can use it
// without a check of their own.
kv::canvas::Size Extent() {
  return g.model ? kv::canvas::Size{g.model->Layout().window.Width(), g.model->Layout().window.Height()}
                 : kv::canvas::Size{};
}

// Puts every control at its layout rectangle (a hidden tile out of sight) and sizes the preview.
void PlaceControls(HWND preview) {
  // Needs the model, since every rectangle comes from its layout; MakePreview and RunPreviewPopup
  // therefore create the model before the window whose WM_INITDIALOG calls this.
  if (!g.model) return;
  const CalendarLayout& l = g.model->Layout();
  for (int id : CalendarControlIds()) {
    HWND control = GetDlgItem(preview, id);
    if (!control) continue;
    const Rect r = l.Control(id);
    ShowWindow(control, r.Empty() ? SW_HIDE : SW_SHOW);
    // The moves do not repaint; the repaint comes from the final move of the preview itself or
    // from the invalidation in RedrawCode.
    if (!r.Empty()) MoveWindow(control, r.left, r.top, r.Width(), r.Height(), FALSE);
  }
  const kv::canvas::Size e = Extent();
  MoveWindow(GetDlgItem(preview, kBackdrop), 0, 0, e.cx, e.cy, FALSE);
  if (g.docked) {
    MoveWindow(preview, g.offset.x, g.offset.y, e.cx, e.cy, TRUE);
  } else {
    // An undocked preview keeps the place on the screen the user gave it, and only its size
    // follows the layout.
    RECT w;
    GetWindowRect(preview, &w);
    MoveWindow(preview, w.left, w.top, e.cx, e.cy, TRUE);
  }
}

// Lets the model repaint its picture first and then invalidates the windows that show it. Only
// controls that overlap the returned area are invalidated, which keeps a hover change from
// redrawing the whole calendar. Invalidation is without erasing, as the controls copy finished
// pixels.
void RedrawCode(HWND preview, int code) {
  if (!g.model) return;
  const Rect area = g.model->Redraw(code);
  // Must follow the model's Redraw, which is what computes the new rectangles.
  if (code == kRelayout) PlaceControls(preview);
  RECT r{area.left, area.top, area.right, area.bottom};
  InvalidateRect(preview, &r, FALSE);
  InvalidateRect(GetDlgItem(preview, kBackdrop), nullptr, FALSE);
  for (int id : CalendarControlIds()) {
    const Rect c = g.model->Layout().Control(id);
    if (!c.Empty() && c.Intersects(area)) InvalidateRect(GetDlgItem(preview, id), nullptr, FALSE);
  }
}

// Fits the scroll bars to the preview's extent and the container's client area, then moves the
// preview to match. With keep the current position is held as far as the new range allows; without
// it, or when undocked, the position returns to 0.
void ScrollRanges(bool keep) {
  if (!g.container) return;
  RECT client;
  GetClientRect(g.container, &client);
  const kv::canvas::Size e = Extent();
  const int bars[2] = {SB_HORZ, SB_VERT};
  const int extents[2] = {e.cx, e.cy};
  const int pages[2] = {client.right - client.left, client.bottom - client.top};
  for (int i = 0; i < 2; ++i) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // The range is inclusive, hence the minus 1. An extent of 583 with a page of 400 gives a range
    // of 0 to 582 and a furthest position of 582 - 400 + 1 = 183, the same 583 - 400 used for the
    // clamp below.
    info.nMax = g.docked ? std::max(extents[i] - 1, 0) : 0;
    info.nPage = static_cast<UINT>(std::max(pages[i], 0));
    const int current = -(i == 0 ? g.offset.x : g.offset.y);
    // After a layout shrinks, an offset of -183 may lie beyond the new end; the clamp pulls it
    // back so that no gap opens at the right or bottom.
    info.nPos = keep && g.docked ? std::clamp(current, 0, std::max(extents[i] - pages[i], 0)) : 0;
    SetScrollInfo(g.container, bars[i], &info, TRUE);
    EnableScrollBar(g.container, bars[i], g.docked ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
    (i == 0 ? g.offset.x : g.offset.y) = -info.nPos;
  }
  if (g.docked && g.preview) MoveWindow(g.preview, g.offset.x, g.offset.y, e.cx, e.cy, TRUE);
}

// Creates the child or the pop-up according to g.docked, so the caller sets that flag first. An
// existing model is reused, which keeps its tab, and the scroll offset starts again at 0.
HWND MakePreview() {
  g.offset = POINT{0, 0};
  if (!g.model) g.model = std::make_unique<PreviewModel>(*g.host.settings, g.host.firstWeekday);
  g.preview = g.docked ? win::CreateChildDialog("DLG_DEMO", g.container, kPreviewId, PreviewProc, 0)
                       : CreateDialogParamA("DLG_DEMOPOPUP", g.host.sheet, PreviewProc, 0);
  return g.preview;
}

// Swaps the preview between child and pop-up by destroying one window and creating the other. It
// must not run inside a handler of the preview, since that window is destroyed here; the preview's
// own handlers therefore post kPreviewToggleDock to the container instead of calling this.
void ToggleDock() {
  if (g.standalone || !g.container) return;
  if (g.preview) DestroyWindow(g.preview);
  g.preview = nullptr;
  g.docked = !g.docked;
  MakePreview();
  ScrollRanges(false);
  if (g.preview) {
    ShowWindow(g.preview, SW_SHOW);
    // Lays out again so that the new window's controls are placed and painted from fresh
    // rectangles.
    RedrawCode(g.preview, kRelayout);
  }
  InvalidateRect(g.container, nullptr, TRUE);
}

void AppendItems(HMENU menu, const std::vector<MenuItem>& items, bool edit) {
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItem& m = items[i];
    // The dock item is left out of both passes because ElementMenuAt adds it last, below the
    // submenu. Ids still count skipped items, so the chosen id leads straight back to the right
    // entry of the list.
    if (m.inEdit != edit || m.action == MenuAction::kDock) continue;
    UINT flags = MF_STRING | (m.checked ? MF_CHECKED : 0) | (m.enabled ? 0 : MF_GRAYED);
    AppendMenuA(menu, flags, kFirstMenuId + i, m.text.c_str());
  }
}

// The element's menu at a screen point; carries out the chosen item.
void ElementMenuAt(HWND preview, POINT screen) {
  if (!g.model || !g.host.settings) return;
  POINT client = screen;
  ScreenToClient(preview, &client);
  // The target is taken once, before the menu opens, and serves both to build the menu and to
  // carry out the choice, so moving the pointer meanwhile cannot change the element.
  const MenuTarget target = g.model->TargetAt(kv::canvas::Point{client.x, client.y}, g.docked);
  std::vector<MenuItem> items = ElementMenu(target, *g.host.settings, ThePreviewClipboard());
  HMENU menu = CreatePopupMenu();
  AppendItems(menu, items, false);
  bool anyEdit = false;
  for (const MenuItem& m : items) anyEdit = anyEdit || m.inEdit;
  if (anyEdit) {
    HMENU edit = CreatePopupMenu();
    AppendItems(edit, items, true);
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "Edit");
  }
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].action == MenuAction::kDock)
      AppendMenuA(menu, MF_STRING | ((g.standalone || !g.container) ? MF_GRAYED : 0), kFirstMenuId + i,
                  items[i].text.c_str());
  // TPM_RETURNCMD makes the call return the chosen id and send no WM_COMMAND, so the whole choice
  // is handled here.
  const UINT chosen =
      static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, preview, nullptr));
  // Destroys the "Edit" submenu as well, since it is attached to this menu.
  DestroyMenu(menu);
  if (chosen < kFirstMenuId || chosen >= kFirstMenuId + items.size()) return;
  const MenuItem& item = items[chosen - kFirstMenuId];
  WindowDialogs dialogs(preview);
  const MenuResult result = ApplyMenuItem(item, target, *g.host.settings, ThePreviewClipboard(), dialogs);
  if (result.dock) {
    // Posted, because toggling destroys the very window this function is still working for.
    if (g.container) PostMessageA(g.container, kPreviewToggleDock, 0, 0);
    return;
  }
  if (!result.changed) return;
  // A relayout can change the preview's extent, so the container recomputes its scroll ranges
  // afterwards, with 1 to keep the scroll position. Both messages are sent, not posted: the ranges
  // need the new extent.
  if (result.redraw == kRelayout) {
    SendMessageA(preview, kPreviewRelayout, 0, 0);
    if (g.container) SendMessageA(g.container, kPreviewScrollRanges, 1, 0);
  } else {
    SendMessageA(preview, kPreviewRedraw, static_cast<WPARAM>(result.redraw), 0);
  }
  // Posted after the preview is up to date; the page learns which element changed from wParam.
  if (g.host.page && g.host.refreshMessage)
    PostMessageA(g.host.page, g.host.refreshMessage, static_cast<WPARAM>(target.element), 0);
}

bool IsPopUpButton(int id) {
  switch (id) {
    case kButtonPrevious:
    case kButtonNext:
    case kButtonHome:
    case kButtonUser:
    case kButtonClose:
      return true;
    default:
      return false;
  }
}

// The hover watch: which pop-up button the pointer is over, raised while it stays.
void WatchHover(HWND preview) {
  // A preview on a page not shown (another page of the sheet is up) has nothing to watch.
  if (!g.model || !g.host.settings || !IsWindowVisible(preview)) return;
  if (HWND parent = GetParent(preview); parent && !IsWindowVisible(parent)) return;
  if (HWND page = g.host.page; page && !IsWindowVisible(page)) return;
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(preview, &p);
  const HitResult hit = g.model->Hit(kv::canvas::Point{p.x, p.y});
  const SettingsGroups& s = *g.host.settings;
  int hot = 0;
  // These buttons rise only while the PopupButtons setting is on; the logo and minimise buttons
  // below rise regardless of it.
  if (IsPopUpButton(hit.control) && s.packed.Get(PackedSettings::PopupButtons) != 0) hot = hit.control;
  if (hit.control == kLogoButton || hit.control == kMinimiseButton) hot = hit.control;
  if (hot == g.hot) return;
  const int was = g.hot;
  g.hot = hot;
  g.model->SetHot(hot);
  // A control's id doubles as its redraw code. The model already holds the new hot control here,
  // so this draws the old button flat before the new one is drawn raised.
  if (was) RedrawCode(preview, was);
  if (hot) {
    RedrawCode(preview, hot);
    const std::string& sound = s.sounds.Get(9);  // "ButtonPopup"
    if (s.packed.Get(PackedSettings::UseSound) != 0 && !sound.empty())
      PlaySoundA(OpenableSettingPath(sound).c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
  } else {
    // Reached only when the pointer leaves for a place with no hot control; a move straight from
    // one button to another posts nothing.
    PostMessageA(preview, kPreviewMouseLeft, static_cast<WPARAM>(was), 0);
  }
}

// Copies the whole picture shifted so that the control's own part lands in its item rectangle. A
// control laid out at 100, 40 draws the picture from -100, -40, and clipping to the control leaves
// just its piece.
void PaintPart(const DRAWITEMSTRUCT& item) {
  kv::canvas::Canvas* canvas = win::CanvasOf(item.hDC);
  if (!canvas || !g.model) return;
  const Rect r = item.CtlID == kBackdrop ? g.model->Layout().window
                                         : g.model->Layout().Control(static_cast<int>(item.CtlID));
  canvas->CopyImage(g.model->Picture(), item.rcItem.left - r.left, item.rcItem.top - r.top);
}

// Serves the docked child, the undocked pop-up and the standalone modal pop-up; g.docked and
// g.standalone tell them apart where closing and dragging differ.
INT_PTR PreviewProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      g.preview = dialog;
      if (!g.docked) SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>("ICO_KORVEL"));
      PlaceControls(dialog);
      SetTimer(dialog, kHoverTimer, kHoverMilliseconds, nullptr);
      return FALSE;
    case WM_ERASEBKGND: {
      kv::canvas::Canvas* canvas = win::CanvasOf(reinterpret_cast<HDC>(wParam));
      if (canvas && g.model) {
        RECT c;
        GetClientRect(dialog, &c);
        // Covers any client area beyond the picture, which is then copied over its top left
        // corner. The settings can be used unchecked here because a model is only ever built from
        // them.
        canvas->FillRect(Rect{c.left, c.top, c.right, c.bottom}, g.host.settings->colors.Get(ColorSettings::DialogBack));
        canvas->CopyImage(g.model->Picture(), 0, 0);
      }
      return TRUE;
    }
    case WM_DRAWITEM:
      PaintPart(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_CONTEXTMENU:
      ElementMenuAt(dialog, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return TRUE;
    case WM_COMMAND:
      // Only the standalone pop-up runs as a modal dialog, so only it may be ended with EndDialog.
      // For the undocked pop-up, cancelling means docking again, as closing it does.
      if (LOWORD(wParam) == IDCANCEL && g.standalone) EndDialog(dialog, IDCANCEL);
      if (LOWORD(wParam) == IDCANCEL && !g.standalone && !g.docked) PostMessageA(g.container, kPreviewToggleDock, 0, 0);
      if (LOWORD(wParam) >= kFirstDayTile && LOWORD(wParam) < kFirstDayTile + kDayTileCount) return TRUE;
      return TRUE;
    case WM_TIMER:
      if (wParam == kHoverTimer) WatchHover(dialog);
      return TRUE;
    case WM_LBUTTONDOWN:
      // Dragging scrolls the preview inside the container, so an undocked one has nothing to drag.
      if (!g.docked) return FALSE;
      g.dragging = true;
      g.dragStart = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      // Screen coordinates are needed because the preview moves under the pointer while it is
      // dragged, which would shift its client coordinates with it.
      ClientToScreen(dialog, &g.dragStart);
      g.dragOffset = g.offset;
      SetCapture(dialog);
      SetCursor(LoadCursorA(nullptr, IDC_SIZEALL));
      return TRUE;
    case WM_MOUSEMOVE:
      if (g.dragging && g.container) {
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(dialog, &p);
        // Sends the total movement since the press, not the step since the last move. A press at x
        // 500 with the pointer now at 450 sends -50, which the container adds to the offset saved
        // at the press: -20 becomes -70.
        SendMessageA(g.container, kPreviewDragMove, 0, MAKELPARAM(p.x - g.dragStart.x, p.y - g.dragStart.y));
      }
      return TRUE;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (g.dragging) {
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this window; with
        // the flag already down, that message does nothing. Losing the capture to another window
        // ends the drag by the same path.
        g.dragging = false;
        if (message == WM_LBUTTONUP) ReleaseCapture();
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
      }
      return TRUE;
    case kPreviewRedraw:
      // Code 0 with a non-zero lParam asks for a full relayout; otherwise wParam is the redraw
      // code itself.
      if (wParam == 0 && lParam != 0) RedrawCode(dialog, kRelayout);
      else RedrawCode(dialog, static_cast<int>(wParam));
      return TRUE;
    case kPreviewBuildMonth:
    case kPreviewRelayout:
    case kPreviewLayOutTiles:
      RedrawCode(dialog, kRelayout);
      return TRUE;
    case kPreviewPlaceTitle:
      RedrawCode(dialog, kMonthTitle);
      return TRUE;
    case kPreviewRebuildPane:
      RedrawCode(dialog, 5);
      return TRUE;
    case kPreviewMouseLeft:
      return TRUE;
    case kPreviewInstallMouse:
      return TRUE;
    case kPreviewIsDocked:
      // A dialog procedure's return value only says whether the message was handled; the answer
      // SendMessage gives its caller has to be stored here.
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, g.docked ? 1 : 0);
      return g.docked ? 1 : 0;
    case kPreviewSelectRect: {
      // The element rectangle named by wParam, packed as left, top in the low word pair; the
      // whole rectangle goes to lParam's RECT when one is given.
      if (!g.model) return 0;
      const Rect r = SelectedElementRect(g.model->Layout(), static_cast<int>(wParam));
      if (lParam) *reinterpret_cast<RECT*>(lParam) = RECT{r.left, r.top, r.right, r.bottom};
      return r.Empty() ? 0 : 1;
    }
    case WM_CLOSE:
      if (g.standalone) EndDialog(dialog, IDCANCEL);
      else if (!g.docked && g.container) PostMessageA(g.container, kPreviewToggleDock, 0, 0);
      return TRUE;
    case WM_DESTROY:
      KillTimer(dialog, kHoverTimer);
      // Clears the shared handle only while it still names this window, so a late destroy cannot
      // wipe out a successor's.
      if (g.preview == dialog) g.preview = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

// Turns a scroll bar action into a new position and moves the preview by it. Other codes, such as
// the end of a scroll, return early and leave everything in place.
void ScrollBy(int bar, int code) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(g.container, bar, &info);
  int pos = info.nPos;
  switch (code) {
    case SB_LINEUP: pos -= kLineStep; break;
    case SB_LINEDOWN: pos += kLineStep; break;
    case SB_PAGEUP: pos -= static_cast<int>(info.nPage); break;
    case SB_PAGEDOWN: pos += static_cast<int>(info.nPage); break;
    case SB_THUMBTRACK:
    // Taken from the scroll info because the position carried in the message itself has only 16
    // bits.
    case SB_THUMBPOSITION: pos = info.nTrackPos; break;
    case SB_TOP: pos = info.nMin; break;
    case SB_BOTTOM: pos = info.nMax; break;
    default: return;
  }
  SetScrollPos(g.container, bar, pos, TRUE);
  // Read back because SetScrollPos limits the position to the valid range. Scrolling to the bottom
  // of a 583 extent with a page of 400 asks for 582 and gets 183, and the offset must use the
  // limited value.
  pos = GetScrollPos(g.container, bar);
  (bar == SB_HORZ ? g.offset.x : g.offset.y) = -pos;
  const kv::canvas::Size e = Extent();
  if (g.preview) MoveWindow(g.preview, g.offset.x, g.offset.y, e.cx, e.cy, TRUE);
}

INT_PTR ContainerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // Set before MakePreview, which needs it as the docked preview's parent.
      g.container = dialog;
      g.docked = true;
      MakePreview();
      ScrollRanges(false);
      if (g.preview) ShowWindow(g.preview, SW_SHOW);
      return FALSE;
    case WM_ERASEBKGND: {
      kv::canvas::Canvas* canvas = win::CanvasOf(reinterpret_cast<HDC>(wParam));
      if (!canvas) return FALSE;
      RECT c;
      GetClientRect(dialog, &c);
      canvas->FillRect(Rect{c.left, c.top, c.right, c.bottom}, kv::canvas::Rgb(240, 240, 240));
      if (g.docked) {
        // The edge line along the preview's right and bottom.
        const kv::canvas::Size e = Extent();
        const int right = g.offset.x + e.cx, bottom = g.offset.y + e.cy;
        // One pixel beyond the preview on each side: at offset 0 with a width of 583 the vertical
        // line is at x 583. The extra 1 at the bottom closes the corner.
        canvas->FillRect(Rect{right, g.offset.y, right + 1, bottom + 1}, 0x000000);
        canvas->FillRect(Rect{g.offset.x, bottom, right + 1, bottom + 1}, 0x000000);
      }
      return TRUE;
    }
    case WM_HSCROLL:
      ScrollBy(SB_HORZ, LOWORD(wParam));
      return TRUE;
    case WM_VSCROLL:
      ScrollBy(SB_VERT, LOWORD(wParam));
      return TRUE;
    case kPreviewScrollRanges:
      ScrollRanges(wParam != 0);
      return TRUE;
    case kPreviewToggleDock:
      ToggleDock();
      return TRUE;
    // Adds the movement to the offset saved at the press, clamps each axis, and sets both scroll
    // bars so that they agree with the preview. The short casts restore negative movements from
    // the packed halves of lParam.
    case kPreviewDragMove: {
      if (!g.docked) return TRUE;
      RECT c;
      GetClientRect(dialog, &c);
      const kv::canvas::Size e = Extent();
      const int dx = static_cast<short>(LOWORD(lParam)), dy = static_cast<short>(HIWORD(lParam));
      g.offset.x = ClampScrollOffset(g.dragOffset.x, dx, e.cx, c.right - c.left);
      g.offset.y = ClampScrollOffset(g.dragOffset.y, dy, e.cy, c.bottom - c.top);
      SetScrollPos(dialog, SB_HORZ, -g.offset.x, TRUE);
      SetScrollPos(dialog, SB_VERT, -g.offset.y, TRUE);
      if (g.preview) MoveWindow(g.preview, g.offset.x, g.offset.y, e.cx, e.cy, TRUE);
      return TRUE;
    }
    case kPreviewIsDocked:
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, g.docked ? 1 : 0);
      return g.docked ? 1 : 0;
    case WM_DESTROY:
      // An undocked preview is no child of the container and would otherwise stay open. The model
      // goes last, after the window that paints from it.
      if (g.preview) DestroyWindow(g.preview);
      g.preview = nullptr;
      g.container = nullptr;
      g.model.reset();
      return FALSE;
    default:
      // Messages marked as passed on are handed to the current preview, so a page can keep the
      // container's handle and need not follow the preview window, which changes with every
      // docking. With no preview the answer is 0.
      for (const PreviewMessageInfo& m : PreviewMessages())
        if (m.message == message && m.passedOn) return g.preview ? SendMessageA(g.preview, message, wParam, lParam) : 0;
      return FALSE;
  }
}

// Trying the preview by hand: a holder with the container (DLG_DEMOVIEW, DLG_DEMO) or the
// pop-up alone (DLG_DEMOPOPUP), over default settings; nothing is saved.
SettingsGroups& TrySettings() {
  // Static, so the settings outlive the model that refers to them, and changes tried in one
  // preview are still there in the next one of the same run.
  static SettingsGroups settings;
  return settings;
}

INT_PTR HolderProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      PreviewHost host;
      host.settings = &TrySettings();
      CreatePreviewContainer(dialog, GetDlgItem(dialog, kContainerPlace), host);
      return TRUE;
    }
    case WM_COMMAND:
      // The holder runs under DialogBoxParam, so it is ended here; its child container is
      // destroyed with it and cleans up the preview and model.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

void TryDocked(HWND owner) {
  ApplyDialogScheme(TrySettings());
  g.standalone = false;
  DialogBoxParamA("DLG_DEMOHOLDER", owner, HolderProc, 0);
  win::ReportDialogResult("\"closed\": true");
}

void TryPopup(HWND owner) {
  ApplyDialogScheme(TrySettings());
  PreviewHost host;
  host.settings = &TrySettings();
  RunPreviewPopup(owner, host);
  win::ReportDialogResult("\"closed\": true");
}

// The container and docked preview templates are child dialogs, so trying either one by hand opens
// the holder around them.
KORVEL_DIALOG_TEMPLATE(kDemoHolder, TryDocked);
KORVEL_DIALOG_TEMPLATE(kDemoView, TryDocked);
KORVEL_DIALOG_TEMPLATE(kDemo, TryDocked);
KORVEL_DIALOG_TEMPLATE(kDemoPopup, TryPopup);

}  // namespace

// The flag in each row decides whether ContainerProc forwards the message to the preview. Messages
// the container handles itself, such as the scroll ranges and the toggle, are marked false.
const std::vector<PreviewMessageInfo>& PreviewMessages() {
  static const std::vector<PreviewMessageInfo> table = {
      {kPreviewRedraw, "PreviewRedraw", true},
      {kPreviewInstallMouse, "install mouse handling", false},
      {kPreviewBuildMonth, "PreviewBuildMonth", false},
      {kPreviewPlaceTitle, "place the month title", true},
      {kPreviewLayOutTiles, "lay out the day tiles", true},
      {kPreviewScrollRanges, "recompute the scroll ranges", false},
      {kPreviewToggleDock, "PreviewToggleDock", false},
      {kPreviewRelayout, "PreviewRelayout", true},
      {kPreviewSelectRect, "select an element rectangle", true},
      {kPreviewMouseLeft, "mouse left a popped-up button", false},
      {kPreviewDragMove, "drag scrolling move", false},
      {kPreviewRebuildPane, "rebuild the view pane", true},
      {kPreviewIsDocked, "is docked", false},
  };
  return table;
}

HWND CreatePreviewContainer(HWND parent, HWND placeholder, const PreviewHost& host) {
  // Destroyed before the state is reset, because the container's WM_DESTROY still needs the old
  // handles to close its preview and free the model.
  if (g.container) DestroyWindow(g.container);  // one preview at a time
  g = State{};
  // The host must be in place before the dialog is created: its WM_INITDIALOG builds the preview
  // and the model from these settings.
  g.host = host;
  HWND container = win::CreateChildDialog("DLG_DEMOVIEW", parent, placeholder ? GetDlgCtrlID(placeholder) + 1 : 0,
                                          ContainerProc, 0);
  if (container && placeholder) {
    win::PlaceOver(container, placeholder);
    // Placing the container changes its client size, so the ranges computed during creation no
    // longer fit.
    ScrollRanges(false);
  }
  if (container) ShowWindow(container, SW_SHOW);
  return container;
}

// Connects a preview to an options page: menu choices change the given settings directly and then
// post refreshMessage to the page. The settings must outlive the container. The sheet becomes the
// owner of the undocked pop-up.
HWND MakeOptionsPreview(HWND page, HWND placeholder, SettingsGroups& settings, UINT refreshMessage) {
  PreviewHost host;
  host.settings = &settings;
  host.sheet = win::TopLevelOf(page);
  host.page = page;
  host.refreshMessage = refreshMessage;
  host.firstWeekday = GetFirstDayOfWeek();
  return CreatePreviewContainer(page, placeholder, host);
}

// Runs the pop-up on its own and returns only when it is closed. With no container, the dock item
// is greyed and nothing scrolls.
void RunPreviewPopup(HWND owner, const PreviewHost& host) {
  if (g.container) DestroyWindow(g.container);  // one preview at a time
  g = State{};
  g.host = host;
  g.standalone = true;
  g.docked = false;
  // Created here because this path bypasses MakePreview, and WM_INITDIALOG already places the
  // controls from the layout.
  g.model = std::make_unique<PreviewModel>(*g.host.settings, host.firstWeekday);
  DialogBoxParamA("DLG_DEMOPOPUP", owner, PreviewProc, 0);
  // Frees the model and drops the pointer to the caller's settings, which need not live beyond
  // this call.
  g = State{};
}

HWND PreviewWindow() { return g.preview; }
HWND PreviewContainer() { return g.container; }
bool PreviewDocked() { return g.docked; }
POINT PreviewOffsets() { return g.offset; }
// The pointer is null without a preview and goes stale when the container is destroyed or another
// preview is started, so callers should fetch it anew and not keep it.
const PreviewModel* CurrentPreviewModel() { return g.model.get(); }

// Unknown numbers give an empty rectangle, which kPreviewSelectRect reports as 0.
Rect SelectedElementRect(const CalendarLayout& l, int which) {
  switch (which) {
    case 0: return l.Control(kClockButton);
    case 1: return l.Control(kPaneFrame);
    case 2: return l.Control(kViewPane);
    case 3: return l.Control(kMonthTitle);
    case 4: return l.Element(PreviewElement::kTooltip);
    default: return Rect{};
  }
}

}  // namespace korvel::ui
