#pragma once
// Shared between the layer's own files: window creation and the pieces of the message loop.
#include "platform/windows/window_state.h"

namespace korvel::win {

c_Window* NewWindow(WindowClass cls, HWND parent);
void DestroyChildren(c_Window* window);
// A due timer of window (null: a thread timer) posts its WM_TIMER; false when it is gone.
bool DispatchTimer(HWND window, UINT_PTR id);
bool PostToThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void SetForegroundHandle(HWND window);
// The rich-edit control's messages; -2 for a message it leaves to the others.
LRESULT RichEditProc(HWND window, c_Window* state, UINT message, WPARAM wParam, LPARAM lParam);
// The window procedure of controls of every kind.
LRESULT ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The window procedure of dialogs: the dialog procedure first, then DefDlgProcA.
LRESULT DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Records that the dialog procedure set DWLP_MSGRESULT for the message being handled.
void MarkMessageResult(c_Window* window);
// The window procedures' parts for the animation control and the list view (-2: not theirs).
LRESULT AnimationProc(HWND window, c_Window* state, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListViewProc(HWND window, c_Window* state, UINT message, WPARAM wParam, LPARAM lParam);
// Whether a window procedure is running (a message is being handled somewhere on the stack).
bool InsideMessage();
// Dialogs from a template in hand (the property sheet builds its own).
HWND CreateChildDialogIndirect(const DialogTemplate& dialog, HWND parent, int id, DLGPROC proc,
                               LPARAM param);
INT_PTR DialogBoxIndirect(const DialogTemplate& dialog, HWND owner, DLGPROC proc, LPARAM param);

}  // namespace korvel::win
