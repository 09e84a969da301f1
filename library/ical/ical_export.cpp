/*
 * Turns an events store and a list of day items into one iCalendar text with libical. An event
 * whose rule has an exact counterpart goes out as a start with a recurrence rule; another is
 * spelled out as the dates it falls on within the range of the options. Each exported event also
 * carries its own event line in an extra property. Refused events are named with a reason in the
 * result. Properties and components belong to their parent once added, so freeing the calendar
 * frees them all.
 */
#include "library/ical/ical_export.h"

#include <libical/ical.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "library/events/event_line.h"
#include "library/events/rule_text.h"
#include "library/ical/ical_text.h"
#include "library/ical/recurrence_map.h"

namespace korvel::ical {
namespace {

constexpr int kSecondsPerDay = 86400;
constexpr int kTimeEventOnly = 0;  // c_EventTime mode without an alarm

struct ComponentDeleter {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

// Midnight without an alarm counts as no time: mode 0 at 00:00 is untimed, while 00:01, or 00:00
// with another mode, is timed.
bool IsTimed(const c_Event& e) {
  const c_EventTime& t = e.Time();
  return t.GetMode() != kTimeEventOnly || t.GetHour() != 0 || t.GetMinute() != 0;
}

// The null date is already marked as a date, so the value is written without a time unless Instant
// clears that mark.
icaltimetype DateValue(const c_Date& d) {
  icaltimetype t = icaltime_null_date();
  t.year = d.GetYear();
  t.month = d.GetMonth();
  t.day = d.GetDay();
  return t;
}

// The day, at the event's time when it has one (a floating local time).
icaltimetype Instant(const c_Event& e, const c_Date& d) {
  icaltimetype t = DateValue(d);
  if (IsTimed(e)) {
    t.is_date = 0;
    t.hour = e.Time().GetHour();
    t.minute = e.Time().GetMinute();
    t.second = 0;
  }
  return t;
}

// The end of a rule must have the same value type as its start. For 9 March 2025 an untimed event
// gives "20250309" and a timed one "20250309T235959", late enough to keep that day's occurrence.
std::string UntilText(const c_Event& e, const c_Date& d) {
  char text[32];
  std::snprintf(text, sizeof text, IsTimed(e) ? "%04d%02d%02dT235959" : "%04d%02d%02d", d.GetYear(), d.GetMonth(),
                d.GetDay());
  return text;
}

void AddText(icalcomponent* c, icalproperty* p) { icalcomponent_add_property(c, p); }

void AddAlarm(icalcomponent* vevent, const c_Event& e, const std::string& summary) {
  if (e.Time().GetMode() == kTimeEventOnly) return;
  icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
  AddText(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
  AddText(alarm, icalproperty_new_description(summary.c_str()));
  icaltriggertype trigger{};
  // A null time makes libical write the duration instead, which counts from the event's start; a
  // day offset of -1 becomes -86400 seconds, one day before.
  trigger.time = icaltime_null_time();
  trigger.duration = icaldurationtype_from_int(e.Time().GetDayOffset() * kSecondsPerDay);
  AddText(alarm, icalproperty_new_trigger(trigger));
  icalcomponent_add_component(vevent, alarm);
}

std::string DateText(const c_Date& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.GetYear(), d.GetMonth(), d.GetDay());
  return text;
}

}  // namespace

std::string SummaryText(const c_Event& event) {
  // With the reference year after every date, each token's number is below 1 and drops out.
  c_Event plain;
  // The reference year is changed on a copy, so the event in the store keeps its own.
  plain.CopyFrom(&event);
  plain.SetReferenceYear(kLastYear);
  return ToUtf8(ExpandEventText(plain, c_Date(1, 1, kFirstYear)));
}

ExportResult ExportCalendar(c_EventStore& store, const std::vector<DayItem>& items, const ExportOptions& options) {
  ExportResult result;
  icaltimezone* utc = icaltimezone_get_utc_timezone();
  Component cal(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  AddText(cal.get(), icalproperty_new_version("2.0"));
  AddText(cal.get(), icalproperty_new_prodid(kProductId));
  AddText(cal.get(), icalproperty_new_calscale("GREGORIAN"));
  const icaltimetype stamp = icaltime_from_timet_with_zone(std::time(nullptr), 0, utc);

  for (c_Event* e = store.GetHead(); e; e = e->GetNext()) {
    // Plug-in events and events of other lists are left out without a word; the refusals further
    // down are reported in skipped.
    if (e->GetPluginEvent()) continue;
    if (options.only && !(e->GetListId() == options.only->Id())) continue;
    const std::string summary = SummaryText(*e);
    if (e->GetApplication()) {
      result.skipped.push_back(summary + ": a program launch, kept on this machine");
      continue;
    }
    char line[kEventLineBuffer];
    // Formatting comes before the component is made, so a refusal leaves nothing to free. The line
    // itself is written out near the end of the loop.
    if (!e->Format(line, true)) {
      result.skipped.push_back(summary + ": cannot be written as an event line");
      continue;
    }
    const std::optional<ExactRule> exact = ExactRuleFor(*e);
    std::vector<c_Date> listed;
    // The range of the options limits only events without an exact rule; an exact rule is written
    // whole.
    if (!exact) {
      listed = Occurrences(*e, options.from, options.to);
      if (listed.empty()) {
        result.skipped.push_back(summary + ": no occurrence from " + DateText(options.from) + " to " +
                                 DateText(options.to));
        continue;
      }
    }

    // Until it is added to the calendar at the end of the loop body, nothing else owns this
    // component, so an early exit in between would leak it.
    icalcomponent* vevent = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    AddText(vevent, icalproperty_new_uid(GuidText(e->Id()).c_str()));
    AddText(vevent, icalproperty_new_dtstamp(stamp));
    AddText(vevent, icalproperty_new_lastmodified(icaltime_from_timet_with_zone(e->GetTimestamp(), 0, utc)));
    AddText(vevent, icalproperty_new_summary(summary.c_str()));
    // Expanding the text for two neighbouring years shows whether it varies by year; only then,
    // and with a reference year above 0, is the unexpanded text added as a description.
    if (ExpandEventText(*e, c_Date(1, 1, kLastYear)) != ExpandEventText(*e, c_Date(1, 1, kLastYear - 1)) &&
        e->GetReferenceYear() > 0) {
      // The anniversary numbering has no place in a summary that is the same every year.
      AddText(vevent, icalproperty_new_description(
                          ("Counted from " + std::to_string(e->GetReferenceYear()) + ": " + ToUtf8(e->GetText())).c_str()));
    }
    if (c_EventList* list = store.FindListByGuid(&e->GetListId(), false))
      AddText(vevent, icalproperty_new_categories(ToUtf8(list->Name()).c_str()));
    if (exact) {
      AddText(vevent, icalproperty_new_dtstart(Instant(*e, exact->start)));
      if (!exact->rrule.empty()) {
        std::string rule = exact->rrule;
        // "FREQ=YEARLY" for an untimed event ending on 9 March 2025 becomes
        // "FREQ=YEARLY;UNTIL=20250309".
        if (exact->until) rule += ";UNTIL=" + UntilText(*e, *exact->until);
        AddText(vevent, icalproperty_new_rrule(icalrecurrencetype_from_string(rule.c_str())));
      }
      ++result.exact;
    } else {
      // The list cannot be empty here, as that case was skipped above. The first date becomes the
      // start and the others become RDATEs, so three dates give one start and two RDATEs.
      AddText(vevent, icalproperty_new_dtstart(Instant(*e, listed.front())));
      for (size_t k = 1; k < listed.size(); ++k) {
        icaldatetimeperiodtype rdate{};
        rdate.time = Instant(*e, listed[k]);
        // The null period tells libical to write the time and not a period.
        rdate.period = icalperiodtype_null_period();
        AddText(vevent, icalproperty_new_rdate(rdate));
      }
      ++result.listed;
    }
    // An exclusion works only when it equals the start of an occurrence, so it goes through
    // Instant as the start does and carries the same time.
    for (int k = 0; k < e->GetSuppressedCount(); ++k)
      AddText(vevent, icalproperty_new_exdate(Instant(*e, c_Date(e->GetSuppressedDate(k)))));
    icalproperty* rule = icalproperty_new_x(ToUtf8(line).c_str());
    icalproperty_set_x_name(rule, kRuleProperty);
    AddText(vevent, rule);
    AddAlarm(vevent, *e, summary);
    icalcomponent_add_component(cal.get(), vevent);
  }

  for (const DayItem& item : items) {
    // Both ends of the range are included.
    if (item.date.GetDayNumber() < options.from.GetDayNumber() || item.date.GetDayNumber() > options.to.GetDayNumber())
      continue;
    icalcomponent* vevent = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    // The UID of a day item is built from its category, date and text, for example
    // "Moon/2025-03-09/Full moon", and not taken from an event id.
    const std::string uid = item.category + "/" + DateText(item.date) + "/" + item.text;
    AddText(vevent, icalproperty_new_uid(GuidText(IdForUid(uid)).c_str()));
    AddText(vevent, icalproperty_new_dtstamp(stamp));
    AddText(vevent, icalproperty_new_summary(ToUtf8(item.text).c_str()));
    if (!item.category.empty()) AddText(vevent, icalproperty_new_categories(ToUtf8(item.category).c_str()));
    AddText(vevent, icalproperty_new_dtstart(DateValue(item.date)));
    // Transparent entries take up no time in free/busy searches, so a day item does not block its
    // day.
    AddText(vevent, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    icalcomponent_add_component(cal.get(), vevent);
    ++result.dayItems;
  }

  // This variant returns a buffer that the caller owns, so it is copied into the result and freed;
  // a null return gives an empty text.
  char* text = icalcomponent_as_ical_string_r(cal.get());
  result.text = text ? text : "";
  std::free(text);
  return result;
}

}  // namespace korvel::ical
