/*
 * Converts day numbers, hhmm times and signed degrees to display text and back, and judges
 * half-typed text key by key. The locale readers turn the user's pictures into small structs,
 * which the date functions and FormatTime take as arguments, so no state is kept between calls.
 * Dates are cut at the separator and put in order through FieldOrder, which parsing and typing
 * checks share. Parsing demands a complete, valid value, while the typing checks refuse only what
 * more keys could not mend. Positions use one reader for both jobs, with a flag that tells numbers
 * too large from text that is merely unfinished.
 */
#include "library/ui/control_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/date.h"
#include "platform/locale/locale.h"

namespace korvel::ui {

namespace {

// Text of blanks only gives an empty string, since the two ends meet. The casts matter because
// isspace is undefined for negative char values.
std::string Trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// Keeps empty parts, so a field's index stays its place in the date: "3//2024" gives "3", "" and
// "2024". Text without a separator comes back as one part.
std::vector<std::string> SplitAt(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  // An empty separator would be found at every start without moving it on, and the loop would not
  // end.
  if (separator.empty()) return {text};
  std::size_t start = 0;
  for (;;) {
    std::size_t at = text.find(separator, start);
    if (at == std::string::npos) break;
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Keeps signs and stray letters away from strtol, which would accept "-5" or the front of "5x".
bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Positions of month, day and year among the three fields.
void FieldOrder(int order, int& month, int& day, int& year) {
  // Whatever the order, the three results are 0, 1 and 2 in some arrangement, so arrays filled
  // through them have no gaps. An unknown order counts as month first.
  switch (order) {
    case 1: day = 0; month = 1; year = 2; break;
    case 2: year = 0; month = 1; day = 2; break;
    default: month = 0; day = 1; year = 2; break;
  }
}

}  // namespace

// Walks the picture once, noting each run of M, d or y as one letter: "dd.MM.yyyy" gives the
// fields "dMy" and the separator ".", hence order 1 with leading zeros.
DateLocale CurrentDateLocale() {
  // From the short date picture of the user's locale ("M/d/yyyy", "dd.MM.yyyy", "yyyy-MM-dd").
  const LocaleTimeInfo& info = UserLocaleTimeInfo();
  const std::string& picture = info.shortDatePicture;
  DateLocale locale;
  std::string fields, separator;
  bool inQuote = false;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    char c = picture[i];
    // Quoted text in a picture is literal, so a d or y inside it must not count as a field.
    if (c == '\'') inQuote = !inQuote;
    if (inQuote || c == '\'') continue;
    if (c == 'M' || c == 'd' || c == 'y') {
      if (fields.empty() || fields.back() != c) fields += c;
    } else if (fields.size() == 1 && separator.empty() && c != ' ') {
      // Taken only between the first and second field, and never a blank, so "d. M. yyyy" gives
      // ".".
      separator = std::string(1, c);
    }
  }
  locale.dayLeadingZero = picture.find("dd") != std::string::npos || picture.find("MM") != std::string::npos;
  // "yyyy" also contains "yy", so the longer run has to be ruled out first.
  locale.twoDigitYears = picture.find("yyy") == std::string::npos && picture.find("yy") != std::string::npos;
  if (fields.rfind("dM", 0) == 0) locale.order = 1;
  else if (fields.rfind("y", 0) == 0) locale.order = 2;
  else locale.order = 0;
  if (!separator.empty()) locale.separator = separator;
  // An empty name from the system leaves the English default in place.
  for (int m = 0; m < 12; ++m)
    if (!info.monthNames[m].empty()) locale.monthNames[m] = info.monthNames[m];
  return locale;
}

// Negative numbers, such as the -1 that ParseDate returns for "none", give an empty text as well.
// The blanks around the separator do no harm on the way back, because ParseDate trims each part.
std::string FormatDate(int dayNumber, const DateLocale& locale) {
  if (dayNumber <= 0) return std::string();
  c_Date d(dayNumber);
  const char* sep = locale.separator.c_str();
  char buffer[64];
  if (!locale.dayLeadingZero) {
    int a = d.GetMonth(), b = d.GetDay(), c = d.GetYear();
    if (locale.order == 1) std::swap(a, b);
    if (locale.order == 2) { a = d.GetYear(); b = d.GetMonth(); c = d.GetDay(); }
    std::snprintf(buffer, sizeof buffer, "%d %s %d %s %d", a, sep, b, sep, c);
  } else if (locale.order == 2) {
    std::snprintf(buffer, sizeof buffer, "%04d %s %02d %s %02d", d.GetYear(), sep, d.GetMonth(),
                  sep, d.GetDay());
  } else {
    int a = locale.order == 1 ? d.GetDay() : d.GetMonth();
    int b = locale.order == 1 ? d.GetMonth() : d.GetDay();
    std::snprintf(buffer, sizeof buffer, "%02d %s %02d %s %04d", a, sep, b, sep, d.GetYear());
  }
  return buffer;
}

// Cuts, trims and converts the parts in typed order, then picks month, day and year by locale.
// With month first and two-digit years, "3/5/25" becomes 3, 5, 25 and then 5 March 2025.
int ParseDate(const std::string& text, const DateLocale& locale, bool allowEmpty) {
  std::vector<std::string> parts = SplitAt(text, locale.separator);
  if (parts.size() > 3) return 0;
  long numbers[3] = {0, 0, 0};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string p = Trim(parts[i]);
    if (p.empty()) continue;
    // Five digits at most keep the value far inside a long, so strtol cannot overflow.
    if (!AllDigits(p) || p.size() > 5) return 0;
    numbers[i] = std::strtol(p.c_str(), nullptr, 10);
  }
  // Must come before the range checks, which would turn an empty date into an invalid one.
  if (numbers[0] == 0 && numbers[1] == 0 && numbers[2] == 0) return allowEmpty ? -1 : 0;
  int mi, di, yi;
  FieldOrder(locale.order, mi, di, yi);
  long month = numbers[mi], day = numbers[di], year = numbers[yi];
  // 50 becomes 2050 and 51 becomes 1951.
  if (locale.twoDigitYears && year < 100) year += year < 51 ? 2000 : 1900;
  if (year < 1 || year > 9000 || month < 1 || month > 12) return 0;
  // The month is already known to be 1 to 12 here. 29 February 2025 fails because that month has
  // 28 days.
  if (day < 1 || day > DaysInMonth(static_cast<int>(month), static_cast<int>(year))) return 0;
  return c_Date(static_cast<int>(month), static_cast<int>(day), static_cast<int>(year)).GetDayNumber();
}

// Counts digits and ignores the value, so "3/1/0202" is complete and "3/1/202" is not. Where the
// year comes first, it can be complete before the month is typed.
bool DateYearComplete(const std::string& text, const DateLocale& locale) {
  std::vector<std::string> parts = SplitAt(text, locale.separator);
  int mi, di, yi;
  FieldOrder(locale.order, mi, di, yi);
  if (static_cast<int>(parts.size()) <= yi) return false;
  std::string year = Trim(parts[static_cast<std::size_t>(yi)]);
  return year.size() >= (locale.twoDigitYears ? 2u : 4u);
}

bool IsDateKey(char c, const DateLocale& locale) {
  return (c >= '0' && c <= '9') || c == ' ' || locale.separator.find(c) != std::string::npos;
}

// Looser than ParseDate, because each field is checked alone: "2/31/2024" may stand here though it
// is no date, while "13/" is refused at once where the month comes first.
bool DateTypingAccepts(const std::string& text, const DateLocale& locale, bool allowEmpty) {
  for (char c : text)
    if (!IsDateKey(c, locale)) return false;
  std::vector<std::string> parts = SplitAt(text, locale.separator);
  if (parts.size() > 3) return false;
  int mi, di, yi;
  FieldOrder(locale.order, mi, di, yi);
  long maxima[3];
  maxima[mi] = 12;
  maxima[di] = 31;
  maxima[yi] = 9000;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string p = Trim(parts[i]);
    if (p.empty()) continue;
    if (!AllDigits(p)) return false;  // a blank inside a number
    if (p.size() > 5) return false;
    long v = std::strtol(p.c_str(), nullptr, 10);
    if (v > maxima[i]) return false;
    // A lone "0" may still start "05"; two zeros can no longer become a date.
    if (v == 0 && p.size() >= 2 && !allowEmpty) return false;
  }
  return true;
}

