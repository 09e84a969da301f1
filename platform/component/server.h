#pragma once
// In-process servers: shared modules loaded with dlopen that export exactly
//   HRESULT DllGetClassObject(REFCLSID, REFIID, void**);
//   HRESULT DllCanUnloadNow();
//   HRESULT DllRegisterServer();
//   HRESULT DllUnregisterServer();
// and the registry entries that let a client create a class by its program identifier:
//   HKEY_CLASSES_ROOT\<ProgID>            default = description; CLSID = {class id}
//   HKEY_CLASSES_ROOT\<VersionIndependentProgID>   the same, and CurVer = <ProgID>
//   HKEY_CLASSES_ROOT\CLSID\{class id}    default = description; ProgID, VersionIndependentProgID,
//                                         InprocServer32 = module path (ThreadingModel), TypeLib
//   HKEY_CLASSES_ROOT\TypeLib\{lib id}\1.0  default = help string; 0\linux = module path
// A module path taken from the registry must be an absolute path to a regular file; anything
// else is refused before the file is opened.
#include <string>

#include "platform/component/component.h"

typedef HRESULT (*DllGetClassObjectFn)(REFCLSID, REFIID, void**);
typedef HRESULT (*DllCanUnloadNowFn)();
typedef HRESULT (*DllRegisterServerFn)();
typedef HRESULT (*DllUnregisterServerFn)();

// The class id registered for a program identifier (HKEY_CLASSES_ROOT\<progId>\CLSID);
// CO_E_CLASSSTRING when there is none or it is not a class id.
HRESULT CLSIDFromProgID(const OLECHAR* progId, CLSID* clsid);

// Loads the class's registered module (once per process), asks it for its class factory and
// returns the requested interface of the factory.  REGDB_E_CLASSNOTREG when the class or its
// InprocServer32 key is missing, CO_E_DLLNOTFOUND for a path that is refused or fails to load,
// CO_E_ERRORINDLL when the module lacks the entry points.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID riid,
                         void** object);
// CoGetClassObject, then IClassFactory::CreateInstance.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid,
                         void** object);
// Unloads every loaded module whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

namespace korvel::component {

// The program identifier in single-byte text.
HRESULT ClassFromProgId(const std::string& progId, CLSID* clsid);
HRESULT CreateByProgId(const std::string& progId, REFIID riid, void** object);

// An absolute path that names a regular file (after following links); the refusal of
// anything else keeps a registry entry from loading a relative or special file.
bool IsLoadablePath(const std::string& path);
// How many modules this process has loaded and not yet unloaded.
size_t LoadedModuleCount();

// Runs a module's DllRegisterServer or DllUnregisterServer: the path must pass IsLoadablePath.
// The module is unloaded afterwards unless objects of it are alive.
HRESULT RegisterModule(const std::string& path);
HRESULT UnregisterModule(const std::string& path);

// ---- the server side, used inside a module ----

// The absolute path of the module this code is compiled into (the plug-in's own file), or ""
// when it cannot be found.
std::string ModuleFileName();

struct ServerClass {
  CLSID clsid;
  GUID typeLibId;
  const char* progId;                   // versioned, "KVEasterPlugin.EasterPlugin.1"
  const char* versionIndependentProgId;  // "KVEasterPlugin.EasterPlugin"
  const char* description;              // "KV EasterPlugin Class"
  const char* typeLibHelp;              // "KVEasterPlugin 1.0 Type Library"
};

// Writes the class's keys for the module at modulePath; SELFREG_E_CLASS when the registry
// refuses.
HRESULT RegisterServerClass(const ServerClass& cls, const std::string& modulePath);
// Removes the program identifiers, the class key and the type library key.  Keys that are
// already gone are not an error.
HRESULT UnregisterServerClass(const ServerClass& cls);

// DllCanUnloadNow's answer for this module: S_OK when no object and no lock remain.
inline HRESULT CanUnloadNow() { return ModuleLockCount() == 0 ? S_OK : S_FALSE; }

}  // namespace korvel::component
