#pragma once
// The real-window backend's pieces that live in their own files (menus, ...), called by the
// backend object in wx_backend.cpp.
#include <string>
#include <vector>

#include <wx/string.h>

#include "platform/windows/menu.h"
#include "platform/windows/types.h"

class wxDC;
class wxRect;
class wxWindow;
namespace kv::canvas {
class Image;
}
class wxPoint;
class wxSize;
struct HCURSOR__;

namespace korvel::win {
enum class Aspect;
struct PrintSetup;
}

namespace korvel::win::wxparts {

// The system's Windows-1252 text as the toolkit's, and back.
wxString ToWx(const std::string& text);
std::string FromWx(const wxString& text);

// Shows a pop-up menu at the screen point and waits for the choice (0: dismissed).  The menu
// is shown even when owner has no visible window.
UINT TrackMenu(wxWindow* owner, const std::vector<MenuItemState>& items, POINT at);
POINT CursorPos();
// Lets a right click (or the menu key) on widget reach the layer as WM_CONTEXTMENU.
void BindContextMenu(wxWindow* widget, HWND window);

// Scroll bars of child dialogs: the toolkit style they are made with, their mouse and scroll
// input, and the bars' state shown.
long ScrollStyle(HWND window);
void BindMouse(wxWindow* widget, HWND window);
void SyncScroll(wxWindow* widget, HWND window);
// The mouse capture follows the layer's; the pointer takes the cursor's shape.
void Capture(HWND window);
void ShowCursor(HCURSOR__* cursor);
// The animation control and the list view.
wxWindow* MakeAnimation(wxWindow* parent, HWND window, const wxPoint& at, const wxSize& size);
wxWindow* MakeListView(wxWindow* parent, HWND window, const wxPoint& at, const wxSize& size);
// Shows an image of ours (our canvas drew it) at where.
void ShowCanvasImage(wxDC& dc, const kv::canvas::Image& image, const wxRect& where);
// Draws a control made by the two above again after its state changed.
void RefreshControl(wxWindow* widget, HWND window);
// The rich-edit control on wxRichTextCtrl (wx_richtext.cpp): its widget, and the layer's
// changes written into it (false for an aspect the backend's own handling covers).
wxWindow* MakeRichText(HWND window, wxWindow* parent, wxPoint at, wxSize size);
bool SyncRichText(HWND window, wxWindow* widget, Aspect aspect);

// The print dialog (wx_print.cpp, when built with GTK's print dialog): false when cancelled.
bool ChoosePrintSetupGtk(wxWindow* owner, korvel::win::PrintSetup& setup);

// Sounds on the desktop's sound service; false (quietly) when it cannot play.
bool PlaySoundFile(const std::string& path, bool wait);
void StopSound();

}  // namespace korvel::win::wxparts
