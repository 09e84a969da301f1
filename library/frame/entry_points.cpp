// The exported entry points of the Korvel library that live in the frame itself.  Each one that
// receives a host context begins with the copy-in.
#include "library/frame/entry_points.h"

#include "library/frame/library_state.h"
#include "library/frame/startup.h"
#include "library/plugins/configure_plugins.h"
#include "library/settings/users.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/message_box.h"

namespace {

__attribute__((constructor)) void LoadLibrary() { LibraryStartUp(); }
__attribute__((destructor)) void UnloadLibrary() { LibraryShutDown(); }

}  // namespace

KV_EXPORT_C void KVWriteIniFile(HostContext* context) {
  if (!CopyIn(context)) return;
  LibraryState& s = Library();
  if (s.settingsFile.empty()) return;
  WriteSettingsOrSay(s.hostWindow, s.settingsFile, s.settings, korvel::plugins::SaveInfoPluginsOfHost);
  if (s.events) s.events->Save(s.settingsFile.c_str(), false);
}

KV_EXPORT_C void KVExportEvents(HWND parent, c_EventStore* store) {
  if (!store) return;
  // The toolkit's events-archive kind, saving: "Korvel - Events file name", "*.evt", and it
  // asks before replacing a file.
  std::string path;
  if (!korvel::win::ChooseFileOfKind(parent, -1, path)) return;
  store->Save(path.c_str(), true);
}
