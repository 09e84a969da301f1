// korvel ical: a user's events to and from iCalendar files, the language every other calendar
// (phones, web calendars, desktop calendars) reads and writes.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"
#include "host/reference/reference_host.h"
#include "library/ical/ical_export.h"
#include "library/ical/ical_import.h"
#include "library/ical/ical_text.h"
#include "library/plugins/plugin_events.h"
#include "platform/profile/replace_file.h"

namespace korvel::cli {
namespace {

constexpr int kDefaultWindowYears = 10;
// 64 << 20 is 64 * 1,048,576 = 67,108,864 bytes, the 64 MiB named in the message of
// ReadCalendarFile. A file of exactly this size still passes.
constexpr std::streamsize kMaxCalendarBytes = 64 << 20;  // far above any real calendar

// Both ends belong to the window, and from is not after to once MakeWindow has returned.
struct Window {
  c_Date from, to;
};

// The options as typed; an empty one means that MakeWindow picks the default. They are kept as
// text because the default start is the user's today, which is known only once the user has been
// opened.
struct WindowWords {
  std::optional<std::string> from, to;
};

// The words are taken before the user is opened; today is the user's.
WindowWords TakeWindow(Args& args) {
  WindowWords words{args.Option("--from"), args.Option("--to")};
  // The parsed date is dropped on purpose: the call is here so that a malformed date fails before
  // the user is opened. MakeWindow parses the same text again for its value.
  if (words.from) ParseIsoDate(*words.from);
  if (words.to) ParseIsoDate(*words.to);
  return words;
}

// --from (default today) through --to (default ten years on).
Window MakeWindow(const WindowWords& words, const c_Date& today) {
  const auto& from = words.from;
  const auto& to = words.to;
  Window w;
  w.from = today;
  if (from) {
    const IsoDate d = ParseIsoDate(*from);
    w.from = c_Date(d.month, d.day, d.year);
  }
  if (to) {
    const IsoDate d = ParseIsoDate(*to);
    w.to = c_Date(d.month, d.day, d.year);
  } else {
    // The default end is counted from the start of the window, not from today, and is held at
    // kLastYear when ten years on would pass it.
    const int year = std::min(w.from.GetYear() + kDefaultWindowYears, kLastYear);
    // The day is cut to the length of the month in the end year: a window from 2024-02-29 ends on
    // 2034-02-28, since 2034 has no 29 February.
    w.to = c_Date(w.from.GetMonth(), std::min(w.from.GetDay(), DaysInMonth(w.from.GetMonth(), year)), year);
  }
  // A past --to without --from is refused here too, because the start is then today. A window of
  // one day is allowed.
  if (w.to < w.from) throw UsageError("--to must not be before --from");
  return w;
}

// Used for the error text of NamedList. Each name brings its own opening quote and, after the
// first, the comma, which gives "Home", "Work"; with no list left to show the result is the bare
// word none.
std::string ListNames(c_EventStore& store) {
  std::string names;
  for (int i = 0; i < store.GetListCount(); ++i) {
    c_EventList* list = store.ListAt(i);
    if (list->GetDeleted()) continue;
    names += (names.empty() ? "\"" : ", \"") + Utf8(list->Name()) + "\"";
  }
  return names.empty() ? "none" : names;
}

// Does not return null: an unknown name throws, so callers can use the result without a test.
c_EventList* NamedList(c_EventStore& store, const std::string& name) {
  c_EventList* list = store.FindListByName(name.c_str(), true);
  if (!list) throw UsageError("no event list named \"" + Utf8(name) + "\" (the lists: " + ListNames(store) + ")");
  return list;
}

// A missing --user is passed on as an empty name. Access defaults to reading, so a caller that
// means to save has to ask for kChange itself.
bool OpenUser(korvel::host::ReferenceHost& host, const std::optional<std::string>& user, const char* verb,
              korvel::host::ReferenceHost::Access access = korvel::host::ReferenceHost::Access::kRead) {
  std::string error;
  if (host.Open(user.value_or(""), &error, access)) return true;
  std::cerr << "korvel ical " << verb << ": " << error << '\n';
  return false;
}

// The plug-ins' days in the window, as one-day items.
std::vector<ical::DayItem> PluginDays(korvel::host::ReferenceHost& host, const Window& w) {
  std::vector<ical::DayItem> items;
  auto& plugins = host.Plugins();
  if (plugins.EventCount() == 0) return items;
  c_EventStore pluginEvents, extra;
  std::vector<korvel::plugins::CollectedOccurrence> collected;
  // Plug-in days are collected by whole calendar years: a window from 2024-11-01 to 2026-02-01
  // asks for 2024, 2025 and 2026. The same stores and vector are handed over for each year, so a
  // year's occurrences are turned into items before the next call.
  for (int year = w.from.GetYear(); year <= w.to.GetYear(); ++year) {
    korvel::plugins::CollectPluginOccurrences(year, plugins.EventTable(), plugins.EventCount(), pluginEvents, extra,
                                              &collected);
    for (const auto& c : collected) {
      // Only records whose use is exactly 1 become items; any other value leaves the day out.
      if (c.record->use != 1) continue;
      const c_Date date(c.event->GetMonth(), c.event->GetDay(), c.event->GetYear());
      items.push_back({date, c.event->GetText(), c.plugin->name});
    }
  }
  return items;
}

// The calendar may go to standard output, so the summary, the skipped events and the errors all go
// to standard error; otherwise they would end up inside a piped calendar.
int RunExport(Args& args) {
  const auto user = args.Option("--user");
  const auto list = args.Option("--list");
  const bool plugins = args.Flag("--plugins");
  const WindowWords words = TakeWindow(args);
  const auto out = args.Next();
  args.Done();
  korvel::host::ReferenceHost host;
  if (!OpenUser(host, user, "export")) return 1;
  // Can only be made after OpenUser, because the default start comes from the host's today.
  const Window window = MakeWindow(words, host.Today());
  ical::ExportOptions options;
  options.from = window.from;
  options.to = window.to;
  // Points into the host's store, which lives until the function returns. Without --list the
  // option keeps its default and no single list is picked out.
  if (list) options.only = NamedList(host.Events(), *list);
  const ical::ExportResult result =
      ical::ExportCalendar(host.Events(), plugins ? PluginDays(host, window) : std::vector<ical::DayItem>{}, options);
  // The text is complete before the target is touched, so an unknown list name or a user that
  // cannot be opened leaves an existing output file as it was. No name and "-" both mean standard
  // output.
  if (out && *out != "-") {
    if (!korvel::platform::ReplaceFileContents(*out, result.text)) {
      std::cerr << "korvel ical export: cannot write " << *out << '\n';
      return 1;
    }
  } else {
    std::cout << result.text;
  }
  // The total is the sum of the two ways of writing an event: 12 exact and 3 listed print as 15
  // events exported. Skipped events are not in it; they are listed below with their reasons, and
  // the status stays 0.
  std::cerr << (result.exact + result.listed) << " events exported (" << result.exact << " by their rule, "
            << result.listed << " as their occurrences)";
  if (plugins) std::cerr << ", " << result.dayItems << " plug-in days";
  std::cerr << ".\n";
  for (const std::string& why : result.skipped) std::cerr << "not exported: " << why << '\n';
  return 0;
}

// Fills *text only on success; on failure it has already printed the reason, so the caller just
// returns.
bool ReadCalendarFile(const std::string& path, std::string* text) {
  struct stat st {};
  // Tested before opening, because opening a FIFO for reading would wait for a writer and a folder
  // has no calendar text to give.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::cerr << "korvel ical import: cannot read " << path << " (not a readable file)\n";
    return false;
  }
  if (st.st_size > kMaxCalendarBytes) {
    std::cerr << "korvel ical import: " << path << " is larger than 64 MiB; not a calendar this reads\n";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "korvel ical import: cannot read " << path << '\n';
    return false;
  }
  // Stream buffer iterators copy the bytes as they are, line ends and spaces included; the empty
  // braces stand for the end of the stream.
  text->assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

// The work runs in stages: read the file, open the user, turn the text into a plan, apply the plan
// to the store, save. The file is read first, so an unreadable one is refused without taking the
// user's lock.
int RunImport(Args& args) {
  const auto user = args.Option("--user");
  const auto list = args.Option("--list");
  const bool dryRun = args.Flag("--dry-run");
  const bool json = args.Flag("--json");
  const WindowWords words = TakeWindow(args);
  const std::string path = args.Required("the iCalendar file");
  args.Done();

  std::string text;
  if (!ReadCalendarFile(path, &text)) return 1;
  korvel::host::ReferenceHost host;
  // An import reads the events, changes them and saves them: it holds the user's lock
  // throughout, so that another writer's change is neither lost nor lost to it.
  if (!OpenUser(host, user, "import",
                dryRun ? korvel::host::ReferenceHost::Access::kRead : korvel::host::ReferenceHost::Access::kChange))
    return 1;
  const Window window = MakeWindow(words, host.Today());
  c_EventStore& store = host.Events();
  // An unknown --list throws here, before anything in the store has changed.
  c_EventList* chosen = list ? NamedList(store, *list) : nullptr;

  ical::ImportPlan plan;
  std::string error;
  // Reading works on the text and the window and fills only the plan; the store is not passed in,
  // so a refused file leaves it untouched.
  if (!ical::ReadCalendar(text, {window.from, window.to}, &plan, &error)) {
    std::cerr << "korvel ical import: " << path << ": " << error << "; nothing was imported\n";
    return 1;
  }
  // A list for the events: the one asked for, else the list their category names, else the
  // default list, else the first; a store without lists gets one.
  if (!chosen && !store.DefaultList() && store.GetListCount() == 0 && !dryRun) store.AddList("Events");
  // Gives the id of the list for a category, in the order described above. A category that names
  // no list falls through to the default list. GUID_NULL is left for a dry run on a store without
  // lists, where the AddList above is skipped.
  auto listFor = [&](const std::string& category) -> GUID {
    if (chosen) return chosen->Id();
    if (!category.empty())
      if (c_EventList* named = store.FindListByName(category.c_str(), true)) return named->Id();
    if (c_EventList* d = store.DefaultList()) return d->Id();
    return store.GetListCount() > 0 ? store.ListAt(0)->Id() : GUID_NULL;
  };
  const ical::ImportCounts counts = ical::ApplyImport(store, plan, listFor, dryRun);
  // SaveEvents stands last so that it runs only when the conditions before it hold: a dry run, or
  // an import where nothing was created or updated, does not write the file. A failed save returns
  // before the summary, so no counts are printed for events that were not kept.
  if (!dryRun && (counts.created || counts.updated) && !host.SaveEvents()) {
    std::cerr << "korvel ical import: could not write the events file\n";
    return 1;
  }
  if (json) {
    // In JSON, skipped is the array of reasons; the text form prints their number first and then
    // one line per reason.
    Json skipped = Json::array();
    for (const std::string& why : plan.skipped) skipped.push_back(why);
    PrintJsonLine(Json{{"file", path},
                       {"dry_run", dryRun},
                       {"vevents", plan.vevents},
                       {"created", counts.created},
                       {"updated", counts.updated},
                       {"unchanged", counts.unchanged},
                       {"refused", counts.refused},
                       {"expanded", plan.expanded},
                       {"skipped", skipped}});
  } else {
    std::printf("%s%d created, %d updated, %d unchanged", dryRun ? "(dry run) " : "", counts.created, counts.updated,
                counts.unchanged);
    // Mentioned only when there are some, while the JSON object always has the refused key.
    if (counts.refused) std::printf(", %d refused", counts.refused);
    std::printf("; %d of %d entries expanded into one-date events; %zu skipped.\n", plan.expanded, plan.vevents,
                plan.skipped.size());
    for (const std::string& why : plan.skipped) std::printf("skipped: %s\n", why.c_str());
  }
  return 0;
}

int RunICal(Args& args) {
  const std::string verb = args.Required("a verb: export or import");
  if (verb == "export") return RunExport(args);
  if (verb == "import") return RunImport(args);
  throw UsageError("unknown verb \"" + verb + "\" (export or import)");
}

}  // namespace

KORVEL_COMMAND("ical", "export the events to an iCalendar file, or import one",
               "usage: korvel ical export [--user NAME] [--list NAME] [--from DATE] [--to DATE] [--plugins] [OUT.ics]\n"
               "       korvel ical import FILE.ics [--user NAME] [--list NAME] [--from DATE] [--to DATE]\n"
               "                          [--dry-run] [--json]\n"
               "\n"
               "export: writes the user's events (or one list's) as iCalendar to OUT.ics, or to\n"
               "standard output. A rule that iCalendar can say is written as its rule; any other\n"
               "(shifts, weekend rules) as its occurrences from --from (default today) to --to\n"
               "(default ten years on). --plugins adds the plug-ins' holidays in that window as\n"
               "one-day events. A summary goes to standard error.\n"
               "import: reads FILE.ics into the user's events. Rules Korvel has become rules; others\n"
               "become one-date events for their occurrences in the window. Events go into --list,\n"
               "else the list their category names, else the default list. Importing a file again\n"
               "changes only what changed in it. --dry-run changes nothing and says what would\n"
               "happen; --json prints the summary as one JSON object (keys file, dry_run, vevents,\n"
               "created, updated, unchanged, refused, expanded, skipped).\n"
               "A file that cannot be read as iCalendar is refused whole (status 1).\n",
               RunICal);

}  // namespace korvel::cli
