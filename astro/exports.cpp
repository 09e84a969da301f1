// The exported functions of KorvelAstro: each guards against an overlapping call, runs the
// library's own routine for the observer AstroSetup set, on an evaluation context of its own,
// and turns what the routine found into the numbers the contract gives.
#include "astro/korvel_astro.h"

#include <cmath>
#include <utility>
#include <vector>

#include "astro/call_guard.h"
#include "astro/ephemeris.h"
#include "astro/exports.h"
#include "astro/riseset.h"

#include "platform/windows/window.h"

namespace {

using namespace korvel::astro;

constexpr double kUpAllDaySunAltitude = -0.24085;
constexpr double kUpAllDayMoonAltitude = -0.225;

// The contract's numbers in place of instants.
constexpr double kNotSettled = 0.0;       // a rise or set whose refinement did not settle
constexpr double kNoEvent = 0.0;          // no event of the kind within the day
constexpr double kListEnd = 0.0;          // ends a month list
constexpr double kNoTwilight = -1.0;      // a twilight instant not found
constexpr double kAllDayBefore = -1.0;    // rise when up all day, set when down all day
constexpr double kAllDayAfter = 1.0;      // set when up all day, rise when down all day

// The observer of the contract: set by AstroSetup, read by every other call.
ObserverSite g_observer;

double InstantOr(const Instant& instant, double marker) {
  return instant.found() ? instant.jd : marker;
}

void WriteList(const std::vector<Instant>& events, double* slots, double notFound) {
  size_t i = 0;
  for (; i < events.size(); ++i) slots[i] = InstantOr(events[i], notFound);
  slots[i] = kListEnd;
}

// Synchronous, as the host's progress bar expects; the window procedure must not call back.
void SendProgress(void* window, unsigned long wParam) {
  SendMessageA(static_cast<HWND>(window), kAstroProgressMessage, static_cast<WPARAM>(wParam), 0);
}

}  // namespace

const ObserverSite& korvel::astro::Site() { return g_observer; }

int AstroSetup(double latitude, double longitude, double height, double twilightAltitude) {
  CallGuard guard("AstroSetup");
  g_observer = MakeObserver(latitude, longitude, height, twilightAltitude);
  return 0;
}

double AstroSolarDeclination(double jd) {
  CallGuard guard("AstroSolarDeclination");
  EvaluationContext context;
  EvaluateBody(g_observer, context, Body::Sun, jd);
  return context.position.sunDeclinationDegrees;
}

void AstroCalcRiseAndSet(double jd, double& rise, double& set, int body) {
  CallGuard guard("AstroCalcRiseAndSet");
  if (!std::isfinite(jd)) {
    rise = set = kNotSettled;  // no instant to refine from: neither event settles
    return;
  }
  const ObserverSite observer = g_observer;
  EvaluationContext context;
  const Body which = body == 0 ? Body::Sun : Body::Moon;
  const double noon = LocalMeanNoon(observer, jd);
  // The search starts at the local noon for either body.
  const Passage passage = RefineRiseSet(observer, context, which, which == Body::Sun ? noon : jd,
                                        Instant::At(noon), Instant::At(noon));
  if (passage.HasCrossing()) {
    rise = InstantOr(passage.rise, kNotSettled);
    set = InstantOr(passage.set, kNotSettled);
    return;
  }
  // No crossing: the body is up or down all day, judged by the Sun where the transit search
  // left it and by the Moon at the start of the day.
  const bool up = which == Body::Sun
                      ? context.position.altitudeDegrees > kUpAllDaySunAltitude
                      : EvaluateBody(observer, context, Body::Moon, jd) > kUpAllDayMoonAltitude;
  rise = up ? kAllDayBefore : kAllDayAfter;
  set = up ? kAllDayAfter : kAllDayBefore;
}

bool FindTwilightZone(double rise, double set, double& begin, double& end) {
  CallGuard guard("FindTwilightZone");
  if (!std::isfinite(rise) || !std::isfinite(set)) {
    begin = end = kNoTwilight;
    return false;
  }
  EvaluationContext context;
  const Twilight twilight = FindTwilight(g_observer, context, rise, set);
  begin = InstantOr(twilight.begin, kNoTwilight);
  end = InstantOr(twilight.end, kNoTwilight);
  return twilight.reached;
}

void AstroCalcDay(double jd, double* sunRise, double* sunSet, double* moonRise, double* moonSet,
                  double* twilightBegin, double* twilightEnd) {
  CallGuard guard("AstroCalcDay");
  DayWanted wanted;
  wanted.sunRise = sunRise != nullptr;
  wanted.sunSet = sunSet != nullptr;
  wanted.moonRise = moonRise != nullptr;
  wanted.moonSet = moonSet != nullptr;
  wanted.twilightBegin = twilightBegin != nullptr;
  wanted.twilightEnd = twilightEnd != nullptr;
  EvaluationContext context;
  const DayEvents day = CalcDay(g_observer, context, jd, wanted);
  const std::pair<double*, const Instant*> outputs[] = {
      {sunRise, &day.sunRise},   {sunSet, &day.sunSet},
      {moonRise, &day.moonRise}, {moonSet, &day.moonSet},
      {twilightBegin, &day.twilightBegin}, {twilightEnd, &day.twilightEnd}};
  for (const auto& [out, event] : outputs)
    if (out != nullptr) *out = InstantOr(*event, kNoEvent);
}

void AstroCalcMonth(double jd, double* sunRise, double* sunSet, double* moonRise, double* moonSet,
                    double* twilightBegin, double* twilightEnd, HWND progress) {
  CallGuard guard("AstroCalcMonth");
  if (!sunRise || !sunSet || !moonRise || !moonSet || !twilightBegin || !twilightEnd) return;
  EvaluationContext context;
  const MonthEvents month = CalcMonth(g_observer, context, jd, progress, &SendProgress);
  WriteList(month.sunRise, sunRise, kListEnd);
  WriteList(month.sunSet, sunSet, kListEnd);
  WriteList(month.twilightBegin, twilightBegin, kNoTwilight);
  WriteList(month.twilightEnd, twilightEnd, kNoTwilight);
  WriteList(month.moonRise, moonRise, kListEnd);
  WriteList(month.moonSet, moonSet, kListEnd);
}
