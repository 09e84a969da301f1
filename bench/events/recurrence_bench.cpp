// OccursOn over the shared workload: 1,000 rules, every day of 2000-2099.  The figure to
// compare with other engines is per_rule_day of BM_OccursOnWorkload (seconds per rule-day,
// printed with its prefix: "11.5n" is 11.5 ns); the counts are checked against the workload's
// expected column before anything is timed.  BM_OccursOnModifierMix runs the same
// rules with every modifier (shifts, weekend rules, weekday shifts, bounds, suppressed dates).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/events/workload.h"

namespace {

const std::vector<workload::Rule>& Rules() {
  static const std::vector<workload::Rule> rules =
      workload::LoadRules(KORVEL_SOURCE_DIR "/tests/fixtures/events/rules-1000.tsv");
  return rules;
}

const std::vector<c_Date>& Century() {
  static const std::vector<c_Date> days = [] {
    std::vector<c_Date> v;
    v.reserve(workload::kDays);
    for (c_Date d(1, 1, workload::kFirstYear); d.GetYear() <= workload::kLastYear; d.NextDay())
      v.push_back(d);
    return v;
  }();
  return days;
}

using Events = std::vector<std::unique_ptr<c_Event>>;

Events Plain() {
  Events events;
  for (const auto& r : Rules()) {
    events.push_back(std::make_unique<c_Event>());
    workload::ApplyRule(r, events.back().get());
  }
  return events;
}

// Every fourth rule keeps its plain form; the others take one modifier each, in turn.
Events WithModifiers() {
  Events events = Plain();
  const int bound0 = c_Date(1, 1, 2010).GetDayNumber();
  const int bound1 = c_Date(12, 31, 2089).GetDayNumber();
  for (size_t i = 0; i < events.size(); ++i) {
    c_Event& e = *events[i];
    switch (i % 8) {
      case 1: e.SetShiftDays(i % 16 == 1 ? 3 : -2); break;
      case 2: e.SetWeekendRule(1 + static_cast<int>(i / 8 % 3)); break;
      case 3: e.SetWeekdayShift(i % 16 == 3 ? 2 : -6); break;
      case 5:
        e.SetNotBefore(bound0);
        e.SetNotAfter(bound1);
        break;
      case 6:
        for (int k = 0; k < 20; ++k) e.AddSuppressedDate(bound0 + 1777 * k);
        break;
      case 7:
        e.SetShiftDays(1);
        e.SetWeekendRule(3);
        e.AddSuppressedDate(bound1);
        break;
      default: break;
    }
  }
  return events;
}

long long CountAll(Events& events, std::vector<int>* counts) {
  const auto& days = Century();
  long long total = 0;
  for (size_t i = 0; i < events.size(); ++i) {
    int n = 0;
    for (const c_Date& d : days) n += events[i]->OccursOn(d);
    if (counts) (*counts)[i] = n;
    total += n;
  }
  return total;
}

void Run(benchmark::State& state, Events events) {
  long long total = 0;
  for (auto _ : state) {
    total = CountAll(events, nullptr);
    benchmark::DoNotOptimize(total);
  }
  const double ruleDays = double(events.size()) * double(Century().size());
  // Seconds per rule-day: printed with its SI prefix, so "11.5n" is 11.5 ns.
  state.counters["per_rule_day"] = benchmark::Counter(
      ruleDays, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["occurrences"] = double(total);
}

void BM_OccursOnWorkload(benchmark::State& state) {
  const auto& rules = Rules();
  if (rules.size() != 1000 || Century().size() != workload::kDays) {
    state.SkipWithError("workload file missing or unreadable");
    return;
  }
  Events events = Plain();
  std::vector<int> counts(events.size());
  CountAll(events, &counts);
  for (size_t i = 0; i < rules.size(); ++i) {
    if (counts[i] != rules[i].expected) {
      state.SkipWithError(("count differs from expected for rule " + std::to_string(rules[i].id))
                              .c_str());
      return;
    }
  }
  Run(state, std::move(events));
}

void BM_OccursOnModifierMix(benchmark::State& state) {
  if (Rules().size() != 1000) {
    state.SkipWithError("workload file missing or unreadable");
    return;
  }
  Run(state, WithModifiers());
}

BENCHMARK(BM_OccursOnWorkload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OccursOnModifierMix)->Unit(benchmark::kMillisecond);

}  // namespace
