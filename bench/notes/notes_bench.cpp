// Reading and writing a notes file of 100,000 notes: opening it (the whole file is decoded),
// reading every note's text, finding a day's note, and committing it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/notes/note_workload.h"
#include "library/notes/notes_store.h"

namespace {

using korvel::bench::kNotes;
using korvel::bench::NoteFor;

// The file is built on the first call only, and the benchmarks below share it, so the cost falls
// in whichever of them runs first, before its timed loop. The storage closes when the lambda
// returns, so nobody opens the file while the writer still holds it.
const std::string& NotesFile() {
  static const std::string path = [] {
    std::string folder = (std::filesystem::temp_directory_path() / "kvnotesbenchXXXXXX").string();
    // mkdtemp fills in the X's inside folder itself and returns a pointer into it, so folder has
    // to be a writable string that outlives the call.
    std::string file = std::string(mkdtemp(folder.data())) + "/Korv001.ndb";
    c4_Storage storage(file, 1);
    c4_View view = GetNotesView(storage);
    // Days are consecutive, one note each: the last has day number 2451549 + 99999 = 2551548,
    // which the search benchmark looks up.
    for (int i = 0; i < kNotes; ++i) AddNote(view, 2451549 + i, NoteFor(i));
    storage.Commit();
    return file;
  }();
  return path;
}

void BM_OpenNotesFile(benchmark::State& state) {
  const std::string& file = NotesFile();
  // The storage is opened and closed inside the loop, so closing it counts in the time as well.
  for (auto _ : state) {
    c4_Storage storage(file, 0);
    c4_View view = GetNotesView(storage);
    benchmark::DoNotOptimize(view.GetSize());
  }
  state.SetItemsProcessed(state.iterations() * kNotes);
  state.SetBytesProcessed(state.iterations() * int64_t(std::filesystem::file_size(file)));
}
BENCHMARK(BM_OpenNotesFile)->Unit(benchmark::kMillisecond);

void BM_ReadEveryNote(benchmark::State& state) {
  c4_Storage storage(NotesFile(), 0);
  c4_View view = GetNotesView(storage);
  for (auto _ : state) {
    size_t total = 0;
    for (int row = 0; row < view.GetSize(); ++row) total += ReadNoteText(view, row).size();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_ReadEveryNote)->Unit(benchmark::kMillisecond);

void BM_FindNoteOfTheLastDay(benchmark::State& state) {
  c4_Storage storage(NotesFile(), 0);
  c4_View view = GetNotesView(storage);
  for (auto _ : state) benchmark::DoNotOptimize(FindNote(view, 2451549 + kNotes - 1, false));
}
BENCHMARK(BM_FindNoteOfTheLastDay)->Unit(benchmark::kMicrosecond);

// Each pass rewrites one row and commits. The item rate still counts all 100,000 notes, so it
// tells how the commit scales with the size of the file, not with the size of the change. The new
// text of row 0 stays in the shared file for anything that opens it later in the same run.
void BM_CommitNotesFile(benchmark::State& state) {
  c4_Storage storage(NotesFile(), 1);
  c4_View view = GetNotesView(storage);
  for (auto _ : state) {
    WriteNoteText(view, 0, NoteFor(int(state.iterations())));
    benchmark::DoNotOptimize(storage.Commit());
  }
  state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_CommitNotesFile)->Unit(benchmark::kMillisecond);

}  // namespace
