// Rise, set and twilight at the edges: polar day and night, twilight all night, the day and month
// tables' lists and progress messages, the searches' bounds and the single-thread guard.
#include <cmath>
#include <cstdio>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "astro/brent.h"
#include "astro/call_guard.h"
#include "astro/ephemeris.h"
#include "astro/exports.h"
#include "astro/korvel_astro.h"
#include "astro/riseset.h"

#include "platform/windows/window.h"

namespace {

using namespace korvel::astro;

// A Julian date turns over at noon UT, so 0h UT has the fraction .5, and adding 0.5 to one of
// these dates gives 12h UT.
constexpr double kJune21 = 2460482.5;     // 2024-06-21 0h UT
constexpr double kDecember21 = 2460665.5; // 2024-12-21 0h UT
constexpr double kMarch20 = 2460389.5;    // 2024-03-20 0h UT

// Dropping the whole days leaves .5 at 0h UT. Near 2.46 million a double steps by about 4.7e-10
// day, so 1e-9 allows some two steps of rounding. The value 0.0, which stands for no event, gives
// a difference of 0.5 and is not taken for a bound.
bool IsDayBound(double jd) { return std::fabs((jd - std::floor(jd)) - 0.5) < 1e-9; }

TEST(RiseAndSet, PolarDayAndPolarNightGiveTheMarkerPairs) {
  struct Case {
    const char* place;
    double latitude, longitude, jd;
    // The pair (-1, 1) stands for a Sun up all day and (1, -1) for one down all day. These are
    // exact small numbers, not dates, so they are compared with EXPECT_EQ.
    double rise, set;
  } const cases[] = {
      {"Tromso midsummer", 69.65, 18.96, kJune21, -1.0, 1.0},
      {"Longyearbyen midwinter", 78.22, 15.65, kDecember21, 1.0, -1.0},
      {"McMurdo midsummer", -77.85, 166.67, kDecember21, -1.0, 1.0},
      {"McMurdo midwinter", -77.85, 166.67, kJune21, 1.0, -1.0},
  };
  for (const Case& c : cases) {
    AstroSetup(c.latitude, c.longitude, 0.0, -18.0);
    double rise = 0, set = 0;
    // The last argument picks the body, 0 for the Sun and 1 for the Moon, and the observer is the
    // one given to AstroSetup just before.
    AstroCalcRiseAndSet(c.jd, rise, set, 0);
    EXPECT_EQ(rise, c.rise) << c.place;
    EXPECT_EQ(set, c.set) << c.place;
  }
}

TEST(RiseAndSet, OrdinaryDaysGiveInstantsAroundNoon) {
  struct Case {
    double latitude, longitude;
  } const places[] = {{51.48, 0.0}, {-33.87, 151.21}, {21.31, -157.86}, {0.0, 0.0}};
  for (const Case& p : places) {
    AstroSetup(p.latitude, p.longitude, 0.0, -18.0);
    // 12h UT of the date, moved by the longitude at 360° a day. For longitude 151.21 it is
    // 2460390.0 - 0.42003 = 2460389.57997, about 01:55 UT.
    const double noon = std::floor(kMarch20 - 0.5) + 1.0 - p.longitude / 360.0;
    double rise = 0, set = 0;
    AstroCalcRiseAndSet(kMarch20, rise, set, 0);
    // At the equinox the day lasts a little over twelve hours, centred on local noon.
    EXPECT_NEAR(set - rise, 0.5, 0.01) << p.latitude;
    // The 0.01 day is 14.4 minutes, which leaves room for the equation of time, about seven and a
    // half minutes at this date.
    EXPECT_NEAR(0.5 * (rise + set), noon, 0.01) << p.latitude;
    double moonRise = 0, moonSet = 0;
    AstroCalcRiseAndSet(kMarch20, moonRise, moonSet, 1);
    // Any Julian date of our era is far above 2400000, while the markers are -1 and 1 and a
    // missing event is 0, so this bound shows that a real instant came back.
    EXPECT_GT(moonRise, 2400000.0);
    EXPECT_GT(moonSet, 2400000.0);
    // The Moon may set before it rises within the day, so the order is left open and just the
    // distance is checked.
    EXPECT_LT(std::fabs(moonSet - moonRise), 1.0);
  }
}

// A rise or set is where the body's centre stands at its horizon altitude (the Moon's with its
// parallax and semidiameter): the altitude residual at each instant found, not a time difference,
// so that a slow grazing Moon near the poles cannot hide a refinement stopped early.
TEST(RiseAndSet, TheBodyStandsAtItsHorizonAltitudeAtEveryRiseAndSet) {
  struct Place {
    double latitude, longitude;
  } const places[] = {{0.0, 0.0},      {51.48, 0.0},   {64.15, -21.94},
                      {69.65, 18.96},  {78.22, 15.65}, {-77.85, 166.67}};
  // Both arrays are indexed by body, 0 for the Sun and 1 for the Moon, and gather over all places
  // for the summary line at the end.
  double worst[2] = {0.0, 0.0};
  int events[2] = {0, 0};
  for (const Place& p : places) {
    AstroSetup(p.latitude, p.longitude, 0.0, -18.0);
    // Steps of three days give 122 dates a place, so the six places give 732 dates for each body
    // and at most 1464 instants.
    for (int day = 0; day < 366; day += 3) {
      const double jd = 2460310.5 + day;  // 2024
      for (int body = 0; body < 2; ++body) {
        double rise = 0, set = 0;
        AstroCalcRiseAndSet(jd, rise, set, body);
        for (double t : {rise, set}) {
          if (t < 2400000.0) continue;  // a marker, not an instant
          EvaluationContext context;
          const double margin =
              HorizonMargin(Site(), context, body == 0 ? Body::Sun : Body::Moon, t);
          // fmax passes over a NaN, but the EXPECT_LT below still fails on one, because a
          // comparison with NaN is false.
          worst[body] = std::fmax(worst[body], std::fabs(margin));
          ++events[body];
          // Settled to 1e−5 day the residuals stay near 1e−7° (Sun) and 1e−4° (Moon); a
          // refinement stopped at 1e−3 day leaves 1e−5° and 1e−2°.
          EXPECT_LT(std::fabs(margin), body == 0 ? 1e-6 : 1e-3)
              << (body == 0 ? "Sun" : "Moon") << " at " << p.latitude << " jd " << std::fixed << t;
        }
      }
    }
  }
  // Days that give markers are skipped above, so without a least count the test could pass with
  // hardly any instant checked.
  EXPECT_GT(events[0], 400);
  EXPECT_GT(events[1], 400);
  std::printf("worst altitude residual: Sun %.2e deg (%d events), Moon %.2e deg (%d events)\n",
              worst[0], events[0], worst[1], events[1]);
}

TEST(DayTable, MidsummerBeyondThePolarCircleHasDayBoundsAndNoTwilight) {
  AstroSetup(69.65, 18.96, 0.0, -18.0);
  // The local day starts 18.96/360 = 0.05267 day before 0h UT, at 2460482.44733. The one 0h UT
  // inside it is 2460482.5, which is the bound expected for both rise and set.
  const double jd = kJune21 - 18.96 / 360.0;
  // -5 is neither a date, a bound nor zero, so an output that the call leaves unwritten fails the
  // checks below.
  double rise = -5, set = -5, begin = -5, end = -5;
  AstroCalcDay(jd, &rise, &set, nullptr, nullptr, &begin, &end);
  EXPECT_TRUE(IsDayBound(rise)) << rise;
  EXPECT_TRUE(IsDayBound(set)) << set;
  for (double v : {rise, set}) {
    EXPECT_GE(v, jd);
    EXPECT_LE(v, jd + 1.0);
  }
  // The day table reports missing twilight as 0.0, unlike FindTwilightZone, which gives -1 for
  // both ends.
  EXPECT_EQ(begin, 0.0);
  EXPECT_EQ(end, 0.0);
}

TEST(DayTable, NullOutputsLeaveTheOthersComputed) {
  AstroSetup(51.48, 0.0, 0.0, -18.0);
  double all[6];
  AstroCalcDay(kMarch20, &all[0], &all[1], &all[2], &all[3], &all[4], &all[5]);
  // All six events fall within this day at Greenwich. A missing one would be 0.0 and fail the
  // lower bound, so the comparisons below are between real instants.
  for (double v : all) {
    EXPECT_GE(v, kMarch20);
    EXPECT_LE(v, kMarch20 + 1.0);
  }
  double rise = 0, set = 0, begin = 0, end = 0;
  AstroCalcDay(kMarch20, &rise, &set, nullptr, nullptr, &begin, &end);
  // Exact equality is meant: leaving out the Moon must not change a single bit of the Sun's
  // results.
  EXPECT_EQ(rise, all[0]);
  EXPECT_EQ(set, all[1]);
  EXPECT_EQ(begin, all[4]);
  EXPECT_EQ(end, all[5]);
  double moonRise = 0;
  AstroCalcDay(kMarch20, nullptr, nullptr, &moonRise, nullptr, nullptr, nullptr);
  EXPECT_EQ(moonRise, all[2]);
  // With every output null there is nothing to compare, so the step passes if the call returns.
  AstroCalcDay(kMarch20, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// The Sun's altitude in degrees for the process-wide observer, so AstroSetup must have been called
// for the wanted place first.
double SunAltitudeAt(double jd) {
  EvaluationContext context;
  return EvaluateBody(Site(), context, Body::Sun, jd);
}

TEST(Twilight, AroundOrdinaryDaysPolarNightsAndWhiteNights) {
  // An ordinary day: the Sun passes −18° before sunrise and after sunset.
  AstroSetup(51.48, 0.0, 0.0, -18.0);
  double rise = 0, set = 0, begin = 0, end = 0;
  AstroCalcRiseAndSet(kMarch20, rise, set, 0);
  ASSERT_TRUE(FindTwilightZone(rise, set, begin, end));
  EXPECT_LT(begin, rise);
  EXPECT_GT(end, set);
  // The Sun crosses -18° here at about 8.5° an hour, so 0.001° holds the instant to under half a
  // second.
  EXPECT_NEAR(SunAltitudeAt(begin), -18.0, 0.001);
  EXPECT_NEAR(SunAltitudeAt(end), -18.0, 0.001);

  // Summer at 55°: the Sun stays above −18° all night, so twilight spans the UT day.
  AstroSetup(55.68, 12.57, 0.0, -18.0);
  AstroCalcRiseAndSet(kJune21, rise, set, 0);
  // A Sun up all day would give the marker -1 here, and the floor below needs a real sunrise.
  ASSERT_GT(rise, 0.0);
  ASSERT_TRUE(FindTwilightZone(rise, set, begin, end));
  // This is the last 0h UT before sunrise: a rise at 2460482.6 gives floor(2460482.1) + 0.5 =
  // 2460482.5. Halves are exact in a double, so EXPECT_EQ can be used.
  EXPECT_EQ(begin, std::floor(rise - 0.5) + 0.5);
  EXPECT_EQ(end, begin + 1.0);

  // Polar night with the noon Sun between −18° and the horizon: twilight around noon,
  // symmetric about the Sun's highest point (within minutes of local mean noon).
  AstroSetup(69.65, 18.96, 0.0, -18.0);
  const double noon = std::floor(kDecember21 - 0.5) + 1.0 - 18.96 / 360.0;
  // There is no sunrise or sunset to pass in, so local mean noon, when the Sun is above -18°,
  // stands for both.
  ASSERT_TRUE(FindTwilightZone(noon, noon, begin, end));
  EXPECT_LT(begin, noon);
  EXPECT_GT(end, noon);
  // If true noon is two minutes from mean noon, the two sides differ by four minutes, which is
  // inside the 0.005 day, or 7.2 minutes.
  EXPECT_NEAR(noon - begin, end - noon, 0.005);
  EXPECT_NEAR(SunAltitudeAt(begin), -18.0, 0.001);
  EXPECT_NEAR(SunAltitudeAt(end), -18.0, 0.001);

  // Deep polar night: the Sun never reaches −18°.
  AstroSetup(88.0, 0.0, 0.0, -18.0);
  const double noon88 = std::floor(kDecember21 - 0.5) + 1.0;
  // At 88° N the noon Sun stands at 90 - 88 - 23.44 = -21.44°, so even its highest point is below
  // the twilight altitude.
  EXPECT_FALSE(FindTwilightZone(noon88, noon88, begin, end));
  EXPECT_EQ(begin, -1.0);
  EXPECT_EQ(end, -1.0);
}

TEST(Searches, BrentFindsMinimaAndStopsOnFunctionsThatNeverSettle) {
  const double x = BrentMinimum(0.0, 3.0, 1e-6, [](double t) { return (t - 1.25) * (t - 1.25); });
  EXPECT_NEAR(x, 1.25, 1e-5);
  const double y = BrentMinimum(-2.0, 2.0, 1e-8, [](double t) { return std::cos(t); });
  // On this interval the cosine has its maximum inside, at 0, and equal minima at both ends.
  // Either end is a right answer, hence the absolute value, and the search has to close in on a
  // bound.
  EXPECT_NEAR(std::fabs(y), 2.0, 1e-6);
  int calls = 0;
  // Comparisons with NaN are false, so the interval gives no sign of having settled and the pass
  // limit has to end the loop. The count allows one evaluation a pass and one before the first.
  BrentMinimum(0.0, 1.0, 1e-4, [&](double) {
    ++calls;
    return std::nan("");
  });
  EXPECT_LE(calls, kBrentPassLimit + 1);
}

TEST(Searches, CrossingSearchGivesUpOnAnAltitudeNeverReached) {
  AstroSetup(88.0, 0.0, 0.0, -18.0);
  EvaluationContext context;
  // The Sun stays between about -21.4° and -25.4° on this day, so the -18° asked for in AstroSetup
  // has no crossing and the search must say so instead of returning a date.
  EXPECT_EQ(FindAltitudeCrossing(Site(), context, kDecember21, 0.05).outcome, Outcome::NotFound);
}

struct Sent {
  void* window;
  unsigned long wParam;
};
// The progress callback is a plain function with no argument for the test's own data, so the
// messages collect in a global that each use must clear first.
std::vector<Sent> g_sent;
void Record(void* window, unsigned long wParam) { g_sent.push_back({window, wParam}); }

// The arrays start uninitialised and hold meaningful values once AstroCalcMonth has filled them.
struct MonthLists {
  double sunRise[kAstroMonthSunSlots], sunSet[kAstroMonthSunSlots];
  double begin[kAstroMonthSunSlots], end[kAstroMonthSunSlots];
  double moonRise[kAstroMonthMoonSlots], moonSet[kAstroMonthMoonSlots];
};

// A list ends at its first 0.0, or at the capacity when every slot is in use and no zero follows.
// A NaN is not equal to zero, so it is kept and callers can detect it.
std::vector<double> ListOf(const double* slots, int capacity) {
  std::vector<double> out;
  for (int i = 0; i < capacity && slots[i] != 0.0; ++i) out.push_back(slots[i]);
  return out;
}

TEST(MonthTable, SendsTwentySixProgressMessagesAndTheFinalOne) {
  AstroSetup(51.48, 0.0, 0.0, -18.0);
  MonthLists m;
  // Just the address is used: Record stores it and the test compares it, so no real window is
  // needed.
  int window = 0;
  g_sent.clear();
  EvaluationContext context;
  CalcMonth(Site(), context, kMarch20, &window, &Record);
  ASSERT_EQ(g_sent.size(), 27u);
  for (size_t i = 0; i < g_sent.size(); ++i) EXPECT_EQ(g_sent[i].window, &window);
  // The loop stops before the last message, whose wParam falls back to 0 and would break the
  // rising order.
  for (size_t i = 1; i < 26; ++i) EXPECT_GE(g_sent[i].wParam, g_sent[i - 1].wParam);
  EXPECT_LT(g_sent[7].wParam, 50u);   // the eighth (step 32 of 35) is still in the Sun pass
  EXPECT_GE(g_sent[8].wParam, 50u);   // the ninth (step 36) is in the Moon pass
  EXPECT_LT(g_sent[25].wParam, 100u);
  EXPECT_EQ(g_sent[26].wParam, 0u);

  g_sent.clear();
  // Without a window nothing may be sent, even though a callback is given.
  CalcMonth(Site(), context, kMarch20, nullptr, &Record);
  EXPECT_TRUE(g_sent.empty());
  AstroCalcMonth(kMarch20, m.sunRise, m.sunSet, m.moonRise, m.moonSet, m.begin, m.end, nullptr);
}

TEST(MonthTable, ListsHoldEachEventOnceInOrder) {
  struct Case {
    const char* place;
    double latitude, longitude, jd;
  } const cases[] = {
      {"Greenwich", 51.48, 0.0, kMarch20},
      {"Apia", -13.83, -171.76, kMarch20},
      {"Kiritimati", 1.87, -157.4, kDecember21},
      {"Tromso into the polar night", 69.65, 18.96, kDecember21 - 35.0},
      {"Reykjavik in midsummer", 64.15, -21.94, kJune21},
  };
  // The Tromso case starts on 16 November, so its sunrises stop part of the way through the list
  // when the polar night begins.
  for (const Case& c : cases) {
    AstroSetup(c.latitude, c.longitude, 0.0, -18.0);
    MonthLists m;
    AstroCalcMonth(c.jd, m.sunRise, m.sunSet, m.moonRise, m.moonSet, m.begin, m.end, nullptr);
    const std::pair<std::vector<double>, double> lists[] = {
        {ListOf(m.sunRise, kAstroMonthSunSlots), 0.5},
        {ListOf(m.sunSet, kAstroMonthSunSlots), 0.5},
        {ListOf(m.moonRise, kAstroMonthMoonSlots), 0.5},
        {ListOf(m.moonSet, kAstroMonthMoonSlots), 0.5},
    };
    // Neighbouring events of a kind lie about a day apart, so a gap over half a day proves both
    // rising order and the absence of duplicates. An event listed twice would give a gap near
    // zero.
    for (const auto& [list, gap] : lists) {
      ASSERT_FALSE(list.empty()) << c.place;
      for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_GE(list[i], c.jd - 2.0) << c.place;
        EXPECT_LE(list[i], c.jd + 36.0) << c.place;
        if (i > 0) {
          EXPECT_GT(list[i] - list[i - 1], gap) << c.place << " entry " << i;
        }
      }
    }
    // Twilight pairs: each begin before its end.
    const std::vector<double> begins = ListOf(m.begin, kAstroMonthSunSlots);
    const std::vector<double> ends = ListOf(m.end, kAstroMonthSunSlots);
    ASSERT_EQ(begins.size(), ends.size()) << c.place;
    // Begins and ends are paired by index, which is why their counts must match first. An entry
    // that is not positive is no date, so its pair has no order to check.
    for (size_t i = 0; i < begins.size(); ++i)
      if (begins[i] > 0.0 && ends[i] > 0.0) {
        EXPECT_LT(begins[i], ends[i]) << c.place;
      }
  }
}

TEST(MonthTable, AnEventTheRefinementCannotSettleNeitherEndsTheListNorGoesMissing) {
  // At 60° N on 2024-07-04 the Moon rises two minutes after 0h UT (astronomy-engine:
  // JD 2460495.50145), where the rise/transit/set refinement swings between two dates.
  AstroSetup(60.0, 0.0, 0.0, -18.0);
  MonthLists m;
  AstroCalcMonth(2460485.5, m.sunRise, m.sunSet, m.moonRise, m.moonSet, m.begin, m.end, nullptr);
  const std::vector<double> rises = ListOf(m.moonRise, kAstroMonthMoonSlots);
  // The difficult moonrise is on the tenth day after the start. A zero stored for it would end the
  // list after about ten entries, so a count of 33 shows that the list runs on past it.
  EXPECT_GE(rises.size(), 33u);
  EXPECT_GE(ListOf(m.moonSet, kAstroMonthMoonSlots).size(), 33u);
  bool found = false;
  // 1/1440 day is one minute.
  for (double r : rises) found = found || std::fabs(r - 2460495.50145) < 1.0 / 1440.0;
  EXPECT_TRUE(found);
}

TEST(MonthTable, MatchesTheDayTable) {
  // Every sunrise and moonrise of the day table appears in the month list.
  AstroSetup(-33.87, 151.21, 0.0, -18.0);
  MonthLists m;
  // Local mean midnight at this longitude, 0.42003 day before 0h UT, so that each AstroCalcDay
  // call below covers one local day.
  const double jd = kMarch20 - 151.21 / 360.0;
  AstroCalcMonth(jd, m.sunRise, m.sunSet, m.moonRise, m.moonSet, m.begin, m.end, nullptr);
  const std::vector<double> sun = ListOf(m.sunRise, kAstroMonthSunSlots);
  const std::vector<double> moon = ListOf(m.moonRise, kAstroMonthMoonSlots);
  for (int day = 0; day < 30; day += 3) {
    double rise = 0, moonRise = 0;
    AstroCalcDay(jd + day, &rise, nullptr, &moonRise, nullptr, nullptr, nullptr);
    // The tables may reach an event by different steps, so they are matched to 1e-4 day, about 8.6
    // seconds, and not bit for bit.
    const auto has = [](const std::vector<double>& list, double v) {
      for (double x : list)
        if (std::fabs(x - v) < 1e-4) return true;
      return false;
    };
    EXPECT_TRUE(has(sun, rise)) << day;
    // The Moon rises some 50 minutes later each day, so now and then a local day has no moonrise.
    // The day table then gives 0.0 and there is nothing to look for.
    if (moonRise != 0.0) {
      EXPECT_TRUE(has(moon, moonRise)) << day;
    }
  }
}

std::vector<std::pair<WPARAM, LPARAM>> g_progress;
// Messages other than the progress one must go on to DefWindowProcA: answering WM_NCCREATE with 0,
// for example, would make the window's creation fail.
LRESULT ProgressWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP + 2000) {
    g_progress.push_back({wParam, lParam});
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST(MonthTable, ProgressReachesTheHostWindowSynchronously) {
  AstroSetup(51.48, 0.0, 0.0, -18.0);
  HWND window = CreateWindowA("progress", &ProgressWindow, FALSE);
  ASSERT_NE(window, nullptr);
  g_progress.clear();
  MonthLists m;
  // A message sent to a window of the calling thread runs its procedure directly, so the test
  // needs no message loop.
  AstroCalcMonth(kMarch20, m.sunRise, m.sunSet, m.moonRise, m.moonSet, m.begin, m.end, window);
  // Sent, not posted: all of them have arrived when the call returns.
  ASSERT_EQ(g_progress.size(), 27u);
  for (const auto& [wParam, lParam] : g_progress) {
    EXPECT_LE(wParam, 100u);
    EXPECT_EQ(lParam, 0);
  }
  EXPECT_EQ(g_progress.back().first, 0u);
  DestroyWindow(window);
}

TEST(DayTable, InputsThatAreNotNumbersGiveNoEvents) {
  const double nan = std::nan("");
  struct Case {
    double latitude, longitude, jd;
  } const cases[] = {{nan, 0.0, kMarch20}, {0.0, nan, kMarch20}, {45.0, 0.0, nan}};
  for (const Case& c : cases) {
    AstroSetup(c.latitude, c.longitude, 0.0, -18.0);
    // 9 is neither zero nor a date, so an output left unwritten fails the check below, and so does
    // a NaN, for which both comparisons are false.
    double v[6] = {9, 9, 9, 9, 9, 9};
    AstroCalcDay(c.jd, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    for (double x : v) EXPECT_TRUE(x == 0.0 || (x >= kMarch20 && x <= kMarch20 + 1.0)) << x;
    MonthLists m;
    AstroCalcMonth(c.jd, m.sunRise, m.sunSet, m.moonRise, m.moonSet, m.begin, m.end, nullptr);
    for (const double* list : {m.sunRise, m.sunSet, m.begin, m.end})
      for (double x : ListOf(list, kAstroMonthSunSlots)) EXPECT_TRUE(std::isfinite(x));
    for (const double* list : {m.moonRise, m.moonSet})
      for (double x : ListOf(list, kAstroMonthMoonSlots)) EXPECT_TRUE(std::isfinite(x));
  }
  // The observer is made valid again so that the date is the one bad input in the calls that
  // follow.
  AstroSetup(0.0, 0.0, 0.0, -18.0);
  double rise = 5, set = 5, begin = 5, end = 5;
  AstroCalcRiseAndSet(nan, rise, set, 0);
  EXPECT_EQ(rise, 0.0);
  EXPECT_EQ(set, 0.0);
  EXPECT_FALSE(FindTwilightZone(nan, nan, begin, end));
  EXPECT_EQ(begin, -1.0);
  EXPECT_EQ(end, -1.0);
}

const char* g_overlapping = nullptr;
// This keeps the pointer and does not copy the text, so the name must outlive the call.
void RecordOverlap(const char* function) { g_overlapping = function; }

TEST(SingleThread, AnOverlappingCallIsDetected) {
  CallGuard::SetOverlapHandler(&RecordOverlap);
  g_overlapping = nullptr;
  {
    // The guard is held until the end of the block, and the second thread is joined inside it. The
    // overlap is therefore certain and does not depend on timing, and the join makes the handler's
    // write visible here.
    CallGuard running("AstroCalcMonth");  // a call in progress
    std::thread second([] { AstroSetup(10.0, 10.0, 0.0, -18.0); });
    second.join();
  }
  EXPECT_STREQ(g_overlapping, "AstroSetup");
  g_overlapping = nullptr;
  AstroSetup(0.0, 0.0, 0.0, -18.0);  // one at a time is fine
  EXPECT_EQ(g_overlapping, nullptr);
  // The handler is process-wide, so it is removed before other tests run.
  CallGuard::SetOverlapHandler(nullptr);
}

// Everything the internal searches give for one observer, flattened: each instant as its
// outcome and its date.
std::vector<double> AnswersFor(const ObserverSite& observer) {
  std::vector<double> out;
  // The date is copied just for an instant that was found. Otherwise 0.0 takes its place, so that
  // a leftover date, or a NaN that is unequal to itself, cannot upset the comparison of two runs.
  auto add = [&out](const Instant& i) {
    out.push_back(static_cast<double>(i.outcome));
    out.push_back(i.found() ? i.jd : 0.0);
  };
  // Each call has its own context, so two threads running this function share none.
  EvaluationContext context;
  for (double jd : {kMarch20, kJune21, kDecember21}) {
    const DayEvents d = CalcDay(observer, context, jd - observer.longitudeDegrees / 360.0);
    for (const Instant& i :
         {d.sunRise, d.sunSet, d.moonRise, d.moonSet, d.twilightBegin, d.twilightEnd})
      add(i);
    for (Body body : {Body::Sun, Body::Moon}) {
      const Passage p = RefineRiseSet(observer, context, body, jd, Instant::None(), Instant::None());
      add(p.transit);
      add(p.rise);
      add(p.set);
      out.push_back(EvaluateBody(observer, context, body, jd + 0.3));
      out.push_back(HorizonMargin(observer, context, body, jd + 0.7));
    }
    // 6h and 18h UT serve as rise and set for every observer and date. The answers need to be
    // repeatable here, not to be the twilight of a real day.
    const Twilight t = FindTwilight(observer, context, jd + 0.25, jd + 0.75);
    add(t.begin);
    add(t.end);
  }
  const MonthEvents m = CalcMonth(observer, context, kMarch20, nullptr, nullptr);
  for (const auto* list :
       {&m.sunRise, &m.sunSet, &m.moonRise, &m.moonSet, &m.twilightBegin, &m.twilightEnd}) {
    // The length goes in before the entries, so a difference in how the events are divided among
    // the lists shows up too.
    out.push_back(static_cast<double>(list->size()));
    for (const Instant& i : *list) add(i);
  }
  return out;
}

TEST(Threads, TwoObserversComputedAtOnceGiveTheSingleThreadAnswers) {
  const ObserverSite greenwich = MakeObserver(51.48, 0.0, 0.0, -18.0);
  const ObserverSite sydney = MakeObserver(-33.87, 151.21, 0.0, -18.0);
  const std::vector<double> aloneGreenwich = AnswersFor(greenwich);
  const std::vector<double> aloneSydney = AnswersFor(sydney);
  // If both places gave the same answers, a mix-up between the threads could not be seen.
  ASSERT_NE(aloneGreenwich, aloneSydney);
  // The process-wide observer of the exported functions is no input to the searches.
  AstroSetup(69.65, 18.96, 0.0, -12.0);
  for (int round = 0; round < 2; ++round) {
    std::vector<double> atOnceGreenwich, atOnceSydney;
    std::thread first([&] { atOnceGreenwich = AnswersFor(greenwich); });
    std::thread second([&] { atOnceSydney = AnswersFor(sydney); });
    first.join();
    second.join();
    // The same arithmetic on the same input must give the same bits, so no tolerance is allowed.
    // Each thread fills its own vector, which is read after the joins.
    EXPECT_EQ(atOnceGreenwich, aloneGreenwich) << round;
    EXPECT_EQ(atOnceSydney, aloneSydney) << round;
  }
  AstroSetup(0.0, 0.0, 0.0, -18.0);
}

TEST(Observer, SetupDerivesTheGeocentricPlace) {
  struct Case {
    double latitude, height, geocentricLatitude, radius;
  } const cases[] = {
      {0.0, 0.0, 0.0, 1.0},
      {90.0, 0.0, 90.0, 1.0 - 1.0 / 298.257222},
      // Palomar (33°21′22″ N, 1706 m): ρ sin φ′ = 0.546861, ρ cos φ′ = 0.836339.
      {33.356111, 1706.0, 33.17966, 0.999260},
      {-33.356111, 1706.0, -33.17966, 0.999260},
      {0.0, 6378.137, 0.0, 1.001},
  };
  // Heights are in metres and radii in units of the equatorial radius, 6378137 m: a height of
  // 6378.137 m at the equator adds a thousandth and gives 1.001. At the pole the flattening leaves
  // 1 - 1/298.257222 = 0.996647.
  for (const Case& c : cases) {
    EXPECT_EQ(AstroSetup(c.latitude, 5.0, c.height, -12.0), 0);
    EXPECT_NEAR(Site().geocentricLatitudeDegrees, c.geocentricLatitude, 2e-4) << c.latitude;
    EXPECT_NEAR(Site().geocentricRadius, c.radius, 2e-6) << c.latitude;
    EXPECT_EQ(Site().twilightAltitudeDegrees, -12.0);
  }
}

TEST(Declination, FollowsTheSeasons) {
  struct Case {
    double jd, degrees, tolerance;
  } const cases[] = {
      {2451545.0, -23.03, 0.02},  // 2000-01-01 12h
      {kJune21, 23.44, 0.01},
      {kDecember21 + 0.5, -23.44, 0.01},
      {2460389.6321, 0.0, 0.002},  // the March equinox of 2024, 03:10 UT
  };
  // Around the solstices the declination hardly moves, but at the equinox it changes by about 0.4°
  // a day, so 0.002° there corresponds to some seven minutes.
  for (const Case& c : cases) EXPECT_NEAR(AstroSolarDeclination(c.jd), c.degrees, c.tolerance) << c.jd;
}

}  // namespace
