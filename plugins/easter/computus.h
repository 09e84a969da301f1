#pragma once
// Easter Sunday by the Gregorian rule (Oudin's computus), proleptic before 1583.
#include "common/date.h"

namespace korvel::easter {

// The years the plug-in computes; c_Date holds no others.
inline constexpr int kFirstYear = 1;
inline constexpr int kLastYear = 9000;

// Easter Sunday of the date's year, stored in the date.
void EasterSunday(c_Date& date);

}  // namespace korvel::easter
