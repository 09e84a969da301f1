#pragma once
// KorvelAstro: sunrise and sunset, moonrise and moonset, astronomical twilight and the Sun's
// declination for the observer's place.
//
// Instants are Julian dates in universal time (UT).  Markers instead of instants:
//   rise −1.0 with set +1.0: the body stays above the horizon all day;
//   rise +1.0 with set −1.0: it stays below;
//   0.0 for one event whose refinement did not settle; −1.0 for a twilight instant not found.
//
// Threads: the observer AstroSetup sets is kept for the process, as the calls after it compute
// for it; every call works on its own copy of it and keeps no other state.  Call the library
// from one thread at a time, and do not call back into it from the window that receives
// AstroCalcMonth's progress messages.  Builds without NDEBUG stop with a message when a call
// overlaps another one.
#include "platform/export/export.h"
#include "platform/windows/types.h"

// Sets the observer: geodetic latitude (degrees, north positive), longitude (degrees, east
// positive), height above sea level (metres) and the Sun altitude that begins and ends
// twilight (degrees, −18 for astronomical twilight).  Returns 0.  Until it is first called the
// library computes for latitude 0, longitude 0, height 0, twilight −18°.
KV_EXPORT_C int AstroSetup(double latitude, double longitude, double height,
                           double twilightAltitude);

// Apparent geocentric declination of the Sun at jd (UT), degrees.
KV_EXPORT_C double AstroSolarDeclination(double jd);

// Rise and set of the Sun (body 0) or the Moon (any other value) around the UT day of jd.
KV_EXPORT void AstroCalcRiseAndSet(double jd, double& rise, double& set, int body);

// Twilight around a day: begin is when the Sun rises through the twilight altitude in the
// morning, end when it sinks through it in the evening.  rise and set are that day's sunrise
// and sunset, or the local noon twice when the Sun neither rises nor sets.  False (with both
// −1.0) when the Sun never reaches the twilight altitude.
KV_EXPORT bool FindTwilightZone(double rise, double set, double& begin, double& end);

// The events of the local day that begins at jd (UT).  Each non-null output gets its event
// when that falls within [jd, jd + 1] and 0.0 otherwise.
KV_EXPORT void AstroCalcDay(double jd, double* sunRise, double* sunSet, double* moonRise,
                            double* moonSet, double* twilightBegin, double* twilightEnd);

// 35 days of events from the day before jd, as lists of consecutive events each ended by 0.0:
// sunRise, sunSet, twilightBegin and twilightEnd hold up to 35 events plus the terminator
// (36 slots), moonRise and moonSet up to 70 (71 slots).  No list may be null.  When progress
// is not null it receives, synchronously, kAstroProgressMessage with wParam 0..100 as the work
// goes on and a last one with wParam 0 when it is done.
KV_EXPORT void AstroCalcMonth(double jd, double* sunRise, double* sunSet, double* moonRise,
                              double* moonSet, double* twilightBegin, double* twilightEnd,
                              HWND progress);

constexpr UINT kAstroProgressMessage = 0x8000 + 2000;  // WM_APP + 2000
constexpr int kAstroMonthSunSlots = 36;
constexpr int kAstroMonthMoonSlots = 71;
