// korvel list: the user's event lists -- show them, add, rename and delete one -- with the rules
// of the event-list dialogs.
#include <cstdio>
#include <iostream>

#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/event_add.h"
#include "host/korvel/output.h"
#include "host/korvel/terminal.h"
#include "host/korvel/user_files.h"
#include "library/events/list_rules.h"
#include "library/frame/library_state.h"
#include "library/settings/string_tables.h"

namespace korvel::cli {
namespace {

using korvel::host::ReferenceHost;

// Finds a list or prints the known names and returns null, which callers turn into status 1.
// NamedList in korvel ical throws instead, so here the result has to be tested.
c_EventList* Named(c_EventStore& store, const std::string& name) {
  if (c_EventList* list = store.FindListByName(name.c_str(), true)) return list;
  std::string known;
  for (const c_EventList* l : ShownLists(store)) known += (known.empty() ? "" : ", ") + Utf8(l->Name());
  std::cerr << "korvel list: no event list named \"" << Utf8(name) << "\" (the lists: "
            << (known.empty() ? "none" : known) << ")\n";
  return nullptr;
}

// The last step of add, rename and delete: marks the store as changed, writes it, and prints the
// done line only if the write worked. The result is the exit status, so callers return it
// directly.
int Saved(ReferenceHost& host, const std::string& done) {
  host.Events().SetDirty(1);
  if (!host.SaveEvents()) {
    std::cerr << "korvel list: could not write the events file; it is unchanged\n";
    return 1;
  }
  std::printf("%s\n", Utf8(done).c_str());
  return 0;
}

int RunList(Args& args) {
  const bool json = args.Flag("--json");
  const bool yes = args.Flag("--yes");
  const auto user = args.Option("--user");
  const auto moveTo = args.Option("--move-to");
  const std::string verb = args.Next().value_or("show");
  ReferenceHost host;
  if (verb == "show") {
    args.Done();
    if (!OpenUser(host, user, "list", ReferenceHost::Access::kRead)) return 1;
    // Rows are matched to the default list by address; with no default list the pointer is null
    // and no row is marked.
    const c_EventList* defaultList = host.Events().DefaultList();
    for (const c_EventList* l : ShownLists(host.Events())) {
      if (json)
        PrintJsonLine(Json{{"name", Utf8(l->Name())}, {"id", GuidText(l->Id())}, {"default", l == defaultList}});
      else
        std::printf("%s%s\n", Utf8(l->Name()).c_str(), l == defaultList ? "  (default)" : "");
    }
    return 0;
  }
  if (verb != "add" && verb != "rename" && verb != "delete")
    throw UsageError("unknown verb \"" + Utf8(verb) + "\" (show, add, rename or delete)");
  const std::string name = args.Required("the list's name");
  // Only rename takes a second name. For the other verbs it stays empty and is not used.
  const std::string newName = verb == "rename" ? args.Required("the new name") : "";
  args.Done();
  // Checked before the user is opened for changing, so the wrong combination ends without touching
  // the user's files.
  if (moveTo && verb != "delete") throw UsageError("--move-to goes with delete");
  if (!OpenUser(host, user, "list", ReferenceHost::Access::kChange)) return 1;
  CopyIn(host.Context());
  c_TerminalMessages messages("list", yes);
  c_EventStore& store = host.Events();
  // The user's own wording from the settings; CreateEventList and RenameEventList both receive it
  // along with the name.
  const std::string allEvents = host.Settings().texts.Get(TextSettings::AllEventsText);
  if (verb == "add") {
    // A false result leaves before Saved, so a refused name writes nothing; rename below works the
    // same way.
    if (!CreateEventList(store, name, allEvents, true, host.MainWindow())) return 1;
    return Saved(host, "added the event list \"" + name + "\"");
  }
  c_EventList* list = Named(store, name);
  if (!list) return 1;
  if (verb == "rename") {
    if (!RenameEventList(store, list, newName, allEvents, true, host.MainWindow())) return 1;
    return Saved(host, "renamed the event list \"" + name + "\" to \"" + newName + "\"");
  }
  // Stays null without --move-to. DeleteEventList is told separately, through moveTo.has_value(),
  // whether the events are to be moved, and without that they go with the list.
  c_EventList* target = nullptr;
  if (moveTo) {
    // The target is looked up before the question is put, so a misspelt name fails without asking.
    // Nothing has been changed yet, and answering no ends with status 1.
    target = Named(store, *moveTo);
    if (!target) return 1;
    if (!Confirm("list", "Delete the event list \"" + name + "\" and move its events to \"" + *moveTo + "\"?", yes))
      return 1;
  }
  // Only the result Deleted goes on to the save; anything else, such as the refusal for the only
  // list, returns with the file as it was.
  if (DeleteEventList(store, list, moveTo.has_value(), target, true, host.MainWindow()) != ListDeleteResult::Deleted)
    return 1;
  // The events file keeps deleted list records but has no column for the mark, so the record
  // would come back as a live list when the file is read again; the name the store gives a
  // deleted record in a mirror marks it, and the host reads that name as deleted.
  list->SetName(kDeletedMarker);
  // Uses the name from the command line, because the record itself carries the marker by now.
  return Saved(host, "deleted the event list \"" + name + "\"");
}

}  // namespace

KORVEL_COMMAND("list", "the user's event lists: show, add, rename or delete one",
               "usage: korvel list [show] [--user NAME] [--json]\n"
               "       korvel list add NAME [--user NAME]\n"
               "       korvel list rename NAME NEW-NAME [--user NAME]\n"
               "       korvel list delete NAME [--move-to OTHER] [--yes] [--user NAME]\n"
               "\n"
               "show: the lists, the default one marked.  add and rename check the name as the\n"
               "event-list dialog does (not blank, not a duplicate, at most 255 characters).\n"
               "delete: refused for the only list; without --move-to the list's events are\n"
               "deleted with it.  It asks first on a terminal; --yes answers yes (needed without\n"
               "a terminal).\n",
               RunList);

}  // namespace korvel::cli
