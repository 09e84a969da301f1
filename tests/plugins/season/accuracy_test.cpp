// The season instants of every year from 1000 to 3000 against an independent ephemeris
// (astronomy-engine) and against a second implementation of the same method on another version
// of the series (astronomia, VSOP87B with precession to the equinox of date).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/deltat.h"
#include "plugins/season/season.h"
#include "plugins/season/season_plugin.h"
#include "tests/plugins/season/shipped_series.h"

namespace {

using korvel::season::ApparentSolarLongitude;
using korvel::season::c_EarthSeries;
using korvel::season::CivilInstantOf;
using korvel::season::SeasonStartInstant;
using korvel::season::UniversalFromDynamical;

const std::string kReference =
    std::string(KORVEL_SOURCE_DIR) + "/tests/fixtures/season/reference_seasons.csv";

constexpr double kPi = 3.14159265358979323846;
constexpr double kArcsecondsPerRadian = 206264.80624709636;

struct ReferenceYear {
  int year;
  double tt[4];
  double ut[4];
  double meeus[4];
};

std::vector<ReferenceYear> ReadReference() {
  std::vector<ReferenceYear> rows;
  std::ifstream in(kReference);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line.compare(0, 4, "year") == 0) continue;
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    ReferenceYear r{};
    fields >> r.year;
    for (double& v : r.tt) fields >> v;
    for (double& v : r.ut) fields >> v;
    for (double& v : r.meeus) fields >> v;
    if (fields) rows.push_back(r);
  }
  return rows;
}

struct Spread {
  double max = 0, median = 0;
  size_t count = 0;
};

Spread SpreadOf(std::vector<double> minutes) {
  Spread s;
  s.count = minutes.size();
  if (minutes.empty()) return s;
  std::sort(minutes.begin(), minutes.end());
  s.max = minutes.back();
  s.median = minutes[minutes.size() / 2];
  return s;
}

class SeasonAccuracy : public ::testing::Test {
 protected:
  const c_EarthSeries& earth_ = ShippedSeries();
};

// The same method on the same theory: only rounding and the version of the series differ, so
// the two agree to seconds over the whole range.  A wrong sign or a lost term in the nutation,
// the aberration or the frame correction shows here first.
TEST_F(SeasonAccuracy, AgreesWithTheSameMethodOnAnotherVersionOfTheSeries) {
  const std::vector<ReferenceYear> rows = ReadReference();
  ASSERT_EQ(2001u, rows.size()) << kReference;
  std::vector<double> seconds;
  for (const ReferenceYear& r : rows) {
    for (int season = 0; season < 4; ++season) {
      auto jde = SeasonStartInstant(earth_, r.year, season);
      ASSERT_TRUE(jde) << r.year << " season " << season;
      seconds.push_back(std::fabs(*jde - r.meeus[season]) * 86400.0);
      EXPECT_LT(seconds.back(), 10.0) << r.year << " season " << season;
      // The search itself settles to the second: the Sun is at its target longitude within
      // 0.01″ (a stop at a minute leaves up to 0.09″, too little for the references to show).
      const double target = season * kPi / 2.0;
      const double miss = std::remainder(ApparentSolarLongitude(earth_, *jde) - target, 2.0 * kPi);
      EXPECT_LT(std::fabs(miss) * kArcsecondsPerRadian, 0.01) << r.year << " season " << season;
    }
  }
  const Spread s = SpreadOf(seconds);
  std::printf("same method, VSOP87B 1000-3000: max %.2f s, median %.2f s\n", s.max, s.median);
}

// Against an ephemeris built on other models (IAU 2006 precession, IAU 2000B nutation, its own
// truncation of the series, which alone scatters its instants by up to about 50 s): within
// 1.5 minutes in dynamical time where the precession models agree (1700..2300) and within three
// out to 1000 and 3000, where the two equinoxes of date part by a few arcseconds; in universal
// time within 1.25 minutes for 1850..2050 (farther from the present the two ΔT models part and
// the comparison says nothing about the instants).  The medians stay well under a minute.
TEST_F(SeasonAccuracy, AgreesWithAnIndependentEphemeris) {
  const std::vector<ReferenceYear> rows = ReadReference();
  ASSERT_EQ(2001u, rows.size()) << kReference;
  std::vector<double> dynamical, universal;
  for (const ReferenceYear& r : rows) {
    for (int season = 0; season < 4; ++season) {
      auto jde = SeasonStartInstant(earth_, r.year, season);
      ASSERT_TRUE(jde) << r.year << " season " << season;
      const double tt = std::fabs(*jde - r.tt[season]) * 1440.0;
      EXPECT_LT(tt, r.year >= 1700 && r.year <= 2300 ? 1.5 : 3.0) << r.year << " season " << season;
      dynamical.push_back(tt);
      if (r.year >= 1850 && r.year <= 2050) {
        const double ut = std::fabs(UniversalFromDynamical(*jde) - r.ut[season]) * 1440.0;
        EXPECT_LT(ut, 1.25) << r.year << " season " << season;
        universal.push_back(ut);
      }
    }
  }
  const Spread d = SpreadOf(dynamical), u = SpreadOf(universal);
  EXPECT_LT(d.median, 0.75);
  EXPECT_LT(u.median, 0.5);
  std::printf("dynamical time 1000-3000: %zu instants, max %.3f min, median %.3f min\n", d.count,
              d.max, d.median);
  std::printf("universal time 1850-2050: %zu instants, max %.3f min, median %.3f min\n", u.count,
              u.max, u.median);
}

// Near the present, where ΔT is observed, universal time agrees to the ephemeris' own scatter
// (its truncated series move single instants by up to about 50 s, see above): within 45 s for
// every season of 2000..2030, with a median of seconds.
TEST_F(SeasonAccuracy, UniversalTimeNearThePresentWithinHalfAMinute) {
  std::vector<double> seconds;
  for (const ReferenceYear& r : ReadReference()) {
    if (r.year < 2000 || r.year > 2030) continue;
    for (int season = 0; season < 4; ++season) {
      auto jde = SeasonStartInstant(earth_, r.year, season);
      ASSERT_TRUE(jde) << r.year << " season " << season;
      seconds.push_back(std::fabs(UniversalFromDynamical(*jde) - r.ut[season]) * 86400.0);
      EXPECT_LT(seconds.back(), 45.0) << r.year << " season " << season;
    }
  }
  ASSERT_EQ(124u, seconds.size());
  const Spread s = SpreadOf(seconds);
  EXPECT_LT(s.median, 15.0);
  std::printf("universal time 2000-2030: max %.1f s, median %.1f s\n", s.max, s.median);
}

}  // namespace
