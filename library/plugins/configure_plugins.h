#pragma once
// The plug-in dialog as the library runs it for the host: copy-in, dialog, hand-back and the
// plug-in part of the settings file.
#include "library/frame/host_context.h"
#include "plugins/common/plugin_tables.h"

namespace korvel::plugins {

// Runs "Day Information and Plugins" for the host context (see KVConfigurePlugins); 0 without
// a context, else the dialog result.
INT_PTR ConfigurePlugins(HWND parent, HostContext* context, PluginEventRecord* record);

}  // namespace korvel::plugins
