#include "plugins/hebrew/hebrew_calendar.h"

namespace korvel::hebrew {

namespace {

// Months of each year of the 19-year cycle (13 marks a leap year), and the months before it.
constexpr int kMonthsInYear[19] = {12, 12, 13, 12, 12, 13, 12, 13, 12, 12, 13, 12, 12, 13, 12, 12, 13, 12, 13};
constexpr int kMonthsBefore[19] = {0, 12, 24, 37, 49, 61, 74, 86, 99, 111, 123, 136, 148, 160, 173, 185, 197, 210, 222};
// Day offsets of the first day of each month: from 1 Tishri for Tishri..Kislev, backwards from
// the next 1 Tishri for the rest of the year.
constexpr long kMonthOffset[14] = {0, -1, 29, 58, -237, -208, -178, -207, -178, -148, -119, -89, -60, -30};

const char* const kMonthNames[14] = {"",      "Tishri",  "Heshvan", "Kislev", "Tevet",
                                     "Shevat", "Adar",    "Adar II", "Nisan",  "Iyyar",
                                     "Sivan",  "Tammuz",  "Av",      "Elul"};

void Carry(Molad& m) {
  m.days += m.parts / kPartsPerDay;
  m.parts %= kPartsPerDay;
}

bool IsLeapIndex(int yearInCycle) { return kMonthsInYear[yearInCycle] == 13; }

// The year holding day count a: its cycle, index in the cycle, molad and 1 Tishri.
struct YearFound {
  std::int64_t cycle;
  int index;
  Molad molad;
  std::int64_t start;
};

YearFound FindYear(std::int64_t a) {
  YearFound y{};
  y.cycle = (a + 310) / 6940;
  y.molad = MoladOfCycle(y.cycle);
  while (y.molad.days < a - 6630) {
    y.molad.parts += kCycleParts;
    Carry(y.molad);
    ++y.cycle;
  }
  y.index = 0;
  while (y.molad.days <= a - 74 && y.index < 18) {
    y.molad.parts += kMonthsInYear[y.index] * kLunarMonthParts;
    Carry(y.molad);
    ++y.index;
  }
  y.start = RoshHashanahDay(y.molad, y.index);
  return y;
}

// Heshvan or Kislev of a year that starts on day s and ends before day next.
HebrewDate HeshvanOrKislev(int year, std::int64_t a, std::int64_t s, std::int64_t next) {
  const std::int64_t length = next - s;
  const bool complete = length == 355 || length == 385;  // Heshvan has 30 days
  const std::int64_t g = a - s - 29;
  const int kislevFrom = complete ? 30 : 29;
  if (g > kislevFrom) return {year, 3, static_cast<int>(g - kislevFrom)};
  return {year, 2, static_cast<int>(g)};
}

}  // namespace

const char* MonthName(int month) { return month >= 1 && month <= 13 ? kMonthNames[month] : ""; }

bool IsLeapYear(int year) { return year >= 1 && IsLeapIndex((year - 1) % 19); }

Molad MoladOfCycle(std::int64_t cycle) {
  const std::int64_t total = cycle * kCycleParts + kFirstMoladParts;
  return Molad{total / kPartsPerDay, total % kPartsPerDay};
}

std::int64_t RoshHashanahDay(Molad m, int yi) {
  std::int64_t days = m.days;
  int w = static_cast<int>(days % 7);
  const bool leap = IsLeapIndex(yi);
  const bool leapBefore = yi == 0 || IsLeapIndex(yi - 1);
  if (m.parts >= 19440 || (!leap && w == 2 && m.parts >= 9924) ||
      (leapBefore && w == 1 && m.parts >= 16789)) {
    ++days;
    w = (w + 1) % 7;
  }
  if (w == 0 || w == 3 || w == 5) ++days;
  return days;
}

std::int64_t YearStart(int year) {
  const int yi = (year - 1) % 19;
  Molad m = MoladOfCycle((year - 1) / 19);
  m.parts += kMonthsBefore[yi] * kLunarMonthParts;
  Carry(m);
  return RoshHashanahDay(m, yi);
}

int YearLength(int year) { return static_cast<int>(YearStart(year + 1) - YearStart(year)); }

bool IsCompleteYear(int year) {
  const int length = YearLength(year);
  return length == 355 || length == 385;
}

long HebrewToJulianDay(int year, int month, int day) {
  if (year <= 0 || day <= 0 || day > 30 || month <= 0 || month > 13) return 0;
  std::int64_t d;
  if (month <= 2) {
    d = YearStart(year) + kMonthOffset[month] + day;
  } else if (month == 3) {
    d = YearStart(year) + 58 + day + (IsCompleteYear(year) ? 1 : 0);
  } else if (month <= 6) {
    d = YearStart(year + 1) + kMonthOffset[month] + day - (IsLeapYear(year) ? 59 : 29);
  } else {
    d = YearStart(year + 1) + kMonthOffset[month] + day;
  }
  return static_cast<long>(d + kEpochOffset);
}

HebrewDate JulianDayToHebrew(long julianDay) {
  if (julianDay <= kEpochOffset) return {};
  const std::int64_t a = julianDay - kEpochOffset;
  YearFound found = FindYear(a);
  const std::int64_t r = found.start;

  if (a >= r) {
    const int year = static_cast<int>(19 * found.cycle + found.index + 1);
    if (a < r + 30) return {year, 1, static_cast<int>(a - r + 1)};
    if (a < r + 59) return {year, 2, static_cast<int>(a - r - 29)};
    Molad next = found.molad;
    next.parts += kMonthsInYear[found.index] * kLunarMonthParts;
    Carry(next);
    return HeshvanOrKislev(year, a, r, RoshHashanahDay(next, (found.index + 1) % 19));
  }

  const int year = static_cast<int>(19 * found.cycle + found.index);
  if (a >= r - 177) {
    static const int kBoundaries[6] = {30, 60, 89, 119, 148, 178};
    for (int k = 0; k < 6; ++k)
      if (a > r - kBoundaries[k]) return {year, 13 - k, static_cast<int>(kBoundaries[k] - r + a)};
  }
  std::int64_t g = a - r + 207;
  if (IsLeapYear(year)) {
    if (g > 0) return {year, 7, static_cast<int>(g)};
    g += 30;
    if (g > 0) return {year, 6, static_cast<int>(g)};
  } else if (g > 0) {
    return {year, 6, static_cast<int>(g)};
  }
  g += 30;
  if (g > 0) return {year, 5, static_cast<int>(g)};
  g += 29;
  if (g > 0) return {year, 4, static_cast<int>(g)};
  const YearFound start = FindYear(found.molad.days - 365);
  return HeshvanOrKislev(year, a, start.start, r);
}

std::vector<c_Date> FindHebrewOccurrences(int month, int day, int gregorianYear, bool shift) {
  std::vector<c_Date> dates;
  for (int n = 0; n < 2; ++n) {
    const int h = gregorianYear + 3760 + n;
    if (h >= kYearLimit) return {};
    int m = month;
    for (;;) {
      const long j = HebrewToJulianDay(h, m, day);
      const HebrewDate back = JulianDayToHebrew(j);
      if (back.year >= kYearLimit) return {};
      if (back == HebrewDate{h, m, day}) {
        const c_Date civil(static_cast<int>(j + 4));
        if (civil.GetYear() == gregorianYear) dates.push_back(civil);
        break;
      }
      // An Adar II date moves to Adar only in a year that has no Adar II: in a leap year a day
      // that does not exist in Adar II (its 30th) is simply not there.
      if (m == 7 && shift && !IsLeapYear(h)) {
        m = 6;
        continue;
      }
      break;
    }
  }
  return dates;
}

}  // namespace korvel::hebrew
