// The window registry, messages (sent and posted), timers and the generic window calls.
#include "platform/windows/window.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/windows/backend.h"
#include "platform/windows/mouse.h"
#include "platform/windows/pump.h"
#include "platform/windows/window_internal.h"
#include "platform/windows/window_state.h"

namespace korvel::win {

namespace {

// A null window marks a message that belongs to the thread itself, which is how a thread timer's
// WM_TIMER travels.
struct Posted {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The mutex is not recursive, and WindowState and TopLevelWindows take it themselves, so code
// already holding it must search the maps directly. Backend calls and window procedures are run
// with it released, since they may come back into this layer.
struct Registry {
  std::mutex mutex;  // guards windows (looked up by posting threads) and queues
  std::unordered_map<HWND, std::unique_ptr<c_Window>> windows;
  std::vector<HWND> topLevels;
  std::uintptr_t next = 1;
  // Keyed by the thread that created the window, so a post from elsewhere waits until the owner
  // pumps.
  std::map<std::thread::id, std::deque<Posted>> queues;
  // Keyed by window and id; thread timers sit under a null window. A null callback means the
  // window gets a plain WM_TIMER.
  std::map<std::pair<HWND, UINT_PTR>, TIMERPROC> timers;
  UINT_PTR nextThreadTimer = 0x7F00;
  // Windows destroyed while a message to them may still be on the stack are freed once the
  // outermost message returns.
  std::vector<std::unique_ptr<c_Window>> graveyard;
  // Counts the SendMessageA calls now on the stack. The graveyard may be emptied only at 0,
  // because a procedure further up may still hold a pointer to a destroyed window's state.
  int depth = 0;
  HWND foreground = nullptr;
  HWND focus = nullptr;
};

Registry& R() {
  static Registry registry;
  return registry;
}

void FreeGraveyard() {
  Registry& r = R();
  if (r.depth == 0) r.graveyard.clear();
}

}  // namespace

// The lock covers the lookup alone, not later use of the pointer. A window being destroyed is
// still found here until DestroyWindow takes it out of the map; IsWindow is the test that also
// looks at the destroyed flag.
c_Window* WindowState(HWND window) {
  if (!window) return nullptr;
  Registry& r = R();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.windows.find(window);
  return it == r.windows.end() ? nullptr : it->second.get();
}

std::vector<HWND> TopLevelWindows() {
  std::lock_guard<std::mutex> lock(R().mutex);
  return R().topLevels;
}

// Climbs parents, not owners, so an owned dialog is its own top level. A parent that no longer
// exists ends the climb at the last window found, and an unknown window gives null.
HWND TopLevelOf(HWND window) {
  c_Window* w = WindowState(window);
  while (w && w->parent && WindowState(w->parent)) w = WindowState(w->parent);
  return w ? w->handle : nullptr;
}

// The new state has no window procedure yet, and SendMessageA returns 0 for such a window, so the
// caller must set wndproc before sending it anything. The registry owns the state; the returned
// pointer is borrowed.
c_Window* NewWindow(WindowClass cls, HWND parent) {
  Registry& r = R();
  auto w = std::make_unique<c_Window>();
  c_Window* raw = w.get();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Handles are small multiples of four that are never reused, so a stale handle stays dead.
  raw->handle = reinterpret_cast<HWND>(r.next++ * 4);
  raw->cls = cls;
  raw->thread = std::this_thread::get_id();
  // A parent given for a top-level window is dropped. Any window left without a parent, whatever
  // its class, is listed among the top levels.
  raw->parent = cls == WindowClass::TopLevel ? nullptr : parent;
  if (!raw->parent) r.topLevels.push_back(raw->handle);
  r.windows.emplace(raw->handle, std::move(w));
  if (raw->parent) {
    // Searches the map directly because WindowState would lock the mutex already held here. The
    // child goes last, so creation order is the initial tab order.
    auto it = r.windows.find(raw->parent);
    if (it != r.windows.end()) it->second->children.push_back(raw->handle);
  }
  return raw;
}

void NotifyChanged(HWND window, Aspect aspect) { CurrentBackend().WindowChanged(window, aspect); }

void NotifyParent(HWND control, UINT code) {
  c_Window* w = WindowState(control);
  if (!w || !w->parent) return;
  // The id fills the low word and the code the high word: id 5 with code 1 gives 0x00010005. Only
  // the low 16 bits of the id survive, so the receiver should compare it as a WORD.
  SendMessageA(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(w->id), code),
               reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParentHeader(HWND control, int code) {
  c_Window* w = WindowState(control);
  if (!w || !w->parent) return 0;
  // The header lives on this stack frame, which works because SendMessageA returns only after the
  // parent has handled it. A receiver must not keep the pointer, and the message cannot be posted
  // instead.
  NMHDR header{control, static_cast<UINT_PTR>(w->id), code};
  return SendMessageA(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id),
                      reinterpret_cast<LPARAM>(&header));
}

std::string GetWindowString(HWND window) {
  c_Window* w = WindowState(window);
  return w ? w->text : std::string();
}

std::string GetDlgItemString(HWND dialog, int id) { return GetWindowString(GetDlgItem(dialog, id)); }

void SetWindowBackground(HWND window, COLORREF colour) {
  c_Window* w = WindowState(window);
  // Setting the colour already in place stops here, so repeated calls cause no redraws.
  if (!w || w->background == colour) return;
  w->background = colour;
  NotifyChanged(window, Aspect::Redraw);
}

// An unknown window reports the default, 0xFF000000. RGB() leaves the top byte zero, so that value
// cannot be mistaken for a colour made with it.
COLORREF WindowBackground(HWND window) {
  c_Window* w = WindowState(window);
  return w ? w->background : kDefaultBackground;
}

std::string TemplateName(HWND window) {
  c_Window* w = WindowState(window);
  return w ? w->templateName : std::string();
}

// Takes one message at a time and releases the lock before delivering it, so a handler may post,
// create or destroy windows. The loop ends only when the queue is empty; a handler that posts
// again each time it runs keeps it going. The count includes messages whose window has since gone,
// which SendMessageA drops.
int PumpMessages() {
  Registry& r = R();
  int delivered = 0;
  for (;;) {
    Posted m;
    {
      std::lock_guard<std::mutex> lock(r.mutex);
      auto& q = r.queues[std::this_thread::get_id()];
      if (q.empty()) break;
      m = q.front();
      q.pop_front();
    }
    ++delivered;
    // For WM_TIMER a nonzero lParam is the procedure's address, put there by DispatchTimer. It is
    // called directly, without the window's procedure, and gets 0 as its time argument.
    if (m.message == WM_TIMER && m.lParam) {
      reinterpret_cast<TIMERPROC>(m.lParam)(m.window, WM_TIMER, m.wParam, 0);
    } else if (m.window) {
      SendMessageA(m.window, m.message, m.wParam, m.lParam);
    }
  }
  return delivered;
}

void PumpWaitingMessages() { CurrentBackend().Pump(); }

// Both windows must share a parent, otherwise nothing changes. With children A, P, B, C, placing C
// over P gives A, C, P, B. The placeholder stays in the list, hidden, so if both have the same id
// GetDlgItem finds the child first.
void PlaceOver(HWND child, HWND placeholder) {
  c_Window* c = WindowState(child);
  c_Window* p = WindowState(placeholder);
  if (!c || !p || c->parent != p->parent) return;
  c->rect = p->rect;
  if (c_Window* parent = WindowState(c->parent)) {
    auto& ch = parent->children;
    ch.erase(std::remove(ch.begin(), ch.end(), child), ch.end());
    ch.insert(std::find(ch.begin(), ch.end(), placeholder), child);
  }
  NotifyChanged(child, Aspect::Rect);
  ShowWindow(placeholder, SW_HIDE);
}

void DestroyChildren(c_Window* w) {
  // Works on a copy because DestroyWindow erases the child from the parent's own list. The last
  // child goes first.
  std::vector<HWND> children = w->children;
  for (auto it = children.rbegin(); it != children.rend(); ++it) DestroyWindow(*it);
}

// Collects the ids under the lock and tells the backend once it is released. Thread timers have a
// null window in their key, so destroying a window does not end them.
void ForgetTimers(HWND window) {
  Registry& r = R();
  std::vector<UINT_PTR> ids;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    for (auto it = r.timers.begin(); it != r.timers.end();) {
      if (it->first.first == window) {
        ids.push_back(it->first.second);
        it = r.timers.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (UINT_PTR id : ids) CurrentBackend().TimerKilled(window, id);
}

// Looks the timer up again when it falls due, so one killed in the meantime posts nothing and the
// caller learns of it from false.
bool DispatchTimer(HWND window, UINT_PTR id) {
  Registry& r = R();
  TIMERPROC callback = nullptr;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.timers.find({window, id});
    if (it == r.timers.end()) return false;
    callback = it->second;
  }
  // Straight to the queue: PostMessageA refuses a null window, and a thread timer has none (it
  // goes to the queue of the thread running the loop, whose pump calls its procedure).
  return PostToThread(window, WM_TIMER, id, reinterpret_cast<LPARAM>(callback));
}

bool PostToThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Registry& r = R();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    // A null window means the calling thread's own queue; otherwise the thread recorded when the
    // window was created replaces it.
    std::thread::id thread = std::this_thread::get_id();
    if (window) {
      auto it = r.windows.find(window);
      // The destroyed flag is set at the start of DestroyWindow, so nothing more can be queued for
      // a window while it is being torn down.
      if (it == r.windows.end() || it->second->destroyed) return false;
      thread = it->second->thread;
    }
    r.queues[thread].push_back({window, message, wParam, lParam});
  }
  // The message is queued before the wake, so the woken loop finds it.
  CurrentBackend().Wake();
  return true;
}

bool InsideMessage() { return R().depth > 0; }

void SetForegroundHandle(HWND window) { R().foreground = window; }
void SetFocusHandle(HWND window) { R().focus = window; }
HWND FocusHandle() { return R().focus; }

}  // namespace korvel::win

