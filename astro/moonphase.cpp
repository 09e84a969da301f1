#include "astro/moonphase.h"

#include <cmath>
#include <ctime>

#include "astro/moon_theory.h"
#include "common/deltat.h"
#include "common/localtime.h"

using korvel::astro::CalendarFromJulianDate;
using korvel::astro::FindPhases;
using korvel::astro::JulianDayNumber;
using korvel::astro::MoonPhaseAt;

namespace {

// 0h of the civil day that holds the Julian date jd.
double StartOfDay(double jd) { return std::floor(jd - 0.5) + 0.5; }

c_Date CivilDate(double jd) {
  int y, m, d;
  CalendarFromJulianDate(StartOfDay(jd), y, m, d);
  return c_Date(m, d, y);
}

double JulianDayNumberOf(const c_Date& date) {
  return static_cast<double>(JulianDayNumber(date.GetYear(), date.GetMonth(), date.GetDay()));
}

// A local instant to universal time with the bias of its own local time of day.
double LocalInstantToUniversal(double jdLocal) {
  double d0 = StartOfDay(jdLocal);
  c_Date date = CivilDate(d0);
  return jdLocal + TimeZoneBias(date, jdLocal - d0) / 1440.0;
}

double UniversalAt(double jd, bool isUniversal) {
  return isUniversal ? jd : LocalInstantToUniversal(jd);
}

// The universal instant of a local date at the time of day chosen by timeMode.
double UniversalForDate(const c_Date& date, int timeMode) {
  c_Date copy(date);
  int h = 12, m = 0, s = 0;
  if (timeMode == 1) {
    copy.NextDay();
    h = 0;
  } else if (timeMode == 2) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    h = local.tm_hour;
    m = local.tm_min;
    s = local.tm_sec;
  }
  m += TimeZoneBias(copy, -1.0);
  while (m > 59) {
    m -= 60;
    if (++h > 23) {
      h -= 24;
      copy.NextDay();
    }
  }
  while (m < 0) {
    m += 60;
    if (--h < 0) {
      h += 24;
      copy.PrevDay();
    }
  }
  return JulianDayNumberOf(copy) - 0.5 + ((h * 60.0 + m) * 60.0 + s) / 86400.0;
}

}  // namespace

double AstroMoonPhase(double jd, bool isUniversal) {
  return MoonPhaseAt(UniversalAt(jd, isUniversal)).illuminatedFraction;
}

double AstroMoonAge(double jd, bool isUniversal) {
  return MoonPhaseAt(UniversalAt(jd, isUniversal)).ageDays;
}

double AstroMoonPhase(const c_Date& date, int timeMode) {
  return MoonPhaseAt(UniversalForDate(date, timeMode)).illuminatedFraction;
}

double AstroMoonAge(const c_Date& date, int timeMode) {
  return MoonPhaseAt(UniversalForDate(date, timeMode)).ageDays;
}

int AstroGetPhaseTime(const c_Date& date, int* hour, int* minute) {
  const double s = JulianDayNumberOf(date) + 0.5;
  const auto phases = FindPhases(s);
  for (int i = 0; i < 5; ++i) {
    // The phase series gives dynamical time; the local clock follows universal time, ΔT behind.
    const double universal = korvel::UniversalFromTerrestrial(phases.jd[i]);
    c_Date local(date);
    const double jdLocal = UniversalToLocal(universal, local);
    double hours = (jdLocal - StartOfDay(jdLocal)) * 24.0;
    int h = static_cast<int>(hours);
    int m = static_cast<int>((hours - h) * 60.0);
    if (hour) *hour = h;
    if (minute) *minute = m;
    if (local.GetYear() == date.GetYear() && local.GetMonth() == date.GetMonth() &&
        local.GetDay() == date.GetDay())
      return i;
  }
  return -1;
}
