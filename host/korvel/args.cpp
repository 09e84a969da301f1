/*
 * Turns command-line words into dates, numbers and texts, and hands out the words of one
 * subcommand piece by piece. Args keeps what is left in words_, and a call that takes a word
 * erases it there. Flags and options have to be taken before positionals, because the 3 of "--days
 * 3" looks like a positional word until its option has removed it. Done comes last and refuses the
 * remainder. Relative dates go through a day count, so adding days or finding a weekday is integer
 * arithmetic.
 */
#include "host/korvel/args.h"

#include "platform/codepage/codepage.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace korvel::cli {

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1..12 because it indexes the table; ParseIsoDate tests the month before it calls this.
int DaysIn(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

bool AllDigits(const std::string& s, size_t from, size_t n) {
  if (from + n > s.size()) return false;
  for (size_t i = from; i < from + n; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

}  // namespace

IsoDate ParseIsoDate(const std::string& text) {
  if (text.size() != 10 || !AllDigits(text, 0, 4) || text[4] != '-' || !AllDigits(text, 5, 2) ||
      text[7] != '-' || !AllDigits(text, 8, 2))
    throw UsageError("not a date (YYYY-MM-DD): \"" + text + "\"");
  IsoDate d{std::atoi(text.substr(0, 4).c_str()), std::atoi(text.substr(5, 2).c_str()),
            std::atoi(text.substr(8, 2).c_str())};
  if (d.year < 1 || d.year > 9000) throw UsageError("year out of range 1..9000: \"" + text + "\"");
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysIn(d.year, d.month))
    throw UsageError("no such date: \"" + text + "\"");
  return d;
}

long DayCount(const IsoDate& d) {
  // Days since 1 March of year 0 moved to the Julian Day Number's origin.
  const long y = d.year - (d.month <= 2 ? 1 : 0);
  const long m = d.month + (d.month <= 2 ? 9 : -3);
  // The year starts in March here, so the leap day falls at its end, and January and February are
  // months 10 and 11 of the year before. (153 * m + 2) / 5 is the number of days before month m: 0
  // for March, 31 for April. 1 March 2000 gives 730000 + 500 - 20 + 5 + 0 + 1 + 1721119 = 2451605.
  return 365 * y + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + d.day + 1721119;
}

// The inverse of DayCount: b counts centuries, d years within the century and m months from March.
// For m of 10 or 11, m / 10 is 1 and moves January and February into the next calendar year.
// 2451605 gives b = 68 and the rest 0, hence 6800 - 4800 = 2000, month 3, day 1.
IsoDate DateOfDayCount(long jdn) {
  long a = jdn + 32044, b = (4 * a + 3) / 146097, c = a - 146097 * b / 4;
  long d = (4 * c + 3) / 1461, e = c - 1461 * d / 4, m = (5 * e + 2) / 153;
  return IsoDate{static_cast<int>(100 * b + d - 4800 + m / 10), static_cast<int>(m + 3 - 12 * (m / 10)),
                 static_cast<int>(e - (153 * m + 2) / 5 + 1)};
}

IsoDate LocalToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return IsoDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int WeekdayNumber(const std::string& text) {
  static const char* const kNames[7] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
  std::string lower;
  for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower.size() == 1 && lower[0] >= '1' && lower[0] <= '7') return lower[0] - '0';
  for (int i = 0; i < 7; ++i) {
    const std::string name = kNames[i];
    // Three letters are enough to tell the seven names apart: "tue" and "thurs" match, "tu" gives
    // 0.
    if (lower == name || (lower.size() >= 3 && name.rfind(lower, 0) == 0)) return i + 1;
  }
  return 0;
}

IsoDate ParseDate(const std::string& text, const IsoDate& today) {
  const long now = DayCount(today);
  const auto within = [&](long day) {
    IsoDate d = DateOfDayCount(day);
    if (d.year < 1 || d.year > 9000) throw UsageError("year out of range 1..9000: \"" + text + "\"");
    return d;
  };
  if (text == "today") return today;
  if (text == "tomorrow") return within(now + 1);
  if (text == "yesterday") return within(now - 1);
  if (text.size() >= 3 && (text[0] == '+' || text[0] == '-') && (text.back() == 'd' || text.back() == 'w')) {
    // Sign and unit letter are cut off, so "-2w" parses "2" and becomes -14 days. The lower limit
    // 0 refuses a second minus sign, as in "+-3d".
    const long n = ParseInteger(text.substr(1, text.size() - 2), 0, 3000000, "the distance of \"" + text + "\"");
    const long days = (text.back() == 'w' ? 7 : 1) * n * (text[0] == '-' ? -1 : 1);
    return within(now + days);
  }
  const bool next = text.rfind("next ", 0) == 0;
  // WeekdayNumber also takes the digits 1 to 7; the digit test keeps a bare "3" from being read as
  // a weekday here.
  if (const int w = WeekdayNumber(next ? text.substr(5) : text); w != 0 && !std::isdigit(static_cast<unsigned char>(text[0]))) {
    const int todayWeekday = static_cast<int>((now + 1) % 7) + 1;  // Julian Day 0 was a Monday
    // Adding 7 keeps the remainder from going negative: from Wednesday (4) to Monday (2) is (2 - 4
    // + 7) % 7 = 5 days.
    long ahead = (w - todayWeekday + 7) % 7;
    if (next && ahead == 0) ahead = 7;
    return within(now + ahead);
  }
  if (text.size() != 10 || text[4] != '-')
    throw UsageError("not a date: \"" + text + "\" (YYYY-MM-DD, today, tomorrow, yesterday, +3d, -2w or next monday)");
  return ParseIsoDate(text);
}

