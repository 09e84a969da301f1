// Rise, set and twilight against an independent ephemeris (tests/astro/reference_riseset.csv,
// made by tools/astro-reference): sunrise and sunset within one minute, moonrise and moonset
// within two, twilight within two, for places from the equator to beyond both polar circles.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "astro/korvel_astro.h"
#include "tests/astro/reference_table.h"

namespace {

using namespace korvel::astro::reference;

struct Row {
  std::string place;
  double latitude = 0, longitude = 0, jd = 0;
  // Sunrise, sunset, moonrise, moonset, twilight begin, twilight end: every such event of the day.
  std::vector<double> event[6];
  double sunNoonAltitude = 0;
};

std::vector<Row> LoadReference() {
  std::vector<Row> rows;
  for (std::vector<std::string> f : ReadTable(KORVEL_SOURCE_DIR "/tests/astro/reference_riseset.csv")) {
    while (f.size() < 11) f.push_back("");
    Row r;
    r.place = f[0];
    r.latitude = std::stod(f[1]);
    r.longitude = std::stod(f[2]);
    r.jd = std::stod(f[3]);
    for (int i = 0; i < 6; ++i)
      for (const std::string& one : SplitFields(f[4 + i], ';')) r.event[i].push_back(std::stod(one));
    r.sunNoonAltitude = std::stod(f[10]);
    rows.push_back(r);
  }
  return rows;
}

const std::vector<Row>& Reference() {
  static const std::vector<Row> rows = LoadReference();
  return rows;
}

std::vector<std::string> Places() { return PlacesOf(Reference()); }

class ReferencePlace : public testing::TestWithParam<std::string> {};

TEST_P(ReferencePlace, RiseSetAndTwilightAgree) {
  const char* names[6] = {"sunrise", "sunset", "moonrise", "moonset", "twilight begin",
                          "twilight end"};
  const double toleranceMinutes[6] = {1.0, 1.0, 2.0, 2.0, 2.0, 2.0};
  const double edgeMinutes = 3.0;  // an event this near midnight may fall on either day
  std::vector<double> errors[6];
  int rows = 0;
  for (const Row& r : Reference()) {
    if (r.place != GetParam()) continue;
    ++rows;
    AstroSetup(r.latitude, r.longitude, 0.0, -18.0);
    double ours[6];
    AstroCalcDay(r.jd, &ours[0], &ours[1], &ours[2], &ours[3], &ours[4], &ours[5]);
    for (int i = 0; i < 6; ++i) {
      const double mine = IsDayBound(ours[i]) ? 0.0 : ours[i];
      // A day with two such events may report either; compare with the nearer.
      double ref = 0.0;
      for (double e : r.event[i])
        if (ref == 0.0 || std::fabs(e - mine) < std::fabs(ref - mine)) ref = e;
      const bool nearEdge = [&] {
        const double t = ref != 0.0 ? ref : mine;
        return t != 0.0 &&
               std::min(t - r.jd, r.jd + 1.0 - t) * 1440.0 < edgeMinutes + toleranceMinutes[i];
      }();
      if (ref != 0.0 && mine != 0.0) {
        const double minutes = std::fabs(mine - ref) * 1440.0;
        errors[i].push_back(minutes);
        EXPECT_LE(minutes, toleranceMinutes[i])
            << names[i] << " at " << r.place << " jd " << std::fixed << r.jd;
      } else if (ref != mine && !nearEdge) {
        ADD_FAILURE() << names[i] << " at " << r.place << " jd " << std::fixed << r.jd
                      << ": reference " << ref << ", ours " << ours[i];
      }
    }
  }
  ASSERT_GT(rows, 0);
  for (int i = 0; i < 6; ++i) {
    std::vector<double>& e = errors[i];
    if (e.empty()) continue;
    std::sort(e.begin(), e.end());
    std::printf("%s %-14s n=%3zu median %.3f max %.3f minutes\n", GetParam().c_str(), names[i],
                e.size(), e[e.size() / 2], e.back());
  }
}

INSTANTIATE_TEST_SUITE_P(Places, ReferencePlace, testing::ValuesIn(Places()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
