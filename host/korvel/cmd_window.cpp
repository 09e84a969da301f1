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
    "usage: korvel window [--user NAME] [--on DATE] [--tab events|note|info]\n"
    "                     [--screenshot FILE.png]\n"
    "\n"
    "  Opens the calendar window of the default user (or of NAME): the month view, the day\n"
    "  pane with the day's events, note and day information, and the right-click menu of a\n"
    "  day.  Arrows move the selected day, Page Up and Page Down the month, Home goes to\n"
    "  today; the mouse wheel turns the months; a double click adds an event on a day.\n"
    "  --on DATE        selects DATE instead of today\n"
    "  --tab TAB        shows that tab of the day pane first\n"
    "  --screenshot F   saves a PNG picture of the window once it is drawn, and closes it\n"
    "\n"
    "  The window reads the user's files and shows what other korvel processes change in\n"
    "  them; it holds the user's lock only while one of its dialogs changes them.\n";

#ifdef KORVEL_HAVE_WX_BACKEND
// Photographs the window once it has been on the screen a few ticks, then closes it.
struct Photographer {
  // Points at the window that lives in Run; it is borrowed, not owned.
  host::c_CalendarWindow* window = nullptr;
  std::string file;
  // ticks counts the timer calls that found a window handle, shownTicks just those on which the
  // window also had a width on the screen.
  int shownTicks = 0, ticks = 0;
  bool saved = false;
};
// A timer callback gets no pointer of the caller's, so PhotographTick finds its data here. Run
// sets it just before starting the timer and clears it after RunInWindow returns.
Photographer* g_photographer = nullptr;
constexpr int kDrawnAfterTicks = 4;
constexpr int kGiveUpTicks = 200;

void PhotographTick(HWND, UINT, UINT_PTR id, DWORD) {
  Photographer* p = g_photographer;
  HWND window = p && p->window ? p->window->Handle() : nullptr;
  // Without a handle the tick is not counted, so the time limit starts only once the window
  // exists.
  if (!window) return;
  const bool shown = korvel::win::ToolkitScreenRect(window).right > korvel::win::ToolkitScreenRect(window).left;
  // shownTicks rises only while the window is shown, because || stops at !shown. A window visible
  // from the first tick is passed over on ticks 1 to 3 and photographed on tick 4. At tick 200 the
  // wait ends whatever the state.
  if (++p->ticks < kGiveUpTicks && (!shown || ++p->shownTicks < kDrawnAfterTicks)) return;
  // At the time limit no picture is tried: saved stays false, the window is closed, and Run
  // reports the missing picture.
  if (p->ticks < kGiveUpTicks) p->saved = korvel::win::SaveWindowScreenshot(window, p->file);
  if (!p->saved && p->ticks < kGiveUpTicks) return;  // not on the screen yet: next tick
  // The timer belongs to no window, so destroying the window would not stop it; it has to be ended
  // by its id.
  KillTimer(nullptr, id);
  DestroyWindow(window);
}
#endif

host::PaneTab ParseTab(const std::string& text) {
  if (text == "events") return host::PaneTab::kEvents;
  if (text == "note") return host::PaneTab::kNote;
  if (text == "info") return host::PaneTab::kInfo;
  throw UsageError("--tab takes events, note or info: \"" + Utf8(text) + "\"");
}

int Run(Args& args) {
  const auto user = args.Option("--user");
  const auto on = args.Option("--on");
  const auto tab = args.Option("--tab");
  const auto screenshot = args.OptionPath("--screenshot");
  args.Done();
  std::optional<IsoDate> date;
  // The date and the tab are parsed before the host is opened, so a bad option ends the command
  // before the user's files are touched.
  if (on) date = ParseDate(*on, LocalToday());
  const host::PaneTab firstTab = tab ? ParseTab(*tab) : host::PaneTab::kEvents;
  host::ReferenceHost host;
  std::string error;
  if (!host.Open(user.value_or(""), &error)) {
    std::cerr << "korvel window: " << error << '\n';
    return 1;
  }
  // Plug-in problems are only reported; the window opens all the same.
  for (const std::string& problem : host.PluginProblems()) std::cerr << "korvel window: " << problem << '\n';
  host::c_CalendarWindow window(host);
#ifdef KORVEL_HAVE_WX_BACKEND
  // Declared outside the lambda because the timer callback uses it after the lambda has returned.
  Photographer photographer{&window, screenshot.value_or("")};
#endif
  const int status = RunInWindow("window", [&] {
    if (!window.Create()) {
      std::cerr << "korvel window: the window could not be made\n";
      return;
    }
    // c_Date takes month, day, year, not the year-first order of an ISO date.
    if (date) window.ShowDate(c_Date(date->month, date->day, date->year));
    window.ShowTab(firstTab);
#ifdef KORVEL_HAVE_WX_BACKEND
    if (screenshot) {
      g_photographer = &photographer;
      // With a null window the id argument is ignored and the system picks one, which
      // PhotographTick receives and passes to KillTimer.
      SetTimer(nullptr, 0, 100, PhotographTick);
    }
#endif
  });
#ifdef KORVEL_HAVE_WX_BACKEND
  // The photographer is a local of Run, so the global pointer must not outlive it.
  g_photographer = nullptr;
  if (status == 0 && screenshot && !photographer.saved) {
    std::cerr << "korvel window: no picture of the window was taken\n";
    return 1;
  }
#endif
  return status;
}

}  // namespace

KORVEL_COMMAND("window", "the calendar window: month view, day pane and the day's menu", kUsage, Run);

}  // namespace korvel::cli
