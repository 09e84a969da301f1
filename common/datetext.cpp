/*
 * Renders dates as text in the user's locale and expands the date tokens of heading patterns. One
 * shared set of weekday and month names sits behind a mutex; the first lookup fills it and
 * LoadLocalNames replaces it whole. Full date texts come from the locale formatter, with a
 * fallback through a substitute year when it returns nothing. The buffer versions build the
 * complete string first and then cut it to fit.
 */
#include "common/datetext.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/locale/locale.h"

namespace {

struct Names {
  std::string weekday[8], shortWeekday[8];  // 1 = Sunday
  std::string month[13], shortMonth[13];
};

// Built on first use, so that a library's load-time start-up may ask for them before the
// static objects of this file would have been constructed.
struct NameTables {
  std::mutex mutex;
  Names names;
  bool loaded = false;
};

NameTables& Tables() {
  static NameTables tables;
  return tables;
}

// The names come from formatting real dates with the name pictures: the seven days from a
// Sunday near today, kept within one month, and the first of each month of this year.
Names BuildNames() {
  Names names;
  const LocaleTimeInfo& info = UserLocaleTimeInfo();
  c_Date day;
  day.SetToday();
  while (day.GetWeekday() != 1) day.NextDay();
  // Fourteen days back is again a Sunday in the same month. The start then lies between the 1st
  // and the 17th, so the seven days end by the 23rd; Sunday the 29th, for example, becomes the
  // 15th.
  if (day.GetDay() > 14) day.SetDate(day.GetMonth(), day.GetDay() - 14, day.GetYear());
  for (int w = 1; w <= 7; ++w) {
    SYSTEMTIME st = day.ToSystemTime();
    names.weekday[w] = FormatDatePicture(info, st, "dddd");
    names.shortWeekday[w] = FormatDatePicture(info, st, "ddd").substr(0, 3);
    day.NextDay();
  }
  for (int m = 1; m <= 12; ++m) {
    SYSTEMTIME st = c_Date(m, 1, day.GetYear()).ToSystemTime();
    names.month[m] = FormatDatePicture(info, st, "MMMM");
    names.shortMonth[m] = FormatDatePicture(info, st, "MMM").substr(0, 3);
  }
  return names;
}

const Names& LocalNames() {
  NameTables& t = Tables();
  // Held during the build so that concurrent first callers build the names once. std::mutex is not
  // recursive, so BuildNames must not call back into this function.
  std::lock_guard<std::mutex> lock(t.mutex);
  if (!t.loaded) {
    t.names = BuildNames();
    t.loaded = true;
  }
  return t.names;
}

const char* Entry(const std::string (&table)[8], int i) { return i >= 1 && i <= 7 ? table[i].c_str() : ""; }
const char* Entry(const std::string (&table)[13], int i) { return i >= 1 && i <= 12 ? table[i].c_str() : ""; }

// A null or zero-sized buffer is left alone and gives 0. The result is the length after
// truncation: "March" into 4 bytes stores "Mar" and returns 3.
int CopyOut(const std::string& text, char* out, size_t outSize) {
  if (!out || outSize == 0) return 0;
  size_t n = text.size() < outSize - 1 ? text.size() : outSize - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return static_cast<int>(n);
}

// The date text of a year the formatter refuses: the same day in the first year from 1900 on
// where it falls on the same weekday, with that year's text replaced by the real one.
std::string SubstituteYearText(const c_Date& date, bool shortForm) {
  // The Gregorian calendar repeats every 400 years, weekdays included, so a valid date finds a
  // match; one in 1500 matches at once in 1900. In common years c_Date clamps 29 February to the
  // 28th, which the day test rejects.
  for (int y = 1900; y < 1900 + 400; ++y) {
    c_Date stand(date.GetMonth(), date.GetDay(), y);
    if (stand.GetDay() != date.GetDay() || stand.GetWeekday() != date.GetWeekday()) continue;
    std::string text = FormatDate(stand.ToSystemTime(), shortForm);
    std::string yearText = std::to_string(y);
    size_t at = text.find(yearText);
    if (at != std::string::npos) text.replace(at, yearText.size(), std::to_string(date.GetYear()));
    return text;
  }
  return {};
}

std::string CurrentLocalTime(bool withSeconds) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  SYSTEMTIME st{};
  st.wHour = static_cast<uint16_t>(local.tm_hour);
  st.wMinute = static_cast<uint16_t>(local.tm_min);
  st.wSecond = static_cast<uint16_t>(local.tm_sec);
  return FormatTime(st, withSeconds);
}

