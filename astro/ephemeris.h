#pragma once
// The ephemeris engine: apparent topocentric places of the Sun and the Moon for the observer,
// built as a chain of classical reductions (time scales, the periodic series, light time,
// precession, nutation, sidereal time, diurnal aberration and parallax, refraction).
//
// All operations act on one process-wide PositionState; the library is single-threaded
// (see astro/korvel_astro.h).
#include <array>

namespace korvel::astro {

using Vector = std::array<double, 3>;

constexpr double kJ2000 = 2451545.0;
constexpr double kArcsecondsPerRadian = 206264.80624709636;
constexpr double kRadiansPerArcsecond = 4.84813681109536e-6;
constexpr double kArcsecondsPerCircle = 1296000.0;
constexpr double kAstronomicalUnitKm = 149597870.691;
constexpr double kSpeedOfLightKmPerS = 299792.458;
constexpr double kEarthEquatorialRadiusM = 6378137.0;
constexpr double kEarthFlattening = 1.0 / 298.257222;
constexpr double kEarthRadiiPerAu = 23454.78;
constexpr double kTemperatureC = 20.0;
constexpr double kPressureMbar = 1013.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kDegreesPerRadian = 180.0 / kPi;

struct PositionState {
  double jdUt = 0.0;   // the instant asked for (UT)
  double jdTt = 0.0;   // the same instant in terrestrial dynamical time
  // Heliocentric Earth of the last EarthPosition: equatorial J2000, AU, and its polar form
  // (J2000 ecliptic longitude and latitude in radians, radius in AU).
  Vector earth{};
  double earthLongitudeRadians = 0.0, earthLatitudeRadians = 0.0, earthRadiusAu = 0.0;
  // Mean obliquity and nutation, each for the instant (TT) it was last computed for.
  double obliquityJdTt = -1.0, obliquityRadians = 0.0, cosObliquity = 1.0, sinObliquity = 0.0;
  double nutationJdTt = -1.0, nutationLongitudeRadians = 0.0, nutationObliquityRadians = 0.0;
  // The body of the last SunApparent or MoonApparent.
  double rightAscensionRadians = 0.0, declinationRadians = 0.0, distanceAu = 0.0;
  double rightAscensionRateRadiansPerDay = 0.0, declinationRateRadiansPerDay = 0.0;
  double altitudeDegrees = 0.0;     // refracted topocentric altitude of the centre
  double trueAltitudeDegrees = 0.0; // the same before refraction
  double azimuthRadians = 0.0;
  double sunDeclinationDegrees = 0.0;  // apparent geocentric
  double moonDistanceAu = 0.0;         // geometric geocentric
};

PositionState& Position();

// Body evaluations (SunApparent or MoonApparent) since the process started; for measurement.
long BodyEvaluations();

// Takes the instant (UT) and derives TT with ΔT.
void SetInstant(double jdUt);
// Heliocentric Earth at jdTt into the shared state.
void EarthPosition(double jdTt);
// Apparent place, altitude and horizon estimate of the Sun or the Moon at the current instant.
void SunApparent();
void MoonApparent();

// The reductions.
double Obliquity(double jdTt);  // mean obliquity, radians; also cached in the state
void Nutation(double jdTt);     // Δψ and Δε into the state
void ApplyNutation(Vector& v, double jdTt);
// direction +1: from the equinox of jdTt to J2000; −1: from J2000 to the equinox of jdTt.
void Precess(Vector& v, double jdTt, int direction);
// Local apparent sidereal time in seconds of time [0, 86400) for UT and east longitude (degrees).
double SiderealTime(double jdUt, double longitudeDegrees);
// Degrees to add to a true altitude (degrees) for the fixed atmosphere.
double Refraction(double altitudeDegrees);

// The series themselves, for checks: heliocentric Earth (equatorial J2000, AU) and the geocentric
// Moon on the ecliptic and mean equinox of date (longitude, latitude in radians; distance in AU).
Vector EarthHeliocentric(double jdTt);
struct EclipticPlace {
  double longitudeRadians, latitudeRadians, distanceAu;
};
EclipticPlace MoonGeocentric(double jdTt);

}  // namespace korvel::astro
