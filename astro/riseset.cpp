#include "astro/riseset.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "astro/brent.h"
#include "astro/ephemeris.h"

namespace korvel::astro {
namespace {

ObserverSite g_site;
HorizonEstimate g_estimate;

constexpr double kSettled = 1e-5;  // days
constexpr int kRefinePassLimit = 10;
constexpr int kCrossingStepLimit = 15;
constexpr double kCrossingTolerance = 0.0001;  // degrees
// Apparent altitudes of the centre at which the Sun's or the Moon's upper limb touches the
// horizon; above them all day the body is up all day.
constexpr double kSunUpAltitude = -0.24085;
constexpr double kMoonUpAltitude = -0.225;

double Altitude(Body body, double jdUt) { return EvaluateBody(body, jdUt); }

// Brings a day angle into [0, 2π] once, moving the date with it.
void Normalise(double& angle, double& date) {
  if (angle < 0.0) {
    date -= 1.0;
    angle += kTwoPi;
  } else if (angle > kTwoPi) {
    date += 1.0;
    angle -= kTwoPi;
  }
}

// One limb of the refinement (rise or set) from its estimate; 0.0 when it does not settle.
double RefineEvent(Body body, double transitJd, double angle, bool rise) {
  double date = DayStart(transitJd);
  Normalise(angle, date);
  double t1 = date + angle / kTwoPi;
  int passes = 0;
  for (;;) {
    const double t0 = t1;
    EvaluateBody(body, t0);
    t1 = date + (rise ? g_estimate.rise : g_estimate.set) / kTwoPi;
    // An evaluation that sees no crossing gives no instant; following its marker would
    // "settle" on a time a day and a half off.
    if (!g_estimate.hasEvents) return 0.0;
    if (rise && t1 > transitJd) {
      date -= 1.0;
      t1 = date + g_estimate.rise / kTwoPi;
    } else if (!rise && t1 < transitJd) {
      date += 1.0;
      t1 = date + g_estimate.set / kTwoPi;
    }
    if (++passes >= kRefinePassLimit) return 0.0;
    if (std::fabs(t1 - t0) <= kSettled) return t1;
  }
}

// Per day step of the day and month tables: what the refinement found.
struct DayStep {
  double transit = -1.0;
  bool twilightComputed = false;
  bool twilightFound = false;
  double begin = 0.0, end = 0.0;
};

// Hints move on by a day; an event that did not settle leaves no hint, so the next refinement
// starts from its own instant rather than from the marker.
void AdvanceHints(double& rise, double& set) {
  rise = rise > 0.0 ? rise + 1.0 : 0.0;
  set = set > 0.0 ? set + 1.0 : 0.0;
}

// The Sun pass step shared by the day and month tables.
DayStep SunStep(double t, double& hintRise, double& hintSet) {
  DayStep step;
  step.transit = RefineRiseSet(Body::Sun, t, hintRise, hintSet);
  if (step.transit >= 0.0) {
    if (hintRise > 0.0 && hintSet > 0.0) {
      step.twilightComputed = true;
      step.twilightFound = FindTwilight(hintRise, hintSet, step.begin, step.end);
    }
    return step;
  }
  if (Altitude(Body::Sun, t) > kSunUpAltitude) {
    hintRise = DayStart(t);
    hintSet = hintRise + 1.0;
    step.transit = DayStart(t) + 0.5;
  } else {
    step.twilightComputed = true;
    step.twilightFound = FindTwilight(t, t, step.begin, step.end);
  }
  return step;
}

// How far the body's true topocentric centre is above the altitude at which its upper limb
// touches the horizon (34′ of refraction and the semidiameter below it), degrees.
double AboveLimbAltitude(Body body, double jdUt) {
  EvaluateBody(body, jdUt);
  const PositionState& s = Position();
  double limb = -34.0 / 60.0 - 16.0 / 60.0;
  if (body == Body::Moon) {
    const double parallax = std::asin(1.0 / (kEarthRadiiPerAu * s.moonDistanceAu));
    limb = -34.0 / 60.0 - 0.2725076 * parallax * kDegreesPerRadian;
  }
  return s.trueAltitudeDegrees - limb;
}

// The zero of f between t0 and t1 (values f0 and f1 of opposite sign), by regula falsi with the
// Illinois halving so that neither end sticks.
template <typename F>
double Zero(F&& fn, double t0, double f0, double t1, double f1) {
  for (int pass = 0; pass < 40 && std::fabs(t1 - t0) > kSettled / 10.0; ++pass) {
    const double t = t1 - f1 * (t1 - t0) / (f1 - f0);
    const double f = fn(t);
    if ((f < 0.0) == (f1 < 0.0)) {
      f0 *= 0.5;
    } else {
      t0 = t1;
      f0 = f1;
    }
    t1 = t;
    f1 = f;
  }
  return t1;
}

double Crossing(Body body, double t0, double f0, double t1, double f1) {
  return Zero([body](double t) { return AboveLimbAltitude(body, t); }, t0, f0, t1, f1);
}

// The rise and set that belong to a transit: the last rise in the half day before it and the
// first set in the half day after it, scanning hour by hour; −1.0 for one that does not happen.
// Used when the estimate made at the transit sees no crossing: near the polar circles the
// Moon's declination changes so fast that it may still rise or set a few hours away from it.
bool ScanAroundTransit(Body body, double transit, double& rise, double& set) {
  rise = set = -1.0;
  double t0 = transit - 0.5, f0 = AboveLimbAltitude(body, t0);
  for (int hour = 1; hour <= 24; ++hour) {
    const double t1 = transit - 0.5 + hour / 24.0;
    const double f1 = AboveLimbAltitude(body, t1);
    if (f0 < 0.0 && f1 >= 0.0 && t0 < transit) {
      rise = Crossing(body, t0, f0, t1, f1);
      if (rise > transit) rise = -1.0;
    } else if (f0 >= 0.0 && f1 < 0.0 && t1 > transit && set < 0.0) {
      set = Crossing(body, t0, f0, t1, f1);
      if (set < transit) set = -1.0;
    }
    t0 = t1;
    f0 = f1;
  }
  return rise >= 0.0 || set >= 0.0;
}

// The Moon pass step: when there is no transit with a crossing, the Moon may still rise or set
// within the day, or else be up all day.
double MoonStep(double t, double& hintRise, double& hintSet) {
  double transitWithoutCrossing = -1.0;
  double r = RefineRiseSet(Body::Moon, t, hintRise, hintSet, &transitWithoutCrossing);
  double rise = -1.0, set = -1.0;
  if (r >= 0.0) {
    // A rise or set whose refinement did not settle is looked for around its transit instead.
    if ((hintRise == 0.0 || hintSet == 0.0) && ScanAroundTransit(Body::Moon, r, rise, set)) {
      if (hintRise == 0.0 && rise >= 0.0) hintRise = rise;
      if (hintSet == 0.0 && set >= 0.0) hintSet = set;
    }
    return r;
  }
  const double centre = transitWithoutCrossing >= 0.0 ? transitWithoutCrossing : t;
  if (ScanAroundTransit(Body::Moon, centre, rise, set)) {
    hintRise = rise;
    hintSet = set;
    r = centre;
  } else if (Altitude(Body::Moon, std::floor(t - 0.5) + 1.0) > kMoonUpAltitude) {
    hintRise = DayStart(t);
    hintSet = hintRise + 1.0;
    r = DayStart(t) + 0.5;
  }
  return r;
}

// The fallback search of the day table.  The transit-based refinement does not see a crossing
// that lasts less than a few hours (a grazing Moon, the last sunsets before the midnight sun, a
// brief astronomical night), so where the body's altitude may turn near its horizon altitude
// within the day, the day is searched by its altitude alone: stepping by no more than the
// altitude can change before it could reach the horizon, and looking closer at every turning
// point that comes near it.

// How near (degrees) the altitude at a culmination may come to the horizon altitude for the day
// to be searched; a crossing this much beyond it lasts hours at any latitude.
constexpr double kGrazeMargin = 3.0;
constexpr double kTwilightGrazeMargin = 1.0;
// Steps of the search: never shorter (a pair of crossings closer than this is a touch of the
// horizon within a thousandth of a degree) and never longer.
constexpr double kMinimumStep = 10.0 / 1440.0;
constexpr double kMaximumStep = 0.25;
// Fastest change of declination, degrees a day, with room to spare.
constexpr double kSunDeclinationRate = 0.5;
constexpr double kMoonDeclinationRate = 8.0;
constexpr double kSunMaxDeclination = 23.5;
constexpr double kMoonMaxDeclination = 29.5;
// The Moon's horizon altitude of the estimate (its parallax less 34′ and the semidiameter)
// stays within 0.05° of this.
constexpr double kMoonHorizonAltitude = 0.125;
constexpr double kSunHorizonAltitude = -0.8333;

// Whether, for a declination within [decLow, decHigh], the altitude of the upper or the lower
// culmination at this latitude comes within margin of the altitude target.
bool CulminationNear(double latitude, double decLow, double decHigh, double target, double margin) {
  // Upper culmination 90 − |φ − δ| peaks at δ = φ; lower culmination |φ + δ| − 90 dips at δ = −φ.
  auto range = [&](auto altitude, double turn, bool peak) {
    double lo = std::fmin(altitude(decLow), altitude(decHigh));
    double hi = std::fmax(altitude(decLow), altitude(decHigh));
    if (turn > decLow && turn < decHigh) (peak ? hi : lo) = altitude(turn);
    return lo <= target + margin && hi >= target - margin;
  };
  return range([&](double d) { return 90.0 - std::fabs(latitude - d); }, latitude, true) ||
         range([&](double d) { return std::fabs(latitude + d) - 90.0; }, -latitude, false);
}

// The crossings of fn through zero within [from, to], upwards and downwards, each in order.
struct Crossings {
  std::vector<double> up, down;
  bool any() const { return !up.empty() || !down.empty(); }
};

// fn changes by at most maxRate (degrees a day).
template <typename F>
Crossings SearchCrossings(F&& fn, double from, double to, double maxRate) {
  Crossings found;
  auto note = [&](double t, bool rising) {
    if (t >= from && t <= to) (rising ? found.up : found.down).push_back(t);
  };
  double tPrev = from, fPrev = fn(from);
  double t0 = tPrev, f0 = fPrev;
  bool havePrev = false;
  while (t0 < to) {
    const double step = std::fmin(kMaximumStep, std::fmax(kMinimumStep, std::fabs(f0) / maxRate));
    const double t1 = std::fmin(to, t0 + step);
    const double f1 = fn(t1);
    if (!std::isfinite(f1)) return Crossings{};
    if ((f0 < 0.0) != (f1 < 0.0)) {
      note(Zero(fn, t0, f0, t1, f1), f1 >= 0.0);
    } else if (havePrev && (fPrev < 0.0) == (f0 < 0.0) && std::fabs(f0) <= std::fabs(fPrev) &&
               std::fabs(f0) <= std::fabs(f1) && std::fabs(f0) < maxRate * 2.0 * kMinimumStep) {
      // A turning point towards the horizon between samples: a pair of crossings may hide in it.
      const double sign = f0 < 0.0 ? -1.0 : 1.0;
      const double offset = BrentMinimum(0.0, t1 - tPrev, 1e-5,
                                         [&](double dt) { return sign * fn(tPrev + dt); });
      const double tm = tPrev + offset, fm = fn(tm);
      if ((fm < 0.0) != (f0 < 0.0)) {
        note(Zero(fn, tPrev, fPrev, tm, fm), fm >= 0.0);
        note(Zero(fn, tm, fm, t1, f1), f1 >= 0.0);
      }
    }
    tPrev = t0;
    fPrev = f0;
    t0 = t1;
    f0 = f1;
    havePrev = true;
  }
  std::sort(found.up.begin(), found.up.end());
  std::sort(found.down.begin(), found.down.end());
  return found;
}

// Replaces a day output by what the fallback found: its first crossing of the kind, or none
// when the body crossed the other way only.  A day without any crossing keeps what it had.
void TakeCrossing(double* out, const Crossings& found, bool up) {
  if (out == nullptr || !found.any()) return;
  const std::vector<double>& kind = up ? found.up : found.down;
  *out = kind.empty() ? 0.0 : kind.front();
}

// Altitude rates: the Earth's turn seen at the latitude plus the body's own motion.
double MaxAltitudeRate(double declinationRate) {
  const double turn = 360.9856 * std::cos(g_site.latitudeDegrees / kDegreesPerRadian);
  return 1.1 * (std::fabs(turn) + declinationRate);
}

// Whether the day from jd may hold a crossing the refinement does not see: the body's
// declination during the day keeps a culmination near the target.  It is looked up only where
// the latitude allows such a culmination at all; for the Sun the last evaluation of the day
// table's Sun pass (within 2 days of the day's middle) serves, so mid-latitude days cost
// nothing more.
bool MayGraze(Body body, double jd, double target, double margin, bool afterSunPass = true) {
  const double maxDec = body == Body::Sun ? kSunMaxDeclination : kMoonMaxDeclination;
  const double lat = g_site.latitudeDegrees;
  if (!CulminationNear(lat, -maxDec, maxDec, target, margin)) return false;
  const double rate = body == Body::Sun ? kSunDeclinationRate : kMoonDeclinationRate;
  double days = 0.5;
  if (body != Body::Sun || Estimate().body != Body::Sun || !afterSunPass) {
    EvaluateBody(body, jd + 0.5);
  } else {
    days = 2.0;
  }
  const double dec = Position().declinationRadians * kDegreesPerRadian;
  return CulminationNear(lat, dec - rate * days, dec + rate * days, target, margin);
}

void FallbackSun(double jd, double* sunRise, double* sunSet, double* twilightBegin,
                 double* twilightEnd) {
  const double rate = MaxAltitudeRate(kSunDeclinationRate);
  if ((sunRise != nullptr || sunSet != nullptr) &&
      MayGraze(Body::Sun, jd, kSunHorizonAltitude, kGrazeMargin)) {
    const Crossings f = SearchCrossings(
        [](double t) { return HorizonMargin(Body::Sun, t); }, jd, jd + 1.0, rate);
    TakeCrossing(sunRise, f, true);
    TakeCrossing(sunSet, f, false);
  }
  const double twilight = g_site.twilightAltitudeDegrees;
  if ((twilightBegin != nullptr || twilightEnd != nullptr) &&
      MayGraze(Body::Sun, jd, twilight, kTwilightGrazeMargin)) {
    const Crossings f = SearchCrossings(
        [twilight](double t) { return Altitude(Body::Sun, t) - twilight; }, jd, jd + 1.0, rate);
    TakeCrossing(twilightBegin, f, true);
    TakeCrossing(twilightEnd, f, false);
  }
}

void FallbackMoon(double jd, double* moonRise, double* moonSet) {
  if ((moonRise == nullptr && moonSet == nullptr) ||
      !MayGraze(Body::Moon, jd, kMoonHorizonAltitude, kGrazeMargin))
    return;
  const Crossings f =
      SearchCrossings([](double t) { return HorizonMargin(Body::Moon, t); }, jd, jd + 1.0,
                      MaxAltitudeRate(kMoonDeclinationRate));
  TakeCrossing(moonRise, f, true);
  TakeCrossing(moonSet, f, false);
}

// A month list holds the crossings the fallback search finds in each local day of its span in
// place of what the refinement put there, as the day table does (rise and set lists; twilight
// pairs are left as they are).  A day without any crossing keeps its entries and markers.
template <typename List>
void FallbackMonth(Body body, double firstDay, int days, List& ups, List& downs) {
  const double target = body == Body::Sun ? kSunHorizonAltitude : kMoonHorizonAltitude;
  const double rate =
      MaxAltitudeRate(body == Body::Sun ? kSunDeclinationRate : kMoonDeclinationRate);
  for (int k = 0; k < days; ++k) {
    const double d0 = firstDay + k;
    if (!MayGraze(body, d0, target, kGrazeMargin, false)) continue;
    const Crossings c =
        SearchCrossings([body](double t) { return HorizonMargin(body, t); }, d0, d0 + 1.0, rate);
    if (!c.any()) continue;
    ups.DropWithin(d0, d0 + 1.0);
    downs.DropWithin(d0, d0 + 1.0);
    for (double t : c.up) ups.Insert(t);
    for (double t : c.down) downs.Insert(t);
  }
}

// A hint that stands for no event: none (negative) or the bounds of an up-all-day UT day.
bool IsMarker(double hint, double t) {
  return hint < 0.0 || hint == DayStart(t) || hint == DayStart(t) + 1.0;
}

void BoundHints(double t, double& hintRise, double& hintSet) {
  if (hintRise < 0.0) hintRise = DayStart(t);
  if (hintSet < 0.0) hintSet = DayStart(t) + 1.0;
}

void StoreInDay(double* out, double value, double jd) {
  if (out != nullptr && value >= jd && value <= jd + 1.0) *out = value;  // NaN is never in
}

// One output of the day table.  A later event of the day replaces an earlier one, but the
// day-bound marker of an up-all-day UT day does not replace a real event found for the day.
class DayOutput {
 public:
  DayOutput(double* out, double jd) : out_(out), jd_(jd) {}
  void Store(double value, bool marker) {
    if (marker && real_) return;
    if (out_ == nullptr || !(value >= jd_ && value <= jd_ + 1.0)) return;  // NaN is never in
    *out_ = value;
    real_ = real_ || !marker;
  }

