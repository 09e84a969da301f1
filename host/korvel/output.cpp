#include "host/korvel/output.h"

#include <cmath>

namespace korvel::cli {

std::string Cp1252ToUtf8(const std::string& text) {
  // 0x80..0x9F differ from Latin-1; the rest of the upper half maps straight to U+00A0..U+00FF.
  static const unsigned short kHigh[32] = {
      0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    unsigned cp = c;
    if (c >= 0x80 && c < 0xA0) cp = kHigh[c - 0x80];
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::string FormatUtcInstant(double jd) {
  // Round to the second first so 23:59:59.7 never prints as 23:59:60.
  long long secs = std::llround((jd - 0.5) * 86400.0);
  long long days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  long long rem = secs - days * 86400;
  // Civil date from the day count since the Julian-day epoch shifted to midnight (Julian Day 0.5).
  long long jdn = days + 1;  // jd 0.5 .. 1.5 is Julian Day Number 1
  long long a = jdn + 32044, b = (4 * a + 3) / 146097, c = a - 146097 * b / 4;
  long long d = (4 * c + 3) / 1461, e = c - 1461 * d / 4, m = (5 * e + 2) / 153;
  int day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
  int month = static_cast<int>(m + 3 - 12 * (m / 10));
  long long year = 100 * b + d - 4800 + m / 10;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04lld-%02d-%02dT%02lld:%02lld:%02lldZ", year, month, day,
                rem / 3600, (rem / 60) % 60, rem % 60);
  return buf;
}

}  // namespace korvel::cli