using namespace korvel::win;

// Runs the procedure at once on the calling thread; nothing is queued. The procedure may destroy
// its own window: the state then waits in the graveyard until the outermost call brings depth back
// to 0. After a send at depth 0, a caller must therefore look a window up again before using its
// state pointer.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  c_Window* w = WindowState(window);
  if (!w || !w->wndproc) return 0;
  Registry& r = R();
  ++r.depth;
  LRESULT result = w->wndproc(window, message, wParam, lParam);
  --r.depth;
  FreeGraveyard();
  return result;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(GetDlgItem(dialog, id), message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window) return FALSE;
  return PostToThread(window, message, wParam, lParam) ? TRUE : FALSE;
}

// Setting a window's timer again under the same id replaces its callback. A timer without a window
// needs a callback, since no window could receive its message. The caller's id is ignored for it,
// and the returned one is what KillTimer needs. An interval of 0 becomes 1 millisecond.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback) {
  Registry& r = R();
  if (window && !WindowState(window)) return 0;
  if (!window && !callback) return 0;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!window) id = r.nextThreadTimer++;
    r.timers[{window, id}] = callback;
  }
  CurrentBackend().TimerSet(window, id, elapse ? elapse : 1);
  return window ? (id ? id : 1) : id;
}

// Stops further WM_TIMER posts, but one already in a queue is still delivered. A thread timer is
// killed with a null window and the id SetTimer returned.
BOOL KillTimer(HWND window, UINT_PTR id) {
  Registry& r = R();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!r.timers.erase({window, id})) return FALSE;
  }
  CurrentBackend().TimerKilled(window, id);
  return TRUE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  c_Window* w = WindowState(window);
  if (!w) return 0;
  switch (message) {
    case WM_SETTEXT:
      w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      NotifyChanged(window, Aspect::Text);
      return TRUE;
    case WM_GETTEXT: {
      // wParam is the buffer's size with its terminator. For the text "Hello" and a size of 4,
      // three characters and the zero are written and 3 is returned. A size of 0 must stop here,
      // or wParam - 1 would wrap to a huge count.
      if (!lParam || wParam == 0) return 0;
      std::size_t n = std::min<std::size_t>(w->text.size(), wParam - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), w->text.data(), n);
      reinterpret_cast<char*>(lParam)[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
      // Unhandled by a child: its parent may offer the menu, or scroll.
      if (w->parent) return SendMessageA(w->parent, message, wParam, lParam);
      return 0;
    case WM_SETICON: {
      // Icons are named by their resource ("ICO_CALCULATOR"); the backend finds the picture.
      std::string& slot = w->icons[wParam == ICON_BIG ? 1 : 0];
      std::string old = slot;
      slot = lParam ? reinterpret_cast<const char*>(lParam) : "";
      NotifyChanged(window, Aspect::Redraw);
      return old.empty() ? 0 : 1;
    }
    default:
      return 0;
  }
}

