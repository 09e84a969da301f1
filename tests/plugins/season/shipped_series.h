#pragma once
// The series of the shipped data file, loaded once for all the tests of a program.
#include <gtest/gtest.h>

#include <string>

#include "plugins/season/earth_series.h"

inline const std::string kShippedDataFile = std::string(KORVEL_SOURCE_DIR) + "/data/vsop87d.dat";

inline const korvel::season::c_EarthSeries& ShippedSeries() {
  static const korvel::season::c_EarthSeries earth = [] {
    korvel::season::c_EarthSeries e;
    EXPECT_EQ(korvel::season::c_EarthSeries::LoadResult::kLoaded, e.Load(kShippedDataFile));
    return e;
  }();
  return earth;
}
