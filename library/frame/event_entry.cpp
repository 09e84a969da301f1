/*
 * Opens the event definition dialog for a new event or for one the host already has. Both paths
 * copy the context in first, because the dialog's host record is built from the library state that
 * the copy-in fills. A new event is edited as a scratch object and a copy of it is stored after
 * OK, while an existing event is handed to the dialog directly. Only the new-event path saves the
 * events file here.
 */
#include "library/frame/event_entry.h"

#include <vector>

#include "library/events/list_rules.h"
#include "library/frame/library_state.h"
#include "library/settings/users.h"
#include "platform/profile/profile.h"

namespace {

// The theme names a theme change event can change to: the sections of the user's theme file.
std::vector<std::string> ThemeNames(const std::string& settingsFile) {
  std::vector<std::string> names;
  if (settingsFile.empty()) return names;
  const std::string file = FileSystemPath(ReplaceExtension(settingsFile, ".thm"));
  std::vector<char> buffer(32768);
  std::uint32_t n = GetPrivateProfileSectionNamesA(buffer.data(), static_cast<std::uint32_t>(buffer.size()), file.c_str());
  // The section names come back as zero-terminated strings in a row. For "Day" and "Night" the
  // index goes 0, 4, 10, and the loop ends at n or at an empty name.
  for (std::uint32_t i = 0; i < n && buffer[i];) {
    std::string name(&buffer[i]);
    i += static_cast<std::uint32_t>(name.size()) + 1;
    names.push_back(name);
  }
  return names;
}

}  // namespace

korvel::events::EventDialogHost EventDialogHostFromLibrary(const c_Date& dialogDate) {
  LibraryState& s = Library();
  korvel::events::EventDialogHost host;
  host.store = s.events;
  host.groups = s.groups;
  host.dialogDate = dialogDate;
  host.currentDate = s.currentDate;
  host.defaultLookahead = s.settings.packed.Get(1);
  host.alarmLead = s.settings.packed.Get(124);
  host.eventsFont = s.settings.fonts.Get(FontSettings::Events);
  host.groupFont = s.settings.fonts.FormatFont(FontSettings::DateNumber);
  host.settingsFile = s.settingsFile;
  host.allEventsTab = s.settings.texts.Get(TextSettings::AllEventsText);
  host.timeLocale = korvel::events::CurrentTimeTextLocale();
  host.themeNames = ThemeNames(s.settingsFile);
  return host;
}

c_EventList* ListForNewEvent(c_EventStore& store, const GUID& selected) {
  if (c_EventList* list = store.FindListByGuid(&selected, true)) return list;
  // Reached when the lookup finds nothing, for example because the selected GUID names no list and
  // so stands for all lists.
  c_EventList* list = store.DefaultList();
  if (list && !list->GetDeleted()) return list;
  std::vector<c_EventList*> shown = ShownLists(store);
  return shown.empty() ? nullptr : shown.front();
}

int AddSingleEvent(HWND parent, const c_Date* date, HostContext* context, GUID* storedId) {
  if (!CopyIn(context)) return 0;
  LibraryState& s = Library();
  if (!s.events) return 0;
  c_EventStore& store = *s.events;
  c_Date dialogDate = date ? *date : s.currentDate;
  // The date may come from the caller, so the local copy is normalised and the caller's object
  // stays as it was.
  dialogDate.Normalize();
  korvel::events::EventDialogHost host = EventDialogHostFromLibrary(dialogDate);

  c_Event* ev = store.NewEvent();
  if (c_EventList* list = ListForNewEvent(store, s.selectedList)) ev->SetListId(list->Id());
  ev->SetDateFields(dialogDate);
  ev->SetDate(dialogDate);
  int result = static_cast<int>(korvel::events::RunEventDialog(parent, *ev, host));
  if (result == 1) {
    c_Event* stored = StoreNewEvent(parent, store, *ev);
    if (stored) {
      // The id is read from the stored copy, which StoreNewEvent has just given a fresh one; the
      // id of ev would not name it.
      if (storedId) *storedId = stored->Id();
      store.Save(s.settingsFile.c_str(), false);
    } else {
      // A refused event turns the dialog's 1 into 0, so a caller that sees 1 can rely on the event
      // being in the store.
      result = 0;
    }
  }
  // The store received a copy, so the scratch event is destroyed after OK, cancel and refusal
  // alike.
  store.DestroyEvent(ev);
  return result;
}

int EditSingleEvent(HWND parent, c_Event* event, HostContext* context) {
  if (!event || !CopyIn(context)) return 0;
  LibraryState& s = Library();
  if (!s.events) return 0;
  c_Date dialogDate = event->GetDate();
  // A day number of 0 or less means the event has no usable date; the dialog then opens on the
  // date the calendar shows.
  if (dialogDate.GetDayNumber() <= 0) dialogDate = s.currentDate;
  korvel::events::EventDialogHost host = EventDialogHostFromLibrary(dialogDate);
  return static_cast<int>(korvel::events::RunEventDialog(parent, *event, host));
}
