#include "host/korvel/output.h"

#include "platform/codepage/codepage.h"
#include "platform/profile/replace_file.h"

#include <cmath>

namespace korvel::cli {

std::string Utf8(const std::string& text) { return korvel::codepage::ToUtf8(text); }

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

std::string WriteFailureReason() {
  const std::string& why = korvel::platform::LastReplaceFailure();
  return why.empty() ? "" : " (" + why + ")";
}

}  // namespace korvel::cli
