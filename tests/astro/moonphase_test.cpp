// The Moon's phase functions against an independent ephemeris, and the time-mode rules.
#include "astro/moonphase.h"

#include <gtest/gtest.h>

#include "tests/astro/phase_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using korvel::astro::reference::ReferencePhase;

const std::vector<ReferencePhase>& Reference() {
  static const std::vector<ReferencePhase> table = korvel::astro::reference::LoadPhases();
  return table;
}

class ZoneScope {
 public:
  explicit ZoneScope(const char* tz) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ZoneScope() {
    if (had_) setenv("TZ", old_.c_str(), 1); else unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

// Local civil time of a universal Julian date, from the C library (independent of our zone code).
std::tm LocalTm(double jdUt) {
  std::time_t t = static_cast<std::time_t>(std::floor((jdUt - 2440587.5) * 86400.0));
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Minutes from local midnight, treating a wrap across midnight as the nearest distance.
int MinuteOfDay(int h, int m) { return h * 60 + m; }

}  // namespace

TEST(MoonPhaseTimes, EveryPrincipalPhaseFrom1900To2100InThreeZones) {
  ASSERT_GT(Reference().size(), 9900u);
  // The short phase series is good to a few minutes; its dynamical instants are turned into
  // universal time with ΔT before they become local times.
  const double kToleranceMinutes = 6.0;
  const double kNearMidnightMinutes = 7.0;
  // The C library is the independent clock here; it applies daylight rules only from 1970, so the
  // zones with daylight time are checked from then on and fixed zones over the whole range.
  struct Zone {
    const char* tz;
    double fromJd;
  };
  const Zone zones[] = {{"UTC0", 0},
                        {"EST5", 0},
                        {"JST-9", 0},
                        {"EST5EDT,M3.2.0,M11.1.0", 2440587.5},
                        {"AEST-10AEDT,M10.1.0,M4.1.0/3", 2440587.5}};
  for (const auto& [zone, fromJd] : zones) {
    ZoneScope scope(zone);
    std::vector<double> errors;
    int misses = 0;
    for (const auto& ref : Reference()) {
      if (ref.jdUt < fromJd) continue;
      std::tm local = LocalTm(ref.jdUt);
      c_Date date(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
      int hour = -1, minute = -1;
      int index = AstroGetPhaseTime(date, &hour, &minute);
      int refMinute = MinuteOfDay(local.tm_hour, local.tm_min);
      bool nearMidnight = refMinute < kNearMidnightMinutes || refMinute > 1440 - kNearMidnightMinutes;
      if (index < 0) {
        // Only a phase within minutes of midnight may land on the neighbouring date.
        EXPECT_TRUE(nearMidnight) << zone << " no phase found on the date of " << ref.jdUt;
        ++misses;
        continue;
      }
      EXPECT_EQ(index % 4, ref.quarter) << zone << " " << ref.jdUt;
      double diff = std::fabs(MinuteOfDay(hour, minute) - refMinute);
      if (diff > 720) diff = 1440 - diff;
      errors.push_back(diff);
      EXPECT_LE(diff, kToleranceMinutes) << zone << " " << ref.jdUt;
    }
    EXPECT_LT(misses, static_cast<int>(Reference().size() / 100)) << zone;
    EXPECT_LE(Median(errors), 2.0) << zone;
  }
}

TEST(MoonPhaseTimes, PhaseTheoryErrorAgainstDynamicalAndUniversalTime) {
  // The measured figures quoted in the project notes come from here.
  ZoneScope scope("UTC0");
  std::vector<double> vsUt, vsTt;
  for (const auto& ref : Reference()) {
    // The phase found on the UTC date, at full precision through the fraction-free path.
    std::tm local = LocalTm(ref.jdUt);
    c_Date date(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    int hour = 0, minute = 0;
    if (AstroGetPhaseTime(date, &hour, &minute) < 0) continue;
    double found = std::floor(ref.jdUt - 0.5) + 0.5 + (hour * 60 + minute) / 1440.0;
    vsUt.push_back(std::fabs(found - ref.jdUt) * 1440.0);
    vsTt.push_back(std::fabs(found - ref.jdTt) * 1440.0);
  }
  double maxUt = *std::max_element(vsUt.begin(), vsUt.end());
  double maxTt = *std::max_element(vsTt.begin(), vsTt.end());
  RecordProperty("median_minutes_vs_ut", std::to_string(Median(vsUt)));
  RecordProperty("max_minutes_vs_ut", std::to_string(maxUt));
  RecordProperty("max_minutes_vs_tt", std::to_string(maxTt));
  // The times are universal time: within the series' few minutes (plus the truncated minute)
  // of the universal instants, and ΔT (up to about 3.6 minutes by 2100) off the dynamical ones.
  EXPECT_LT(maxUt, 4.5);
  EXPECT_LT(maxTt, 7.5);
}

TEST(MoonPhase, FractionAndAgeAtThePrincipalPhases) {
  for (const auto& ref : Reference()) {
    if (ref.jdUt < 2451545.0 || ref.jdUt > 2451545.0 + 3 * 365) continue;
    double fraction = AstroMoonPhase(ref.jdUt, true);
    double age = AstroMoonAge(ref.jdUt, true);
    EXPECT_GE(age, 0.0);
    EXPECT_LT(age, 29.53058868);
    switch (ref.quarter) {
      case 0:
        EXPECT_LT(fraction, 0.01) << ref.jdUt;
        EXPECT_TRUE(age < 0.3 || age > 29.53058868 - 0.3) << ref.jdUt << " age " << age;
        break;
      case 2:
        EXPECT_GT(fraction, 0.99) << ref.jdUt;
        EXPECT_NEAR(age, 29.53058868 / 2, 0.3) << ref.jdUt;
        break;
      default:
        EXPECT_NEAR(fraction, 0.5, 0.02) << ref.jdUt;
        EXPECT_NEAR(age, 29.53058868 * ref.quarter / 4, 0.3) << ref.jdUt;
    }
  }
}

TEST(MoonPhase, LocalInstantsUseTheirZonesBias) {
  ZoneScope scope("EST5EDT,M3.2.0,M11.1.0");
  const double jdUt = 2460310.5 + 0.25;  // 2024-01-01 06:00 UT = 01:00 EST
  EXPECT_DOUBLE_EQ(AstroMoonPhase(jdUt - 5.0 / 24, false), AstroMoonPhase(jdUt, true));
  const double summerUt = 2460492.5 + 0.75;  // 2024-07-01 18:00 UT = 14:00 EDT
  EXPECT_DOUBLE_EQ(AstroMoonAge(summerUt - 4.0 / 24, false), AstroMoonAge(summerUt, true));
}

TEST(MoonPhase, TimeModesOfACalendarDate) {
  ZoneScope scope("EST5EDT,M3.2.0,M11.1.0");
  const c_Date lastOfMonth(1, 31, 2024);
  // Mode 1 is 0:00 local of the next day: 2024-02-01 05:00 UT.
  EXPECT_DOUBLE_EQ(AstroMoonPhase(lastOfMonth, 1), AstroMoonPhase(2460341.5 + 5.0 / 24, true));
  EXPECT_DOUBLE_EQ(AstroMoonAge(lastOfMonth, 1), AstroMoonAge(2460341.5 + 5.0 / 24, true));
  // Any other mode is noon local: 2024-01-31 17:00 UT.
  for (int mode : {0, 3, -1})
    EXPECT_DOUBLE_EQ(AstroMoonPhase(lastOfMonth, mode), AstroMoonPhase(2460340.5 + 17.0 / 24, true));
  // Mode 2 is now, on the given date: between the day's first and last instants.
  double now = AstroMoonAge(lastOfMonth, 2);
  double start = AstroMoonAge(2460340.5 + 5.0 / 24, true);
  double end = AstroMoonAge(2460341.5 + 5.0 / 24, true);
  EXPECT_GE(now, std::min(start, end) - 1e-9);
  EXPECT_LE(now, std::max(start, end) + 1e-9);
  // The caller's date is not changed.
  EXPECT_EQ(lastOfMonth.GetDay(), 31);
  EXPECT_EQ(lastOfMonth.GetMonth(), 1);
}

TEST(MoonPhaseTimes, LateEveningPhaseWestOfGreenwichKeepsItsLocalDate) {
  // Find phases that fall from 23:00 to 23:59 in New York: there the instant is already on the
  // next UT date, yet the phase belongs to the local date with its local hour and minute.
  ZoneScope scope("EST5EDT,M3.2.0,M11.1.0");
  int checked = 0;
  for (const auto& ref : Reference()) {
    if (ref.jdUt < 2440587.5) continue;  // the C library's daylight rules start in 1970
    std::tm local = LocalTm(ref.jdUt);
    if (local.tm_hour != 23 || local.tm_min < 10 || local.tm_min > 50) continue;
    c_Date date(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    int hour = 0, minute = 0;
    ASSERT_GE(AstroGetPhaseTime(date, &hour, &minute), 0) << ref.jdUt;
    EXPECT_EQ(hour, 23);
    EXPECT_NEAR(minute, local.tm_min, 6);
    c_Date next(date);
    next.NextDay();
    int h2 = 0, m2 = 0;
    EXPECT_EQ(AstroGetPhaseTime(next, &h2, &m2), -1) << "the phase must not also show on the next day";
    ++checked;
  }
  EXPECT_GT(checked, 50);
}

TEST(MoonPhaseTimes, FollowingNewMoonIsIndexFourAndDatesNeverShareTwoPhases) {
  ZoneScope scope("UTC0");
  int fours = 0;
  c_Date day(1, 1, 2020);
  int lastFound = -100;
  for (int i = 0; i < 3 * 366; ++i, day.NextDay()) {
    int hour = 0, minute = 0;
    int index = AstroGetPhaseTime(day, &hour, &minute);
    if (index < 0) continue;
    EXPECT_GT(i - lastFound, 5) << "phases less than a week apart";
    lastFound = i;
    if (index == 4) {
      ++fours;
      // The same new moon seen from the next lunation's side.
      EXPECT_LT(AstroMoonPhase(day, 0), 0.05);
    }
  }
  EXPECT_GT(fours, 0);
}
