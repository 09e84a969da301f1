// Day-by-day walking and the day-number conversions over every day of years 1 to 9000.
// Each benchmark reports time_per_day; the last one measures the time-zone bias of a day.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>

#include "common/date.h"
#include "common/localtime.h"

namespace {

constexpr int kFirstDay = 1721430;  // 1 January 1
constexpr int kLastDay = 5008611;   // 31 December 9000
constexpr int64_t kDays = kLastDay - kFirstDay + 1;

void ReportPerDay(benchmark::State& state) {
  // An inverted rate is the time per day (printed as "27.1ns").
  state.counters["time_per_day"] = benchmark::Counter(
      static_cast<double>(kDays),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * kDays);
}

void BM_NextDayWalk(benchmark::State& state) {
  for (auto _ : state) {
    c_Date day(kFirstDay);
    int newMonths = 0;
    for (int64_t i = 1; i < kDays; ++i) {
      day.NextDay();
      newMonths += day.GetNewMonth();
    }
    benchmark::DoNotOptimize(newMonths);
    benchmark::DoNotOptimize(day.GetDayNumber());
  }
  ReportPerDay(state);
}
BENCHMARK(BM_NextDayWalk)->Unit(benchmark::kMillisecond);

void BM_PrevDayWalk(benchmark::State& state) {
  for (auto _ : state) {
    c_Date day(kLastDay);
    for (int64_t i = 1; i < kDays; ++i) day.PrevDay();
    benchmark::DoNotOptimize(day.GetDayNumber());
  }
  ReportPerDay(state);
}
BENCHMARK(BM_PrevDayWalk)->Unit(benchmark::kMillisecond);

void BM_ComputeDayNumber(benchmark::State& state) {
  c_Date date(1, 1, 1);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int y = 1; y <= 9000; ++y)
      for (int m = 1; m <= 12; ++m) {
        int days = DaysInMonth(m, y);
        for (int d = 1; d <= days; ++d) {
          date.SetYear(y);
          date.SetMonth(m);
          date.SetDay(d);
          date.ComputeDayNumber();
          sum += date.GetDayNumber();
        }
      }
    benchmark::DoNotOptimize(sum);
  }
  ReportPerDay(state);
}
BENCHMARK(BM_ComputeDayNumber)->Unit(benchmark::kMillisecond);

void BM_DeriveFromDayNumber(benchmark::State& state) {
  c_Date date(1, 1, 1);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int n = kFirstDay; n <= kLastDay; ++n) {
      date.SetDayNumber(n);
      date.DeriveFromDayNumber();
      sum += date.GetDay();
    }
    benchmark::DoNotOptimize(sum);
  }
  ReportPerDay(state);
}
BENCHMARK(BM_DeriveFromDayNumber)->Unit(benchmark::kMillisecond);

}  // namespace

// The bias of each day of one year, as the day-by-day astronomy and event walks ask for it: the
// zone rule in TZ (argument 0) or a system zone file (argument 1, skipped without tzdata).
void BM_TimeZoneBiasPerDay(benchmark::State& state) {
  const char* zone = state.range(0) == 0 ? "CET-1CEST,M3.5.0,M10.5.0/3" : "Europe/Berlin";
  if (state.range(0) == 1 && access("/usr/share/zoneinfo/Europe/Berlin", R_OK) != 0) {
    state.SkipWithError("no tzdata");
    return;
  }
  setenv("TZ", zone, 1);
  constexpr int kYearDays = 365;
  for (auto _ : state) {
    int64_t sum = 0;
    c_Date day(1, 1, 2025);
    for (int i = 0; i < kYearDays; ++i, day.NextDay()) sum += TimeZoneBias(day, 0.5);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["time_per_day"] = benchmark::Counter(
      kYearDays, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TimeZoneBiasPerDay)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
