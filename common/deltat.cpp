#include "common/deltat.h"

#include <cmath>
#include <cstdint>

namespace korvel {
namespace {

constexpr int kFirstYear = 1620;
constexpr int kYears = 406;  // 1620 to 2025

// ΔT at the start of each year, in units of 0.01 s; observed through 2025 (the rows from 2004
// on were once forecasts, up to 5 s too large by 2013, and are now the observed values).
constexpr std::int16_t kDeltaT[kYears] = {
    12400, 11900, 11500, 11000, 10600, 10200, 9800, 9500, 9100, 8800,  // 1620
    8500,  8200,  7900,  7700,  7400,  7200,  7000, 6700, 6500, 6300,  // 1630
    6200,  6000,  5800,  5700,  5500,  5400,  5300, 5100, 5000, 4900,  // 1640
    4800,  4700,  4600,  4500,  4400,  4300,  4200, 4100, 4000, 3800,  // 1650
    3700,  3600,  3500,  3400,  3300,  3200,  3100, 3000, 2800, 2700,  // 1660
    2600,  2500,  2400,  2300,  2200,  2100,  2000, 1900, 1800, 1700,  // 1670
    1600,  1500,  1400,  1400,  1300,  1200,  1200, 1100, 1100, 1000,  // 1680
    1000,  1000,  900,   900,   900,   900,   900,  900,  900,  900,   // 1690
    900,   900,   900,   900,   900,   900,   900,  900,  1000, 1000,  // 1700
    1000,  1000,  1000,  1000,  1000,  1000,  1000, 1100, 1100, 1100,  // 1710
    1100,  1100,  1100,  1100,  1100,  1100,  1100, 1100, 1100, 1100,  // 1720
    1100,  1100,  1100,  1100,  1200,  1200,  1200, 1200, 1200, 1200,  // 1730
    1200,  1200,  1200,  1200,  1300,  1300,  1300, 1300, 1300, 1300,  // 1740
    1300,  1400,  1400,  1400,  1400,  1400,  1400, 1400, 1500, 1500,  // 1750
    1500,  1500,  1500,  1500,  1500,  1600,  1600, 1600, 1600, 1600,  // 1760
    1600,  1600,  1600,  1600,  1600,  1700,  1700, 1700, 1700, 1700,  // 1770
    1700,  1700,  1700,  1700,  1700,  1700,  1700, 1700, 1700, 1700,  // 1780
    1700,  1700,  1600,  1600,  1600,  1600,  1500, 1500, 1400, 1400,  // 1790
    1370,  1340,  1310,  1290,  1270,  1260,  1250, 1250, 1250, 1250,  // 1800
    1250,  1250,  1250,  1250,  1250,  1250,  1250, 1240, 1230, 1220,  // 1810
    1200,  1170,  1140,  1110,  1060,  1020,  960,  910,  860,  800,   // 1820
    750,   700,   660,   630,   600,   580,   570,  560,  560,  560,   // 1830
    570,   580,   590,   610,   620,   630,   650,  660,  680,  690,   // 1840
    710,   720,   730,   740,   750,   760,   770,  770,  780,  780,   // 1850
    788,   782,   754,   697,   640,   602,   541,  410,  292,  182,   // 1860
    161,   10,    -102,  -128,  -269,  -324,  -364, -454, -471, -511,  // 1870
    -540,  -542,  -520,  -546,  -546,  -579,  -563, -564, -580, -566,  // 1880
    -587,  -601,  -619,  -664,  -644,  -647,  -609, -576, -466, -374,  // 1890
    -272,  -154,  -2,    124,   264,   386,   537,  614,  775,  913,   // 1900
    1046,  1153,  1336,  1465,  1601,  1720,  1824, 1906, 2025, 2095,  // 1910
    2116,  2225,  2241,  2303,  2349,  2362,  2386, 2449, 2434, 2408,  // 1920
    2402,  2400,  2387,  2395,  2386,  2393,  2373, 2392, 2396, 2402,  // 1930
    2433,  2483,  2530,  2570,  2624,  2677,  2728, 2778, 2825, 2871,  // 1940
    2915,  2957,  2997,  3036,  3072,  3107,  3135, 3168, 3218, 3268,  // 1950
    3315,  3359,  3400,  3447,  3503,  3573,  3654, 3743, 3829, 3920,  // 1960
    4018,  4117,  4223,  4337,  4449,  4548,  4646, 4752, 4853, 4959,  // 1970
    5054,  5138,  5217,  5296,  5379,  5434,  5487, 5532, 5582, 5630,  // 1980
    5686,  5757,  5831,  5912,  5998,  6078,  6163, 6230, 6297, 6347,  // 1990
    6383,  6409,  6430,  6446,  6457,  6469,  6485, 6515, 6546, 6578,  // 2000
    6607,  6632,  6660,  6691,  6728,  6764,  6810, 6859, 6897, 6922,  // 2010
    6936,  6936,  6929,  6920,  6917,  6914,                           // 2020
};

constexpr int kLastYear = kFirstYear + kYears - 1;
constexpr double kPredictionYears = 100.0;  // from the last observed year to the parabola

// Besselian interpolation in the yearly table, in units of 0.01 s.  Each higher difference is
// used only where the table has the neighbours it needs.
double InterpolateTable(double year) {
  const double whole = std::floor(year);
  const double p = year - whole;
  const int i = static_cast<int>(whole) - kFirstYear;
  double a = kDeltaT[i];
  if (i + 1 >= kYears) return a;
  a += p * (kDeltaT[i + 1] - kDeltaT[i]);
  if (i - 1 < 0 || i + 2 >= kYears) return a;

  double d[5];
  for (int k = 0; k < 5; ++k) {
    const int j = i - 2 + k;
    d[k] = (j < 0 || j + 1 >= kYears) ? 0.0 : double(kDeltaT[j + 1] - kDeltaT[j]);
  }
  for (int k = 0; k < 4; ++k) d[k] = d[k + 1] - d[k];
  double b = 0.25 * p * (p - 1.0);
  a += b * (d[1] + d[2]);
  if (i + 2 >= kYears) return a;

  for (int k = 0; k < 3; ++k) d[k] = d[k + 1] - d[k];
  b = 2.0 * b / 3.0;
  a += (p - 0.5) * b * d[1];
  if (i - 2 < 0 || i + 3 > kYears) return a;

  for (int k = 0; k < 2; ++k) d[k] = d[k + 1] - d[k];
  b = 0.125 * b * (p + 1.0) * (p - 2.0);
  a += b * (d[0] + d[1]);
  return a;
}

// The long-term parabola of Morrison and Stephenson (2004), seconds, and its slope per year.
double LongTermParabola(double year) {
  const double u = (year - 1820.0) / 100.0;
  return -20.0 + 32.0 * u * u;
}
double LongTermSlope(double year) { return 0.64 * (year - 1820.0) / 100.0; }

// After the last observed year: a cubic that starts with the last observed value and slope and
// meets the long-term parabola, value and slope, a century later; the parabola after that.
// The Earth's rotation cannot be forecast to better than seconds a decade out, so the curve
// only has to be smooth and sensible, not exact.
double Prediction(double year) {
  const double start = kLastYear, join = kLastYear + kPredictionYears;
  if (year >= join) return LongTermParabola(year);
  const double p0 = 0.01 * kDeltaT[kYears - 1];
  const double m0 = 0.01 * (kDeltaT[kYears - 1] - kDeltaT[kYears - 2]) * kPredictionYears;
  const double p1 = LongTermParabola(join);
  const double m1 = LongTermSlope(join) * kPredictionYears;
  const double s = (year - start) / kPredictionYears, s2 = s * s, s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * p0 + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * p1 +
         (s3 - s2) * m1;
}

}  // namespace

double DeltaTSeconds(double year) {
  if (!std::isfinite(year)) return std::nan("");
  if (year > kLastYear) return Prediction(year);
  if (year < 948.0) {
    const double b = (year - 2000.0) / 100.0 + 3.75;
    return 35.0 * b * b + 40.0;
  }
  if (year < kFirstYear) {
    const double b = (year - 2000.0) / 100.0;
    return (23.58 * b + 100.3) * b + 101.6;
  }
  double seconds = 0.01 * InterpolateTable(year);
  // The table's older values assume a lunar tidal acceleration of −26″/cy²; bring them to
  // −25.8″/cy², the value the lunar theory uses.
  if (year < 1955.0) seconds -= 1.82e-5 * (year - 1955.0) * (year - 1955.0);
  return seconds;
}

double DeltaTYearOfJulianDate(double julianDate) { return 2000.0 + (julianDate - 2451545.0) / 365.25; }

double TerrestrialFromUniversal(double julianDateUt) {
  return julianDateUt + DeltaTSeconds(DeltaTYearOfJulianDate(julianDateUt)) / 86400.0;
}

double UniversalFromTerrestrial(double julianDateTt) {
  // ΔT is taken at the universal instant, as TerrestrialFromUniversal takes it; it changes by
  // well under a second a day, so a few fixed-point steps settle it.
  double ut = julianDateTt;
  for (int i = 0; i < 3; ++i)
    ut = julianDateTt - DeltaTSeconds(DeltaTYearOfJulianDate(ut)) / 86400.0;
  return ut;
}

}  // namespace korvel
