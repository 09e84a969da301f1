// Dialog templates by name, dialogs made from them (modal and modeless, top-level and child),
// and the dialog manager's standard handling.
#include <cstdio>
#include <algorithm>
#include <deque>
#include <map>
#include <mutex>

#include "platform/windows/backend.h"
#include "platform/windows/message_box.h"
#include "platform/windows/window_internal.h"

namespace korvel::win {

namespace {

// A null module marks a template registered without one; opener may be null too.
struct Entry {
  HINSTANCE module = nullptr;
  DialogTemplate dialog;
  DialogOpener opener = nullptr;
};

struct Templates {
  // Guards byName and also the string behind DialogResult.
  std::mutex mutex;
  // A deque per name: entries keep their addresses as more are registered.
  std::map<std::string, std::deque<Entry>> byName;
};


// The function-local static is built on first use, so registrations run by static initialisers in
// other source files find it ready whatever their order.
Templates& T() {
  static Templates templates;
  return templates;
}

// The entry of module, else the first one; null when the name is unknown.  Under the lock.
const Entry* FindEntry(const std::string& name, HINSTANCE module) {
  auto it = T().byName.find(name);
  if (it == T().byName.end() || it->second.empty()) return nullptr;
  // A null module skips the match and falls through to the front entry, the earliest registered
  // under this name.
  for (const Entry& e : it->second)
    if (module && e.module == module) return &e;
  return &it->second.front();
}

// The module of the code that called the layer's function this is used in (its return address).
#define KV_CALLER_MODULE() ModuleOfAddress(__builtin_return_address(0))

// Screen the layer places top-level windows on when they have no owner.
constexpr RECT kScreen{0, 0, 1280, 1024};

RECT CenteredOn(HWND owner, LONG width, LONG height) {
  RECT area = kScreen;
  if (c_Window* o = WindowState(owner)) area = o->rect;
  // Without an owner, a 400 by 300 dialog lands at x = (1280 - 400) / 2 = 440 and y = (1024 - 300)
  // / 2 = 362. A dialog larger than its owner can come out negative, so left and top are held at
  // 0.
  LONG x = std::max<LONG>(0, (area.left + area.right - width) / 2);
  LONG y = std::max<LONG>(0, (area.top + area.bottom - height) / 2);
  return RECT{x, y, x + width, y + height};
}

HWND FirstTabStop(c_Window* dialog) {
  for (HWND c : dialog->children) {
    c_Window* w = WindowState(c);
    if (w && w->visible && w->enabled && (w->style & WS_TABSTOP)) return c;
  }
  return nullptr;
}

// Builds the window state first, then tells the backend, then sends WM_INITDIALOG, and realizes a
// top-level dialog last, so the procedure can fill in the controls beforehand. Returns null
// without a template, for a child whose parent is gone, or when the dialog was destroyed during
// WM_INITDIALOG.
HWND CreateFromTemplate(const DialogTemplate* t, HWND parent, DLGPROC proc, LPARAM param,
                        bool modal, bool child, int id) {
  if (!t || (child && !IsWindow(parent))) return nullptr;
  c_Window* d = NewWindow(child ? WindowClass::Dialog : WindowClass::TopLevel, parent);
  HWND h = d->handle;
  d->cls = WindowClass::Dialog;
  d->templateName = t->name;
  d->text = t->caption;
  d->style = t->style | (child ? WS_CHILD : 0);
  d->dlgproc = proc;
  d->wndproc = DialogProc;
  d->modal = modal;
  d->id = id;
  // With x and y at 0, right and bottom are the size in pixels: 200 by 100 units give 200 * 7 / 4
  // = 350 and 100 * 15 / 8 = 187, rounded down. A child keeps this rectangle at 0,0.
  RECT size = DialogUnitsToPixels(0, 0, t->width, t->height);
  d->rect = child ? size : CenteredOn(parent, size.right, size.bottom);
  if (!child) d->owner = parent;
  for (const ControlTemplate& ct : t->controls) {
    c_Window* c = NewWindow(WindowClass::Control, h);
    c->kind = ct.kind;
    c->id = ct.id;
    c->text = ct.text;
    c->style = ct.style;
    c->rect = DialogUnitsToPixels(ct.x, ct.y, ct.width, ct.height);
    c->enabled = !(ct.style & WS_DISABLED);
    c->visible = !(ct.style & KVS_HIDDEN);
    c->readOnly = (ct.style & ES_READONLY) != 0;
    c->wndproc = ControlProc;
    if (ct.kind == ControlKind::Spin) c->high = 100;
  }
  CurrentBackend().WindowCreated(h);
  // Walks a copy of the list, so a change to children during the calls cannot invalidate the loop.
  for (HWND c : std::vector<HWND>(WindowState(h)->children)) CurrentBackend().WindowCreated(c);
  HWND focus = FirstTabStop(WindowState(h));
  // A nonzero answer accepts the proposed focus; zero means the procedure chose its own. The
  // handler may have destroyed the control, hence the second check.
  if (SendMessageA(h, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), param) && focus &&
      IsWindow(focus))
    SetFocus(focus);
  if (!IsWindow(h)) return nullptr;
  if (!child) CurrentBackend().Realize(h);
  return h;
}

}  // namespace

