// korvel event: check one event line without a calendar window -- decode its fields, or list
// the days on which it occurs with the text shown on each.
#include <cstdio>
#include <iostream>
#include <string>

#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/event_add.h"
#include "host/korvel/output.h"
#include "library/events/event_line.h"
#include "library/events/rule_text.h"

namespace korvel::cli {
namespace {

// Routes the verbs of the event command and carries out two of them, line and occurrences.
// RunEvent takes --json and the verb, then hands the remaining arguments to one handler, whose
// return value is the exit status; wrong usage is thrown as UsageError. Both verbs handled here
// pass through FileVersion and ReadLine, so an unusable line ends the command before anything
// reaches standard output. EventRecordJson builds the one record that serves JSON and plain text
// alike, and PrintEventRecord writes it in either form.
constexpr int kCurrentFileVersion = 5;
// The Julian date of 1 January 1970, 00:00 UTC. Julian days begin at noon, hence the half.
constexpr double kUnixEpochJulianDate = 2440587.5;

std::string IsoText(const c_Date& d) { return FormatIsoDate(d.GetYear(), d.GetMonth(), d.GetDay()); }

// A day number as its date; null for 0 ("none").
Json DayJson(int dayNumber) {
  // Without this test an unset day would be turned into a calendar date like any other day number.
  if (dayNumber == 0) return nullptr;
  return IsoText(c_Date(dayNumber));
}

}  // namespace

// The keys double as the labels of the plain output, so renaming one changes both forms. Rule
// fields go out as they are stored: a last-day rule shows day 99, the value that ApplyRule in
// cmd_event_add.cpp writes. Day numbers pass through DayJson instead and become dates or null.
Json EventRecordJson(const c_Event& e) {
  const c_EventTime& t = e.Time();
  const std::string stamp =
      FormatUtcInstant(kUnixEpochJulianDate + e.GetTimestamp() / 86400.0);
  // A zero letter means there is none and becomes null. A letter is wrapped in a one-character
  // string, since a bare char would come out as a number in the JSON.
  const char letter = e.GetListLetter();
  return Json{{"application", e.GetApplication()},
         {"month", e.GetMonth()},
         {"day", e.GetDay()},
         {"year", e.GetYear()},
         {"weekday", e.GetWeekday()},
         {"rule_kind", e.GetRuleKind()},
         {"count", e.GetCount()},
         {"lookahead", e.GetLookahead()},
         {"group_id", e.GetGroupId()},
         {"shift_days", e.GetShiftDays()},
         {"weekend_rule", e.GetWeekendRule()},
         {"acknowledged_day", DayJson(e.GetAcknowledgedDay())},
         {"time_day_offset", t.GetDayOffset()},
         {"time_hour", t.GetHour()},
         {"time_minute", t.GetMinute()},
         {"time_mode", t.GetMode()},
         {"text", Utf8(e.GetText())},
         {"reference_year", e.GetReferenceYear()},
         {"delete_when_obsolete", e.GetDeleteWhenObsolete()},
         {"not_before", DayJson(e.GetNotBefore())},
         {"not_after", DayJson(e.GetNotAfter())},
         {"list_letter", letter ? Json(Utf8(std::string(1, letter))) : Json(nullptr)},
         {"email_notification", e.GetEmailNotification()},
         {"suppressed_count", e.GetSuppressedCount()},
         {"list_index", e.GetListIndex()},
         {"timestamp", stamp},
         {"id", GuidText(e.Id())},
         {"weekday_shift", e.GetWeekdayShift()},
         {"remain_until_acknowledged", e.GetRemainUntilAcknowledged()},
         {"past_acknowledged_through", DayJson(e.GetPastAcknowledgedThrough())},
         {"fixed_date", DayJson(e.GetFixedDayNumber())},
         {"description", Utf8(RuleDescription(e))}};
}

// Needs the event beside its record because the summary lines are not part of the record. They
// appear only in the plain form; the JSON form returns before them.
void PrintEventRecord(const Json& record, const c_Event& e, bool json) {
  if (json) {
    PrintJsonLine(record);
    return;
  }
  for (const auto& [key, value] : record.items()) {
    // Strings are taken out with get, because dump would print them with their quotes and escapes.
    // Numbers and booleans go through dump, and null reads "none".
    std::string shown = value.is_null()     ? "none"
                        : value.is_string() ? value.get<std::string>()
                                            : value.dump();
    // The longest record keys, such as past_acknowledged_through, have 25 characters, so 26
    // columns keep the values aligned.
    std::printf("%-26s %s\n", key.c_str(), shown.c_str());
  }
  for (const std::string& s : RuleSummaryLines(e))
    if (!s.empty()) std::printf("%-26s %s\n", "summary", Utf8(s).c_str());
}

// The buffer has one character more than the text for the terminating zero. The returned string is
// a copy, so nothing refers to the buffer after the return.
std::string GuidText(const GUID& id) {
  char buf[kGuidTextLength + 1];
  StringFromGUID2(id, buf, sizeof buf);
  return buf;
}

namespace {

// RunLine stops before printing when ReadLine fails, so its output says only "complete" or
// "partial" for the kinds named here; the other two names are there to cover the type.
const char* ReadName(EventLineRead r) {
  switch (r) {
    case EventLineRead::Complete: return "complete";
    case EventLineRead::Partial: return "partial";
    case EventLineRead::Short: return "short";
    default: return "refused";
  }
}

// Reads the line; a refused line is reported on standard error.
bool ReadLine(const std::string& line, int fileVersion, c_Event& event, EventLineRead* result) {
  *result = ReadEventLine(line.c_str(), fileVersion, event);
  // Has to come before the test for Refused below, which lets through whatever is not Refused and
  // would accept a short line too.
  if (*result == EventLineRead::Short) {
    // Nothing of it decoded: every field would be a default, which is no answer.
    std::cerr << "korvel event: the line is not an event line (shorter than its columns, or "
                 "columns that hold no numbers)\n";
    return false;
  }
  // A partial line counts as readable. RunLine shows that in its "read" key, while RunOccurrences
  // goes on without mentioning it.
  if (*result != EventLineRead::Refused) return true;
  std::cerr << "korvel event: the line holds values that cannot be used "
               "(a month beyond 12, an anchored rule without a month, a weekday shift beyond 7 "
               "or a text longer than the line)\n";
  return false;
}

int FileVersion(Args& args) {
  auto v = args.Option("--file-version");
  // Without the option the line is taken to come from a file of the current version, 5. A given
  // version must lie between 0 and 99.
  return v ? static_cast<int>(ParseInteger(*v, 0, 99, "file version")) : kCurrentFileVersion;
}

int RunLine(Args& args, bool json) {
  const int fileVersion = FileVersion(args);
  const std::string line = args.Required("the event line");
  args.Done();
  c_Event e;
  EventLineRead read;
  if (!ReadLine(line, fileVersion, e, &read)) return 1;
  // Starts the object with how the line was read, then merges the event's fields into it. The
  // record has no "read" key of its own, so the merge overwrites nothing.
  Json j{{"read", ReadName(read)}};
  j.update(EventRecordJson(e));
  PrintEventRecord(j, e, json);
  return 0;
}

int RunOccurrences(Args& args, bool json) {
  const int fileVersion = FileVersion(args);
  auto line = args.Option("--line");
  auto from = args.Option("--from");
  auto to = args.Option("--to");
  args.Done();
  if (!line) throw UsageError("missing --line TEXT-LINE");
  if (!from || !to) throw UsageError("missing --from DATE or --to DATE");
  const IsoDate f = ParseIsoDate(*from), l = ParseIsoDate(*to);
  const c_Date first(f.month, f.day, f.year), last(l.month, l.day, l.year);
  // Equal dates are allowed and check that single day.
  if (last < first) throw UsageError("--to must not be before --from");
  c_Event e;
  EventLineRead read;
  if (!ReadLine(*line, fileVersion, e, &read)) return 1;
  c_Date d(first);
  // Tests the day first, then leaves before stepping on, so both ends are included: from
  // 2026-03-01 to 2026-03-03 it checks the 1st, 2nd and 3rd and never moves to the 4th.
  while (true) {
    if (e.OccursOn(d)) {
      // The text is expanded anew for the day at hand, because its tokens can give a different
      // number in another year.
      const std::string text = Utf8(ExpandEventText(e, d));
      if (json)
        PrintJsonLine(Json{{"date", IsoText(d)}, {"text", text}});
      else
        std::printf("%s  %s\n", IsoText(d).c_str(), text.c_str());
    }
    if (d.GetDayNumber() >= last.GetDayNumber()) break;
    d.NextDay();
  }
  // A range without an occurrence prints nothing and still counts as success.
  return 0;
}

int RunEvent(Args& args) {
  const bool json = args.Flag("--json");
  // The verbs are written out here, in the chain below, in the closing error message and in the
  // usage text; a new verb needs an entry in all four.
  const std::string verb = args.Required(
      "a verb: add, edit, list, show, move, delete, export, suppress, acknowledged, reopen, line or occurrences");
  if (verb == "add") return RunEventAdd(args, json);
  if (verb == "edit") return RunEventEdit(args, json);
  if (verb == "list") return RunEventList(args, json);
  if (verb == "show") return RunEventShow(args, json);
  if (verb == "delete") return RunEventDelete(args, json);
  if (verb == "suppress") return RunEventSuppress(args, json);
  if (verb == "move") return RunEventMove(args, json);
  if (verb == "export") return RunEventExport(args, json);
  if (verb == "acknowledged") return RunEventAcknowledged(args, json);
  if (verb == "reopen") return RunEventReopen(args, json);
  if (verb == "line") return RunLine(args, json);
  if (verb == "occurrences") return RunOccurrences(args, json);
  throw UsageError("unknown verb \"" + Utf8(verb) +
                   "\" (add, edit, list, show, move, delete, export, suppress, acknowledged, reopen, line or occurrences)");
}

// The text comes in two pieces around kEventFieldOptions, which is a pointer and not a literal, so
// the compiler cannot join it to its neighbours. Wrapping the first piece in std::string makes the
// + operators work.
std::string EventUsage() {
  return std::string(
             "usage: korvel event add TEXT [OPTIONS] [--user NAME] [--json]\n"
             "       korvel event add --dialog [--on DATE] [--list NAME] [--user NAME]\n"
             "       korvel event edit ID [--text TEXT] [OPTIONS] [--dialog] [--user NAME] [--json]\n"
             "       korvel event edit ID ID... [--list NAME] [--group NAME|--no-group]\n"
             "                         [--lookahead N|--default-lookahead] [--yes] [--user NAME]\n"
             "       korvel event list [--on DATE] [--text WORD] [--list NAME] [--group NAME]\n"
             "                         [--alarms|--applications] [--obsolete [--before DATE]|--current]\n"
             "                         [--store-order] [--plugins] [--dialog] [--user NAME] [--json]\n"
             "       korvel event show ID [--user NAME] [--json]\n"
             "       korvel event move ID --up|--down|--before ID2|--after ID2 [--user NAME]\n"
             "       korvel event delete ID... [--yes] [--user NAME]\n"
             "       korvel event export ID... --to FILE [--user NAME]\n"
             "       korvel event suppress ID DATE [--remove] [--user NAME]\n"
             "       korvel event acknowledged [--dialog] [--user NAME] [--json]\n"
             "       korvel event reopen ID [--past] [--user NAME]\n"
             "       korvel event line TEXT-LINE [--file-version N] [--json]\n"
             "       korvel event occurrences --line TEXT-LINE --from DATE --to DATE\n"
             "                                [--file-version N] [--json]\n"
             "\n"
             "add: a new event in the user's events file; it prints the new event's id (--json:\n"
             "its record); --dialog opens the event definition dialog in a window on DATE instead\n"
             "and prints the new event's id (exit 1 on Cancel, 2 without a display).\n"
             "edit: changes the options given, the rest stays; --dialog opens the event definition\n"
             "dialog on the event in a window instead.  With several IDs it changes their list,\n"
             "group or lookahead, asking first on a terminal (--yes: without asking).\n"
             "OPTIONS of add and edit:\n") +
         kEventFieldOptions +
         "list: the user's events as the master event list shows them, by text (--store-order:\n"
         "in the store's order), through its filters: --on DATE (occurring that day), --text\n"
         "WORD (in any letter case), --list, --group, --alarms, --applications, --obsolete\n"
         "(over by --before DATE, default today), --current (not over); --plugins adds this\n"
         "year's plug-in events after them.  Each row: the first eight digits of the id, the\n"
         "next occurrence, the time, the text, the rule and the list.  --dialog opens the\n"
         "master event list in a window (on --on DATE).  show: every field of one event.\n"
         "An ID is the braced id or a start of its digits (4 or more) that only one event has;\n"
         "an unknown or shared one changes nothing (status 2, naming the candidates).\n"
         "move: one place up or down in the user's order, or before or after another event.\n"
         "delete: asks first on a terminal; --yes deletes without asking (needed without one).\n"
         "export: writes the events with their lists into an events archive.\n"
         "acknowledged: the acknowledged events that can be reopened, upcoming and past, under\n"
         "their day headings (--dialog: the reopen dialog).  reopen: takes the acknowledgement\n"
         "back (--past: of every past occurrence).\n"
         "suppress: the event does not occur on DATE (--remove: it occurs again).\n"
         "DATE: YYYY-MM-DD, today, tomorrow, yesterday, +3d, -2w, monday or next monday.\n"
         "line: every field of an events-file event line by its name, with the rule's\n"
         "summary and description.  Dates are YYYY-MM-DD (none for an empty day), the\n"
         "timestamp is UTC.\n"
         "occurrences: each date from --from through --to (YYYY-MM-DD) on which the event\n"
         "occurs, with its text as shown on that day (anniversary tokens expanded).\n"
         "--file-version N: the version of the file the line comes from (default 5; below\n"
         "4 the group column has one character, 0 for a file without a header).\n"
         "--json: JSON Lines; line gives one object with snake_case keys, occurrences\n"
         "one object per date with the keys date and text, list one object per event with\n"
         "the keys id, text, rule, time, list, group, alarm, lookahead (null: the default),\n"
         "obsolete, plugin and next.\n"
         "A line whose values cannot be used is reported on standard error (status 1).\n";
}

// Must stand before the command registration below, which takes its c_str(): objects in one source
// file are initialised from top to bottom. kEventFieldOptions lives in another source file but is
// a constant pointer to a literal, so it is already set when this runs.
const std::string kEventUsage = EventUsage();

}  // namespace

KORVEL_COMMAND("event", "the user's events: add, edit, list, show, delete, suppress; decode an event line",
               kEventUsage.c_str(), RunEvent);

}  // namespace korvel::cli
