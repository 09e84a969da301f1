/*
 * Computes the Moon's phase from short trigonometric series, along two separate paths. MoonPhaseAt
 * corrects the mean longitudes of Sun and Moon for one instant and turns the angle between them
 * into illumination and age. FindPhases goes the other way: it turns a date into a lunation
 * number, steps with MeanPhase until the mean lunation encloses the instant, and lets TruePhase
 * time the phases. Angles are in degrees except around SolveKepler, which works in radians.
 */
#include "astro/moon_theory.h"

#include <cmath>

namespace korvel::astro {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEpoch1980 = 2444238.5;  // 1980 January 0.0
constexpr double kSunLongitudeAtEpoch = 278.83354;
constexpr double kSunLongitudeOfPerigee = 282.596403;
constexpr double kEarthEccentricity = 0.016718;
constexpr double kMoonMeanLongitudeAtEpoch = 64.975464;
constexpr double kMoonPerigeeLongitudeAtEpoch = 349.383063;

double Radians(double degrees) { return degrees * kPi / 180.0; }
double SinDeg(double degrees) { return std::sin(Radians(degrees)); }
double CosDeg(double degrees) { return std::cos(Radians(degrees)); }

// Reduces an angle in degrees into [0, 360).
double Fix(double degrees) {
  double r = degrees - 360.0 * std::floor(degrees / 360.0);
  // For a tiny negative angle such as -1e-20 the floor is -1 and the sum rounds to exactly 360,
  // which is folded to 0 to keep the range half open; -30 simply gives 330.
  return r >= 360.0 ? 0.0 : r;
}

// Eccentric anomaly (radians) for mean anomaly m (radians).
double SolveKepler(double m, double e) {
  double E = m;
  // Newton's method converges in a handful of steps for the Earth's small eccentricity;
  // the bound only guards against a non-finite input.
  for (int i = 0; i < 100; ++i) {
    double delta = E - e * std::sin(E) - m;
    if (std::fabs(delta) <= 1e-6) break;
    E -= delta / (1.0 - e * std::cos(E));
  }
  return E;
}

// Mean new moon of lunation k. The term in k carries nearly the whole result; jd feeds just the
// slow corrections, so a rough date near that lunation is enough.
double MeanPhase(double jd, double k) {
  double t = (jd - 2415020.0) / 36525.0;
  double t2 = t * t;
  return 2415020.75933 + kSynodicMonthDays * k + 0.0001178 * t2 - 1.55e-7 * t2 * t +
         0.00033 * SinDeg(166.56 + 132.87 * t - 0.009173 * t2);
}

}  // namespace

MoonPhaseAngle MoonPhaseAt(double jdUt) {
  double day = jdUt - kEpoch1980;
  double n = Fix(day * 360.0 / 365.2422);
  double m = Fix(n + kSunLongitudeAtEpoch - kSunLongitudeOfPerigee);  // Sun's mean anomaly
  double e = SolveKepler(Radians(m), kEarthEccentricity);
  // Here e is the eccentric anomaly, not the eccentricity. Past half a circle the tangent turns
  // negative: at 270 degrees v is about -90.96, and Fix below brings the longitude back into
  // range.
  double v = 2.0 * std::atan(std::sqrt((1 + kEarthEccentricity) / (1 - kEarthEccentricity)) *
                             std::tan(e / 2.0)) * 180.0 / kPi;
  double sunLongitude = Fix(v + kSunLongitudeOfPerigee);

  double l = Fix(13.1763966 * day + kMoonMeanLongitudeAtEpoch);
  double mm = Fix(l - 0.1114041 * day - kMoonPerigeeLongitudeAtEpoch);
  // The corrections build on each other: evection uses the raw anomaly mm, the centre terms use
  // the corrected one, and variation needs l1, which already holds the others.
  double evection = 1.2739 * SinDeg(2.0 * (l - sunLongitude) - mm);
  double annual = 0.1858 * SinDeg(m);
  double a3 = 0.37 * SinDeg(m);
  double mmCorrected = mm + evection - annual - a3;
  double centre = 6.2886 * SinDeg(mmCorrected);
  double a4 = 0.214 * SinDeg(2.0 * mmCorrected);
  double l1 = l + evection + centre - annual + a4;
  double variation = 0.6583 * SinDeg(2.0 * (l1 - sunLongitude));
  double l2 = l1 + variation;

  double age = l2 - sunLongitude;
  MoonPhaseAngle r;
  // age may lie outside 0 to 360 here. The cosine is unaffected, but the day count needs Fix: -90
  // gives fraction 0.5 and, as 270, about 22.15 days.
  r.illuminatedFraction = (1.0 - CosDeg(age)) / 2.0;
  r.ageDays = kSynodicMonthDays * Fix(age) / 360.0;
  return r;
}

