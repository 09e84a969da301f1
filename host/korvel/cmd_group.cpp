// korvel group: the user's event groups -- show them, add and delete one -- with the rules of
// the group dialogs.
#include <cstdio>
#include <iostream>

#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"
#include "host/korvel/terminal.h"
#include "host/korvel/user_files.h"
#include "library/events/group_rules.h"
#include "library/frame/library_state.h"
#include "library/settings/font_settings.h"

namespace korvel::cli {
namespace {

using korvel::host::ReferenceHost;

// The verb and its words are checked before the user is opened, so a usage error leaves the user's
// files alone. Show opens for reading and returns early; add and delete open for changing, work on
// the tables in memory, and reach the file only through SaveEvents at the end.
int RunGroup(Args& args) {
  const bool json = args.Flag("--json");
  const bool yes = args.Flag("--yes");
  const auto user = args.Option("--user");
  const std::string verb = args.Next().value_or("show");
  ReferenceHost host;
  if (verb == "show") {
    args.Done();
    if (!OpenUser(host, user, "group", ReferenceHost::Access::kRead)) return 1;
    for (const c_EventGroup& g : host.Groups()) {
      if (json) PrintJsonLine(Json{{"name", Utf8(g.name)}, {"id", g.id}});
      else std::printf("%s\n", Utf8(g.name).c_str());
    }
    return 0;
  }
  if (verb != "add" && verb != "delete") throw UsageError("unknown verb \"" + Utf8(verb) + "\" (show, add or delete)");
  const std::string name = args.Required("the group's name");
  args.Done();
  if (!OpenUser(host, user, "group", ReferenceHost::Access::kChange)) return 1;
  CopyIn(host.Context());
  // Kept as a named local so that it lives until the function returns, across the calls that may
  // ask or report. It is also the only place that receives --yes.
  c_TerminalMessages messages("group", yes);
  c_EventGroupTable& groups = host.Groups();
  if (verb == "add") {
    // The template supplies the other fields, with its font taken from the date number setting;
    // only the name comes from the command line.
    c_EventGroup group = NewGroupTemplate(host.Settings().fonts.FormatFont(FontSettings::DateNumber));
    group.name = name;
    if (AddNewGroup(groups, group, nullptr, host.Events(), nullptr, host.MainWindow()) == 0) return 1;
  } else {
    // -1 stands for "not found". The loop does not stop at a match, so with equal names the last
    // one is taken: for groups A, B, A and the name A, index becomes 2.
    int index = -1;
    for (size_t i = 0; i < groups.size(); ++i)
      if (groups[i].name == name) index = static_cast<int>(i);
    if (index < 0) {
      std::string known;
      for (const c_EventGroup& g : groups) known += (known.empty() ? "" : ", ") + Utf8(g.name);
      std::cerr << "korvel group: no event group named \"" << Utf8(name) << "\" (the groups: "
                << (known.empty() ? "none" : known) << ")\n";
      return 1;
    }
    // Leaving here skips the save, so a deletion that is refused or declined writes nothing.
    if (!DeleteEventGroup(host.Events(), groups, index, host.MainWindow(), [] {})) return 1;
  }
  // Add and delete share this ending: the store is marked as changed, then written, and success is
  // printed only after the write has worked.
  host.Events().SetDirty(1);
  if (!host.SaveEvents()) {
    std::cerr << "korvel group: could not write the events file; it is unchanged\n";
    return 1;
  }
  std::printf("%s the event group \"%s\"\n", verb == "add" ? "added" : "deleted", Utf8(name).c_str());
  return 0;
}

}  // namespace

KORVEL_COMMAND("group", "the user's event groups: show, add or delete one",
               "usage: korvel group [show] [--user NAME] [--json]\n"
               "       korvel group add NAME [--user NAME]\n"
               "       korvel group delete NAME [--yes] [--user NAME]\n"
               "\n"
               "add checks the name as the group dialog does (required, at most 99 characters,\n"
               "no duplicate).  delete takes the group off its events; it asks first on a\n"
               "terminal, --yes answers yes (needed without a terminal).\n",
               RunGroup);

}  // namespace korvel::cli
