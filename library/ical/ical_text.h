#pragma once
// Texts between the calendar file, which is UTF-8, and the events, which hold single-byte texts
// in the code page; and the event ids that iCalendar UIDs stand for.
#include <optional>
#include <string>
#include <string_view>

#include "platform/guid/guid.h"

namespace korvel::ical {

// Code-page bytes as UTF-8.
std::string ToUtf8(std::string_view text);
// UTF-8 as code-page bytes; nothing when the text is not UTF-8 or holds a character the code
// page has no byte for (it would be stored as something else).
std::optional<std::string> FromUtf8(std::string_view text);

// The braced id text ("{0F1E...}").
std::string GuidText(const GUID& id);
// The event id a UID stands for: the id itself when the UID is one of our braced ids, else an id
// made from the UID's bytes (the same UID always gives the same id, so importing a file twice
// finds the events of the first time).
GUID IdForUid(std::string_view uid);

}  // namespace korvel::ical
