#include "astro/riseset.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "astro/brent.h"

namespace korvel::astro {
namespace {

constexpr double kSettled = 1e-5;  // days
constexpr int kRefinePassLimit = 10;
constexpr int kCrossingStepLimit = 15;
constexpr double kCrossingTolerance = 0.0001;  // degrees
// Apparent altitudes of the centre at which the Sun's or the Moon's upper limb touches the
// horizon; above them all day the body is up all day.
constexpr double kSunUpAltitude = -0.24085;
constexpr double kMoonUpAltitude = -0.225;

// The observer and the evaluation context one search works with.
struct Sky {
  const ObserverSite& site;
  EvaluationContext& c;
  double Altitude(Body body, double jdUt) const { return EvaluateBody(site, c, body, jdUt); }
  double Margin(Body body, double jdUt) const { return HorizonMargin(site, c, body, jdUt); }
};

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

// One limb of the refinement (rise or set) from its estimate.
Instant RefineEvent(const Sky& sky, Body body, double transitJd, double angle, bool rise) {
  const HorizonEstimate& estimate = sky.c.estimate;
  double date = DayStart(transitJd);
  Normalise(angle, date);
  double t1 = date + angle / kTwoPi;
  int passes = 0;
  for (;;) {
    const double t0 = t1;
    sky.Altitude(body, t0);
    // An evaluation that sees no crossing gives no instant; following it would "settle" on a
    // time a day and a half off.
    if (!estimate.hasEvents) return Instant::Unsettled();
    t1 = date + (rise ? estimate.rise : estimate.set) / kTwoPi;
    if (rise && t1 > transitJd) {
      date -= 1.0;
      t1 = date + estimate.rise / kTwoPi;
    } else if (!rise && t1 < transitJd) {
      date += 1.0;
      t1 = date + estimate.set / kTwoPi;
    }
    if (++passes >= kRefinePassLimit) return Instant::Unsettled();
    if (std::fabs(t1 - t0) <= kSettled) return Instant::At(t1);
  }
}

// Per day step of the day and month tables: what the refinement found.
struct DayStep {
  Instant transit;
  bool twilightComputed = false;
  Twilight twilight;
};

// The rise and set a day's refinement starts from: those of the day before, the bounds of an
// up-all-day day, or none.
struct Hints {
  Instant rise, set;
};

// Hints move on by a day; an event that did not settle leaves no hint, so the next refinement
// starts from its own instant.
void AdvanceHints(Hints& h) {
  for (Instant* hint : {&h.rise, &h.set})
    *hint = hint->found() ? Instant::At(hint->jd + 1.0) : Instant::None();
}

// The Sun pass step shared by the day and month tables.
DayStep SunStep(const Sky& sky, double t, Hints& hints) {
  DayStep step;
  const Passage passage = RefineRiseSet(sky.site, sky.c, Body::Sun, t, hints.rise, hints.set);
  hints.rise = passage.rise;
  hints.set = passage.set;
  if (passage.HasCrossing()) {
    step.transit = passage.transit;
    if (hints.rise.found() && hints.set.found()) {
      step.twilightComputed = true;
      step.twilight = FindTwilight(sky.site, sky.c, hints.rise.jd, hints.set.jd);
    }
    return step;
  }
  if (sky.Altitude(Body::Sun, t) > kSunUpAltitude) {
    hints.rise = Instant::At(DayStart(t));
    hints.set = Instant::At(DayStart(t) + 1.0);
    step.transit = Instant::At(DayStart(t) + 0.5);
  } else {
    step.twilightComputed = true;
    step.twilight = FindTwilight(sky.site, sky.c, t, t);
  }
  return step;
}

// How far the body's true topocentric centre is above the altitude at which its upper limb
// touches the horizon (34′ of refraction and the semidiameter below it), degrees.
double AboveLimbAltitude(const Sky& sky, Body body, double jdUt) {
  sky.Altitude(body, jdUt);
  const PositionState& s = sky.c.position;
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

double Crossing(const Sky& sky, Body body, double t0, double f0, double t1, double f1) {
  return Zero([&sky, body](double t) { return AboveLimbAltitude(sky, body, t); }, t0, f0, t1, f1);
}

// The rise and set that belong to a transit: the last rise in the half day before it and the
// first set in the half day after it, scanning hour by hour; not found when it does not happen.
// Used when the estimate made at the transit sees no crossing: near the polar circles the
// Moon's declination changes so fast that it may still rise or set a few hours away from it.
bool ScanAroundTransit(const Sky& sky, Body body, double transit, Instant& rise, Instant& set) {
  rise = set = Instant::None();
  double t0 = transit - 0.5, f0 = AboveLimbAltitude(sky, body, t0);
  for (int hour = 1; hour <= 24; ++hour) {
    const double t1 = transit - 0.5 + hour / 24.0;
    const double f1 = AboveLimbAltitude(sky, body, t1);
    if (f0 < 0.0 && f1 >= 0.0 && t0 < transit) {
      const double at = Crossing(sky, body, t0, f0, t1, f1);
      rise = at > transit ? Instant::None() : Instant::At(at);
    } else if (f0 >= 0.0 && f1 < 0.0 && t1 > transit && !set.found()) {
      const double at = Crossing(sky, body, t0, f0, t1, f1);
      set = at < transit ? Instant::None() : Instant::At(at);
    }
    t0 = t1;
    f0 = f1;
  }
  return rise.found() || set.found();
}

// The Moon pass step: when there is no transit with a crossing, the Moon may still rise or set
// within the day, or else be up all day.
Instant MoonStep(const Sky& sky, double t, Hints& hints) {
  const Passage passage = RefineRiseSet(sky.site, sky.c, Body::Moon, t, hints.rise, hints.set);
  hints.rise = passage.rise;
  hints.set = passage.set;
  Instant rise, set;
  if (passage.HasCrossing()) {
    // A rise or set whose refinement did not settle is looked for around its transit instead.
    const bool riseUnsettled = hints.rise.outcome == Outcome::NotSettled;
    const bool setUnsettled = hints.set.outcome == Outcome::NotSettled;
    if ((riseUnsettled || setUnsettled) &&
        ScanAroundTransit(sky, Body::Moon, passage.transit.jd, rise, set)) {
      if (riseUnsettled && rise.found()) hints.rise = rise;
      if (setUnsettled && set.found()) hints.set = set;
    }
    return passage.transit;
  }
  const double centre = passage.transit.found() ? passage.transit.jd : t;
  if (ScanAroundTransit(sky, Body::Moon, centre, rise, set)) {
    hints.rise = rise;
    hints.set = set;
    return Instant::At(centre);
  }
  if (sky.Altitude(Body::Moon, std::floor(t - 0.5) + 1.0) > kMoonUpAltitude) {
    hints.rise = Instant::At(DayStart(t));
    hints.set = Instant::At(DayStart(t) + 1.0);
    return Instant::At(DayStart(t) + 0.5);
  }
  return Instant::None();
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
void TakeCrossing(Instant* out, const Crossings& found, bool up) {
  if (out == nullptr || !found.any()) return;
  const std::vector<double>& kind = up ? found.up : found.down;
  *out = kind.empty() ? Instant::None() : Instant::At(kind.front());
}

// Altitude rates: the Earth's turn seen at the latitude plus the body's own motion.
double MaxAltitudeRate(const Sky& sky, double declinationRate) {
  const double turn = 360.9856 * std::cos(sky.site.latitudeDegrees / kDegreesPerRadian);
  return 1.1 * (std::fabs(turn) + declinationRate);
}

// Whether the day from jd may hold a crossing the refinement does not see: the body's
// declination during the day keeps a culmination near the target.  It is looked up only where
// the latitude allows such a culmination at all; for the Sun the last evaluation of the day
// table's Sun pass (within 2 days of the day's middle) serves, so mid-latitude days cost
// nothing more.
bool MayGraze(const Sky& sky, Body body, double jd, double target, double margin,
              bool afterSunPass = true) {
  const double maxDec = body == Body::Sun ? kSunMaxDeclination : kMoonMaxDeclination;
  const double lat = sky.site.latitudeDegrees;
  if (!CulminationNear(lat, -maxDec, maxDec, target, margin)) return false;
  const double rate = body == Body::Sun ? kSunDeclinationRate : kMoonDeclinationRate;
  double days = 0.5;
  if (body != Body::Sun || sky.c.estimate.body != Body::Sun || !afterSunPass) {
    sky.Altitude(body, jd + 0.5);
  } else {
    days = 2.0;
  }
  const double dec = sky.c.position.declinationRadians * kDegreesPerRadian;
  return CulminationNear(lat, dec - rate * days, dec + rate * days, target, margin);
}

// A null output is not wanted: its search is not run.
void FallbackSun(const Sky& sky, double jd, Instant* sunRise, Instant* sunSet,
                 Instant* twilightBegin, Instant* twilightEnd) {
  const double rate = MaxAltitudeRate(sky, kSunDeclinationRate);
  if ((sunRise != nullptr || sunSet != nullptr) &&
      MayGraze(sky, Body::Sun, jd, kSunHorizonAltitude, kGrazeMargin)) {
    const Crossings f = SearchCrossings(
        [&sky](double t) { return sky.Margin(Body::Sun, t); }, jd, jd + 1.0, rate);
    TakeCrossing(sunRise, f, true);
    TakeCrossing(sunSet, f, false);
  }
  const double twilight = sky.site.twilightAltitudeDegrees;
  if ((twilightBegin != nullptr || twilightEnd != nullptr) &&
      MayGraze(sky, Body::Sun, jd, twilight, kTwilightGrazeMargin)) {
    const Crossings f = SearchCrossings(
        [&sky, twilight](double t) { return sky.Altitude(Body::Sun, t) - twilight; }, jd,
        jd + 1.0, rate);
    TakeCrossing(twilightBegin, f, true);
    TakeCrossing(twilightEnd, f, false);
  }
}

void FallbackMoon(const Sky& sky, double jd, Instant* moonRise, Instant* moonSet) {
  if ((moonRise == nullptr && moonSet == nullptr) ||
      !MayGraze(sky, Body::Moon, jd, kMoonHorizonAltitude, kGrazeMargin))
    return;
  const Crossings f =
      SearchCrossings([&sky](double t) { return sky.Margin(Body::Moon, t); }, jd, jd + 1.0,
                      MaxAltitudeRate(sky, kMoonDeclinationRate));
  TakeCrossing(moonRise, f, true);
  TakeCrossing(moonSet, f, false);
}

// A month list holds the crossings the fallback search finds in each local day of its span in
// place of what the refinement put there, as the day table does (rise and set lists; twilight
// pairs are left as they are).  A day without any crossing keeps its entries.
template <typename List>
void FallbackMonth(const Sky& sky, Body body, double firstDay, int days, List& ups, List& downs) {
  const double target = body == Body::Sun ? kSunHorizonAltitude : kMoonHorizonAltitude;
  const double rate =
      MaxAltitudeRate(sky, body == Body::Sun ? kSunDeclinationRate : kMoonDeclinationRate);
  for (int k = 0; k < days; ++k) {
    const double d0 = firstDay + k;
    if (!MayGraze(sky, body, d0, target, kGrazeMargin, false)) continue;
    const Crossings c = SearchCrossings([&sky, body](double t) { return sky.Margin(body, t); },
                                        d0, d0 + 1.0, rate);
    if (!c.any()) continue;
    ups.DropWithin(d0, d0 + 1.0);
    downs.DropWithin(d0, d0 + 1.0);
    for (double t : c.up) ups.Insert(t);
    for (double t : c.down) downs.Insert(t);
  }
}

// A hint that stands for no event: none, or the bounds of an up-all-day UT day.
bool IsMarker(const Instant& hint, double t) {
  return hint.outcome == Outcome::NotFound ||
         (hint.found() && (hint.jd == DayStart(t) || hint.jd == DayStart(t) + 1.0));
}

// A rise or set that does not happen that day stands for the bounds of the UT day.
void BoundHints(double t, Hints& hints) {
  if (hints.rise.outcome == Outcome::NotFound) hints.rise = Instant::At(DayStart(t));
  if (hints.set.outcome == Outcome::NotFound) hints.set = Instant::At(DayStart(t) + 1.0);
}

bool WithinDay(const Instant& value, double jd) {
  return value.found() && value.jd >= jd && value.jd <= jd + 1.0;  // NaN is never in
}

void StoreInDay(Instant* out, const Instant& value, double jd) {
  if (out != nullptr && WithinDay(value, jd)) *out = value;
}

// One output of the day table.  A later event of the day replaces an earlier one, but the
// day-bound marker of an up-all-day UT day does not replace a real event found for the day.
class DayOutput {
 public:
  DayOutput(Instant* out, double jd) : out_(out), jd_(jd) {}
  void Store(const Instant& value, bool marker) {
    if (marker && real_) return;
    if (out_ == nullptr || !WithinDay(value, jd_)) return;
    *out_ = value;
    real_ = real_ || !marker;
  }

 private:
  Instant* out_;
  double jd_;
  bool real_ = false;
};

// A month list: consecutive events, at most `capacity`.
class EventList {
 public:
  // Rise and set lists leave out an event already listed; twilight lists keep their pairs whole.
  EventList(std::vector<Instant>& events, int capacity, bool unique)
      : events_(events), capacity_(capacity), unique_(unique) {}
  // An event that did not settle is left out, and so is an event already listed (found again
  // from a neighbouring step).  A twilight crossing not found keeps its place in its pair.
  void Append(const Instant& value) {
    if (value.outcome == Outcome::NotSettled || Full()) return;
    if (value.found() && !std::isfinite(value.jd)) return;
    if (unique_ && Listed(value)) return;
    events_.push_back(value);
  }
  // An event the fallback search found goes among the others in time order, unless listed.
  void Insert(double jd) {
    const Instant value = Instant::At(jd);
    if (!std::isfinite(jd) || Full() || Listed(value)) return;
    auto at = events_.end();
    while (at != events_.begin() && (at - 1)->found() && (at - 1)->jd > jd) --at;
    events_.insert(at, value);
  }
  // Drops the events within [from, to] (for the fallback search's own).
  void DropWithin(double from, double to) {
    std::erase_if(events_, [&](const Instant& e) {
      return e.found() && e.jd >= from && e.jd <= to;
    });
  }
  int count() const { return static_cast<int>(events_.size()); }
  const Instant& at(int i) const { return events_[static_cast<size_t>(i)]; }
  void DropLast() { events_.pop_back(); }

 private:
  bool Full() const { return count() >= capacity_; }
  bool Listed(const Instant& value) const {
    return std::any_of(events_.begin(), events_.end(), [&](const Instant& e) {
      return e.found() && value.found() && std::fabs(e.jd - value.jd) < 0.001;
    });
  }

  std::vector<Instant>& events_;
  int capacity_;
  bool unique_;
};

// Whether a night's end found from one day lies after the next night's beginning (the same
// night found twice); a crossing not found lies before any found one.
bool EndsAfter(const Instant& end, const Instant& begin) {
  return end.found() && (!begin.found() || end.jd > begin.jd);
}

// The horizon estimate for the body the context has just evaluated.
void RunHorizonEstimate(const ObserverSite& site, EvaluationContext& c) {
  const PositionState& s = c.position;
  HorizonEstimate& e = c.estimate;
  e.rise = e.set = 0.0;
  e.hasEvents = false;
  const double jdUt = s.jdUt;
  const double rightAscensionRadians = s.estimateRightAscensionRadians;
  const double declinationRadians = s.estimateDeclinationRadians;
  const double raRate = s.rightAscensionRateRadiansPerDay;
  const double decRate = s.declinationRateRadiansPerDay;
  const double x = (jdUt - DayStart(jdUt)) * kTwoPi;
  double hourAngle = s.siderealRadians - rightAscensionRadians;
  if (hourAngle > kPi) hourAngle -= kTwoPi;
  if (hourAngle < -kPi) hourAngle += kTwoPi;
  const double k = 1.0 / (1.00273790934 - raRate / kTwoPi);
  e.transit = x - hourAngle * k;

  const double phi = site.latitudeDegrees / kDegreesPerRadian;
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  const double cosDec = std::cos(declinationRadians), sinDec = std::sin(declinationRadians);

  double n;
  if (e.body == Body::Sun) {
    n = -0.014543897651582658;  // cos 90°50′: refraction 34′ and semidiameter 16′
  } else {
    // Equatorial horizontal parallax; the limb is at −34′ less the semidiameter, plus parallax.
    const double parallax = std::asin(1.0 / (kEarthRadiiPerAu * s.moonDistanceAu));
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

}  // namespace

double DayStart(double jd) { return std::floor(jd - 0.5) + 0.5; }
double LocalMeanNoon(const ObserverSite& observer, double jd) {
  return std::floor(jd - 0.5) + 1.0 - observer.longitudeDegrees / 360.0;
}

double EvaluateBody(const ObserverSite& observer, EvaluationContext& c, Body body, double jdUt) {
  PositionState& s = c.position;
  SetInstant(s, jdUt);
  EarthPosition(s, s.jdTt);
  if (body == Body::Sun)
    SunApparent(s, observer);
  else
    MoonApparent(s, observer);
  c.estimate.body = body;
  RunHorizonEstimate(observer, c);
  return s.altitudeDegrees;
}

double HorizonMargin(const ObserverSite& observer, EvaluationContext& c, Body body, double jdUt) {
  EvaluateBody(observer, c, body, jdUt);
  return c.estimate.marginDegrees;
}

Passage RefineRiseSet(const ObserverSite& observer, EvaluationContext& c, Body body, double t,
                      Instant previousRise, Instant previousSet) {
  const Sky sky{observer, c};
  const double start = (previousRise.found() && previousSet.found())
                           ? 0.5 * (previousRise.jd + previousSet.jd)
                           : t;
  Passage passage;
  double date = DayStart(t);

  double t1 = start;
  int passes = 0;
  for (;;) {
    const double t0 = t1;
    sky.Altitude(body, t0);
    double transit = c.estimate.transit;
    Normalise(transit, date);
    t1 = date + transit / kTwoPi;
    if (++passes >= kRefinePassLimit) {
      passage.transit = Instant::Unsettled();
      return passage;
    }
    if (std::fabs(t1 - t0) <= kSettled) break;
  }
  const double transitJd = t1;
  passage.transit = Instant::At(transitJd);
  const HorizonEstimate last = c.estimate;
  if (!last.hasEvents) return passage;
  passage.crosses = true;
  passage.rise = RefineEvent(sky, body, transitJd, last.rise, true);
  passage.set = RefineEvent(sky, body, transitJd, last.set, false);
  return passage;
}

Instant FindAltitudeCrossing(const ObserverSite& observer, EvaluationContext& c, double t0,
                             double dt) {
  const Sky sky{observer, c};
  const double target = observer.twilightAltitudeDegrees;
  double a0 = sky.Altitude(Body::Sun, t0);
  double t1 = t0 + dt;
  double a1 = sky.Altitude(Body::Sun, t1);
  if (std::fabs(a1 - target) <= kCrossingTolerance) return Instant::At(t1);
  for (int steps = 1;; ++steps) {
    double s = (target - a1) * (t1 - t0) / (a1 - a0);
    if (std::fabs(s) > 0.1) s = std::copysign(0.1, s);
    const double t2 = t1 + s;
    const double a2 = sky.Altitude(Body::Sun, t2);
    t0 = t1;
    a0 = a1;
    t1 = t2;
    a1 = a2;
    // Equal altitudes give no secant; the search has failed rather than wandered off.
    if (steps >= kCrossingStepLimit || !std::isfinite(t2)) return Instant::None();
    if (std::fabs(a2 - target) <= kCrossingTolerance) return Instant::At(t2);
  }
}

Twilight FindTwilight(const ObserverSite& observer, EvaluationContext& c, double rise,
                      double set) {
  const Sky sky{observer, c};
  Twilight twilight;
  const double target = observer.twilightAltitudeDegrees;
  // rise and set may be the exported all-day numbers (±1) instead of instants; a crossing found
  // from them before JD 0 counts as none.
  auto usable = [](const Instant& i) { return i.found() && i.jd >= 0.0; };
  if (rise != set) {
    twilight.reached = true;
    twilight.begin = FindAltitudeCrossing(observer, c, rise, -0.05);
    twilight.end = FindAltitudeCrossing(observer, c, set, 0.05);
    if (!usable(twilight.begin)) twilight.begin = Instant::At(DayStart(rise));
    if (!usable(twilight.end)) twilight.end = Instant::At(DayStart(rise) + 1.0);
    return twilight;
  }
  const double tmax = BrentMinimum(rise - 0.51, rise + 0.51, 0.0001,
                                   [&sky](double t) { return -sky.Altitude(Body::Sun, t); });
  if (sky.Altitude(Body::Sun, tmax) < target) return twilight;
  twilight.reached = true;
  const double tmin = BrentMinimum(tmax - 1.0, tmax, 0.0001,
                                   [&sky](double t) { return sky.Altitude(Body::Sun, t); });
  if (sky.Altitude(Body::Sun, tmin) > target) {
    twilight.begin = Instant::At(DayStart(tmax));
    twilight.end = Instant::At(DayStart(tmax) + 1.0);
    return twilight;
  }
  twilight.begin = FindAltitudeCrossing(observer, c, tmax - 0.25, -0.0001);
  // Mirror the morning crossing about the maximum; without one, start a quarter day after it.
  const double eveningStart =
      usable(twilight.begin) ? tmax + (tmax - twilight.begin.jd) : tmax + 0.25;
  twilight.end = FindAltitudeCrossing(observer, c, eveningStart, 0.0001);
  return twilight;
}

DayEvents CalcDay(const ObserverSite& observer, EvaluationContext& c, double jd,
                  const DayWanted& wanted) {
  const Sky sky{observer, c};
  DayEvents day;
  Instant* sunRise = wanted.sunRise ? &day.sunRise : nullptr;
  Instant* sunSet = wanted.sunSet ? &day.sunSet : nullptr;
  Instant* moonRise = wanted.moonRise ? &day.moonRise : nullptr;
  Instant* moonSet = wanted.moonSet ? &day.moonSet : nullptr;
  Instant* twilightBegin = wanted.twilightBegin ? &day.twilightBegin : nullptr;
  Instant* twilightEnd = wanted.twilightEnd ? &day.twilightEnd : nullptr;
  double prev = 0.0;
  DayOutput sunRiseOut(sunRise, jd), sunSetOut(sunSet, jd);
  DayOutput moonRiseOut(moonRise, jd), moonSetOut(moonSet, jd);

  const double start = std::floor(jd - 1.5) + 1.0 - observer.longitudeDegrees / 360.0;
  Hints hints{Instant::At(start), Instant::At(start)};
  for (int i = 0; i < 3; ++i) {
    const double t = start + i;
    const DayStep step = SunStep(sky, t, hints);
    if (!step.transit.found()) {
      // Down all day: only the twilight, if any, belongs to the day.
      if (step.twilightComputed) {
        StoreInDay(twilightBegin, step.twilight.begin, jd);
        StoreInDay(twilightEnd, step.twilight.end, jd);
      }
      continue;
    }
    if (std::fabs(step.transit.jd - prev) < 0.01) continue;
    const bool riseMarker = IsMarker(hints.rise, t), setMarker = IsMarker(hints.set, t);
    BoundHints(t, hints);
    sunRiseOut.Store(hints.rise, riseMarker);
    sunSetOut.Store(hints.set, setMarker);
    if (step.twilightComputed) {
      StoreInDay(twilightBegin, step.twilight.begin, jd);
      StoreInDay(twilightEnd, step.twilight.end, jd);
    }
    prev = step.transit.jd;
    AdvanceHints(hints);
  }
  if (std::isfinite(jd)) FallbackSun(sky, jd, sunRise, sunSet, twilightBegin, twilightEnd);

  // The Moon's own transits are compared with each other only: at new moon the Moon transits
  // within minutes of the Sun, and carrying the Sun's transit over would drop that day's Moon.
  prev = 0.0;
  hints = Hints{Instant::At(jd), Instant::At(jd)};
  for (int i = 0; i < 4; ++i) {
    const double t = jd + 0.5 * i;
    const Instant transit = MoonStep(sky, t, hints);
    if (!transit.found() || std::fabs(transit.jd - prev) < 0.01) continue;
    const bool riseMarker = IsMarker(hints.rise, t), setMarker = IsMarker(hints.set, t);
    BoundHints(t, hints);
    moonRiseOut.Store(hints.rise, riseMarker);
    moonSetOut.Store(hints.set, setMarker);
    prev = transit.jd;
    AdvanceHints(hints);
  }
  if (std::isfinite(jd)) FallbackMoon(sky, jd, moonRise, moonSet);
  return day;
}

MonthEvents CalcMonth(const ObserverSite& observer, EvaluationContext& c, double jd,
                      void* progress, ProgressSender send) {
  const Sky sky{observer, c};
  constexpr int kDays = kMonthDays;
  const double base = jd - 1.0;
  double prev = 0.0;
  int counter = 0;
  auto report = [&](unsigned long wParam) {
    if (progress == nullptr || send == nullptr) return;
    if (++counter % 4 == 0) send(progress, wParam);
  };

  MonthEvents month;
  EventList rises(month.sunRise, kDays, true), sets(month.sunSet, kDays, true);
  EventList begins(month.twilightBegin, kDays, false), ends(month.twilightEnd, kDays, false);
  const double start = std::floor(base - 0.5) + 1.0 - observer.longitudeDegrees / 360.0;
  double end = start + kDays;
  Hints hints{Instant::At(start), Instant::At(start)};
  for (int i = 0; i < kDays; ++i) {
    const double t = start + i;
    report(static_cast<unsigned long>((t - start) * 50.0 / (end - start)));
    const DayStep step = SunStep(sky, t, hints);
    if (step.twilightComputed && (step.transit.found() || step.twilight.reached)) {
      begins.Append(step.twilight.begin);
      ends.Append(step.twilight.end);
      // The same night found from two successive days is kept once.
      const int n = begins.count();
      if (n > 2 && n == ends.count() && EndsAfter(ends.at(n - 2), begins.at(n - 1))) {
        begins.DropLast();
        ends.DropLast();
      }
    }
    if (!step.transit.found() || std::fabs(step.transit.jd - prev) < 0.01) continue;
    BoundHints(t, hints);
    rises.Append(hints.rise);
    sets.Append(hints.set);
    prev = step.transit.jd;
    AdvanceHints(hints);
  }
  if (std::isfinite(start)) FallbackMonth(sky, Body::Sun, start - 0.5, kDays, rises, sets);

  prev = 0.0;
  EventList moonRises(month.moonRise, 2 * kDays, true), moonSets(month.moonSet, 2 * kDays, true);
  end = base + kDays;
  hints = Hints{Instant::At(base), Instant::At(base)};
  for (int i = 0; i < 2 * kDays; ++i) {
    const double t = base + 0.5 * i;
    report(50 + static_cast<unsigned long>((t - base) * 50.0 / (end - base)));
    const Instant transit = MoonStep(sky, t, hints);
    if (!transit.found() || std::fabs(transit.jd - prev) < 0.01) continue;
    BoundHints(t, hints);
    moonRises.Append(hints.rise);
    moonSets.Append(hints.set);
    prev = transit.jd;
    AdvanceHints(hints);
  }
  if (std::isfinite(base)) FallbackMonth(sky, Body::Moon, base, kDays, moonRises, moonSets);
  if (progress != nullptr && send != nullptr) send(progress, 0);
  return month;
}

}  // namespace korvel::astro
