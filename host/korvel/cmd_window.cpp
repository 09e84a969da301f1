// korvel window: the calendar window of a user, the month view with its day pane.
#include <iostream>

#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"
#include "host/korvel/windowed.h"
#include "host/reference/reference_host.h"
#include "host/window/calendar_window.h"

namespace korvel::cli {
namespace {

const char kUsage[] =
    "usage: korvel window [--user NAME] [--on DATE]\n"
    "\n"
    "  Opens the calendar window of the default user (or of NAME): the month view, the day\n"
    "  pane with the day's events, note and day information, and the right-click menu of a\n"
    "  day.  Arrows move the selected day, Page Up and Page Down the month, Home goes to\n"
    "  today; the mouse wheel turns the months; a double click adds an event on a day.\n"
    "  --on DATE  selects DATE instead of today\n"
    "\n"
    "  The window reads the user's files and shows what other korvel processes change in\n"
    "  them; it holds the user's lock only while one of its dialogs changes them.\n";

int Run(Args& args) {
  const auto user = args.Option("--user");
  const auto on = args.Option("--on");
  args.Done();
  std::optional<IsoDate> date;
  if (on) date = ParseDate(*on, LocalToday());
  host::ReferenceHost host;
  std::string error;
  if (!host.Open(user.value_or(""), &error)) {
    std::cerr << "korvel window: " << error << '\n';
    return 1;
  }
  for (const std::string& problem : host.PluginProblems()) std::cerr << "korvel window: " << problem << '\n';
  host::c_CalendarWindow window(host);
  return RunInWindow("window", [&] {
    if (!window.Create()) {
      std::cerr << "korvel window: the window could not be made\n";
      return;
    }
    if (date) window.ShowDate(c_Date(date->month, date->day, date->year));
  });
}

}  // namespace

KORVEL_COMMAND("window", "the calendar window: month view, day pane and the day's menu", kUsage, Run);

}  // namespace korvel::cli