double TruePhase(double k, double f) {
  const bool newOrFull = f < 0.01 || std::fabs(f - 0.5) < 0.01;
  const bool quarter = std::fabs(f - 0.25) < 0.01 || std::fabs(f - 0.75) < 0.01;
  if (!newOrFull && !quarter) return -1.0;
  // From here k includes the phase fraction, and t, in centuries since 1900, follows from k, so no
  // date is needed.
  k += f;
  double t = k / 1236.85;
  double t2 = t * t, t3 = t2 * t;
  double pt = 2415020.75933 + kSynodicMonthDays * k + 0.0001178 * t2 - 1.55e-7 * t3 +
              0.00033 * SinDeg(166.56 + 132.87 * t - 0.009173 * t2);
  double m = 359.2242 + 29.10535608 * k - 0.0000333 * t2 - 0.00000347 * t3;
  double mp = 306.0253 + 385.81691806 * k + 0.0107306 * t2 + 0.00001236 * t3;
  double F = 21.2964 + 390.67050646 * k - 0.0016528 * t2 - 0.00000239 * t3;
  if (newOrFull) {
    pt += (0.1734 - 0.000393 * t) * SinDeg(m) + 0.0021 * SinDeg(2 * m) - 0.4068 * SinDeg(mp) +
          0.0161 * SinDeg(2 * mp) - 0.0004 * SinDeg(3 * mp) + 0.0104 * SinDeg(2 * F) -
          0.0051 * SinDeg(m + mp) - 0.0074 * SinDeg(m - mp) + 0.0004 * SinDeg(2 * F + m) -
          0.0004 * SinDeg(2 * F - m) - 0.0006 * SinDeg(2 * F + mp) + 0.0010 * SinDeg(2 * F - mp) +
          0.0005 * SinDeg(m + 2 * mp);
  } else {
    pt += (0.1721 - 0.0004 * t) * SinDeg(m) + 0.0021 * SinDeg(2 * m) - 0.6280 * SinDeg(mp) +
          0.0089 * SinDeg(2 * mp) - 0.0004 * SinDeg(3 * mp) + 0.0079 * SinDeg(2 * F) -
          0.0119 * SinDeg(m + mp) - 0.0047 * SinDeg(m - mp) + 0.0003 * SinDeg(2 * F + m) -
          0.0004 * SinDeg(2 * F - m) - 0.0006 * SinDeg(2 * F + mp) + 0.0021 * SinDeg(2 * F - mp) +
          0.0003 * SinDeg(m + 2 * mp) + 0.0004 * SinDeg(m - 2 * mp) - 0.0003 * SinDeg(2 * m + mp);
    if (f < 0.5)
      pt += 0.0028 - 0.0004 * CosDeg(m) + 0.0003 * CosDeg(mp);
    else
      pt += -0.0028 + 0.0004 * CosDeg(m) - 0.0003 * CosDeg(mp);
  }
  return pt;
}

long JulianDayNumber(int year, int month, int day) {
  // Counting years from March puts the leap day last. 2000 January 1 becomes y 1999, m 10, c 19, a
  // 99, and 1 + 693960 + 36159 + 306 + 1721119 = 2451545.
  long y = year, m = month - 3;
  if (m < 0) {
    m += 12;
    y -= 1;
  }
  long c = y / 100, a = y - 100 * c;
  return day + (146097 * c) / 4 + (1461 * a) / 4 + (153 * m + 2) / 5 + 1721119;
}

void CalendarFromJulianDate(double jd, int& year, int& month, int& day) {
  // Adding 0.5 before the floor makes the date change at midnight: 2451544.5 gives 2451545, which
  // is 2000 January 1.
  double j = std::floor(jd + 0.5) - 1721119;
  double y = std::floor((4 * j - 1) / 146097);
  j = 4 * j - 1 - 146097 * y;
  double d = std::floor(j / 4);
  j = std::floor((4 * d + 3) / 1461);
  d = std::floor((4 * d + 3 - 1461 * j + 4) / 4);
  double mo = std::floor((5 * d - 3) / 153);
  d = std::floor((5 * d - 3 - 153 * mo + 5) / 5);
  y = 100 * y + j;
  if (mo < 10) {
    mo += 3;
  } else {
    mo -= 9;
    y += 1;
  }
  year = static_cast<int>(y);
  month = static_cast<int>(mo);
  day = static_cast<int>(d);
}

PhaseInstants FindPhases(double s) {
  double a = s - 45;
  int y, mo, d;
  CalendarFromJulianDate(a, y, mo, d);
  // A year holds about 12.3685 lunations, and the floor keeps k whole, as a new moon requires.
  // Starting 45 days early matters because the loop below can step forward but not back.
  double k1 = std::floor((y + (mo - 1) / 12.0 - 1900) * 12.3685);
  double k2 = k1 + 1;
  double n1 = MeanPhase(a, k1);
  // The mean lunation that holds s is at most a few steps ahead of 45 days back.
  for (int guard = 0; guard < 10; ++guard) {
    a += kSynodicMonthDays;
    k2 = k1 + 1;
    double n2 = MeanPhase(a, k2);
    if (n1 <= s && s < n2) break;
    n1 = n2;
    k1 = k2;
  }
  return PhaseInstants{{TruePhase(k1, 0.0), TruePhase(k1, 0.25), TruePhase(k1, 0.5),
                        TruePhase(k1, 0.75), TruePhase(k2, 0.0)}};
}

}  // namespace korvel::astro
