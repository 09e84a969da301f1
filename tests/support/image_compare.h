#pragma once
// Compares a drawn picture with a committed reference PNG within a tolerance: a pixel differs
// when any channel is off by more than `channel`, and up to `share` of the pixels may differ
// (antialiased text lands a little differently across library versions).  On a failure the
// actual picture and a diff (differing pixels red over a faded copy of the reference) go under
// build/test-images/.  KORVEL_UPDATE_IMAGES=1 in the environment writes the references instead:
//   KORVEL_UPDATE_IMAGES=1 ctest -R <tests>   (then look at them and commit tests/fixtures/images/)
// Run the drawing under tests/support/fonts.conf (FONTCONFIG_FILE) so the fonts are the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/canvas/image.h"

namespace korvel::testing {

struct ImageTolerance {
  int channel = 40;
  double share = 0.004;
};

inline std::string ReferenceImagePath(const std::string& name) {
  return std::string(KORVEL_SOURCE_DIR) + "/tests/fixtures/images/" + name + ".png";
}

inline ::testing::AssertionResult MatchesReferenceImage(const kv::canvas::Image& actual, const std::string& name,
                                                        ImageTolerance tolerance = {}) {
  const std::string reference = ReferenceImagePath(name);
  const char* update = std::getenv("KORVEL_UPDATE_IMAGES");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
    if (!actual.SavePng(reference)) return ::testing::AssertionFailure() << "cannot write " << reference;
    return ::testing::AssertionSuccess() << "wrote " << reference;
  }
  const std::string outDir = std::string(KORVEL_BINARY_DIR) + "/test-images";
  auto fail = [&](const std::string& why) {
    std::filesystem::create_directories(outDir);
    actual.SavePng(outDir + "/" + name + ".actual.png");
    return ::testing::AssertionFailure() << name << ": " << why << " (actual picture in " << outDir << "/" << name
                                         << ".actual.png; KORVEL_UPDATE_IMAGES=1 rewrites the reference)";
  };
  const kv::canvas::Image expected = kv::canvas::LoadImageFile(reference);
  if (!expected.Valid()) return fail("no reference picture " + reference);
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height())
    return fail("size " + std::to_string(actual.Width()) + "x" + std::to_string(actual.Height()) + ", reference " +
                std::to_string(expected.Width()) + "x" + std::to_string(expected.Height()));
  kv::canvas::Image diff(actual.Width(), actual.Height());
  long differing = 0;
  int worst = 0;
  for (int y = 0; y < actual.Height(); ++y) {
    for (int x = 0; x < actual.Width(); ++x) {
      const kv::canvas::ColorRef a = actual.Pixel(x, y), e = expected.Pixel(x, y);
      const int d = std::max({std::abs(kv::canvas::RedOf(a) - kv::canvas::RedOf(e)),
                              std::abs(kv::canvas::GreenOf(a) - kv::canvas::GreenOf(e)),
                              std::abs(kv::canvas::BlueOf(a) - kv::canvas::BlueOf(e))});
      worst = std::max(worst, d);
      if (d > tolerance.channel) {
        ++differing;
        diff.SetPixel(x, y, kv::canvas::Rgb(255, 0, 0));
      } else {
        const int grey = 192 + (kv::canvas::RedOf(e) + kv::canvas::GreenOf(e) + kv::canvas::BlueOf(e)) / 12;
        diff.SetPixel(x, y, kv::canvas::Rgb(grey, grey, grey));
      }
    }
  }
  const long total = static_cast<long>(actual.Width()) * actual.Height();
  if (differing > static_cast<long>(tolerance.share * static_cast<double>(total))) {
    std::filesystem::create_directories(outDir);
    diff.SavePng(outDir + "/" + name + ".diff.png");
    return fail(std::to_string(differing) + " of " + std::to_string(total) + " pixels differ by more than " +
                std::to_string(tolerance.channel) + " (worst " + std::to_string(worst) + ")");
  }
  return ::testing::AssertionSuccess();
}

}  // namespace korvel::testing
