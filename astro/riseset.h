#pragma once
// Observer, horizon estimate and the rise/transit/set and twilight searches behind the
// exported functions.  Process-wide state, one thread at a time.

namespace korvel::astro {

enum class Body { Sun, Moon };

struct ObserverSite {
  double latitudeDegrees = 0.0;   // geodetic, north positive
  double longitudeDegrees = 0.0;  // east positive
  double heightMetres = 0.0;
  double twilightAltitudeDegrees = -18.0;
  double geocentricLatitudeDegrees = 0.0;
  double geocentricRadius = 0.9985;  // Earth equatorial radii
};

ObserverSite& Site();
void SetupSite(double latitudeDegrees, double longitudeDegrees, double heightMetres,
               double twilightAltitudeDegrees);

// Rise, transit and set angles (radians of a day from 0h UT of the instant's date) from the body's
// place at one instant; rise and set are −10.0 when the body does not cross the horizon that day.
struct HorizonEstimate {
  Body body = Body::Sun;
  double transit = 0.0, rise = -10.0, set = -10.0;
  bool hasEvents = false;
  // How far the body's centre (geocentric, apparent) is above the altitude at which the estimate
  // puts its rise and set, degrees: zero at an exact rise or set.
  double marginDegrees = 0.0;
};

HorizonEstimate& Estimate();
// Runs the estimate for the body being evaluated; called by the ephemeris for every evaluation.
void RunHorizonEstimate(double jdUt, double siderealRadians, double rightAscensionRadians,
                        double declinationRadians, double raRate, double decRate);

// Evaluates the body at an instant (UT): sets the instant, the Earth, then the apparent place.
// Returns the refracted altitude in degrees.
double EvaluateBody(Body body, double jdUt);

// Evaluates the body at jdUt and returns its horizon margin (HorizonEstimate::marginDegrees).
double HorizonMargin(Body body, double jdUt);

double DayStart(double jd);
double LocalMeanNoon(double jd);

// Refines rise, transit and set around t.  riseHint and setHint hold the caller's previous
// values on entry and the refined ones on return (0.0 for an event that did not settle, −1.0
// when there is none).  Returns the transit (JD, UT) or −1.0.  A transit found without a
// crossing is also returned through transitWithoutCrossing when that is given.
double RefineRiseSet(Body body, double t, double& riseHint, double& setHint,
                     double* transitWithoutCrossing = nullptr);

// When the Sun's apparent altitude crosses the twilight altitude, by secants from t0 with a
// first step dt; −1.0 when 15 steps do not reach it.
double FindAltitudeCrossing(double t0, double dt);

bool FindTwilight(double rise, double set, double& begin, double& end);
void CalcDay(double jd, double* sunRise, double* sunSet, double* moonRise, double* moonSet,
             double* twilightBegin, double* twilightEnd);

// Where AstroCalcMonth's progress goes; the exported function plugs in the window layer.
using ProgressSender = void (*)(void* window, unsigned long wParam);
void CalcMonth(double jd, double* sunRise, double* sunSet, double* moonRise, double* moonSet,
               double* twilightBegin, double* twilightEnd, void* progress, ProgressSender send);

constexpr unsigned kProgressMessage = 0x8000 + 2000;  // WM_APP + 2000

}  // namespace korvel::astro
