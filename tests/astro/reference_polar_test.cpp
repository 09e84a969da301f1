// Every local day of 2015 and 2025 (a minor and a major lunar standstill) at eight places from
// 60° to 89° in both hemispheres and three mid-latitude controls, against an independent
// ephemeris (tests/astro/reference_polar.csv, made by tools/astro-reference): no rise, set or
// twilight crossing that the reference has is missing from the day table, none is invented, and
// the instants agree.  Where the reference itself cannot tell (an event within 30 s of the day's
// boundary, or a day whose altitude turns within 0.01° of the horizon) the day is excepted and
// counted instead.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "astro/exports.h"
#include "astro/korvel_astro.h"
#include "astro/riseset.h"
#include "tests/astro/reference_table.h"

namespace {

using namespace korvel::astro::reference;

constexpr int kKinds = 6;
const char* const kNames[kKinds] = {"sunrise", "sunset", "moonrise", "moonset", "twilight begin",
                                    "twilight end"};
// The graze column that decides whether a kind's day is ambiguous: Sun, Moon, twilight.
constexpr int kGrazeOf[kKinds] = {0, 0, 1, 1, 2, 2};
constexpr double kEdgeSeconds = 30.0;
constexpr double kGrazeDegrees = 0.01;

struct Row {
  std::string place;
  double latitude = 0, longitude = 0, jd = 0;
  std::vector<double> event[kKinds];  // Julian dates
  double graze[3] = {};
};

std::vector<Row> Load() {
  std::vector<Row> rows;
  for (const std::vector<std::string>& f :
       ReadTable(KORVEL_SOURCE_DIR "/tests/astro/reference_polar.csv")) {
    if (f.size() != 13) continue;
    Row r;
    r.place = f[0];
    r.latitude = std::stod(f[1]);
    r.longitude = std::stod(f[2]);
    r.jd = std::stod(f[3]);
    for (int i = 0; i < kKinds; ++i)
      for (const std::string& one : SplitFields(f[4 + i], ';'))
        r.event[i].push_back(r.jd + std::stod(one) / 86400.0);
    for (int g = 0; g < 3; ++g) r.graze[g] = std::stod(f[10 + g]);
    rows.push_back(r);
  }
  return rows;
}

const std::vector<Row>& Reference() {
  static const std::vector<Row> rows = Load();
  return rows;
}

std::vector<std::string> Places() { return PlacesOf(Reference()); }

bool NearEdge(double t, double jd) {
  return std::min(std::fabs(t - jd), std::fabs(jd + 1.0 - t)) * 86400.0 < kEdgeSeconds;
}

const double toleranceSeconds[kKinds] = {30.0, 30.0, 60.0, 60.0, 30.0, 30.0};
constexpr double kToleranceDegrees = 0.008;

// How fast the altitude that decides the kind's event changes at t, degrees a day.
double AltitudeRate(int kind, double t) {
  constexpr double h = 60.0 / 86400.0;
  auto f = [kind](double u) {
    using namespace korvel::astro;
    EvaluationContext context;
    if (kind >= 4) return EvaluateBody(Site(), context, Body::Sun, u);
    return HorizonMargin(Site(), context, kind < 2 ? Body::Sun : Body::Moon, u);
  };
  return std::fabs(f(t + h) - f(t - h)) / (2.0 * h);
}

// Whether two instants of the kind agree: in time, or for a shallow crossing in altitude.
bool Agree(int kind, double ours, double reference) {
  const double seconds = std::fabs(ours - reference) * 86400.0;
  return seconds <= toleranceSeconds[kind] ||
         seconds / 86400.0 * AltitudeRate(kind, ours) <= kToleranceDegrees;
}

class PolarReference : public testing::TestWithParam<std::string> {};

TEST_P(PolarReference, NoEventMissingOrInventedOnAnyDay) {
  // The instants: sunrise and sunset within 30 s, moonrise and moonset within 60 s, twilight
  // within 30 s.  Near the poles a crossing can be so shallow that the two ephemerides' horizon
  // altitudes move it by minutes: the Sun's semidiameter is a fixed 16′ here and 15.7′–16.3′
  // there, and its 0.15′ of parallax is left out here; the Moon's parallax is applied a little
  // differently.  There the instant is held to 0.008° (0.5′) of altitude instead: the
  // difference in time times the rate at which the altitude changes.
  std::vector<double> errors[kKinds], degrees[kKinds];
  int events = 0, excepted = 0, days = 0;
  for (const Row& r : Reference()) {
    if (r.place != GetParam()) continue;
    ++days;
    AstroSetup(r.latitude, r.longitude, 0.0, -18.0);
    double ours[kKinds];
    AstroCalcDay(r.jd, &ours[0], &ours[1], &ours[2], &ours[3], &ours[4], &ours[5]);
    for (int i = 0; i < kKinds; ++i) {
      const double mine = IsDayBound(ours[i]) ? 0.0 : ours[i];
      const std::vector<double>& ref = r.event[i];
      bool ambiguous = r.graze[kGrazeOf[i]] < kGrazeDegrees || (mine != 0.0 && NearEdge(mine, r.jd));
      for (double e : ref) ambiguous = ambiguous || NearEdge(e, r.jd);
      events += static_cast<int>(ref.size());
      if (!ref.empty() && mine != 0.0) {
        double nearest = ref.front();
        for (double e : ref)
          if (std::fabs(e - mine) < std::fabs(nearest - mine)) nearest = e;
        const double seconds = std::fabs(mine - nearest) * 86400.0;
        if (ambiguous && seconds > toleranceSeconds[i]) {
          ++excepted;
          continue;
        }
        errors[i].push_back(seconds);
        if (seconds <= toleranceSeconds[i]) continue;
        const double altitude = seconds / 86400.0 * AltitudeRate(i, mine);
        degrees[i].push_back(altitude);
        EXPECT_LE(altitude, kToleranceDegrees)
            << kNames[i] << " at " << r.place << " jd " << std::fixed << r.jd << ": " << seconds
            << " s";
      } else if (ref.empty() != (mine == 0.0)) {
        if (ambiguous) {
          ++excepted;
          continue;
        }
        ADD_FAILURE() << kNames[i] << (ref.empty() ? " invented" : " missing") << " at " << r.place
                      << " jd " << std::fixed << r.jd << ": reference "
                      << (ref.empty() ? 0.0 : ref.front()) << ", ours " << ours[i];
      }
    }
  }
  ASSERT_GT(days, 700);
  std::printf("%s: %d days, %d reference events, %d excepted as ambiguous\n", GetParam().c_str(),
              days, events, excepted);
  for (int i = 0; i < kKinds; ++i) {
    std::vector<double>& e = errors[i];
    if (e.empty()) continue;
    std::sort(e.begin(), e.end());
    const double slow = degrees[i].empty()
                            ? 0.0
                            : *std::max_element(degrees[i].begin(), degrees[i].end());
    std::printf("  %-14s n=%4zu median %5.1f s max %6.1f s; %zu shallow, within %.4f deg\n",
                kNames[i], e.size(), e[e.size() / 2], e.back(), degrees[i].size(), slow);
  }
}

// The month lists hold the same rises and sets: six months of each year, every event of the
// reference within the month found in the list and every instant of the list in the reference
// (markers and the reference's ambiguous days aside).
TEST_P(PolarReference, MonthListsHoldEveryRiseAndSet) {
  std::vector<const Row*> rows;
  for (const Row& r : Reference())
    if (r.place == GetParam()) rows.push_back(&r);
  ASSERT_GT(rows.size(), 700u);
  int checked = 0;
  for (size_t first = 0; first + 40 < rows.size(); first += 61) {
    const double jd = rows[first]->jd;
    AstroSetup(rows[first]->latitude, rows[first]->longitude, 0.0, -18.0);
    double sunRise[kAstroMonthSunSlots], sunSet[kAstroMonthSunSlots];
    double begin[kAstroMonthSunSlots], end[kAstroMonthSunSlots];
    double moonRise[kAstroMonthMoonSlots], moonSet[kAstroMonthMoonSlots];
    AstroCalcMonth(jd, sunRise, sunSet, moonRise, moonSet, begin, end, nullptr);
    const double* lists[4] = {sunRise, sunSet, moonRise, moonSet};
    const int slots[4] = {kAstroMonthSunSlots, kAstroMonthSunSlots, kAstroMonthMoonSlots,
                          kAstroMonthMoonSlots};
    for (int kind = 0; kind < 4; ++kind) {
      std::vector<double> ours;
      for (int i = 0; i < slots[kind] && lists[kind][i] != 0.0; ++i)
        if (!IsDayBound(lists[kind][i])) ours.push_back(lists[kind][i]);
      // The days well inside the month's span.
      for (size_t d = first; d < first + 33; ++d) {
        const Row& r = *rows[d];
        const bool ambiguous = r.graze[kGrazeOf[kind]] < kGrazeDegrees;
        for (double e : r.event[kind]) {
          if (ambiguous || NearEdge(e, r.jd)) continue;
          ++checked;
          const bool found = std::any_of(ours.begin(), ours.end(),
                                         [&](double t) { return Agree(kind, t, e); });
          EXPECT_TRUE(found) << kNames[kind] << " missing from the month list at " << r.place
                             << " " << std::fixed << e;
        }
        if (ambiguous) continue;
        for (double t : ours) {
          if (t < r.jd || t >= r.jd + 1.0 || NearEdge(t, r.jd)) continue;
          const bool known = std::any_of(r.event[kind].begin(), r.event[kind].end(),
                                         [&](double e) { return Agree(kind, t, e); });
          EXPECT_TRUE(known) << kNames[kind] << " invented in the month list at " << r.place
                             << " " << std::fixed << t;
        }
      }
    }
  }
  EXPECT_GT(checked, 50);
}

INSTANTIATE_TEST_SUITE_P(Places, PolarReference, testing::ValuesIn(Places()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
