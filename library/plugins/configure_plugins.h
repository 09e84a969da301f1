#pragma once
// The plug-in dialog as the library runs it for the host: copy-in, dialog, hand-back and the
// plug-in part of the settings file.
#include "library/frame/host_context.h"
#include "library/settings/packed_settings.h"
#include "plugins/common/plugin_tables.h"

namespace korvel::plugins {

// Runs "Day Information and Plugins" for the host context (see KVConfigurePlugins); 0 without
// a context, else the dialog result.
INT_PTR ConfigurePlugins(HWND parent, HostContext* context, PluginEventRecord* record);

// Write-all's day-information step for the host of the last copy-in: its info plug-ins save
// their state and refresh packed fields 97..102, which the host's own settings object gets too.
void SaveInfoPluginsOfHost(PackedSettings& packed);

}  // namespace korvel::plugins
