#pragma once
// Help: topic pages by name ("Jmp_Calculator") and the short text popups of controls.  The
// popup texts are data (popups.txt in the help folder: "TEMPLATE ID text", "\n" breaking a line).
#include <string>

#include "platform/windows/window.h"

namespace korvel::ui {

// Opens the topic's page; without a topic, the help's index.  Missing help shows nothing.
bool ShowHelp(HWND owner, const std::string& topic = std::string());

// The popup text of a control of a dialog made from templateName ("" when it has none).
std::string ControlHelpText(const std::string& templateName, int id);

// Shows the control's popup centred under it, on the help popups' pale yellow; a click, a key
// or the next popup closes it.  Returns the popup window, or null when the control has no text.
HWND ShowControlHelp(HWND control);

// The right-click menu of a control that has a popup text ("MNU_POPUP"): its one command shows
// the popup.  at is the click's screen point (WM_CONTEXTMENU's).  Returns whether the popup
// was shown; a control without a text offers no menu.
bool OfferControlHelp(HWND control, POINT at);
constexpr unsigned kControlHelpCommand = 40001;

// The help popups' background, 0x00F0FFFF.
constexpr COLORREF kHelpPopupColour = 0x00F0FFFF;
constexpr int kHelpPopupText = 1;

}  // namespace korvel::ui
