// POSIX TZ rules ("std offset [dst [offset] [,start[/time],end[/time]]]") as Windows records.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/timezone/timezone.h"

namespace {

// 02:00 local time, which holds when a date has no "/time" part.
constexpr int kDefaultTransitionTime = 2 * 3600;

struct Transition {
  enum Kind { kJulianNoLeap, kZeroBasedDay, kMonthWeekDay } kind = kMonthWeekDay;
  int day = 0;  // J: 1..365, n: 0..365
  int month = 0, week = 0, weekday = 0;
  int seconds = kDefaultTransitionTime;  // local time of day; may be negative or past 24:00
};

struct Rule {
  char stdName[32] = {};
  char dstName[32] = {};
  int stdOffset = 0;  // seconds west of Greenwich
  int dstOffset = 0;
  bool hasDst = false;
  Transition start, end;
};

// A cursor over NUL-terminated text. Its methods consume what they match and do not step back on
// failure, so after a false the position is of no use and the parse has to end.
class Reader {
 public:
  explicit Reader(const char* text) : p_(text) {}
  bool AtEnd() const { return *p_ == '\0'; }
  bool Take(char c) {
    if (*p_ != c) return false;
    ++p_;
    return true;
  }
  char Peek() const { return *p_; }

  // "<+0330>" or at least three letters.
  bool Name(char (&out)[32]) {
    size_t n = 0;
    if (Take('<')) {
      while (*p_ && *p_ != '>') {
        // Characters past the 31st are consumed but dropped, which leaves room for the NUL and
        // still puts the cursor after the whole name.
        if (n + 1 < sizeof out) out[n++] = *p_;
        ++p_;
      }
      if (!Take('>')) return false;
    } else {
      while (std::isalpha(static_cast<unsigned char>(*p_))) {
        if (n + 1 < sizeof out) out[n++] = *p_;
        ++p_;
      }
    }
    out[n] = '\0';
    return n >= 3;
  }

  // [+-]hh[:mm[:ss]] in seconds, hours at most maxHours.
  bool Time(int maxHours, int* seconds) {
    int sign = 1;
    if (Take('-')) sign = -1;
    else Take('+');
    int h = 0, m = 0, s = 0;
    if (!Number(0, maxHours, &h)) return false;
    if (Take(':')) {
      if (!Number(0, 59, &m)) return false;
      if (Take(':') && !Number(0, 59, &s)) return false;
    }
    *seconds = sign * (h * 3600 + m * 60 + s);
    return true;
  }

  // Digits only, with the sign left to Time. The upper bound is tested after every digit, so a
  // long run of digits is refused before v can overflow.
  bool Number(int lo, int hi, int* value) {
    if (!std::isdigit(static_cast<unsigned char>(*p_))) return false;
    long v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p_))) {
      v = v * 10 + (*p_++ - '0');
      if (v > hi) return false;
    }
    if (v < lo) return false;
    *value = static_cast<int>(v);
    return true;
  }

  bool Date(Transition* t) {
    if (Take('M')) {
      t->kind = Transition::kMonthWeekDay;
      if (!Number(1, 12, &t->month) || !Take('.') || !Number(1, 5, &t->week) || !Take('.') ||
          !Number(0, 6, &t->weekday))
        return false;
    } else if (Take('J')) {
      t->kind = Transition::kJulianNoLeap;
      if (!Number(1, 365, &t->day)) return false;
    } else {
      t->kind = Transition::kZeroBasedDay;
      if (!Number(0, 365, &t->day)) return false;
    }
    // The time may be signed and run to 167 hours, so a transition can fall on a different day
    // from the date it is written with. Without the part, seconds keeps its default.
    if (Take('/') && !Time(167, &t->seconds)) return false;
    return true;
  }

 private:
  const char* p_;
};

bool ParseRule(const char* text, Rule* rule) {
  Reader r(text);
  if (!r.Name(rule->stdName) || !r.Time(24, &rule->stdOffset)) return false;
  // A rule such as "UTC0" ends here and hasDst stays false.
  if (r.AtEnd()) return true;
  if (!r.Name(rule->dstName)) return false;
  rule->hasDst = true;
  // Daylight time is one hour ahead unless the rule says otherwise. Offsets count west as
  // positive, so ahead means less: "CET-1CEST" gives -3600 for standard and -7200 for daylight
  // time.
  rule->dstOffset = rule->stdOffset - 3600;
  if (!r.AtEnd() && r.Peek() != ',' && !r.Time(24, &rule->dstOffset)) return false;
  if (r.AtEnd()) {
    // No rule given: the customary United States rule.
    rule->start = {Transition::kMonthWeekDay, 0, 3, 2, 0, kDefaultTransitionTime};
    // Second Sunday of March to first Sunday of November, both at 02:00.
    rule->end = {Transition::kMonthWeekDay, 0, 11, 1, 0, kDefaultTransitionTime};
    return true;
  }
  // Both dates are required, and text left over after the second one rejects the whole rule.
  return r.Take(',') && r.Date(&rule->start) && r.Take(',') && r.Date(&rule->end) && r.AtEnd();
}

