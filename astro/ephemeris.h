#pragma once
// The ephemeris engine: apparent topocentric places of the Sun and the Moon for the observer,
// built as a chain of classical reductions (time scales, the periodic series, light time,
// precession, nutation, sidereal time, diurnal aberration and parallax, refraction).
//
// Nothing here is process-wide: every operation works on the PositionState it is given and
// for the observer it is given, so that any number of evaluations may run at once.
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

enum class Body { Sun, Moon };

// The observer's place and the twilight altitude asked for, with the geocentric place derived
// from them.  The defaults are the place computed for before the observer is first set.
struct ObserverSite {
  double latitudeDegrees = 0.0;   // geodetic, north positive
  double longitudeDegrees = 0.0;  // east positive
  double heightMetres = 0.0;
  double twilightAltitudeDegrees = -18.0;
  double geocentricLatitudeDegrees = 0.0;
  double geocentricRadius = 0.9985;  // Earth equatorial radii
};

ObserverSite MakeObserver(double latitudeDegrees, double longitudeDegrees, double heightMetres,
                          double twilightAltitudeDegrees);

// The working state of one chain of evaluations.  Each field holds what the last operation that
// writes it computed; keep one PositionState per thread.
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
  // The place a horizon estimate starts from: local apparent sidereal time (radians) and the
  // body after diurnal aberration, before parallax.
  double siderealRadians = 0.0;
  double estimateRightAscensionRadians = 0.0, estimateDeclinationRadians = 0.0;
  // Body evaluations (SunApparent or MoonApparent) made with this state; for measurement.
  long bodyEvaluations = 0;
};

// Takes the instant (UT) and derives TT with ΔT.
void SetInstant(PositionState& s, double jdUt);
// Heliocentric Earth at jdTt into the state.
void EarthPosition(PositionState& s, double jdTt);
// Apparent place and altitude of the Sun or the Moon at the state's instant for the observer.
void SunApparent(PositionState& s, const ObserverSite& observer);
void MoonApparent(PositionState& s, const ObserverSite& observer);

// The reductions.  Those given a state keep what they compute in it and reuse it for the same
// instant; the forms without one are for a single use.
double Obliquity(PositionState& s, double jdTt);  // mean obliquity, radians
double Obliquity(double jdTt);
void Nutation(PositionState& s, double jdTt);     // Δψ and Δε into the state
void ApplyNutation(PositionState& s, Vector& v, double jdTt);
// direction +1: from the equinox of jdTt to J2000; −1: from J2000 to the equinox of jdTt.
void Precess(PositionState& s, Vector& v, double jdTt, int direction);
void Precess(Vector& v, double jdTt, int direction);
// Local apparent sidereal time in seconds of time [0, 86400) for UT and east longitude (degrees).
double SiderealTime(PositionState& s, double jdUt, double longitudeDegrees);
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
