/*
 * Turns a parsed calendar into a plan of events, then merges that plan into the event store as a
 * separate step. ReadCalendar parses the text, refuses the file at the first recorded error and
 * hands its VEVENTs to one CalendarReader. The reader tries three ways in turn: restore the event
 * from its own rule line, map its RRULE to a single rule, or expand it into dated events.
 * ApplyImport then matches the planned events to stored ones by id and by rule, so ids have to
 * come out the same on each import. Nothing touches the store until ApplyImport runs.
 */
#include "library/ical/ical_import.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>

#include "library/events/event_line.h"
#include "library/ical/ical_export.h"
#include "library/ical/ical_text.h"
#include "library/ical/recurrence_map.h"

namespace korvel::ical {
namespace {

constexpr int kMinutesPerDay = 1440;
constexpr int kMaxDayOffset = 99;          // the event line's alarm day column
constexpr int kMaxExpandedPerEvent = 3660;  // ten years of a daily event
constexpr int kMaxRuleSteps = 200000;       // bounds a recurrence walk of a hostile file
constexpr int kTimeEventOnly = 0, kTimeWithAlarm = 1;

struct ComponentDeleter {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};

// A default LocalTime is invalid, so ToLocal can return early from a failed step; date, hour and
// minute mean something only when valid is set.
struct LocalTime {
  c_Date date;
  int hour = 0, minute = 0;
  bool timed = false;
  bool valid = false;
};

// A time of the file as local date and time: a zoned or universal time through the time zone of
// this process, a floating time or a date as written.
LocalTime ToLocal(icaltimetype t) {
  LocalTime out;
  if (icaltime_is_null_time(t)) return out;
  int year = t.year, month = t.month, day = t.day;
  if (!t.is_date) {
    out.timed = true;
    out.hour = t.hour;
    out.minute = t.minute;
    // Zoned times go through an instant, and the date is taken from the result as well as the
    // clock time: 23:30 UTC on 5 March is 00:30 on 6 March for a process one hour ahead.
    if (const icaltimezone* zone = icaltime_get_timezone(t)) {
      const time_t instant = icaltime_as_timet_with_zone(t, zone);
      std::tm local{};
      if (!localtime_r(&instant, &local)) return out;
      year = local.tm_year + 1900;
      month = local.tm_mon + 1;
      day = local.tm_mday;
      out.hour = local.tm_hour;
      out.minute = local.tm_min;
    }
  }
  // Checked before the date is built, because c_Date normalises: a day past the end of its month
  // would quietly become another day instead of an invalid time.
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, year))
    return out;
  out.date = c_Date(month, day, year);
  out.valid = true;
  return out;
}

std::string DateText(const c_Date& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", d.GetYear(), d.GetMonth(), d.GetDay());
  return text;
}

// Parses and reprints a rule through libical, so that two spellings of the same rule, such as
// parts in a different order, compare equal as text.
std::string CanonicalRule(const std::string& text) {
  icalrecurrencetype r = icalrecurrencetype_from_string(text.c_str());
  std::unique_ptr<char, FreeDeleter> s(icalrecurrencetype_as_string_r(&r));
  return s ? s.get() : "";
}

// Collected into a vector first because libical keeps the position of a property walk inside the
// component; a second walk of the same component started from a loop body would otherwise disturb
// the first.
std::vector<icalproperty*> Properties(icalcomponent* c, icalproperty_kind kind) {
  std::vector<icalproperty*> out;
  for (icalproperty* p = icalcomponent_get_first_property(c, kind); p; p = icalcomponent_get_next_property(c, kind))
    out.push_back(p);
  return out;
}

icalproperty* RuleLine(icalcomponent* vevent) {
  for (icalproperty* p : Properties(vevent, ICAL_X_PROPERTY)) {
    const char* name = icalproperty_get_x_name(p);
    if (name && std::string(name) == kRuleProperty) return p;
  }
  return nullptr;
}

