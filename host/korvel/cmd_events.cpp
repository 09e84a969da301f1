// korvel events: look into an events file without a calendar window -- its lists, groups and
// events, or every occurrence of its events in a range of dates.
#include <cstdio>
#include <iostream>
#include <string>

#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"
#include "library/events/event_store.h"
#include "library/events/events_file.h"
#include "library/events/rule_text.h"

namespace korvel::cli {
namespace {

std::string Guid(const GUID& id) {
  // The extra element holds the terminating zero, which the conversion to std::string on return
  // relies on; sizeof text counts it too.
  char text[kGuidTextLength + 1];
  StringFromGUID2(id, text, sizeof text);
  return text;
}

std::string Iso(const c_Date& d) { return FormatIsoDate(d.GetYear(), d.GetMonth(), d.GetDay()); }

// The events file as the calendar reads it (no import, nothing purged).  The store reads the
// ".evt" file of a name, so another extension would silently read a different file.
bool LoadFile(const std::string& path, c_EventStore& store) {
  // A wrong extension is a mistake in the command line and throws; an unusable file is reported
  // below and gives false, which both callers turn into status 1.
  if (!HasExtension(path, ".evt")) throw UsageError("the events file must have the extension .evt: " + path);
  // A folder, random bytes or a FIFO must not pass for an empty store.
  if (const std::string problem = EventsFileProblem(path); !problem.empty()) {
    std::cerr << "korvel events: cannot use " << path << " as an events file: " << problem << "\n";
    return false;
  }
  store.Load(path.c_str(), c_EventStore::kLoadEventsFile, false, false);
  return true;
}

// The name of the list an event belongs to, as the calendar shows it; "" when none.
std::string ListName(c_EventStore& store, const c_Event& e) {
  c_EventList* list = store.FindListByGuid(&e.GetListId(), false);
  return list ? list->Name() : std::string();
}

int RunList(Args& args, bool json) {
  const std::string path = args.RequiredPath("the events file");
  args.Done();
  // Declared before the store, so it is destroyed after it: the store is given this table's
  // address and must not outlive it. The table has to be set before LoadFile, because the load is
  // what fills the groups printed further down.
  c_EventGroupTable groups;
  c_EventStore store;
  store.SetGroupTable(&groups);
  if (!LoadFile(path, store)) return 1;
  // Rows are compared with this by address, not by name, so a second list of the same name is not
  // marked. When there is no default list the pointer is null and no row gets the mark.
  const c_EventList* defaultList = store.DefaultList();
  for (int i = 0; i < store.GetListCount(); ++i) {
    // The index printed is the position in the store. Unlike ListNames in korvel ical, this loop
    // does not test GetDeleted().
    c_EventList* list = store.ListAt(i);
    const std::string name = Utf8(list->Name());
    if (json)
      PrintJsonLine(Json{{"kind", "list"}, {"index", i}, {"id", Guid(list->Id())}, {"name", name},
                         {"default", list == defaultList}});
    else
      std::printf("list   %2d  %s  %s%s\n", i, Guid(list->Id()).c_str(), name.c_str(),
                  list == defaultList ? "  (default)" : "");
  }
  for (const auto& g : groups) {
    if (json)
      PrintJsonLine(Json{{"kind", "group"}, {"id", g.id}, {"name", Utf8(g.name)}});
    else
      std::printf("group  %2d  %s\n", g.id, Utf8(g.name).c_str());
  }
  // The events form a chain that ends in null; they come out in the store's order, not by date.
  for (c_Event* e = store.GetHead(); e; e = e->GetNext()) {
    const std::string text = Utf8(e->GetText());
    const std::string description = Utf8(RuleDescription(*e));
    if (json) {
      // The suppressed dates appear in the JSON form only, as ISO dates; an event without any gets
      // an empty array rather than a missing key.
      Json suppressed = Json::array();
      for (int k = 0; k < e->GetSuppressedCount(); ++k) suppressed.push_back(Iso(c_Date(e->GetSuppressedDate(k))));
      // A group id of 0 is written as null, so a reader can tell "no group" from a real id.
      PrintJsonLine(Json{{"kind", "event"},
                         {"id", Guid(e->Id())},
                         {"list", Utf8(ListName(store, *e))},
                         {"group", e->GetGroupId() ? Json(e->GetGroupId()) : Json(nullptr)},
                         {"text", text},
                         {"description", description},
                         {"suppressed", suppressed}});
    } else {
      // The format puts nothing between text and description, so any space between the two has to
      // come from the description itself.
      std::printf("event  %s  %s  %s%s\n", Guid(e->Id()).c_str(), Utf8(ListName(store, *e)).c_str(),
                  text.c_str(), description.c_str());
    }
  }
  return 0;
}

int RunOccurrences(Args& args, bool json) {
  auto from = args.Option("--from");
  auto to = args.Option("--to");
  const std::string path = args.RequiredPath("the events file");
  args.Done();
  // Has to come before the next line, which dereferences both options.
  if (!from || !to) throw UsageError("missing --from DATE or --to DATE");
  const IsoDate f = ParseIsoDate(*from), l = ParseIsoDate(*to);
  // c_Date takes month, day, year, while FormatIsoDate takes year, month, day: 2024-03-05 is built
  // here as c_Date(3, 5, 2024).
  const c_Date first(f.month, f.day, f.year), last(l.month, l.day, l.year);
  // Equal dates pass and give a single day. The loop below relies on this check, since it handles
  // its first day before it looks at the end.
  if (last < first) throw UsageError("--to must not be before --from");
  c_EventStore store;
  if (!LoadFile(path, store)) return 1;
  // The end is tested after the day has been handled, so the last day is included and d never
  // moves past it. From 2024-02-28 to 2024-03-01 the body runs three times: for the 28th, the 29th
  // and the 1st.
  for (c_Date d(first);; d.NextDay()) {
    // The whole chain is walked again for each day, which gives date order across days and the
    // store's order within one day.
    for (c_Event* e = store.GetHead(); e; e = e->GetNext()) {
      if (!e->OccursOn(d)) continue;
      const std::string list = Utf8(ListName(store, *e));
      // Expanded anew for each date, because the text shown may depend on the day it is shown on.
      const std::string text = Utf8(ExpandEventText(*e, d));
      if (json)
        PrintJsonLine(Json{{"date", Iso(d)}, {"list", list}, {"text", text}, {"id", Guid(e->Id())}});
      else
        std::printf("%s  %s  %s\n", Iso(d).c_str(), list.c_str(), text.c_str());
    }
    if (d.GetDayNumber() >= last.GetDayNumber()) break;
  }
  return 0;
}

int RunEvents(Args& args) {
  const bool json = args.Flag("--json");
  const std::string verb = args.Required("a verb: list or occurrences");
  if (verb == "list") return RunList(args, json);
  if (verb == "occurrences") return RunOccurrences(args, json);
  throw UsageError("unknown verb \"" + Utf8(verb) + "\" (list or occurrences)");
}

}  // namespace

KORVEL_COMMAND("events", "show the lists, groups and events of an events file, or their occurrences",
               "usage: korvel events list FILE.evt [--json]\n"
               "       korvel events occurrences FILE.evt --from DATE --to DATE [--json]\n"
               "\n"
               "list: one line per event list (index, id, name, the default marked), per group\n"
               "(id, name) and per event (id, list, text and the description of its rule).\n"
               "occurrences: every occurrence of every event from --from through --to\n"
               "(YYYY-MM-DD), in date order: the date, the event's list and its text as shown on\n"
               "that day.\n"
               "--json: JSON Lines; list gives objects with \"kind\" list, group or event,\n"
               "occurrences one object per occurrence with the keys date, list, text and id.\n"
               "A file that cannot be read is reported on standard error (status 1).\n",
               RunEvents);

}  // namespace korvel::cli
