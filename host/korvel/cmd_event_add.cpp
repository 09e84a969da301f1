// korvel event add and edit: an event from the terminal with the fields of the event dialog,
// built with the dialog's presets and stored in the user's events store as the dialog's OK
// stores it.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <vector>

#include "host/korvel/event_add.h"
#include "host/korvel/user_files.h"
#include "host/korvel/terminal.h"
#include "library/events/event_presets.h"
#include "library/events/list_rules.h"
#include "library/frame/event_entry.h"
#include "library/frame/library_state.h"

namespace korvel::cli {

// Turns command-line options into event fields and stores the result. ReadFields parses the
// options and checks them against each other without touching an event; ApplyFields then writes
// the rule, the time, the text and the remaining fields, in that order. Add works on a fresh event
// and edit on a working copy, so an option refused halfway costs only that temporary event. Saved
// writes the file and prints the outcome. Fields left unset in EventFields mean "not given" all
// along this path, which is how edit leaves the rest alone.
const char* const kEventFieldOptions =
    "  --on DATE              the event's date (default today); repeating events start on it\n"
    "  --once, --yearly, --monthly, --weekly, --daily   the rule (default --once)\n"
    "  --every-days N, --every-weeks N, --every-months N, --every-years N\n"
    "                         every N days (weeks ...) counted from the --on date\n"
    "  --last-day             on the last day of the month (with --once, --monthly, --yearly)\n"
    "  --nth N --weekday W    the N-th (1 to 5, or last) weekday W of the month\n"
    "  --weekday W            on weekday W (sunday ... saturday, or weekdays)\n"
    "  --at HH:MM [--until HH:MM]   the event's time (an event with an alarm)\n"
    "  --alarm MINUTES        the alarm rings this many minutes before --at\n"
    "  --no-time              no time and no alarm\n"
    "  --list NAME, --group NAME (none for no group)\n"
    "  --not-before DATE, --not-after DATE (none to clear)\n"
    "  --weekend none|friday|monday|nearest   where a weekend occurrence moves\n"
    "  --shift-days N         occurrences move N days (negative: earlier)\n"
    "  --following W, --preceding W   occurrences move to the following (preceding) weekday W\n"
    "  --lookahead N          days of advance notice, 0 to 30 (default: the general setting)\n"
    "  --reference-year Y     the year %o and %n count from (yearly events: the --on year)\n"
    "  --suppress DATE[,DATE...]   days on which the event does not occur\n";

namespace {

using korvel::host::ReferenceHost;

// Stored in the day field although it is no real day, so code that builds a date from an event
// must check for 1 to 31 first, as ApplyRule does.
constexpr int kLastDayOfMonth = 99;
// Shares the weekday field with the single weekdays. PresetOf has to exclude it, or a
// Monday-to-Friday event would count as weekly.
constexpr int kWeekdaysMondayToFriday = 9;
// Continues the 1 to 5 of --nth in the count field, so "last" needs no field of its own.
constexpr int kLastInMonth = 6;
constexpr int kTimeModeEventWithAlarm = 1;
constexpr int kRuleNthWeekday = 2;
constexpr int kRuleAnchoredInterval = 3;
constexpr int kMaxInterval = 16777215;
constexpr int kMaxLookahead = 30;
constexpr int kMaxDayOffset = 99;
constexpr int kMinutesPerDay = 1440;
constexpr size_t kMaxTextLength = 255;

struct Clock {
  int hour = 0, minute = 0;
};

Clock ParseClock(const std::string& text, const std::string& what) {
  const size_t colon = text.find(':');
  // The colon must be the second or third character with exactly two characters after it: "9:05"
  // and "09:05" pass, "9:5" and ":30" do not.
  if (colon == std::string::npos || colon == 0 || colon > 2 || text.size() != colon + 3)
    throw UsageError(what + " takes a time HH:MM: \"" + Utf8(text) + "\"");
  return Clock{static_cast<int>(ParseInteger(text.substr(0, colon), 0, 23, what + "'s hour")),
               static_cast<int>(ParseInteger(text.substr(colon + 1), 0, 59, what + "'s minute"))};
}

// Pads the hour to two digits, so "9:05" on the command line is written into the text as "09:05".
// ApplyTime searches for that same spelling.
std::string ClockText(const Clock& c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", c.hour, c.minute);
  return buf;
}

// What the options of add and edit set; unset fields stay as they are.
struct EventFields {
  std::optional<std::string> text;
  std::optional<IsoDate> on;
  std::optional<EventPreset> preset;
  int everyUnit = -1;  // 0 days, 1 weeks, 2 months, 3 years
  int everyCount = 0;
  bool lastDay = false;
  std::optional<int> nth;
  std::optional<int> weekday;
  std::optional<Clock> at, until;
  std::optional<int> alarm;
  bool noTime = false;
  std::optional<std::string> list, group;
  std::optional<int> notBefore, notAfter;  // day numbers, 0 to clear
  // The weekend rule is 0 to 3 in the order of the names in ReadFields. A positive weekday shift
  // means the following weekday, a negative one the preceding.
  std::optional<int> weekendRule, shiftDays, weekdayShift, lookahead, referenceYear;
  std::vector<int> suppress;               // day numbers

