#pragma once
// A user's events as an iCalendar file (RFC 5545), for every other calendar to read.
//
// Each event becomes a VEVENT whose UID is the event's id.  A rule that an RRULE says exactly
// is written as DTSTART + RRULE (+ UNTIL, EXDATE); any other (shifts, weekday shifts, weekend
// rules) as the list of its occurrences within a window (DTSTART + RDATE).  Every VEVENT also
// carries the event's line as X-KORVEL-RULE, so that a calendar of ours reading the file gets
// the event back whole; other calendars ignore it.  Times are written as floating local times,
// as the events keep them; an event with an alarm gets a VALARM.  Program launches are local to
// this machine and are not exported.
#include <string>
#include <vector>

#include "common/date.h"
#include "library/events/event_store.h"

namespace korvel::ical {

inline constexpr const char* kRuleProperty = "X-KORVEL-RULE";
inline constexpr const char* kProductId = "-//Korvel//Korvel Calendar//EN";

// An occurrence that is exported as a one-day event (the plug-ins' holidays).
struct DayItem {
  c_Date date;
  std::string text;      // code page
  std::string category;  // code page; the plug-in's name
};

struct ExportOptions {
  c_Date from, to;               // the window of occurrence lists and day items
  const c_EventList* only = nullptr;  // one list's events, or every list's
};

struct ExportResult {
  std::string text;    // the calendar file (UTF-8, CRLF lines)
  int exact = 0;       // events written as RRULE or one date
  int listed = 0;      // events written as their occurrences in the window
  int dayItems = 0;
  std::vector<std::string> skipped;  // one line an event not written, and why (UTF-8)
};

ExportResult ExportCalendar(c_EventStore& store, const std::vector<DayItem>& items, const ExportOptions& options);

// The SUMMARY of an event: its text with the anniversary tokens left out (their numbers vary
// from year to year), UTF-8.
std::string SummaryText(const c_Event& event);

}  // namespace korvel::ical
