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
      {2013.0, 66.91},
      {2025.0, 69.14},
      // A century after the last observed year the prediction has joined the long-term parabola
      // of Morrison and Stephenson, −20 + 32·((Y − 1820)/100)².
      {2125.0, -20.0 + 32.0 * 3.05 * 3.05},
      {2200.0, -20.0 + 32.0 * 3.8 * 3.8},
      // The long-term parabolas before the table.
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
  EXPECT_GT(DeltaTSeconds(2006.5), 64.85);
  EXPECT_LT(DeltaTSeconds(2006.5), 65.15);
  EXPECT_NEAR(DeltaTSeconds(2020.5), 69.36, 0.02);
  // Near the ends the higher differences are left out rather than read outside the table.
  EXPECT_TRUE(std::isfinite(DeltaTSeconds(1620.5)));
  EXPECT_TRUE(std::isfinite(DeltaTSeconds(1621.5)));
  EXPECT_TRUE(std::isfinite(DeltaTSeconds(2011.9)));
  EXPECT_NEAR(DeltaTSeconds(2012.999999), DeltaTSeconds(2013.000001), 1e-4);
  EXPECT_NEAR(DeltaTSeconds(2024.999999), DeltaTSeconds(2025.000001), 1e-4);
}

// The prediction starts from the last observed value with the last observed slope and joins
// the parabola without a step or a kink; in between it rises steadily, as the tidal braking of
// the Earth's rotation makes it.
TEST(DeltaT, PredictionIsSmoothFromTheLastObservationToTheParabola) {
  const double slope2024 = DeltaTSeconds(2025.0) - DeltaTSeconds(2024.0);
  EXPECT_NEAR((DeltaTSeconds(2025.001) - DeltaTSeconds(2025.0)) / 0.001, slope2024, 0.01);
  for (double join : {2125.0}) {
    EXPECT_NEAR(DeltaTSeconds(join - 1e-6), DeltaTSeconds(join + 1e-6), 1e-4);
    const double before = (DeltaTSeconds(join) - DeltaTSeconds(join - 0.001)) / 0.001;
    const double after = (DeltaTSeconds(join + 0.001) - DeltaTSeconds(join)) / 0.001;
    EXPECT_NEAR(before, after, 0.01);
  }
  // Within a few seconds of today's forecasts for the next decades, and never falling.
  EXPECT_NEAR(DeltaTSeconds(2030.0), 70.0, 3.0);
  for (double y = 2026.0; y < 2300.0; y += 1.0) EXPECT_GT(DeltaTSeconds(y + 1.0), DeltaTSeconds(y)) << y;
}

// The published yearly values (IERS Rapid Service / USNO, ΔT at the start of the year).
TEST(DeltaT, PublishedYearlyValues) {
  struct Case {
    int year;
    double seconds;
  } const cases[] = {{1972, 42.23}, {1990, 56.86}, {2005, 64.69}, {2010, 66.07},
                     {2015, 67.64}, {2017, 68.59}, {2020, 69.36}, {2024, 69.17}, {2025, 69.14}};
  for (const Case& c : cases) {
    // 0h UT on 1 January of the year, as a decimal year.
    const int y = c.year - 1;
    const double jan1 = 1721425.5 + 365.0 * y + y / 4 - y / 100 + y / 400;
    EXPECT_NEAR(DeltaTSeconds(korvel::DeltaTYearOfJulianDate(jan1)), c.seconds, 0.02) << c.year;
  }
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
  // Since 1972, ΔT = 32.184 s + (TAI − UTC) − (UT1 − UTC), and UT1 − UTC stays within 0.9 s.
  // Every first of January and of July, 1972 to 2025, also between the yearly rows.
  for (int year = 1972; year <= 2025; ++year) {
    for (int month : {1, 7}) {
      double taiMinusUtc = 0.0;
      ASSERT_GE(eraDat(year, month, 1, 0.0, &taiMinusUtc), 0) << year;
      double jd0 = 0.0, jd1 = 0.0;
      ASSERT_EQ(eraCal2jd(year, month, 1, &jd0, &jd1), 0);
      const double deltaT = DeltaTSeconds(korvel::DeltaTYearOfJulianDate(jd0 + jd1));
      EXPECT_NEAR(deltaT, 32.184 + taiMinusUtc, 0.9) << year << "-" << month;
    }
  }
}
#endif

}  // namespace
