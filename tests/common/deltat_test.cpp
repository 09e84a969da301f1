#include "common/deltat.h"

#include <cmath>

#include <gtest/gtest.h>

#if defined(KORVEL_HAVE_ERFA)
#include <erfa.h>
#endif

namespace {

using korvel::DeltaTSeconds;

TEST(DeltaT, ValuesInEachRegime) {
  struct Case {
    double year;
    double seconds;
  } const cases[] = {
      // Table start: the first value less the tidal correction.
      {1620.0, 124.0 - 1.82e-5 * 335.0 * 335.0},
      // Table rows are the values at the start of their year.
      {1900.0, -2.72 - 1.82e-5 * 55.0 * 55.0},
      {1955.0, 31.07},
      {2000.0, 63.83},
      {2013.0, 74.0},
      // After the table: the last slope (1 s a year) plus the bend through the 1913 value.
      {2013.5, 0.01 * (7400.0 + 100.0 * 0.5 + (1465.0 - (7400.0 - 10000.0)) * 0.0001 * 0.25)},
      {2100.0, 0.01 * (7400.0 + 100.0 * 87.0 + 0.4065 * 87.0 * 87.0)},
      // The long-term parabolas.
      {1000.0, 1456.6},
      {500.0, 4469.6875},
      {-500.0, 35.0 * 21.25 * 21.25 + 40.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(DeltaTSeconds(c.year), c.seconds, 1e-9) << c.year;
}

TEST(DeltaT, InterpolationStaysBetweenSmoothNeighbours) {
  // Where the table is smooth the interpolated value lies between the two yearly values, and
  // where it is linear the interpolation is linear.
  EXPECT_GT(DeltaTSeconds(1955.5), 31.07);
  EXPECT_LT(DeltaTSeconds(1955.5), 31.35);
  EXPECT_NEAR(DeltaTSeconds(2006.5), 67.5, 1e-9);
  EXPECT_NEAR(DeltaTSeconds(2012.25), 73.25, 1e-9);
  // Near the ends the higher differences are left out rather than read outside the table.
  EXPECT_TRUE(std::isfinite(DeltaTSeconds(1620.5)));
  EXPECT_TRUE(std::isfinite(DeltaTSeconds(1621.5)));
  EXPECT_TRUE(std::isfinite(DeltaTSeconds(2011.9)));
  EXPECT_NEAR(DeltaTSeconds(2012.999999), DeltaTSeconds(2013.000001), 1e-4);
  // The curve is continuous where the table hands over to the extrapolation.
  EXPECT_NEAR(DeltaTSeconds(2013.0), DeltaTSeconds(2013.0 + 1e-9), 1e-6);
}

TEST(DeltaT, NotANumberForAYearThatIsNot) {
  EXPECT_TRUE(std::isnan(DeltaTSeconds(std::nan(""))));
  EXPECT_TRUE(std::isnan(DeltaTSeconds(INFINITY)));
  EXPECT_TRUE(std::isnan(DeltaTSeconds(-INFINITY)));
}

TEST(DeltaT, JulianDatesAndTimeScales) {
  EXPECT_DOUBLE_EQ(korvel::DeltaTYearOfJulianDate(2451545.0), 2000.0);
  EXPECT_DOUBLE_EQ(korvel::DeltaTYearOfJulianDate(2451545.0 + 36525.0), 2100.0);
  EXPECT_NEAR((korvel::TerrestrialFromUniversal(2451545.0) - 2451545.0) * 86400.0, 63.83, 1e-4);
}

#if defined(KORVEL_HAVE_ERFA)
TEST(DeltaT, AgreesWithLeapSecondsWhileTheTableRuns) {
  // From 1973 on, ΔT = 32.184 s + (TAI − UTC) − (UT1 − UTC), and UT1 − UTC stays within 0.9 s.
  // The table's rows after 2004 were forecasts when it was made, so they are left out.
  for (int year = 1973; year <= 2004; ++year) {
    double taiMinusUtc = 0.0;
    ASSERT_EQ(eraDat(year, 1, 1, 0.0, &taiMinusUtc), 0) << year;
    EXPECT_NEAR(DeltaTSeconds(year), 32.184 + taiMinusUtc, 0.9) << year;
  }
}
#endif

}  // namespace
