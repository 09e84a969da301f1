/*
 * Runs the options sheet on the library's working copies and then hands the result to the host or
 * drops it. SetProperties closes the modeless windows, copies the host's groups in, fills an
 * OptionsSheetState that points at those copies and passes the sheet's outcome to
 * AfterOptionsSheet. That step copies back first and asks the host's groups for changes
 * afterwards, because those flags decide which files are written.
 */
#include "library/ui/options/options_entry.h"

#include "library/frame/library_state.h"
#include "library/plugins/configure_plugins.h"
#include "library/settings/string_tables.h"
#include "library/settings/theme_file.h"
#include "library/settings/users.h"
#include "library/ui/preview/preview_window.h"

namespace korvel::ui::options {

namespace {

// A null host pointer means the host has no such group; the working copy then goes nowhere.
template <typename Group>
void CopyBack(Group* host, const Group& library) {
  if (host) host->CopyFrom(library);
}

// A group the host left out counts as unchanged, so it cannot trigger a write.
template <typename Group>
bool Flagged(const Group* host) {
  return host && host->AnyChanged();
}

// Each modeless window goes through its own close path (its procedure hears WM_CLOSE and tells
// the host it closed).
void CloseModelessWindows(LibraryState& s) {
  // The loop runs over the addresses of the handles so that it can clear them in the library
  // state. SendMessageA returns only after the window has handled WM_CLOSE, so the close path is
  // through before the handle is dropped and the copy-in starts.
  for (HWND* window : {&s.calculatorWindow, &s.finderWindow}) {
    if (*window && IsWindow(*window)) SendMessageA(*window, WM_CLOSE, 0, 0);
    *window = nullptr;
  }
}

}  // namespace

void AfterOptionsSheet(bool ok, const OptionsSheetState& state, HostContext& host, HWND owner,
                       const std::function<void(PackedSettings&)>& beforePacked) {
  SettingsGroups& lib = *state.settings;
  if (!ok) {
    if (lib.themeName.Get(0).empty() && host.currentTheme && !host.currentTheme->Get(0).empty())
      host.currentTheme->Set(0, "");
    return;
  }
  CopyBack(host.fonts, lib.fonts);
  CopyBack(host.colors, lib.colors);
  CopyBack(host.customColors, lib.customColors);
  CopyBack(host.weekdayColors, lib.weekdayColors);
  CopyBack(host.sounds, lib.sounds);
  CopyBack(host.general, lib.packed);
  CopyBack(host.reals, lib.reals);
  CopyBack(host.texts, lib.texts);
  CopyBack(host.images, lib.images);
  CopyBack(host.currentTheme, lib.themeName);
  CopyBack(host.email, lib.email);
  if (host.groups) *host.groups = state.groups;

  // With no file name nothing is written below, although the copies above have already reached the
  // host.
  const std::string file = host.settingsFile ? host.settingsFile : "";
  if ((state.groupsChanged || state.eventsChanged) && host.events && !file.empty()) host.events->Save(file.c_str(), false);

  const bool settingsFlagged = Flagged(host.general) || Flagged(host.reals) || Flagged(host.texts) ||
                               Flagged(host.images) || Flagged(host.currentTheme) || Flagged(host.sounds) ||
                               Flagged(host.colors) || Flagged(host.customColors) || Flagged(host.weekdayColors) ||
                               Flagged(host.fonts) || Flagged(host.email);
  if ((state.settingsChanged || settingsFlagged) && !file.empty()) WriteSettingsOrSay(owner, file, lib, beforePacked);

  // Narrower than the test above: a change in only the reals, texts, custom colours or e-mail
  // settings rewrites the settings but leaves the theme's section alone.
  const bool themeFlagged = Flagged(host.general) || Flagged(host.images) || Flagged(host.sounds) ||
                            Flagged(host.colors) || Flagged(host.weekdayColors) || Flagged(host.fonts);
  const std::string theme = lib.themeName.Get(0);
  if (!theme.empty() && themeFlagged && !file.empty())
    WriteThemeSection(FileSystemPath(ThemeFilePath(file)), theme, lib);
}

int SetProperties(HWND parent, HostContext* context, int startPage) {
  LibraryState& s = Library();
  CloseModelessWindows(s);
  if (!CopyIn(context)) return 0;
  OptionsSheetState state;
  state.settings = &s.settings;
  state.events = s.events;
  state.themeEvents = s.themeEvents;
  // The group table is copied by value while the stores are shared by pointer, so Cancel undoes
  // group edits but not edits to the events.
  if (s.groups) state.groups = *s.groups;
  state.settingsFile = s.settingsFile;
  state.emailAvailable = s.emailAvailable;
  state.displayColors = s.displayColors;
  state.makePreview = [](HWND page, HWND placeholder, SettingsGroups& settings) {
    return MakeOptionsPreview(page, placeholder, settings, kOptionsRefresh);
  };
  state.hostChanged = [] {
    LibraryState& library = Library();
    if (library.callbacks && library.callbacks->refreshDisplay) library.callbacks->refreshDisplay();
  };
  const bool ok = RunOptionsSheet(parent, state, startPage) == 1;
  AfterOptionsSheet(ok, state, *context, parent, korvel::plugins::SaveInfoPluginsOfHost);
  // Cancelled: the working copies (which the modeless windows read) and the dialogs' scheme are
  // the host's again, so nothing of the discarded changes shows.
  if (!ok) CopyIn(context);
  return !ok && state.eventsChanged ? 1 : 0;
}

}  // namespace korvel::ui::options
