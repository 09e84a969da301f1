#pragma once
// c_Date: a proleptic Gregorian calendar date, years 1 to 9000, with no time of day.
//
// The calendar fields and a serial day number are kept side by side.  The day number is the
// Julian Day Number plus 4 (1 January 1 = 1721430, 1 January 2000 = 2451549); it is stored in
// event records, the events file and the notes store, so the offset is part of those formats.
// Three crossing flags tell a day-by-day walk when the last step entered a new week, month or
// year; every Normalize (and so every setter-style operation) clears them.
#include <cstdint>

#include "platform/systemtime/systemtime.h"

// Gregorian leap-year rule.
bool IsLeapYear(int year);

// The process-wide first day of week: 0 = Sunday, 1 = Monday.  The host boundary sets it at the
// start of each entry point; where nothing sets it, it stays 0.
int GetFirstDayOfWeek();
void SetFirstDayOfWeek(int firstDayOfWeek);

// The calendar's range: every date lies in these years.
inline constexpr int kFirstYear = 1;
inline constexpr int kLastYear = 9000;

class c_Date {
 public:
  // Every field 0: such a date must be set before any other use.
  c_Date() = default;
  // SetDate(month, day, year).
  c_Date(int month, int day, int year);
  // AssignDayNumber(dayNumber).
  explicit c_Date(int dayNumber);
  // A copy takes the calendar fields, day number and days in month, then runs Normalize, so its
  // crossing flags are always clear.
  // Never throws, so that containers of records holding dates move them instead of copying.
  c_Date(const c_Date& other) noexcept;
  c_Date& operator=(const c_Date& other) noexcept;

  // Plain stores and loads of one field each; no validation, no side effects.  Weekday is
  // 1 = Sunday ... 7 = Saturday.  SetDayNumber only stores: AssignDayNumber moves the date.
  virtual void SetWeekday(int weekday) { weekday_ = weekday; }
  virtual int GetWeekday() const { return weekday_; }
  virtual void SetMonth(int month) { month_ = month; }
  virtual int GetMonth() const { return month_; }
  virtual void SetDay(int day) { day_ = day; }
  virtual int GetDay() const { return day_; }
  virtual void SetYear(int year) { year_ = year; }
  virtual int GetYear() const { return year_; }
  virtual void SetDayNumber(int dayNumber) { dayNumber_ = dayNumber; }
  virtual int GetDayNumber() const { return dayNumber_; }
  virtual void SetDaysInMonth(int daysInMonth) { daysInMonth_ = daysInMonth; }
  virtual int GetDaysInMonth() const { return daysInMonth_; }
  virtual void SetNewWeek(int flag) { newWeek_ = flag; }
  virtual int GetNewWeek() const { return newWeek_; }
  virtual void SetNewMonth(int flag) { newMonth_ = flag; }
  virtual int GetNewMonth() const { return newMonth_; }
  virtual void SetNewYear(int flag) { newYear_ = flag; }
  virtual int GetNewYear() const { return newYear_; }

  // Stores month, day and year, then Normalize (31 February becomes the last of February).
  void SetDate(int month, int day, int year);
  // Moves the date to a day number; one outside 1 January 1 .. 31 December 9000 ends up as a
  // date inside that range.
  void AssignDayNumber(int dayNumber);
  // The civil day of a Julian date whose day starts at midnight: AssignDayNumber(trunc(jd + 4.5)).
  void SetFromJulianDate(double julianDate);
  // The computer's local date.
  void SetToday();

  // Clamps the year to 1..9000 and the day to the month, sets days in month, recomputes the day
  // number and weekday, and clears the crossing flags.
  void Normalize();
  // Day number and weekday from the stored month, day and year, without clamping.  Only those
  // two derived fields change, so it may run on a const date.
  void ComputeDayNumber() const;
  // Month, day and year from the stored day number, then the clamping of Normalize.
  void DeriveFromDayNumber();

  // One-day steps.  NextDay sets the new-week flag when it lands on the first day of week;
  // PrevDay sets it when the day it leaves is the first day of week.  The new-month and
  // new-year flags tell whether the step crossed a month or year boundary.
  void NextDay();
  void PrevDay();
  // One-month steps; the day is clamped to the new month (31 January -> 28/29 February).
  void NextMonth();
  void PrevMonth();
  // Normalize, then move by a signed count of days.
  void AddDays(int count);
  void SubtractDays(int count);
  // A new date count days away; built from a normalised copy of this one.
  c_Date operator+(int count) const;
  c_Date operator-(int count) const;

  // Comparisons by day number, computed from the calendar fields first so that fields stored
  // directly are honoured.
  bool operator<(const c_Date& other) const;
  bool operator<=(const c_Date& other) const;
  bool operator>(const c_Date& other) const;
  bool operator>=(const c_Date& other) const;
  // True when dayNumber is smaller than this date's day number.
  bool IsAfterDayNumber(int dayNumber) const;

  // 1..53: week 1 is the week holding 4 January, weeks starting on the first day of week.  With
  // Monday first this is the ISO 8601 week number.
  int WeekNumber() const;

  // A zeroed SYSTEMTIME with wYear, wMonth and wDay filled in.
  SYSTEMTIME ToSystemTime() const;

 private:
  void ClampAndDerive();

  mutable int32_t weekday_ = 0;
  int32_t month_ = 0;
  int32_t day_ = 0;
  int32_t year_ = 0;
  mutable int32_t dayNumber_ = 0;
  int32_t daysInMonth_ = 0;
  int32_t newWeek_ = 0;
  int32_t newMonth_ = 0;
  int32_t newYear_ = 0;
};

// Days in a month of a year (February of a leap year has 29); 0 for a month outside 1..12.
int DaysInMonth(int month, int year);
