// The events file at scale: saving and loading a store of many events in 50 lists, and loading
// an archive with import and duplicate checking into a store of the same size.
//
//   build/bin/events_store_bench --benchmark_filter=. --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "library/events/event_store.h"

namespace {

std::string BenchFolder() {
  static std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvstorebenchXXXXXX").string();
    return std::string(mkdtemp(pattern.data()));
  }();
  return folder;
}

// n events spread over 50 lists, every tenth with two suppressed dates; seed makes the texts of
// two stores different, so that nothing is a duplicate.
std::unique_ptr<c_EventStore> MakeStore(int n, int seed) {
  auto store = std::make_unique<c_EventStore>();
  for (int i = 0; i < c_EventStore::kMaxLists; ++i) store->AddList(("List " + std::to_string(i)).c_str());
  store->SetDefaultList(&store->ListAt(0)->Id());
  for (int i = 0; i < n; ++i) {
    c_Event* e = store->NewEvent();
    e->SetText(("Event " + std::to_string(seed) + "-" + std::to_string(i) + " at the dentist").c_str());
    e->SetMonth(1 + i % 12);
    e->SetDay(1 + i % 28);
    e->SetYear(i % 3 ? 0 : 2030 + i % 40);
    e->SetLookahead(7);
    e->SetListId(store->ListAt(i % c_EventStore::kMaxLists)->Id());
    store->NewId(e);
    if (i % 10 == 0) {
      e->AddSuppressedDate(2461000 + i);
      e->AddSuppressedDate(2462000 + i);
    }
    store->Add(e, false, nullptr);
  }
  return store;
}

std::string SavedFile(int n, int seed) {
  std::string file = BenchFolder() + "/events-" + std::to_string(n) + "-" + std::to_string(seed) + ".evt";
  if (!std::filesystem::exists(file)) MakeStore(n, seed)->Save(file.c_str(), false);
  return file;
}

void BM_Save(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto store = MakeStore(n, 1);
  const std::string file = BenchFolder() + "/save.evt";
  for (auto _ : state) benchmark::DoNotOptimize(store->Save(file.c_str(), false));
  state.counters["events"] = n;
  state.counters["per_event"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(file));
}

void BM_Load(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string file = SavedFile(n, 1);
  for (auto _ : state) {
    c_EventStore store;
    store.Load(file.c_str(), c_EventStore::kLoadEventsFile, false, false);
    if (store.GetEventCount() != n) state.SkipWithError("not every event was read");
  }
  state.counters["events"] = n;
  state.counters["per_event"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// An archive of n new events read with import into a store of n: each one is compared with
// every linked event (IsSameRule) before it is added.
void BM_ImportWithDuplicateCheck(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string archive = SavedFile(n, 2);
  for (auto _ : state) {
    state.PauseTiming();
    auto store = MakeStore(n, 1);
    state.ResumeTiming();
    store->Load(archive.c_str(), c_EventStore::kLoadEventsFile, false, true);
    if (store->GetEventCount() != 2 * n) state.SkipWithError("not every event was imported");
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  state.counters["events"] = n;
}

BENCHMARK(BM_Save)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportWithDuplicateCheck)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
