/*
 * Computes when a season starts by correcting a polynomial estimate until the Sun's computed
 * longitude matches a quarter turn. SeasonStartInstant takes its first guess from
 * ApproximateInstant, then asks ApparentSolarLongitude, which reads the caller's Earth series and
 * adds nutation and aberration, how far the guess is off. SeasonStartUniversal moves the result
 * from dynamical to universal time, and the two civil conversions split such a Julian date into
 * calendar fields. Nothing is kept between calls, and failures travel up as NaN and then as an
 * empty optional. Angles are radians except in the tables and their arguments, which are in
 * degrees.
 */
#include "plugins/season/season.h"

#include <cmath>
#include <numbers>

#include "common/date.h"
#include "common/deltat.h"

namespace korvel::season {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRadiansPerDegree = kPi / 180.0;
constexpr double kRadiansPerArcsecond = kRadiansPerDegree / 3600.0;
constexpr double kJ2000 = 2451545.0;
// About 58.13 days: the time the mean Sun takes to move one radian, which turns a longitude error
// into a time step.
constexpr double kDaysPerRadian = 365.25 / kTwoPi;
constexpr double kSecond = 1.0 / 86400.0;
constexpr int kMaxSteps = 20;
// The search starts within minutes of the answer; one that ends farther away than this has
// followed a longitude that is not the Sun's.
constexpr double kMaxDriftDays = 10.0;

// Meeus Tables 27.A (years −1000..1000, Y = year/1000) and 27.B (other years,
// Y = (year − 2000)/1000): JDE0 = a0 + a1·Y + a2·Y² + a3·Y³ + a4·Y⁴.
constexpr double kMeanInstant[2][kSeasonCount][5] = {
    {{1721139.29189, 365242.13740, 0.06134, 0.00111, -0.00071},
     {1721233.25401, 365241.72562, -0.05323, 0.00907, -0.00025},
     {1721325.70455, 365242.49558, -0.11677, -0.00297, 0.00074},
     {1721414.39987, 365242.88257, -0.00769, -0.00933, -0.00006}},
    {{2451623.80984, 365242.37404, 0.05169, -0.00411, -0.00057},
     {2451716.56767, 365241.62603, 0.00325, 0.00888, -0.00030},
     {2451810.21715, 365242.01767, -0.11575, 0.00337, 0.00078},
     {2451900.05952, 365242.74049, -0.06223, -0.00823, 0.00032}},
};

// Meeus Table 27.C: A, B (degrees), C (degrees per Julian century).
struct PeriodicTerm {
  double a, b, c;
};
constexpr PeriodicTerm kPeriodicTerms[] = {
    {485, 324.96, 1934.136},  {203, 337.23, 32964.467}, {199, 342.08, 20.186},
    {182, 27.85, 445267.112}, {156, 73.14, 45036.886},  {136, 171.52, 22518.443},
    {77, 222.54, 65928.934},  {74, 296.72, 3034.906},   {70, 243.58, 9037.513},
    {58, 119.81, 33718.147},  {52, 297.17, 150.678},    {50, 21.02, 2281.226},
    {45, 247.54, 29929.562},  {44, 325.15, 31555.956},  {29, 60.93, 4443.417},
    {18, 155.12, 67555.328},  {17, 288.79, 4562.452},   {16, 198.04, 62894.029},
    {14, 199.76, 31436.921},  {12, 95.39, 14577.848},   {12, 287.11, 31931.756},
    {12, 320.81, 34777.259},  {9, 227.73, 1222.114},    {8, 15.45, 16859.074},
};

// Meeus Table 22.A, longitude part: multiples of D, M, M′, F, Ω, then the coefficient of
// sin(argument) in 0.0001″ as a constant and a rate per Julian century.
struct NutationTerm {
  int d, m, mp, f, om;
  double s0, s1;
};
// The first row, for example, contributes −171996 · 0.0001″ = −17.2″ times sin Ω, by far the
// largest part of the sum.
constexpr NutationTerm kNutationTerms[] = {
    {0, 0, 0, 0, 1, -171996, -174.2},
    {-2, 0, 0, 2, 2, -13187, -1.6},
    {0, 0, 0, 2, 2, -2274, -0.2},
    {0, 0, 0, 0, 2, 2062, 0.2},
    {0, 1, 0, 0, 0, 1426, -3.4},
    {0, 0, 1, 0, 0, 712, 0.1},
    {-2, 1, 0, 2, 2, -517, 1.2},
    {0, 0, 0, 2, 1, -386, -0.4},
    {0, 0, 1, 2, 2, -301, 0.0},
    {-2, -1, 0, 2, 2, 217, -0.5},
    {-2, 0, 1, 0, 0, -158, 0.0},
    {-2, 0, 0, 2, 1, 129, 0.1},
    {0, 0, -1, 2, 2, 123, 0.0},
    {2, 0, 0, 0, 0, 63, 0.0},
    {0, 0, 1, 0, 1, 63, 0.1},
    {2, 0, -1, 2, 2, -59, 0.0},
    {0, 0, -1, 0, 1, -58, -0.1},
    {0, 0, 1, 2, 1, -51, 0.0},
    {-2, 0, 2, 0, 0, 48, 0.0},
    {0, 0, -2, 2, 1, 46, 0.0},
    {2, 0, 0, 2, 2, -38, 0.0},
    {0, 0, 2, 2, 2, -31, 0.0},
    {0, 0, 2, 0, 0, 29, 0.0},
    {-2, 0, 1, 2, 2, 29, 0.0},
    {0, 0, 0, 2, 0, 26, 0.0},
    {-2, 0, 0, 2, 0, -22, 0.0},
    {0, 0, -1, 2, 1, 21, 0.0},
    {0, 2, 0, 0, 0, 17, -0.1},
    {2, 0, -1, 0, 1, 16, 0.0},
    {-2, 2, 0, 2, 2, -16, 0.1},
    {0, 1, 0, 0, 1, -15, 0.0},
    {-2, 0, 1, 0, 1, -13, 0.0},
    {0, -1, 0, 0, 1, -12, 0.0},
    {0, 0, 2, -2, 0, 11, 0.0},
    {2, 0, -1, 2, 1, -10, 0.0},
    {2, 0, 1, 2, 2, -8, 0.0},
    {0, 1, 0, 2, 2, 7, 0.0},
    {-2, 1, 1, 0, 0, -7, 0.0},
    {0, -1, 0, 2, 2, -7, 0.0},
    {2, 0, 0, 2, 1, -7, 0.0},
    {2, 0, 1, 0, 0, 6, 0.0},
    {-2, 0, 2, 2, 2, 6, 0.0},
    {-2, 0, 1, 2, 1, 6, 0.0},
    {2, 0, -2, 0, 1, -6, 0.0},
    {2, 0, 0, 0, 1, -6, 0.0},
    {0, -1, 1, 0, 0, 5, 0.0},
    {-2, -1, 0, 2, 1, -5, 0.0},
    {-2, 0, 0, 0, 1, -5, 0.0},
    {0, 0, 2, 2, 1, -5, 0.0},
    {-2, 0, 2, 0, 1, 4, 0.0},
    {-2, 1, 0, 2, 1, 4, 0.0},
    {0, 0, 1, -2, 0, 4, 0.0},
    {-1, 0, 1, 0, 0, -4, 0.0},
    {-2, 1, 0, 0, 0, -4, 0.0},
    {1, 0, 0, 0, 0, -4, 0.0},
    {0, 0, 1, 2, 0, 3, 0.0},
    {0, 0, -2, 2, 2, -3, 0.0},
    {-1, -1, 1, 0, 0, -3, 0.0},
    {0, 1, 1, 0, 0, -3, 0.0},
    {0, -1, 1, 2, 2, -3, 0.0},
    {2, -1, -1, 2, 2, -3, 0.0},
    {0, 0, 3, 2, 2, -3, 0.0},
    {2, -1, 0, 2, 2, -3, 0.0},
};

double Cubic(double t, double c0, double c1, double c2, double c3) {
  return ((c3 * t + c2) * t + c1) * t + c0;
}

// fmod keeps the sign of its argument, so a negative remainder needs one more turn: −0.5 becomes
// about 5.783.
double Reduce(double angle) {
  angle = std::fmod(angle, kTwoPi);
  return angle < 0.0 ? angle + kTwoPi : angle;
}

double Centuries(double jde) { return (jde - kJ2000) / 36525.0; }

}  // namespace

