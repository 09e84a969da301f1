#pragma once
// The real-window backend's pieces that live in their own files (menus, ...), called by the
// backend object in wx_backend.cpp.
#include <string>
#include <vector>

#include <wx/string.h>

#include "platform/windows/menu.h"
#include "platform/windows/types.h"

class wxWindow;
class wxPoint;
class wxSize;

namespace korvel::win {
enum class Aspect;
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

// The rich-edit control on wxRichTextCtrl (wx_richtext.cpp): its widget, and the layer's
// changes written into it (false for an aspect the backend's own handling covers).
wxWindow* MakeRichText(HWND window, wxWindow* parent, wxPoint at, wxSize size);
bool SyncRichText(HWND window, wxWindow* widget, Aspect aspect);

// Sounds on the desktop's sound service; false (quietly) when it cannot play.
bool PlaySoundFile(const std::string& path, bool wait);
void StopSound();

}  // namespace korvel::win::wxparts
