// korvel sun: sunrise, sunset, twilight, moonrise and moonset of a local day or a month, for a
// place given on the command line or in a settings file, in the computer's zone or --tz ZONE.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
#include <optional>
#include <string>
#include <vector>

#include "astro/korvel_astro.h"
#include "common/date.h"
#include "common/localtime.h"
#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"
#include "host/korvel/user_files.h"
#include "library/settings/users.h"
#include "library/settings/settings_file.h"
#include "platform/timezone/timezone.h"

namespace korvel::cli {
namespace {

enum Event { SunRise, SunSet, TwilightBegin, TwilightEnd, MoonRise, MoonSet, kEvents };
const char* const kKeys[kEvents] = {"sunrise",      "sunset",   "twilight_begin",
                                    "twilight_end", "moonrise", "moonset"};
const char* const kLabels[kEvents] = {"sunrise",       "sunset",   "twilight begins",
                                      "twilight ends", "moonrise", "moonset"};

// Up or down all day, or neither.
enum class AllDay { No, Up, Down };

struct LocalDay {
  c_Date date;
  double startUt = 0.0;  // the instant the local day begins
  double endUt = 0.0;    // the instant the next one begins (23 or 25 hours on a clock change)
  std::optional<double> events[kEvents];
  AllDay sun = AllDay::No, moon = AllDay::No;
};

struct Place {
  double latitude = 0.0, longitude = 0.0, height = 0.0, twilight = -18.0;
};

std::string IsoText(const c_Date& d) { return FormatIsoDate(d.GetYear(), d.GetMonth(), d.GetDay()); }

double LocalDayStart(const c_Date& date) {
  return LocalToUniversal(date, date.GetDayNumber() - 4 - 0.5);
}

void SetBounds(LocalDay& day, const c_Date& date) {
  day.date = date;
  day.startUt = LocalDayStart(date);
  c_Date next = date;
  next.NextDay();
  day.endUt = LocalDayStart(next);
}

// A value the tables return that is an event: not 0.0 (none), not −1.0 (not found), and not the
// 0h UT bound that stands for a body up or down across a whole UT day.
std::optional<double> AsEvent(double jd) {
  if (jd <= 0.0) return std::nullopt;
  if (std::fabs((jd - std::floor(jd)) - 0.5) < 1e-9) return std::nullopt;
  return jd;
}

AllDay AllDayOf(double startUt, int body) {
  double rise = 0.0, set = 0.0;
  AstroCalcRiseAndSet(startUt + 0.5, rise, set, body);
  if (rise == -1.0 && set == 1.0) return AllDay::Up;
  if (rise == 1.0 && set == -1.0) return AllDay::Down;
  return AllDay::No;
}

LocalDay ComputeDay(const c_Date& date) {
  LocalDay day;
  SetBounds(day, date);
  double v[kEvents];
  AstroCalcDay(day.startUt, &v[SunRise], &v[SunSet], &v[MoonRise], &v[MoonSet], &v[TwilightBegin],
               &v[TwilightEnd]);
  // On a 23-hour day the last hour of the table's day belongs to the next one.
  for (int i = 0; i < kEvents; ++i)
    if (AsEvent(v[i]) && v[i] < day.endUt) day.events[i] = v[i];
  day.sun = AllDayOf(day.startUt, 0);
  day.moon = AllDayOf(day.startUt, 1);
  return day;
}

// The month from the month table: each listed event goes to the local day it falls on.
std::vector<LocalDay> ComputeMonth(int year, int month) {
  std::vector<LocalDay> days;
  for (c_Date d(month, 1, year); d.GetMonth() == month && d.GetYear() == year; d.NextDay()) {
    LocalDay day;
    SetBounds(day, d);
    day.sun = AllDayOf(day.startUt, 0);
    day.moon = AllDayOf(day.startUt, 1);
    days.push_back(day);
    if (d.GetDay() == DaysInMonth(month, year)) break;
  }
  double sunRise[kAstroMonthSunSlots], sunSet[kAstroMonthSunSlots];
  double begin[kAstroMonthSunSlots], end[kAstroMonthSunSlots];
  double moonRise[kAstroMonthMoonSlots], moonSet[kAstroMonthMoonSlots];
  AstroCalcMonth(days.front().startUt + 1.0, sunRise, sunSet, moonRise, moonSet, begin, end, nullptr);
  const struct {
    const double* list;
    int slots;
    Event event;
  } lists[] = {{sunRise, kAstroMonthSunSlots, SunRise},  {sunSet, kAstroMonthSunSlots, SunSet},
               {begin, kAstroMonthSunSlots, TwilightBegin}, {end, kAstroMonthSunSlots, TwilightEnd},
               {moonRise, kAstroMonthMoonSlots, MoonRise}, {moonSet, kAstroMonthMoonSlots, MoonSet}};
  for (const auto& l : lists) {
    for (int i = 0; i < l.slots && l.list[i] != 0.0; ++i) {
      const std::optional<double> jd = AsEvent(l.list[i]);
      if (!jd) continue;
      for (LocalDay& day : days) {
        // The first event of its kind on a local day is the one shown.
        if (*jd >= day.startUt && *jd < day.endUt) {
          if (!day.events[l.event]) day.events[l.event] = jd;
          break;
        }
      }
    }
  }
  return days;
}

std::string LocalClock(double jdUt, const c_Date& near) {
  c_Date date = near;
  const double local = UniversalToLocal(jdUt, date);
  long minutes = std::lround((local + 0.5 - std::floor(local + 0.5)) * 1440.0);
  if (minutes >= 1440) minutes = 1439;  // 23:59:30 and later still belongs to the day
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(minutes / 60),
                static_cast<int>(minutes % 60));
  return text;
}

const char* AllDayText(AllDay a) { return a == AllDay::Up ? "up all day" : "down all day"; }

// What a line shows for one event: its local time, the all-day marker of its body, or "-".
std::string EventText(const LocalDay& day, int i) {
  const AllDay body = i >= MoonRise ? day.moon : day.sun;
  const bool twilight = i == TwilightBegin || i == TwilightEnd;
  if (!twilight && body != AllDay::No) return AllDayText(body);
  if (day.events[i]) return LocalClock(*day.events[i], day.date);
  return "-";
}

Json DayJson(const LocalDay& day) {
  Json j{{"date", IsoText(day.date)}};
  for (int i = 0; i < kEvents; ++i) {
    const AllDay body = i >= MoonRise ? day.moon : day.sun;
    const bool twilight = i == TwilightBegin || i == TwilightEnd;
    if (day.events[i] && (twilight || body == AllDay::No))
      j[kKeys[i]] = FormatUtcInstant(*day.events[i]);
    else
      j[kKeys[i]] = nullptr;
  }
  const auto flag = [](AllDay a) -> Json {
    if (a == AllDay::Up) return "up";
    if (a == AllDay::Down) return "down";
    return nullptr;
  };
  j["sun"] = flag(day.sun);
  j["moon"] = flag(day.moon);
  return j;
}

// The place and where it came from ("" when from --lat and --lon).
Place ReadPlace(Args& args, std::string* source) {
  Place p;
  const std::optional<std::string> lat = args.Option("--lat");
  const std::optional<std::string> lon = args.Option("--lon");
  std::optional<std::string> settings = args.OptionPath("--settings");
  if (lat) p.latitude = ParseNumber(*lat, -90.0, 90.0, "latitude");
  if (lon) p.longitude = ParseNumber(*lon, -180.0, 180.0, "longitude");
  if ((!lat || !lon) && !settings) {
    // The default user's saved place, as the calendar's own sun times use it.
    if (const auto user = DefaultUser()) {
      settings = FileSystemPath(user->settingsFile);
      *source = "the settings of " + Utf8(user->name);
    }
  } else if (settings) {
    *source = *settings;
  }
  if (!lat || !lon) {
    if (!settings) throw UsageError("give the place with --lat and --lon, or --settings FILE");
    SettingsGroups groups(false, '/');
    ReadSettingsFile(*settings, groups);
    const double latitude = groups.reals[RealSettings::Latitude];
    const double longitude = groups.reals[RealSettings::Longitude];
    if (latitude == RealSettings::kNotSet || longitude == RealSettings::kNotSet ||
        !(latitude >= -90.0 && latitude <= 90.0) || !(longitude >= -180.0 && longitude <= 180.0))
      throw UsageError((source->empty() ? "the settings file \"" + *settings + "\"" : *source) +
                       " holds no place; give --lat and --lon");
    if (!lat) p.latitude = latitude;
    if (!lon) p.longitude = longitude;
  }
  if (auto h = args.Option("--height")) p.height = ParseNumber(*h, -500.0, 10000.0, "height");
  if (auto t = args.Option("--twilight"))
    p.twilight = ParseNumber(*t, -30.0, 0.0, "twilight altitude");
  return p;
}

// --tz takes a zone name (a file of the zone database) or a POSIX rule; a name that climbs out
// of the database or names no zone is refused rather than silently read as universal time.
// Returns the zone's name: ZONE, else $TZ, else the computer's zone.
std::string UseZone(Args& args) {
  const std::optional<std::string> zone = args.Option("--tz");
  if (!zone) {
    if (const char* tz = std::getenv("TZ"); tz && *tz) return Utf8(tz);
    char link[256] = {};
    const ssize_t n = ::readlink("/etc/localtime", link, sizeof link - 1);
    const std::string target = n > 0 ? std::string(link, static_cast<size_t>(n)) : "";
    const size_t at = target.find("zoneinfo/");
    return at == std::string::npos ? "of this computer" : target.substr(at + 9);
  }
  const std::string& z = *zone;
  const bool climbs = z.find("..") != std::string::npos || z[0] == '/' || z[0] == ':';
  if (z.empty() || climbs)
    throw UsageError("--tz needs a zone name, such as Europe/Oslo or UTC: \"" + Utf8(z) + "\"");
  setenv("TZ", z.c_str(), 1);
  tzset();
  TIME_ZONE_INFORMATION info;
  if (!GetTimeZoneInformationForYear(2000, &info))
    throw UsageError("unknown time zone: \"" + Utf8(z) + "\"");
  return Utf8(z);
}

void PrintDayText(const LocalDay& day) {
  std::printf("%s\n", IsoText(day.date).c_str());
  for (int i = 0; i < kEvents; ++i)
    std::printf("  %-16s %s\n", kLabels[i], EventText(day, i).c_str());
}

int RunSun(Args& args) {
  const bool json = args.Flag("--json");
  const std::optional<std::string> month = args.Option("--month");
  std::string source;
  const Place place = ReadPlace(args, &source);
  const std::string zone = UseZone(args);
  std::optional<IsoDate> date;
  std::optional<IsoDate> first;
  if (month) {
    if (month->size() != 7) throw UsageError("--month must be YEAR-MONTH (YYYY-MM): \"" + *month + "\"");
    first = ParseIsoDate(*month + "-01");
  } else {
    const auto text = args.Next();
    date = text ? ParseDate(*text, LocalToday()) : LocalToday();
  }
  args.Done();
  // A place the command chose itself is named, with the zone, so no one reads another town's times.
  if (!json && !source.empty())
    std::printf("place %.4f %s, %.4f %s (%s); time zone %s\n", std::fabs(place.latitude),
                place.latitude < 0 ? "S" : "N", std::fabs(place.longitude), place.longitude < 0 ? "W" : "E",
                source.c_str(), zone.c_str());
  AstroSetup(place.latitude, place.longitude, place.height, place.twilight);

  std::vector<LocalDay> days;
  if (first)
    days = ComputeMonth(first->year, first->month);
  else
    days.push_back(ComputeDay(c_Date(date->month, date->day, date->year)));

  if (json) {
    for (const LocalDay& day : days) PrintJsonLine(DayJson(day));
    return 0;
  }
  if (!first) {
    PrintDayText(days.front());
    return 0;
  }
  std::printf("%-10s  %-12s  %-12s  %-12s  %-12s  %-12s  %s\n", "date", "sunrise", "sunset",
              "twilight", "twilight end", "moonrise", "moonset");
  for (const LocalDay& day : days) {
    std::printf("%-10s", IsoText(day.date).c_str());
    for (int i : {SunRise, SunSet, TwilightBegin, TwilightEnd, MoonRise})
      std::printf("  %-12s", EventText(day, i).c_str());
    std::printf("  %s\n", EventText(day, MoonSet).c_str());
  }
  return 0;
}

}  // namespace