 private:
  double* out_;
  double jd_;
  bool real_ = false;
};

// A month list: consecutive events, at most `capacity`, with a 0.0 terminator after them.
class EventList {
 public:
  // Rise and set lists leave out an event already listed; twilight lists keep their pairs whole.
  EventList(double* slots, int capacity, bool unique)
      : slots_(slots), capacity_(capacity), unique_(unique) {}
  // An event that did not settle (0.0) would read as the end of the list; it is left out, and
  // so is an event already listed (found again from a neighbouring step).
  void Append(double value) {
    if (value == 0.0 || !std::isfinite(value) || count_ >= capacity_) return;
    if (unique_)
      for (int i = 0; i < count_; ++i)
        if (std::fabs(slots_[i] - value) < 0.001) return;
    slots_[count_++] = value;
  }
  // An event the fallback search found goes among the others in time order, unless listed.
  void Insert(double value) {
    if (value == 0.0 || !std::isfinite(value) || count_ >= capacity_) return;
    for (int i = 0; i < count_; ++i)
      if (std::fabs(slots_[i] - value) < 0.001) return;
    int at = count_++;
    for (; at > 0 && slots_[at - 1] > value; --at) slots_[at] = slots_[at - 1];
    slots_[at] = value;
  }
  // Drops the events within [from, to] (for the fallback search's own).
  void DropWithin(double from, double to) {
    int kept = 0;
    for (int i = 0; i < count_; ++i)
      if (!(slots_[i] >= from && slots_[i] <= to)) slots_[kept++] = slots_[i];
    count_ = kept;
  }
  int count() const { return count_; }
  double at(int i) const { return slots_[i]; }
  void DropLast() { --count_; }
  void Terminate() { slots_[count_] = 0.0; }