// A time of a property, in the zone its TZID names (looked up in the file's VTIMEZONEs).
icaltimetype PropertyTime(icalcomponent* vevent, icalproperty* p, icaltimetype value) {
  // The calendar's own VTIMEZONE is preferred, then libical's built-in zone of that name. When
  // neither is found the value stays as it was parsed.
  if (icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER)) {
    icalcomponent* calendar = icalcomponent_get_parent(vevent);
    icaltimezone* zone = calendar ? icalcomponent_get_timezone(calendar, icalparameter_get_tzid(tzid)) : nullptr;
    if (zone)
      value = icaltime_set_timezone(&value, zone);
    else if (icaltimezone* builtin = icaltimezone_get_builtin_timezone(icalparameter_get_tzid(tzid)))
      value = icaltime_set_timezone(&value, builtin);
  }
  return value;
}

std::vector<c_Date> ExceptionDates(icalcomponent* vevent) {
  std::vector<c_Date> out;
  for (icalproperty* p : Properties(vevent, ICAL_EXDATE_PROPERTY)) {
    const LocalTime t = ToLocal(PropertyTime(vevent, p, icalproperty_get_exdate(p)));
    if (t.valid) out.push_back(t.date);
  }
  return out;
}

// The alarm's time of day and day offset for an event at `start`: the first VALARM's trigger
// relative to the start.
void SetTime(icalcomponent* vevent, const LocalTime& start, c_Event& ev) {
  c_EventTime* time = ev.GetTime();
  time->SetMode(kTimeEventOnly);
  time->SetHour(start.timed ? start.hour : 0);
  time->SetMinute(start.timed ? start.minute : 0);
  time->SetDayOffset(0);
  icalcomponent* alarm = icalcomponent_get_first_component(vevent, ICAL_VALARM_COMPONENT);
  if (!alarm) return;
  icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
  if (!trigger) return;
  const icaltriggertype t = icalproperty_get_trigger(trigger);
  // An absolute trigger gives no lead, so its alarm is set at the start itself. A relative one is
  // in seconds, negative before the start, and is cut to whole minutes.
  const int lead = icaltime_is_null_time(t.time) ? icaldurationtype_as_int(t.duration) / 60 : 0;
  int minutes = time->GetHour() * 60 + time->GetMinute() + lead;
  // Rounds towards minus infinity, so that the remainder is a time of day from 0 to 1439. An event
  // at 00:10 with a trigger 30 minutes earlier has minutes = -20; the offset is -((20 + 1439) /
  // 1440) = -1, and -20 + 1440 = 1420 is 23:40 the day before. Plain division would give offset 0
  // and a negative time.
  int dayOffset = minutes >= 0 ? minutes / kMinutesPerDay : -((-minutes + kMinutesPerDay - 1) / kMinutesPerDay);
  minutes -= dayOffset * kMinutesPerDay;
  // Clamped after the minutes are reduced, so a very distant alarm keeps its time of day and loses
  // only the excess days.
  dayOffset = std::clamp(dayOffset, -kMaxDayOffset, kMaxDayOffset);
  time->SetMode(kTimeWithAlarm);
  time->SetHour(minutes / 60);
  time->SetMinute(minutes % 60);
  time->SetDayOffset(dayOffset);
}

// Reads one VEVENT per call of Read and appends to the plan it was given. It holds references to
// the options and the plan, so both have to outlive it. Read sets uid_ before Restore or Expand
// uses it to make ids.
class CalendarReader {
 public:
  CalendarReader(const ImportOptions& options, ImportPlan& plan) : options_(options), plan_(plan) {}

