#pragma once
// Rule fields of an event as test tables write them: R(kind, weekday, month, day, year, count),
// With(rule, change) for the modifiers, Apply to put them into an event.
#include <vector>

#include "library/events/event.h"

namespace rule_test {

struct Rule {
  int kind = 0, weekday = 0, month = 0, day = 0, year = 0, count = 0;
  int shift = 0, weekdayShift = 0, weekend = 0, notBefore = 0, notAfter = 0;
  int application = 0, plugin = 0;
  std::vector<int> suppressed;
};

inline Rule R(int kind, int weekday, int month, int day, int year, int count = 0) {
  Rule r;
  r.kind = kind;
  r.weekday = weekday;
  r.month = month;
  r.day = day;
  r.year = year;
  r.count = count;
  return r;
}

template <typename Change>
Rule With(Rule r, Change change) {
  change(r);
  return r;
}

inline void Apply(const Rule& r, c_Event* e) {
  e->SetRuleKind(r.kind);
  e->SetWeekday(r.weekday);
  e->SetMonth(r.month);
  e->SetDay(r.day);
  e->SetYear(r.year);
  e->SetCount(r.count);
  e->SetShiftDays(r.shift);
  e->SetWeekdayShift(r.weekdayShift);
  e->SetWeekendRule(r.weekend);
  e->SetNotBefore(r.notBefore);
  e->SetNotAfter(r.notAfter);
  e->SetApplication(r.application);
  e->SetPluginEvent(r.plugin);
  for (int d : r.suppressed) e->AddSuppressedDate(d);
  e->RecomputeFixedDay();
}

inline int Day(int year, int month, int day) { return c_Date(month, day, year).GetDayNumber(); }

}  // namespace rule_test
