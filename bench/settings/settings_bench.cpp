// Settings file and fill drawing costs: a whole-file rewrite (each write goes to disk), a
// whole-file read, the packed string both ways, and the gradient and a picture fill of a window.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "library/settings/fill_drawing.h"
#include "library/settings/settings_file.h"

namespace {

// One folder for the whole run, made on first use. The benchmarks keep apart by using different
// file names in it.
std::string TempFolder() {
  static std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvsetbenchXXXXXX").string();
    return std::string(mkdtemp(pattern.data()));
  }();
  return folder;
}

void BM_WriteAllSettings(benchmark::State& state) {
  const std::string file = TempFolder() + "/user.ini";
  SettingsGroups groups(false, '/');
  for (auto _ : state) benchmark::DoNotOptimize(WriteAllSettings(file, groups));
}
BENCHMARK(BM_WriteAllSettings)->Unit(benchmark::kMillisecond);

void BM_ReadSettingsFile(benchmark::State& state) {
  const std::string file = TempFolder() + "/read.ini";
  SettingsGroups groups(false, '/');
  // Written once before the timing, so that each read finds a complete file. The reads go back
  // into the same groups that produced it.
  WriteAllSettings(file, groups);
  for (auto _ : state) ReadSettingsFile(file, groups);
}
BENCHMARK(BM_ReadSettingsFile)->Unit(benchmark::kMicrosecond);

// Each pass formats the values that the pass before it parsed, starting from a default-constructed
// object. Both directions are timed together.
void BM_PackedRoundTrip(benchmark::State& state) {
  PackedSettings packed;
  for (auto _ : state) {
    const std::string text = packed.Format();
    packed.Parse(text);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_PackedRoundTrip);

void BM_DrawGradient(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  kv::canvas::Image image(w, h);
  kv::canvas::Canvas canvas(image);
  // Four different corners, so that no edge of the rectangle is a single flat colour.
  const std::array<ColorRef, 4> corners = {0x000000, 0x0000ff, 0xff0000, 0xffffff};
  for (auto _ : state) DrawGradient(canvas, kv::canvas::Rect{0, 0, w, h}, corners);
  // Items are pixels, which makes the two sizes comparable: 400 x 300 is 120,000 per pass and 1280
  // x 1024 is 1,310,720.
  state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_DrawGradient)->Args({400, 300})->Args({1280, 1024});

void BM_DrawTiledFill(benchmark::State& state) {
  const std::string png = TempFolder() + "/tile.png";
  kv::canvas::Image tile(64, 48, 0x336699);
  tile.SavePng(png);
  // The picture takes the path of the PNG, so the tile has to be saved first. It is constructed
  // once, outside the loop.
  const Picture picture(png, 0xffffff);
  kv::canvas::Image image(1280, 1024);
  kv::canvas::Canvas canvas(image);
  // The width is a whole number of tiles, 1280 / 64 = 20, but the height is not: 21 rows of 48
  // cover 1008 of 1024 pixels, so tiles cut off at an edge are part of the measurement.
  for (auto _ : state) DrawFill(canvas, picture, kFillTile, kv::canvas::Rect{0, 0, 1280, 1024});
}
BENCHMARK(BM_DrawTiledFill)->Unit(benchmark::kMillisecond);

}  // namespace
