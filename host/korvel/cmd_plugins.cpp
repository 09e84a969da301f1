// korvel plugins: the registered plug-ins -- list them, register or unregister one, and ask one
// for its events' occurrences in a year or its day information for a date, as the host does.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "common/date.h"
#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"
#include "host/korvel/windowed.h"
#include "host/plugins/plugin_host.h"
#include "host/reference/day_info.h"
#include "host/reference/reference_host.h"
#include "library/plugins/configure_plugins.h"
#include "platform/component/server.h"
#include "platform/registry/registry.h"

namespace korvel::cli {
namespace {

using component::c_Bstr;
using host::c_PluginHost;
using host::LoadedPlugin;

// Each verb of the command has its own runner, and RunPlugins picks it once the registry has
// proved readable. A runner first takes its arguments and calls args.Done(), then does its work.
// Those that question plug-ins own a c_PluginHost, load it, and use the LoadedPlugin pointers from
// Find while that host is in scope. A plug-in's events and info interfaces may each be null, so
// they are tested before use. Results go to standard output and problems to standard error, which
// keeps the JSON Lines output free of other text.
void ReportProblems(const std::vector<std::string>& problems) {
  for (const auto& p : problems) std::cerr << "korvel plugins: " << p << '\n';
}

// The module file registered for a program identifier; "" when unknown.
std::string ModuleOf(const std::string& progId) {
  // The path is found in two steps: the program identifier gives the class id, and the class id in
  // text form names the registry key to read. A failure at either step gives the same empty
  // answer, which RunList shows as "-" or null.
  CLSID clsid;
  if (FAILED(component::ClassFromProgId(progId, &clsid))) return "";
  char id[kGuidTextLength + 1];
  StringFromGUID2(clsid, id, sizeof id);
  registry::c_RegKey key;
  std::string path;
  // The null value name asks for the key's default value, where an in-process COM server's module
  // path is registered.
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + id + "\\InprocServer32").c_str(),
                    0, KEY_READ, key.out()) != ERROR_SUCCESS ||
      !registry::ReadString(key.get(), nullptr, &path))
    return "";
  return path;
}