std::string FormatIsoDate(int year, int month, int day) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

long ParseInteger(const std::string& text, long lo, long hi, const std::string& what) {
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so *end shows trailing text as in "12x",
  // and errno shows overflow. An empty text ends at once on the terminator and needs its own test.
  if (text.empty() || *end != '\0' || errno != 0)
    throw UsageError(what + " must be a whole number: \"" + text + "\"");
  if (v < lo || v > hi)
    throw UsageError(what + " must be from " + std::to_string(lo) + " to " + std::to_string(hi) +
                     ": \"" + text + "\"");
  return v;
}

double ParseNumber(const std::string& text, double lo, double hi, const std::string& what) {
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // strtod also reads "inf" and "nan"; a NaN would pass both range comparisons below.
  if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(v))
    throw UsageError(what + " must be a number: \"" + text + "\"");
  if (v < lo || v > hi)
    throw UsageError(what + " must be from " + std::to_string(lo) + " to " + std::to_string(hi) +
                     ": \"" + text + "\"");
  return v;
}

std::string CodePageText(const std::string& utf8Word) {
  std::string text, refused;
  if (korvel::codepage::FromUtf8Exactly(utf8Word, &text, &refused)) return text;
  if (refused.empty()) throw TextRefused("an argument is not UTF-8 text");
  throw TextRefused("\"" + utf8Word + "\" holds " + refused + ", which the code page " +
                    std::to_string(korvel::codepage::Active()) + " of this locale cannot hold");
}

Args::Args(std::string command, std::vector<std::string> words)
    : command_(std::move(command)), words_(std::move(words)) {}

bool Args::Flag(const std::string& name) {
  for (auto it = words_.begin(); it != words_.end(); ++it) {
    if (*it == "--") break;
    if (*it == name) {
      // Only the first match goes; a repeated flag stays in words_ for Done to report as unknown.
      words_.erase(it);
      return true;
    }
  }
  return false;
}

std::optional<std::string> Args::Option(const std::string& name) {
  auto v = TakeOption(name);
  if (v) *v = CodePageText(*v);
  return v;
}

std::optional<std::string> Args::OptionPath(const std::string& name) { return TakeOption(name); }

std::optional<std::string> Args::TakeOption(const std::string& name) {
  for (auto it = words_.begin(); it != words_.end(); ++it) {
    if (*it == "--") break;
    if (*it == name) {
      if (it + 1 == words_.end()) throw UsageError("option " + name + " needs a value");
      std::string v = *(it + 1);
      words_.erase(it, it + 2);
      return v;
    }
    if (it->rfind(name + "=", 0) == 0) {
      std::string v = it->substr(name.size() + 1);
      words_.erase(it);
      return v;
    }
  }
  return std::nullopt;
}

std::optional<std::string> Args::Peek() const {
  for (const auto& w : words_) {
    if (w == "--") continue;
    if (w.size() > 1 && w[0] == '-' && w[1] == '-') continue;
    return w;
  }
  return std::nullopt;
}

std::optional<std::string> Args::Next() {
  auto v = TakeNext();
  if (v) *v = CodePageText(*v);
  return v;
}

std::string Args::RequiredPath(const std::string& what) {
  auto v = TakeNext();
  if (!v) throw UsageError("missing " + what);
  return *v;
}

std::optional<std::string> Args::TakeNext() {
  bool literal = false;
  for (auto it = words_.begin(); it != words_.end(); ++it) {
    if (!literal && *it == "--") {
      // The marker is left in words_, so a later call still finds it and treats what follows as
      // positional.
      literal = true;
      continue;
    }
    if (!literal && it->size() > 1 && (*it)[0] == '-' && (*it)[1] == '-') continue;
    std::string v = *it;
    words_.erase(it);
    return v;
  }
  return std::nullopt;
}

std::string Args::Required(const std::string& what) {
  auto v = Next();
  if (!v) throw UsageError("missing " + what);
  return *v;
}

void Args::Done() {
  for (const auto& w : words_) {
    if (w == "--") continue;
    if (w.size() > 1 && w[0] == '-' && w[1] == '-') throw UsageError("unknown option " + w);
    throw UsageError("unexpected argument \"" + w + "\"");
  }
}

}  // namespace korvel::cli
