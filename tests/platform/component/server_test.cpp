#include "platform/component/server.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/platform/component/scratch_registry.h"
#include "tests/platform/component/test_server.h"

namespace {

using korvel::component::ClassFromProgId;
using korvel::component::CreateByProgId;
using korvel::component::LoadedModuleCount;
using korvel::component::ModuleLockCount;
using korvel::registry::c_RegKey;
using korvel::registry::ReadString;

const std::string kModule = KORVEL_BINARY_DIR "/lib/KVTestServer.so";

std::string Guid(const GUID& g) {
  char text[39];
  StringFromGUID2(g, text, sizeof text);
  return text;
}

// The default (or named) string value of a classes-root key; "<missing>" when absent.
std::string ClassesValue(const std::string& key, const char* name = nullptr) {
  c_RegKey k;
  std::string value;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, k.out()) != ERROR_SUCCESS ||
      !ReadString(k.get(), name, &value))
    return "<missing>";
  return value;
}

void SetClassesDefault(const std::string& key, const std::string& value) {
  c_RegKey k;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0,
                                           KEY_ALL_ACCESS, nullptr, k.out(), nullptr));
  ASSERT_EQ(ERROR_SUCCESS, korvel::registry::WriteString(k.get(), nullptr, value));
}

// ---- objects and factories inside one module ----

class c_Plain final : public korvel::component::c_Object<IUnknown, IID_IUnknown> {};

TEST(ClassFactory, CountsObjectsAndLocksExactly) {
  ASSERT_EQ(0, ModuleLockCount());
  IClassFactory* factory = nullptr;
  ASSERT_EQ(S_OK, korvel::component::GetFactory<c_Plain>(IID_IClassFactory,
                                                         reinterpret_cast<void**>(&factory)));
  EXPECT_EQ(1, ModuleLockCount());  // the factory itself

  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(E_NOINTERFACE, factory->CreateInstance(nullptr, IID_ITestCounter, &object));
  EXPECT_EQ(nullptr, object);
  EXPECT_EQ(1, ModuleLockCount());  // the refused object is gone again
  EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(factory, IID_IUnknown, &object));
  EXPECT_EQ(E_POINTER, factory->CreateInstance(nullptr, IID_IUnknown, nullptr));

  IUnknown* a = nullptr;
  ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&a)));
  EXPECT_EQ(2, ModuleLockCount());
  EXPECT_EQ(S_OK, factory->LockServer(TRUE));
  EXPECT_EQ(3, ModuleLockCount());
  EXPECT_EQ(0u, factory->Release());
  EXPECT_EQ(2, ModuleLockCount());
  EXPECT_EQ(2u, a->AddRef());
  EXPECT_EQ(1u, a->Release());
  EXPECT_EQ(0u, a->Release());
  EXPECT_EQ(1, ModuleLockCount());
  EXPECT_EQ(S_FALSE, korvel::component::CanUnloadNow());
  // Unlocking goes through a fresh factory, as a client would.
  ASSERT_EQ(S_OK, korvel::component::GetFactory<c_Plain>(IID_IClassFactory,
                                                         reinterpret_cast<void**>(&factory)));
  factory->LockServer(FALSE);
  factory->Release();
  EXPECT_EQ(S_OK, korvel::component::CanUnloadNow());
}

// ---- servers in modules, through the registry ----

using Server = ScratchRegistryTest;

TEST_F(Server, RegistrationWritesTheClassKeys) {
  ASSERT_EQ(S_OK, korvel::component::RegisterModule(kModule));
  char real[PATH_MAX];
  ASSERT_NE(nullptr, realpath(kModule.c_str(), real));
  const std::string clsid = Guid(CLSID_TestServerObject), libid = Guid(LIBID_TestServer);
  const std::string cls = "CLSID\\" + clsid;
  struct Row {
    std::string key;
    const char* name;
    std::string value;
  };
  const std::vector<Row> rows = {
      {"KVTestServer.TestObject.1", nullptr, "TestObject Class"},
      {"KVTestServer.TestObject.1\\CLSID", nullptr, clsid},
      {"KVTestServer.TestObject", nullptr, "TestObject Class"},
      {"KVTestServer.TestObject\\CLSID", nullptr, clsid},
      {"KVTestServer.TestObject\\CurVer", nullptr, "KVTestServer.TestObject.1"},
      {cls, nullptr, "TestObject Class"},
      {cls + "\\ProgID", nullptr, "KVTestServer.TestObject.1"},
      {cls + "\\VersionIndependentProgID", nullptr, "KVTestServer.TestObject"},
      {cls + "\\InprocServer32", nullptr, real},
      {cls + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {cls + "\\TypeLib", nullptr, libid},
      {"TypeLib\\" + libid + "\\1.0", nullptr, "KVTestServer 1.0 Type Library"},
  };
  for (const auto& r : rows) EXPECT_EQ(r.value, ClassesValue(r.key, r.name)) << r.key;
  EXPECT_EQ(0u, LoadedModuleCount());  // registering leaves nothing loaded

  ASSERT_EQ(S_OK, korvel::component::UnregisterModule(kModule));
  for (const auto& r : rows) EXPECT_EQ("<missing>", ClassesValue(r.key, r.name)) << r.key;
  c_RegKey root;
  EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, root.out()));
}

