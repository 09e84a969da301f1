#pragma once
// The event line: one event of the events file as fixed-width columns around its text.
// c_Event::Format writes it; ReadEventLine (and the c_Event line constructor) read it.
//
//   43 characters before the text, then the text, then 82 after it:
//   application, month, day, year, weekday/unit, rule kind, count, lookahead, group id,
//   shift days, weekend rule, acknowledged day, day offset, hour, minute, mode, text length |
//   text | reference year, delete when obsolete, not before, not after, "0", e-mail,
//   suppressed count, list index, timestamp, id, weekday shift, remain until acknowledged,
//   past acknowledged through.
//
// Lines come from files users exchange, so the reader never reads past the end of the line and
// refuses values that would index past a table.
#include <memory>

#include "library/events/event.h"

// Fixed characters of a well-formed line (before plus after the text).
inline constexpr int kEventLineFixed = 125;
// Characters before the text: file version 4 on, and before it (one-character group column).
inline constexpr int kEventLinePrefix = 43;
inline constexpr int kEventLinePrefixV3 = 40;
// The text-length column holds two hexadecimal digits.
inline constexpr int kEventLineMaxText = 255;
// A buffer that holds any line Format writes, terminator included.
inline constexpr int kEventLineBuffer = kEventLineMaxText + kEventLineFixed + 1;
// The first file version with the four-character group column.
inline constexpr int kEventLineGroupColumnVersion = 4;

enum class EventLineRead {
  Complete,  // every column read; the id is the line's own (a malformed id text gives a new one)
  Partial,   // the suffix stopped early: later fields keep their defaults, the id is new
  Short,     // the prefix is shorter than its columns or malformed: all defaults, a new id
  Refused,   // values that cannot be used: the event is left at its defaults with a new id
};

// Reads one line (cut at its first newline) of a file of the given version (0 for a file
// without a version header) into `event`, which is first reset to its defaults.
EventLineRead ReadEventLine(const char* line, int fileVersion, c_Event& event);

// A new event from a line; null when the line is refused.
std::unique_ptr<c_Event> NewEventFromLine(const char* line, int fileVersion);
