// The day and month tables per call, and how many Sun and Moon evaluations (each a full run of
// the series and reductions) one call makes.  The tables run on one evaluation context of the
// benchmark's own, which counts its evaluations; the exported functions add only the copying
// out of the results.
#include <benchmark/benchmark.h>

#include "astro/ephemeris.h"
#include "astro/exports.h"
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

void CountEvaluations(benchmark::State& state, const EvaluationContext& context, long calls) {
  state.counters["evaluations_per_call"] =
      benchmark::Counter(double(context.position.bodyEvaluations) / double(calls));
}

void BM_AstroCalcDay(benchmark::State& state) {
  const PlaceCase& p = kPlaces[state.range(0)];
  AstroSetup(p.latitude, p.longitude, 0.0, -18.0);
  double jd = kMarch2024 + 270.0 * (state.range(0) == 2) - p.longitude / 360.0;
  EvaluationContext context;
  long calls = 0;
  for (auto _ : state) {
    const DayEvents v = CalcDay(Site(), context, jd + (calls % 30));
    benchmark::DoNotOptimize(v);
    ++calls;
  }
  CountEvaluations(state, context, calls);
}
BENCHMARK(BM_AstroCalcDay)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Every local day of a year in turn, so that the days on which the fallback search of the day
// table runs (summer nights near their end at 51°, grazing days near the poles) count as often
// as they happen.  evaluations_per_call is exact and tells the cost apart from the machine's load.
void BM_AstroCalcDayWholeYear(benchmark::State& state) {
  const PlaceCase& p = kPlaces[state.range(0)];
  AstroSetup(p.latitude, p.longitude, 0.0, -18.0);
  const double jd = 2460310.5 - p.longitude / 360.0;  // 2024-01-01, local mean day
  EvaluationContext context;
  long calls = 0;
  for (auto _ : state) {
    const DayEvents v = CalcDay(Site(), context, jd + (calls % 366));
    benchmark::DoNotOptimize(v);
    ++calls;
  }
  CountEvaluations(state, context, calls);
}
BENCHMARK(BM_AstroCalcDayWholeYear)->DenseRange(0, 2)->Iterations(366)->Unit(benchmark::kMillisecond);

void BM_AstroCalcMonth(benchmark::State& state) {
  const PlaceCase& p = kPlaces[state.range(0)];
  AstroSetup(p.latitude, p.longitude, 0.0, -18.0);
  const double jd = kMarch2024 + 270.0 * (state.range(0) == 2) - p.longitude / 360.0;
  EvaluationContext context;
  long calls = 0;
  for (auto _ : state) {
    const MonthEvents month = CalcMonth(Site(), context, jd, nullptr, nullptr);
    benchmark::DoNotOptimize(month);
    ++calls;
  }
  CountEvaluations(state, context, calls);
}
BENCHMARK(BM_AstroCalcMonth)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_BodyEvaluation(benchmark::State& state) {
  const Body body = state.range(0) == 0 ? Body::Sun : Body::Moon;
  AstroSetup(51.48, 0.0, 0.0, -18.0);
  EvaluationContext context;
  double t = kMarch2024;
  for (auto _ : state) {
    benchmark::DoNotOptimize(EvaluateBody(Site(), context, body, t));
    t += 0.01;
  }
}
BENCHMARK(BM_BodyEvaluation)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