// Makes "no value" distinct from text in the JSON records: an unknown module becomes null, not "".
Json Nullable(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

// Prints one row for each registered plug-in, loaded or not, so that a plug-in which failed to
// load can still be seen. The list is read after Load, so it also holds whatever loading may have
// added to it.
int RunList(Args& args, bool json) {
  args.Done();
  c_PluginHost host;
  std::vector<std::string> problems = host.Load();
  const auto rows = plugins::RegisteredPlugins();
  // With --json an empty list prints no record and no notice; a reader simply gets zero lines.
  if (rows.empty() && !json) std::printf("No plug-ins are registered.\n");
  if (!json && !rows.empty())
    std::printf("%-18s %-32s %-22s %6s %5s  %s\n", "NAME", "PROGRAM ID", "DISPLAY NAME", "EVENTS",
                "INFOS", "MODULE");
  for (const auto& row : rows) {
    const LoadedPlugin* p = host.Find(row.name);
    // Both counts start at 0 because the calls are skipped for a plug-in that is not loaded or
    // lacks the interface. Such a row then shows 0 events and 0 infos.
    SHORT events = 0, infos = 0;
    if (p && p->events) p->events->GetNumberOfEvents(&events);
    if (p && p->info) p->info->GetNumberOfInfos(&infos);
    const std::string module = ModuleOf(row.progId);
    const std::string display = p ? Utf8(p->displayName) : "";
    // A registered plug-in that is not loaded has "loaded" false and a null display name in JSON;
    // in the table the name column says "(not loaded)".
    if (json) {
      PrintJsonLine(Json{{"name", row.name},
                         {"prog_id", row.progId},
                         {"display_name", p ? Json(display) : Json(nullptr)},
                         {"module", Nullable(module)},
                         {"events", events},
                         {"infos", infos},
                         {"setup", p && p->setup},
                         {"loaded", p != nullptr}});
    } else {
      std::printf("%-18s %-32s %-22s %6d %5d  %s\n", row.name.c_str(), row.progId.c_str(),
                  p ? display.c_str() : "(not loaded)", events, infos,
                  module.empty() ? "-" : module.c_str());
    }
  }
  // Load problems come after the table so that they do not break it up, and they do not change the
  // exit status.
  ReportProblems(problems);
  return 0;
}

// Finds out what a module added by comparing the plug-in list from before the registration with
// the one after it. With A listed before and A and B after, only B is reported.
int RunRegister(Args& args) {
  const std::string path = args.RequiredPath("the plug-in module file");
  args.Done();
  // This copy must be taken before RegisterPluginModule, or no row could be recognised as new.
  const auto before = plugins::RegisteredPlugins();
  // An empty string means success; otherwise the text is the reason, printed as it is.
  const std::string why = host::RegisterPluginModule(path);
  if (!why.empty()) {
    std::cerr << "korvel plugins: " << why << '\n';
    return 1;
  }
  bool named = false;
  for (const auto& row : plugins::RegisteredPlugins()) {
    bool known = false;
    // A row counts as known only if both name and program id match, so a name that now points to
    // another program id is reported as registered.
    for (const auto& old : before) known = known || (old.name == row.name && old.progId == row.progId);
    if (!known) {
      std::printf("registered %s (%s)\n", row.name.c_str(), row.progId.c_str());
      named = true;
    }
  }
  // Reached when the list gained nothing, for instance when the module was registered already; the
  // path is then all there is to report.
  if (!named) std::printf("registered %s\n", path.c_str());
  return 0;
}

int RunUnregister(Args& args) {
  const std::string name = args.Required("the plug-in name");
  args.Done();
  // As with registration, an empty reason means success. The name is handed over without loading
  // the plug-in, so one that cannot be loaded can still be named here.
  const std::string why = host::UnregisterPluginByName(name);
  if (!why.empty()) {
    std::cerr << "korvel plugins: " << why << '\n';
    return 1;
  }
  std::printf("unregistered %s\n", name.c_str());
  return 0;
}

// Loads the plug-ins and finds one by name; null (with the reason on standard error) if absent.
const LoadedPlugin* FindLoaded(c_PluginHost& host, const std::string& name) {
  // The load problems are printed before the lookup, so the reason a plug-in failed to load stands
  // above the message that it is missing. The host belongs to the caller and must outlive the
  // returned pointer.
  ReportProblems(host.Load());
  const LoadedPlugin* p = host.Find(name);
  if (!p) std::cerr << "korvel plugins: no plug-in named \"" << Utf8(name) << "\" is loaded\n";
  return p;
}

// Prints every occurrence of each of the plug-in's events in one year. An absent plug-in gives
// exit status 1; one that is loaded but has no events gives 0.
int RunOccurrences(Args& args, bool json) {
  const std::string name = args.Required("the plug-in name");
  int year;
  if (auto y = args.Option("--year")) {
    // An explicit year must lie in 1 to 9000; without the option the year of today's date is used.
    year = static_cast<int>(ParseInteger(*y, 1, 9000, "year"));
  } else {
    c_Date today;
    today.SetToday();
    year = today.GetYear();
  }
  args.Done();
  c_PluginHost host;
  const LoadedPlugin* p = FindLoaded(host, name);
  if (!p) return 1;
  if (!p->events) {
    std::cerr << "korvel plugins: " << p->name << " has no events\n";
    return 0;
  }
  SHORT count = 0;
  p->events->GetNumberOfEvents(&count);
  if (!json) std::printf("%s, %d\n", Utf8(p->displayName).c_str(), year);
  for (SHORT i = 0; i < count; ++i) {
    c_Bstr eventName;
    p->events->GetEventName(i, eventName.out());
    const std::string text = Utf8(eventName.Text());
    std::vector<plugins::Occurrence> occurrences;
    bool timeValid = false;
    // False means that this event has nothing in the year. Text output says so, while JSON output
    // has no record for it, and the loop goes on with the next event.
    if (!host::ReadOccurrences(p->events, i, year, &occurrences, &timeValid)) {
      if (!json) std::printf("  %2d  %-28s (none in %d)\n", i, text.c_str(), year);
      continue;
    }
    for (const auto& o : occurrences) {
      // The day carries the time as its fraction: 20.75 is day 20 at three quarters of the day.
      // The cast cuts the fraction off.
      const int whole = static_cast<int>(o.day);
      // The plug-in supplies these numbers, so they are checked before a c_Date is made from them.
      // February 30 or a day of 0.5, which cuts to 0, is reported and skipped, and the remaining
      // occurrences are still printed.
      if (o.month < 1 || o.month > 12 || whole < 1 || whole > DaysInMonth(o.month, year)) {
        std::cerr << "korvel plugins: " << p->name << " event " << i
                  << " gave a date that does not exist (month " << o.month << ", day " << o.day
                  << ")\n";
        continue;
      }
      // The date is built from the whole day only. Taking 4.5 from its day number gives midnight
      // as a Julian date, and the fraction is added to that: 20.75 adds 0.75, which is 18:00.
      c_Date date(o.month, whole, year);
      const std::string iso = FormatIsoDate(year, o.month, whole);
      // The fraction is the time of day in universal time; the day starts at Julian day .5.
      const double julianDateUt = date.GetDayNumber() - 4.5 + (o.day - whole);
      // timeValid is read once per event and holds for all its occurrences. Without it the instant
      // stays empty, which becomes null in JSON.
      const std::string instant = timeValid ? FormatUtcInstant(julianDateUt) : "";
      if (json) {
        PrintJsonLine(Json{{"plugin", p->name},
                           {"event", i},
                           {"name", text},
                           {"year", year},
                           {"month", o.month},
                           {"day", o.day},
                           {"date", iso},
                           {"instant", Nullable(instant)}});
      } else if (timeValid) {
        // Characters 11 to 15 of the instant are its hours and minutes, after the ten-character
        // date and a separator. This branch needs timeValid, because substr(11) on the empty
        // instant would throw.
        std::printf("  %2d  %-28s %s  %s UTC\n", i, text.c_str(), iso.c_str(),
                    instant.substr(11, 5).c_str());
      } else {
        std::printf("  %2d  %-28s %s\n", i, text.c_str(), iso.c_str());
      }
    }
  }
  return 0;
}

// Asks each information item of one plug-in about a single date. The two required arguments are
// taken in the order of the usage line, name first and then date.
int RunDayInfo(Args& args, bool json) {
  const std::string name = args.Required("the plug-in name");
  const IsoDate date = ParseIsoDate(args.Required("the date (YYYY-MM-DD)"));
  args.Done();
  c_PluginHost host;
  const LoadedPlugin* p = FindLoaded(host, name);
  if (!p) return 1;
  if (!p->info) {
    std::cerr << "korvel plugins: " << p->name << " has no day information\n";
    return 0;
  }
  const std::string iso = FormatIsoDate(date.year, date.month, date.day);
  SHORT count = 0;
  p->info->GetNumberOfInfos(&count);
  for (SHORT i = 0; i < count; ++i) {
    // Both strings are made anew in each round, so text from one item cannot show up under the
    // next.
    c_Bstr itemName, text;
    p->info->GetInfoName(i, itemName.out());
    // Any success code counts as an answer, even with empty text. JSON keeps the two cases apart:
    // "" for an empty answer, null for a failed call.
    const bool has = SUCCEEDED(p->info->GetDayInfo(i, static_cast<SHORT>(date.month),
                                                   static_cast<SHORT>(date.day),
                                                   static_cast<SHORT>(date.year), text.out()));
    const std::string item = Utf8(itemName.Text());
    const std::string body = Utf8(text.Text());
    if (json) {
      PrintJsonLine(Json{{"plugin", p->name},
                         {"info", i},
                         {"name", item},
                         {"date", iso},
                         {"text", has ? Json(body) : Json(nullptr)}});
    } else {
      // Only the text output goes through PlainDayInfo, which is told whether standard output is a
      // terminal; JSON carries the body without that step.
      std::printf("%s, %s: %s\n", item.c_str(), iso.c_str(),
                  has ? korvel::host::PlainDayInfo(body, ::isatty(STDOUT_FILENO)).c_str() : "(nothing)");
    }
  }
  return 0;
}

// The dialog "Day Information and Plugins" over the user's plug-ins, in a real window; closing it
// hands the changes to the plug-ins and rewrites the plug-in part of the user's settings file.
int RunConfigure(Args& args) {
  const auto user = args.Option("--user");
  args.Done();
  host::ReferenceHost host;
  std::string error;
  if (!host.Open(user.value_or(""), &error)) {
    std::cerr << "korvel plugins: " << error << '\n';
    return 1;
  }
  ReportProblems(host.PluginProblems());
  // The lambda uses the host by reference, so the host is declared outside it and lives until the
  // window has closed. RunInWindow's result is the exit status.
  return RunInWindow("plugins configure", [&] {
    plugins::ConfigurePlugins(host.MainWindow(), host.Context(), nullptr);
  });
}

// A registry file that cannot be read would look like one without plug-ins; say so instead.
bool RegistryReadable() {
  // A null subkey opens the root key itself, so the test does not depend on any plug-in entry
  // being there. An empty but readable registry passes.
  registry::c_RegKey root;
  LONG rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_READ, root.out());
  if (rc == ERROR_SUCCESS) return true;
  std::cerr << "korvel plugins: the registry file " << registry::FilePath()
            << (rc == ERROR_BADDB ? " is damaged; it is left as it is\n" : " cannot be read\n");
  return false;
}

