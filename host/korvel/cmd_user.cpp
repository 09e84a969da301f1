// korvel user: the user list kept in the registry.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"
#include "host/korvel/terminal.h"
#include "host/korvel/user_files.h"
#include "host/reference/reference_host.h"
#include "library/settings/users.h"

namespace korvel::cli {
namespace {

// Maps a UserResult to an exit status: success prints nothing and gives 0, a failure prints its
// message on standard error and gives 1. Callers can return it directly or test it for non-zero.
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
    // The listing is checked before the loop, so a failure leaves standard output empty. An empty
    // list also prints nothing, but exits with 0.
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
    // Only the default data folder is created here; a folder chosen with --folder goes to
    // CreateUser as it was given.
    if (!chosen && !korvel::host::MakeFolders(folder)) {
      std::cerr << "korvel user: cannot create the folder " << folder << '\n';
      return 1;
    }
    // FindUser returns the user's settings file, and an empty string stands for no such user. A
    // taken name is thrown as a usage fault, so main exits with 2, while a failed CreateUser gives
    // 1.
    if (!FindUser(name).empty()) throw UsageError("a user named \"" + Utf8(name) + "\" exists already");
    std::string file;
    UserResult r = CreateUser(name, folder, &file);
    if (!r.ok) return Report(r);
    std::printf("%s: %s\n", Utf8(name).c_str(), file.c_str());
    return 0;
  }
  if (verb == "remove") {
    const bool yes = args.Flag("--yes");
    const std::string name = args.Required("the user's name");
    const std::string current = args.Option("--current").value_or("");
    args.Done();
    // Looked up before the question, so an unknown name fails without asking anything.
    const std::string file = FindUser(name);
    if (file.empty()) return Report(UserResult{false, "No such user.", "Korvel"});
    // The default user is the one the agenda and the other commands open without --user.
    const std::optional<UserRecord> defaultUser = DefaultUser();
    // This has to be worked out before the deletion, because afterwards the entry can no longer be
    // compared. The comparison is by settings file, and it is false when DefaultUser finds nobody.
    const bool isDefault = defaultUser && file == defaultUser->settingsFile;
    // The name stays in the code page here because Confirm converts the whole question to UTF-8;
    // converting it here too would do it twice.
    const std::string question = "Remove the user \"" + name + "\"" +
                                 (isDefault ? ", the default user," : "") +
                                 " with its settings and events files?";
    if (!Confirm("user", question, yes)) return 1;
    // Report gives 0 on success, so the block is entered only when the deletion failed, and
    // nothing below claims a removal that did not happen.
    if (int failed = Report(DeleteUser(name, current))) return failed;
    std::printf("removed the user %s\n", Utf8(name).c_str());
    if (isDefault) {
      std::vector<UserRecord> left;
      // The list is read afresh after the deletion, so the removed user is no longer in it. Its
      // first entry is the one DefaultUser falls back on when KORVEL_USER is not set.
      if (ListUsers(&left).ok && !left.empty())
        std::printf("%s is the default user now\n", Utf8(left.front().name).c_str());
      else
        std::printf("no users are left; the next command makes a new default user\n");
    }
    return 0;
  }
  throw UsageError("unknown verb \"" + Utf8(verb) + "\" (list, add or remove)");
}

}  // namespace

KORVEL_COMMAND("user", "the user list: list, add or remove users",
               "usage: korvel user list [--json]\n"
               "       korvel user add NAME [--folder DIR]\n"
               "       korvel user remove NAME [--current NAME] [--yes]\n"
               "\n"
               "add creates the next free KorvNNN.ini settings file in DIR (default: the data folder,\n"
               "$XDG_DATA_HOME/korvel) and registers it.  remove deletes the user's settings and events\n"
               "files and its entry (the notes and theme files stay); it refuses the --current user.\n"
               "It asks first on a terminal; --yes answers yes (needed without a terminal).  It says\n"
               "which user becomes the default when the default user goes.\n",
               RunUser);

}  // namespace korvel::cli
