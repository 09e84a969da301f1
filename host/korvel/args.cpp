#include "host/korvel/args.h"

#include "platform/codepage/codepage.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace korvel::cli {

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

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

std::string FormatIsoDate(int year, int month, int day) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

long ParseInteger(const std::string& text, long lo, long hi, const std::string& what) {
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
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