  // Each refusal leaves one line in the plan's skipped list. The start is checked first because
  // the substitute UID and every later path need a valid date.
  void Read(icalcomponent* vevent) {
    ++plan_.vevents;
    const char* uidText = icalcomponent_get_uid(vevent);
    const char* summaryText = icalcomponent_get_summary(vevent);
    const std::string summary = summaryText ? summaryText : "";
    const icaltimetype dtstartRaw = icalcomponent_get_dtstart(vevent);
    const LocalTime start = ToLocal(dtstartRaw);
    const std::string name = summary.empty() ? "(no summary)" : summary;
    if (!start.valid) return Skip(name + ": no start date within years 1 to 9000");
    // Without a UID, summary and start date stand in for it, for example "Dentist/20240305", so
    // the same file gives the same id next time.
    uid_ = uidText && *uidText ? uidText : summary + "/" + DateText(start.date);
    if (icalcomponent_get_status(vevent) == ICAL_STATUS_CANCELLED) return Skip(name + ": cancelled");
    std::string text;
    if (!Text(summary, &text)) return Skip(name + ": an event needs a text the code page can hold");
    const std::string category = Category(vevent);

    if (icalproperty* line = RuleLine(vevent)) {
      if (Restore(vevent, line, summary, start, category)) return;
      if (skippedLaunch_) return;
    }

    auto ev = std::make_unique<c_Event>();
    const GUID id = IdForUid(uid_);
    ev->SetId(&id);
    ev->SetText(text.c_str());
    SetTime(vevent, start, *ev);
    const int span = Span(vevent, start);
    const std::vector<icalproperty*> rrules = Properties(vevent, ICAL_RRULE_PROPERTY);
    const bool rdates = !Properties(vevent, ICAL_RDATE_PROPERTY).empty();
    // One day, no RDATE and no RRULE: the date fields alone describe the event. An event of
    // several days has no such form here and goes on to Expand.
    if (span == 1 && !rdates && rrules.empty()) {
      ev->SetDateFields(start.date);
      return Keep(std::move(ev), category);
    }
    if (span == 1 && !rdates && rrules.size() == 1) {
      const icalrecurrencetype r = icalproperty_get_rrule(rrules[0]);
      std::optional<c_Date> notAfter;
      // The event has a last day but no count of occurrences, so COUNT is turned into the date of
      // its last occurrence. COUNT is looked at first, and UNTIL only when there is none.
      if (r.count > 0) {
        notAfter = LastOccurrence(r, dtstartRaw);
      } else if (!icaltime_is_null_time(r.until)) {
        icaltimetype until = r.until;
        // An UNTIL with a time but no zone of its own is read in the zone of DTSTART; otherwise
        // its conversion to a local date could land a day off the occurrences it bounds.
        if (!until.is_date && !icaltime_is_utc(until) && !icaltime_get_timezone(until))
          until = icaltime_set_timezone(&until, const_cast<icaltimezone*>(icaltime_get_timezone(dtstartRaw)));
        const LocalTime u = ToLocal(until);
        if (u.valid) notAfter = u.date;
      }
      std::unique_ptr<char, FreeDeleter> ruleText(icalrecurrencetype_as_string_r(const_cast<icalrecurrencetype*>(&r)));
      // A COUNT whose last date could not be found must not pass as a rule without an end, hence
      // the test of notAfter; such an event is expanded instead.
      if ((r.count <= 0 || notAfter) && ruleText && RuleFromRecurrence(ruleText.get(), start.date, notAfter, *ev)) {
        if (r.freq == ICAL_YEARLY_RECURRENCE) ev->SetReferenceYear(start.date.GetYear());
        for (const c_Date& d : ExceptionDates(vevent)) ev->AddSuppressedDate(d.GetDayNumber());
        return Keep(std::move(ev), category);
      }
    }
    // RuleFromRecurrence writes to the event only when it succeeds, so the model passed on here
    // still has just its id, text and time.
    Expand(vevent, dtstartRaw, *ev, span, category, name);
  }

 private:
  void Skip(std::string why) { plan_.skipped.push_back(std::move(why)); }

  void Keep(std::unique_ptr<c_Event> ev, const std::string& category) {
    ++plan_.ruled;
    plan_.events.push_back({std::move(ev), category});
  }