// Calls the procedure without raising depth, so it relies on an enclosing SendMessageA to keep a
// window destroyed inside it from being freed at once.
LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(window, message, wParam, lParam) : 0;
}

HWND CreateWindowA(const char* caption, WNDPROC proc, BOOL visible) {
  c_Window* w = NewWindow(WindowClass::TopLevel, nullptr);
  w->text = caption ? caption : "";
  w->wndproc = proc ? proc : DefWindowProcA;
  w->visible = visible != FALSE;
  w->rect = RECT{100, 100, 500, 400};
  // The handle is copied out because WM_CREATE may destroy the window, after which w may already
  // be freed. That is also why IsWindow is asked before Realize and again for the result.
  HWND h = w->handle;
  CurrentBackend().WindowCreated(h);
  SendMessageA(h, WM_CREATE, 0, 0);
  if (IsWindow(h)) CurrentBackend().Realize(h);
  return IsWindow(h) ? h : nullptr;
}

// The flag comes first, so a second call from a WM_DESTROY handler returns FALSE. WM_DESTROY is
// sent while the children still exist, so the handler can read its controls. Then children, timers
// and the backend's side go, and last the registry entry. Until that point WindowState still finds
// the window, which keeps w usable throughout.
BOOL DestroyWindow(HWND window) {
  c_Window* w = WindowState(window);
  if (!w || w->destroyed) return FALSE;
  w->destroyed = true;
  // Owned top-level windows go first, as they would with their owner.
  for (HWND top : TopLevelWindows()) {
    c_Window* t = WindowState(top);
    if (t && t->owner == window) DestroyWindow(top);
  }
  SendMessageA(window, WM_DESTROY, 0, 0);
  DestroyChildren(w);
  ForgetTimers(window);
  CurrentBackend().WindowDestroyed(window);
  Registry& r = R();
  if (r.focus == window) r.focus = nullptr;
  if (r.foreground == window) r.foreground = nullptr;
  if (c_Window* parent = WindowState(w->parent)) {
    auto& ch = parent->children;
    ch.erase(std::remove(ch.begin(), ch.end(), window), ch.end());
    if (parent->focus == window) parent->focus = nullptr;
  }
  std::lock_guard<std::mutex> lock(r.mutex);
  r.topLevels.erase(std::remove(r.topLevels.begin(), r.topLevels.end(), window), r.topLevels.end());
  auto it = r.windows.find(window);
  // Moved rather than deleted, since a procedure on the stack may still be using the state. With
  // no message running it is freed just below.
  r.graveyard.push_back(std::move(it->second));
  r.windows.erase(it);
  if (r.depth == 0) r.graveyard.clear();
  return TRUE;
}

