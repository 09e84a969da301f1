/*
 * Holds the library's one shared state and fills it from the host's context. CopyIn takes over the
 * host's lists, plug-in tables and callbacks, settles the current date, copies the settings groups
 * and then applies the first weekday and dialog scheme drawn from them. WriteSettingsOrSay goes
 * the other way, writing settings to file and telling the user when that fails.
 */
#include <cstring>

#include "library/frame/library_state.h"
#include "library/settings/users.h"
#include "library/ui/appearance_scheme.h"
#include "library/ui/first_weekday.h"
#include "platform/windows/message_box.h"

namespace {

template <typename Group>
void CopyGroup(Group& target, const Group* source) {
  // A host may leave a group out; the library then keeps its defaults.
  if (source) target.CopyFrom(*source);
}

}  // namespace

LibraryState& Library() {
  // Built on the first call and kept until the program ends, so values from one request are still
  // there in the next.
  static LibraryState state;
  return state;
}

bool CopyIn(HostContext* context) {
  // A null context leaves the state as it was before the call.
  if (!context) return false;
  LibraryState& s = Library();
  s.context = context;
  s.hostWindow = context->mainWindow;
  s.events = context->events;
  s.themeEvents = context->themeEvents;
  s.notes = context->notes;
  s.eventPlugins = context->eventPlugins;
  s.infoPlugins = context->infoPlugins;
  s.eventPluginCount = static_cast<int>(context->eventPluginCount);
  s.infoPluginCount = static_cast<int>(context->infoPluginCount);
  s.groups = context->groups;
  s.selectedList = context->selectedList ? *context->selectedList : GUID_NULL;
  s.settingsFile = context->settingsFile ? context->settingsFile : "";
  s.callbacks = context->callbacks;
  s.displayColors = static_cast<int>(context->displayColors);
  // Only the low byte counts: 0x100 means no, 0x101 means yes.
  s.emailAvailable = (context->emailAvailable & 0xFF) != 0;

  if (context->currentDate) {
    s.currentDate = *context->currentDate;
    s.currentDate.Normalize();
  } else {
    s.currentDate.SetToday();
  }

  SettingsGroups& g = s.settings;
  CopyGroup(g.fonts, context->fonts);
  CopyGroup(g.colors, context->colors);
  CopyGroup(g.customColors, context->customColors);
  CopyGroup(g.weekdayColors, context->weekdayColors);
  CopyGroup(g.sounds, context->sounds);
  CopyGroup(g.packed, context->general);
  CopyGroup(g.reals, context->reals);
  CopyGroup(g.texts, context->texts);
  CopyGroup(g.images, context->images);
  CopyGroup(g.themeName, context->currentTheme);
  CopyGroup(g.email, context->email);

  // Has to follow the group copies, since it reads the first weekday from the packed settings.
  SetFirstDayOfWeek(korvel::ui::FirstDayOfWeekFor(g.packed.Get(PackedSettings::FirstWeekDay)));
  // Every dialog this request opens wears the user's scheme as the settings now have it.
  korvel::ui::ApplyDialogScheme(g);
  return true;
}

bool WriteSettingsOrSay(HWND owner, const std::string& settingsFile, SettingsGroups& groups,
                        const std::function<void(PackedSettings&)>& beforePacked) {
  // Success is silent; on failure the message box holds the caller until it is dismissed, and then
  // false is returned.
  if (WriteAllSettings(FileSystemPath(settingsFile), groups, beforePacked)) return true;
  const std::string text = "ERROR: could not write the settings file " + settingsFile + ".";
  MessageBoxA(owner, text.c_str(), "Korvel Error", MB_OK | MB_ICONERROR);
  return false;
}