int RunPlugins(Args& args) {
  const bool json = args.Flag("--json");
  const std::string verb =
      args.Required("a verb (list, register, unregister, occurrences, dayinfo, configure)");
  // This has to come before every verb, since each of them works on the registry's plug-in list.
  if (!RegistryReadable()) return 1;
  if (verb == "list") return RunList(args, json);
  if (verb == "register") return RunRegister(args);
  if (verb == "unregister") return RunUnregister(args);
  if (verb == "occurrences") return RunOccurrences(args, json);
  if (verb == "dayinfo") return RunDayInfo(args, json);
  if (verb == "configure") return RunConfigure(args);
  throw UsageError("unknown verb \"" + Utf8(verb) + "\"");
}

}  // namespace

// The JSON field names listed here are those written by RunList, RunOccurrences and RunDayInfo;
// change them together.
KORVEL_COMMAND("plugins", "list, register and ask the plug-ins",
               "usage: korvel plugins list [--json]\n"
               "       korvel plugins register PATH\n"
               "       korvel plugins unregister NAME\n"
               "       korvel plugins occurrences NAME [--year YEAR] [--json]\n"
               "       korvel plugins dayinfo NAME YYYY-MM-DD [--json]\n"
               "       korvel plugins configure [--user NAME]\n"
               "\n"
               "list         the plug-ins of the registry's plug-in list, created as the host\n"
               "             creates them: name, program id, display name, events, items, module\n"
               "register     runs the module's self-registration (PATH: a plug-in module file)\n"
               "unregister   removes the plug-in listed as NAME (e.g. KVEasterPlugin)\n"
               "occurrences  each event's occurrences in YEAR (default: this year); the time in\n"
               "             UTC when the event carries one\n"
               "dayinfo      the day-information texts of each item for the date\n"
               "configure    opens \"Day Information and Plugins\" (a display is needed) for the\n"
               "             default user or NAME; closing it saves the changes\n"
               "\n"
               "  --json   JSON Lines.  occurrences: plugin, event, name, year, month, day (with\n"
               "           its fraction of the day), date, instant (UTC, null without a time);\n"
               "           dayinfo: plugin, info, name, date, text (null: nothing that day);\n"
               "           list: name, prog_id, display_name, module, events, infos, setup, loaded\n"
               "\n"
               "On a machine whose registry has no plug-in list yet, the plug-ins installed\n"
               "beside the program are registered first.\n",
               RunPlugins);

}  // namespace korvel::cli