TimeLocale CurrentTimeLocale() {
  const LocaleTimeInfo& info = UserLocaleTimeInfo();
  TimeLocale locale;
  locale.clock24 = !info.twelveHour;
  locale.hourLeadingZero = info.timePicture.find("hh") != std::string::npos ||
                           info.timePicture.find("HH") != std::string::npos;
  return locale;
}

// A value that is no time of day, such as 1275 with its 75 minutes, is shown as midnight.
std::string FormatTime(int hhmm, const TimeLocale& locale) {
  if (hhmm < 0 || hhmm > 2359 || hhmm % 100 > 59) hhmm = 0;
  int hour = hhmm / 100, minute = hhmm % 100;
  const char* suffix = "";
  if (!locale.clock24) {
    // The suffix has to be chosen before the hour is reduced: 1305 gives " PM" first, then 13
    // becomes 1.
    suffix = hour >= 12 ? " PM" : " AM";
    // Noon and midnight are 12 on a 12-hour clock.
    hour %= 12;
    if (hour == 0) hour = 12;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, locale.hourLeadingZero ? "%02d : %02d%s" : "%1d : %02d%s",
                hour, minute, suffix);
  return buffer;
}

// Takes no locale, so both clocks are read whatever the user's setting. A colon is required.
int ParseTime(const std::string& text) {
  std::string t = Trim(text);
  int hour = -1, minute = -1;
  std::size_t i = 0;
  // Reads at most three digits from the shared position i and leaves i behind them. "1305" stops
  // after 130, and the 5 found where a colon is due refuses it.
  auto number = [&](int& out) {
    while (i < t.size() && t[i] == ' ') ++i;
    std::size_t start = i;
    int v = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])) && i - start < 3)
      v = v * 10 + (t[i++] - '0');
    if (i == start) return false;
    out = v;
    return true;
  };
  if (!number(hour)) return -1;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i >= t.size() || t[i] != ':') return -1;
  ++i;
  if (!number(minute)) return -1;
  while (i < t.size() && t[i] == ' ') ++i;
  std::string rest;
  for (; i < t.size(); ++i) rest += static_cast<char>(std::toupper(static_cast<unsigned char>(t[i])));
  if (minute > 59) return -1;
  if (rest.empty()) return hour <= 23 ? hour * 100 + minute : -1;
  if ((rest != "AM" && rest != "PM") || hour < 1 || hour > 12) return -1;
  // Makes 12 o'clock hour 0 before PM adds 12: "12:30 am" gives 30 and "12:30 PM" gives 1230.
  hour %= 12;
  if (rest == "PM") hour += 12;
  return hour * 100 + minute;
}