double ApproximateInstant(int year, int season) {
  // The table row and the origin of Y must be chosen together, since each polynomial is fitted to
  // its own origin. Year 1000 still uses the first table with Y = 1; year 1001 uses the second
  // with Y = −0.999.
  const bool early = year >= -1000 && year <= 1000;
  const double y = early ? year / 1000.0 : (year - 2000) / 1000.0;
  const double* a = kMeanInstant[early ? 0 : 1][season];
  const double jde0 = (((a[4] * y + a[3]) * y + a[2]) * y + a[1]) * y + a[0];

  const double t = Centuries(jde0);
  const double w = (35999.373 * t - 2.47) * kRadiansPerDegree;
  // The Sun's speed relative to its mean. It stays between about 0.967 and 1.034, so the division
  // below cannot come near zero.
  const double dl = 1.0 + 0.0334 * std::cos(w) + 0.0007 * std::cos(2.0 * w);
  double s = 0.0;
  for (const PeriodicTerm& p : kPeriodicTerms)
    s += p.a * std::cos((p.b + p.c * t) * kRadiansPerDegree);
  // The sum is in units of 0.00001 day. The amplitudes add up to 1978, so the correction stays
  // below about 0.0205 day, or half an hour.
  return jde0 + 0.00001 * s / dl;
}

