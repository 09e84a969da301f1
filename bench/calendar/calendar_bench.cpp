// The calendar drawing's costs: a full warm draw of the preview's sample (pictures and
// background bitmaps already in the cache; goal under 10 ms), a redraw of one tile, and the layout.
#include <benchmark/benchmark.h>

#include "library/ui/calendar/calendar_render.h"

namespace {

using namespace korvel::ui;

struct Sample {
  SettingsGroups settings{false, '/'};
  CalendarData data = SampleCalendar(settings);
  CalendarLayout layout = LayOutCalendar(settings, data.month);
  CalendarPictures pictures;
  kv::canvas::Image image{layout.window.Width(), layout.window.Height()};
};

void BM_FullWarmDraw(benchmark::State& state) {
  Sample s;
  kv::canvas::Canvas canvas(s.image);
  PaintCalendar(canvas, s.settings, s.layout, s.data, s.layout.window, s.pictures);  // warms the cache
  for (auto _ : state) PaintCalendar(canvas, s.settings, s.layout, s.data, s.layout.window, s.pictures);
}
BENCHMARK(BM_FullWarmDraw)->Unit(benchmark::kMillisecond);

void BM_OneTileRedraw(benchmark::State& state) {
  Sample s;
  kv::canvas::Canvas canvas(s.image);
  PaintCalendar(canvas, s.settings, s.layout, s.data, s.layout.window, s.pictures);
  const kv::canvas::Rect tile = RedrawArea(s.layout, 1011);
  for (auto _ : state) PaintCalendar(canvas, s.settings, s.layout, s.data, tile, s.pictures);
}
BENCHMARK(BM_OneTileRedraw)->Unit(benchmark::kMillisecond);

void BM_LayOut(benchmark::State& state) {
  Sample s;
  for (auto _ : state) benchmark::DoNotOptimize(LayOutCalendar(s.settings, s.data.month));
}
BENCHMARK(BM_LayOut)->Unit(benchmark::kMillisecond);

}  // namespace
