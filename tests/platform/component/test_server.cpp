// A one-class in-process server for the component tests.
#include "platform/component/server.h"
#include "platform/export/export.h"
#include "tests/platform/component/test_server.h"

namespace {

long g_live = 0;

class c_TestObject final : public ITestCounter, private korvel::component::c_ModuleObject {
 public:
  c_TestObject() { ++g_live; }
  ~c_TestObject() { --g_live; }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (riid != IID_IUnknown && riid != IID_ITestCounter) return E_NOINTERFACE;
    *object = static_cast<ITestCounter*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }
  HRESULT LiveObjects(LONG* count) override {
    *count = g_live;
    return S_OK;
  }

 private:
  ULONG refs_ = 1;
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
