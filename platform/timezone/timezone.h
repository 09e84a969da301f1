#pragma once
// The computer's time zone as Windows code reads it (TIME_ZONE_INFORMATION): biases in minutes
// to add to local time to get universal time, and the two yearly transitions.
//
// The zone comes from the POSIX rule in TZ ("CET-1CEST,M3.5.0,M10.5.0/3"), or from the rule in
// the footer of a zone file: the one TZ names (":Europe/Berlin", "Europe/Berlin", or a path), or
// /etc/localtime when TZ is unset.  An empty TZ is universal time.
#include <cstdint>

#include "platform/systemtime/systemtime.h"

struct TIME_ZONE_INFORMATION {
  int32_t Bias = 0;            // minutes, universal = local + Bias (west of Greenwich positive)
  char StandardName[32] = {};  // zone abbreviation, e.g. "CET"
  // When daylight time ends, in local daylight time.  wMonth 0: the zone has no daylight time.
  // wYear 0: the wDay-th (1..5, 5 = last) wDayOfWeek (0 = Sunday) of wMonth, every year;
  // wYear set: that exact date.
  SYSTEMTIME StandardDate = {};
  int32_t StandardBias = 0;    // added to Bias outside daylight time
  char DaylightName[32] = {};
  SYSTEMTIME DaylightDate = {};  // when daylight time starts, in local standard time
  int32_t DaylightBias = 0;      // added to Bias during daylight time
};

constexpr uint32_t TIME_ZONE_ID_UNKNOWN = 0;  // the zone has no daylight time
constexpr uint32_t TIME_ZONE_ID_STANDARD = 1;
constexpr uint32_t TIME_ZONE_ID_DAYLIGHT = 2;
constexpr uint32_t TIME_ZONE_ID_INVALID = 0xFFFFFFFFu;

// The zone's record, with each transition in its yearly form where the rule has one.  Returns
// whether daylight time is in effect now, or TIME_ZONE_ID_INVALID (record zeroed) when no zone
// rule can be read.
uint32_t GetTimeZoneInformation(TIME_ZONE_INFORMATION* info);

// The record for one year (1..9000): transitions that have no yearly form (a day-of-year rule,
// or a time outside 0:00..23:59:59) are given as that year's exact dates.  False, record
// zeroed, when no zone rule can be read.
bool GetTimeZoneInformationForYear(int year, TIME_ZONE_INFORMATION* info);

// The record of a POSIX TZ rule for one year (0: the current year), as above; false for text
// that is not such a rule.
bool TimeZoneFromPosixRule(const char* rule, int year, TIME_ZONE_INFORMATION* info);
