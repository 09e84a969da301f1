/*
 * Hands the host's arguments, the record included, straight to the plug-in dialog code and returns
 * its result.
 */
#include "library/frame/entry_plugins.h"

#include "library/plugins/configure_plugins.h"

KV_EXPORT_C INT_PTR KVConfigurePlugins(HWND parent, HostContext* context,
                                       korvel::plugins::PluginEventRecord* record) {
  return korvel::plugins::ConfigurePlugins(parent, context, record);
}
