// The principal phases of the Moon 1900–2100 to the second, in universal time, against an
// independent ephemeris (tests/fixtures/astro/moon_phases.tsv, astronomy-engine).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "astro/moon_theory.h"
#include "common/deltat.h"
#include "tests/astro/phase_table.h"

namespace {

using namespace korvel::astro;

using Row = korvel::astro::reference::ReferencePhase;

// The phase of the short series nearest the reference one, in universal time: the series'
// dynamical instant less ΔT, as AstroGetPhaseTime shows it.
double NearestPhaseUniversal(const Row& r) {
  const PhaseInstants p = FindPhases(r.jdUt);
  double best = 0.0;
  for (int i = 0; i < 5; ++i) {
    if (i % 4 != r.quarter) continue;
    const double ut = korvel::UniversalFromTerrestrial(p.jd[i]);
    if (best == 0.0 || std::fabs(ut - r.jdUt) < std::fabs(best - r.jdUt)) best = ut;
  }
  return best;
}

TEST(PhaseAccuracy, PrincipalPhasesInUniversalTime1900To2100) {
  const std::vector<Row> rows = korvel::astro::reference::LoadPhases();
  ASSERT_GT(rows.size(), 9900u);
  std::vector<double> seconds, recent;
  double signedSum = 0.0;
  for (const Row& r : rows) {
    const double found = NearestPhaseUniversal(r);
    const double error = (found - r.jdUt) * 86400.0;
    signedSum += error;
    seconds.push_back(std::fabs(error));
    if (r.jdUt >= 2433282.5 && r.jdUt < 2462502.5) recent.push_back(std::fabs(error));  // 1950–2029
    // The short series' own limit: its truncated periodic terms leave up to about 3 minutes.
    EXPECT_LT(std::fabs(error), 210.0) << r.jdUt;
  }
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds[seconds.size() / 2], max = seconds.back();
  const double mean = signedSum / seconds.size();
  std::sort(recent.begin(), recent.end());
  std::printf("phases 1900-2100 in UT: %zu, median %.1f s, max %.1f s, mean signed %.1f s; "
              "1950-2029: median %.1f s, max %.1f s\n",
              seconds.size(), median, max, mean, recent[recent.size() / 2], recent.back());
  EXPECT_LT(median, 40.0);
  // The series runs some 27 s early on average; without ΔT every phase would also be late by it
  // (−3 to 218 s over the range), which leaves a mean near +60 s.
  EXPECT_LT(std::fabs(mean), 40.0);
}

}  // namespace
