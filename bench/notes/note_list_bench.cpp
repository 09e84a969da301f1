// The master note list's text filter over 100,000 notes (goal: under a second), and an import
// of 10,000 notes, half of them onto days that have a note (merged below, as mode 2 does).
#include <benchmark/benchmark.h>

#include "bench/notes/note_workload.h"
#include "library/notes/note_master.h"
#include "library/notes/notes_import.h"
#include "library/notes/notes_store.h"

namespace {

using korvel::bench::kNotes;
using korvel::bench::NoteFor;

constexpr int kFirstDay = 2460000;
constexpr int kImported = 10000;

void Fill(c4_View view, int count, int firstDay) {
  for (int i = 0; i < count; ++i) AddNote(view, firstDay + i, NoteFor(i));
}

void BM_TextFilterOverEveryNote(benchmark::State& state) {
  c4_Storage storage;
  c4_View view = GetNotesView(storage);
  Fill(view, kNotes, kFirstDay);
  for (auto _ : state) {
    const std::vector<int> rows = korvel::notes::FilterNotes(view, korvel::notes::NoteFilter{"NOTE 99999:", 0, 0});
    if (rows.size() != 1) state.SkipWithError("the filter found the wrong notes");
  }
  state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_TextFilterOverEveryNote)->Unit(benchmark::kMillisecond);

void BM_ImportNotes(benchmark::State& state) {
  c4_Storage archive;
  c4_View imported = GetNotesView(archive);
  Fill(imported, kImported, kFirstDay);
  for (auto _ : state) {
    state.PauseTiming();
    c4_Storage notes;
    c4_View view = GetNotesView(notes);
    Fill(view, kImported / 2, kFirstDay + kImported / 2);  // the later half are duplicates
    korvel::notes::c_NoteImport work(view, imported);
    work.SetMode(korvel::notes::kInsertBelow);
    state.ResumeTiming();
    while (!work.Done()) work.Step({});
    if (work.Counts().added != kImported / 2 || work.Counts().merged != kImported / 2)
      state.SkipWithError("the import did not add and merge half each");
  }
  state.SetItemsProcessed(state.iterations() * kImported);
}
BENCHMARK(BM_ImportNotes)->Unit(benchmark::kMillisecond);

}  // namespace