TEST_F(Server, UnregisteringLeavesAnotherClassesProgId) {
  ASSERT_EQ(S_OK, korvel::component::RegisterModule(kModule));
  SetClassesDefault("KVTestServer.TestObject\\CLSID", "{11111111-2222-3333-4444-555555555555}");
  ASSERT_EQ(S_OK, korvel::component::UnregisterModule(kModule));
  EXPECT_EQ("{11111111-2222-3333-4444-555555555555}",
            ClassesValue("KVTestServer.TestObject\\CLSID"));
  EXPECT_EQ("<missing>", ClassesValue("KVTestServer.TestObject.1"));
}

TEST_F(Server, CreatesByProgIdAndUnloadsWhenUnused) {
  ASSERT_EQ(S_OK, korvel::component::RegisterModule(kModule));
  CLSID clsid;
  ASSERT_EQ(S_OK, CLSIDFromProgID(u"KVTestServer.TestObject", &clsid));
  EXPECT_EQ(CLSID_TestServerObject, clsid);

  ITestCounter* a = nullptr;
  ITestCounter* b = nullptr;
  ASSERT_EQ(S_OK, CreateByProgId("KVTestServer.TestObject", IID_ITestCounter,
                                 reinterpret_cast<void**>(&a)));
  ASSERT_EQ(S_OK, CreateByProgId("KVTestServer.TestObject.1", IID_ITestCounter,
                                 reinterpret_cast<void**>(&b)));
  EXPECT_EQ(1u, LoadedModuleCount());  // one module, loaded once
  LONG live = 0;
  a->LiveObjects(&live);
  EXPECT_EQ(2, live);

  // A lock on the class factory keeps the module loaded with no object alive.
  IClassFactory* factory = nullptr;
  ASSERT_EQ(S_OK, CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                   reinterpret_cast<void**>(&factory)));
  factory->LockServer(TRUE);
  factory->Release();
  a->Release();
  b->Release();
  CoFreeUnusedLibraries();
  EXPECT_EQ(1u, LoadedModuleCount());
  ASSERT_EQ(S_OK, CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                   reinterpret_cast<void**>(&factory)));
  factory->LockServer(FALSE);
  factory->Release();
  CoFreeUnusedLibraries();
  EXPECT_EQ(0u, LoadedModuleCount());

  // A second round loads it again.
  ASSERT_EQ(S_OK, CreateByProgId("KVTestServer.TestObject", IID_ITestCounter,
                                 reinterpret_cast<void**>(&a)));
  a->LiveObjects(&live);
  EXPECT_EQ(1, live);
  a->Release();
  CoFreeUnusedLibraries();
  EXPECT_EQ(0u, LoadedModuleCount());
}

TEST_F(Server, RefusesWhatTheRegistryMustNotLoad) {
  ASSERT_EQ(S_OK, korvel::component::RegisterModule(kModule));
  const std::string inproc = "CLSID\\" + Guid(CLSID_TestServerObject) + "\\InprocServer32";
  const std::string text = dir_ + "/not_a_module.so";
  std::ofstream(text) << "not a module\n";
  Dl_info info{};
  double (*cosine)(double) = std::cos;
  ASSERT_NE(0, dladdr(reinterpret_cast<void*>(cosine), &info));
  struct Case {
    std::string path;
    HRESULT expected;
  };
  const std::vector<Case> cases = {
      {"lib/KVTestServer.so", CO_E_DLLNOTFOUND},          // relative
      {"KVTestServer.so", CO_E_DLLNOTFOUND},              // bare name: never a search path
      {"", CO_E_DLLNOTFOUND},
      {dir_, CO_E_DLLNOTFOUND},                           // a folder
      {"/dev/null", CO_E_DLLNOTFOUND},                    // not a regular file
      {dir_ + "/missing.so", CO_E_DLLNOTFOUND},
      {text, CO_E_DLLNOTFOUND},                           // regular, but no module
      {info.dli_fname, CO_E_ERRORINDLL},                  // a module without the entry points
  };
  for (const auto& c : cases) {
    SetClassesDefault(inproc, c.path);
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(c.expected, CreateByProgId("KVTestServer.TestObject", IID_ITestCounter, &object))
        << c.path;
    EXPECT_EQ(nullptr, object);
    if (c.expected == CO_E_DLLNOTFOUND && c.path != text) {
      EXPECT_EQ(CO_E_DLLNOTFOUND, korvel::component::RegisterModule(c.path)) << c.path;
    }
  }
  EXPECT_EQ(0u, LoadedModuleCount());

  void* object = nullptr;
  EXPECT_EQ(CO_E_CLASSSTRING, CreateByProgId("No.Such.Class", IID_IUnknown, &object));
  SetClassesDefault("Bad.Class\\CLSID", "not a guid");
  EXPECT_EQ(CO_E_CLASSSTRING, CreateByProgId("Bad.Class", IID_IUnknown, &object));
  SetClassesDefault("Unknown.Class\\CLSID", "{11111111-2222-3333-4444-555555555555}");
  EXPECT_EQ(REGDB_E_CLASSNOTREG, CreateByProgId("Unknown.Class", IID_IUnknown, &object));
  // The module answers for its own class only.
  SetClassesDefault(inproc, kModule);
  SetClassesDefault("CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32", kModule);
  EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, CreateByProgId("Unknown.Class", IID_IUnknown, &object));
  EXPECT_EQ(0u, LoadedModuleCount());
}

}  // namespace
