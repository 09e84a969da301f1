// A one-class in-process server for the component tests.
#include "platform/component/server.h"
#include "platform/export/export.h"
#include "tests/platform/component/test_server.h"

namespace {

long g_live = 0;

class c_TestObject final : public korvel::component::c_Object<ITestCounter, IID_ITestCounter> {
 public:
  c_TestObject() { ++g_live; }
  ~c_TestObject() override { --g_live; }
  HRESULT LiveObjects(LONG* count) override {
    *count = g_live;
    return S_OK;
  }
};

const korvel::component::ServerClass kClass = {
    CLSID_TestServerObject, LIBID_TestServer, "KVTestServer.TestObject.1",
    "KVTestServer.TestObject", "TestObject Class", "KVTestServer 1.0 Type Library"};

}  // namespace

KV_EXPORT_C HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (clsid != CLSID_TestServerObject) return CLASS_E_CLASSNOTAVAILABLE;
  return korvel::component::GetFactory<c_TestObject>(riid, object);
}
KV_EXPORT_C HRESULT DllCanUnloadNow() { return korvel::component::CanUnloadNow(); }
KV_EXPORT_C HRESULT DllRegisterServer() {
  return korvel::component::RegisterServerClass(kClass, korvel::component::ModuleFileName());
}
KV_EXPORT_C HRESULT DllUnregisterServer() {
  return korvel::component::UnregisterServerClass(kClass);
}
