/*
 * Finds plug-in classes through the registry, loads the modules that hold them and creates their
 * objects, and also writes and removes the registry entries this depends on. A creation goes from
 * program identifier to class id, from there to the module path under InprocServer32, then through
 * LoadModule to the module's class factory and on to the object. Loaded modules sit in one map
 * guarded by ModulesMutex, and an entry stays until CoFreeUnusedLibraries finds that its module
 * answers S_OK. Failed creations and finished registration runs trigger that sweep themselves.
 */
#include "platform/component/server.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <map>
#include <mutex>

#include "platform/component/bstr.h"
#include "platform/registry/registry.h"

using korvel::registry::c_RegKey;
using korvel::registry::ReadString;
using korvel::registry::WriteString;

namespace korvel::component {
namespace {

std::string GuidText(const GUID& id) {
  // One byte more than the text, the least StringFromGUID2 accepts; with a smaller buffer it would
  // return 0 and leave text unset.
  char text[kGuidTextLength + 1];
  StringFromGUID2(id, text, sizeof text);
  return text;
}

// ---- modules loaded by this process ----

struct LoadedModule {
  void* handle = nullptr;
  DllGetClassObjectFn getClassObject = nullptr;
  DllCanUnloadNowFn canUnloadNow = nullptr;
};

std::mutex& ModulesMutex() {
  static std::mutex m;
  return m;
}
// Every use must hold ModulesMutex. The key is the path as realpath resolves it, so a module
// reached through a link and by its real name has one entry.
std::map<std::string, LoadedModule>& Modules() {
  static std::map<std::string, LoadedModule> modules;
  return modules;
}

// The loaded module for a path that IsLoadablePath accepted, loading it on first use.
HRESULT LoadModule(const std::string& path, LoadedModule* out) {
  char resolved[PATH_MAX];
  if (!realpath(path.c_str(), resolved)) return CO_E_DLLNOTFOUND;
  // Held across lookup, dlopen and insertion, so two threads asking for the same new module cannot
  // both load it. A module's static initializers therefore must not call back into functions that
  // take this mutex, since std::mutex is not recursive.
  std::lock_guard<std::mutex> lock(ModulesMutex());
  auto it = Modules().find(resolved);
  if (it != Modules().end()) {
    *out = it->second;
    return S_OK;
  }
  // RTLD_NOW makes unresolved functions fail here rather than in a later call; RTLD_LOCAL keeps
  // the modules' identically named entry points out of the global symbol scope.
  void* handle = dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
  if (!handle) return CO_E_DLLNOTFOUND;
  LoadedModule m;
  m.handle = handle;
  m.getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
  m.canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
  // Only the two entry points needed for creating and unloading are demanded here; RunRegistration
  // looks up the registration ones when it needs them.
  if (!m.getClassObject || !m.canUnloadNow) {
    dlclose(handle);
    return CO_E_ERRORINDLL;
  }
  Modules()[resolved] = m;
  *out = m;
  return S_OK;
}

// Runs one of the self-registration entry points of the module at path.
HRESULT RunRegistration(const std::string& path, const char* entry) {
  if (!IsLoadablePath(path)) return CO_E_DLLNOTFOUND;
  LoadedModule m;
  HRESULT hr = LoadModule(path, &m);
  if (FAILED(hr)) return hr;
  auto fn = reinterpret_cast<DllRegisterServerFn>(dlsym(m.handle, entry));
  hr = fn ? fn() : CO_E_ERRORINDLL;
  // The result is already in hr, so the sweep cannot change it. fn points into the module and must
  // not be called after this.
  CoFreeUnusedLibraries();
  return hr;
}

// A null value name addresses the key's default value.
bool SetDefault(const std::string& path, const std::string& value) {
  c_RegKey key;
  return RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                         key.out(), nullptr) == ERROR_SUCCESS &&
         WriteString(key.get(), nullptr, value) == ERROR_SUCCESS;
}

bool SetNamed(const std::string& path, const char* name, const std::string& value) {
  c_RegKey key;
  return RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                         key.out(), nullptr) == ERROR_SUCCESS &&
         WriteString(key.get(), name, value) == ERROR_SUCCESS;
}

// A key that is already gone counts as deleted, which lets an unregistration be repeated.
bool DeleteTree(const std::string& path) {
  LONG rc = RegDeleteTreeA(HKEY_CLASSES_ROOT, path.c_str());
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

// Removes a program identifier only while it still names this class, so that unregistering
// one class never takes away another's identifier.
bool DeleteProgId(const char* progId, const CLSID& clsid) {
  CLSID named;
  // An identifier that is missing or does not lead to a class id counts as done, like one that now
  // names another class.
  if (FAILED(ClassFromProgId(progId, &named)) || named != clsid) return true;
  return DeleteTree(progId);
}

// Does nothing when called; ModuleFileName passes its address to dladdr to learn which file this
// code was loaded from.
void Anchor() {}

}  // namespace

// An embedded NUL is refused because c_str() would end there, and stat would examine a shorter
// path than the string holds.
bool IsLoadablePath(const std::string& path) {
  struct stat st;
  return !path.empty() && path[0] == '/' && path.find('\0') == std::string::npos &&
         stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

size_t LoadedModuleCount() {
  std::lock_guard<std::mutex> lock(ModulesMutex());
  return Modules().size();
}

HRESULT ClassFromProgId(const std::string& progId, CLSID* clsid) {
  if (!clsid) return E_POINTER;
  if (progId.empty()) return CO_E_CLASSSTRING;
  c_RegKey key;
  std::string text;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, (progId + "\\CLSID").c_str(), 0, KEY_READ, key.out()) !=
          ERROR_SUCCESS ||
      !ReadString(key.get(), nullptr, &text))
    return CO_E_CLASSSTRING;
  // *clsid is written only when the stored text parses, so callers must test the result before
  // using it.
  return CLSIDFromString(text.c_str(), clsid);
}

