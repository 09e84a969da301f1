// The truncated series tables against the full VSOP87B and ELP/MPP02 series, as evaluated by
// another program (tests/astro/reference_series.csv, made by tools/astro-reference).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "astro/ephemeris.h"

namespace {

using namespace korvel::astro;

// Fields in the column order of the CSV, which Load depends on. Angles are in radians; the Earth's
// distance is in AU and the Moon's in kilometres.
struct Row {
  double jd, earthLon, earthLat, earthAu, moonLon, moonLat, moonKm;
};

std::vector<Row> Load() {
  std::ifstream in(KORVEL_SOURCE_DIR "/tests/astro/reference_series.csv");
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // With the commas turned into spaces, operator>> can read the seven numbers in turn.
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream f(line);
    Row r{};
    f >> r.jd >> r.earthLon >> r.earthLat >> r.earthAu >> r.moonLon >> r.moonLat >> r.moonKm;
    rows.push_back(r);
  }
  return rows;
}

// The remainder lies within half a turn of zero, so longitudes of 0.001 and kTwoPi - 0.001 differ
// by 0.002 and not by almost a full circle.
double AngleDifference(double a, double b) { return std::remainder(a - b, kTwoPi); }

TEST(Series, TruncatedTablesStayCloseToTheFullSeries) {
  const std::vector<Row> rows = Load();
  // A file that cannot be opened yields no rows, and the loop below would then pass without
  // comparing anything.
  ASSERT_GE(rows.size(), 90u);
  double worstEarth = 0, worstMoon = 0, worstMoonKm = 0;
  for (const Row& r : rows) {
    PositionState s;
    EarthPosition(s, r.jd);
    // The longitude part is not scaled by the cosine of the latitude. That can only overstate the
    // separation, so the limit errs on the strict side.
    const double earth = std::hypot(AngleDifference(s.earthLongitudeRadians, r.earthLon),
                                    s.earthLatitudeRadians - r.earthLat);
    EXPECT_LT(earth * kArcsecondsPerRadian, 0.1) << r.jd;
    EXPECT_NEAR(s.earthRadiusAu, r.earthAu, 2e-7) << r.jd;
    const EclipticPlace moon = MoonGeocentric(r.jd);
    const double lunar = std::hypot(AngleDifference(moon.longitudeRadians, r.moonLon),
                                    moon.latitudeRadians - r.moonLat);
    EXPECT_LT(lunar * kArcsecondsPerRadian, 0.5) << r.jd;
    EXPECT_NEAR(moon.distanceAu * kAstronomicalUnitKm, r.moonKm, 1.0) << r.jd;
    worstEarth = std::fmax(worstEarth, earth);
    worstMoon = std::fmax(worstMoon, lunar);
    worstMoonKm = std::fmax(worstMoonKm, std::fabs(moon.distanceAu * kAstronomicalUnitKm - r.moonKm));
  }
  std::printf("truncation: Earth %.4f\", Moon %.4f\" and %.3f km at worst\n",
              worstEarth * kArcsecondsPerRadian, worstMoon * kArcsecondsPerRadian, worstMoonKm);
}

}  // namespace
