#pragma once
// What must hold for any text read as an event line: the reader never faults, a refused line
// gives no event, an accepted one has values inside its tables and a real id, and whatever the
// writer accepts from it reads back to the same line.  Returns "" or what failed.
#include <cstring>
#include <string>

#include "library/events/event_line.h"

namespace line_test {

inline std::string CheckLine(const char* line, int fileVersion) {
  c_Event e;
  const EventLineRead r = ReadEventLine(line, fileVersion, e);
  if (r == EventLineRead::Refused) {
    if (NewEventFromLine(line, fileVersion) != nullptr) return "a refused line made an event";
    return "";
  }
  if (e.GetMonth() < 0 || e.GetMonth() > 12) return "month outside 0..12";
  if (e.GetWeekdayShift() < -7 || e.GetWeekdayShift() > 7) return "weekday shift beyond 7";
  if (e.GetRuleKind() == 3 && e.GetMonth() == 0) return "anchored rule without a month";
  if (e.Id() == GUID_NULL) return "null id";
  if (e.GetSuppressedCount() > e.GetSuppressedCapacity()) return "suppressed count beyond array";
  if (std::strlen(e.GetText()) > static_cast<size_t>(kEventLineMaxText)) return "text too long";
  char first[kEventLineBuffer];
  if (!e.Format(first, false)) return "";  // a value too wide to write back: refused, not cut
  c_Event back;
  if (ReadEventLine(first, 5, back) != EventLineRead::Complete) return "own line not complete";
  char second[kEventLineBuffer];
  if (!back.Format(second, false)) return "own line not writable";
  if (std::strcmp(first, second) != 0) return "line changed on a second round";
  return "";
}

}  // namespace line_test
