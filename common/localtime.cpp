#include "common/localtime.h"

#include <cmath>
#include <cstdint>

#include "platform/timezone/timezone.h"

namespace {

// The day a transition falls on in year: an exact date, or the k-th (5 = last) given weekday of
// the month.
int TransitionDayNumber(const SYSTEMTIME& rule, int year) {
  if (rule.wYear != 0) return c_Date(rule.wMonth, rule.wDay, rule.wYear).GetDayNumber();
  c_Date first(rule.wMonth, 1, year);
  int day = (rule.wDayOfWeek + 1 - first.GetWeekday()) + 1;
  if (day < 1) day += 7;
  day += 7 * (rule.wDay - 1);
  if (day > first.GetDaysInMonth()) day -= 7;
  return first.GetDayNumber() + day - 1;
}

// Whole seconds, so that an instant exactly at a transition is not pushed to the wrong side of it
// by the rounding of a fraction of a day.
int64_t TransitionSecond(const SYSTEMTIME& rule, int year) {
  return int64_t{TransitionDayNumber(rule, year)} * 86400 + rule.wHour * 3600 + rule.wMinute * 60 +
         rule.wSecond;
}

double CivilMidnight(double julianDate) { return std::floor(julianDate - 0.5) + 0.5; }

}  // namespace

int TimeZoneBias(const c_Date& date, double dayFraction) {
  c_Date day(date);
  TIME_ZONE_INFORMATION tz;
  if (!GetTimeZoneInformationForYear(day.GetYear(), &tz)) return 0;
  if (tz.StandardDate.wMonth == 0 || tz.DaylightDate.wMonth == 0) return tz.Bias + tz.StandardBias;

  bool daylight;
  if (dayFraction >= 0) {
    int64_t t = int64_t{day.GetDayNumber()} * 86400 + std::llround(dayFraction * 86400);
    int64_t start = TransitionSecond(tz.DaylightDate, day.GetYear());
    int64_t end = TransitionSecond(tz.StandardDate, day.GetYear());
    daylight = start < end ? (start <= t && t < end) : (t >= start || t < end);
  } else {
    int n = day.GetDayNumber();
    int start = TransitionDayNumber(tz.DaylightDate, day.GetYear());
    int end = TransitionDayNumber(tz.StandardDate, day.GetYear());
    daylight = start < end ? (start <= n && n < end) : (n >= start || n < end);
  }
  return tz.Bias + (daylight ? tz.DaylightBias : tz.StandardBias);
}

double UniversalToLocal(double julianDate, c_Date& date) {
  // Two passes: the first finds the local day and time roughly, the second judges the instant
  // against that day's rule, which matters near a transition.
  double t1 = julianDate - TimeZoneBias(date, 0) / 1440.0;
  double midnight = CivilMidnight(t1);
  date.SetFromJulianDate(midnight);
  double t2 = julianDate - TimeZoneBias(date, t1 - midnight) / 1440.0;
  date.SetFromJulianDate(CivilMidnight(t2));
  return t2;
}

double LocalToUniversal(const c_Date& date, double julianDate) {
  return julianDate + TimeZoneBias(date, 0) / 1440.0;
}