double NutationInLongitude(double jde) {
  const double t = Centuries(jde);
  const double d = Cubic(t, 297.85036, 445267.111480, -0.0019142, 1.0 / 189474.0);
  const double m = Cubic(t, 357.52772, 35999.050340, -0.0001603, -1.0 / 300000.0);
  const double mp = Cubic(t, 134.96298, 477198.867398, 0.0086972, 1.0 / 56250.0);
  const double f = Cubic(t, 93.27191, 483202.017538, -0.0036825, 1.0 / 327270.0);
  const double om = Cubic(t, 125.04452, -1934.136261, 0.0020708, 1.0 / 450000.0);
  double sum = 0.0;  // 0.0001″
  for (const NutationTerm& n : kNutationTerms) {
    // The five arguments are in degrees and grow without reduction; only their combination is
    // converted, just before the sine.
    const double arg = (n.d * d + n.m * m + n.mp * mp + n.f * f + n.om * om) * kRadiansPerDegree;
    sum += (n.s0 + n.s1 * t) * std::sin(arg);
  }
  return sum * 0.0001 * kRadiansPerArcsecond;
}

double ApparentSolarLongitude(const c_EarthSeries& earth, double jde) {
  // The series count time in millennia of 365250 days, while the corrections below use centuries
  // of 36525 days. Mixing the two would put the place off by a factor of ten in time.
  const EarthPosition e = earth.Evaluate((jde - kJ2000) / 365250.0);
  const double t = Centuries(jde);
  // The geocentric Sun is opposite the heliocentric Earth.
  double lambda = Reduce(e.longitude + kPi);
  const double beta = -e.latitude;
  // Aberration at a radius of 1 takes off 20.49″, which the Sun covers in about 8.3 minutes, so
  // leaving it out would shift each season by that much.
  lambda += NutationInLongitude(jde) - 20.4898 * kRadiansPerArcsecond / e.radius;
  // From the VSOP87 dynamical frame to FK5.
  const double lp = lambda - (1.397 * t + 0.00031 * t * t) * kRadiansPerDegree;
  // With the Sun's latitude near zero the tangent almost vanishes and about −0.09″ remains. That
  // is some two seconds of time, more than the search tolerance.
  lambda += (-0.09033 + 0.03916 * (std::cos(lp) + std::sin(lp)) * std::tan(beta)) *
            kRadiansPerArcsecond;
  // The corrections can carry the angle past either end of the circle, so it is reduced again. A
  // zero radius gives an infinite aberration and ends here as NaN, which the search tests for.
  return std::isfinite(lambda) ? Reduce(lambda) : std::nan("");
}

std::optional<double> SeasonStartInstant(const c_EarthSeries& earth, int year, int season) {
  // The season is checked before ApproximateInstant, which uses it as a table index without a
  // check of its own.
  if (!earth.Usable() || season < 0 || season >= kSeasonCount) return std::nullopt;
  const double estimate = ApproximateInstant(year, season);
  const double target = season * (kPi / 2.0);
  double jde = estimate;
  for (int step = 0; step < kMaxSteps; ++step) {
    const double lambda = ApparentSolarLongitude(earth, jde);
    if (std::isnan(lambda)) return std::nullopt;
    // Takes the shorter way round. For spring the target is 0, and a longitude of 6.27 gives about
    // +0.013, a step of 0.77 day forward, instead of −6.27, almost a year back.
    double d = std::remainder(target - lambda, kTwoPi);  // −π..π
    if (d == -kPi) d = kPi;
    // The step assumes the mean speed, while the true one differs by up to about 3.4%, so each
    // pass leaves only a few hundredths of the former error.
    const double change = d * kDaysPerRadian;
    jde += change;
    // The test follows the addition, so the returned instant already includes the last, sub-second
    // correction.
    if (std::fabs(change) < kSecond) {
      if (std::fabs(jde - estimate) > kMaxDriftDays) return std::nullopt;
      return jde;
    }
  }
  return std::nullopt;
}

double UniversalFromDynamical(double jde) { return UniversalFromTerrestrial(jde); }

std::optional<double> SeasonStartUniversal(const c_EarthSeries& earth, int year, int season) {
  std::optional<double> jde = SeasonStartInstant(earth, year, season);
  if (!jde) return std::nullopt;
  return UniversalFromDynamical(*jde);
}

CivilInstant CivilInstantOf(double julianDate) {
  // Julian days begin at noon, so midnight lies at .5. For 2451545.0, noon on 1 January 2000, this
  // gives 2451544.5 and a fraction of 0.5.
  const double j0 = std::floor(julianDate - 0.5) + 0.5;
  c_Date date;
  date.SetFromJulianDate(j0);
  return {date.GetYear(), date.GetMonth(), date.GetDay(), julianDate - j0};
}

CivilMinute CivilMinuteOf(double julianDate) {
  CivilInstant c = CivilInstantOf(julianDate);
  long minutes = std::lround(c.fraction * 1440.0);
  if (minutes == 1440) {  // rounds up into the next day
    // Starts again from the exact next midnight, so the date class carries the change of month or
    // year: late on 31 December becomes 1 January at 0:00.
    c = CivilInstantOf(std::floor(julianDate - 0.5) + 1.5);
    minutes = 0;
  }
  return {c.year, c.month, c.day, static_cast<int>(minutes / 60), static_cast<int>(minutes % 60)};
}

}  // namespace korvel::season