  // The summary as an event text: code page, one line, at most 255 bytes.
  static bool Text(const std::string& summary, std::string* text) {
    auto converted = FromUtf8(summary);
    if (!converted || converted->empty()) return false;
    // Line breaks become spaces because an event is stored as one line. Cutting by bytes
    // afterwards splits no character, since the converted text has one byte for each.
    std::replace_if(converted->begin(), converted->end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    if (converted->size() > static_cast<size_t>(kEventLineMaxText)) converted->resize(kEventLineMaxText);
    *text = *converted;
    return true;
  }

  // Text before the first comma of the first CATEGORIES property. A category the code page cannot
  // hold becomes "", so the event is kept, unlike one whose summary fails to convert.
  static std::string Category(icalcomponent* vevent) {
    icalproperty* p = icalcomponent_get_first_property(vevent, ICAL_CATEGORIES_PROPERTY);
    const char* value = p ? icalproperty_get_categories(p) : nullptr;
    if (!value) return "";
    std::string first(value);
    first = first.substr(0, first.find(','));
    return FromUtf8(first).value_or("");
  }

  // Days an all-day event covers (DTEND is the day after its last).
  static int Span(icalcomponent* vevent, const LocalTime& start) {
    if (start.timed) return 1;
    const LocalTime end = ToLocal(icalcomponent_get_dtend(vevent));
    if (!end.valid) return 1;
    return std::max(1, end.date.GetDayNumber() - start.date.GetDayNumber());
  }

  // Walks the whole recurrence from DTSTART and remembers the last valid local date. Reaching the
  // step limit returns nothing rather than a date that is too early.
  std::optional<c_Date> LastOccurrence(const icalrecurrencetype& r, icaltimetype dtstart) {
    icalrecur_iterator* it = icalrecur_iterator_new(r, dtstart);
    if (!it) return std::nullopt;
    std::optional<c_Date> last;
    int steps = 0;
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && steps < kMaxRuleSteps;
         t = icalrecur_iterator_next(it), ++steps) {
      t.zone = dtstart.zone;
      const LocalTime l = ToLocal(t);
      if (l.valid) last = l.date;
    }
    icalrecur_iterator_free(it);
    return steps < kMaxRuleSteps ? last : std::nullopt;
  }

