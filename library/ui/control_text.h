#pragma once
// The texts of the date, time and position controls: how each shows its value, how typed text
// is read back, and which keys typing accepts.  Plain functions over the locale's conventions,
// so the controls and their tests share one definition.
#include <array>
#include <string>

namespace korvel::ui {

// The date conventions of the user's locale, read once per control.
struct DateLocale {
  std::string separator = "/";
  int order = 0;                  // 0 month-day-year, 1 day-month-year, 2 year-month-day
  bool dayLeadingZero = true;
  bool twoDigitYears = false;     // a typed year below 100 means 1951..2050
  std::array<std::string, 12> monthNames{"January", "February", "March",     "April",
                                         "May",     "June",     "July",      "August",
                                         "September", "October", "November", "December"};
};

// From the short date form of the user's locale ("C" and English: month-day-year with "/",
// no leading zeros).
DateLocale CurrentDateLocale();

// "03 / 15 / 2024" (month first), "15 . 03 . 2024", "2024 - 03 - 15", or without leading zeros
// "3 / 15 / 2024".  0 gives an empty text.
std::string FormatDate(int dayNumber, const DateLocale& locale);

// Reads typed date text.  Returns the day number; 0 for an invalid date; -1 for "none" (all
// three numbers 0 or an empty field) when allowEmpty, else 0.
int ParseDate(const std::string& text, const DateLocale& locale, bool allowEmpty);

// After a key is typed: whether the text may stand.  Each of the three fields (in locale order)
// must stay within its maximum (month 12, day 31, year 9000); a field of two or more zeros is
// refused when empty dates are not allowed; more than three fields are refused.
bool DateTypingAccepts(const std::string& text, const DateLocale& locale, bool allowEmpty);
// Whether the year of typed date text has all its digits (four, or two where two-digit years
// are in force): until then a typed "3/1/202" is a date being typed, not the year 202.
bool DateYearComplete(const std::string& text, const DateLocale& locale);
// The characters a date field accepts at all: digits, the separator, blanks.
bool IsDateKey(char c, const DateLocale& locale);

struct TimeLocale {
  bool clock24 = false;
  bool hourLeadingZero = false;
};
TimeLocale CurrentTimeLocale();

// hhmm is hours x 100 + minutes (0..2359): "13 : 05", or on a 12-hour clock "1 : 05 PM";
// 12:30 is "12 : 30 PM" and 0:30 is "12 : 30 AM".
std::string FormatTime(int hhmm, const TimeLocale& locale);
// "13:05", "1 : 05 PM", "12:30 am"; -1 when the text is no time of day.
int ParseTime(const std::string& text);
// One minute later (+1) or earlier (-1), round the clock.
int StepTime(int hhmm, int minutes);

enum class Axis { Latitude, Longitude };

// "11 : 00 : 00.00 N": degrees, minutes, seconds with hundredths, hemisphere letter.
std::string FormatPosition(double degrees, Axis axis);
// "48 : 51 : 24.00 N", "2 20 15 E", "48.8566": false (and value left alone) when the text is no
// position on the axis: minutes or seconds of 60 or more, a letter of the other axis, or more
// than 90 degrees of latitude or 180 of longitude.
bool ParsePosition(const std::string& text, Axis axis, double& degrees);
// Whether a typed character may go into the field at all (digits, ':', '.', blanks and the
// axis's hemisphere letters).
bool IsPositionKey(char c, Axis axis);
// After a key is typed: false when the text holds a character the field refuses or numbers
// beyond the axis (more than 90 or 180 degrees, 60 minutes or seconds).
bool PositionTypingAccepts(const std::string& text, Axis axis);

}  // namespace korvel::ui
