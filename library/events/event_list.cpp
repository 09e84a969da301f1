/*
 * Converts a list record to its line of text and back. Writing and reading follow the same column
 * order, and the length column placed before the name is what lets the reader find where the name
 * stops and the timestamp starts.
 */
#include "library/events/event_list.h"

#include <cstdio>
#include <cstring>

#include "library/events/file_columns.h"

c_EventList::c_EventList(const GUID& id, const std::string& name, uint32_t timestamp)
    : id_(id), timestamp_(timestamp) {
  SetName(name);
}

void c_EventList::SetName(const std::string& name) {
  name_ = name.size() > static_cast<size_t>(kNameMax) ? name.substr(0, kNameMax) : name;
}

bool IsWritableListName(const std::string& name) {
  return name.size() <= static_cast<size_t>(kListNameWritable) &&
         name.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

bool FormatListLine(const c_EventList& list, bool isDefault, std::string* out) {
  // Has to come first: a 256-byte name would print its length as 100, three digits, and push the
  // name off its column.
  if (!IsWritableListName(list.Name())) return false;
  char id[kGuidTextLength + 1];
  StringFromGUID2(list.Id(), id, sizeof id);
  char head[64];
  std::snprintf(head, sizeof head, "%1d%38s%02x", isDefault ? 1 : 0, id, static_cast<unsigned>(list.Name().size()));
  char tail[16];
  std::snprintf(tail, sizeof tail, "%08x", list.GetTimestamp());
  *out = head + list.Name() + tail;
  return true;
}

bool ReadListLine(const std::string& raw, c_EventList* out, bool* isDefault) {
  const std::string line = korvel::events::WithoutLineEnd(raw);
  constexpr size_t kNameColumn = 1 + kGuidTextLength + 2;
  if (line.size() < kNameColumn) return false;
  long flag = 0, length = 0;
  korvel::events::Columns columns(line);
  if (!columns.Number(1, 10, &flag)) return false;
  std::string idText = line.substr(1, kGuidTextLength);
  // The id was cut from the line directly, so the reader still stands on it and must pass its 38
  // characters before the length.
  columns.Skip(kGuidTextLength);
  if (!columns.Number(2, 16, &length)) return false;
  GUID id;
  if (CLSIDFromString(idText.c_str(), &id) != S_OK) CoCreateGuid(&id);
  // The name is text: it ends at a NUL byte, and a carriage return inside it, which the next
  // read would not keep, becomes a blank.
  std::string name = columns.Text(static_cast<size_t>(length));
  name = name.substr(0, name.find('\0'));
  for (char& ch : name)
    if (ch == '\r') ch = ' ';
  long timestamp = 0;
  // A record read with timestamp 0 gets the current time when AddListRecord stores it.
  if (!columns.Number(8, 16, &timestamp)) timestamp = 0;
  *out = c_EventList(id, name, static_cast<uint32_t>(timestamp));
  if (isDefault) *isDefault = flag != 0;
  return true;
}
