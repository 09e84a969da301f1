#pragma once
// What the season plug-in answers, apart from the component object around it: the yearly
// events and the day-information text, computed from one series store.
#include <map>
#include <optional>
#include <string>

#include "plugins/season/earth_series.h"

namespace korvel::season {

// The years GetEventOccurrences computes.
inline constexpr int kFirstEventYear = 1000;
inline constexpr int kLastEventYear = 3000;

// The seasons' starts in universal time, each computed once per year and kept.
class c_SeasonInstants {
 public:
  explicit c_SeasonInstants(const c_EarthSeries& earth) : earth_(earth) {}
  std::optional<double> Universal(int year, int season);

 private:
  const c_EarthSeries& earth_;
  std::map<std::pair<int, int>, std::optional<double>> known_;
};

struct SeasonEventOccurrence {
  int month;
  double day;  // day of the month plus the fraction of the day (universal time)
};
// The event of one season in a year from kFirstEventYear to kLastEventYear; none outside them
// or when no instant can be computed.
std::optional<SeasonEventOccurrence> SeasonEvent(c_SeasonInstants& instants, int season, int year);

// The day-information text for a date: the first season whose start, rounded to the minute,
// falls on that day, with the time of day in the user's time format; none when no season
// starts that day or no instant can be computed.  Years that are not calendar years (1..9000)
// have none.
std::optional<std::string> SeasonDayText(c_SeasonInstants& instants, int month, int day, int year);

}  // namespace korvel::season