std::string Decimal(int value, int width) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%0*d", width, value);
  return buf;
}

}  // namespace

void LoadLocalNames() {
  // Built before the lock is taken, so readers wait only for the move.
  Names names = BuildNames();
  NameTables& t = Tables();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.names = std::move(names);
  t.loaded = true;
}

const char* WeekdayName(int weekday) { return Entry(LocalNames().weekday, weekday); }
const char* ShortWeekdayName(int weekday) { return Entry(LocalNames().shortWeekday, weekday); }
const char* MonthName(int month) { return Entry(LocalNames().month, month); }
const char* ShortMonthName(int month) { return Entry(LocalNames().shortMonth, month); }

std::string LocalDateText(const c_Date& date, bool shortForm) {
  // Month, day or year may have been stored directly, so the weekday is refreshed before use.
  // c_Date counts Sunday as 1, SYSTEMTIME as 0.
  date.ComputeDayNumber();
  SYSTEMTIME st = date.ToSystemTime();
  st.wDayOfWeek = static_cast<uint16_t>(date.GetWeekday() - 1);
  std::string text = FormatDate(st, shortForm);
  if (text.empty()) text = SubstituteYearText(date, shortForm);
  return text;
}

int LocalDateText(const c_Date& date, char* out, size_t outSize, bool shortForm) {
  return CopyOut(LocalDateText(date, shortForm), out, outSize);
}

const char* OrdinalSuffix(int n) {
  int tens = n % 100;
  // Tested before the last digit, or 11 and 111 would get "st".
  if (tens >= 11 && tens <= 19) return "th";
  switch (n % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

std::string ExpandDateTokens(const char* pattern, const c_Date& date, int number) {
  std::string out;
  if (!pattern) return out;
  for (const char* p = pattern; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    // Remembered so that an unknown or cut-off token can be copied whole, including a "0" already
    // skipped.
    const char* start = p;
    bool zero = p[1] == '0';
    if (zero) ++p;
    char token = p[1];
    if (token == '\0') {
      out.append(start, p + 1);
      break;
    }
    ++p;
    switch (token) {
      case 'd': out += Decimal(date.GetDay(), zero ? 2 : 1); break;
      case 'D': out += Decimal(date.GetDay(), zero ? 2 : 1) + OrdinalSuffix(date.GetDay()); break;
      case 'n': out += Decimal(date.GetMonth(), zero ? 2 : 1); break;
      case 'M': out += MonthName(date.GetMonth()); break;
      case 'm': out += ShortMonthName(date.GetMonth()); break;
      // Uses the stored weekday without refreshing it, so a date whose fields were set directly
      // needs Normalize first.
      case 'W': out += WeekdayName(date.GetWeekday()); break;
      case 'w': out += ShortWeekdayName(date.GetWeekday()); break;
      case 'Y': out += Decimal(date.GetYear(), zero ? 4 : 1); break;
      case 'y': out += Decimal(date.GetYear() % 100, zero ? 2 : 1); break;
      case 'u': out += Decimal(number, zero ? 2 : 1); break;
      case 'T': out += CurrentLocalTime(true); break;
      case 't': out += CurrentLocalTime(false); break;
      case '%': out += '%'; break;
      default: out.append(start, p + 1); break;
    }
  }
  return out;
}

int ExpandDateTokens(const char* pattern, char* out, size_t outSize, const c_Date& date, int number) {
  return CopyOut(ExpandDateTokens(pattern, date, number), out, outSize);
}
