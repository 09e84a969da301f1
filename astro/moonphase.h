#pragma once
// The Moon's phase, age and the local times of the principal phases, exported by KorvelAstro.
// These functions keep no state: unlike the rise-and-set functions they may be called from any
// thread.  Local time is the computer's time zone; a date's instants follow its bias (universal
// time = local time + bias minutes).
#include "common/date.h"
#include "platform/export/export.h"

// Illuminated fraction 0..1 at a Julian date; isUniversal false means jd is local time.
KV_EXPORT double AstroMoonPhase(double jd, bool isUniversal);
// Age in days since new moon, 0 <= age < 29.53058868, at a Julian date.
KV_EXPORT double AstroMoonAge(double jd, bool isUniversal);

// The same for a calendar date at a time of the local day chosen by timeMode: 1 = 24:00 (0:00 of
// the next day), 2 = the computer's current local time of day, anything else = 12:00.
// The date is read, never changed.
KV_EXPORT double AstroMoonPhase(const c_Date& date, int timeMode);
KV_EXPORT double AstroMoonAge(const c_Date& date, int timeMode);

// The principal phase that falls on the local date: 0 new moon, 1 first quarter, 2 full moon,
// 3 last quarter, 4 the following new moon (the same event as 0), or -1 for none.  hour and minute
// receive its local time (truncated); after -1 they hold that of the last instant examined.
KV_EXPORT int AstroGetPhaseTime(const c_Date& date, int* hour, int* minute);
