// The Windows picture language for dates and times.
#include <cstdio>

#include "platform/locale/locale.h"

namespace {

// Turns a SYSTEMTIME into text by walking a picture such as "dddd, MMMM d, yyyy". Expand does the
// walking, quoting and copying, while FormatDatePicture and FormatTimePicture each pass it a
// function that writes the fields they know. Names and day marks come from the LocaleTimeInfo
// given; nothing is kept between calls.
bool IsLeap(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

int DaysIn(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// 0 = Sunday (Zeller's congruence, Gregorian).
int WeekdayOf(int y, int m, int d) {
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year.
  if (m < 3) {
    m += 12;
    --y;
  }
  // For 29 February 2024 m is 14 and y is 2023: 29 + 39 + 2023 + 505 - 20 + 5 = 2581, and 2581 % 7
  // = 5. The next line turns 5 into 4, Thursday.
  int h = (d + 13 * (m + 1) / 5 + y + y / 4 - y / 100 + y / 400) % 7;  // 0 = Saturday
  return (h + 6) % 7;
}

std::string Number(int value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, value);
  return buf;
}

// Walks a picture: runs of one letter are handed to field(letter, count); quoted text and
// everything else is copied.
template <typename Field>
std::string Expand(const std::string& picture, Field field) {
  std::string out;
  for (size_t i = 0; i < picture.size();) {
    char c = picture[i];
    if (c == '\'' && i + 1 < picture.size() && picture[i + 1] == '\'') {
      out += '\'';
      i += 2;
      continue;
    }
    if (c == '\'') {
      ++i;
      // Inside quotes a doubled quote stands for one quote character; a quote left open runs to
      // the end of the picture.
      while (i < picture.size()) {
        if (picture[i] == '\'') {
          if (i + 1 < picture.size() && picture[i + 1] == '\'') {
            out += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += picture[i++];
      }
      continue;
    }
    size_t n = 1;
    while (i + n < picture.size() && picture[i + n] == c) ++n;
    // Separators come here too. When the field function returns false, the whole run is copied as
    // it stands.
    if (!field(c, n, out)) out.append(n, c);
    i += n;
  }
  return out;
}

}  // namespace

std::string FormatDatePicture(const LocaleTimeInfo& info, const SYSTEMTIME& date,
                              const std::string& picture) {
  int y = date.wYear, m = date.wMonth, d = date.wDay;
  // The month is tested before DaysIn uses it as an index. A date that does not exist, such as 29
  // February 2023, gives an empty string.
  if (y < 1601 || m < 1 || m > 12 || d < 1 || d > DaysIn(y, m)) return {};
  // The weekday is worked out from the date, so the caller need not fill in wDayOfWeek.
  int weekday = WeekdayOf(y, m, d);
  return Expand(picture, [&](char c, size_t n, std::string& out) {
    switch (c) {
      case 'd':
        out += n == 1 ? Number(d, 1) : n == 2 ? Number(d, 2)
               : n == 3 ? info.shortDayNames[weekday] : info.dayNames[weekday];
        return true;
      case 'M':
        out += n == 1 ? Number(m, 1) : n == 2 ? Number(m, 2)
               : n == 3 ? info.shortMonthNames[m - 1] : info.monthNames[m - 1];
        return true;
      case 'y':
        // For 2005, "y" gives "5", "yy" gives "05", and three or more letters give "2005".
        out += n == 1 ? Number(y % 100, 1) : n == 2 ? Number(y % 100, 2) : Number(y, 4);
        return true;
      case 'g':
        out += "A.D.";
        return true;
      default:
        return false;
    }
  });
}

std::string FormatTimePicture(const LocaleTimeInfo& info, const SYSTEMTIME& time,
                              const std::string& picture) {
  int h = time.wHour % 24;
  // Hours 0 and 12 both show as 12, and 13 shows as 1; the mark tells the halves of the day apart.
  int h12 = h % 12 == 0 ? 12 : h % 12;
  const std::string& mark = h < 12 ? info.am : info.pm;
  return Expand(picture, [&](char c, size_t n, std::string& out) {
    switch (c) {
      case 'h': out += Number(h12, n >= 2 ? 2 : 1); return true;
      case 'H': out += Number(h, n >= 2 ? 2 : 1); return true;
      case 'm': out += Number(time.wMinute, n >= 2 ? 2 : 1); return true;
      case 's': out += Number(time.wSecond, n >= 2 ? 2 : 1); return true;
      case 't': out += n == 1 ? mark.substr(0, 1) : mark; return true;
      default: return false;
    }
  });
}