bool IsLeap(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

// Days since 1 March of year 0 (proleptic Gregorian), and back.
long DaysFromCivil(int y, int m, int d) {
  // January and February count as the end of the previous year, which puts the leap day last and
  // keeps it out of the month arithmetic.
  y -= m <= 2;
  long era = (y >= 0 ? y : y - 399) / 400;
  long yoe = y - era * 400;
  // Days since 1 March: the fraction gives the days before the month, e.g. (153 * 1 + 2) / 5 = 31
  // for April.
  long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
}

void CivilFromDays(long z, int* y, int* m, int* d) {
  // Rounds towards minus infinity, so that the day within the 400-year era is not negative for
  // dates before year 0.
  long era = (z >= 0 ? z : z - 146096) / 146097;
  long doe = z - era * 146097;
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(yoe + era * 400 + (*m <= 2));
}

// 0 = Sunday; 1 March of year 0 was a Wednesday.
int WeekdayOfDays(long z) { return static_cast<int>(((z % 7) + 7 + 3) % 7); }

long TransitionDay(const Transition& t, int year) {
  long jan1 = DaysFromCivil(year, 1, 1);
  switch (t.kind) {
    case Transition::kJulianNoLeap:
      // J days never count 29 February, so J60 is 1 March in every year; in a leap year the days
      // from 60 on move along by one.
      return jan1 + t.day - 1 + (IsLeap(year) && t.day >= 60 ? 1 : 0);
    case Transition::kZeroBasedDay:
      // This form does count 29 February: day 59 is 29 February in a leap year and 1 March in
      // others.
      return jan1 + t.day;
    case Transition::kMonthWeekDay:
      break;
  }
  long first = DaysFromCivil(year, t.month, 1);
  int daysInMonth = static_cast<int>(DaysFromCivil(t.month == 12 ? year + 1 : year,
                                                   t.month == 12 ? 1 : t.month + 1, 1) - first);
  // The first such weekday of the month, then whole weeks on. M3.5.0 in 2024: 1 March is a Friday
  // (5), so 2 + 1 + 28 = 31 March.
  int day = (t.weekday - WeekdayOfDays(first) + 7) % 7 + 1 + 7 * (t.week - 1);
  // Week 5 means the last one. M10.5.0 in 2024 first gives 34, then 27 October. One step back is
  // enough, as day is at most 35 and no month has fewer than 28 days.
  if (day > daysInMonth) day -= 7;
  return first + day - 1;
}

SYSTEMTIME ToSystemTime(const Transition& t, int year) {
  SYSTEMTIME st{};
  int secs = t.seconds;
  // Only a month-week-day rule whose time lies within the day can be given in yearly form; wYear
  // then stays 0 to mark it.
  if (t.kind == Transition::kMonthWeekDay && secs >= 0 && secs < 86400) {
    st.wMonth = static_cast<uint16_t>(t.month);
    st.wDay = static_cast<uint16_t>(t.week);
    st.wDayOfWeek = static_cast<uint16_t>(t.weekday);
  } else {
    // No yearly form: the exact instant in this year, the time of day carried into the date.
    long days = TransitionDay(t, year) + secs / 86400;
    secs %= 86400;
    // The remainder keeps the sign of a negative time: -3600 becomes 82800 on the day before,
    // 23:00.
    if (secs < 0) {
      secs += 86400;
      --days;
    }
    int y, m, d;
    CivilFromDays(days, &y, &m, &d);
    st.wYear = static_cast<uint16_t>(y);
    st.wMonth = static_cast<uint16_t>(m);
    st.wDay = static_cast<uint16_t>(d);
    st.wDayOfWeek = static_cast<uint16_t>(WeekdayOfDays(days));
  }
  st.wHour = static_cast<uint16_t>(secs / 3600);
  st.wMinute = static_cast<uint16_t>(secs / 60 % 60);
  st.wSecond = static_cast<uint16_t>(secs % 60);
  return st;
}

}  // namespace

bool TimeZoneFromPosixRule(const char* text, int year, TIME_ZONE_INFORMATION* info) {
  if (!text || !info) return false;
  *info = TIME_ZONE_INFORMATION{};
  Rule rule;
  if (!ParseRule(text, &rule)) return false;
  // The current year is taken in universal time.
  if (year <= 0) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    year = utc.tm_year + 1900;
  }
  // Same sign as the POSIX offset, in whole minutes: "CET-1" gives -60.
  info->Bias = rule.stdOffset / 60;
  std::snprintf(info->StandardName, sizeof info->StandardName, "%s", rule.stdName);
  // Both transition dates stay zeroed, and their wMonth of 0 tells the caller that there is no
  // daylight time.
  if (!rule.hasDst) return true;
  std::snprintf(info->DaylightName, sizeof info->DaylightName, "%s", rule.dstName);
  // Relative to Bias, not a full offset: -60 for the usual one hour.
  info->DaylightBias = (rule.dstOffset - rule.stdOffset) / 60;
  info->DaylightDate = ToSystemTime(rule.start, year);
  info->StandardDate = ToSystemTime(rule.end, year);
  return true;
}
