/*
 * Converts month, day and year to a serial day number and back, and builds date steps, comparisons
 * and week numbers on that. SetDate, copies and month steps go through ClampAndDerive, which
 * brings the calendar fields into range before deriving the rest; DeriveFromDayNumber recovers the
 * fields from a number and ends in the same clamping. The first day of week is process-wide state,
 * read by the week numbering and the one-day steps.
 */
#include "common/date.h"

#include <cmath>
#include <ctime>

namespace {

constexpr int kMaxYear = 9000;
constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kNextMonth[13] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1};
constexpr int kPrevMonth[13] = {0, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr int kNextWeekday[8] = {0, 2, 3, 4, 5, 6, 7, 1};
constexpr int kPrevWeekday[8] = {0, 7, 1, 2, 3, 4, 5, 6};

int g_firstDayOfWeek = 0;

// Months and weekdays outside their ranges are never supplied by callers; keeping them inside
// keeps the table look-ups inside too.
int ClampMonth(int month) { return month < 1 ? 1 : month > 12 ? 12 : month; }
int ClampWeekday(int weekday) { return weekday < 1 ? 1 : weekday > 7 ? 7 : weekday; }

// 1 January 2000 is 2451549: less 3 leaves remainder 6, giving 7, Saturday. C++ remainders of
// negative numbers are negative, hence the correction.
int WeekdayOfDayNumber(int64_t dayNumber) {
  int64_t r = (dayNumber - 3) % 7;
  if (r < 0) r += 7;
  return static_cast<int>(r) + 1;
}

// The day number of month/day/year by the procedure that defines it: double arithmetic with
// truncation toward zero.  It agrees with the Julian Day Number + 4 over years 1..9000 and a
// little beyond (the week-number search looks at 4 January 9001).
int64_t DayNumberOf(int month, int day, int year) {
  // January and February drop just below the whole year, so they count with the year before. For 1
  // January 2000, t is about 1999.846, a 733943, b 1999, e 730445 and f 19, giving 730430 +
  // 1721119 = 2451549.
  double t = year + (month - 2.85) * 0.0833333333333333;
  double a = std::trunc(367.0 * t);
  double b = std::trunc(t);
  double e = std::trunc(day + (a - 1.75 * b));
  double f = std::trunc(0.01 * t);
  return static_cast<int64_t>(std::trunc(e - 0.75 * f)) + 1721119;
}

// The day number of the first day of the week holding 4 January of year, with no clamping of
// the year, so that 9001 is really 9001.
int64_t WeekOneStart(int year) {
  int64_t jan4 = DayNumberOf(1, 4, year);
  int back = (WeekdayOfDayNumber(jan4) - (g_firstDayOfWeek + 1) + 7) % 7;
  return jan4 - back;
}

int WeekNumberOf(int64_t dayNumber, int year) {
  int64_t start = WeekOneStart(year);
  // A day before week 1 lies in the previous year's last week, so that week's first day is
  // numbered instead. With Monday first, 1 January 2000 is looked up as 27 December 1999, week 52.
  if (dayNumber < start) return WeekNumberOf(start - 7, year - 1);
  int64_t week = (dayNumber - start) / 7 + 1;
  // Late December can already lie in next year's week 1: with Monday first, 31 December 2001
  // counts to 53 and becomes 1.
  if (week > 51 && dayNumber >= WeekOneStart(year + 1)) week = 1;
  return static_cast<int>(week);
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int month, int year) {
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDaysInMonth[month - 1];
}

int GetFirstDayOfWeek() { return g_firstDayOfWeek; }
void SetFirstDayOfWeek(int firstDayOfWeek) { g_firstDayOfWeek = firstDayOfWeek == 1 ? 1 : 0; }

c_Date::c_Date(int month, int day, int year) { SetDate(month, day, year); }

c_Date::c_Date(int dayNumber) { AssignDayNumber(dayNumber); }

c_Date::c_Date(const c_Date& other) noexcept { *this = other; }

// Normalize recomputes the derived fields, so only month, day and year decide the copy. Copying an
// all-zero date gives 1 January 1.
c_Date& c_Date::operator=(const c_Date& other) noexcept {
  weekday_ = other.weekday_;
  month_ = other.month_;
  day_ = other.day_;
  year_ = other.year_;
  dayNumber_ = other.dayNumber_;
  daysInMonth_ = other.daysInMonth_;
  Normalize();
  return *this;
}

void c_Date::SetDate(int month, int day, int year) {
  month_ = month;
  day_ = day;
  year_ = year;
  Normalize();
}

void c_Date::AssignDayNumber(int dayNumber) {
  dayNumber_ = dayNumber;
  DeriveFromDayNumber();
}

void c_Date::SetFromJulianDate(double julianDate) {
  AssignDayNumber(static_cast<int>(std::trunc(julianDate + 4.5)));
}

void c_Date::SetToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  SetDate(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
}

// The order matters: February's length needs the clamped year, the day needs that length, and the
// day number needs all three fields.
void c_Date::ClampAndDerive() {
  if (year_ > kMaxYear) year_ = kMaxYear;
  if (year_ < 1) year_ = 1;
  month_ = ClampMonth(month_);
  daysInMonth_ = DaysInMonth(month_, year_);
  if (day_ > daysInMonth_) day_ = daysInMonth_;
  if (day_ < 1) day_ = 1;
  ComputeDayNumber();
  newWeek_ = newMonth_ = newYear_ = 0;
}

void c_Date::Normalize() { ClampAndDerive(); }

void c_Date::ComputeDayNumber() const {
  int64_t n = DayNumberOf(month_, day_, year_);
  dayNumber_ = static_cast<int32_t>(n);
  weekday_ = WeekdayOfDayNumber(n);
}

void c_Date::DeriveFromDayNumber() {
  // Integer arithmetic; 64 bits so that a day number far outside the range cannot overflow
  // before the year is clamped.  Numbers below the range are taken as 0 first.
  int64_t n = dayNumber_ < 0 ? 0 : dayNumber_;
  // Splits the count into centuries (146097 days in 400 years), years (1461 days in four) and
  // months from March (153 days in five). For 2451549, year is 6799, u 1532 and m 10, giving day
  // 1, January, and 6800 - 4800 = 2000.
  int64_t v = 4 * n + 128163;
  int64_t t = ((v % 146097) / 4) * 4 + 3;
  int64_t year = (v / 146097) * 100 + t / 1461;
  int64_t u = ((t % 1461) / 4) * 5 + 2;
  int64_t m = u / 153;
  day_ = static_cast<int32_t>((u % 153) / 5 + 1);
  if (m < 10) {
    month_ = static_cast<int32_t>(m + 3);
  } else {
    month_ = static_cast<int32_t>(m - 9);
    ++year;
  }
  year -= 4800;
  year_ = static_cast<int32_t>(year > kMaxYear ? kMaxYear : year < 1 ? 1 : year);
  ClampAndDerive();
}

// Normalize runs first so that the weekday, day number and month length being stepped match the
// calendar fields, and the previous step's flags are cleared.
void c_Date::NextDay() {
  Normalize();
  weekday_ = kNextWeekday[ClampWeekday(weekday_)];
  newWeek_ = weekday_ == g_firstDayOfWeek + 1;
  ++day_;
  newMonth_ = day_ > daysInMonth_;
  if (newMonth_) {
    day_ = 1;
    month_ = kNextMonth[month_];
    newYear_ = month_ == 1;
    if (newYear_) ++year_;
    daysInMonth_ = DaysInMonth(month_, year_);
  } else {
    newYear_ = 0;
  }
  ++dayNumber_;
}

void c_Date::PrevDay() {
  Normalize();
  newWeek_ = weekday_ == g_firstDayOfWeek + 1;
  weekday_ = kPrevWeekday[ClampWeekday(weekday_)];
  --day_;
  newMonth_ = day_ == 0;
  if (newMonth_) {
    month_ = kPrevMonth[month_];
    newYear_ = month_ == 12;
    if (newYear_) --year_;
    daysInMonth_ = DaysInMonth(month_, year_);
    // Needs the new month's length: 1 March 2000 steps back to 29 February.
    day_ = daysInMonth_;
  } else {
    newYear_ = 0;
  }
  --dayNumber_;
}

// A clamped day is not restored: in a common year 31 January becomes 28 February, then 28 March.
void c_Date::NextMonth() {
  month_ = kNextMonth[ClampMonth(month_)];
  if (month_ == 1) ++year_;
  ClampAndDerive();
}

void c_Date::PrevMonth() {
  month_ = kPrevMonth[ClampMonth(month_)];
  if (month_ == 12) --year_;
  ClampAndDerive();
}

void c_Date::AddDays(int count) {
  Normalize();
  AssignDayNumber(dayNumber_ + count);
}

void c_Date::SubtractDays(int count) {
  Normalize();
  AssignDayNumber(dayNumber_ - count);
}

c_Date c_Date::operator+(int count) const {
  c_Date normalised(*this);
  return c_Date(normalised.dayNumber_ + count);
}

c_Date c_Date::operator-(int count) const {
  c_Date normalised(*this);
  return c_Date(normalised.dayNumber_ - count);
}

namespace {
// Refreshes the day number and weekday through mutable fields, so comparing writes to both
// operands, const or not.
uint32_t ComparedDayNumber(const c_Date& d) {
  d.ComputeDayNumber();
  return static_cast<uint32_t>(d.GetDayNumber());
}
}  // namespace

bool c_Date::operator<(const c_Date& other) const {
  return ComparedDayNumber(*this) < ComparedDayNumber(other);
}
bool c_Date::operator<=(const c_Date& other) const {
  return ComparedDayNumber(*this) <= ComparedDayNumber(other);
}
bool c_Date::operator>(const c_Date& other) const {
  return ComparedDayNumber(*this) > ComparedDayNumber(other);
}
bool c_Date::operator>=(const c_Date& other) const {
  return ComparedDayNumber(*this) >= ComparedDayNumber(other);
}

bool c_Date::IsAfterDayNumber(int dayNumber) const {
  return static_cast<uint32_t>(dayNumber) < ComparedDayNumber(*this);
}

int c_Date::WeekNumber() const {
  c_Date d(*this);
  return WeekNumberOf(d.dayNumber_, d.year_);
}

// Copies the fields as stored, without clamping, and leaves wDayOfWeek at 0.
SYSTEMTIME c_Date::ToSystemTime() const {
  SYSTEMTIME st{};
  st.wYear = static_cast<uint16_t>(year_);
  st.wMonth = static_cast<uint16_t>(month_);
  st.wDay = static_cast<uint16_t>(day_);
  return st;
}
