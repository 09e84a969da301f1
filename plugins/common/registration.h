#pragma once
// A plug-in module's self-registration and its four exports.
//
// Registering writes the class's keys (program identifiers, class id with InprocServer32 =
// this module's absolute path, type library) and, under HKEY_LOCAL_MACHINE\<kPluginListKey>,
// a string value named after the module's base name whose data is the version-independent
// program identifier: the host finds its plug-ins there.  Unregistering removes all of that
// but leaves the keys of the list path itself.
//
// A plug-in module ends with
//   KORVEL_PLUGIN_MODULE(EasterPlugin, kEasterPluginClass)
// which defines DllGetClassObject, DllCanUnloadNow, DllRegisterServer and DllUnregisterServer,
// the only symbols the module exports.
#include <string>
#include <vector>

#include "platform/component/server.h"
#include "platform/export/export.h"

namespace korvel::plugins {

inline constexpr const char* kPluginListKey = "Software\\Medvane\\Korvel\\Plugins";

struct PluginClass {
  component::ServerClass server;
  const char* moduleName;  // the module's base name, "KVEasterPlugin"
};

HRESULT RegisterPlugin(const PluginClass& plugin, const std::string& modulePath);
HRESULT UnregisterPlugin(const PluginClass& plugin);

// One row of the plug-in list: the value name (module base name) and its program identifier.
struct RegisteredPlugin {
  std::string name;
  std::string progId;
};
// The list in registry order; empty when the key is missing.
std::vector<RegisteredPlugin> RegisteredPlugins();
// Removes one row by name (case-insensitive); false when there was none.
bool RemovePluginListEntry(const std::string& name);

template <class T>
HRESULT PluginGetClassObject(const PluginClass& plugin, REFCLSID clsid, REFIID riid,
                             void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (clsid != plugin.server.clsid) return CLASS_E_CLASSNOTAVAILABLE;
  return component::GetFactory<T>(riid, object);
}

}  // namespace korvel::plugins

#define KORVEL_PLUGIN_MODULE(PluginType, pluginClass)                                       \
  KV_EXPORT_C HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {       \
    return ::korvel::plugins::PluginGetClassObject<PluginType>(pluginClass, clsid, riid,    \
                                                               object);                    \
  }                                                                                         \
  KV_EXPORT_C HRESULT DllCanUnloadNow() { return ::korvel::component::CanUnloadNow(); }    \
  KV_EXPORT_C HRESULT DllRegisterServer() {                                                 \
    return ::korvel::plugins::RegisterPlugin(pluginClass,                                   \
                                             ::korvel::component::ModuleFileName());        \
  }                                                                                         \
  KV_EXPORT_C HRESULT DllUnregisterServer() {                                               \
    return ::korvel::plugins::UnregisterPlugin(pluginClass);                                \
  }