BOOL IsWindow(HWND window) {
  c_Window* w = WindowState(window);
  return w && !w->destroyed;
}

HWND GetParent(HWND window) {
  c_Window* w = WindowState(window);
  if (!w) return nullptr;
  // A top-level window has no parent, so its owner, possibly null, is given instead.
  return w->parent ? w->parent : w->owner;
}

// Searches direct children only, in tab order; with duplicate ids the first wins.
HWND GetDlgItem(HWND dialog, int id) {
  c_Window* d = WindowState(dialog);
  if (!d) return nullptr;
  for (HWND child : d->children) {
    c_Window* c = WindowState(child);
    if (c && c->id == id) return child;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND window) {
  c_Window* w = WindowState(window);
  return w ? w->id : 0;
}

BOOL SetWindowTextA(HWND window, const char* text) {
  if (!IsWindow(window)) return FALSE;
  return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE
                                                                                         : FALSE;
}

int GetWindowTextA(HWND window, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Terminated up front, so the buffer holds an empty string even when the window is gone or its
  // procedure writes nothing.
  buffer[0] = '\0';
  return static_cast<int>(
      SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND window) {
  return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetDlgItemTextA(HWND dialog, int id, const char* text) {
  return SetWindowTextA(GetDlgItem(dialog, id), text);
}

UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size) {
  return static_cast<UINT>(GetWindowTextA(GetDlgItem(dialog, id), buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The same bits print differently: 4294967295 becomes "-1" when signed and "4294967295" when
  // not.
  std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemTextA(dialog, id, text.c_str());
}

// Accepts blanks, a minus sign if signed, digits, then blanks; anything else, such as "12a" or
// "+5", fails. Failure returns 0, so only translated tells it from a real zero. A negative result
// comes back as its 32-bit pattern: "-5" gives 4294967291, to be cast to int.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  std::string text = GetWindowString(item);
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (isSigned && i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return 0;
  unsigned long long v = 0;
  // Checking the range after each digit also keeps v from overflowing: it is at most 4294967295
  // before the next multiplication by ten, which fits easily in 64 bits.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + static_cast<unsigned>(text[i] - '0');
    // The value must fit a 32-bit integer of the asked signedness.
    if (v > (isSigned ? (negative ? 2147483648ULL : 2147483647ULL) : 4294967295ULL)) return 0;
  }
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i != text.size()) return 0;
  if (translated) *translated = TRUE;
  long long s = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
  return static_cast<UINT>(s);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND b = GetDlgItem(dialog, id);
  if (!b) return FALSE;
  SendMessageA(b, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

// Unchecks the other buttons in the id range and leaves children outside it alone. A checkId
// outside the range clears the whole group. The list is copied because the messages run procedures
// that could alter it.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  c_Window* d = WindowState(dialog);
  if (!d) return FALSE;
  for (HWND child : std::vector<HWND>(d->children)) {
    int id = GetDlgCtrlID(child);
    if (id >= firstId && id <= lastId)
      SendMessageA(child, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

// Returns whether the window was disabled before, not whether the call worked. The backend and
// WM_ENABLE hear only of a real change, and the new state is already stored by then.
BOOL EnableWindow(HWND window, BOOL enable) {
  c_Window* w = WindowState(window);
  if (!w) return FALSE;
  BOOL wasDisabled = w->enabled ? FALSE : TRUE;
  bool now = enable != FALSE;
  if (w->enabled != now) {
    w->enabled = now;
    NotifyChanged(window, Aspect::Enabled);
    SendMessageA(window, WM_ENABLE, now ? TRUE : FALSE, 0);
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
  c_Window* w = WindowState(window);
  return w && w->enabled ? TRUE : FALSE;
}

BOOL ShowWindow(HWND window, int command) {
  c_Window* w = WindowState(window);
  if (!w) return FALSE;
  BOOL was = w->visible ? TRUE : FALSE;
  bool visible = w->visible, minimized = w->minimized;
  switch (command) {
    // Hiding leaves minimized as it was. Commands not named here, restoring included, show the
    // window and clear it.
    case SW_HIDE: visible = false; break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED: visible = true; minimized = true; break;
    default: visible = true; minimized = false; break;
  }
  if (visible != w->visible || minimized != w->minimized) {
    w->visible = visible;
    w->minimized = minimized;
    NotifyChanged(window, Aspect::Visible);
  }
  return was;
}

BOOL IsWindowVisible(HWND window) {
  c_Window* w = WindowState(window);
  if (!w) return FALSE;
  // The window and its ancestors must all be visible, so a control in a hidden dialog reports
  // FALSE while its own flag is still set. Owners do not count.
  for (c_Window* p = w; p; p = WindowState(p->parent))
    if (!p->visible) return FALSE;
  return TRUE;
}

BOOL IsIconic(HWND window) {
  c_Window* w = WindowState(window);
  return w && w->minimized ? TRUE : FALSE;
}

BOOL SetForegroundWindow(HWND window) {
  HWND top = TopLevelOf(window);
  if (!top) return FALSE;
  SetForegroundHandle(top);
  NotifyChanged(top, Aspect::Focus);
  return TRUE;
}

HWND GetForegroundWindow() { return R().foreground; }

// An unknown or null window leaves the focus where it is. The parent also remembers the child, so
// each dialog keeps its own last focus.
HWND SetFocus(HWND window) {
  HWND previous = FocusHandle();
  c_Window* w = WindowState(window);
  if (!w) return previous;
  SetFocusHandle(window);
  if (c_Window* parent = WindowState(w->parent)) parent->focus = window;
  NotifyChanged(window, Aspect::Focus);
  // The window that loses the focus hears it first, then the one that gains it.
  if (previous != window) {
    // Both handles are checked just before their send, because the WM_KILLFOCUS handler may
    // destroy the window about to gain the focus.
    if (IsWindow(previous)) SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (IsWindow(window)) SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  }
  return previous;
}

HWND GetFocus() { return FocusHandle(); }

BOOL GetWindowRect(HWND window, RECT* rect) {
  c_Window* w = WindowState(window);
  if (!w || !rect) return FALSE;
  *rect = w->rect;
  return TRUE;
}

// Moves the rectangle to the origin with no allowance for a frame: 100, 100, 500, 400 becomes 0,
// 0, 400, 300.
BOOL GetClientRect(HWND window, RECT* rect) {
  c_Window* w = WindowState(window);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  c_Window* w = WindowState(window);
  if (!w) return FALSE;
  // RECT stores edges, not sizes: x 10 with width 50 gives a right edge of 60.
  w->rect = RECT{x, y, x + width, y + height};
  NotifyChanged(window, Aspect::Rect);
  return TRUE;
}

BOOL MapDialogRect(HWND, RECT* rect) {
  if (!rect) return FALSE;
  *rect = DialogUnitsToPixels(rect->left, rect->top, rect->right - rect->left,
                              rect->bottom - rect->top);
  return TRUE;
}

// The rectangle and erase flag are ignored; the whole window is redrawn.
BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
  if (!IsWindow(window)) return FALSE;
  NotifyChanged(window, Aspect::Redraw);
  return TRUE;
}

// Returns the previous value, and also 0 for an unknown window or index, so 0 alone does not show
// failure.
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  c_Window* w = WindowState(window);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_USERDATA: old = w->userData; w->userData = value; break;
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->wndproc);
      w->wndproc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_ID: old = w->id; w->id = static_cast<int>(value); break;
    case DWLP_MSGRESULT:
      old = w->msgResult;
      w->msgResult = value;
      // The mark lets an answer of 0 be told from no answer at all, which msgResult alone could
      // not show.
      MarkMessageResult(w);
      break;
    default: break;
  }
  return old;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  c_Window* w = WindowState(window);
  if (!w) return 0;
  switch (index) {
    case GWLP_USERDATA: return w->userData;
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->wndproc);
    case GWLP_ID: return w->id;
    case DWLP_MSGRESULT: return w->msgResult;
    default: return 0;
  }
}
