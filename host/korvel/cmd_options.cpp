// korvel options: "Korvel Options" over a user's files in a real window; OK writes what changed.
#include <iostream>
#include <string>

#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/windowed.h"
#include "host/reference/reference_host.h"
#include "library/ui/options/option_bindings.h"
#include "library/ui/options/options_entry.h"

namespace korvel::cli {
namespace {

int RunOptions(Args& args) {
  const auto user = args.Option("--user");
  const auto page = args.Option("--page");
  const int start = page ? static_cast<int>(ParseInteger(*page, 1, ui::options::kPageCount, "--page")) : 1;
  args.Done();
  // The user's lock is held from reading the files until the sheet's changes are saved.
  host::ReferenceHost host;
  std::string error;
  if (!host.Open(user.value_or(""), &error, host::ReferenceHost::Access::kChange)) {
    std::cerr << "korvel options: " << error << '\n';
    return 1;
  }
  int cancelledWithChanges = 0;
  const int rc = RunInWindow("options", [&] {
    cancelledWithChanges = ui::options::SetProperties(host.MainWindow(), host.Context(), start);
  });
  // Dialogs changed the events, but the sheet was cancelled: the host saves them, as a calendar
  // program would.
  if (rc == 0 && cancelledWithChanges && !host.SaveEvents()) {
    std::cerr << "korvel options: the events file could not be saved\n";
    return 1;
  }
  return rc;
}

}  // namespace

KORVEL_COMMAND("options", "the options property sheet \"Korvel Options\" (a display is needed)",
               "usage: korvel options [--user NAME] [--page N]\n"
               "\n"
               "Opens \"Korvel Options\" for the default user or NAME on page N (1 \"Colors/Fonts\"\n"
               "to 9 \"Themes\").  OK copies the changes back and writes the settings, theme and\n"
               "events files as needed; Cancel leaves the settings as they were.\n",
               RunOptions);

}  // namespace korvel::cli