KORVEL_COMMAND("sun", "sunrise, sunset, twilight, moonrise and moonset of a day or a month",
               "usage: korvel sun [DATE] [--lat LAT --lon LON] [--height M] [--twilight DEG]\n"
               "                  [--tz ZONE] [--settings FILE] [--json]\n"
               "       korvel sun --month YYYY-MM --lat LAT --lon LON [...]\n"
               "\n"
               "DATE (default today; YYYY-MM-DD, tomorrow, +3d ...): the events of that local day, in local time (the computer's\n"
               "zone, or ZONE such as Europe/Oslo): \"-\" where there is none, \"up all day\" or\n"
               "\"down all day\" where the Sun or the Moon does not cross the horizon.\n"
               "--month: the month table, one line a local day.\n"
               "LAT and LON in degrees, north and east positive; --settings FILE takes them from a\n"
               "settings file (real settings 0 and 1) when they are not given; without either,\n"
               "the default user's saved place, which the first line names with the zone.\n"
               "--height in metres\n"
               "(default 0), --twilight the Sun altitude of twilight (default -18).\n"
               "--json: one object a local day with keys date, sunrise, sunset, twilight_begin,\n"
               "twilight_end, moonrise, moonset (UTC instants, null where there is none) and sun,\n"
               "moon (\"up\" or \"down\" all day, else null).\n",
               RunSun);

}  // namespace korvel::cli
