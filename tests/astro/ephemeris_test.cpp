// The reductions and the series against the IAU's standard routines (ERFA): nutation, obliquity,
// precession, sidereal time, the Earth's heliocentric position and the Moon's geocentric one.
#include <cmath>

#include <erfa.h>
#include <gtest/gtest.h>

#include "astro/ephemeris.h"

namespace {

using namespace korvel::astro;

constexpr double kMas = kRadiansPerArcsecond / 1000.0;

// Every 37 days from 1900 to 2100 (TT).
template <typename F>
void ForEachInstant(F&& f) {
  for (double jd = 2415020.5; jd <= 2488069.5; jd += 37.0) f(jd);
}

double AngleBetween(const Vector& a, const Vector& b) {
  const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  const Vector cross{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  return std::atan2(std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]),
                    dot / (la * lb) * la * lb);
}

Vector Times(const double m[3][3], const Vector& v) {
  return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
          m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
          m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

TEST(Reductions, NutationIsTheIau1980Series) {
  ForEachInstant([](double jd) {
    double dpsi = 0, deps = 0;
    eraNut80(jd, 0.0, &dpsi, &deps);
    PositionState s;
    Nutation(s, jd);
    EXPECT_NEAR(s.nutationLongitudeRadians, dpsi, 0.01 * kMas) << jd;
    EXPECT_NEAR(s.nutationObliquityRadians, deps, 0.01 * kMas) << jd;
  });
}

TEST(Reductions, ObliquityAndPrecessionFollowTheIauModels) {
  ForEachInstant([](double jd) {
    EXPECT_NEAR(Obliquity(jd), eraObl06(jd, 0.0), 20.0 * kMas) << jd;
    // J2000 to the mean equator and equinox of date; the IAU matrix also carries the 23 mas
    // frame bias, well inside the tolerance.
    double m[3][3];
    eraPmat06(jd, 0.0, m);
    for (const Vector& v : {Vector{1, 0, 0}, Vector{0, 0.6, 0.8}, Vector{-0.48, 0.6, -0.64}}) {
      Vector ours = v;
      Precess(ours, jd, -1);
      EXPECT_LT(AngleBetween(ours, Times(m, v)), 100.0 * kMas) << jd;
      // And back again.
      Precess(ours, jd, +1);
      EXPECT_LT(AngleBetween(ours, v), 0.01 * kMas) << jd;
    }
  });
}

TEST(Reductions, SiderealTimeIsGreenwichApparentPlusLongitude) {
  ForEachInstant([](double jd) {
    for (double ut : {jd, jd + 0.3183}) {
      // Our mean sidereal time is referred to J2000 and drifts from the 1982 expression by
      // 0.0187 s a century; ERFA's equation of the equinoxes adds 3 mas of small terms.
      const double tolerance = 0.001 + 0.0187 * std::fabs(ut - kJ2000) / 36525.0;
      const double gast = eraGst94(ut, 0.0) / kTwoPi * 86400.0;
      const auto near = [&](double ours, double expected) {
        EXPECT_NEAR(std::remainder(ours - expected, 86400.0), 0.0, tolerance) << ut;
        EXPECT_GE(ours, 0.0);
        EXPECT_LT(ours, 86400.0);
      };
      near(SiderealTime(ut, 0.0), gast);
      near(SiderealTime(ut, 135.0), gast + 240.0 * 135.0);
      near(SiderealTime(ut, -100.0), gast - 240.0 * 100.0);
    }
  });
}

TEST(Reductions, RefractionOfTheFixedAtmosphere) {
  // Nothing below −2° (so twilight works on the true altitude) and nothing at the zenith.
  for (double h : {-18.0, -2.0001, 90.0, 95.0}) EXPECT_EQ(Refraction(h), 0.0) << h;
  // Above 15° the tangent formula, at 15° and below the inverted low-altitude formula; the two
  // meet within an arcsecond.
  EXPECT_DOUBLE_EQ(Refraction(15.000001),
                   0.00452 * 1013.0 / (293.0 * std::tan(15.000001 / kDegreesPerRadian)));
  EXPECT_NEAR(Refraction(15.0), Refraction(15.000001), 1.0 / 3600.0);
  EXPECT_NE(Refraction(15.0), 0.00452 * 1013.0 / (293.0 * std::tan(15.0 / kDegreesPerRadian)));
  // The result is the refraction of the apparent altitude it leads to.
  const auto bennett = [](double apparent) {
    const double cot = 1.0 / std::tan((apparent + 7.31 / (apparent + 4.4)) / kDegreesPerRadian);
    return cot * (933.0 / 930.0) / (60.0 + 0.0048 * 10.0 * (cot + 39.0));
  };
  for (double h : {-1.5, -0.8, 0.0, 1.0, 5.0, 10.0, 15.0}) {
    const double r = Refraction(h);
    EXPECT_NEAR(r, bennett(h + r), 1e-5) << h;
  }
  EXPECT_GT(Refraction(-0.8), 0.5);  // about 34′ where the Sun's limb rises
  EXPECT_LT(Refraction(-0.8), 0.65);
}

TEST(Series, EarthAgreesWithTheIauEphemeris) {
  ForEachInstant([](double jd) {
    double pvh[2][3], pvb[2][3];
    eraEpv00(jd, 0.0, pvh, pvb);
    const Vector erfa{pvh[0][0], pvh[0][1], pvh[0][2]};
    const Vector ours = EarthHeliocentric(jd);
    // VSOP87's dynamical frame and ERFA's ICRS differ by tens of milliarcseconds.
    EXPECT_LT(AngleBetween(ours, erfa), 200.0 * kMas) << jd;
    const double r = std::sqrt(erfa[0] * erfa[0] + erfa[1] * erfa[1] + erfa[2] * erfa[2]);
    const double rOurs = std::sqrt(ours[0] * ours[0] + ours[1] * ours[1] + ours[2] * ours[2]);
    EXPECT_NEAR(rOurs, r, 2e-7) << jd;
  });
}

TEST(Series, MoonAgreesWithTheIauEphemeris) {
  ForEachInstant([](double jd) {
    double pv[2][3];
    eraMoon98(jd, 0.0, pv);
    const Vector erfa{pv[0][0], pv[0][1], pv[0][2]};  // GCRS, AU
    // Ours: ecliptic and mean equinox of date; to the mean equator of date, then to J2000.
    const EclipticPlace moon = MoonGeocentric(jd);
    const double eps = Obliquity(jd), cb = std::cos(moon.latitudeRadians);
    const Vector ecl{cb * std::cos(moon.longitudeRadians), cb * std::sin(moon.longitudeRadians),
                     std::sin(moon.latitudeRadians)};
    Vector ours{ecl[0], std::cos(eps) * ecl[1] - std::sin(eps) * ecl[2],
                std::sin(eps) * ecl[1] + std::cos(eps) * ecl[2]};
    Precess(ours, jd, +1);
    // The IAU routine is a short series, ten-odd arcseconds and kilometres from the full theory.
    EXPECT_LT(AngleBetween(ours, erfa) * kArcsecondsPerRadian, 20.0) << jd;
    const double r = std::sqrt(erfa[0] * erfa[0] + erfa[1] * erfa[1] + erfa[2] * erfa[2]);
    EXPECT_NEAR(moon.distanceAu * kAstronomicalUnitKm, r * kAstronomicalUnitKm, 30.0) << jd;
  });
}

TEST(Series, ApparentPlacesCarryTheirRates) {
  // The rates the horizon estimate uses match the motion between two evaluations an hour apart
  // (the Sun's are taken in the J2000 frame, which turns slowly away from the equator of date).
  const ObserverSite observer;
  for (double jd : {2451545.0, 2460311.25, 2433282.8}) {
    PositionState s;
    SetInstant(s, jd);
    EarthPosition(s, s.jdTt);
    SunApparent(s, observer);
    const double ra0 = s.rightAscensionRadians, dec0 = s.declinationRadians;
    const double raRate = s.rightAscensionRateRadiansPerDay;
    const double decRate = s.declinationRateRadiansPerDay;
    SetInstant(s, jd + 1.0 / 24.0);
    EarthPosition(s, s.jdTt);
    SunApparent(s, observer);
    EXPECT_NEAR((s.rightAscensionRadians - ra0) * 24.0, raRate, 0.02 * std::fabs(raRate));
    EXPECT_NEAR((s.declinationRadians - dec0) * 24.0, decRate, 1e-4);

    SetInstant(s, jd);
    EarthPosition(s, s.jdTt);
    MoonApparent(s, observer);
    const double mra0 = s.rightAscensionRadians, mdec0 = s.declinationRadians;
    const double mraRate = s.rightAscensionRateRadiansPerDay;
    const double mdecRate = s.declinationRateRadiansPerDay;
    SetInstant(s, jd + 1.0 / 24.0);
    EarthPosition(s, s.jdTt);
    MoonApparent(s, observer);
    EXPECT_NEAR(std::remainder(s.rightAscensionRadians - mra0, kTwoPi) * 24.0, mraRate,
                0.01);
    EXPECT_NEAR((s.declinationRadians - mdec0) * 24.0, mdecRate, 0.01);
  }
}

}  // namespace
