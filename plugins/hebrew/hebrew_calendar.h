#pragma once
// The arithmetic Hebrew calendar: molads, the start of a year with its postponements, and the
// conversions between Hebrew dates and Julian Day Numbers; and the searches that turn a Hebrew
// month and day into the civil dates of a Gregorian year.
//
// Months are numbered from the civil new year: 1 Tishri, 2 Heshvan, 3 Kislev, 4 Tevet, 5 Shevat,
// 6 Adar (Adar I in a leap year), 7 Adar II (leap years only), 8 Nisan, 9 Iyyar, 10 Sivan,
// 11 Tammuz, 12 Av, 13 Elul.  Day counts of this arithmetic start at day 0; day count + 347997 is
// the Julian Day Number, and the Julian Day Number + 4 is the c_Date day number.
#include <cstdint>
#include <vector>

#include "common/date.h"

namespace korvel::hebrew {

inline constexpr std::int64_t kPartsPerDay = 25920;
inline constexpr std::int64_t kLunarMonthParts = 765433;
inline constexpr std::int64_t kCycleParts = 179876755;  // 235 lunar months
inline constexpr std::int64_t kFirstMoladParts = 31524;
inline constexpr long kEpochOffset = 347997;            // day count + this = Julian Day Number
// Hebrew years from here on are not searched: c_Date holds civil years up to 9000.
inline constexpr int kYearLimit = 9000;

struct HebrewDate {
  int year = 0;   // anno mundi, from 1; 0 for no date
  int month = 0;  // 1..13 as above
  int day = 0;    // 1..30
  bool operator==(const HebrewDate&) const = default;
};

struct Molad {
  std::int64_t days;
  std::int64_t parts;  // 0 .. kPartsPerDay - 1
};

// Names of the months by number ("Tishri" ... "Elul"); "" outside 1..13.
const char* MonthName(int month);

// True when the year has 13 months.
bool IsLeapYear(int year);

// The molad of Tishri that opens 19-year cycle c (the year 19c + 1).
Molad MoladOfCycle(std::int64_t cycle);
// The day count of 1 Tishri of the year whose molad is m and which is year yi (0..18) of its cycle.
std::int64_t RoshHashanahDay(Molad m, int yearInCycle);
// The day count of 1 Tishri of Hebrew year Y.
std::int64_t YearStart(int year);
// Days in Hebrew year Y: 353..355 or 383..385.
int YearLength(int year);
// A complete year (355 or 385 days) has a 30-day Heshvan; a deficient one (353, 383) a 29-day Kislev.
bool IsCompleteYear(int year);

// The Julian Day Number of a Hebrew date; 0 for a month or day outside 1..13, 1..30 or a year
// below 1.  A day past the end of a short month, or Adar II of a common year, lands on a
// neighbouring date: converting back shows it.
long HebrewToJulianDay(int year, int month, int day);
// The Hebrew date of a Julian Day Number; year 0 for one on or before the epoch.
HebrewDate JulianDayToHebrew(long julianDay);

// The civil dates in Gregorian year Y that are Hebrew month M, day D (none, one or two, the
// earlier first).  shift: in a year without Adar II, an Adar II date falls on the same day of Adar.
std::vector<c_Date> FindHebrewOccurrences(int month, int day, int gregorianYear, bool shift);

}  // namespace korvel::hebrew
