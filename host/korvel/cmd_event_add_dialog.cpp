// korvel event add --dialog: the event definition dialog in a real window, as the host's
// KVAddSingle opens it, on the user's own files.
#include <iostream>

#include "host/korvel/args.h"
#include "host/korvel/event_add.h"
#include "host/korvel/output.h"
#include "host/korvel/user_files.h"
#include "host/reference/reference_host.h"
#include "library/frame/event_entry.h"
#include "platform/guid/guid.h"

#ifdef KORVEL_HAVE_WX_BACKEND
#include "platform/windows/wx/wx_backend.h"
#endif

namespace korvel::cli {

namespace {
// Also returned when the user's files cannot be opened or the edited events cannot be written, so
// status 1 is not proof that the user closed the window.
constexpr int kCancelled = 1;
constexpr int kNoDisplay = 2;
}  // namespace

int RunEventAddDialog(Args& args, const std::optional<std::string>& user, const std::optional<std::string>& on,
                      const std::optional<std::string>& list) {
  args.Done();
  std::optional<IsoDate> date;
  // Parsed before the host opens, so the date is worked out against the local day while no lock is
  // held yet.
  if (on) date = ParseDate(*on, LocalToday());
#ifdef KORVEL_HAVE_WX_BACKEND
  korvel::host::ReferenceHost host;
  std::string error;
  // The dialog saves the user's events: it holds the user's lock until the window closes, so a
  // command run meanwhile waits rather than saving under it.
  if (!host.Open(user.value_or(""), &error, korvel::host::ReferenceHost::Access::kChange)) {
    std::cerr << "korvel event add: " << error << '\n';
    return kCancelled;
  }
  // The name is resolved before StartWindowed, so an unknown list throws while there is no
  // windowed session to stop. The chosen list is selected in the host, not passed to the dialog.
  if (list) {
    c_EventList* chosen = host.Events().FindListByName(list->c_str(), true);
    if (!chosen) throw UsageError("no event list named \"" + Utf8(*list) + "\"");
    host.SelectList(chosen->Id());
  }
  c_Date day(host.Today());
  if (date) day.SetDate(date->month, date->day, date->year);
  if (!korvel::win::StartWindowed()) {
    std::cerr << "korvel event add: no display to open a window on (is DISPLAY set?)\n";
    return kNoDisplay;
  }
  // AddSingleEvent receives this by address, and it is printed only when the result is 1. Any
  // other result counts as cancelled and prints nothing.
  GUID id = GUID_NULL;
  const int result = AddSingleEvent(host.MainWindow(), &day, host.Context(), &id);
  korvel::win::StopWindowed();
  if (result != 1) return kCancelled;
  char text[kGuidTextLength + 1];
  StringFromGUID2(id, text, sizeof text);
  std::cout << text << '\n';
  return 0;
#else
  (void)user;
  (void)list;
  std::cerr << "korvel event add: this korvel was built without the window backend (wxWidgets)\n";
  return kNoDisplay;
#endif
}

// The event is looked up before the window backend starts, so an unknown id ends with
// kUnknownEventId and no window. As in the add dialog, the host stays open under change access
// until the function returns.
int RunEventEditDialog(Args& args, const std::optional<std::string>& user, const std::string& id) {
  args.Done();
#ifdef KORVEL_HAVE_WX_BACKEND
  korvel::host::ReferenceHost host;
  std::string error;
  if (!host.Open(user.value_or(""), &error, korvel::host::ReferenceHost::Access::kChange)) {
    std::cerr << "korvel event edit: " << error << '\n';
    return kCancelled;
  }
  c_Event* ev = FindUserEvent(host.Events(), id, "event edit");
  if (!ev) return kUnknownEventId;
  if (!korvel::win::StartWindowed()) {
    std::cerr << "korvel event edit: no display to open a window on (is DISPLAY set?)\n";
    return kNoDisplay;
  }
  const int result = EditSingleEvent(host.MainWindow(), ev, host.Context());
  korvel::win::StopWindowed();
  if (result != 1) return kCancelled;
  // Here the command writes the events itself once the dialog returns 1: the change is propagated,
  // the store is marked dirty, then saved. The id goes to stdout only after the write succeeds, so
  // a script reading it can rely on the change being on disk.
  host.Events().PropagateEvent(ev, kPropagateChange, false);
  host.Events().SetDirty(1);
  if (!host.SaveEvents()) {
    std::cerr << "korvel event edit: could not write the events file" << WriteFailureReason() << "; it is unchanged\n";
    return kCancelled;
  }
  char text[kGuidTextLength + 1];
  StringFromGUID2(ev->Id(), text, sizeof text);
  std::cout << text << '\n';
  return 0;
#else
  (void)user;
  (void)id;
  std::cerr << "korvel event edit: this korvel was built without the window backend (wxWidgets)\n";
  return kNoDisplay;
#endif
}

}  // namespace korvel::cli
