#pragma once
// An independent arithmetic Hebrew calendar for the tests, written from the published rules
// (elapsed months and parts of the molad, the four postponements as the "delay" rules of
// Dershowitz and Reingold's Calendrical Calculations), with its own month numbering converted
// to the plug-in's at the edges.  Dates are Julian Day Numbers.
#include <cstdint>

namespace reference {

inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
inline std::int64_t Mod(std::int64_t a, std::int64_t b) { return a - b * FloorDiv(a, b); }

inline bool IsLeap(std::int64_t year) { return Mod(7 * year + 1, 19) < 7; }

inline std::int64_t ElapsedDays(std::int64_t year) {
  const std::int64_t months = FloorDiv(235 * year - 234, 19);
  const std::int64_t parts = 12084 + 13753 * months;
  std::int64_t day = 29 * months + FloorDiv(parts, 25920);
  if (Mod(3 * (day + 1), 7) < 3) ++day;
  return day;
}

inline int YearLengthCorrection(std::int64_t year) {
  const std::int64_t ny0 = ElapsedDays(year - 1), ny1 = ElapsedDays(year), ny2 = ElapsedDays(year + 1);
  if (ny2 - ny1 == 356) return 2;
  if (ny1 - ny0 == 382) return 1;
  return 0;
}

// Julian Day Number of 1 Tishri.  The epoch, 1 Tishri of year 1, is Julian Day 347998.
inline std::int64_t NewYear(std::int64_t year) { return 347998 + ElapsedDays(year) + YearLengthCorrection(year); }
inline int DaysInYear(std::int64_t year) { return static_cast<int>(NewYear(year + 1) - NewYear(year)); }

// Months counted from Nisan (1) to Adar II (13), Tishri being 7.
inline int LastDayOfMonth(int month, std::int64_t year) {
  const int length = DaysInYear(year);
  if (month == 2 || month == 4 || month == 6 || month == 10 || month == 13) return 29;
  if (month == 12 && !IsLeap(year)) return 29;
  if (month == 8 && length % 10 != 5) return 29;   // Heshvan is long only in a complete year
  if (month == 9 && length % 10 == 3) return 29;   // Kislev is short in a deficient year
  return 30;
}

inline int LastMonth(std::int64_t year) { return IsLeap(year) ? 13 : 12; }

inline std::int64_t FromNisanNumbering(std::int64_t year, int month, int day) {
  std::int64_t jd = NewYear(year) + day - 1;
  if (month < 7) {
    for (int m = 7; m <= LastMonth(year); ++m) jd += LastDayOfMonth(m, year);
    for (int m = 1; m < month; ++m) jd += LastDayOfMonth(m, year);
  } else {
    for (int m = 7; m < month; ++m) jd += LastDayOfMonth(m, year);
  }
  return jd;
}

// The plug-in numbers months from Tishri: 1..13 = Tishri .. Elul with 6 Adar (I) and 7 Adar II.
inline int ToNisanNumbering(int month) {
  static const int kMap[14] = {0, 7, 8, 9, 10, 11, 12, 13, 1, 2, 3, 4, 5, 6};
  return kMap[month];
}
inline int FromNisanMonth(int month) {
  static const int kMap[14] = {0, 8, 9, 10, 11, 12, 13, 1, 2, 3, 4, 5, 6, 7};
  return kMap[month];
}

// Julian Day Number of a date in the plug-in's numbering (which must exist).
inline std::int64_t ToJulianDay(std::int64_t year, int month, int day) {
  return FromNisanNumbering(year, ToNisanNumbering(month), day);
}

struct Date {
  std::int64_t year;
  int month, day;  // the plug-in's numbering
};

inline Date FromJulianDay(std::int64_t jd) {
  std::int64_t year = FloorDiv((jd - 347998) * 98496, 35975351) + 1;  // approximate, then correct
  while (NewYear(year + 1) <= jd) ++year;
  while (NewYear(year) > jd) --year;
  int nisanMonth = jd < FromNisanNumbering(year, 1, 1) ? 7 : 1;
  while (jd > FromNisanNumbering(year, nisanMonth, LastDayOfMonth(nisanMonth, year))) ++nisanMonth;
  const int day = static_cast<int>(jd - FromNisanNumbering(year, nisanMonth, 1) + 1);
  return {year, FromNisanMonth(nisanMonth), day};
}

}  // namespace reference
