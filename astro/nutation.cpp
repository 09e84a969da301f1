// The 1980 IAU theory of nutation (the published 106-term series) and the application of
// nutation to a vector.
#include <cmath>
#include <cstdint>

#include "astro/ephemeris.h"

namespace korvel::astro {
namespace {

// Multipliers of l, l′, F, D, Ω; longitude sine coefficient in 0.0001″ and its time part in
// 0.00001″ per Julian century; obliquity cosine coefficient and its time part likewise.
// The principal term (Ω alone) is evaluated apart.
constexpr std::int16_t kNutationTerms[105][9] = {
    {0, 0, 0, 0, 2, 2062, 2, -895, 5},
    {-2, 0, 2, 0, 1, 46, 0, -24, 0},
    {2, 0, -2, 0, 0, 11, 0, 0, 0},
    {-2, 0, 2, 0, 2, -3, 0, 1, 0},
    {1, -1, 0, -1, 0, -3, 0, 0, 0},
    {0, -2, 2, -2, 1, -2, 0, 1, 0},
    {2, 0, -2, 0, 1, 1, 0, 0, 0},
    {0, 0, 2, -2, 2, -13187, -16, 5736, -31},
    {0, 1, 0, 0, 0, 1426, -34, 54, -1},
    {0, 1, 2, -2, 2, -517, 12, 224, -6},
    {0, -1, 2, -2, 2, 217, -5, -95, 3},
    {0, 0, 2, -2, 1, 129, 1, -70, 0},
    {2, 0, 0, -2, 0, 48, 0, 1, 0},
    {0, 0, 2, -2, 0, -22, 0, 0, 0},
    {0, 2, 0, 0, 0, 17, -1, 0, 0},
    {0, 1, 0, 0, 1, -15, 0, 9, 0},
    {0, 2, 2, -2, 2, -16, 1, 7, 0},
    {0, -1, 0, 0, 1, -12, 0, 6, 0},
    {-2, 0, 0, 2, 1, -6, 0, 3, 0},
    {0, -1, 2, -2, 1, -5, 0, 3, 0},
    {2, 0, 0, -2, 1, 4, 0, -2, 0},
    {0, 1, 2, -2, 1, 4, 0, -2, 0},
    {1, 0, 0, -1, 0, -4, 0, 0, 0},
    {2, 1, 0, -2, 0, 1, 0, 0, 0},
    {0, 0, -2, 2, 1, 1, 0, 0, 0},
    {0, 1, -2, 2, 0, -1, 0, 0, 0},
    {0, 1, 0, 0, 2, 1, 0, 0, 0},
    {-1, 0, 0, 1, 1, 1, 0, 0, 0},
    {0, 1, 2, -2, 0, -1, 0, 0, 0},
    {0, 0, 2, 0, 2, -2274, -2, 977, -5},
    {1, 0, 0, 0, 0, 712, 1, -7, 0},
    {0, 0, 2, 0, 1, -386, -4, 200, 0},
    {1, 0, 2, 0, 2, -301, 0, 129, -1},
    {1, 0, 0, -2, 0, -158, 0, -1, 0},
    {-1, 0, 2, 0, 2, 123, 0, -53, 0},
    {0, 0, 0, 2, 0, 63, 0, -2, 0},
    {1, 0, 0, 0, 1, 63, 1, -33, 0},
    {-1, 0, 0, 0, 1, -58, -1, 32, 0},
    {-1, 0, 2, 2, 2, -59, 0, 26, 0},
    {1, 0, 2, 0, 1, -51, 0, 27, 0},
    {0, 0, 2, 2, 2, -38, 0, 16, 0},
    {2, 0, 0, 0, 0, 29, 0, -1, 0},
    {1, 0, 2, -2, 2, 29, 0, -12, 0},
    {2, 0, 2, 0, 2, -31, 0, 13, 0},
    {0, 0, 2, 0, 0, 26, 0, -1, 0},
    {-1, 0, 2, 0, 1, 21, 0, -10, 0},
    {-1, 0, 0, 2, 1, 16, 0, -8, 0},
    {1, 0, 0, -2, 1, -13, 0, 7, 0},
    {-1, 0, 2, 2, 1, -10, 0, 5, 0},
    {1, 1, 0, -2, 0, -7, 0, 0, 0},
    {0, 1, 2, 0, 2, 7, 0, -3, 0},
    {0, -1, 2, 0, 2, -7, 0, 3, 0},
    {1, 0, 2, 2, 2, -8, 0, 3, 0},
    {1, 0, 0, 2, 0, 6, 0, 0, 0},
    {2, 0, 2, -2, 2, 6, 0, -3, 0},
    {0, 0, 0, 2, 1, -6, 0, 3, 0},
    {0, 0, 2, 2, 1, -7, 0, 3, 0},
    {1, 0, 2, -2, 1, 6, 0, -3, 0},
    {0, 0, 0, -2, 1, -5, 0, 3, 0},
    {1, -1, 0, 0, 0, 5, 0, 0, 0},
    {2, 0, 2, 0, 1, -5, 0, 3, 0},
    {0, 1, 0, -2, 0, -4, 0, 0, 0},
    {1, 0, -2, 0, 0, 4, 0, 0, 0},
    {0, 0, 0, 1, 0, -4, 0, 0, 0},
    {1, 1, 0, 0, 0, -3, 0, 0, 0},
    {1, 0, 2, 0, 0, 3, 0, 0, 0},
    {1, -1, 2, 0, 2, -3, 0, 1, 0},
    {-1, -1, 2, 2, 2, -3, 0, 1, 0},
    {-2, 0, 0, 0, 1, -2, 0, 1, 0},
    {3, 0, 2, 0, 2, -3, 0, 1, 0},
    {0, -1, 2, 2, 2, -3, 0, 1, 0},
    {1, 1, 2, 0, 2, 2, 0, -1, 0},
    {-1, 0, 2, -2, 1, -2, 0, 1, 0},
    {2, 0, 0, 0, 1, 2, 0, -1, 0},
    {1, 0, 0, 0, 2, -2, 0, 1, 0},
    {3, 0, 0, 0, 0, 2, 0, 0, 0},
    {0, 0, 2, 1, 2, 2, 0, -1, 0},
    {-1, 0, 0, 0, 2, 1, 0, -1, 0},
    {1, 0, 0, -4, 0, -1, 0, 0, 0},
    {-2, 0, 2, 2, 2, 1, 0, -1, 0},
    {-1, 0, 2, 4, 2, -2, 0, 1, 0},
    {2, 0, 0, -4, 0, -1, 0, 0, 0},
    {1, 1, 2, -2, 2, 1, 0, -1, 0},
    {1, 0, 2, 2, 1, -1, 0, 1, 0},
    {-2, 0, 2, 4, 2, -1, 0, 1, 0},
    {-1, 0, 4, 0, 2, 1, 0, 0, 0},
    {1, -1, 0, -2, 0, 1, 0, 0, 0},
    {2, 0, 2, -2, 1, 1, 0, -1, 0},
    {2, 0, 2, 2, 2, -1, 0, 0, 0},
    {1, 0, 0, 2, 1, -1, 0, 0, 0},
    {0, 0, 4, -2, 2, 1, 0, 0, 0},
    {3, 0, 2, -2, 2, 1, 0, 0, 0},
    {1, 0, 2, -2, 0, -1, 0, 0, 0},
    {0, 1, 2, 0, 1, 1, 0, 0, 0},
    {-1, -1, 0, 2, 1, 1, 0, 0, 0},
    {0, 0, -2, 0, 1, -1, 0, 0, 0},
    {0, 0, 2, -1, 2, -1, 0, 0, 0},
    {0, 1, 0, 2, 0, -1, 0, 0, 0},
    {1, 0, -2, -2, 0, -1, 0, 0, 0},
    {0, -1, 2, 0, 1, -1, 0, 0, 0},
    {1, 1, 0, -2, 1, -1, 0, 0, 0},
    {1, 0, -2, 2, 0, -1, 0, 0, 0},
    {2, 0, 0, 2, 0, 1, 0, 0, 0},
    {0, 0, 2, 4, 2, -1, 0, 0, 0},
    {0, 1, 0, 1, 0, 1, 0, 0, 0},
};

// A fundamental argument in radians: the constant and linear parts are reduced to one circle
// before the slower terms are added, which keeps the precision far from J2000.
double Argument(double c0, double c1, double c2, double c3, double t) {
  // fmod keeps the sign, so dates before J2000 may give a negative angle; that does no harm, as
  // the results go into sines and cosines.
  const double linear = std::fmod(c0 + c1 * t, kArcsecondsPerCircle);
  return (linear + (c2 + c3 * t) * t * t) * kRadiansPerArcsecond;
}

}  // namespace

// Fills in the nutation in longitude and obliquity for jdTt by summing the table and then the
// principal term. The fields in s double as a cache of one instant, keyed by nutationJdTt.
void Nutation(PositionState& s, double jdTt) {
  // The match is exact: a date that differs in the last bit is computed afresh, and so is NaN,
  // which equals nothing.
  if (jdTt == s.nutationJdTt) return;
  const double t = (jdTt - kJ2000) / 36525.0;
  // The coefficients are arcseconds, for rising powers of t in Julian centuries; Argument returns
  // radians.
  const double l = Argument(485866.733, 1717915922.633, 31.31, 0.064, t);
  const double lp = Argument(1287099.804, 129596581.224, -0.577, -0.012, t);
  const double f = Argument(335778.877, 1739527263.137, -13.257, 0.011, t);
  const double d = Argument(1072261.307, 1602961601.328, -6.891, 0.019, t);
  const double om = Argument(450160.28, -6962890.539, 7.455, 0.008, t);
  // Same order as the first five table columns, since the inner loop pairs them by index: {0, 0,
  // 2, -2, 2} stands for 2F - 2D + 2Ω.
  const double args[5] = {l, lp, f, d, om};

  // Smallest terms first, so that they are not lost against the large ones.
  double longitude = 0.0, obliquity = 0.0;
  // The table's time parts are in units ten times finer than its coefficients. For the row with
  // -13187 and -16, t = 1 gives -13187 - 1.6 = -13188.6, or -1.31886″.
  const double tenth = t / 10.0;
  // 104 is the last index of the 105-row table, so this start must follow the table's size.
  for (int i = 104; i >= 0; --i) {
    const std::int16_t* row = kNutationTerms[i];
    double arg = 0.0;
    for (int k = 0; k < 5; ++k) arg += row[k] * args[k];
    if (row[5] != 0 || row[6] != 0) longitude += (row[5] + row[6] * tenth) * std::sin(arg);
    // A row with both obliquity columns zero skips the cosine, as it would add nothing.
    if (row[7] != 0 || row[8] != 0) obliquity += (row[7] + row[8] * tenth) * std::cos(arg);
  }
  // The Ω term is the largest, about -17.2″ in longitude and 9.2″ in obliquity, so it is added
  // last. Its time parts are already in 0.0001″, hence t and not tenth.
  longitude += (-171996.0 - 174.2 * t) * std::sin(om);
  obliquity += (92025.0 + 8.9 * t) * std::cos(om);

  // This date and the two angles must change together: the early return above relies on the angles
  // whenever the date matches.
  s.nutationJdTt = jdTt;
  s.nutationLongitudeRadians = longitude * 0.0001 * kRadiansPerArcsecond;
  s.nutationObliquityRadians = obliquity * 0.0001 * kRadiansPerArcsecond;
}

// Turns v in place from the mean equator of date to the true one by three rotations, which keep
// its length. It also leaves the nutation for jdTt in s.
void ApplyNutation(PositionState& s, Vector& v, double jdTt) {
  const double eps = Obliquity(s, jdTt);
  Nutation(s, jdTt);
  // These fields may belong to another date until Nutation has run, so they are read after the
  // call.
  const double dpsi = s.nutationLongitudeRadians;
  const double epsTrue = eps + s.nutationObliquityRadians;
  // Equator of date to the mean ecliptic, along it by Δψ, back to the true equator.
  const double ce = std::cos(eps), se = std::sin(eps);
  const double y1 = ce * v[1] + se * v[2];
  const double z1 = -se * v[1] + ce * v[2];
  const double cp = std::cos(dpsi), sp = std::sin(dpsi);
  // Turning about the ecliptic pole leaves z1 alone. The vector {1, 0, 0} becomes {cos Δψ, sin Δψ,
  // 0} here, a shift of Δψ in longitude.
  const double x2 = cp * v[0] - sp * y1;
  const double y2 = sp * v[0] + cp * y1;
  const double ct = std::cos(epsTrue), st = std::sin(epsTrue);
  // The way back uses the true obliquity; were both nutation angles zero, it would just undo the
  // first rotation. v is overwritten last because the steps above still read its old components.
  v = {x2, ct * y2 - st * z1, st * y2 + ct * z1};
}

}  // namespace korvel::astro
