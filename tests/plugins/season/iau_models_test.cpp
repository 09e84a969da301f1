// The season instants near the present against the IAU's own models (ERFA, the open copy of the
// SOFA library): the Earth from its barycentric ephemeris (good to a few kilometres), the IAU 2006
// precession with the IAU 2000A nutation, and the aberration of light.  Universal time there is
// UTC from the leap-second record, which stays within 0.9 s of UT1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include <erfa.h>
#include <erfam.h>

#include "plugins/season/season.h"
#include "tests/plugins/season/shipped_series.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The Sun's apparent geocentric longitude on the true ecliptic and equinox of the date, radians.
double ApparentLongitude(double jdTt) {
  double pvh[2][3], pvb[2][3];
  eraEpv00(jdTt, 0.0, pvh, pvb);
  // From the Earth to the Sun (the Sun's own motion about the barycentre in the light time,
  // under 10 km, is left out), and the light's aberration by the Earth's barycentric velocity.
  double toSun[3], unit[3], apparent[3], velocity[3], distance = 0.0;
  for (int i = 0; i < 3; ++i) toSun[i] = -pvh[0][i];
  eraPn(toSun, &distance, unit);
  double v2 = 0.0;
  for (int i = 0; i < 3; ++i) {
    velocity[i] = pvb[1][i] * ERFA_AULT / ERFA_DAYSEC;
    v2 += velocity[i] * velocity[i];
  }
  eraAb(unit, velocity, distance, std::sqrt(1.0 - v2), apparent);
  // To the true equator and equinox of date, then the true ecliptic.
  double npb[3][3], ofDate[3], dpsi, deps;
  eraPnm06a(jdTt, 0.0, npb);
  eraRxp(npb, apparent, ofDate);
  eraNut06a(jdTt, 0.0, &dpsi, &deps);
  const double eps = eraObl06(jdTt, 0.0) + deps;
  const double y = ofDate[1] * std::cos(eps) + ofDate[2] * std::sin(eps);
  return eraAnp(std::atan2(y, ofDate[0]));
}

// When the apparent longitude reaches target, from a first guess, by secants.
double Instant(double guess, double target) {
  double t = guess;
  for (int step = 0; step < 20; ++step) {
    const double d = eraAnpm(target - ApparentLongitude(t));
    t += d * 365.2422 / (2.0 * kPi);
    if (std::fabs(d) < 1e-12) break;
  }
  return t;
}

// UTC of a terrestrial instant: TT − 32.184 s − (TAI − UTC).
double UtcOf(double jdTt) {
  double utc = jdTt - 69.184 / 86400.0;
  for (int pass = 0; pass < 2; ++pass) {
    int y, m, d;
    double f, taiMinusUtc = 37.0;
    eraJd2cal(utc, 0.0, &y, &m, &d, &f);
    eraDat(y, m, d, f, &taiMinusUtc);
    utc = jdTt - (32.184 + taiMinusUtc) / 86400.0;
  }
  return utc;
}

// Within 3 s in dynamical time (the models' equinoxes and truncations differ by a few
// hundredths of an arcsecond), and within 5 s in universal time: ΔT follows the observed
// values, so what is left is UT1 − UTC (under 0.9 s).  The old forecast ΔT was 16 s off by 2024.
TEST(SeasonAgainstTheIauModels, UniversalTime2000To2030WithinSeconds) {
  const auto& earth = ShippedSeries();
  std::vector<double> tt, ut;
  for (int year = 2000; year <= 2030; ++year) {
    for (int season = 0; season < 4; ++season) {
      const auto jde = korvel::season::SeasonStartInstant(earth, year, season);
      ASSERT_TRUE(jde) << year << " " << season;
      const double reference = Instant(*jde, season * kPi / 2.0);
      tt.push_back(std::fabs(*jde - reference) * 86400.0);
      ut.push_back(std::fabs(korvel::season::UniversalFromDynamical(*jde) - UtcOf(reference)) * 86400.0);
      EXPECT_LT(ut.back(), 5.0) << year << " season " << season;
    }
  }
  double maxTt = 0.0, maxUt = 0.0;
  for (double s : tt) maxTt = std::fmax(maxTt, s);
  for (double s : ut) maxUt = std::fmax(maxUt, s);
  EXPECT_LT(maxTt, 3.0);
  std::printf("seasons 2000-2030 against ERFA: max %.2f s in TT, %.2f s in UT\n", maxTt, maxUt);
}

}  // namespace