  // A VEVENT we wrote comes back from its line, when the rule, start and summary that other
  // calendars see are still the ones the line gives.
  bool Restore(icalcomponent* vevent, icalproperty* lineProperty, const std::string& summary, const LocalTime& start,
               const std::string& category) {
    const char* value = icalproperty_get_x(lineProperty);
    auto line = value ? FromUtf8(value) : std::nullopt;
    if (!line) return false;
    std::unique_ptr<c_Event> ev = NewEventFromLine(line->c_str(), c_EventStore::kFileVersion);
    // The id inside the line has to agree with the VEVENT's UID. An entry that was copied under a
    // new UID would otherwise come back with the id of the original.
    if (!ev || !(ev->Id() == IdForUid(uid_))) return false;
    if (ev->GetApplication()) {
      skippedLaunch_ = true;
      Skip(summary + ": a program launch; launches are never made from a file");
      return false;
    }
    // The file's EXDATEs replace the suppressed dates, so an occurrence deleted in another
    // calendar stays deleted. This comes before ExactRuleFor, whose start is the first day not
    // suppressed.
    ev->ClearSuppressedDates();
    for (const c_Date& d : ExceptionDates(vevent)) ev->AddSuppressedDate(d.GetDayNumber());
    if (SummaryText(*ev) != summary) return false;
    const std::vector<icalproperty*> rrules = Properties(vevent, ICAL_RRULE_PROPERTY);
    if (const std::optional<ExactRule> exact = ExactRuleFor(*ev)) {
      if (exact->start.GetDayNumber() != start.date.GetDayNumber()) return false;
      std::string rule = exact->rrule;
      // An empty exact rule stands for a single date, so an RRULE must be there exactly when the
      // event has a rule, and there may be just one.
      if (rule.empty() != rrules.empty() || rrules.size() > 1) return false;
      if (!rule.empty()) {
        const icalrecurrencetype r = icalproperty_get_rrule(rrules[0]);
        std::unique_ptr<char, FreeDeleter> fileRule(icalrecurrencetype_as_string_r(const_cast<icalrecurrencetype*>(&r)));
        if (!fileRule) return false;
        // UNTIL is compared as a date: the file may carry it as a time.
        std::string fileText = fileRule.get();
        // Removes the UNTIL part wherever it stands: "FREQ=WEEKLY;UNTIL=20241231;BYDAY=MO" becomes
        // "FREQ=WEEKLY;BYDAY=MO". When UNTIL comes last, the erase runs to the end of the text.
        auto cut = [](std::string s) {
          const size_t at = s.find(";UNTIL=");
          if (at != std::string::npos) s.erase(at, s.find(';', at + 1) - at);
          return s;
        };
        if (CanonicalRule(cut(fileText)) != CanonicalRule(rule)) return false;
        const bool fileBounded = !icaltime_is_null_time(r.until);
        // The bound was cut from the text above, so its presence and its date are compared here; a
        // bound added, dropped or moved elsewhere makes the restore fail.
        if (fileBounded != exact->until.has_value()) return false;
        if (fileBounded && exact->until->GetDayNumber() != ToLocal(r.until).date.GetDayNumber()) return false;
      }
    } else if (!rrules.empty()) {
      // A rule with no exact form has no RRULE when written, so one found here means the event was
      // changed. Without one, the start must still be a day the rule gives.
      return false;
    } else if (!ev->OccursOn(start.date)) {
      return false;
    }
    ++plan_.ruled;
    plan_.events.push_back({std::move(ev), category});
    return true;
  }

  // Gathers local day numbers from DTSTART or the RRULEs and from the RDATEs, then makes a
  // one-date copy of the model for each day in the window. The set keeps the days sorted and
  // merges days that come up twice, such as several times on one day.
  void Expand(icalcomponent* vevent, icaltimetype dtstart, const c_Event& model, int span, const std::string& category,
              const std::string& name) {
    std::set<int> days;
    auto add = [&](icaltimetype t) {
      const LocalTime l = ToLocal(t);
      if (!l.valid) return;
      // Each occurrence of a longer event marks all its days: a span of 3 starting at day n adds
      // n, n + 1 and n + 2.
      for (int k = 0; k < span; ++k) days.insert(l.date.GetDayNumber() + k);
    };
    const int last = options_.to.GetDayNumber();
    const std::vector<icalproperty*> rrules = Properties(vevent, ICAL_RRULE_PROPERTY);
    // With an RRULE the iterator starts from DTSTART and supplies the first date itself, so
    // DTSTART is added by hand only when there is no rule.
    if (rrules.empty()) add(dtstart);
    for (icalproperty* p : rrules) {
      icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(p), dtstart);
      if (!it) continue;
      int steps = 0;
      for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && steps < kMaxRuleSteps;
           t = icalrecur_iterator_next(it), ++steps) {
        t.zone = dtstart.zone;
        const LocalTime l = ToLocal(t);
        // Occurrences come in ascending order, so the first one past the window ends the walk.
        // This is what stops a rule without an end well before the step limit.
        if (l.valid && l.date.GetDayNumber() > last) break;
        add(t);
      }
      icalrecur_iterator_free(it);
    }
    for (icalproperty* p : Properties(vevent, ICAL_RDATE_PROPERTY)) {
      const icaldatetimeperiodtype r = icalproperty_get_rdate(p);
      add(PropertyTime(vevent, p, icaltime_is_null_time(r.time) ? r.period.start : r.time));
    }
    // Exceptions are taken out last, so they apply to a day whether an RRULE or an RDATE gave it.
    for (const c_Date& d : ExceptionDates(vevent)) days.erase(d.GetDayNumber());
    int made = 0;
    for (int n : days) {
      if (n < options_.from.GetDayNumber() || n > last) continue;
      // The days come in ascending order, so it is the earliest ones in the window that are kept;
      // the VEVENT still counts as expanded.
      if (made == kMaxExpandedPerEvent) {
        Skip(name + ": only its first " + std::to_string(kMaxExpandedPerEvent) + " occurrences were taken");
        break;
      }
      auto ev = std::make_unique<c_Event>();
      ev->CopyFrom(&model);
      // The day is part of the id, as in uid + "/20240305", so each copy has an id of its own and
      // a later import finds the same one. It is set after CopyFrom, replacing the model's id.
      const GUID id = IdForUid(uid_ + "/" + DateText(c_Date(n)));
      ev->SetId(&id);
      ev->SetDateFields(c_Date(n));
      plan_.events.push_back({std::move(ev), category});
      ++made;
    }
    if (made == 0) return Skip(name + ": no occurrence in the window");
    ++plan_.expanded;
  }

  const ImportOptions& options_;
  ImportPlan& plan_;
  std::string uid_;
  bool skippedLaunch_ = false;
};

