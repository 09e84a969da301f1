#include "library/events/recurrence.h"

#include <cstdlib>

#include "library/events/event.h"

namespace {

long long Distance(long long a, long long b) { return a > b ? a - b : b - a; }

// The fields of a c_Date the rules look at.  c_Date's getters are plain loads; calling them
// without virtual dispatch lets the day-by-day loops of the callers inline them.
c_Event::DayFacts FactsOf(const c_Date& d) {
  return {d.c_Date::GetDayNumber(), d.c_Date::GetWeekday(), d.c_Date::GetDay(),
          d.c_Date::GetMonth(),     d.c_Date::GetYear(),    d.c_Date::GetDaysInMonth()};
}

// The day `days` away.  Within the month the fields follow by arithmetic; across a month end
// the date is built from its day number (and normalised) as c_Date arithmetic does it.
c_Event::DayFacts Moved(const c_Event::DayFacts& d, int days) {
  const int day = d.day + days;
  if (d.day >= 1 && d.day <= d.daysInMonth && day >= 1 && day <= d.daysInMonth) {
    c_Event::DayFacts m = d;
    m.day = day;
    m.dayNumber += days;
    m.weekday = ((d.weekday - 1 + days) % 7 + 7) % 7 + 1;
    return m;
  }
  return FactsOf(c_Date(d.dayNumber + days));
}

}  // namespace

const c_Event::Anchor& c_Event::AnchorDate() const {
  // The anchor is built from month, day and year with normalisation (31 April is 30 April);
  // it is rebuilt only when one of them changes, since every tested day needs it.
  if (!anchor_.valid || anchor_.month != month_ || anchor_.day != day_ || anchor_.year != year_) {
    c_Date a(month_, day_, year_);
    anchor_ = {true, month_, day_, year_, a.GetDayNumber(), a.GetMonth(), a.GetDay(), a.GetYear()};
  }
  return anchor_;
}

bool c_Event::RuleMatch(const c_Date& date) { return Matches(FactsOf(date)); }

bool c_Event::Matches(const DayFacts& d) {
  const int dayNumber = d.dayNumber;
  if (fixedDayNumber_ != 0) {
    // A one-date event: the bounds do not apply.
    match_ = dayNumber == fixedDayNumber_;
    return match_ != 0;
  }
  if (notBefore_ != 0 && dayNumber < notBefore_) return false;
  if (notAfter_ != 0 && dayNumber > notAfter_) return false;

  if (ruleKind_ == rule::kAnchored && weekday_ >= rule::kDays && weekday_ <= rule::kYears) {
    if (count_ <= 0 || month_ < 1 || month_ > 12) return false;
    const Anchor& a = AnchorDate();
    const long long n = count_;
    switch (weekday_) {
      case rule::kDays:
        return Distance(a.dayNumber, dayNumber) % n == 0;
      case rule::kWeeks:
        return Distance(a.dayNumber, dayNumber) % (7 * n) == 0;
      case rule::kMonths:
        if (d.day != a.dateDay) return false;
        return Distance(a.dateYear * 12LL + a.dateMonth, d.year * 12LL + d.month) % n ==
               0;
      default:  // years
        if (d.month != a.dateMonth || d.day != a.dateDay) return false;
        return Distance(a.dateYear, d.year) % n == 0;
    }
  }

  if (day_ != 0) {
    if (day_ == rule::kLastDay) {
      if (d.day != d.daysInMonth) return false;
    } else if (d.day != day_) {
      return false;
    }
  }
  if (month_ != 0 && d.month != month_) return false;
  if (year_ != 0 && d.year != year_) return false;

  const int wd = d.weekday;
  if (weekday_ == 0) return true;
  if (weekday_ == rule::kWeekdays) return wd != rule::kSunday && wd != rule::kSaturday;
  if (wd != weekday_) return false;
  if (ruleKind_ != rule::kNthWeekday) return true;
  if (count_ == rule::kLastWeek) return d.day + 7 > d.daysInMonth;
  return (d.day + 6) / 7 == count_;
}

bool c_Event::OccursOn(const c_Date& date) {
  // Most events have no modifier: they take the short way, kept apart from the long one so
  // that the day-by-day loops of the callers pay only for what they use.
  if (suppressedCount_ == 0 && shiftDays_ == 0 && weekdayShift_ == 0 &&
      weekendRule_ == rule::kWeekendNone)
    return Matches(FactsOf(date));
  return OccursWithModifiers(FactsOf(date));
}

bool c_Event::OccursWithModifiers(const DayFacts& d) {
  for (int i = 0; i < suppressedCount_; ++i)
    if (suppressed_[i] == d.dayNumber) return false;
  if (shiftDays_ == 0 && weekdayShift_ == 0 && weekendRule_ == rule::kWeekendNone)
    return Matches(d);
  // A positive shift moves occurrences later, so the rule is tested that many days earlier.
  const DayFacts c = Moved(d, -shiftDays_);
  if (weekdayShift_ != 0) {
    // Moved to the following (w > 0) or preceding (w < 0) weekday |w|: the base occurrence lies
    // within the seven days before (after) it, so one already on that weekday moves a week.
    const int target = std::abs(weekdayShift_);
    if (d.weekday != target) return false;
    const int step = weekdayShift_ > 0 ? -1 : 1;
    for (int k = 1; k <= 7; ++k)
      if (Matches(Moved(c, step * k))) return true;
    return false;
  }
  if (weekendRule_ == rule::kWeekendNone) return Matches(c);

  const int wd = c.weekday;
  if (wd < rule::kMonday || wd > rule::kFriday) return false;  // never on the weekend itself
  if (Matches(c)) return true;
  const int w = weekendRule_;
  if (wd == rule::kFriday) {
    if ((w == rule::kWeekendToFriday || w == rule::kWeekendToNearest) && Matches(Moved(c, 1)))
      return true;
    if (w == rule::kWeekendToFriday && Matches(Moved(c, 2))) return true;
  } else if (wd == rule::kMonday) {
    if ((w == rule::kWeekendToMonday || w == rule::kWeekendToNearest) && Matches(Moved(c, -1)))
      return true;
    if (w == rule::kWeekendToMonday && Matches(Moved(c, -2))) return true;
  }
  return false;
}

bool c_Event::OccursOnDayNumber(int dayNumber) { return OccursOn(c_Date(dayNumber)); }

bool c_Event::IsObsolete(const c_Date& today) {
  // A one-date event occurs on its date whatever its bounds, so only its date makes it obsolete.
  if (fixedDayNumber_ == 0 && notAfter_ != 0 && today.GetDayNumber() > notAfter_) return true;
  if (year_ == 0 || ruleKind_ == rule::kAnchored) return false;

  const int month = month_ >= 1 && month_ <= 12 ? month_ : 12;
  c_Date last(month, 1, year_);
  last.SetDay(day_ != 0 ? day_ : last.GetDaysInMonth());
  last.AddDays(shiftDays_);  // normalises first: a day beyond the month's end is its last day
  if (weekendRule_ != rule::kWeekendNone) last.AddDays(2);
  if (weekdayShift_ > 0) last.AddDays(7);
  return today > last;
}
