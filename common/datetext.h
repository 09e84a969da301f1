#pragma once
// Date texts in the user's language: weekday and month names, the local date text, ordinal
// suffixes and the token language of user-editable headings ("%W, %M %D, %Y").
// Texts are single-byte (Windows-1252).
#include <cstddef>
#include <string>

#include "common/date.h"

// Builds the name tables from the user's locale.  They are built on first use; the library
// calls this again when it is loaded, which also picks up a changed locale.  Names returned
// earlier are invalidated.
void LoadLocalNames();

// Weekday names by c_Date weekday (1 = Sunday ... 7 = Saturday), month names by month (1..12);
// the short forms have at most 3 characters.  "" for an index out of range.
const char* WeekdayName(int weekday);
const char* ShortWeekdayName(int weekday);
const char* MonthName(int month);
const char* ShortMonthName(int month);

// The date in the locale's short or long date form.  Dates before 1601, which the system
// formatter refuses, are formatted in a year from 1900 on with the same weekday on that day and
// the year text put back.  Writes at most outSize - 1 characters and a terminator (the library's
// buffers hold 512) and returns the length written.
int LocalDateText(const c_Date& date, char* out, size_t outSize, bool shortForm);
std::string LocalDateText(const c_Date& date, bool shortForm);

// "st", "nd", "rd" or "th" for n >= 0 (11th, 12th, 13th, 21st, 111th).
const char* OrdinalSuffix(int n);

// Expands the date tokens of pattern for date; number is what %u shows.  "%0" before a numeric
// token pads it with zeros (day, month and two-digit year to 2 digits, year to 4).
//   %d day  %D day with its ordinal suffix  %n month number  %M month name  %m short month
//   %W weekday name  %w short weekday  %Y year  %y year mod 100  %u number
//   %T current local time with seconds  %t without  %% a "%"
// Anything else after "%" is copied with it.  The buffer form writes at most outSize - 1
// characters and a terminator and returns the length written.
std::string ExpandDateTokens(const char* pattern, const c_Date& date, int number);
int ExpandDateTokens(const char* pattern, char* out, size_t outSize, const c_Date& date, int number);
