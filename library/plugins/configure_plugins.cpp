// KVConfigurePlugins behind the entry point: the copy-in, the dialog over the host's tables and
// the library's settings, saving on close, reloading through host callback 2.
#include "library/plugins/configure_plugins.h"

#include <string>

#include "library/frame/library_state.h"
#include "library/plugins/plugin_dialog.h"
#include "library/plugins/plugin_events.h"
#include "library/settings/settings_file.h"
#include "library/settings/users.h"
#include "platform/windows/message_box.h"

namespace korvel::plugins {

namespace {

// The settings fields the dialog changes: the separator, the standard items' places and Use
// flags, and the three check boxes.
constexpr int kPluginFields[] = {57, 97, 98, 99, 100, 101, 102, 103, 104, 105};

PluginTables TablesOf(const HostContext* context) {
  PluginTables t;
  if (!context) return t;
  t.events = context->eventPlugins;
  t.eventCount = static_cast<int>(context->eventPluginCount);
  t.infos = context->infoPlugins;
  t.infoCount = static_cast<int>(context->infoPluginCount);
  return t;
}

void SaveAll(const PluginTables& tables) {
  LibraryState& s = Library();
  PackedSettings& packed = s.settings.packed;
  SavePluginSettings(tables.events, tables.eventCount, tables.infos, tables.infoCount, packed);
  // The host's own settings object gets the same values, so that a later full write by the host
  // does not put the old ones back.
  if (s.context && s.context->general)
    for (int field : kPluginFields) s.context->general->Set(field, packed.Get(field));
  if (s.settingsFile.empty()) return;
  // Only the plug-in fields are the dialog's: they go into the file's line as it is now, so a
  // setting another process saved while the dialog was open is kept.
  const std::string path = FileSystemPath(s.settingsFile);
  PackedSettings stored = packed;
  if (ReadPackedSettings(path, stored))
    for (int field : kPluginFields) stored.Set(field, packed.Get(field));
  if (!WritePackedSettings(path, stored)) {
    std::string text = "ERROR: could not write the settings file " + s.settingsFile + ".";
    MessageBoxA(s.hostWindow, text.c_str(), "Korvel Error", MB_OK | MB_ICONERROR);
  }
}

// The fields the info plug-ins' step refreshes.
constexpr int kInfoFields[] = {97, 98, 99, 100, 101, 102};

}  // namespace

void SaveInfoPluginsOfHost(PackedSettings& packed) {
  LibraryState& s = Library();
  SaveInfoPluginState(s.infoPlugins, s.infoPluginCount, packed);
  if (s.context && s.context->general && s.context->general != &packed)
    for (int field : kInfoFields)
      if (s.context->general->Get(field) != packed.Get(field)) s.context->general->Set(field, packed.Get(field));
}

INT_PTR ConfigurePlugins(HWND parent, HostContext* context, PluginEventRecord* record) {
  if (!CopyIn(context)) return 0;
  LibraryState& s = Library();
  PluginDialogHost host;
  host.tables = TablesOf(context);
  host.packed = &s.settings.packed;
  host.events = s.events;
  host.groups = s.groups;
  host.save = SaveAll;
  host.reload = [context]() {
    LibraryState& state = Library();
    if (state.callbacks && state.callbacks->reloadPlugins) state.callbacks->reloadPlugins();
    // The host rebuilt its tables: the context record names the new ones.
    state.eventPlugins = context->eventPlugins;
    state.infoPlugins = context->infoPlugins;
    state.eventPluginCount = static_cast<int>(context->eventPluginCount);
    state.infoPluginCount = static_cast<int>(context->infoPluginCount);
    return TablesOf(context);
  };
  return RunPluginDialog(parent, host, record);
}

}  // namespace korvel::plugins