int StepTime(int hhmm, int minutes) {
  int total = (hhmm / 100) * 60 + hhmm % 100 + minutes;
  // C++ keeps the sign in %, hence the added day: one minute before 0 is -1, then 1439, which is
  // 2359. One minute after 2359 is 1440, which wraps to 0.
  total = ((total % 1440) + 1440) % 1440;
  return (total / 60) * 100 + total % 60;
}

// Works on the absolute value and shows the sign only as the letter. 48.8566 on the latitude axis
// leaves 51.396 minutes, then 23.76 seconds: "48 : 51 : 23.76 N".
std::string FormatPosition(double value, Axis axis) {
  double v = std::fabs(value);
  int degrees = static_cast<int>(v);
  double fraction = v - degrees;
  int minutes = static_cast<int>(fraction * 60.0);
  long hundredths = std::lround((fraction * 60.0 - minutes) * 60.0 * 100.0);
  // Rounding can fill a whole minute, which is carried upwards so that 60 is not shown:
  // 10.99999999 becomes 11 : 00 : 00.00.
  if (hundredths >= 6000) {
    hundredths -= 6000;
    ++minutes;
  }
  if (minutes >= 60) {
    minutes = 0;
    ++degrees;
  }
  if (degrees >= (axis == Axis::Latitude ? 91 : 181)) degrees = 0;
  char letter = axis == Axis::Latitude ? (value < 0 ? 'S' : 'N') : (value < 0 ? 'W' : 'E');
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%02d : %02d : %05.2f %c", degrees, minutes,
                static_cast<double>(hundredths) / 100.0, letter);
  return buffer;
}

