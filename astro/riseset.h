#pragma once
// The horizon estimate and the rise/transit/set and twilight searches behind the exported
// functions.  Every search works for the observer it is given on the evaluation context it is
// given, and says whether it found its event; the exported functions turn that into numbers.
#include <vector>

#include "astro/ephemeris.h"

namespace korvel::astro {

// Rise, transit and set angles (radians of a day from 0h UT of the instant's date) from the body's
// place at one instant; rise and set mean something only when the body crosses the horizon.
struct HorizonEstimate {
  Body body = Body::Sun;
  double transit = 0.0, rise = 0.0, set = 0.0;
  bool hasEvents = false;
  // How far the body's centre (geocentric, apparent) is above the altitude at which the estimate
  // puts its rise and set, degrees: zero at an exact rise or set.
  double marginDegrees = 0.0;
};

// The working state of one computation: the ephemeris state and the last horizon estimate.
// One per thread; nothing else is kept between calls.
struct EvaluationContext {
  PositionState position;
  HorizonEstimate estimate;
};

// What became of a search.
enum class Outcome { Found, NotFound, NotSettled };

struct Instant {
  Outcome outcome = Outcome::NotFound;
  double jd = 0.0;  // UT; meaningful only when found
  bool found() const { return outcome == Outcome::Found; }
  static Instant At(double jd) { return {Outcome::Found, jd}; }
  static Instant None() { return {Outcome::NotFound, 0.0}; }
  static Instant Unsettled() { return {Outcome::NotSettled, 0.0}; }
};

// Evaluates the body at an instant (UT) for the observer: the instant, the Earth, the apparent
// place, then the horizon estimate.  Returns the refracted altitude in degrees.
double EvaluateBody(const ObserverSite& observer, EvaluationContext& c, Body body, double jdUt);

// Evaluates the body at jdUt and returns its horizon margin (HorizonEstimate::marginDegrees).
double HorizonMargin(const ObserverSite& observer, EvaluationContext& c, Body body, double jdUt);

double DayStart(double jd);
double LocalMeanNoon(const ObserverSite& observer, double jd);

// A transit with the rise before it and the set after it.
struct Passage {
  Instant transit;        // not settled when the transit search did not settle
  bool crosses = false;   // whether the estimate at the transit sees the horizon crossed
  Instant rise, set;      // found or not settled when it crosses; not found otherwise
  bool HasCrossing() const { return transit.found() && crosses; }
};

// Refines rise, transit and set around t.  The search starts between the previous rise and set
// when both are given, at t otherwise.
Passage RefineRiseSet(const ObserverSite& observer, EvaluationContext& c, Body body, double t,
                      Instant previousRise = Instant::None(), Instant previousSet = Instant::None());

// When the Sun's apparent altitude crosses the twilight altitude, by secants from t0 with a
// first step dt; not found when 15 steps do not reach it.
Instant FindAltitudeCrossing(const ObserverSite& observer, EvaluationContext& c, double t0,
                             double dt);

struct Twilight {
  bool reached = false;  // whether the Sun reaches the twilight altitude at all
  Instant begin, end;
};
// rise and set are the day's sunrise and sunset, or the local noon twice.
Twilight FindTwilight(const ObserverSite& observer, EvaluationContext& c, double rise, double set);

// The events of the local day that begins at jd; each within [jd, jd + 1] or not found.  The
// flags say which are wanted: the fallback searches run only for those.
struct DayEvents {
  Instant sunRise, sunSet, moonRise, moonSet, twilightBegin, twilightEnd;
};
struct DayWanted {
  bool sunRise = true, sunSet = true, moonRise = true, moonSet = true, twilightBegin = true,
       twilightEnd = true;
};
DayEvents CalcDay(const ObserverSite& observer, EvaluationContext& c, double jd,
                  const DayWanted& wanted = DayWanted{});

// 35 days of events from the day before jd, each list in time order: rise and set lists hold
// found events only; a twilight entry may be not found (a night whose crossing was not reached).
constexpr int kMonthDays = 35;
struct MonthEvents {
  std::vector<Instant> sunRise, sunSet, moonRise, moonSet, twilightBegin, twilightEnd;
};

// Where AstroCalcMonth's progress goes; the exported function plugs in the window layer.
using ProgressSender = void (*)(void* window, unsigned long wParam);
MonthEvents CalcMonth(const ObserverSite& observer, EvaluationContext& c, double jd,
                      void* progress, ProgressSender send);

constexpr unsigned kProgressMessage = 0x8000 + 2000;  // WM_APP + 2000

}  // namespace korvel::astro
