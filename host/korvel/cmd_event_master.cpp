// korvel event list, edit (of several events), move, delete, export, acknowledged and reopen:
// the master event list and the reopen dialog from the terminal, on the same model
// (library/events/master_list.h), so the terminal and the dialogs change the events file alike.
#include <algorithm>
#include <cstdio>
#include <iostream>

#include "host/korvel/event_add.h"
#include "host/korvel/terminal.h"
#include "host/korvel/user_files.h"
#include "library/events/event_rows.h"
#include "library/events/master_dialog.h"
#include "library/events/master_list.h"
#include "library/events/rule_text.h"
#include "library/frame/library_state.h"
#include "library/frame/master_entry.h"
#include "library/plugins/plugin_events.h"
#include "common/datetext.h"

#ifdef KORVEL_HAVE_WX_BACKEND
#include "platform/windows/wx/wx_backend.h"
#endif

namespace korvel::cli {

namespace {

using korvel::host::ReferenceHost;
using namespace korvel::events;

// Returned by InWindow when the user's files cannot be opened; a dialog that was shown and closed
// gives 0 instead.
constexpr int kCancelled = 1;
constexpr int kNoDisplay = 2;

std::string IsoOfDay(int dayNumber) {
  const c_Date d(dayNumber);
  return FormatIsoDate(d.GetYear(), d.GetMonth(), d.GetDay());
}

// Takes the day from the host, so dates typed as options and the occurrences computed from
// host.Today() share one reference day.
IsoDate IsoToday(ReferenceHost& host) { return IsoDate{host.Today().GetYear(), host.Today().GetMonth(), host.Today().GetDay()}; }

// Needs an opened host for its day, which is why FilterOptions keeps dates as text until Filters
// runs.
int DayOf(const std::string& text, ReferenceHost& host) {
  const IsoDate d = ParseDate(text, IsoToday(host));
  return c_Date(d.month, d.day, d.year).GetDayNumber();
}

// Strips leading spaces only; trailing ones stay, and text made up of spaces alone becomes empty.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// "HH:MM" of the event's alarm or launch; "" for an event without a time.
std::string TimeText(const c_Event& e) {
  // Either an alarm mode or an application is enough to have a time, so an event that launches a
  // program without an alarm still shows one. Hour 9, minute 5 gives "09:05".
  if (e.Time().GetMode() == 0 && !e.GetApplication()) return "";
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", e.Time().GetHour(), e.Time().GetMinute());
  return buf;
}

// The master list's filters as options, read before the user is opened.
struct FilterOptions {
  std::optional<std::string> on, text, list, group, before;
  bool alarms = false, applications = false, obsolete = false, current = false;
  bool storeOrder = false, plugins = false;

  // Takes the filter options out of args, so it has to run before args.Done(). Contradictory
  // combinations are refused here, before any file is opened; names and dates are only resolved
  // later, in Filters.
  static FilterOptions Read(Args& args) {
    FilterOptions o;
    o.on = args.Option("--on");
    o.text = args.Option("--text");
    o.list = args.Option("--list");
    o.group = args.Option("--group");
    o.alarms = args.Flag("--alarms");
    o.applications = args.Flag("--applications");
    o.obsolete = args.Flag("--obsolete");
    o.before = args.Option("--before");
    o.current = args.Flag("--current");
    o.storeOrder = args.Flag("--store-order");
    o.plugins = args.Flag("--plugins");
    if (o.alarms && o.applications) throw UsageError("--alarms and --applications exclude each other");
    if (o.obsolete && o.current) throw UsageError("--obsolete and --current exclude each other");
    if (o.before && !o.obsolete) throw UsageError("--before goes with --obsolete");
    return o;
  }

