#pragma once
// The values of an event's rule fields.  The rule evaluation itself is c_Event::OccursOn,
// RuleMatch and IsObsolete (recurrence.cpp).
//
//   kind 0  matching fields: the date matches every non-zero field of day, month, year, weekday
//   kind 2  n-th weekday: the count-th (6: last) weekday of the month
//   kind 3  anchored interval: every count units (the weekday field) from the anchor date
//           month/day/year, in both directions
//   kind 1  legacy every-other-week rule, converted to kind 3 when read
// Modifiers of every kind: suppressed dates, shift days, the weekday shift or else the weekend
// rule, and the not-before / not-after bounds.

namespace rule {

inline constexpr int kMatching = 0;
inline constexpr int kLegacyInterval = 1;
inline constexpr int kNthWeekday = 2;
inline constexpr int kAnchored = 3;

// Units of an anchored interval (kept in the weekday field).
inline constexpr int kDays = 0;
inline constexpr int kWeeks = 1;
inline constexpr int kMonths = 2;
inline constexpr int kYears = 3;

// Day value for the last day of the month; weekday value for Monday to Friday; count value for
// the last weekday of the month.
inline constexpr int kLastDay = 99;
inline constexpr int kWeekdays = 9;
inline constexpr int kLastWeek = 6;

// Weekend rules.
inline constexpr int kWeekendNone = 0;
inline constexpr int kWeekendToFriday = 1;
inline constexpr int kWeekendToMonday = 2;
inline constexpr int kWeekendToNearest = 3;

// c_Date weekdays.
inline constexpr int kSunday = 1;
inline constexpr int kMonday = 2;
inline constexpr int kFriday = 6;
inline constexpr int kSaturday = 7;

}  // namespace rule
