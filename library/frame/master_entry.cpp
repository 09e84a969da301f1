/*
 * Runs the master event list and the reopen dialog over the user's store. Each run copies the
 * context in, clears the shared eventsChanged flag, fills a host record and opens the dialog.
 * Afterwards the dialog's own changed flag is merged into the shared one, which decides both the
 * save and the result. The flag must be cleared before the dialog opens, or a change left from an
 * earlier call would cause a needless save and a wrong result.
 */
#include "library/frame/master_entry.h"

#include "library/frame/event_entry.h"
#include "library/frame/library_state.h"

namespace {

// The current year's plug-in events in stores of the dialog's own, so that an open finder's
// plug-in stores stay as they are.
struct PluginRows {
  c_EventStore events;
  c_EventStore extra;
  // Without a collector the result is null and both stores stay empty. Otherwise the pointer leads
  // into this object, which must therefore outlive the dialog that reads it.
  c_EventStore* Collect(const PluginRowCollector& collect, int year) {
    if (!collect) return nullptr;
    collect(year, events, extra);
    return &events;
  }
};

void SaveWhenChanged(LibraryState& s) {
  if (s.eventsChanged && s.events) s.events->Save(s.settingsFile.c_str(), false);
}

}  // namespace

bool EditEventsWork(HWND parent, const c_Date* date, HostContext* context, const PluginRowCollector& collect) {
  if (!CopyIn(context)) return false;
  LibraryState& s = Library();
  if (!s.events) return false;
  s.eventsChanged = false;
  PluginRows plugins;
  korvel::events::MasterListHost host;
  host.dialog = EventDialogHostFromLibrary(s.currentDate);
  host.plugins = plugins.Collect(collect, s.currentDate.GetYear());
  host.selectedList = s.selectedList;
  // Without a date, startDay keeps the default of the host record.
  if (date) {
    c_Date day = *date;
    day.Normalize();
    host.startDay = day.GetDayNumber();
  }
  host.storeNewEvent = [&s](HWND owner, const c_Event& edited) { return StoreNewEvent(owner, *s.events, edited); };
  host.refreshDisplay = [&s] {
    if (s.callbacks && s.callbacks->refreshDisplay) s.callbacks->refreshDisplay();
  };
  korvel::events::RunMasterList(parent, host);
  // A change can be recorded in either place: by the dialog in host.changed, or by an event dialog
  // in the shared flag.
  s.eventsChanged = s.eventsChanged || host.changed;
  SaveWhenChanged(s);
  return s.eventsChanged;
}

bool ReopenAckEventsWork(HWND parent, HostContext* context, const PluginRowCollector& collect) {
  if (!CopyIn(context)) return false;
  LibraryState& s = Library();
  if (!s.events) return false;
  s.eventsChanged = false;
  PluginRows plugins;
  korvel::events::ReopenHost host;
  host.store = s.events;
  host.plugins = plugins.Collect(collect, s.currentDate.GetYear());
  host.today = s.currentDate;
  host.defaultLookahead = s.settings.packed.Get(1);
  // The loop below runs to the size of host.headings and uses the same index here, so this array
  // must have at least as many entries, in the dialog's order.
  const TextSettings::Index headings[] = {TextSettings::PastText, TextSettings::YesterdayText, TextSettings::TodayText,
                                          TextSettings::TomorrowText, TextSettings::OtherText};
  for (std::size_t i = 0; i < host.headings.size(); ++i) host.headings[i] = s.settings.texts.Get(headings[i]);
  korvel::events::RunReopenDialog(parent, host);
  s.eventsChanged = s.eventsChanged || host.changed;
  SaveWhenChanged(s);
  return s.eventsChanged;
}
