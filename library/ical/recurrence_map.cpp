/*
 * Translates between the fields of an event and the text of an RRULE, in both directions.
 * ExactRuleFor normalises the rule kind, has RRuleText build the text, and then searches day by
 * day for the first real occurrence to serve as the start. RuleFromRecurrence goes the other way:
 * it lets libical parse the text, rejects what the fields cannot express, and fills the event at
 * the very end. Both report failure instead of approximating, so that the caller can fall back to
 * a list of dates.
 */
#include "library/ical/recurrence_map.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdlib>


namespace korvel::ical {
namespace {

// Indexed by the weekday field, 1 for Sunday to 7 for Saturday; entry 0 only fills the place of
// "no weekday".
constexpr const char* kDayCodes[] = {"", "SU", "MO", "TU", "WE", "TH", "FR", "SA"};
constexpr const char* kWorkdays = "MO,TU,WE,TH,FR";
constexpr int kWeekdaysField = 9;  // the weekday field's "Monday to Friday"
constexpr int kLastDayField = 99;  // the day field's "last day of the month"
constexpr int kLastWeekCount = 6;  // an n-th weekday rule's "last"

enum RuleKind : int { kMatching = 0, kNthWeekday = 2, kAnchored = 3 };
enum IntervalUnit : int { kDays = 0, kWeeks = 1, kMonths = 2, kYears = 3 };

std::string MonthDayPart(int day) { return day == kLastDayField ? "-1" : std::to_string(day); }

// A copy of an event to ask: OccursOn is not const.
struct Probe {
  explicit Probe(const c_Event& e) { copy.CopyFrom(&e); }
  c_Event copy;
};

// The RRULE text of a rule without modifiers, or "" when it has no exact form.
std::string RRuleText(const c_Event& e, int kind) {
  const int weekday = e.GetWeekday(), month = e.GetMonth(), day = e.GetDay(), count = e.GetCount();
  // An anchored rule uses the fields differently: weekday holds the unit (days, weeks, months,
  // years), count holds the interval, and month, day and year are the date counted from.
  if (kind == kAnchored) {
    if (count < 1 || month < 1 || month > 12 || day < 1 || e.GetYear() < 1) return "";
    const c_Date anchor(month, day, e.GetYear());  // normalised: 31 April is 30 April
    const std::string interval = count > 1 ? ";INTERVAL=" + std::to_string(count) : "";
    switch (weekday) {
      case kDays: return "FREQ=DAILY" + interval;
      // No BYDAY is needed, as a weekly RRULE without one repeats on the weekday of DTSTART.
      case kWeeks: return "FREQ=WEEKLY" + interval;
      case kMonths: return "FREQ=MONTHLY" + interval + ";BYMONTHDAY=" + std::to_string(anchor.GetDay());
      case kYears:
        return "FREQ=YEARLY" + interval + ";BYMONTH=" + std::to_string(anchor.GetMonth()) +
               ";BYMONTHDAY=" + std::to_string(anchor.GetDay());
      default: return "";
    }
  }
  if (month < 0 || month > 12) return "";
  if (day < 0 || (day > 31 && day != kLastDayField)) return "";
  if (kind == kNthWeekday) {
    if (day != 0 || count < 1 || count > kLastWeekCount) return "";
    // For weekday 2, count 6 and month 5 the result is "FREQ=YEARLY;BYMONTH=5;BYDAY=-1MO", the
    // last Monday in May.
    const std::string position = count == kLastWeekCount ? "-1" : std::to_string(count);
    const std::string byday = ";BYDAY=" + position + kDayCodes[weekday];
    return month ? "FREQ=YEARLY;BYMONTH=" + std::to_string(month) + byday : "FREQ=MONTHLY" + byday;
  }
  std::string byday;
  if (weekday >= 1 && weekday <= 7)
    byday = kDayCodes[weekday];
  else if (weekday == kWeekdaysField)
    byday = kWorkdays;
  else if (weekday != 0)
    return "";
  if (month && day && byday.empty())
    return "FREQ=YEARLY;BYMONTH=" + std::to_string(month) + ";BYMONTHDAY=" + MonthDayPart(day);
  if (!month && day && byday.empty()) return "FREQ=MONTHLY;BYMONTHDAY=" + MonthDayPart(day);
  if (!month && !day && !byday.empty()) return "FREQ=WEEKLY;BYDAY=" + byday;
  // Any other mix of fields becomes a daily rule with each field as a filter, since BY parts
  // narrow a daily rule: day 13 with weekday 6 gives "FREQ=DAILY;BYMONTHDAY=13;BYDAY=FR". With no
  // field set it is simply every day.
  std::string text = "FREQ=DAILY";
  if (month) text += ";BYMONTH=" + std::to_string(month);
  if (day) text += ";BYMONTHDAY=" + MonthDayPart(day);
  if (!byday.empty()) text += ";BYDAY=" + byday;
  return text;
}

}  // namespace

// Tests each day from from to to, both included, and returns nothing if none matches or the range
// is empty. The cost grows with the length of the range.
std::optional<c_Date> FirstOccurrence(const c_Event& event, const c_Date& from, const c_Date& to) {
  Probe probe(event);
  for (int n = from.GetDayNumber(); n <= to.GetDayNumber(); ++n)
    if (probe.copy.OccursOnDayNumber(n)) return c_Date(n);
  return std::nullopt;
}

std::vector<c_Date> Occurrences(const c_Event& event, const c_Date& from, const c_Date& to) {
  Probe probe(event);
  std::vector<c_Date> days;
  for (int n = from.GetDayNumber(); n <= to.GetDayNumber(); ++n)
    if (probe.copy.OccursOnDayNumber(n)) days.emplace_back(n);
  return days;
}

// Returns nothing when the rule has no exact form or no occurrence at all. A result with an empty
// rrule is a single date, and until is set only for a rule with an upper bound.
std::optional<ExactRule> ExactRuleFor(const c_Event& event) {
  if (event.GetShiftDays() || event.GetWeekdayShift() || event.GetWeekendRule()) return std::nullopt;
  ExactRule exact;
  const int month = event.GetMonth(), day = event.GetDay(), year = event.GetYear();
  int kind = event.GetRuleKind();
  // An n-th weekday rule without a single weekday is a matching rule.
  if (kind == kNthWeekday && (event.GetWeekday() == 0 || event.GetWeekday() == kWeekdaysField)) kind = kMatching;
  if (kind != kMatching && kind != kNthWeekday && kind != kAnchored) return std::nullopt;

  const bool oneDate = kind != kAnchored && event.GetWeekday() == 0 && month >= 1 && month <= 12 && day >= 1 &&
                       day <= 31 && year >= 1 && year <= kLastYear;
  if (oneDate) {
    // Bounds do not apply to a one-date event: its date is its only occurrence.
    exact.start = c_Date(month, day, year);
    // The date can still fail to occur, for instance because it is suppressed; then there is
    // nothing to export as a start.
    if (!FirstOccurrence(event, exact.start, exact.start)) return std::nullopt;
    return exact;
  }

  exact.rrule = RRuleText(event, kind);
  if (exact.rrule.empty()) return std::nullopt;
  int lo = event.GetNotBefore(), hi = event.GetNotAfter();
  // An RRULE has no part for the year, so a year field becomes bounds: 2025 narrows the range to 1
  // January to 31 December 2025, within any bounds already there. For an anchored rule the year
  // belongs to the anchor and limits nothing.
  if (kind != kAnchored && year != 0) {
    if (year < 1 || year > kLastYear) return std::nullopt;
    lo = std::max(lo, c_Date(1, 1, year).GetDayNumber());
    hi = hi ? std::min(hi, c_Date(12, 31, year).GetDayNumber()) : c_Date(12, 31, year).GetDayNumber();
  }
  const c_Date last = hi ? c_Date(hi) : c_Date(12, 31, kLastYear);
  c_Date first = lo ? c_Date(lo) : c_Date(1, 1, kOpenStartYear);
  // A rule that ended before the usual open start would give an empty search range, so the search
  // then begins at the first year instead.
  if (!lo && hi && hi < first.GetDayNumber()) first = c_Date(1, 1, kFirstYear);
  // DTSTART is always an occurrence: the first one that is not suppressed.
  auto start = FirstOccurrence(event, first, last);
  if (!start) return std::nullopt;
  exact.start = *start;
  if (hi) exact.until = last;
  return exact;
}

namespace {

struct DayPart {
  int weekday;   // 1 Sunday .. 7 Saturday
  int position;  // 0 for every such weekday
};

// libical's BY lists are fixed arrays ended by ICAL_RECURRENCE_ARRAY_MAX; a completely full one
// has no end mark, hence the test against N.
template <size_t N>
std::vector<int> Values(const short (&list)[N]) {
  std::vector<int> out;
  for (size_t i = 0; i < N && list[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) out.push_back(list[i]);
  return out;
}

// Five entries that include each of Monday to Friday can hold nothing else, so the order in the
// file does not matter.
bool IsWorkdays(const std::vector<DayPart>& days) {
  if (days.size() != 5) return false;
  for (int w = 2; w <= 6; ++w)
    if (std::none_of(days.begin(), days.end(), [&](const DayPart& d) { return d.weekday == w && d.position == 0; }))
      return false;
  return true;
}

// A month-day value of an RRULE as our day field: 1..31 or 99 (-1); 0 when it has none.
int DayField(int value) { return value == -1 ? kLastDayField : (value >= 1 && value <= 31 ? value : -1); }

}  // namespace

bool RuleFromRecurrence(const std::string& rrule, const c_Date& dtstart, const std::optional<c_Date>& notAfter,
                        c_Event& event) {
  // COUNT and UNTIL in the text are not looked at; the caller has to pass the last day as
  // notAfter. Every refusal comes before the first setter, so on false the event is unchanged.
  icalrecurrencetype r = icalrecurrencetype_from_string(rrule.c_str());
  if (r.freq == ICAL_NO_RECURRENCE) return false;
  // Several occurrences a day, or selections our rules have no field for.
  if (!Values(r.by_second).empty() || !Values(r.by_minute).empty() || !Values(r.by_hour).empty() ||
      !Values(r.by_year_day).empty() || !Values(r.by_week_no).empty())
    return false;
  if (r.freq != ICAL_DAILY_RECURRENCE && r.freq != ICAL_WEEKLY_RECURRENCE && r.freq != ICAL_MONTHLY_RECURRENCE &&
      r.freq != ICAL_YEARLY_RECURRENCE)
    return false;
  const std::vector<int> months = Values(r.by_month), monthDays = Values(r.by_month_day), setPos = Values(r.by_set_pos);
  std::vector<DayPart> days;
  for (int code : Values(r.by_day))
    days.push_back({static_cast<int>(icalrecurrencetype_day_day_of_week(static_cast<short>(code))),
                    icalrecurrencetype_day_position(static_cast<short>(code))});
  // "BYDAY=MO;BYSETPOS=2" is the second Monday.
  if (!setPos.empty()) {
    if (setPos.size() != 1 || days.size() != 1 || days[0].position != 0 || !monthDays.empty()) return false;
    if (r.freq != ICAL_MONTHLY_RECURRENCE && !(r.freq == ICAL_YEARLY_RECURRENCE && months.size() == 1)) return false;
    // From here on the rule is handled as if it had been written BYDAY=2MO, and the range of the
    // position is checked with the others below.
    days[0].position = setPos[0];
  }
  if (months.size() > 1 || monthDays.size() > 1) return false;
  const int interval = r.interval > 0 ? r.interval : 1;

  int kind = kMatching, weekday = 0, month = 0, day = 0, count = 0, year = 0;
  // The interval counts from DTSTART, so a BY part is accepted only if it repeats what DTSTART
  // says. "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU" from a Tuesday becomes unit weeks with count 2; from a
  // Wednesday it is refused.
  if (interval > 1) {
    // Every N units from DTSTART: an anchored interval, when nothing else selects days.
    const bool sameWeekday = days.empty() || (days.size() == 1 && days[0].position == 0 &&
                                              days[0].weekday == dtstart.GetWeekday());
    const bool sameMonth = months.empty() || months[0] == dtstart.GetMonth();
    const bool sameDay = monthDays.empty() || monthDays[0] == dtstart.GetDay();
    kind = kAnchored;
    count = interval;
    month = dtstart.GetMonth();
    day = dtstart.GetDay();
    year = dtstart.GetYear();
    switch (r.freq) {
      case ICAL_DAILY_RECURRENCE:
        if (!days.empty() || !months.empty() || !monthDays.empty()) return false;
        weekday = kDays;
        break;
      case ICAL_WEEKLY_RECURRENCE:
        if (!sameWeekday || !months.empty()) return false;
        weekday = kWeeks;
        break;
      case ICAL_MONTHLY_RECURRENCE:
        if (!days.empty() || !months.empty() || !sameDay) return false;
        weekday = kMonths;
        break;
      default:
        if (!days.empty() || !sameMonth || !sameDay) return false;
        weekday = kYears;
        break;
    }
  } else {
    if (!months.empty()) month = months[0];
    if (!monthDays.empty()) {
      // The last day, -1, becomes 99; other values counted from the end, such as -2, have no field
      // and are refused.
      day = DayField(monthDays[0]);
      if (day < 0) return false;
    }
    const bool positioned = std::any_of(days.begin(), days.end(), [](const DayPart& d) { return d.position != 0; });
    if (positioned) {
      // The n-th (or last) weekday of a month.
      if (days.size() != 1 || day != 0) return false;
      // A position in a yearly rule without a month counts through the whole year, which the
      // month-based n-th weekday rule cannot say.
      if (r.freq != ICAL_MONTHLY_RECURRENCE && !(r.freq == ICAL_YEARLY_RECURRENCE && month)) return false;
      const int p = days[0].position;
      if (p != -1 && (p < 1 || p > 5)) return false;
      kind = kNthWeekday;
      weekday = days[0].weekday;
      count = p == -1 ? kLastWeekCount : p;
    } else {
      if (days.size() == 1)
        weekday = days[0].weekday;
      else if (IsWorkdays(days))
        weekday = kWeekdaysField;
      else if (!days.empty())
        return false;
      // Parts the RRULE leaves out are implied by DTSTART and are filled in here: "FREQ=MONTHLY"
      // from 15 March gets day 15, and "FREQ=YEARLY" gets month 3 and day 15. Left at 0 they would
      // match every day. A daily rule needs no filling.
      switch (r.freq) {
        case ICAL_WEEKLY_RECURRENCE:
          if (day) return false;
          if (!weekday) weekday = dtstart.GetWeekday();
          break;
        case ICAL_MONTHLY_RECURRENCE:
          if (!day && !weekday) day = dtstart.GetDay();
          break;
        case ICAL_YEARLY_RECURRENCE:
          if (!month && !day && !weekday) {
            month = dtstart.GetMonth();
            day = dtstart.GetDay();
          } else if (month && !day && !weekday) {
            day = dtstart.GetDay();
          } else if (!month && day) {
            return false;  // a day of every month once a year: not a yearly rule of ours
          }
          break;
        default:
          break;
      }
    }
  }

  event.SetRuleKind(kind);
  event.SetWeekday(weekday);
  event.SetMonth(month);
  event.SetDay(day);
  event.SetYear(year);
  event.SetCount(count);
  // The fields alone would also match days before DTSTART, so it becomes the lower bound. A last
  // day of 0 means no end, as ExactRuleFor reads it.
  event.SetNotBefore(dtstart.GetDayNumber());
  event.SetNotAfter(notAfter ? notAfter->GetDayNumber() : 0);
  event.RecomputeFixedDay();
  return true;
}

}  // namespace korvel::ical
