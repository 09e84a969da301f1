// The cost of one season instant: cold (the first call of a loaded plug-in, which reads the
// series file first) and warm (the series already in memory).  Both run the whole search for a
// different year each time, so no cached instant is reused.
#include <benchmark/benchmark.h>

#include <string>

#include "plugins/season/earth_series.h"
#include "plugins/season/season.h"

namespace {

using namespace korvel::season;

const std::string kDataFile = std::string(KORVEL_SOURCE_DIR) + "/data/vsop87d.dat";

void BM_SeasonInstantCold(benchmark::State& state) {
  int year = 1000;
  for (auto _ : state) {
    c_EarthSeries earth;
    earth.Load(kDataFile);
    auto jde = SeasonStartInstant(earth, year, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(jde);
    year = year == 3000 ? 1000 : year + 1;
  }
}
BENCHMARK(BM_SeasonInstantCold)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_SeasonInstantWarm(benchmark::State& state) {
  c_EarthSeries earth;
  earth.Load(kDataFile);
  int year = 1000;
  for (auto _ : state) {
    auto jde = SeasonStartInstant(earth, year, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(jde);
    year = year == 3000 ? 1000 : year + 1;
  }
}
BENCHMARK(BM_SeasonInstantWarm)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Loading alone, for the split between the two.
void BM_SeriesLoad(benchmark::State& state) {
  for (auto _ : state) {
    c_EarthSeries earth;
    benchmark::DoNotOptimize(earth.Load(kDataFile));
  }
}
BENCHMARK(BM_SeriesLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
