// korvel moon: the Moon's phase and age on a date, and the principal phases of a year, in the
// computer's local time (TZ).
#include <cstdio>
#include <iostream>

#include "astro/moonphase.h"
#include "common/localtime.h"
#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"

namespace korvel::cli {
namespace {

// Both tables are indexed by PhaseOnDate::phase and must keep the same order: these keys go into
// the JSON, the names below into the text output.
const char* const kPhaseKeys[4] = {"new", "first_quarter", "full", "last_quarter"};
const char* const kPhaseNames[4] = {"New moon", "First quarter", "Full moon", "Last quarter"};

struct PhaseOnDate {
  // The hour and minute mean something only when this is 0 or more.
  int phase = -1;  // 0..3, or -1 for none
  int hour = 0, minute = 0;
};

PhaseOnDate FindPhaseOn(const c_Date& date) {
  PhaseOnDate p;
  int index = AstroGetPhaseTime(date, &p.hour, &p.minute);
  // A negative index leaves phase at -1, so callers test for that before they index the tables.
  if (index >= 0) p.phase = index % 4;  // 4 is the next lunation's new moon
  return p;
}

std::string LocalTime(int hour, int minute) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", hour, minute);
  return buf;
}

std::string IsoText(const c_Date& d) { return FormatIsoDate(d.GetYear(), d.GetMonth(), d.GetDay()); }

// The universal instant of a local date and time, to the minute the phase finder gives.
std::string PhaseInstant(const c_Date& date, const PhaseOnDate& p) {
  // A Julian day begins at noon, so half a day comes off to reach local midnight, and the minutes
  // go on as a fraction of the day's 1440: 18:30 adds 1110 / 1440, about 0.771.
  double jdLocal = date.GetDayNumber() - 4 - 0.5 + (p.hour * 60 + p.minute) / 1440.0;
  return FormatUtcInstant(LocalToUniversal(date, jdLocal));
}

// Has two separate paths: --phases walks a whole year and returns, otherwise a single date is
// described. Both get their phase from FindPhaseOn, so they agree on the day and time of a phase.
int RunMoon(Args& args) {
  const bool json = args.Flag("--json");
  auto year = args.Option("--phases");
  if (year) {
    const int y = static_cast<int>(ParseInteger(*year, 1, 9000, "year"));
    args.Done();
    // Asks about each day in turn, so the phases come out in date order with at most one to a day,
    // and days without one print nothing.
    for (c_Date day(1, 1, y); day.GetYear() == y; day.NextDay()) {
      PhaseOnDate p = FindPhaseOn(day);
      if (p.phase < 0) continue;
      if (json) {
        PrintJsonLine(Json{{"phase", kPhaseKeys[p.phase]},
                           {"local_date", IsoText(day)},
                           {"local_time", LocalTime(p.hour, p.minute)},
                           {"instant", PhaseInstant(day, p)}});
      } else {
        std::printf("%s  %s  %s\n", IsoText(day).c_str(), LocalTime(p.hour, p.minute).c_str(),
                    kPhaseNames[p.phase]);
      }
      if (day.GetMonth() == 12 && day.GetDay() == 31) break;
    }
    return 0;
  }
  const auto text = args.Next();
  // Today serves both as the default and as the base for relative dates such as +3d.
  IsoDate iso = text ? ParseDate(*text, LocalToday()) : LocalToday();
  args.Done();
  const c_Date date(iso.month, iso.day, iso.year);
  const double fraction = AstroMoonPhase(date, 0);  // at local noon
  const double age = AstroMoonAge(date, 0);
  const PhaseOnDate p = FindPhaseOn(date);
  if (json) {
    // The three phase keys start as null and are filled in below, so the object has the same keys
    // on a day without a principal phase.
    Json j{{"date", IsoText(date)}, {"illuminated", fraction}, {"age_days", age},
           {"phase", nullptr}, {"local_time", nullptr}, {"instant", nullptr}};
    if (p.phase >= 0) {
      j["phase"] = kPhaseKeys[p.phase];
      j["local_time"] = LocalTime(p.hour, p.minute);
      j["instant"] = PhaseInstant(date, p);
    }
    PrintJsonLine(j);
    return 0;
  }
  std::printf("%s\n", IsoText(date).c_str());
  // JSON carries the bare fraction, the text a percentage: 0.5 prints as 50.0%.
  std::printf("  illuminated  %.1f%% (at noon)\n", fraction * 100.0);
  std::printf("  age          %.1f days\n", age);
  if (p.phase >= 0)
    std::printf("  %-12s %s\n", kPhaseNames[p.phase], LocalTime(p.hour, p.minute).c_str());
  return 0;
}

}  // namespace

KORVEL_COMMAND("moon", "the Moon's phase on a date, or the principal phases of a year",
               "usage: korvel moon [DATE] [--json]\n"
               "       korvel moon --phases YEAR [--json]\n"
               "\n"
               "DATE (default today; YYYY-MM-DD, tomorrow, +3d ...): the illuminated fraction and\n"
               "the age at local noon, and the principal phase that falls on that date with its\n"
               "local time.\n"
               "--phases YEAR: every new moon, first quarter, full moon and last quarter of the\n"
               "year with its local date and time.  Local time is the computer's zone (TZ).\n"
               "--json: JSON Lines; keys phase (new, first_quarter, full, last_quarter),\n"
               "local_date, local_time and instant (UTC).\n",
               RunMoon);

}  // namespace korvel::cli
