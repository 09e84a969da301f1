#pragma once
// ΔT = TT − UT: how far terrestrial (dynamical) time runs ahead of universal time.
// Shared by the astronomy library and the season plug-in so both convert instants alike.

namespace korvel {

// ΔT in seconds for a decimal year (2000.0 is 2000 January 1.5 TT within a fraction of a day).
// From 1620 to 2025 it interpolates a yearly table of observed values; before it, long-term
// parabolas; after it, a smooth prediction from the last observed value and slope that joins the
// long-term parabola a century on.  A year that is not a finite number gives NaN.
double DeltaTSeconds(double year);

// The decimal year of a Julian date, as DeltaTSeconds expects it (Julian years from J2000.0).
double DeltaTYearOfJulianDate(double julianDate);

// Terrestrial time of an instant given in universal time, both as Julian dates.
double TerrestrialFromUniversal(double julianDateUt);

// Universal time of an instant given in terrestrial (dynamical) time: the inverse of
// TerrestrialFromUniversal, with ΔT taken at the universal instant.
double UniversalFromTerrestrial(double julianDateTt);

}  // namespace korvel
