#pragma once
// The user's date and time conventions as Windows code reads them (locale information and the
// system date and time formatters), taken from the LC_TIME locale of the environment (LC_ALL,
// then LC_TIME, then LANG).  "C", "POSIX" and English (United States) locales, and any locale
// that is not installed, give the English forms.  Texts are single-byte, in the process's code
// page (platform/codepage).
#include <string>

#include "platform/systemtime/systemtime.h"

struct LocaleTimeInfo {
  std::string dayNames[7];        // 0 = Sunday
  std::string shortDayNames[7];
  std::string monthNames[12];     // 0 = January
  std::string shortMonthNames[12];
  // Windows pictures: d dd ddd dddd, M MM MMM MMMM, y yy yyyy, 'quoted text' for dates;
  // h hh H HH, m mm, s ss, t tt for times.
  std::string shortDatePicture;   // "M/d/yyyy"
  std::string longDatePicture;    // "dddd, MMMM d, yyyy"
  std::string timePicture;        // "h:mm:ss tt"
  std::string timePictureNoSeconds;  // "h:mm tt"
  bool twelveHour = true;
  std::string am = "AM", pm = "PM";
  bool amPmFirst = false;         // the AM/PM mark precedes the time
  bool dayFirst = false;          // short dates put the day before the month
  int firstWeekday = 0;           // the day the locale's weeks start on, 0 = Sunday, 1 = Monday
};

// The conventions of the user's locale, read again when the environment names another locale.
const LocaleTimeInfo& UserLocaleTimeInfo();
// The conventions of a named locale ("de_DE.UTF-8"); the English forms when it is not installed.
LocaleTimeInfo LocaleTimeInfoFor(const std::string& localeName);

// A date by a picture, the weekday taken from the date itself.  Empty, as the system formatter,
// for a date that does not exist or lies before 1601.
std::string FormatDatePicture(const LocaleTimeInfo& info, const SYSTEMTIME& date,
                              const std::string& picture);
// A time of day by a picture.
std::string FormatTimePicture(const LocaleTimeInfo& info, const SYSTEMTIME& time,
                              const std::string& picture);

// The system formatters with the user's locale: the short or long date form, and the time form
// with or without seconds.
std::string FormatDate(const SYSTEMTIME& date, bool shortForm);
std::string FormatTime(const SYSTEMTIME& time, bool withSeconds);
