#pragma once
// The date calculator: how far apart two dates are, and the date a number of days (or of
// weekdays) after another.  The arithmetic is plain functions, shared by the modeless window
// ("DLG_CALCULATOR") and the korvel calc command.
#include <string>

#include "common/date.h"
#include "platform/windows/window.h"

namespace korvel::events {

// The texts the window shows for a pair of dates (d = second - first, in days).
struct CalculatorTexts {
  std::string weeksDays;        // "12 weeks, 6 days" ("0 weeks" for the same date)
  std::string calendar;         // "2 months, 4 weeks, 2 days"; empty when under a month apart
  std::string total;            // "90 days total"
  std::string weekdaysBetween;  // "64 weekdays": strictly between the two dates
  std::string weekendBetween;   // "25 weekend days"
  std::string daysBetween;      // "89 days total"
  int weekdaysBetweenCount = 0;
  int weekendBetweenCount = 0;
  int daysBetweenCount = 0;
};

CalculatorTexts DistanceTexts(const c_Date& first, const c_Date& second);

// Saturday and Sunday are the weekend, whatever the first day of the week.
bool IsWeekday(const c_Date& date);

// "Days apart" for the two dates: the calendar days from first to second, or in weekday mode
// the weekdays after first up to and including second (when second is earlier: minus the
// weekdays after second up to and including first).
int DaysApart(const c_Date& first, const c_Date& second, bool weekdays);

// The bounds of "Days apart" from first so that the date stays within 1 January 1 ..
// 31 December 9000.
int MinDaysApart(const c_Date& first, bool weekdays);
int MaxDaysApart(const c_Date& first, bool weekdays);

// The date n days after first, or in weekday mode the n-th weekday after it (for a negative
// n, the n-th weekday before it); n is brought within the bounds above.
c_Date DateDaysApart(const c_Date& first, int n, bool weekdays);

// The weekday's name in the library's language (1 = Sunday ... 7 = Saturday).
std::string WeekdayName(int weekday);

// What the calculator takes over from the host context.
struct CalculatorHost {
  HWND mainWindow = nullptr;  // receives kCalculatorClosed
};

// Posted to the host's main window when the calculator closes: wParam and lParam both carry
// the calculator's window handle.
constexpr UINT kCalculatorClosed = WM_APP + 3000;  // 0x8BB8

// Opens the modeless calculator owned by owner, or restores and raises the open one.
void OpenDateCalculator(HWND owner, const CalculatorHost& host);
// The open calculator, or null.
HWND DateCalculatorWindow();
// The library-wide weekday mode (false when the library is loaded; kept between openings).
bool CalculatorWeekdayMode();

// Control ids of "DLG_CALCULATOR".
constexpr int kCalcFirstDate = 25, kCalcFirstFrame = 5206, kCalcFirstWeekday = 5098,
              kCalcFirstToday = 5234, kCalcDaysApart = 5100, kCalcMode = 5359,
              kCalcSecondDate = 26, kCalcSecondFrame = 5207, kCalcSecondWeekday = 5099,
              kCalcSecondToday = 5235, kCalcWeeksDays = 5095, kCalcCalendar = 5097,
              kCalcTotal = 5093, kCalcWeekdaysBetween = 5094, kCalcWeekendBetween = 5184,
              kCalcDaysBetween = 5101, kCalcHelp = 9, kCalcClose = 1;

}  // namespace korvel::events
