#pragma once
// Windows and dialogs: the calls our dialog code makes, shaped as the system made them.
// A dialog is a template (data, see dialog_template.h) plus a dialog procedure (logic); the
// current backend shows it.  Every call is made on the thread that owns the window.
#include <string>

#include "platform/windows/messages.h"
#include "platform/windows/types.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_ID = -12;
constexpr int GWLP_USERDATA = -21;
constexpr int DWLP_MSGRESULT = 0;

constexpr UINT ICON_SMALL = 0;
constexpr UINT ICON_BIG = 1;

// Dialogs from a template named name (e.g. "DLG_CALCULATOR").  The modal form returns the
// value given to EndDialog, or -1 when no template has that name.
INT_PTR DialogBoxParamA(const char* name, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialogParamA(const char* name, HWND owner, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
// The standard handling of a message the dialog procedure left (WM_CLOSE becomes IDCANCEL).
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A plain top-level window with a window procedure (a host's main window, a hidden
// window that receives timers and notifications).
HWND CreateWindowA(const char* caption, WNDPROC proc, BOOL visible);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
HWND GetParent(HWND window);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);

BOOL SetWindowTextA(HWND window, const char* text);
int GetWindowTextA(HWND window, char* buffer, int size);
int GetWindowTextLengthA(HWND window);
BOOL SetDlgItemTextA(HWND dialog, int id, const char* text);
UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);

BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);

BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
HWND SetFocus(HWND window);
HWND GetFocus();

// Rectangles: a child's in its parent's client area, a top-level window's on the screen.
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// Dialog units of a template to pixels.
BOOL MapDialogRect(HWND dialog, RECT* rect);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);

using LONG_PTR = std::intptr_t;
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrA(HWND window, int index);

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message for the thread that owns window; it is delivered by the message loop
// (the real backend's, or korvel::win::PumpMessages).  FALSE when window names no window.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// WM_TIMER to window every elapse milliseconds (or the callback when given).
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback);
BOOL KillTimer(HWND window, UINT_PTR id);

namespace korvel::win {

// The window's text as a string (no buffer size to guess).
std::string GetWindowString(HWND window);
std::string GetDlgItemString(HWND dialog, int id);
// Delivers every message posted to this thread's windows, including those posted meanwhile;
// returns how many were delivered.
int PumpMessages();
// Makes child, a child dialog, take placeholder's rectangle and place in the tab order, and
// hides the placeholder (the custom controls are created this way).
void PlaceOver(HWND child, HWND placeholder);
// Creates a modeless child dialog from a template, as a child of parent with the given id.
HWND CreateChildDialog(const char* name, HWND parent, int id, DLGPROC proc, LPARAM param);
// Paints the window's background (a field's, a panel's) in colour; 0xFF000000 restores the
// theme's own.
void SetWindowBackground(HWND window, COLORREF colour);
COLORREF WindowBackground(HWND window);
// The top-level window that contains window (itself when it is one).
HWND TopLevelOf(HWND window);
// The name of the template the dialog was made from ("" for other windows).
std::string TemplateName(HWND window);

}  // namespace korvel::win
