#pragma once
// The shared recurrence workload: 1,000 rules with the number of days from 2000-01-01 through
// 2099-12-31 on which each occurs, counted by two independent engines.  Read by the recurrence
// benchmark and by a test that checks OccursOn against the counts.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/events/event.h"

namespace workload {

struct Rule {
  int id = 0;
  std::string category;
  int kind = 0, day = 0, month = 0, year = 0, weekday = 0, count = 0;
  int expected = 0;
};

// Columns: id category kind day month year weekday count dtstart rrule expected.
// An unreadable file or line gives an empty list.
inline std::vector<Rule> LoadRules(const std::string& path) {
  std::vector<Rule> rules;
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line)) return {};
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Rule r;
    std::string dtstart, rrule;
    if (!(fields >> r.id >> r.category >> r.kind >> r.day >> r.month >> r.year >> r.weekday >>
          r.count >> dtstart >> rrule >> r.expected))
      return {};
    rules.push_back(r);
  }
  return rules;
}

inline void ApplyRule(const Rule& r, c_Event* e) {
  e->SetRuleKind(r.kind);
  e->SetDay(r.day);
  e->SetMonth(r.month);
  e->SetYear(r.year);
  e->SetWeekday(r.weekday);
  e->SetCount(r.count);
  e->RecomputeFixedDay();
}

inline constexpr int kFirstYear = 2000;
inline constexpr int kLastYear = 2099;
inline constexpr int kDays = 36525;

}  // namespace workload