HRESULT CreateByProgId(const std::string& progId, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  CLSID clsid;
  HRESULT hr = ClassFromProgId(progId, &clsid);
  if (FAILED(hr)) return hr;
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, riid, object);
}

HRESULT RegisterModule(const std::string& path) { return RunRegistration(path, "DllRegisterServer"); }

HRESULT UnregisterModule(const std::string& path) {
  return RunRegistration(path, "DllUnregisterServer");
}

std::string ModuleFileName() {
  Dl_info info;
  if (!dladdr(reinterpret_cast<void*>(&Anchor), &info) || !info.dli_fname) return "";
  char resolved[PATH_MAX];
  if (!realpath(info.dli_fname, resolved)) return "";
  return resolved;
}

HRESULT RegisterServerClass(const ServerClass& cls, const std::string& modulePath) {
  const std::string clsid = GuidText(cls.clsid), libid = GuidText(cls.typeLibId);
  const std::string classKey = "CLSID\\" + clsid;
  // For "/opt/kv/a.so" the slash is at 7 and the folder is "/opt/kv". For "/a.so" it is at 0,
  // where substr would give an empty text, hence the separate case.
  size_t slash = modulePath.rfind('/');
  std::string folder = slash == 0 ? "/" : modulePath.substr(0, slash);
  const std::string typeLibKey = "TypeLib\\" + libid + "\\1.0";
  // The chain stops at the first refused write, and keys written before it stay. ClassFromProgId
  // reads the CLSID subkeys and CoGetClassObject reads InprocServer32, so these names must change
  // together with their readers.
  bool ok = SetDefault(cls.progId, cls.description) &&
            SetDefault(std::string(cls.progId) + "\\CLSID", clsid) &&
            SetDefault(cls.versionIndependentProgId, cls.description) &&
            SetDefault(std::string(cls.versionIndependentProgId) + "\\CLSID", clsid) &&
            SetDefault(std::string(cls.versionIndependentProgId) + "\\CurVer", cls.progId) &&
            SetDefault(classKey, cls.description) &&
            SetDefault(classKey + "\\ProgID", cls.progId) &&
            SetDefault(classKey + "\\VersionIndependentProgID", cls.versionIndependentProgId) &&
            SetDefault(classKey + "\\InprocServer32", modulePath) &&
            SetNamed(classKey + "\\InprocServer32", "ThreadingModel", "Apartment") &&
            SetDefault(classKey + "\\TypeLib", libid) &&
            SetDefault(typeLibKey, cls.typeLibHelp) &&
            SetDefault(typeLibKey + "\\0\\linux", modulePath) &&
            SetDefault(typeLibKey + "\\FLAGS", "0") &&
            SetDefault(typeLibKey + "\\HELPDIR", folder);
  return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterServerClass(const ServerClass& cls) {
  bool ok = DeleteProgId(cls.progId, cls.clsid);
  // The call stands to the left of && so that it runs even after an earlier deletion failed; one
  // failure still decides the result.
  ok = DeleteProgId(cls.versionIndependentProgId, cls.clsid) && ok;
  ok = DeleteTree("CLSID\\" + GuidText(cls.clsid)) && ok;
  ok = DeleteTree("TypeLib\\" + GuidText(cls.typeLibId)) && ok;
  return ok ? S_OK : SELFREG_E_CLASS;
}

}  // namespace korvel::component

using namespace korvel::component;

HRESULT CLSIDFromProgID(const OLECHAR* progId, CLSID* clsid) {
  if (!progId) return E_INVALIDARG;
  std::u16string wide;
  while (*progId) wide += *progId++;
  return ClassFromProgId(NarrowText(wide), clsid);
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // A bit test, so a context that combines the in-process flag with others is accepted.
  if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  c_RegKey key;
  std::string path;
  std::string keyPath = "CLSID\\" + GuidText(clsid) + "\\InprocServer32";
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, KEY_READ, key.out()) !=
          ERROR_SUCCESS ||
      !ReadString(key.get(), nullptr, &path))
    return REGDB_E_CLASSNOTREG;
  // Must come before LoadModule, because dlopen runs a module's initializers as it loads it.
  if (!IsLoadablePath(path)) return CO_E_DLLNOTFOUND;
  LoadedModule m;
  HRESULT hr = LoadModule(path, &m);
  if (FAILED(hr)) return hr;
  hr = m.getClassObject(clsid, riid, object);
  // Without this, a module loaded just for the refused request would stay mapped. The sweep covers
  // all loaded modules, not only this one.
  if (FAILED(hr)) CoFreeUnusedLibraries();
  return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid,
                         void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory,
                                reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(outer, riid, object);
  // Must precede the sweep below: a live c_ClassFactory counts as an object of its module, which
  // would then answer S_FALSE and stay loaded.
  factory->Release();
  if (FAILED(hr)) CoFreeUnusedLibraries();
  return hr;
}

// Each module is asked while ModulesMutex is held, so its DllCanUnloadNow must not call back into
// the loader. Function pointers copied out of an entry are dead once its module is closed.
void CoFreeUnusedLibraries() {
  std::lock_guard<std::mutex> lock(ModulesMutex());
  for (auto it = Modules().begin(); it != Modules().end();) {
    if (it->second.canUnloadNow() == S_OK) {
      dlclose(it->second.handle);
      // erase returns the following entry, which is why the loop header has no increment.
      it = Modules().erase(it);
    } else {
      ++it;
    }
  }
}