// libical does not fail on a line it cannot parse but leaves an X-LIC-ERROR property in the
// component. Returns the first of these texts, or "" when there is none.
std::string FirstError(icalcomponent* root) {
  for (icalcomponent* c = root; c;) {
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY))
      if (const char* text = icalproperty_get_xlicerror(p)) return text;
    // Depth first over the components, without recursion.
    icalcomponent* child = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT);
    if (child) {
      c = child;
      continue;
    }
    // No child left: climb until some ancestor has a next child. This relies on each parent's own
    // iteration position still standing at the child just finished, so nothing else may walk these
    // components meanwhile. Coming back to the root ends the search.
    while (c && c != root) {
      icalcomponent* parent = icalcomponent_get_parent(c);
      icalcomponent* next = parent ? icalcomponent_get_next_component(parent, ICAL_ANY_COMPONENT) : nullptr;
      if (next) {
        c = next;
        break;
      }
      c = parent;
    }
    if (c == root) break;
  }
  return "";
}

}  // namespace

// Clears the plan on entry, so a false return leaves it empty. Both plan and error must point to
// something.
bool ReadCalendar(std::string_view text, const ImportOptions& options, ImportPlan* plan, std::string* error) {
  *plan = ImportPlan{};
  // libical takes a C string and would stop at the first NUL, so the rest of the file would be
  // dropped without a word.
  if (text.find('\0') != std::string_view::npos) {
    *error = "not an iCalendar file (it holds NUL bytes)";
    return false;
  }
  const std::string whole(text);
  Component root(icalparser_parse_string(whole.c_str()));
  if (!root || (icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT &&
                icalcomponent_isa(root.get()) != ICAL_XROOT_COMPONENT)) {
    *error = "not an iCalendar file (no BEGIN:VCALENDAR ... END:VCALENDAR)";
    return false;
  }
  if (const std::string damage = FirstError(root.get()); !damage.empty()) {
    *error = "a damaged iCalendar file: " + damage;
    return false;
  }
  std::vector<icalcomponent*> calendars;
  // A text with several VCALENDARs one after another comes back from libical under an XROOT
  // component; both shapes become one list here.
  if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT)
    calendars.push_back(root.get());
  else
    for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT); c;
         c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
      calendars.push_back(c);
  CalendarReader reader(options, *plan);
  for (icalcomponent* cal : calendars) {
    // The children are listed before any is read, so that nothing Read does through libical can
    // move the calendar's iteration position.
    std::vector<icalcomponent*> children;
    for (icalcomponent* c = icalcomponent_get_first_component(cal, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(cal, ICAL_ANY_COMPONENT))
      children.push_back(c);
    for (icalcomponent* c : children) {
      switch (icalcomponent_isa(c)) {
        case ICAL_VEVENT_COMPONENT: reader.Read(c); break;
        case ICAL_VTODO_COMPONENT: plan->skipped.push_back("a to-do (VTODO), not an event"); break;
        case ICAL_VJOURNAL_COMPONENT: plan->skipped.push_back("a journal entry (VJOURNAL), not an event"); break;
        default: break;
      }
    }
  }
  return true;
}

