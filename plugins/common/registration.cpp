/*
 * Keeps the registry list through which the host finds its plug-ins, alongside each plug-in's
 * class registration. A module registers and unregisters itself through the first two functions,
 * while the other two read the list and remove single rows by name. The list key is the state they
 * all share.
 */
#include "plugins/common/registration.h"

#include "platform/registry/registry.h"

namespace korvel::plugins {

using registry::c_RegKey;

HRESULT RegisterPlugin(const PluginClass& plugin, const std::string& modulePath) {
  if (!component::IsLoadablePath(modulePath)) return SELFREG_E_CLASS;
  HRESULT hr = component::RegisterServerClass(plugin.server, modulePath);
  if (FAILED(hr)) return hr;
  // The list value is written last, so a plug-in is added to the list only after its class has
  // been registered.
  c_RegKey list;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kPluginListKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      list.out(), nullptr) != ERROR_SUCCESS ||
      registry::WriteString(list.get(), plugin.moduleName,
                            plugin.server.versionIndependentProgId) != ERROR_SUCCESS)
    return SELFREG_E_CLASS;
  return S_OK;
}

HRESULT UnregisterPlugin(const PluginClass& plugin) {
  HRESULT hr = component::UnregisterServerClass(plugin.server);
  c_RegKey list;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPluginListKey, 0, KEY_ALL_ACCESS, list.out()) ==
      ERROR_SUCCESS) {
    LONG rc = RegDeleteValueA(list.get(), plugin.moduleName);
    // A value that is already gone counts as removed, and hr keeps a failure from the class step.
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) hr = SELFREG_E_CLASS;
  }
  return hr;
}

std::vector<RegisteredPlugin> RegisteredPlugins() {
  std::vector<RegisteredPlugin> out;
  c_RegKey list;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPluginListKey, 0, KEY_READ, list.out()) != ERROR_SUCCESS)
    return out;
  for (DWORD i = 0;; ++i) {
    char name[301];
    // The call overwrites chars with the length of the name it found, so the full buffer size is
    // set again on each pass.
    DWORD chars = sizeof name;
    DWORD type = 0, size = 0;
    LONG rc = RegEnumValueA(list.get(), i, name, &chars, nullptr, &type, nullptr, &size);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) continue;  // a name too long for the list is skipped
    std::string progId;
    if (registry::ReadString(list.get(), name, &progId)) out.push_back({name, progId});
  }
  return out;
}

bool RemovePluginListEntry(const std::string& name) {
  c_RegKey list;
  return RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPluginListKey, 0, KEY_ALL_ACCESS, list.out()) ==
             ERROR_SUCCESS &&
         RegDeleteValueA(list.get(), name.c_str()) == ERROR_SUCCESS;
}

}  // namespace korvel::plugins
