// Opens the event dialogs in real windows on sample events, lets each draw (showing the page a
// picture is of), saves what the screen shows and closes it.  One picture a process: the
// toolkit reads the screen once per process.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "library/events/event_dialog.h"
#include "library/events/event_dialog_pages.h"
#include "library/events/group_dialog.h"
#include "library/events/list_dialogs.h"
#include "library/settings/setting_paths.h"
#include "library/ui/appearance_scheme.h"
#include "library/ui/schemes.h"
#include "platform/windows/message_box.h"
#include "platform/windows/window_state.h"
#include "platform/windows/wx/wx_backend.h"

namespace win = korvel::win;
using namespace korvel::events;

namespace {

// The timer callback takes no argument of ours, so Expect leaves the request for Shoot in these
// globals.
std::string g_template, g_file;
// Below 0 the dialog has no page to choose and is taken as it opens.
int g_tab = -1;
// Decides the exit status of the child process through Shot.
bool g_saved = false;
HWND g_clock = nullptr;

// Null until the dialog is both created and visible, which is what makes Shoot wait for it.
HWND FindDialog(const std::string& name) {
  for (HWND h : win::TopLevelWindows())
    if (win::TemplateName(h) == name && IsWindowVisible(h)) return h;
  return nullptr;
}

// First shows the page the picture is of, then takes it a few ticks later.
void Shoot(HWND, UINT, UINT_PTR id, DWORD) {
  // Counts just the ticks that found the dialog, and is not reset, which suits a process that
  // takes one picture.
  static int tick = 0;
  HWND dialog = FindDialog(g_template);
  if (!dialog) return;
  ++tick;
  // The page is chosen on tick 1, ticks 2 and 3 pass so it can draw, and tick 4 takes the picture,
  // about 1.2 seconds later at 400 ms a tick.
  if (tick == 1 && g_tab >= 0) {
    win::ToolkitSelect(GetDlgItem(dialog, kEvTab), g_tab);
    return;
  }
  if (tick < 4) return;
  // Stopped before events are processed, so the timer does not start a second shot during this
  // one.
  KillTimer(g_clock, id);
  win::ProcessToolkitEvents();
  g_saved = win::SaveWindowScreenshot(dialog, g_file);
  if (!g_saved) std::fprintf(stderr, "kv_event_screenshots: could not save %s\n", g_file.c_str());
  // Ends the modal loop, so the Run call waiting in Shot returns; cancelling also happens when the
  // save failed, or the process would stay in the dialog.
  EndDialog(dialog, IDCANCEL);
}

// Call this just before the modal Run call: that call does not return until the dialog closes, so
// the timer must already be going. Shoot gets the timer's number back as id and stops it with
// that.
void Expect(const std::string& name, const std::string& file, int tab = -1) {
  g_template = name;
  g_file = file;
  g_tab = tab;
  SetTimer(g_clock, 77, 400, Shoot);
}

// The host and the store keep pointers to members of this object, so it must stay in place,
// uncopied, until the dialog has closed.
struct Sample {
  c_EventStore store;
  c_EventGroupTable groups;
  EventDialogHost host;
  Sample() {
    for (const char* name : {"Personal", "Family", "Work"}) store.AddList(name);
    store.SetGroupTable(&groups);
    groups.push_back(NewSampleGroup("Birthdays", 1));
    groups.push_back(NewSampleGroup("Holidays", 2));
    host.store = &store;
    host.groups = &groups;
    // Fixed dates instead of today's keep the sample from changing with the day it is run;
    // 11/27/2025 is itself a 4th Thursday of November.
    host.dialogDate = c_Date(11, 27, 2025);
    host.currentDate = c_Date(11, 20, 2025);
    host.defaultLookahead = 14;
    host.alarmLead = 15;
    host.timeLocale = TimeTextLocale{};
    host.themeNames = {"Winter", "Spring", "Summer", "Autumn"};
  }
};

// The event of each picture of the event dialog.
void FillEvent(c_Event& ev, int which, Sample& s) {
  ev.SetListId(s.store.ListAt(1)->Id());
  switch (which) {
    case 0:  // the 4th Thursday of November, with an alarm
      ev.SetText("Thanksgiving dinner at 3:30 pm");
      ev.SetWeekday(5);
      ev.SetRuleKind(2);
      ev.SetCount(4);
      ev.SetMonth(11);
      ev.GetTime()->SetMode(1);
      // 15:15 is the 3:30 pm of the text less the 15 minutes that Sample sets as alarmLead.
      ev.GetTime()->SetHour(15);
      ev.GetTime()->SetMinute(15);
      ev.GetTime()->SetDayOffset(-1);
      ev.SetGroupId(2);
      break;
    case 1:  // anchored: every 2 weeks
      ev.SetText("Recycling collection");
      ev.SetDateFields(c_Date(1, 6, 2025));
      ev.SetRuleKind(3);
      ev.SetWeekday(1);
      ev.SetCount(2);
      break;
    default:  // an anniversary with shifts, bounds and suppressed dates
      ev.SetText("Our %o anniversary");
      ev.SetDateFields(c_Date(6, 14, 0));
      ev.SetYear(0);
      ev.SetReferenceYear(2001);
      ev.SetWeekendRule(2);
      ev.SetShiftDays(1);
      // The bound and the suppressed dates are passed as day numbers, so each date is converted
      // first.
      ev.SetNotAfter(c_Date(12, 31, 2030).GetDayNumber());
      ev.AddSuppressedDate(c_Date(6, 15, 2026).GetDayNumber());
      ev.AddSuppressedDate(c_Date(6, 14, 2027).GetDayNumber());
      ev.SetLookahead(10);
      ev.SetGroupId(1);
      break;
  }
}

// Runs in a child process and returns its exit status, 0 only when the picture was saved. Numbers
// 0 to 4 pick a row of pages, 5 the temporary event, 6 the theme event, 7 the group, 8 list
// deletion, and 9 the list name.
int Shot(const std::string& dir, int which) {
  if (!win::StartWindowed()) {
    std::fprintf(stderr, "kv_event_screenshots: no display\n");
    return 1;
  }
  SetProgramDirectory(std::string(KORVEL_SOURCE_DIR) + "/data");
  // Owns the timer, so it has to exist before the first Expect.
  g_clock = CreateWindowA("kv_event_screenshots", DefWindowProcA, FALSE);
  SettingsGroups settings(false, '/');
  korvel::ui::LoadNamedScheme(6, settings);  // "Light blue"
  korvel::ui::ApplyDialogScheme(settings);
  Sample s;
  struct Page {
    const char* file;
    int event;
    int tab;
  } const pages[] = {
      {"event_when_nth.png", 0, kTabWhen},         {"event_when_anchored.png", 1, kTabWhen},
      {"event_settings.png", 0, kTabSettings},     {"event_shifts.png", 2, kTabShifts},
      {"event_suppressed.png", 2, kTabSuppressed},
  };
  // The other dialogs are numbered from here, so a new row in pages moves them up by one and the
  // bound of 10 in main must grow with it.
  const int pageCount = static_cast<int>(sizeof pages / sizeof pages[0]);
  if (which < pageCount) {
    c_Event* ev = s.store.NewEvent();
    FillEvent(*ev, pages[which].event, s);
    Expect("DLG_ADDEVENT", dir + "/" + pages[which].file, pages[which].tab);
    RunEventDialog(nullptr, *ev, s.host);
    // Done after the dialog has returned, since the dialog works on this very event.
    s.store.DestroyEvent(ev);
  } else if (which == pageCount || which == pageCount + 1) {
    c_Event ev;
    const bool theme = which == pageCount + 1;
    ev.SetText(theme ? "<KV-Theme-KV>Winter" : kTemporaryEventText);
    ev.SetDateFields(c_Date(12, 21, 2025));
    if (theme) {
      ev.SetYear(0);
      ev.SetNotBefore(c_Date(1, 1, 2026).GetDayNumber());
    } else {
      ev.SetWeekendRule(3);
    }
    Expect(theme ? "DLG_THEMEEVENT" : "DLG_TEMPEVENTDEF", dir + (theme ? "/theme_event.png" : "/temporary_event.png"));
    RunRuleDialog(nullptr, ev, s.host);
  } else if (which == pageCount + 2) {
    // A copy, so the symbol set here does not change the table that is passed beside it.
    c_EventGroup group = s.groups[0];
    group.symbolX = 8;
    group.symbolY = -6;
    group.symbolText.assign(1, '*');
    Expect("DLG_GROUP", dir + "/group.png");
    RunGroupDialog(nullptr, group, s.groups, GroupDialogHost{});
  } else if (which == pageCount + 3) {
    Expect("DLG_DELETELIST", dir + "/delete_list.png");
    RunDeleteListDialog(nullptr, s.store, s.store.ListAt(1), false);
  } else {
    Expect("DLG_LISTNAME", dir + "/list_name.png");
    RunListNameDialog(nullptr, s.store, s.store.ListAt(2), "All events", false);
  }
  win::StopWindowed();
  return !g_saved;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kv_event_screenshots DIR\n");
    return 2;
  }
  int failed = 0;
  for (int which = 0; which < 10; ++which) {
    // The parent never starts the toolkit itself, so each child begins with a fresh one. It waits
    // for one child before forking the next, so just one dialog is open at a time.
    pid_t child = fork();
    // _exit leaves without running the exit handlers or flushing the buffers inherited from the
    // parent.
    if (child == 0) _exit(Shot(argv[1], which));
    int status = 0;
    // A child that was killed by a signal counts as failed too, and the remaining pictures are
    // still taken.
    if (child < 0 || waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = 1;
  }
  return failed;
}
