#pragma once
// The instants the seasons start: the March and September equinoxes and the June and December
// solstices, when the Sun's apparent longitude reaches 0, 90, 180 and 270 degrees.  The methods
// are those of J. Meeus, Astronomical Algorithms (2nd ed., 1998), chapters 22, 25 and 27, with
// the Earth from the VSOP87D series.
#include <optional>
#include <string>

#include "plugins/season/earth_series.h"

namespace korvel::season {

inline constexpr int kSeasonCount = 4;  // 0 spring (March), 1 summer, 2 autumn, 3 winter

// The first estimate of a season's start as a Julian Ephemeris Day: Meeus's yearly polynomial
// refined by his 24 periodic terms.  Good to a minute or so from −1000 to 3000, and steadily
// worse outside.
double ApproximateInstant(int year, int season);

// The nutation in longitude Δψ at a Julian Ephemeris Day, in radians (the 1980 IAU theory, the
// 63 largest terms).
double NutationInLongitude(double jde);

// The Sun's apparent longitude (with nutation and aberration, in the FK5 frame) at a Julian
// Ephemeris Day, in radians 0..2π; NaN when the series give no finite place.
double ApparentSolarLongitude(const c_EarthSeries& earth, double jde);

// The instant the season starts in the year, as a Julian Ephemeris Day (dynamical time); none
// when the store is unusable, the search does not settle within 20 steps, or it settles far
// from the estimate (series that are not the Earth's).
std::optional<double> SeasonStartInstant(const c_EarthSeries& earth, int year, int season);

// Universal time of an instant in dynamical time, both as Julian dates: the instant less ΔT.
double UniversalFromDynamical(double jde);

// A civil date and time of day in universal time.
struct CivilInstant {
  int year, month, day;
  double fraction;  // of the day, 0 ≤ fraction < 1
};
// The civil day (it starts at 0h) that holds a Julian date, and the fraction of it.
CivilInstant CivilInstantOf(double julianDate);
// The same after rounding the instant to the nearest minute: 23:59:40 is 0:00 of the next day.
// hour and minute are the rounded time of day.
struct CivilMinute {
  int year, month, day, hour, minute;
};
CivilMinute CivilMinuteOf(double julianDate);

// The season's start in the year in universal time; none when SeasonStartInstant has none.
std::optional<double> SeasonStartUniversal(const c_EarthSeries& earth, int year, int season);

}  // namespace korvel::season