  // Requires an opened host, because list and group names are looked up in that user's own data
  // and dates are relative to its day. An option that was not given leaves the default of
  // MasterFilters in place.
  MasterFilters Filters(ReferenceHost& host) const {
    MasterFilters f;
    if (on) f.dayNumber = DayOf(*on, host);
    if (text) f.text = *text;
    if (list) f.list = ListNamed(host.Events(), *list);
    if (group) f.groupId = GroupNamed(host.Groups(), *group);
    // Each pair of assignments to the same field cannot overwrite one another, since Read has
    // already rejected --alarms with --applications and --obsolete with --current.
    if (alarms) f.other = kOtherAlarms;
    if (applications) f.other = kOtherApplications;
    if (obsolete) f.obsolete = kObsoleteOnly;
    if (current) f.obsolete = kObsoleteCurrent;
    // Set even when no obsolete filter is asked for, because RunEventList also hands this date to
    // RowJson to fill in the "obsolete" field.
    f.obsoleteDate = before ? c_Date(DayOf(*before, host)) : host.Today();
    return f;
  }
};

// The current year's plug-in events of the host's plug-ins, in stores of the command's own.
PluginRowCollector PluginCollector(ReferenceHost& host) {
  // The host is captured by reference, so the collector must not be kept beyond the host's
  // lifetime. The caller supplies both stores, and the year is chosen by whoever calls the
  // collector.
  return [&host](int year, c_EventStore& events, c_EventStore& extra) {
    korvel::plugins::CollectPluginOccurrences(year, host.Plugins().EventTable(), host.Plugins().EventCount(), events,
                                              extra);
  };
}

// An id without a matching group gives an empty string, which RowJson turns into null.
std::string GroupName(ReferenceHost& host, int id) {
  if (const c_EventGroup* g = FindGroup(host.Groups(), id)) return g->name;
  return "";
}

// The "obsolete" field is judged at the date passed in, not always at today: a listing with
// --obsolete --before 2020-01-01 tests against that day, while RunEventBulkEdit passes the host's
// today. Absent values become null so that the set of keys is the same for each row.
Json RowJson(ReferenceHost& host, c_Event& e, const c_Date& obsoleteDate) {
  const c_EventList* list = host.Events().FindListByGuid(&e.GetListId(), true);
  const std::string group = GroupName(host, e.GetGroupId());
  const int next = NextOccurrence(e, host.Today(), EventRowFilter{}.horizonDays);
  const std::string time = TimeText(e);
  return Json{{"id", GuidText(e.Id())},
              {"text", Utf8(e.GetText())},
              {"rule", Utf8(Trimmed(RuleDescription(e)))},
              {"time", time.empty() ? Json(nullptr) : Json(time)},
              {"list", list ? Json(Utf8(list->Name())) : Json(nullptr)},
              {"group", group.empty() ? Json(nullptr) : Json(Utf8(group))},
              {"alarm", e.Time().GetMode() != 0},
              {"lookahead", e.GetLookahead() == c_Event::kDefaultLookahead ? Json(nullptr) : Json(e.GetLookahead())},
              {"obsolete", e.IsObsolete(obsoleteDate)},
              {"plugin", e.GetPluginEvent() != 0},
              {"next", next ? Json(IsoOfDay(next)) : Json(nullptr)}};
}

// Marks the store dirty before saving, so callers need not do it themselves. The result doubles as
// the exit status, which is why callers test it and return it directly; the verb only serves the
// error message.
int Save(ReferenceHost& host, const char* verb) {
  host.Events().SetDirty(1);
  if (host.SaveEvents()) return 0;
  std::cerr << "korvel event " << verb << ": could not write the events file" << WriteFailureReason()
            << "; it is unchanged\n";
  return 1;
}

// The events the ids name; false (after the message) when one names none or several.
bool FindEvents(ReferenceHost& host, const std::vector<std::string>& ids, std::vector<c_Event*>& events) {
  for (const std::string& id : ids) {
    c_Event* e = FindUserEvent(host.Events(), id, "event");
    if (!e) return false;
    // Two ids can name the same event, and it is kept once, in the order first named. Deleting A A
    // therefore handles one event and asks the question for a single event, and no pointer reaches
    // DeleteEvents twice.
    if (std::find(events.begin(), events.end(), e) == events.end()) events.push_back(e);
  }
  return true;
}

// The first id is mandatory and the loop then takes all remaining words, so callers read their
// options before this and call args.Done() after it.
std::vector<std::string> Ids(Args& args, const char* what) {
  std::vector<std::string> ids{args.Required(what)};
  while (auto id = args.Next()) ids.push_back(*id);
  return ids;
}

// Shared opening of the commands that change events. On false the caller returns status 1 without
// touching the store.
bool OpenForChange(ReferenceHost& host, const std::optional<std::string>& user) {
  if (!OpenUser(host, user, "event", ReferenceHost::Access::kChange)) return false;
  CopyIn(host.Context());
  return true;
}

#ifdef KORVEL_HAVE_WX_BACKEND
// Runs a dialog's entry work in a real window on the user's files (holding the user's lock).
template <typename Work>
int InWindow(ReferenceHost& host, const std::optional<std::string>& user, Work work) {
  std::string error;
  if (!host.Open(user.value_or(""), &error, ReferenceHost::Access::kChange)) {
    std::cerr << "korvel event: " << error << '\n';
    return kCancelled;
  }
  if (!korvel::win::StartWindowed()) {
    std::cerr << "korvel event: no display to open a window on (is DISPLAY set?)\n";
    return kNoDisplay;
  }
  // The work's outcome is not passed back, so the status is 0 however the dialog was closed.
  // Nothing is saved here either: anything to be written has to be written inside the work.
  work();
  korvel::win::StopWindowed();
  return 0;
}
#else
// Keeps the same signature as the windowed version, so callers need no conditional code. The work
// is never run and no user file is opened.
template <typename Work>
int InWindow(ReferenceHost&, const std::optional<std::string>&, Work) {
  std::cerr << "korvel event: this korvel was built without the window backend (wxWidgets)\n";
  return kNoDisplay;
}
#endif

}  // namespace

// With --dialog the master list opens in a window under change access; otherwise the rows are
// printed under read access. The options are read up front for both, so a contradictory
// combination fails the same way on either path.
int RunEventList(Args& args, bool json) {
  const auto user = args.Option("--user");
  const bool dialog = args.Flag("--dialog");
  const FilterOptions options = FilterOptions::Read(args);
  args.Done();
  ReferenceHost host;
  if (dialog) {
    return InWindow(host, user, [&] {
      // Lives inside the work so that the pointer handed to EditEventsWork stays valid during the
      // call. Without --on the dialog gets a null pointer, not today's date.
      c_Date day(host.Today());
      if (options.on) day = c_Date(DayOf(*options.on, host));
      EditEventsWork(host.MainWindow(), options.on ? &day : nullptr, host.Context(), PluginCollector(host));
    });
  }
  if (!OpenUser(host, user, "event", ReferenceHost::Access::kRead)) return 1;
  CopyIn(host.Context());
  MasterFilters filters;
  try {
    filters = options.Filters(host);
  } catch (const UsageError& e) {
    throw InputError(e.what());  // a list or group the user does not have: status 1, as before
  }
  // Declared at function level, not beside the collection, because rows can point into
  // pluginEvents and are read until the end of the listing.
  c_EventStore pluginEvents, extra;
  if (options.plugins) PluginCollector(host)(host.Today().GetYear(), pluginEvents, extra);
  const std::vector<c_Event*> rows =
      MasterRows(host.Events(), options.plugins ? &pluginEvents : nullptr, filters, !options.storeOrder);
  // First pass finds the widest time text, so the column exists only if some row has a time. With
  // one event at "09:05" the width is 5 and untimed rows are padded with five spaces; with none it
  // is 0 and the separator is dropped too.
  size_t timeWidth = 0;
  for (const c_Event* e : rows) timeWidth = std::max(timeWidth, TimeText(*e).size());
  for (c_Event* e : rows) {
    if (json) {
      PrintJsonLine(RowJson(host, *e, filters.obsoleteDate));
      continue;
    }
    const int nextDay = NextOccurrence(*e, host.Today(), EventRowFilter{}.horizonDays);
    // The word is padded to ten characters, the length of an ISO date such as 2024-05-01, to keep
    // the later columns aligned.
    const std::string next = nextDay ? IsoOfDay(nextDay) : "none      ";
    std::string time = TimeText(*e);
    time.resize(timeWidth, ' ');
    const c_EventList* list = host.Events().FindListByGuid(&e->GetListId(), true);
    std::printf("%s  %s  %s%s%s  %s  [%s]%s\n", ShortId(e->Id()).c_str(), next.c_str(), time.c_str(),
                timeWidth ? "  " : "", Utf8(e->GetText()).c_str(), Utf8(Trimmed(RuleDescription(*e))).c_str(),
                list ? Utf8(list->Name()).c_str() : "", e->GetPluginEvent() ? "  (plug-in)" : "");
  }
  return 0;
}

// The caller has already taken the ids and bulk options from args; this checks that at least one
// change was asked for. List and group names are resolved before the confirmation, so a wrong name
// fails before the user is asked and before an event changes.
int RunEventBulkEdit(Args& args, bool json, const std::optional<std::string>& user, const std::vector<std::string>& ids,
                     const BulkOptions& bulk) {
  args.Done();
  if (!bulk.list && !bulk.group && !bulk.noGroup && !bulk.lookahead && !bulk.defaultLookahead)
    throw UsageError("several events take --list, --group, --no-group, --lookahead or --default-lookahead");
  ReferenceHost host;
  if (!OpenForChange(host, user)) return 1;
  std::vector<c_Event*> events;
  if (!FindEvents(host, ids, events)) return kUnknownEventId;
  const c_EventList* list = bulk.list ? ListNamed(host.Events(), *bulk.list) : nullptr;
  // Three outcomes share one number: -1 leaves the group alone, 0 clears it, and another value
  // assigns it. --no-group wins if --group is given as well. Lookahead likewise uses -1 for "not
  // asked for". With only a group of id 3 given, the values are 3 and -1, and just SetGroupId
  // runs.
  const int group = bulk.noGroup ? 0 : bulk.group ? GroupNamed(host.Groups(), *bulk.group) : -1;
  const int lookahead = bulk.defaultLookahead ? c_Event::kDefaultLookahead : bulk.lookahead.value_or(-1);
  // The count is of distinct events, since FindEvents drops repeats; the same id given twice asks
  // nothing.
  if (events.size() > 1 && !Confirm("event", kBulkWarning, bulk.yes)) return 1;
  const GUID listId = list ? list->Id() : GUID_NULL;
  ChangeEach(host.Events(), events, [&](c_Event& e) {
    if (list) e.SetListId(listId);
    if (group >= 0) e.SetGroupId(group);
    if (lookahead >= 0) e.SetLookahead(lookahead);
  });
  if (int failed = Save(host, "edit")) return failed;
  for (c_Event* e : events) {
    if (json) PrintJsonLine(RowJson(host, *e, host.Today()));
    else std::printf("%s\n", GuidText(e->Id()).c_str());
  }
  return 0;
}

// Finds the event and, for --before or --after, its neighbour, moves it in the store's own order,
// then saves and reports the new position.
int RunEventMove(Args& args, bool json) {
  const auto user = args.Option("--user");
  const bool up = args.Flag("--up"), down = args.Flag("--down");
  const auto before = args.Option("--before"), after = args.Option("--after");
  const std::string id = args.Required("the event's id");
  args.Done();
  // The flags add up as 0 or 1 each, so the sum is the number of directions given: none makes 0
  // and --up with --before makes 2, both refused.
  if (up + down + before.has_value() + after.has_value() != 1)
    throw UsageError("give one of --up, --down, --before ID or --after ID");
  ReferenceHost host;
  if (!OpenForChange(host, user)) return 1;
  c_EventStore& store = host.Events();
  c_Event* ev = FindUserEvent(store, id, "event");
  if (!ev) return kUnknownEventId;
  c_Event* other = nullptr;
  if (before || after) {
    other = FindUserEvent(store, before ? *before : *after, "event");
    if (!other) return kUnknownEventId;
    if (other == ev) throw UsageError("an event cannot move next to itself");
  }
  // The store's order, as the master list shows it with "Alphabetize list" cleared.
  std::vector<c_Event*> rows = MasterRows(store, nullptr, MasterFilters{}, false);
  const int at = static_cast<int>(std::find(rows.begin(), rows.end(), ev) - rows.begin());
  if (up || down) {
    // False means there is no row to step over, so the command ends without saving.
    if (!StepRow(store, rows, at, up)) {
      std::cerr << "korvel event: the event is already the " << (up ? "first" : "last") << " one\n";
      return 1;
    }
  } else {
    auto next = std::find(rows.begin(), rows.end(), other);
    // Moving after a row is expressed as moving before its successor. With rows A B C, A after B
    // becomes A before C; A after C runs off the end, and the null pointer stands for the last
    // place.
    if (after) ++next;
    MoveBeforeRow(store, ev, next == rows.end() ? nullptr : *next, rows);
  }
  store.PropagateEvent(ev, kPropagateChange, false);
  if (int failed = Save(host, "move")) return failed;
  // Counted from 1 along the store itself once the move is done, so it reports the order that was
  // saved: an event with two others ahead of it is number 3.
  int position = 1;
  for (c_Event* e = store.GetHead(); e && e != ev; e = e->GetNext()) ++position;
  if (json) PrintJsonLine(Json{{"id", GuidText(ev->Id())}, {"position", position}});
  else std::printf("%s is event %d of %d\n", GuidText(ev->Id()).c_str(), position, store.GetEventCount());
  return 0;
}

// Resolves all ids before asking, so one unknown id cancels the whole deletion. Declining the
// question returns 1 with the store untouched.
int RunEventDelete(Args& args, bool json) {
  const auto user = args.Option("--user");
  const bool yes = args.Flag("--yes");
  const std::vector<std::string> ids = Ids(args, "the event's id");
  args.Done();
  ReferenceHost host;
  if (!OpenForChange(host, user)) return 1;
  std::vector<c_Event*> events;
  if (!FindEvents(host, ids, events)) return kUnknownEventId;
  char several[96];
  // Formatted in advance although a single event gets a question quoting its text instead;
  // snprintf keeps the result within the buffer.
  std::snprintf(several, sizeof several, kDeleteQuestion, "s");
  const std::string question =
      events.size() == 1 ? "Delete the event \"" + std::string(events.front()->GetText()) + "\"?" : several;
  if (!Confirm("event", question, yes)) return 1;
  // The id texts are copied before DeleteEvents, so the report after the save does not read the
  // event pointers again.
  std::vector<std::string> deleted;
  for (const c_Event* e : events) deleted.push_back(GuidText(e->Id()));
  DeleteEvents(host.Events(), events);
  if (int failed = Save(host, "delete")) return failed;
  for (const std::string& id : deleted) {
    if (json) PrintJsonLine(Json{{"deleted", id}});
    else std::printf("deleted %s\n", id.c_str());
  }
  return 0;
}

// Read access is enough, since the command never saves the user's store and the output goes to the
// file given with --to. That option is checked before the user is opened.
int RunEventExport(Args& args, bool json) {
  const auto user = args.Option("--user");
  const auto to = args.OptionPath("--to");
  const std::vector<std::string> ids = Ids(args, "the event's id");
  args.Done();
  if (!to) throw UsageError("missing --to FILE");
  ReferenceHost host;
  if (!OpenUser(host, user, "event", ReferenceHost::Access::kRead)) return 1;
  CopyIn(host.Context());
  std::vector<c_Event*> events;
  if (!FindEvents(host, ids, events)) return kUnknownEventId;
  c_TerminalMessages messages("event export", false);
  if (!ExportEvents(host.Events(), events, *to)) return 1;
  char text[64];
  // Counts events after repeats are dropped, so exporting the same id twice reports one event,
  // without the plural ending.
  std::snprintf(text, sizeof text, kEventsWritten, static_cast<int>(events.size()), events.size() == 1 ? "" : "s");
  if (json) PrintJsonLine(Json{{"written", events.size()}, {"file", Utf8(*to)}});
  else std::printf("%s\n", text);
  return 0;
}

// The dialog path can reopen events and so goes through InWindow with change access; the plain
// listing only reads.
int RunEventAcknowledged(Args& args, bool json) {
  const auto user = args.Option("--user");
  const bool dialog = args.Flag("--dialog");
  args.Done();
  ReferenceHost host;
  if (dialog) {
    return InWindow(host, user, [&] { ReopenAckEventsWork(host.MainWindow(), host.Context(), PluginCollector(host)); });
  }
  if (!OpenUser(host, user, "event", ReferenceHost::Access::kRead)) return 1;
  CopyIn(host.Context());
  LibraryState& s = Library();
  ReopenHost headings;
  headings.today = host.Today();
  // The order matters: each text is copied to the same index of headings.headings, from past
  // through today to other. The loop runs to the size of that array, so a heading added there
  // needs an entry here as well.
  const TextSettings::Index texts[] = {TextSettings::PastText, TextSettings::YesterdayText, TextSettings::TodayText,
                                       TextSettings::TomorrowText, TextSettings::OtherText};
  for (std::size_t i = 0; i < headings.headings.size(); ++i) headings.headings[i] = s.settings.texts.Get(texts[i]);
  const ReopenEntries entries = CollectReopenEntries(host.Events(), nullptr, host.Today(), s.settings.packed.Get(1));
  // Pairs each list with the label printed for it, by pointer to avoid copying the entries.
  // Upcoming events come first; the text column is eight wide, the length of "upcoming", so "past"
  // is padded by four.
  for (const auto& [name, list] : {std::pair{"upcoming", &entries.upcoming}, std::pair{"past", &entries.past}}) {
    for (const ReopenEntry& e : *list) {
      std::string heading = ReopenHeading(headings, e.dayNumber);
      while (!heading.empty() && heading.back() == ' ') heading.pop_back();
      if (json)
        PrintJsonLine(Json{{"list", name}, {"id", GuidText(e.event->Id())}, {"date", IsoOfDay(e.dayNumber)},
                           {"heading", Utf8(heading)}, {"text", Utf8(e.event->GetText())}});
      else
        std::printf("%-8s  %s  %s  %s  %s\n", name, ShortId(e.event->Id()).c_str(), IsoOfDay(e.dayNumber).c_str(),
                    Utf8(heading).c_str(), Utf8(e.event->GetText()).c_str());
    }
  }
  return 0;
}

// Without --past the event's upcoming acknowledgement is reopened, with it the past ones. The
// change is then propagated and saved before anything is reported.
int RunEventReopen(Args& args, bool json) {
  const auto user = args.Option("--user");
  const bool past = args.Flag("--past");
  const std::string id = args.Required("the event's id");
  args.Done();
  ReferenceHost host;
  if (!OpenForChange(host, user)) return 1;
  c_Event* ev = FindUserEvent(host.Events(), id, "event");
  if (!ev) return kUnknownEventId;
  if (past) {
    // ReopenPast wants a list of entries as well as the event; the command displays none, so it
    // passes an empty one and discards it.
    std::vector<ReopenEntry> none;
    ReopenPast(*ev, none);
  } else {
    ReopenUpcoming(*ev);
  }
  host.Events().PropagateEvent(ev, kPropagateChange, false);
  if (int failed = Save(host, "reopen")) return failed;
  if (json) PrintJsonLine(Json{{"reopened", GuidText(ev->Id())}, {"past", past}});
  else std::printf("reopened %s%s\n", GuidText(ev->Id()).c_str(), past ? " (its past occurrences)" : "");
  return 0;
}

}  // namespace korvel::cli