const char* ControlKindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Static: return "static";
    case ControlKind::Frame: return "frame";
    case ControlKind::Button: return "button";
    case ControlKind::DefaultButton: return "default button";
    case ControlKind::OwnerDrawButton: return "owner-drawn button";
    case ControlKind::CheckBox: return "check box";
    case ControlKind::RadioButton: return "radio button";
    case ControlKind::GroupBox: return "group box";
    case ControlKind::Edit: return "edit";
    case ControlKind::Spin: return "spin";
    case ControlKind::ComboBox: return "combo box";
    case ControlKind::DropDownList: return "drop-down list";
    case ControlKind::ListBox: return "list box";
    case ControlKind::Tab: return "tab";
    case ControlKind::Tree: return "tree";
    case ControlKind::Progress: return "progress";
    case ControlKind::Animation: return "animation";
    case ControlKind::ListView: return "list view";
    case ControlKind::RichEdit: return "rich edit";
  }
  return "?";
}

bool RegisterDialogTemplate(HINSTANCE module, const DialogTemplate& dialog, DialogOpener opener) {
  std::lock_guard<std::mutex> lock(T().mutex);
  auto& entries = T().byName[dialog.name];
  // Registering again for the same module overwrites the entry in place, so pointers handed out
  // earlier keep their address but see the new contents.
  for (Entry& e : entries)
    if (e.module == module) {
      e.dialog = dialog;
      e.opener = opener;
      return true;
    }
  entries.push_back(Entry{module, dialog, opener});
  return true;
}

// Stored under a null module, the entry can't match a caller's module; lookups reach it when it is
// the first of its name.
bool RegisterDialogTemplate(const DialogTemplate& dialog, DialogOpener opener) {
  return RegisterDialogTemplate(nullptr, dialog, opener);
}

// The pointer is used after the lock is released. That works because entries are never removed and
// appending to a deque doesn't move them.
const DialogTemplate* FindDialogTemplate(const std::string& name, HINSTANCE module) {
  std::lock_guard<std::mutex> lock(T().mutex);
  const Entry* e = FindEntry(name, module);
  return e ? &e->dialog : nullptr;
}

namespace {
std::string& DialogResult() {
  static std::string result;
  return result;
}
}  // namespace

void ReportDialogResult(const std::string& members) {
  std::lock_guard<std::mutex> lock(T().mutex);
  DialogResult() = members;
}

std::string TakeDialogResult() {
  std::lock_guard<std::mutex> lock(T().mutex);
  std::string out;
  // Swapping with an empty string reads and clears the report under one lock, so a report is
  // handed out once.
  out.swap(DialogResult());
  return out;
}

std::string JsonQuoted(const std::string& text) {
  std::string out = "\"";
  // Unsigned, so bytes from 0x80 up don't turn negative and pass for control characters; they are
  // copied unchanged.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

DialogOpener FindDialogOpener(const std::string& name, HINSTANCE module) {
  std::lock_guard<std::mutex> lock(T().mutex);
  const Entry* e = FindEntry(name, module);
  return e ? e->opener : nullptr;
}

// Names come sorted by the map, once each even when several modules registered the same one.
std::vector<std::string> DialogTemplateNames() {
  std::lock_guard<std::mutex> lock(T().mutex);
  std::vector<std::string> names;
  for (const auto& [name, entry] : T().byName) names.push_back(name);
  return names;
}

// Tells the DialogProc call in progress to answer with msgResult, which is stored separately.
void MarkMessageResult(c_Window* window) { window->msgResultSet = true; }

LRESULT DialogProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  c_Window* w = WindowState(h);
  if (!w) return 0;
  // The procedure may send this dialog another message while handling one. Saving the mark and
  // restoring it afterwards keeps the nested call from changing the outer call's flag.
  bool outerMark = w->msgResultSet;
  w->msgResultSet = false;
  INT_PTR handled = w->dlgproc ? w->dlgproc(h, message, wParam, lParam) : FALSE;
  // The procedure may have destroyed the window, so the state is looked up again before it is
  // touched.
  w = WindowState(h);
  if (!w) return handled;
  bool marked = w->msgResultSet;
  w->msgResultSet = outerMark;
  // For these the procedure's own return value is the answer; CreateFromTemplate relies on it to
  // decide about the focus.
  if (message == WM_INITDIALOG || message == WM_DRAWITEM || message == WM_MEASUREITEM) return handled;
  // As the dialog manager does, a handled message answers with DWLP_MSGRESULT (0 unless set);
  // our private messages (WM_USER and up) may answer with the procedure's own result.
  if (handled) return marked ? w->msgResult : (message >= WM_USER ? handled : 0);
  return DefDlgProcA(h, message, wParam, lParam);
}

