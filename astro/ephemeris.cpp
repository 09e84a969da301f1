/*
 * Computes where the Sun or the Moon stands for an observer at one instant, from series to
 * refracted altitude. SetInstant comes first; SunApparent also needs EarthPosition run for s.jdTt,
 * because its rates compare s.earth with the Earth one light time earlier, while MoonApparent sums
 * its own series. Both bring the direction to the true equator of date and finish in
 * HorizonCoordinates. PositionState carries the results and caches the obliquity by instant, so
 * the place, rate and altitude fields describe whichever body was evaluated last.
 */
#include "astro/ephemeris.h"

#include <cmath>

#include "astro/series.h"
#include "common/deltat.h"

namespace korvel::astro {
namespace {

constexpr double kEarthRadiusAu = kEarthEquatorialRadiusM / 1000.0 / kAstronomicalUnitKm;
constexpr double kLightDaysPerAu = 0.005775518330577741;
constexpr double kDiurnalAberration = 1.5472e-6;  // radians: equatorial rotation speed / c
constexpr double kObliquityJ2000Arcseconds = 84381.406173;

// Polynomial with coefficients highest power first.
template <int N>
double Horner(const double (&c)[N], double x) {
  double sum = c[0];
  for (int i = 1; i < N; ++i) sum = sum * x + c[i];
  return sum;
}

// tau is in Julian millennia from J2000. Block k is a sum of cosines scaled by tau^k, so the
// blocks must stand in order of rising power.
double SumVsop(const VsopSeries& series, double tau) {
  double total = 0.0, power = 1.0;
  for (int k = 0; k < series.count; ++k) {
    double sum = 0.0;
    const VsopPower& p = series.powers[k];
    for (int i = 0; i < p.count; ++i)
      sum += p.terms[i].amplitude * std::cos(p.terms[i].phase + p.terms[i].frequency * tau);
    total += sum * power;
    power *= tau;
  }
  return total;
}

// t is in Julian centuries, not the millennia SumVsop takes. The result keeps the amplitudes'
// unit: MoonGeocentric reads arcseconds for the angles and kilometres for the distance.
double SumElp(const ElpSeries& series, double t) {
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
  double total = 0.0, power = 1.0;
  for (int k = 0; k < series.count; ++k) {
    double sum = 0.0;
    const ElpPower& p = series.powers[k];
    for (int i = 0; i < p.count; ++i) {
      const double* f = p.terms[i].phase;
      sum += p.terms[i].amplitude * std::sin(f[0] + f[1] * t + f[2] * t2 + f[3] * t3 + f[4] * t4);
    }
    total += sum * power;
    power *= t;
  }
  return total;
}

// Frame rotations: about x by a (equator to ecliptic for a = ε), about z by a (longitudes less a).
void RotateX(Vector& v, double a) {
  const double c = std::cos(a), s = std::sin(a);
  v = {v[0], c * v[1] + s * v[2], -s * v[1] + c * v[2]};
}
void RotateZ(Vector& v, double a) {
  const double c = std::cos(a), s = std::sin(a);
  v = {c * v[0] + s * v[1], -s * v[0] + c * v[1], v[2]};
}

double Length(const Vector& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Needed for differences of right ascension across 0h: 0.1 − 6.2 = −6.1 becomes about 0.18. fmod
// leaves a value within one turn of zero, so a single correction is enough.
double WrapSigned(double a) {  // into (−π, π]
  a = std::fmod(a, kTwoPi);
  if (a <= -kPi) a += kTwoPi;
  if (a > kPi) a -= kTwoPi;
  return a;
}

double RightAscension(const Vector& v) {
  const double a = std::atan2(v[1], v[0]);
  return a < 0.0 ? a + kTwoPi : a;
}
double Declination(const Vector& v) { return std::asin(v[2] / Length(v)); }

// Equatorial rectangular coordinates from ecliptic polar ones with obliquity eps.
Vector EquatorialFromEcliptic(double longitude, double latitude, double radius, double eps) {
  const double cb = std::cos(latitude);
  Vector v{radius * cb * std::cos(longitude), radius * cb * std::sin(longitude),
           radius * std::sin(latitude)};
  RotateX(v, -eps);
  return v;
}

// Moon on the true equator and equinox of date (unit vector) at jdTt.
Vector MoonApparentDirection(PositionState& s, double jdTt, double& geometricDistanceAu) {
  const EclipticPlace moon = MoonGeocentric(jdTt);
  geometricDistanceAu = moon.distanceAu;
  // An angle in radians in spite of its name: the longitude correction for the Moon's motion while
  // its light travels. At 384400 km it is −0.0118° × 6378/384400, about −0.7″.
  const double lightTime =
      -0.0118 / kDegreesPerRadian * kEarthRadiusAu / moon.distanceAu;
  Vector v = EquatorialFromEcliptic(moon.longitudeRadians + lightTime, moon.latitudeRadians, 1.0,
                                    Obliquity(s, jdTt));
  ApplyNutation(s, v, jdTt);
  return v;
}

// Diurnal aberration, diurnal parallax, altitude and refraction; keeps the aberrated place for
// a horizon estimate.
void HorizonCoordinates(PositionState& s, const ObserverSite& site, double ra, double dec,
                        double distanceAu) {
  const double theta =
      SiderealTime(s, s.jdUt, site.longitudeDegrees) / 240.0 / kDegreesPerRadian;
  const double rho = site.geocentricRadius;
  const double geoLat = site.geocentricLatitudeDegrees / kDegreesPerRadian;
  const double cosGeoLat = std::cos(geoLat);

  double hourAngle = theta - ra;
  const double cosDec = std::cos(dec);
  if (cosDec != 0.0) ra += kDiurnalAberration * rho * cosGeoLat * std::cos(hourAngle) / cosDec;
  dec += kDiurnalAberration * rho * cosGeoLat * std::sin(dec) * std::sin(hourAngle);

  s.siderealRadians = theta;
  s.estimateRightAscensionRadians = ra;
  s.estimateDeclinationRadians = dec;

  if (distanceAu <= 1758.8) {
    // d is in equatorial Earth radii, the unit of rho, so the observer's position can be
    // subtracted directly. For the Moon at 60 radii the shift reaches about 1°, for the Sun about
    // 9″.
    const double d = distanceAu * kAstronomicalUnitKm / (0.001 * kEarthEquatorialRadiusM);
    const Vector v{d * cosDec * std::cos(ra) - rho * cosGeoLat * std::cos(theta),
                   d * cosDec * std::sin(ra) - rho * cosGeoLat * std::sin(theta),
                   d * std::sin(dec) - rho * std::sin(geoLat)};
    ra = RightAscension(v);
    dec = Declination(v);
  }

  // The horizon is square to the geodetic vertical, so altitude takes the geodetic latitude; the
  // geocentric one served to place the observer.
  const double lat = site.latitudeDegrees / kDegreesPerRadian;
  hourAngle = theta - ra;
  const double sinAlt =
      std::sin(dec) * std::sin(lat) + std::cos(dec) * std::cos(hourAngle) * std::cos(lat);
  const double altitude = std::asin(std::fmax(-1.0, std::fmin(1.0, sinAlt))) * kDegreesPerRadian;
  // The north component is the first argument and the east one the second, so azimuth runs from
  // east (0) through north (π/2), not from north.
  s.azimuthRadians =
      std::atan2(std::sin(dec) * std::cos(lat) - std::cos(dec) * std::cos(hourAngle) * std::sin(lat),
                 -std::cos(dec) * std::sin(hourAngle));
  s.trueAltitudeDegrees = altitude;
  s.altitudeDegrees = altitude + Refraction(altitude);
}

}  // namespace

ObserverSite MakeObserver(double latitudeDegrees, double longitudeDegrees, double heightMetres,
                          double twilightAltitudeDegrees) {
  ObserverSite site;
  site.latitudeDegrees = latitudeDegrees;
  site.longitudeDegrees = longitudeDegrees;
  site.heightMetres = heightMetres;
  site.twilightAltitudeDegrees = twilightAltitudeDegrees;
  const double phi = latitudeDegrees / kDegreesPerRadian;
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  const double flat = (1.0 - kEarthFlattening) * (1.0 - kEarthFlattening);
  const double q = 1.0 / std::sqrt(cosPhi * cosPhi + flat * sinPhi * sinPhi);
  // a·cos φ is the observer's distance from the Earth's axis and b·sin φ the distance from the
  // equatorial plane. At latitude 45° and height 0 they give a geocentric latitude near 44.81° and
  // a radius near 0.9983.
  const double a = kEarthEquatorialRadiusM * q + heightMetres;
  const double b = kEarthEquatorialRadiusM * flat * q + heightMetres;
  const double rho = std::sqrt(a * a * cosPhi * cosPhi + b * b * sinPhi * sinPhi);
  double geocentric = std::acos(std::fmin(1.0, a * cosPhi / rho)) * kDegreesPerRadian;
  if (phi < 0.0) geocentric = -geocentric;
  site.geocentricLatitudeDegrees = geocentric;
  site.geocentricRadius = rho / kEarthEquatorialRadiusM;
  return site;
}

void SetInstant(PositionState& s, double jdUt) {
  s.jdUt = jdUt;
  s.jdTt = TerrestrialFromUniversal(jdUt);
}

Vector EarthHeliocentric(double jdTt) {
  const double tau = (jdTt - kJ2000) / 365250.0;
  const double l = SumVsop(kEarthLongitude, tau);
  const double b = SumVsop(kEarthLatitude, tau);
  const double r = SumVsop(kEarthRadius, tau);
  return EquatorialFromEcliptic(l, b, r, kObliquityJ2000Arcseconds * kRadiansPerArcsecond);
}

void EarthPosition(PositionState& s, double jdTt) {
  s.earth = EarthHeliocentric(jdTt);
  Vector ecliptic = s.earth;
  RotateX(ecliptic, kObliquityJ2000Arcseconds * kRadiansPerArcsecond);
  s.earthRadiusAu = Length(ecliptic);
  // RightAscension is just the angle in the xy plane, so on an ecliptic vector it yields the
  // longitude, with negative angles moved up a turn.
  s.earthLongitudeRadians = RightAscension(ecliptic);
  s.earthLatitudeRadians = std::asin(ecliptic[2] / s.earthRadiusAu);
}

EclipticPlace MoonGeocentric(double jdTt) {
  const double t = (jdTt - kJ2000) / 36525.0;
  const double* w = kMoonMeanLongitude;
  const double meanLongitude = w[0] + t * (w[1] + t * (w[2] + t * (w[3] + t * w[4])));
  // From the J2000 departure point to the mean equinox of date.
  const double precession =
      t * (5029.0966 - 0.29965 + t * (1.1120 + t * (0.000077 - 0.00002353 * t))) *
      kRadiansPerArcsecond;
  const double longitude =
      meanLongitude + SumElp(kMoonLongitude, t) * kRadiansPerArcsecond + precession;
  const double latitude = SumElp(kMoonLatitude, t) * kRadiansPerArcsecond;
  const double distanceKm = SumElp(kMoonDistance, t);
  // fmod keeps the sign, so the longitude can be negative; the sines and cosines later taken of it
  // are unaffected.
  return {std::fmod(longitude, kTwoPi), latitude, distanceKm / kAstronomicalUnitKm};
}

// The cache holds one instant and matches it exactly, so alternating between two instants
// recomputes each time. The angle, its cosine and sine, and obliquityJdTt must change together.
double Obliquity(PositionState& s, double jdTt) {
  if (jdTt != s.obliquityJdTt) {
    static const double kCoefficients[] = {2.45e-10, 5.79e-9,  2.787e-7,  7.12e-7,   -3.905e-5,
                                           -0.0024967, -0.005138, 1.9989, -0.0175, -468.3396,
                                           84381.406173};
    const double u = (jdTt - kJ2000) / 365250.0;
    s.obliquityRadians = Horner(kCoefficients, u) * kRadiansPerArcsecond;
    s.cosObliquity = std::cos(s.obliquityRadians);
    s.sinObliquity = std::sin(s.obliquityRadians);
    s.obliquityJdTt = jdTt;
  }
  return s.obliquityRadians;
}

double Obliquity(double jdTt) {
  PositionState s;
  return Obliquity(s, jdTt);
}

// Works through the ecliptic: into it with the starting epoch's obliquity, across the node and
// inclination, out with the target's. The two directions undo each other step by step in reverse
// order, so a change to one branch needs its mirror in the other.
void Precess(PositionState& s, Vector& v, double jdTt, int direction) {
  if (jdTt == kJ2000) return;
  static const double kLongitude[] = {-8.66e-10, -4.759e-8, 2.424e-7, 1.3095e-5, 1.7451e-4,
                                      -1.8055e-3, -0.235316, 0.076,   110.5414,  50287.91959};
  static const double kNode[] = {6.6402e-16, -2.69151e-15, -1.547021e-12, 7.521313e-12,
                                 1.9e-10,    -3.54e-9,     -1.8103e-7,    1.26e-7,
                                 7.436169e-5, -0.04207794833, 3.052115282424};
  static const double kInclination[] = {1.2147e-16, 7.3759e-17, -8.26287e-14, 2.50341e-13,
                                        2.4650839e-11, -5.4000441e-11, 1.32115526e-9, -6.012e-7,
                                        -1.62442e-5, 0.00227850649, 0.0};
  const double epsJ2000 = kObliquityJ2000Arcseconds * kRadiansPerArcsecond;
  const double t = (jdTt - kJ2000) / 365250.0;
  RotateX(v, direction > 0 ? Obliquity(s, jdTt) : epsJ2000);
  // kLongitude stops at the linear term, hence the extra factor t; it is in arcseconds, whereas
  // node and inclination come out in radians.
  const double p = Horner(kLongitude, t) * t * kRadiansPerArcsecond;
  const double node = Horner(kNode, t);
  const double inclination = Horner(kInclination, t);
  if (direction > 0) {
    RotateZ(v, node + p);
    RotateX(v, -inclination);
    RotateZ(v, -node);
  } else {
    RotateZ(v, node);
    RotateX(v, inclination);
    RotateZ(v, -node - p);
  }
  RotateX(v, -(direction > 0 ? epsJ2000 : Obliquity(s, jdTt)));
}

void Precess(Vector& v, double jdTt, int direction) {
  PositionState s;
  Precess(s, v, jdTt, direction);
}

double SiderealTime(PositionState& s, double jdUt, double longitudeDegrees) {
  // Julian days begin at noon, so this finds the preceding UT midnight: 2451545.0 gives 2451544.5
  // and 43200 seconds.
  const double j0 = std::floor(jdUt - 0.5) + 0.5;
  const double seconds = (jdUt - j0) * 86400.0;
  const double t0 = (j0 - kJ2000) / 36525.0;
  const double gmst0 =
      24110.54841 + t0 * (8640184.7942063 + t0 * (0.0927701 + t0 * (-3e-7 - 2e-6 * t0)));
  // The derivative of the gmst0 polynomial, over 36525 × 86400 seconds per century: about
  // 1.0027379 sidereal seconds per UT second.
  const double rate =
      1.0 + (8640184.7942063 + t0 * (0.1855402 + t0 * (-9e-7 - 8e-6 * t0))) / 3155760000.0;
  const double jdTt = TerrestrialFromUniversal(jdUt);
  const double eps = Obliquity(s, jdTt);
  Nutation(s, jdTt);
  const double equinoxes =
      240.0 * s.nutationLongitudeRadians * kDegreesPerRadian * std::cos(eps);
  double lst = std::fmod(gmst0 + equinoxes + 240.0 * longitudeDegrees + rate * seconds, 86400.0);
  if (lst < 0.0) lst += 86400.0;
  return lst;
}

double SiderealTime(double jdUt, double longitudeDegrees) {
  PositionState s;
  return SiderealTime(s, jdUt, longitudeDegrees);
}

double Refraction(double altitudeDegrees) {
  const double h = altitudeDegrees;
  // Written as a negated range so that NaN also returns 0.0, as do altitudes below −2° and from
  // 90° up.
  if (!(h >= -2.0 && h < 90.0)) return 0.0;
  if (h > 15.0)
    return 0.00452 * kPressureMbar / ((273.0 + kTemperatureC) * std::tan(h / kDegreesPerRadian));
  // Bennett's formula gives the refraction for an apparent altitude; solve it for the true one
  // with four secant steps.
  const double pressure = (kPressureMbar - 80.0) / 930.0;
  const double temperature = 0.0048 * (kTemperatureC - 10.0);
  double y = h, y0 = h, d = 0.0, d0 = 0.0;
  for (int pass = 0; pass < 4; ++pass) {
    const double cot = 1.0 / std::tan((y + 7.31 / (y + 4.4)) / kDegreesPerRadian);
    d = cot * pressure / (60.0 + temperature * (cot + 39.0));
    const double n = y - y0;
    const double den = d - d0 - n;
    // Secant step on h + d(y) − y = 0. In the first pass y equals y0, so it falls back to h + d:
    // for h = 0 that is about 0.54°, where the second pass finds d near 0.45°. The zero tests
    // avoid dividing by zero once y stops moving.
    const double next = (n != 0.0 && den != 0.0) ? y - n * (h + d - y) / den : h + d;
    y0 = y;
    d0 = d;
    y = next;
  }
  return d;
}

void SunApparent(PositionState& s, const ObserverSite& observer) {
  ++s.bodyEvaluations;
  double lightTime = 0.0;
  Vector earthThen = s.earth;
  double r = s.earthRadiusAu;
  // The first pass takes the light time from the present radius, the second from the radius at
  // that earlier instant.
  for (int pass = 0; pass < 2; ++pass) {
    lightTime = kLightDaysPerAu * r;
    earthThen = EarthHeliocentric(s.jdTt - lightTime);
    r = Length(earthThen);
  }
  // The Sun is seen where it was one light time ago, from the Earth of now; to this precision
  // that is the direction from the Earth of then, which also carries the annual aberration.
  Vector sun{-earthThen[0], -earthThen[1], -earthThen[2]};
  const Vector sunNow{-s.earth[0], -s.earth[1], -s.earth[2]};
  // Both directions are in J2000 axes and one light time (about 0.0058 day) apart, so dividing by
  // it gives radians per day.
  s.rightAscensionRateRadiansPerDay =
      WrapSigned(RightAscension(sunNow) - RightAscension(sun)) / lightTime;
  s.declinationRateRadiansPerDay = (Declination(sunNow) - Declination(sun)) / lightTime;

  // Order matters: precession leads to the mean equator of date, and nutation goes from there to
  // the true one.
  Precess(s, sun, s.jdTt, -1);
  ApplyNutation(s, sun, s.jdTt);
  s.rightAscensionRadians = RightAscension(sun);
  s.declinationRadians = Declination(sun);
  s.distanceAu = Length(sun);
  s.sunDeclinationDegrees = s.declinationRadians * kDegreesPerRadian;
  HorizonCoordinates(s, observer, s.rightAscensionRadians, s.declinationRadians, s.distanceAu);
}

void MoonApparent(PositionState& s, const ObserverSite& observer) {
  ++s.bodyEvaluations;
  double distanceBefore = 0.0, distance = 0.0;
  // The earlier place comes first so that the state's obliquity ends at s.jdTt, ready for the
  // sidereal time in HorizonCoordinates. The 0.001 day step explains the factor 1000 in the rates.
  const Vector before = MoonApparentDirection(s, s.jdTt - 0.001, distanceBefore);
  const Vector now = MoonApparentDirection(s, s.jdTt, distance);
  s.rightAscensionRadians = RightAscension(now);
  s.declinationRadians = Declination(now);
  s.rightAscensionRateRadiansPerDay =
      1000.0 * WrapSigned(s.rightAscensionRadians - RightAscension(before));
  s.declinationRateRadiansPerDay = 1000.0 * (s.declinationRadians - Declination(before));
  s.distanceAu = distance;
  s.moonDistanceAu = distance;
  HorizonCoordinates(s, observer, s.rightAscensionRadians, s.declinationRadians, distance);
}

}  // namespace korvel::astro
