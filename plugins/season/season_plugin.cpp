#include "plugins/season/season_plugin.h"

#include <cstdio>

#include "platform/locale/locale.h"
#include "plugins/season/season.h"

namespace korvel::season {
namespace {

constexpr int kFirstCalendarYear = 1;
constexpr int kLastCalendarYear = 9000;

// "%s" is the time of day.
constexpr const char* kDayTexts[kSeasonCount] = {
    "<B>First day of Spring\tVernal equinox at %s UTC",
    "<B>First day of Summer\tSummer solstice at %s UTC",
    "<B>First day of Autumn\tAutumnal equinox at %s UTC",
    "<B>First day of Winter\tWinter solstice at %s UTC",
};

std::string WithTime(const char* text, const std::string& time) {
  std::string out = text;
  out.replace(out.find("%s"), 2, time);
  return out;
}

}  // namespace

std::optional<double> c_SeasonInstants::Universal(int year, int season) {
  const auto key = std::make_pair(year, season);
  auto found = known_.find(key);
  if (found != known_.end()) return found->second;
  std::optional<double> ut = SeasonStartUniversal(earth_, year, season);
  known_.emplace(key, ut);
  return ut;
}

std::optional<SeasonEventOccurrence> SeasonEvent(c_SeasonInstants& instants, int season, int year) {
  if (season < 0 || season >= kSeasonCount || year < kFirstEventYear || year > kLastEventYear)
    return std::nullopt;
  std::optional<double> ut = instants.Universal(year, season);
  if (!ut) return std::nullopt;
  const CivilInstant c = CivilInstantOf(*ut);
  return SeasonEventOccurrence{c.month, c.day + c.fraction};
}

std::optional<std::string> SeasonDayText(c_SeasonInstants& instants, int month, int day, int year) {
  // c_Date holds no other years: a date outside them would be matched against a clamped one.
  if (year < kFirstCalendarYear || year > kLastCalendarYear) return std::nullopt;
  for (int season = 0; season < kSeasonCount; ++season) {
    std::optional<double> ut = instants.Universal(year, season);
    if (!ut) continue;
    // The day and the time shown are those of the instant rounded to the minute, so that
    // 21:59:57 reads 22:00 (never 21:60) and 23:59:50 belongs to the next day at 0:00.
    const CivilMinute c = CivilMinuteOf(*ut);
    if (c.month != month || c.day != day || c.year != year) continue;
    SYSTEMTIME time;
    time.wYear = static_cast<uint16_t>(c.year);
    time.wMonth = static_cast<uint16_t>(c.month);
    time.wDay = static_cast<uint16_t>(c.day);
    time.wHour = static_cast<uint16_t>(c.hour);
    time.wMinute = static_cast<uint16_t>(c.minute);
    return WithTime(kDayTexts[season], FormatTime(time, false));
  }
  return std::nullopt;
}

}  // namespace korvel::season
