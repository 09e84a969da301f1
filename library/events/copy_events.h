#pragma once
// Copying the items of a dialog's list box to the clipboard as plain text, one item a line.
#include <string>
#include <vector>

#include "platform/windows/window.h"

namespace korvel::events {

// The clipboard text for list items (each read up to 255 characters, each followed by "\r\n").
// Mode 0 drops each item's first character and, when that was "3", shows the next one as "*";
// mode 2 drops a leading "<...>" tag; any other mode copies the items whole.
std::string CopiedItemsText(const std::vector<std::string>& items, int mode);

// The items of list box controlId of dialog, in order; none when there is no such list.
std::vector<std::string> ListBoxItems(HWND dialog, int controlId);

// Puts the items of list box controlId of dialog on the clipboard; false when there is no such
// list or the clipboard could not be opened.
bool CopyListItems(HWND dialog, int controlId, int mode);

}  // namespace korvel::events
