#pragma once
// The computer's time-zone bias and the moves of an instant between universal and local time.
// Instants are Julian dates (days, a day starting at noon); the bias is in minutes, what is added
// to local time to get universal time.
#include "common/date.h"

// The bias on a local date.  dayFraction >= 0 is the local time of day as a fraction of a day and
// places the date against the daylight-time transitions to the second; a negative dayFraction
// compares dates only (daylight time applies from its first day up to the day it ends).  A zone
// without daylight time has one bias all year; 0 when no zone can be read.
int TimeZoneBias(const c_Date& date, double dayFraction);

// The local Julian date of a universal one.  date is a first guess at the local day (any nearby
// day will do) and is set to the local civil date of the result.
double UniversalToLocal(double julianDate, c_Date& date);

// The universal Julian date of a local one on date: julianDate + bias / 1440.
double LocalToUniversal(const c_Date& date, double julianDate);
