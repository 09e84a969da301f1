#pragma once
// The low-precision lunar theory behind the Moon's phase and age and the times of the principal
// phases.  Pure functions of a universal-time instant: no state, callable from any thread.
// (Moonrise and moonset use the full ephemeris instead.)

namespace korvel::astro {

inline constexpr double kSynodicMonthDays = 29.53058868;

struct MoonPhaseAngle {
  double illuminatedFraction;  // 0 (new) .. 1 (full)
  double ageDays;              // days since new moon, 0 <= age < kSynodicMonthDays
};

// Phase and age at the instant jdUt (Julian Date, universal time).
MoonPhaseAngle MoonPhaseAt(double jdUt);

// The instant (Julian Date) of phase fraction f (0, 0.25, 0.5, 0.75) of lunation k, counted from
// the new moon of 1900 January; any other f gives -1.0.
double TruePhase(double k, double f);

// The five principal phases of the lunation around jdUt: new moon, first quarter, full moon,
// last quarter of the lunation whose mean new moon is at or before jdUt, and the following new moon.
struct PhaseInstants {
  double jd[5];
};
PhaseInstants FindPhases(double jdUt);

// Julian day number (noon-based) of a Gregorian calendar date, and back.
long JulianDayNumber(int year, int month, int day);
void CalendarFromJulianDate(double jd, int& year, int& month, int& day);

}  // namespace korvel::astro
