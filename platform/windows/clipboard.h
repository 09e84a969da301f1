#pragma once
// The clipboard, plain text only.  Text goes in as the system's single-byte text; the
// real-window backend hands it to the desktop as UTF-8.
#include <string>

#include "platform/windows/types.h"

namespace korvel::win {

// Replaces the clipboard's contents with text on behalf of owner; false when the clipboard
// could not be opened.
bool SetClipboardText(HWND owner, const std::string& text);
// The clipboard's plain text; false when it holds none.
bool GetClipboardText(std::string& text);

}  // namespace korvel::win
