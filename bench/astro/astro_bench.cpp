// The day and month tables per call, and how many Sun and Moon evaluations (each a full run of
// the series and reductions) one call makes.
#include <benchmark/benchmark.h>

#include "astro/ephemeris.h"
#include "astro/korvel_astro.h"
#include "astro/riseset.h"

namespace {

using namespace korvel::astro;

struct PlaceCase {
  double latitude, longitude;
};
// Greenwich, Sydney, Tromsø (polar night in the December case).
constexpr PlaceCase kPlaces[] = {{51.48, 0.0}, {-33.87, 151.21}, {69.65, 18.96}};
constexpr double kMarch2024 = 2460370.5;  // 2024-03-01 0h UT

void CountEvaluations(benchmark::State& state, long before, long calls) {
  state.counters["evaluations_per_call"] =
      benchmark::Counter(double(BodyEvaluations() - before) / double(calls));
}

void BM_AstroCalcDay(benchmark::State& state) {
  const PlaceCase& p = kPlaces[state.range(0)];
  AstroSetup(p.latitude, p.longitude, 0.0, -18.0);
  double v[6];
  double jd = kMarch2024 + 270.0 * (state.range(0) == 2) - p.longitude / 360.0;
  const long before = BodyEvaluations();
  long calls = 0;
  for (auto _ : state) {
    AstroCalcDay(jd + (calls % 30), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    benchmark::DoNotOptimize(v);
    ++calls;
  }
  CountEvaluations(state, before, calls);
}
BENCHMARK(BM_AstroCalcDay)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Every local day of a year in turn, so that the days on which the fallback search of the day
// table runs (summer nights near their end at 51°, grazing days near the poles) count as often
// as they happen.  evaluations_per_call is exact and tells the cost apart from the machine's load.
void BM_AstroCalcDayWholeYear(benchmark::State& state) {
  const PlaceCase& p = kPlaces[state.range(0)];
  AstroSetup(p.latitude, p.longitude, 0.0, -18.0);
  double v[6];
  const double jd = 2460310.5 - p.longitude / 360.0;  // 2024-01-01, local mean day
  const long before = BodyEvaluations();
  long calls = 0;
  for (auto _ : state) {
    AstroCalcDay(jd + (calls % 366), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    benchmark::DoNotOptimize(v);
    ++calls;
  }
  CountEvaluations(state, before, calls);
}
BENCHMARK(BM_AstroCalcDayWholeYear)->DenseRange(0, 2)->Iterations(366)->Unit(benchmark::kMillisecond);

void BM_AstroCalcMonth(benchmark::State& state) {
  const PlaceCase& p = kPlaces[state.range(0)];
  AstroSetup(p.latitude, p.longitude, 0.0, -18.0);
  double sunRise[kAstroMonthSunSlots], sunSet[kAstroMonthSunSlots];
  double begin[kAstroMonthSunSlots], end[kAstroMonthSunSlots];
  double moonRise[kAstroMonthMoonSlots], moonSet[kAstroMonthMoonSlots];
  const double jd = kMarch2024 + 270.0 * (state.range(0) == 2) - p.longitude / 360.0;
  const long before = BodyEvaluations();
  long calls = 0;
  for (auto _ : state) {
    AstroCalcMonth(jd, sunRise, sunSet, moonRise, moonSet, begin, end, nullptr);
    benchmark::DoNotOptimize(sunRise);
    ++calls;
  }
  CountEvaluations(state, before, calls);
}
BENCHMARK(BM_AstroCalcMonth)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_BodyEvaluation(benchmark::State& state) {
  const Body body = state.range(0) == 0 ? Body::Sun : Body::Moon;
  AstroSetup(51.48, 0.0, 0.0, -18.0);
  double t = kMarch2024;
  for (auto _ : state) {
    benchmark::DoNotOptimize(EvaluateBody(body, t));
    t += 0.01;
  }
}
BENCHMARK(BM_BodyEvaluation)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