namespace {

std::set<int> SuppressedSet(const c_Event& e) {
  std::set<int> s;
  for (int k = 0; k < e.GetSuppressedCount(); ++k) s.insert(e.GetSuppressedDate(k));
  return s;
}

// Equal but for what this machine keeps of its own (timestamp, group, acknowledgement, list).
bool SameEvent(const c_Event& here, const c_Event& incoming) {
  c_Event a, b;
  a.CopyFrom(&here);
  b.CopyFrom(&incoming);
  for (c_Event* e : {&a, &b}) {
    e->SetTimestamp(1);
    e->SetGroupId(here.GetGroupId());
    e->SetAcknowledgedDay(here.GetAcknowledgedDay());
    e->SetPastAcknowledgedThrough(here.GetPastAcknowledgedThrough());
  }
  char la[kEventLineBuffer], lb[kEventLineBuffer];
  if (!a.Format(la, true) || !b.Format(lb, true)) return false;
  return std::string(la) == lb && SuppressedSet(here) == SuppressedSet(incoming);
}

}  // namespace

// Changes the plan's events while it works, in a dry run too. For each event it looks for the id
// first, then for an equal rule, and adds the event only when both fail.
ImportCounts ApplyImport(c_EventStore& store, ImportPlan& plan, const std::function<GUID(const std::string&)>& listFor,
                         bool dryRun) {
  ImportCounts counts;
  for (ImportedEvent& item : plan.events) {
    c_Event& ev = *item.event;
    // Called for each event before dryRun is looked at, so on a dry run listFor itself must not
    // create anything.
    ev.SetListId(listFor(item.category));
    ev.SetGroupId(0);
    ev.SetAcknowledgedDay(0);
    ev.SetPastAcknowledgedThrough(0);
    ev.SetTimestamp(0);
    GUID id = ev.Id();
    if (c_Event* here = store.FindById(&id)) {
      if (SameEvent(*here, ev)) {
        ++counts.unchanged;
        continue;
      }
      // Carried over before AddCopy, because the incoming copy takes the place of the stored event
      // and these values would be lost with it.
      ev.SetGroupId(here->GetGroupId());
      ev.SetAcknowledgedDay(here->GetAcknowledgedDay());
      ev.SetPastAcknowledgedThrough(here->GetPastAcknowledgedThrough());
      ev.SetListId(here->GetListId());
      if (dryRun) {
        ++counts.updated;
        continue;
      }
      c_Event* replaced = store.AddCopy(&ev, false, here);
      // kDuplicateEvent is a marker and not an event, so it has to be ruled out along with null
      // before the pointer is passed to PropagateEvent.
      if (!replaced || replaced == kDuplicateEvent) {
        ++counts.refused;
        continue;
      }
      store.PropagateEvent(replaced, kPropagateChange, false);
      ++counts.updated;
      continue;
    }
    // The id is new, but the user may have the same event under another id; that counts as
    // unchanged.
    bool duplicate = false;
    for (c_Event* e = store.GetHead(); e && !duplicate; e = e->GetNext())
      duplicate = e->IsSameRule(&ev);
    if (duplicate) {
      ++counts.unchanged;
      continue;
    }
    if (dryRun) {
      ++counts.created;
      continue;
    }
    c_Event* added = store.AddCopy(&ev, false, nullptr);
    if (!added || added == kDuplicateEvent) {
      ++counts.refused;
      continue;
    }
    store.PropagateEvent(added, kPropagateAdd, false);
    ++counts.created;
  }
  if (!dryRun && (counts.created || counts.updated)) store.SetDirty(1);
  return counts;
}

}  // namespace korvel::ical