HWND CreateChildDialog(const char* name, HWND parent, int id, DLGPROC proc, LPARAM param) {
  // The macro reads the return address of the function it stands in, so it must be expanded in the
  // entry point itself; inside a shared helper it would name the wrong module.
  return CreateFromTemplate(name ? FindDialogTemplate(name, KV_CALLER_MODULE()) : nullptr, parent, proc,
                            param, false, true, id);
}

HWND CreateChildDialogIndirect(const DialogTemplate& dialog, HWND parent, int id, DLGPROC proc,
                               LPARAM param) {
  return CreateFromTemplate(&dialog, parent, proc, param, false, true, id);
}

INT_PTR DialogBoxIndirect(const DialogTemplate& dialog, HWND owner, DLGPROC proc, LPARAM param) {
  // An owner that was already disabled, for instance by another modal dialog, is left that way at
  // the end.
  bool disableOwner = owner && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  HWND h = CreateFromTemplate(&dialog, owner, proc, param, true, false, 0);
  // Stands as the answer when creation fails or the window is gone after the modal loop.
  INT_PTR result = IDCANCEL;
  if (h) {
    c_Window* w = WindowState(h);
    // EndDialog may already have been called during WM_INITDIALOG; the loop is then skipped, since
    // its EndModal has already passed.
    if (w && !w->ended) CurrentBackend().RunModal(h);
    // The result lives in the window state, so it has to be read before DestroyWindow.
    if ((w = WindowState(h))) result = w->result;
    DestroyWindow(h);
  }
  if (disableOwner) {
    EnableWindow(owner, TRUE);
    SetForegroundWindow(owner);
  }
  return result;
}

namespace user {

// Refuses child windows and disabled ones, such as the owner of a running modal dialog. True means
// WM_CLOSE was sent, not that the dialog closed.
bool Close(HWND dialog) {
  c_Window* w = WindowState(dialog);
  if (!w || w->parent || !w->enabled) return false;
  SendMessageA(dialog, WM_CLOSE, 0, 0);
  return true;
}

}  // namespace user

}  // namespace korvel::win

using namespace korvel::win;

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Closing is turned into a click on Cancel, so the dialog procedure decides what happens;
    // nothing is destroyed here.
    case WM_CLOSE:
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_CONTEXTMENU:
    case WM_SETICON: return DefWindowProcA(dialog, message, wParam, lParam);
    default: return 0;
  }
}

HWND CreateDialogParamA(const char* name, HWND owner, DLGPROC proc, LPARAM param) {
  return CreateFromTemplate(name ? FindDialogTemplate(name, KV_CALLER_MODULE()) : nullptr, owner, proc,
                            param, false, false, 0);
}

INT_PTR DialogBoxParamA(const char* name, HWND owner, DLGPROC proc, LPARAM param) {
  const DialogTemplate* t = name ? FindDialogTemplate(name, KV_CALLER_MODULE()) : nullptr;
  // An unknown or null name gives -1, unlike a failed creation in DialogBoxIndirect, which gives
  // IDCANCEL.
  if (!t) return -1;
  return DialogBoxIndirect(*t, owner, proc, param);
}

// Records the result without destroying the window. For a modal dialog, DialogBoxIndirect then
// reads the result and destroys it; a modeless one is merely hidden and its handle stays valid.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  c_Window* w = WindowState(dialog);
  if (!w || w->cls != WindowClass::Dialog) return FALSE;
  w->result = result;
  if (w->modal) {
    // A repeated call may replace the result, but the backend is told to end the loop just once.
    if (!w->ended) {
      w->ended = true;
      CurrentBackend().EndModal(dialog);
    }
  } else {
    ShowWindow(dialog, SW_HIDE);
  }
  return TRUE;
}
