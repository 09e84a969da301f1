// The exported functions of KorvelAstro: each guards against an overlapping call and runs the
// library's own routine.
#include "astro/korvel_astro.h"

#include <cmath>

#include "astro/call_guard.h"
#include "astro/ephemeris.h"
#include "astro/riseset.h"

#include "platform/windows/window.h"

namespace {

using namespace korvel::astro;

constexpr double kUpAllDaySunAltitude = -0.24085;
constexpr double kUpAllDayMoonAltitude = -0.225;

// Synchronous, as the host's progress bar expects; the window procedure must not call back.
void SendProgress(void* window, unsigned long wParam) {
  SendMessageA(static_cast<HWND>(window), kAstroProgressMessage, static_cast<WPARAM>(wParam), 0);
}

}  // namespace

int AstroSetup(double latitude, double longitude, double height, double twilightAltitude) {
  CallGuard guard("AstroSetup");
  SetupSite(latitude, longitude, height, twilightAltitude);
  return 0;
}

double AstroSolarDeclination(double jd) {
  CallGuard guard("AstroSolarDeclination");
  EvaluateBody(Body::Sun, jd);
  return Position().sunDeclinationDegrees;
}

void AstroCalcRiseAndSet(double jd, double& rise, double& set, int body) {
  CallGuard guard("AstroCalcRiseAndSet");
  if (!std::isfinite(jd)) {
    rise = set = 0.0;  // no instant to refine from: neither event settles
    return;
  }
  const Body which = body == 0 ? Body::Sun : Body::Moon;
  const double noon = LocalMeanNoon(jd);
  double hintRise = noon, hintSet = noon;
  const double transit = RefineRiseSet(which, which == Body::Sun ? noon : jd, hintRise, hintSet);
  if (transit >= 0.0) {
    rise = hintRise;
    set = hintSet;
    return;
  }
  // No crossing: the body is up or down all day, judged by the Sun where the transit search
  // left it and by the Moon at the start of the day.
  const bool up = which == Body::Sun
                      ? Position().altitudeDegrees > kUpAllDaySunAltitude
                      : EvaluateBody(Body::Moon, jd) > kUpAllDayMoonAltitude;
  rise = up ? -1.0 : 1.0;
  set = up ? 1.0 : -1.0;
}

bool FindTwilightZone(double rise, double set, double& begin, double& end) {
  CallGuard guard("FindTwilightZone");
  if (!std::isfinite(rise) || !std::isfinite(set)) {
    begin = end = -1.0;
    return false;
  }
  return FindTwilight(rise, set, begin, end);
}

void AstroCalcDay(double jd, double* sunRise, double* sunSet, double* moonRise, double* moonSet,
                  double* twilightBegin, double* twilightEnd) {
  CallGuard guard("AstroCalcDay");
  CalcDay(jd, sunRise, sunSet, moonRise, moonSet, twilightBegin, twilightEnd);
}

void AstroCalcMonth(double jd, double* sunRise, double* sunSet, double* moonRise, double* moonSet,
                    double* twilightBegin, double* twilightEnd, HWND progress) {
  CallGuard guard("AstroCalcMonth");
  if (!sunRise || !sunSet || !moonRise || !moonSet || !twilightBegin || !twilightEnd) return;
  CalcMonth(jd, sunRise, sunSet, moonRise, moonSet, twilightBegin, twilightEnd, progress,
            &SendProgress);
}