 private:
  double* slots_;
  int capacity_;
  bool unique_;
  int count_ = 0;
};

}  // namespace

ObserverSite& Site() { return g_site; }
HorizonEstimate& Estimate() { return g_estimate; }

void SetupSite(double latitudeDegrees, double longitudeDegrees, double heightMetres,
               double twilightAltitudeDegrees) {
  g_site.latitudeDegrees = latitudeDegrees;
  g_site.longitudeDegrees = longitudeDegrees;
  g_site.heightMetres = heightMetres;
  g_site.twilightAltitudeDegrees = twilightAltitudeDegrees;
  const double phi = latitudeDegrees / kDegreesPerRadian;
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  const double flat = (1.0 - kEarthFlattening) * (1.0 - kEarthFlattening);
  const double q = 1.0 / std::sqrt(cosPhi * cosPhi + flat * sinPhi * sinPhi);
  const double a = kEarthEquatorialRadiusM * q + heightMetres;
  const double b = kEarthEquatorialRadiusM * flat * q + heightMetres;
  const double rho = std::sqrt(a * a * cosPhi * cosPhi + b * b * sinPhi * sinPhi);
  double geocentric = std::acos(std::fmin(1.0, a * cosPhi / rho)) * kDegreesPerRadian;
  if (phi < 0.0) geocentric = -geocentric;
  g_site.geocentricLatitudeDegrees = geocentric;
  g_site.geocentricRadius = rho / kEarthEquatorialRadiusM;
}

double DayStart(double jd) { return std::floor(jd - 0.5) + 0.5; }
double LocalMeanNoon(double jd) { return std::floor(jd - 0.5) + 1.0 - g_site.longitudeDegrees / 360.0; }

void RunHorizonEstimate(double jdUt, double siderealRadians, double rightAscensionRadians,
                        double declinationRadians, double raRate, double decRate) {
  HorizonEstimate& e = g_estimate;
  e.rise = e.set = -10.0;
  e.hasEvents = false;
  const double x = (jdUt - DayStart(jdUt)) * kTwoPi;
  double hourAngle = siderealRadians - rightAscensionRadians;
  if (hourAngle > kPi) hourAngle -= kTwoPi;
  if (hourAngle < -kPi) hourAngle += kTwoPi;
  const double k = 1.0 / (1.00273790934 - raRate / kTwoPi);
  e.transit = x - hourAngle * k;

  const double phi = g_site.latitudeDegrees / kDegreesPerRadian;
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  const double cosDec = std::cos(declinationRadians), sinDec = std::sin(declinationRadians);

  double n;
  if (e.body == Body::Sun) {
    n = -0.014543897651582658;  // cos 90°50′: refraction 34′ and semidiameter 16′
  } else {
    // Equatorial horizontal parallax; the limb is at −34′ less the semidiameter, plus parallax.
    const double parallax = std::asin(1.0 / (kEarthRadiiPerAu * Position().moonDistanceAu));
    n = std::sin(0.7274924 * parallax - 0.009890199094634533 - 3.874e-7);
  }
  const double sinAltitude = sinPhi * sinDec + cosPhi * cosDec * std::cos(hourAngle);
  e.marginDegrees =
      (std::asin(std::fmax(-1.0, std::fmin(1.0, sinAltitude))) - std::asin(n)) * kDegreesPerRadian;
  if (cosPhi == 0.0 || cosDec == 0.0) return;

  const double y = (n - sinPhi * sinDec) / (cosPhi * cosDec);
  if (!(y > -1.0 && y < 1.0)) return;
  e.hasEvents = true;
  const double h0 = std::acos(y);
  const double z = -decRate * (sinPhi - 0.009890037858741148 * sinDec) /
                   (kTwoPi * cosPhi * cosDec * cosDec) / std::sqrt(1.0 - y * y);
  e.rise = x - k * (1.0 + z) * (hourAngle + h0);
  e.set = x - k * (1.0 - z) * (hourAngle - h0);
}

double HorizonMargin(Body body, double jdUt) {
  EvaluateBody(body, jdUt);
  return g_estimate.marginDegrees;
}

double EvaluateBody(Body body, double jdUt) {
  SetInstant(jdUt);
  EarthPosition(Position().jdTt);
  if (body == Body::Sun)
    SunApparent();
  else
    MoonApparent();
  return Position().altitudeDegrees;
}

double RefineRiseSet(Body body, double t, double& riseHint, double& setHint,
                     double* transitWithoutCrossing) {
  const double start = (riseHint > 0.0 && setHint > 0.0) ? 0.5 * (riseHint + setHint) : t;
  riseHint = setHint = -1.0;
  double date = DayStart(t);

  double t1 = start;
  int passes = 0;
  for (;;) {
    const double t0 = t1;
    EvaluateBody(body, t0);
    double transit = g_estimate.transit;
    Normalise(transit, date);
    t1 = date + transit / kTwoPi;
    if (++passes >= kRefinePassLimit) return -1.0;
    if (std::fabs(t1 - t0) <= kSettled) break;
  }
  const double transitJd = t1;
  const HorizonEstimate last = g_estimate;
  if (!last.hasEvents) {
    if (transitWithoutCrossing != nullptr) *transitWithoutCrossing = transitJd;
    return -1.0;
  }

  riseHint = RefineEvent(body, transitJd, last.rise, true);
  setHint = RefineEvent(body, transitJd, last.set, false);
  return transitJd;
}

double FindAltitudeCrossing(double t0, double dt) {
  const double target = g_site.twilightAltitudeDegrees;
  double a0 = Altitude(Body::Sun, t0);
  double t1 = t0 + dt;
  double a1 = Altitude(Body::Sun, t1);
  if (std::fabs(a1 - target) <= kCrossingTolerance) return t1;
  for (int steps = 1;; ++steps) {
    double s = (target - a1) * (t1 - t0) / (a1 - a0);
    if (std::fabs(s) > 0.1) s = std::copysign(0.1, s);
    const double t2 = t1 + s;
    const double a2 = Altitude(Body::Sun, t2);
    t0 = t1;
    a0 = a1;
    t1 = t2;
    a1 = a2;
    // Equal altitudes give no secant; the search has failed rather than wandered off.
    if (steps >= kCrossingStepLimit || !std::isfinite(t2)) return -1.0;
    if (std::fabs(a2 - target) <= kCrossingTolerance) return t2;
  }
}

bool FindTwilight(double rise, double set, double& begin, double& end) {
  begin = end = 0.0;
  const double target = g_site.twilightAltitudeDegrees;
  if (rise != set) {
    begin = FindAltitudeCrossing(rise, -0.05);
    end = FindAltitudeCrossing(set, 0.05);
    if (begin < 0.0) begin = DayStart(rise);
    if (end < 0.0) end = DayStart(rise) + 1.0;
    return true;
  }
  const double tmax = BrentMinimum(rise - 0.51, rise + 0.51, 0.0001,
                                   [](double t) { return -Altitude(Body::Sun, t); });
  if (Altitude(Body::Sun, tmax) < target) {
    begin = end = -1.0;
    return false;
  }
  const double tmin =
      BrentMinimum(tmax - 1.0, tmax, 0.0001, [](double t) { return Altitude(Body::Sun, t); });
  if (Altitude(Body::Sun, tmin) > target) {
    begin = DayStart(tmax);
    end = begin + 1.0;
    return true;
  }
  begin = FindAltitudeCrossing(tmax - 0.25, -0.0001);
  // Mirror the morning crossing about the maximum; without one, start a quarter day after it.
  const double eveningStart = begin >= 0.0 ? tmax + (tmax - begin) : tmax + 0.25;
  end = FindAltitudeCrossing(eveningStart, 0.0001);
  return true;
}

void CalcDay(double jd, double* sunRise, double* sunSet, double* moonRise, double* moonSet,
             double* twilightBegin, double* twilightEnd) {
  for (double* out : {sunRise, sunSet, moonRise, moonSet, twilightBegin, twilightEnd})
    if (out != nullptr) *out = 0.0;
  double prev = 0.0;
  DayOutput sunRiseOut(sunRise, jd), sunSetOut(sunSet, jd);
  DayOutput moonRiseOut(moonRise, jd), moonSetOut(moonSet, jd);

  const double start = std::floor(jd - 1.5) + 1.0 - g_site.longitudeDegrees / 360.0;
  double hintRise = start, hintSet = start;
  for (int i = 0; i < 3; ++i) {
    const double t = start + i;
    const DayStep step = SunStep(t, hintRise, hintSet);
    if (step.transit < 0.0) {
      // Down all day: only the twilight, if any, belongs to the day.
      if (step.twilightComputed) {
        StoreInDay(twilightBegin, step.begin, jd);
        StoreInDay(twilightEnd, step.end, jd);
      }
      continue;
    }
    if (std::fabs(step.transit - prev) < 0.01) continue;
    const bool riseMarker = IsMarker(hintRise, t), setMarker = IsMarker(hintSet, t);
    BoundHints(t, hintRise, hintSet);
    sunRiseOut.Store(hintRise, riseMarker);
    sunSetOut.Store(hintSet, setMarker);
    if (step.twilightComputed) {
      StoreInDay(twilightBegin, step.begin, jd);
      StoreInDay(twilightEnd, step.end, jd);
    }
    prev = step.transit;
    AdvanceHints(hintRise, hintSet);
  }
  if (std::isfinite(jd)) FallbackSun(jd, sunRise, sunSet, twilightBegin, twilightEnd);

  // The Moon's own transits are compared with each other only: at new moon the Moon transits
  // within minutes of the Sun, and carrying the Sun's transit over would drop that day's Moon.
  prev = 0.0;
  hintRise = hintSet = jd;
  for (int i = 0; i < 4; ++i) {
    const double t = jd + 0.5 * i;
    const double r = MoonStep(t, hintRise, hintSet);
    if (r < 0.0 || std::fabs(r - prev) < 0.01) continue;
    const bool riseMarker = IsMarker(hintRise, t), setMarker = IsMarker(hintSet, t);
    BoundHints(t, hintRise, hintSet);
    moonRiseOut.Store(hintRise, riseMarker);
    moonSetOut.Store(hintSet, setMarker);
    prev = r;
    AdvanceHints(hintRise, hintSet);
  }
  if (std::isfinite(jd)) FallbackMoon(jd, moonRise, moonSet);
}

void CalcMonth(double jd, double* sunRise, double* sunSet, double* moonRise, double* moonSet,
               double* twilightBegin, double* twilightEnd, void* progress, ProgressSender send) {
  constexpr int kDays = 35;
  const double base = jd - 1.0;
  double prev = 0.0;
  int counter = 0;
  auto report = [&](unsigned long wParam) {
    if (progress == nullptr || send == nullptr) return;
    if (++counter % 4 == 0) send(progress, wParam);
  };

  EventList rises(sunRise, kDays, true), sets(sunSet, kDays, true);
  EventList begins(twilightBegin, kDays, false), ends(twilightEnd, kDays, false);
  const double start = std::floor(base - 0.5) + 1.0 - g_site.longitudeDegrees / 360.0;
  double end = start + kDays;
  double hintRise = start, hintSet = start;
  for (int i = 0; i < kDays; ++i) {
    const double t = start + i;
    report(static_cast<unsigned long>((t - start) * 50.0 / (end - start)));
    const DayStep step = SunStep(t, hintRise, hintSet);
    if (step.twilightComputed && (step.transit >= 0.0 || step.twilightFound)) {
      begins.Append(step.begin);
      ends.Append(step.end);
      // The same night found from two successive days is kept once.
      const int n = begins.count();
      if (n > 2 && n == ends.count() && ends.at(n - 2) > begins.at(n - 1)) {
        begins.DropLast();
        ends.DropLast();
      }
    }
    if (step.transit < 0.0 || std::fabs(step.transit - prev) < 0.01) continue;
    BoundHints(t, hintRise, hintSet);
    rises.Append(hintRise);
    sets.Append(hintSet);
    prev = step.transit;
    AdvanceHints(hintRise, hintSet);
  }
  if (std::isfinite(start)) FallbackMonth(Body::Sun, start - 0.5, kDays, rises, sets);
  rises.Terminate();
  sets.Terminate();
  begins.Terminate();
  ends.Terminate();

  prev = 0.0;
  EventList moonRises(moonRise, 2 * kDays, true), moonSets(moonSet, 2 * kDays, true);
  end = base + kDays;
  hintRise = hintSet = base;
  for (int i = 0; i < 2 * kDays; ++i) {
    const double t = base + 0.5 * i;
    report(50 + static_cast<unsigned long>((t - base) * 50.0 / (end - base)));
    const double r = MoonStep(t, hintRise, hintSet);
    if (r < 0.0 || std::fabs(r - prev) < 0.01) continue;
    BoundHints(t, hintRise, hintSet);
    moonRises.Append(hintRise);
    moonSets.Append(hintSet);
    prev = r;
    AdvanceHints(hintRise, hintSet);
  }
  if (std::isfinite(base)) FallbackMonth(Body::Moon, base, kDays, moonRises, moonSets);
  moonRises.Terminate();
  moonSets.Terminate();
  if (progress != nullptr && send != nullptr) send(progress, 0);
}

}  // namespace korvel::astro