// There is no minus sign among the keys: south and west are typed as letters.
bool IsPositionKey(char c, Axis axis) {
  if ((c >= '0' && c <= '9') || c == ':' || c == '.' || c == ' ') return true;
  const char* letters = axis == Axis::Latitude ? "NnSs" : "EeWw";
  for (const char* p = letters; *p; ++p)
    if (*p == c) return true;
  return false;
}

namespace {

// Reads a typed position: false for text that is no position; outOfRange tells a position
// whose numbers are too large (the field refuses the key that made them so).
bool ReadPosition(const std::string& text, Axis axis, double& out, bool& outOfRange) {
  outOfRange = false;
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    // Colons and blanks separate alike, and runs of them count once, so "48 : 51" and "48 51" give
    // the same words.
    if (c == ':' || std::isspace(static_cast<unsigned char>(c))) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  double sign = 1.0;
  // The letter counts only as a word of its own. In "24N" the last word starts with a digit, so it
  // is read as a number and refused.
  if (!words.empty() && std::isalpha(static_cast<unsigned char>(words.back()[0]))) {
    if (words.back().size() != 1) return false;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(words.back()[0])));
    bool ok = axis == Axis::Latitude ? (letter == 'N' || letter == 'S') : (letter == 'E' || letter == 'W');
    if (!ok) return false;
    if (letter == 'S' || letter == 'W') sign = -1.0;
    words.pop_back();
  }
  if (words.empty() || words.size() > 3) return false;
  double parts[3] = {0, 0, 0};
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    int dots = 0;
    for (char c : w) {
      if (c == '.') ++dots;
      else if (c < '0' || c > '9') return false;
    }
    // Only the last number may have a fraction (seconds, or decimal degrees alone).
    if (dots > 1 || w == "." || (dots && i + 1 != words.size())) return false;
    parts[i] = std::strtod(w.c_str(), nullptr);
  }
  // Missing parts are 0, so decimal degrees alone pass through. "2 20 15 E" gives 2 + 20/60 +
  // 15/3600 = 2.3375.
  double value = parts[0] + parts[1] / 60.0 + parts[2] / 3600.0;
  if (parts[1] >= 60.0 || parts[2] >= 60.0 || value > (axis == Axis::Latitude ? 90.0 : 180.0)) {
    outOfRange = true;
    return false;
  }
  out = value * sign;
  return true;
}

}  // namespace

bool ParsePosition(const std::string& text, Axis axis, double& out) {
  bool outOfRange = false;
  return ReadPosition(text, axis, out, outOfRange);
}

// Unfinished text such as "48 :" or a lone "N" may stand. "48 : 75" is refused, because its
// minutes set outOfRange.
bool PositionTypingAccepts(const std::string& text, Axis axis) {
  for (char c : text)
    if (!IsPositionKey(c, axis)) return false;
  double ignored = 0;
  bool outOfRange = false;
  ReadPosition(text, axis, ignored, outOfRange);
  return !outOfRange;
}

}  // namespace korvel::ui
