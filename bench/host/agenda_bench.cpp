// The agenda of a user with 10,000 events over a year of days, as `korvel agenda --days 365`
// builds it: a typical mix of rules, and the shared 1,000-rule workload ten times over.  The user
// lives in a scratch folder of the benchmark's own, removed at the end.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/events/workload.h"
#include "host/reference/agenda.h"
#include "host/reference/reference_host.h"

namespace {

constexpr int kEvents = 10000;
constexpr int kDays = 365;

class ScratchUser {
 public:
  ScratchUser() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvel-agenda-bench-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("KORVEL_REGISTRY", (root_ / "registry").c_str(), 1);
    setenv("HOME", root_.c_str(), 1);
    std::string error;
    if (!host.Open("", &error)) std::abort();
  }
  ~ScratchUser() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  c_Event* Add(const char* text) {
    c_Event* e = host.Events().NewEvent();
    e->SetText(text);
    host.Events().NewId(e);
    host.Events().Add(e, false, nullptr);
    return e;
  }
  korvel::host::ReferenceHost host;

 private:
  std::filesystem::path root_;
};

// What a calendar of many years holds: mostly appointments on one date over sixteen years, then
// birthdays and anniversaries, and a few weekly, monthly and n-th weekday rules.
void FillTypical(ScratchUser& user) {
  for (int i = 0; i < kEvents; ++i) {
    const int kind = i % 20;
    c_Event* e = user.Add(kind < 12 ? "An appointment somewhere" : kind < 18 ? "%o birthday of someone" : "A meeting");
    if (kind < 12) {  // one date in 2015..2030, some with an alarm
      e->SetMonth(1 + i % 12);
      e->SetDay(1 + i % 28);
      e->SetYear(2015 + i % 16);
      if (i % 3 == 0) {
        e->GetTime()->SetMode(1);
        e->GetTime()->SetHour(8 + i % 10);
      }
    } else if (kind < 18) {  // an annual date
      e->SetMonth(1 + i % 12);
      e->SetDay(1 + i % 28);
      e->SetReferenceYear(1950 + i % 60);
    } else if (kind == 18) {  // a weekday every week
      e->SetWeekday(2 + i % 5);
    } else {  // the n-th weekday of a month
      e->SetRuleKind(2);
      e->SetWeekday(1 + i % 7);
      e->SetCount(1 + i % 6);
    }
    e->RecomputeFixedDay();
  }
}

void FillWorkload(ScratchUser& user) {
  const auto rules = workload::LoadRules(KORVEL_SOURCE_DIR "/tests/fixtures/events/rules-1000.tsv");
  if (rules.empty()) std::abort();
  for (int i = 0; i < kEvents; ++i) workload::ApplyRule(rules[i % rules.size()], user.Add("A workload rule"));
}

void Run(benchmark::State& state, void (*fill)(ScratchUser&)) {
  ScratchUser user;
  fill(user);
  const c_Date from(1, 1, 2025);
  size_t entries = 0;
  for (auto _ : state) {
    auto agenda = korvel::host::BuildAgenda(user.host, from, kDays);
    entries = agenda.size();
    benchmark::DoNotOptimize(agenda.data());
  }
  state.counters["entries"] = static_cast<double>(entries);
}

void BM_AgendaTypicalMix(benchmark::State& state) { Run(state, FillTypical); }
void BM_AgendaWorkloadTimesTen(benchmark::State& state) { Run(state, FillWorkload); }

BENCHMARK(BM_AgendaTypicalMix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgendaWorkloadTimesTen)->Unit(benchmark::kMillisecond);

}  // namespace
