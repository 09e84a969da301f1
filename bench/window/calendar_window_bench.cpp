// The calendar window of a user with 10,000 events (the shared 1,000-rule workload ten times
// over) and a notes file of 10,000 notes (a note a day for 27 years): opening it (reading the
// files, the first picture and its drawing) and turning to the next month (the new picture, its
// layout and its drawing).  Goals: opening well under a second, a month under 50 ms.  The user
// lives in a scratch folder of the benchmark's own, removed at the end.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/events/workload.h"
#include "bench/notes/note_workload.h"
#include "host/reference/reference_host.h"
#include "host/window/calendar_drawing.h"
#include "host/window/calendar_model.h"
#include "library/notes/notes_store.h"
#include "platform/canvas/image.h"

namespace {

constexpr int kEvents = 10000;
constexpr int kNotes = 10000;

class ScratchUser {
 public:
  ScratchUser() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvel-window-bench-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("KORVEL_REGISTRY", (root_ / "registry").c_str(), 1);
    setenv("HOME", root_.c_str(), 1);
    korvel::host::ReferenceHost host;
    std::string error;
    if (!host.Open("", &error, korvel::host::ReferenceHost::Access::kChange)) std::abort();
    const auto rules = workload::LoadRules(KORVEL_SOURCE_DIR "/tests/fixtures/events/rules-1000.tsv");
    if (rules.empty()) std::abort();
    for (int i = 0; i < kEvents; ++i) {
      c_Event* e = host.Events().NewEvent();
      e->SetText("A workload rule");
      host.Events().NewId(e);
      host.Events().Add(e, false, nullptr);
      workload::ApplyRule(rules[i % rules.size()], e);
    }
    if (!host.SaveEvents()) std::abort();
    c4_View notes = GetNotesView(host.Notes());
    const int first = c_Date(1, 1, 2000).GetDayNumber();
    for (int i = 0; i < kNotes; ++i) AddNote(notes, first + i, korvel::bench::NoteFor(i));
    if (!host.Notes().Commit()) std::abort();
  }
  ~ScratchUser() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

 private:
  std::filesystem::path root_;
};

ScratchUser& User() {
  static ScratchUser user;
  return user;
}

void Draw(korvel::host::ReferenceHost& host, const korvel::host::CalendarPicture& picture,
          korvel::ui::CalendarPictures& pictures) {
  const korvel::host::CalendarLayout layout = korvel::host::LayOutWindow(host.Settings(), picture);
  kv::canvas::Image image(layout.window.Width(), layout.window.Height());
  kv::canvas::Canvas canvas(image);
  korvel::host::DrawWindow(canvas, host.Settings(), picture, layout, pictures);
  benchmark::DoNotOptimize(image.Pixel(0, 0));
}

void BM_OpenWindow(benchmark::State& state) {
  User();
  const c_Date day(3, 5, 2025);
  for (auto _ : state) {
    korvel::host::ReferenceHost host;
    std::string error;
    if (!host.Open("", &error)) std::abort();
    korvel::ui::CalendarPictures pictures;
    Draw(host, korvel::host::BuildPicture(host, korvel::host::ViewOn(day), day), pictures);
  }
}

void BM_NextMonth(benchmark::State& state) {
  User();
  korvel::host::ReferenceHost host;
  std::string error;
  if (!host.Open("", &error)) std::abort();
  korvel::ui::CalendarPictures pictures;
  const c_Date today(3, 5, 2025);
  korvel::host::CalendarView view = korvel::host::ViewOn(today);
  for (auto _ : state) {
    view = korvel::host::MoveView(view, korvel::host::Move::kNextMonth, today);
    Draw(host, korvel::host::BuildPicture(host, view, today), pictures);
  }
}

BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextMonth)->Unit(benchmark::kMillisecond);

}  // namespace
