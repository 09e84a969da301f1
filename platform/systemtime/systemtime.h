#pragma once
// A calendar date and time of day in the layout Windows code exchanges (SYSTEMTIME): used for
// date formatting and for the transition dates of a time-zone record.
#include <cstdint>

struct SYSTEMTIME {
  uint16_t wYear = 0;
  uint16_t wMonth = 0;      // 1 = January
  uint16_t wDayOfWeek = 0;  // 0 = Sunday
  uint16_t wDay = 0;        // day of month, or the week of month (1..5) in a transition rule
  uint16_t wHour = 0;
  uint16_t wMinute = 0;
  uint16_t wSecond = 0;
  uint16_t wMilliseconds = 0;
};
