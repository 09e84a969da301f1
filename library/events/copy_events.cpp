/*
 * Reads a list box's items through window messages, turns them into lines of text according to a
 * mode, and puts the result on the clipboard.
 */
#include "library/events/copy_events.h"

#include "platform/windows/clipboard.h"

namespace korvel::events {

namespace {
constexpr std::size_t kItemLimit = 255;
}

std::string CopiedItemsText(const std::vector<std::string>& items, int mode) {
  std::string text;
  for (const std::string& whole : items) {
    std::string item = whole.substr(0, kItemLimit);
    if (mode == 0) {
      // The first character is a marker (3: a row to flag); an empty item copies as empty.
      bool flagged = !item.empty() && item[0] == '3';
      item = item.empty() ? item : item.substr(1);
      // The star replaces a character, it is not inserted: "3 Dentist" loses the marker, and the
      // space left in front becomes the star, giving "*Dentist".
      if (flagged && !item.empty()) item[0] = '*';
    } else if (mode == 2 && !item.empty() && item[0] == '<') {
      // A "<" with no ">" is no tag: the item is copied whole.
      std::size_t close = item.find('>');
      if (close != std::string::npos) item = item.substr(close + 1);
    }
    text += item;
    text += "\r\n";
  }
  return text;
}

std::vector<std::string> ListBoxItems(HWND dialog, int controlId) {
  std::vector<std::string> items;
  HWND list = GetDlgItem(dialog, controlId);
  if (!list) return items;
  LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length < 0) continue;
    // LB_GETTEXT also writes a terminating null, so the buffer has one byte more than the length;
    // the resize below cuts it off again.
    std::string item(static_cast<std::size_t>(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
    item.resize(static_cast<std::size_t>(length));
    items.push_back(std::move(item));
  }
  return items;
}

bool CopyListItems(HWND dialog, int controlId, int mode) {
  // Without this check a missing list would look like an empty one and the clipboard would be set
  // to an empty text.
  if (!GetDlgItem(dialog, controlId)) return false;
  return korvel::win::SetClipboardText(dialog, CopiedItemsText(ListBoxItems(dialog, controlId), mode));
}

}  // namespace korvel::events
