#pragma once
// Between an event's rule and an iCalendar recurrence: which rules an RRULE says exactly (and
// how), and which RRULEs are one of our rules.  Everything here is plain values; the calendar
// file itself is written and read in ical_export.cpp and ical_import.cpp.
//
// Our rules run in both directions for ever, an RRULE only forward from DTSTART.  An exact
// rule therefore carries the first occurrence at or after its lower bound (the not-before day,
// the start of a one-year rule, else kOpenStartYear) as DTSTART, and its upper bound as UNTIL.
// Suppressed dates are EXDATEs of the caller's.  Shifts, weekday shifts and weekend rules have no RRULE form.
#include <optional>
#include <string>
#include <vector>

#include "common/date.h"
#include "library/events/event.h"

namespace korvel::ical {

// Where an unbounded rule's DTSTART is looked for: its first occurrence from 1 January of
// this year.  Earlier occurrences are not exported (an importer sets them as not before).
inline constexpr int kOpenStartYear = 1900;

struct ExactRule {
  std::string rrule;        // "FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=14", "" for a one-date event
  c_Date start;             // the first occurrence (DTSTART)
  std::optional<c_Date> until;  // the last day allowed (UNTIL), when bounded
};

// The exact iCalendar form of the event's rule, or nothing when RRULE cannot say it (shifts,
// weekday shifts, weekend rules, odd combinations) or when the event never occurs.
std::optional<ExactRule> ExactRuleFor(const c_Event& event);

// The first occurrence of the event from `from` through `to`, if any.
std::optional<c_Date> FirstOccurrence(const c_Event& event, const c_Date& from, const c_Date& to);
// Every occurrence from `from` through `to`.
std::vector<c_Date> Occurrences(const c_Event& event, const c_Date& from, const c_Date& to);

// The rule fields of an RRULE with its DTSTART date, set on event (rule kind, weekday or
// unit, month, day, year, count, not before, not after).  False, leaving the event as it was,
// when our rules cannot say it; the caller then expands the occurrences.
// DTSTART becomes not before; notAfter is UNTIL's local date, or the last occurrence of a COUNT
// rule (which the caller expands).
bool RuleFromRecurrence(const std::string& rrule, const c_Date& dtstart, const std::optional<c_Date>& notAfter,
                        c_Event& event);

}  // namespace korvel::ical
