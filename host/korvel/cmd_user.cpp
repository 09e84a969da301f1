// korvel user: the user list kept in the registry.
#include <cstdio>
#include <iostream>

#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"
#include "host/reference/reference_host.h"
#include "library/settings/users.h"

namespace korvel::cli {
namespace {

int Report(const UserResult& r) {
  if (r.ok) return 0;
  std::cerr << "korvel user: " << r.message << '\n';
  return 1;
}

int RunUser(Args& args) {
  const bool json = args.Flag("--json");
  const std::string verb = args.Required("a verb: list, add or remove");
  if (verb == "list") {
    args.Done();
    std::vector<UserRecord> users;
    UserResult r = ListUsers(&users);
    if (!r.ok) return Report(r);
    for (const auto& u : users) {
      if (json)
        PrintJsonLine(Json{{"name", Utf8(u.name)}, {"settings_file", Utf8(u.settingsFile)}});
      else
        std::printf("%-32s %s\n", Utf8(u.name).c_str(), Utf8(u.settingsFile).c_str());
    }
    return 0;
  }
  if (verb == "add") {
    const std::string name = args.Required("the user's name");
    const auto chosen = args.OptionPath("--folder");
    args.Done();
    const std::string folder = chosen.value_or(korvel::host::DataFolder());
    if (!chosen && !korvel::host::MakeFolders(folder)) {
      std::cerr << "korvel user: cannot create the folder " << folder << '\n';
      return 1;
    }
    if (!FindUser(name).empty()) throw UsageError("a user named \"" + Utf8(name) + "\" exists already");
    std::string file;
    UserResult r = CreateUser(name, folder, &file);
    if (!r.ok) return Report(r);
    std::printf("%s: %s\n", Utf8(name).c_str(), file.c_str());
    return 0;
  }
  if (verb == "remove") {
    const std::string name = args.Required("the user's name");
    const std::string current = args.Option("--current").value_or("");
    args.Done();
    return Report(DeleteUser(name, current));
  }
  throw UsageError("unknown verb \"" + Utf8(verb) + "\" (list, add or remove)");
}

}  // namespace

KORVEL_COMMAND("user", "the user list: list, add or remove users",
               "usage: korvel user list [--json]\n"
               "       korvel user add NAME [--folder DIR]\n"
               "       korvel user remove NAME [--current NAME]\n"
               "\n"
               "add creates the next free KorvNNN.ini settings file in DIR (default: the data folder,\n"
               "$XDG_DATA_HOME/korvel) and registers it.  remove deletes the user's settings and events\n"
               "files and its entry (the notes and theme files stay); it refuses the --current user.\n",
               RunUser);

}  // namespace korvel::cli
