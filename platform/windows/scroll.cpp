// Scroll bars: range, page and position, kept consistent whatever the caller asks for.
#include "platform/windows/scroll.h"

#include <algorithm>

#include "platform/windows/window_internal.h"

namespace korvel::win {

namespace {

// The bar's state, or null for an unknown window or a bar other than SB_HORZ and SB_VERT. SB_BOTH
// (3) is refused because the value serves as the index into scroll.
ScrollBarState* BarOf(HWND window, int bar) {
  c_Window* w = WindowState(window);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
  return &w->scroll[bar];
}

// The largest position: the last page starts there.
int MaxPos(const ScrollBarState& s) {
  // A page of 0 counts like a page of 1, so the position may reach max itself. With range 0 to 39,
  // page 6 gives 39 - 5 = 34.
  int span = static_cast<int>(s.page) > 0 ? static_cast<int>(s.page) - 1 : 0;
  return std::max(s.min, s.max - span);
}

// The order matters: the range is put right first, then the page is cut to it, and only then can
// MaxPos limit pos and track. MaxPos never falls below min, as std::clamp requires.
void Clamp(ScrollBarState& s) {
  if (s.max < s.min) s.max = s.min;
  // The page is never larger than the whole range.
  s.page = std::min<UINT>(s.page, static_cast<UINT>(s.max - s.min + 1));
  s.pos = std::clamp(s.pos, s.min, MaxPos(s));
  s.track = std::clamp(s.track, s.min, MaxPos(s));
}

}  // namespace

}  // namespace korvel::win

using namespace korvel::win;

int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL) {
  ScrollBarState* s = BarOf(window, bar);
  if (!s || !info) return 0;
  if (info->fMask & SIF_RANGE) {
    s->min = info->nMin;
    s->max = info->nMax;
  }
  if (info->fMask & SIF_PAGE) s->page = info->nPage;
  if (info->fMask & SIF_POS) s->pos = info->nPos;
  if (info->fMask & SIF_DISABLENOSCROLL) s->disableNoScroll = true;
  // Done once after all fields are in, so a new range, page and position are judged together and
  // not against old values.
  Clamp(*s);
  // A position set by the program ends any difference left by a thumb drag.
  s->track = s->pos;
  NotifyChanged(window, Aspect::Scroll);
  return s->pos;
}

// Fills only the fields that fMask names and leaves the others as the caller had them.
BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info) {
  ScrollBarState* s = BarOf(window, bar);
  if (!s || !info) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info->nMin = s->min;
    info->nMax = s->max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = s->page;
  if (info->fMask & SIF_POS) info->nPos = s->pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->track;
  return TRUE;
}

// Returns the position before the change, unlike SetScrollInfo, which returns the new one after
// clamping.
int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
  int old = GetScrollPos(window, bar);
  SCROLLINFO info;
  info.fMask = SIF_POS;
  info.nPos = position;
  SetScrollInfo(window, bar, &info, redraw);
  return old;
}

int GetScrollPos(HWND window, int bar) {
  ScrollBarState* s = BarOf(window, bar);
  return s ? s->pos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
  if (!BarOf(window, bar)) return FALSE;
  SCROLLINFO info;
  info.fMask = SIF_RANGE;
  info.nMin = minimum;
  info.nMax = maximum;
  // Also pulls page and position into the new range: page 6 with range 0 to 3 becomes page 4 at
  // position 0.
  SetScrollInfo(window, bar, &info, redraw);
  return TRUE;
}

BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows) {
  c_Window* w = WindowState(window);
  if (!w) return FALSE;
  for (int b : {SB_HORZ, SB_VERT})
    if (bar == SB_BOTH || static_cast<int>(bar) == b) w->scroll[b].enabled = arrows != ESB_DISABLE_BOTH;
  NotifyChanged(window, Aspect::Scroll);
  return TRUE;
}

// Changes only the style bits; ScrollBarShown can still hide a bar whose page covers the range.
BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
  c_Window* w = WindowState(window);
  if (!w) return FALSE;
  DWORD bits = (bar == SB_HORZ ? WS_HSCROLL : 0) | (bar == SB_VERT ? WS_VSCROLL : 0) |
               (bar == SB_BOTH ? WS_HSCROLL | WS_VSCROLL : 0);
  w->style = show ? (w->style | bits) : (w->style & ~bits);
  NotifyChanged(window, Aspect::Scroll);
  return TRUE;
}

namespace korvel::win {

bool ScrollBarShown(HWND window, int bar) {
  c_Window* w = WindowState(window);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return false;
  if (!(w->style & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL))) return false;
  const ScrollBarState& s = w->scroll[bar];
  // A bar whose page shows everything goes away, unless it is to stay (disabled).
  return s.disableNoScroll || s.page == 0 || static_cast<int>(s.page) < s.max - s.min + 1;
}

namespace user {

// Plays a user's action on the bar. It moves track at most; pos changes only if the window's
// handler sets it. False means the bar could not be used and no message was sent.
bool Scroll(HWND window, int bar, UINT code, int thumb) {
  c_Window* w = WindowState(window);
  if (!w || !IsWindowVisible(window) || !IsWindowEnabled(window) || !ScrollBarShown(window, bar)) return false;
  ScrollBarState& s = w->scroll[bar];
  if (!s.enabled || (s.page > 0 && static_cast<int>(s.page) >= s.max - s.min + 1)) return false;
  // Stored before the message goes out, so that the handler can read it as nTrackPos.
  if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) s.track = std::clamp(thumb, s.min, MaxPos(s));
  WPARAM wParam = MAKEWPARAM(code, static_cast<unsigned>(
                                       code == SB_THUMBTRACK || code == SB_THUMBPOSITION ? s.track : 0));
  SendMessageA(window, bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, wParam, 0);
  return true;
}

}  // namespace user

}  // namespace korvel::win