  // Tells ApplyRule whether an edit touches the rule at all. The unit is compared with 0 because 0
  // is a real choice, days.
  bool RuleGiven() const { return on || preset || everyUnit >= 0 || lastDay || nth || weekday; }
};

// c_Date takes month, day, year, while IsoDate is filled as year, month, day; going through this
// helper keeps the two orders from being mixed up.
int DayNumberOf(const IsoDate& d) { return c_Date(d.month, d.day, d.year).GetDayNumber(); }

// Has three outcomes: nothing when the option is absent, 0 for "none", which clears the bound, and
// otherwise a day number.
std::optional<int> BoundOption(Args& args, const std::string& name, const IsoDate& today) {
  auto v = args.Option(name);
  if (!v) return std::nullopt;
  if (*v == "none") return 0;
  return DayNumberOf(ParseDate(*v, today));
}

// "weekdays" is accepted only where a set of days makes sense; moving to a following or preceding
// weekday needs a single one.
int WeekdayOption(const std::string& text, const std::string& what, bool weekdaysAllowed) {
  if (weekdaysAllowed && text == "weekdays") return kWeekdaysMondayToFriday;
  const int w = WeekdayNumber(text);
  if (w == 0) throw UsageError(what + " takes a weekday (sunday ... saturday): \"" + Utf8(text) + "\"");
  return w;
}

EventFields ReadFields(Args& args, const IsoDate& today) {
  EventFields f;
  f.text = args.Option("--text");
  if (auto on = args.Option("--on")) f.on = ParseDate(*on, today);
  // Counts the rule options, so that two of them, such as --once with --every-days 3, are refused
  // below. --last-day, --nth and --weekday do not count, as they refine a rule.
  int rules = 0;
  for (auto [flag, p] : {std::pair{"--once", EventPreset::kOnce}, {"--yearly", EventPreset::kYearly},
                         {"--monthly", EventPreset::kMonthly}, {"--weekly", EventPreset::kWeekly},
                         {"--daily", EventPreset::kDaily}}) {
    if (args.Flag(flag)) {
      f.preset = p;
      ++rules;
    }
  }
  const char* const kEvery[4] = {"--every-days", "--every-weeks", "--every-months", "--every-years"};
  for (int unit = 0; unit < 4; ++unit) {
    if (auto n = args.Option(kEvery[unit])) {
      f.everyUnit = unit;
      f.everyCount = static_cast<int>(ParseInteger(*n, 1, kMaxInterval, kEvery[unit]));
      ++rules;
    }
  }
  if (rules > 1)
    throw UsageError("give one rule: --once, --yearly, --monthly, --weekly, --daily or one --every-...");
  f.lastDay = args.Flag("--last-day");
  if (auto n = args.Option("--nth"))
    f.nth = *n == "last" ? kLastInMonth : static_cast<int>(ParseInteger(*n, 1, 5, "--nth"));
  if (auto w = args.Option("--weekday")) f.weekday = WeekdayOption(*w, "--weekday", true);
  if (auto at = args.Option("--at")) f.at = ParseClock(*at, "--at");
  if (auto until = args.Option("--until")) f.until = ParseClock(*until, "--until");
  // The upper limit is 99 * 1440 = 142560 minutes. With --at 00:00 that gives a day offset of
  // exactly -99 in ApplyTime.
  if (auto alarm = args.Option("--alarm"))
    f.alarm = static_cast<int>(ParseInteger(*alarm, 0, kMaxDayOffset * kMinutesPerDay, "--alarm"));
  f.noTime = args.Flag("--no-time");
  f.list = args.Option("--list");
  f.group = args.Option("--group");
  f.notBefore = BoundOption(args, "--not-before", today);
  f.notAfter = BoundOption(args, "--not-after", today);
  if (auto w = args.Option("--weekend")) {
    // The position in this array is the value stored in the event (friday is 1), so the order must
    // not change.
    static const char* const kRules[4] = {"none", "friday", "monday", "nearest"};
    const auto at = std::find(std::begin(kRules), std::end(kRules), *w);
    if (at == std::end(kRules)) throw UsageError("--weekend takes none, friday, monday or nearest: \"" + Utf8(*w) + "\"");
    f.weekendRule = static_cast<int>(at - std::begin(kRules));
  }
  if (auto n = args.Option("--shift-days")) f.shiftDays = static_cast<int>(ParseInteger(*n, -99, 99, "--shift-days"));
  if (auto w = args.Option("--following")) f.weekdayShift = WeekdayOption(*w, "--following", false);
  // Runs after --following has been read, since it detects the conflict by the shift already being
  // set.
  if (auto w = args.Option("--preceding")) {
    if (f.weekdayShift) throw UsageError("give --following or --preceding, not both");
    f.weekdayShift = -WeekdayOption(*w, "--preceding", false);
  }
  if (auto n = args.Option("--lookahead"))
    f.lookahead = static_cast<int>(ParseInteger(*n, 0, kMaxLookahead, "--lookahead"));
  if (auto y = args.Option("--reference-year"))
    f.referenceYear = static_cast<int>(ParseInteger(*y, 0, 9999, "--reference-year"));
  // The option may be repeated, and one value may hold several dates.
  while (auto s = args.Option("--suppress")) {
    // Cuts the value at its commas. The <= gives ParseDate the empty piece after a trailing comma
    // instead of dropping it. For a value of length 3 with a comma at 1, the pieces start at 0 and
    // 2, and from = 4 ends the loop.
    for (size_t from = 0; from <= s->size();) {
      size_t comma = s->find(',', from);
      if (comma == std::string::npos) comma = s->size();
      f.suppress.push_back(DayNumberOf(ParseDate(s->substr(from, comma - from), today)));
      from = comma + 1;
    }
  }
  // These checks wait until the options are read, so their order on the command line does not
  // matter. This one also guarantees that f.at is set for the comparison with --until.
  if ((f.until || f.alarm) && !f.at) throw UsageError("--until and --alarm need --at");
  if (f.at && f.noTime) throw UsageError("give --at or --no-time, not both");
  // Compares minutes of one day, so an event cannot run past midnight: 22:00 to 01:00 compares 60
  // with 1320 and is refused.
  if (f.until && f.until->hour * 60 + f.until->minute <= f.at->hour * 60 + f.at->minute)
    throw UsageError("--until must be later than --at");
  if (f.nth && !f.weekday) throw UsageError("--nth needs --weekday");
  if (f.nth && *f.weekday == kWeekdaysMondayToFriday) throw UsageError("--nth needs one weekday, not weekdays");
  return f;
}

// Add calls this twice: before the store is opened, to fail early, and again in ApplyFields,
// because ApplyTime may have lengthened the text.
void CheckText(const std::string& text) {
  if (text.empty()) throw UsageError("the event's text is empty");
  if (text.size() > kMaxTextLength) throw UsageError("the event's text is longer than 255 characters");
  if (text.find_first_of("\r\n") != std::string::npos) throw UsageError("the event's text holds a line break");
}

// The preset an existing event's fields amount to, so that a new --on date keeps its kind.
EventPreset PresetOf(const c_Event& ev) {
  // A field of 0 is open, and the tests go from the most fixed rule to the least: month, day and
  // year set is once, a month yearly, a day alone monthly.
  if (ev.GetYear() != 0 && ev.GetMonth() != 0 && ev.GetDay() != 0) return EventPreset::kOnce;
  if (ev.GetMonth() != 0) return EventPreset::kYearly;
  if (ev.GetDay() != 0) return EventPreset::kMonthly;
  if (ev.GetWeekday() != 0 && ev.GetWeekday() != kWeekdaysMondayToFriday) return EventPreset::kWeekly;
  return EventPreset::kDaily;
}

// The rule from the options; isNew: a new event, which starts from today's date and gets the
// defaults a person expects of a repeating event.
void ApplyRule(c_Event& ev, const EventFields& f, bool isNew, const c_Date& today) {
  // An edit without a rule option keeps the old rule. A new event gets one in any case, by default
  // once on today's date.
  if (!isNew && !f.RuleGiven()) return;
  c_Date date(today);
  // The date comes from --on, else for an edit from the event's own full date, else from today. A
  // stored day of 99 is not a calendar day and so falls back to today.
  if (f.on) date.SetDate(f.on->month, f.on->day, f.on->year);
  else if (!isNew && ev.GetMonth() != 0 && ev.GetDay() >= 1 && ev.GetDay() <= 31 && ev.GetYear() != 0)
    date.SetDate(ev.GetMonth(), ev.GetDay(), ev.GetYear());
  // Must run before the fields are cleared below, because PresetOf reads the old rule from them.
  const EventPreset preset = f.preset ? *f.preset : isNew ? EventPreset::kOnce : PresetOf(ev);
  const bool every = f.everyUnit >= 0;
  if (f.on || every || f.preset) {
    // A new date or rule starts from the date, not from the fields of the old rule.
    ev.SetMonth(0);
    ev.SetDay(0);
    ev.SetYear(0);
    // With --weekday given the old weekday needs no clearing, as it is overwritten further down.
    if (!f.weekday) ev.SetWeekday(0);
  }
  if (every) {
    // In this kind of rule the date fields hold the day to count from, the weekday field holds the
    // unit and the count the interval. --on 2026-03-02 --every-weeks 2 stores 3, 2, 2026 with
    // weekday 1 and count 2.
    ev.SetRuleKind(kRuleAnchoredInterval);
    ev.SetMonth(date.GetMonth());
    ev.SetDay(date.GetDay());
    ev.SetYear(date.GetYear());
    ev.SetWeekday(f.everyUnit);
    ev.SetCount(f.everyCount);
    // Drops the shift of an earlier rule; a --shift-days on the command line is applied later, in
    // ApplyFields.
    ev.SetShiftDays(0);
    // Throwing with the event half changed does no harm, because both callers pass a temporary
    // event and destroy it on an exception.
    if (f.lastDay || f.nth || f.weekday) throw UsageError("--every-... takes no --last-day, --nth or --weekday");
  } else {
    // Set ahead of the preset so that ApplyEventPreset finds the chosen weekday, and set again
    // below so that the choice stands whatever the preset writes.
    if (f.weekday && preset == EventPreset::kWeekly) ev.SetWeekday(*f.weekday);
    ApplyEventPreset(ev, preset, date, today);
    const bool weekly = preset == EventPreset::kWeekly || preset == EventPreset::kDaily;
    if (f.lastDay) {
      if (weekly) throw UsageError("--last-day goes with --once, --monthly or --yearly");
      ev.SetDay(kLastDayOfMonth);
    }
    if (f.nth) {
      if (weekly) throw UsageError("--nth goes with --once, --monthly or --yearly");
      ev.SetRuleKind(kRuleNthWeekday);
      ev.SetCount(*f.nth);
      // The day has to be open here, since the count and the weekday determine it: --nth 2 stores
      // count 2 and day 0.
      ev.SetDay(0);
      ev.SetWeekday(*f.weekday);
    } else if (f.weekday) {
      ev.SetWeekday(*f.weekday);
    }
  }
  // Comes after the last change to the rule's fields, in either branch.
  ev.RecomputeFixedDay();
  // An edit that changes only the kind of rule does not get a new start. This runs before
  // ApplyFields handles --not-before, so an explicit bound has the last word.
  if (isNew || f.on) ApplyRepeatingStart(ev, preset, every, date);
}

// The text is passed by pointer because the event's own time may be added to it; the caller checks
// and stores it afterwards.
void ApplyTime(c_Event& ev, const EventFields& f, std::string* text) {
  if (f.noTime) {
    ev.GetTime()->SetAll(0, 0, 0);
    ev.GetTime()->SetMode(0);
    return;
  }
  if (!f.at) return;
  // The record keeps one time, the alarm's; the event's own time is written in its text when
  // the alarm rings earlier or the event has an end (the event dialog reads it from there).
  const int total = f.at->hour * 60 + f.at->minute - f.alarm.value_or(0);
  // Rounds away from zero, which plain division would not do. For --at 00:30 and --alarm 60 the
  // total is -30, the offset -(1469 / 1440) = -1, and the minute of the day -30 + 1440 = 1410, so
  // the alarm rings at 23:30 the day before. A total of -1440 gives -1 and 00:00.
  const int dayOffset = total >= 0 ? 0 : -((-total + kMinutesPerDay - 1) / kMinutesPerDay);
  const int minuteOfDay = total - dayOffset * kMinutesPerDay;
  if (dayOffset < -kMaxDayOffset) throw UsageError("--alarm is more than 99 days before the event");
  ev.GetTime()->SetAll(dayOffset, minuteOfDay / 60, minuteOfDay % 60);
  ev.GetTime()->SetMode(kTimeModeEventWithAlarm);
  if (f.alarm.value_or(0) > 0 || f.until) {
    const std::string span = ClockText(*f.at) + (f.until ? "-" + ClockText(*f.until) : "");
    // The search keeps an edit with the same times from adding them twice. "Dentist" with --at
    // 9:00 --until 10:30 becomes "Dentist 09:00-10:30".
    if (text->find(span) == std::string::npos) *text += " " + span;
  }
}

void ApplyFields(ReferenceHost& host, c_Event& ev, const EventFields& f, bool isNew, std::string text) {
  ApplyRule(ev, f, isNew, host.Today());
  ApplyTime(ev, f, &text);
  // The added time can take up to 12 characters, so a text of 250 that passed the first check may
  // now be over 255.
  CheckText(text);
  ev.SetText(text.c_str());
  // ListNamed throws for an unknown name and never returns null, so its result can be used
  // directly.
  if (f.list) ev.SetListId(ListNamed(host.Events(), *f.list)->Id());
  if (f.group) ev.SetGroupId(GroupNamed(host.Groups(), *f.group));
  if (f.notBefore) ev.SetNotBefore(*f.notBefore);
  if (f.notAfter) ev.SetNotAfter(*f.notAfter);
  // Compares the bounds the event ends up with, not the options, so an edit that gives only
  // --not-after is checked against the stored start. A bound of 0 is open and is not compared.
  if (ev.GetNotBefore() != 0 && ev.GetNotAfter() != 0 && ev.GetNotAfter() < ev.GetNotBefore())
    throw UsageError("--not-after must not be before the event's first day");
  if (f.weekendRule) ev.SetWeekendRule(*f.weekendRule);
  if (f.shiftDays) ev.SetShiftDays(*f.shiftDays);
  if (f.weekdayShift) ev.SetWeekdayShift(*f.weekdayShift);
  if (f.lookahead) ev.SetLookahead(*f.lookahead);
  if (f.referenceYear) ev.SetReferenceYear(*f.referenceYear);
  for (int day : f.suppress) {
    bool already = false;
    // Looks through the dates already on the event, including those added by earlier rounds, so a
    // date repeated on the command line is stored once.
    for (int i = 0; i < ev.GetSuppressedCount(); ++i) already = already || ev.GetSuppressedDate(i) == day;
    if (!already) ev.AddSuppressedDate(day);
  }
}

// The last step of add and edit. It prints to standard output only after the file is written, so a
// script that receives an id or record knows the event was saved.
int Saved(ReferenceHost& host, const char* verb, const c_Event& ev, bool json) {
  if (!host.SaveEvents()) {
    std::cerr << "korvel event " << verb << ": could not write the events file" << WriteFailureReason()
              << "; it is unchanged\n";
    return 1;
  }
  if (json) PrintJsonLine(EventRecordJson(ev));
  else std::printf("%s\n", GuidText(ev.Id()).c_str());
  return 0;
}

// The list of a new event, as the event dialog chooses it; a store without lists gets one.
c_EventList* NewEventList(c_EventStore& store) {
  if (c_EventList* list = ListForNewEvent(store, GUID_NULL)) return list;
  // The count includes deleted lists, which ListNamed has to skip, so "Events" is made only when
  // the store has no list entries at all. In other cases null goes back, and the caller leaves the
  // list id as it is.
  if (store.GetListCount() == 0 && store.AddList("Events") >= 0) return store.ListAt(0);
  return nullptr;
}

}  // namespace

c_EventList* ListNamed(c_EventStore& store, const std::string& name) {
  if (c_EventList* list = store.FindListByName(name.c_str(), true)) return list;
  std::string known;
  for (int i = 0; i < store.GetListCount(); ++i) {
    const c_EventList* l = store.ListAt(i);
    // Deleted lists stay in the store, so they are left out here to keep the message from offering
    // them.
    if (l->GetDeleted()) continue;
    known += (known.empty() ? "" : ", ") + Utf8(l->Name());
  }
  throw UsageError("no event list named \"" + Utf8(name) + "\" (the lists: " + (known.empty() ? "none" : known) + ")");
}

int GroupNamed(c_EventGroupTable& groups, const std::string& name) {
  // Handled before the search, so "none" is a reserved word that stands for group id 0.
  if (name == "none") return 0;
  std::string known;
  for (const c_EventGroup& g : groups) {
    // Names must match exactly. The result is the group's id, not its position in the table.
    if (g.name == name) return g.id;
    known += (known.empty() ? "" : ", ") + Utf8(g.name);
  }
  throw UsageError("no event group named \"" + Utf8(name) + "\" (" +
                   (known.empty() ? std::string("there are none; korvel group add NAME makes one")
                                  : "the groups: " + known) + ")");
}

int RunEventAdd(Args& args, bool json) {
  const auto user = args.Option("--user");
  // Branches off before a ReferenceHost is built or the field options are read; the dialog takes
  // only the date and the list from the command line.
  if (args.Flag("--dialog")) {
    const auto on = args.Option("--on");
    const auto list = args.Option("--list");
    return RunEventAddDialog(args, user, on, list);
  }
  ReferenceHost host;
  const IsoDate today{host.Today().GetYear(), host.Today().GetMonth(), host.Today().GetDay()};
  const EventFields fields = ReadFields(args, today);
  const std::string text = fields.text ? *fields.text : args.Required("the event's text");
  args.Done();
  CheckText(text);
  if (!OpenUser(host, user, "event", ReferenceHost::Access::kChange)) return 1;
  c_EventStore& store = host.Events();
  CopyIn(host.Context());
  // The library's messages while the event is stored go to the terminal; the save's failure
  // is reported below in one line of its own.
  std::optional<c_TerminalMessages> messages;
  messages.emplace("event", false);

  c_Event* ev = store.NewEvent();
  // Sets the default list first, so that a --list handled in ApplyFields replaces it.
  if (c_EventList* target = NewEventList(store)) ev->SetListId(target->Id());
  try {
    ApplyFields(host, *ev, fields, true, text);
  } catch (...) {
    // The event is held by a plain pointer, so it must be destroyed by hand before the error
    // travels on.
    store.DestroyEvent(ev);
    throw;
  }
  c_Event* stored = StoreNewEvent(host.MainWindow(), store, *ev);
  // Destroyed before the result is tested, so the template is released whether or not storing
  // worked; from here on only the stored event is used.
  store.DestroyEvent(ev);
  if (!stored) return 1;
  // Ends the library's own messages before the save, so that a failed write is reported once, by
  // Saved.
  messages.reset();
  return Saved(host, "add", *stored, json);
}

int RunEventEdit(Args& args, bool json) {
  const auto user = args.Option("--user");
  BulkOptions bulk;
  bulk.noGroup = args.Flag("--no-group");
  bulk.defaultLookahead = args.Flag("--default-lookahead");
  bulk.yes = args.Flag("--yes");
  const bool dialog = args.Flag("--dialog");
  ReferenceHost host;
  const IsoDate today{host.Today().GetYear(), host.Today().GetMonth(), host.Today().GetDay()};
  EventFields fields = ReadFields(args, today);
  std::vector<std::string> ids{args.Required("the event's id")};
  while (auto more = args.Next()) ids.push_back(*more);
  if (bulk.noGroup && fields.group) throw UsageError("--group and --no-group exclude each other");
  if (bulk.defaultLookahead && fields.lookahead) throw UsageError("--lookahead and --default-lookahead exclude each other");
  if (ids.size() > 1) {
    if (dialog) throw UsageError("--dialog edits one event");
    // For several events these three options travel in bulk, and any other field option is refused
    // below. --until needs no mention there, because ReadFields accepts it only with --at.
    bulk.list = fields.list;
    bulk.group = fields.group;
    bulk.lookahead = fields.lookahead;
    fields.list.reset();
    fields.group.reset();
    fields.lookahead.reset();
    if (fields.text || fields.RuleGiven() || fields.at || fields.noTime || fields.alarm || fields.notBefore ||
        fields.notAfter || fields.weekendRule || fields.shiftDays || fields.weekdayShift || fields.referenceYear ||
        !fields.suppress.empty())
      throw UsageError("several events take only --list, --group, --no-group, --lookahead or --default-lookahead");
    return RunEventBulkEdit(args, json, user, ids, bulk);
  }
  // Translates the two flags into ordinary field values, "none" and the default marker, so
  // ApplyFields needs no special case. It also means the dialog check below refuses them like
  // --group and --lookahead.
  if (bulk.noGroup) fields.group = "none";
  if (bulk.defaultLookahead) fields.lookahead = c_Event::kDefaultLookahead;
  if (dialog) {
    if (fields.text || fields.RuleGiven() || fields.at || fields.list || fields.group || fields.lookahead)
      throw UsageError("--dialog takes no other fields: the dialog sets them");
    return RunEventEditDialog(args, user, ids.front());
  }
  args.Done();
  if (!OpenUser(host, user, "event", ReferenceHost::Access::kChange)) return 1;
  c_EventStore& store = host.Events();
  CopyIn(host.Context());
  c_Event* target = FindUserEvent(store, ids.front(), "event");
  if (!target) return kUnknownEventId;
  // The changes go to a working copy first, as in the event dialog: a refused option leaves the
  // event as it was.
  c_Event* work = store.NewEvent();
  work->CopyFrom(target);
  try {
    // Without --text the current text is the starting point, so that a new time can still be added
    // to it.
    ApplyFields(host, *work, fields, false, fields.text ? *fields.text : std::string(target->GetText()));
  } catch (...) {
    store.DestroyEvent(work);
    throw;
  }
  // Reached only when all options were accepted. The event is overwritten in place, so target
  // stays valid for the calls below after the working copy is gone.
  target->CopyFrom(work);
  store.DestroyEvent(work);
  store.PropagateEvent(target, kPropagateChange, true);
  // The event was changed directly through its pointer, so the store is marked as changed before
  // Saved writes it.
  store.SetDirty(1);
  return Saved(host, "edit", *target, json);
}

}  // namespace korvel::cli
