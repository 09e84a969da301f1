#pragma once
// The entry point of the plug-in dialog "Day Information and Plugins".
#include "library/frame/host_context.h"
#include "platform/export/export.h"
#include "plugins/common/plugin_tables.h"

// Runs the dialog; with a record of the event plug-in table it opens on the event page with that
// event selected.  On closing, every change goes back to the plug-ins and the plug-in part of
// the settings file is rewritten.  Returns the dialog result (IDOK), or 0 without a context.
KV_EXPORT_C INT_PTR KVConfigurePlugins(HWND parent, HostContext* context,
                                       korvel::plugins::PluginEventRecord* record);
