// Reading and searching the notes benchmark's 100,000 notes: every note's RTF read into its
// document, and the master list's text filter (each note streamed into a hidden rich-edit
// control and searched there).  The goal is well under a second for each.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/notes/note_workload.h"
#include "library/notes/note_text.h"
#include "platform/rtf/reader.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/headless.h"
#include "platform/windows/rich_edit.h"
#include "platform/windows/window.h"

namespace {

using korvel::bench::kNotes;
using korvel::bench::NoteFor;

// The texts are made once and kept in memory. Each benchmark fetches them before its loop, so
// neither building the strings nor reading a file is timed.
const std::vector<std::string>& Notes() {
  static const std::vector<std::string> notes = [] {
    std::vector<std::string> all;
    all.reserve(kNotes);
    for (int i = 0; i < kNotes; ++i) all.push_back(NoteFor(i));
    return all;
  }();
  return notes;
}

void BM_ReadEveryNote(benchmark::State& state) {
  const auto& notes = Notes();
  for (auto _ : state) {
    std::size_t paragraphs = 0;
    // The sum gives the parsed documents a use, so the compiler can't drop the work.
    for (const std::string& n : notes) paragraphs += korvel::rtf::ReadRtf(n).paragraphs.size();
    benchmark::DoNotOptimize(paragraphs);
  }
  state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_ReadEveryNote)->Unit(benchmark::kMillisecond);

void BM_PlainTextOfEveryNote(benchmark::State& state) {
  const auto& notes = Notes();
  for (auto _ : state) {
    std::size_t total = 0;
    for (const std::string& n : notes) total += NotePlainText(n).size();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_PlainTextOfEveryNote)->Unit(benchmark::kMillisecond);

// One rich-edit control, hidden, on an otherwise empty dialog. The name and the id 101 must stay
// the same as those the filter benchmark passes to CreateDialogParamA and GetDlgItem.
const korvel::win::DialogTemplate kFilter{
    "DLG_RTFBENCH", "", 100, 100, {{101, korvel::win::ControlKind::RichEdit, "", 0, 0, 10, 10, KVS_HIDDEN}}};
KORVEL_DIALOG_TEMPLATE(kFilter);

// TRUE for WM_INITDIALOG accepts the default focus; FALSE for everything else leaves the message
// to the dialog's standard handling.
INT_PTR Quiet(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

void BM_FilterEveryNoteInAHiddenControl(benchmark::State& state) {
  const auto& notes = Notes();
  // Declared before the dialog is created, so it outlives the windows, which are destroyed
  // explicitly after the loop.
  korvel::win::c_HeadlessUi ui;
  HWND dialog = CreateDialogParamA("DLG_RTFBENCH", nullptr, Quiet, 0);
  HWND hidden = GetDlgItem(dialog, 101);
  for (auto _ : state) {
    int found = 0;
    for (const std::string& n : notes) {
      korvel::win::StreamInRtf(hidden, n);
      // The range 0 to -1 covers the whole text. Without FR_MATCHCASE the search ignores case, so
      // "NOTE 99999:" finds "Note 99999:". Only the last note, i = 99999, contains that, so a
      // correct pass has to search every note and count exactly one.
      FINDTEXTA find{CHARRANGE{0, -1}, "NOTE 99999:"};
      // The result is the position of the match, or -1 for none. The note's body starts with the
      // searched words, so 0 is a hit and the test must be >= 0.
      if (SendMessageA(hidden, EM_FINDTEXTA, FR_DOWN, reinterpret_cast<LPARAM>(&find)) >= 0) ++found;
    }
    if (found != 1) state.SkipWithError("the filter found the wrong notes");
  }
  DestroyWindow(dialog);
  state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_FilterEveryNoteInAHiddenControl)->Unit(benchmark::kMillisecond);

}  // namespace
