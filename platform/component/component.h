#pragma once
// Component objects in the shape the plug-in contract speaks: HRESULTs, an IUnknown-shaped
// base, class factories and the per-module count of live objects and locks that decides when
// an in-process server may be unloaded.
//
// Interfaces are abstract classes whose virtual functions come in declaration order, so the
// slot order of QueryInterface, AddRef, Release and then each interface's own methods is the
// order written.  They have no virtual destructor (it would take a slot); an object is
// destroyed by its own Release.
#include <cstdint>
#include <new>

#include "platform/guid/guid.h"
#include "platform/windows/types.h"

typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef char16_t OLECHAR;
typedef char16_t WCHAR;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
typedef const GUID& REFGUID;

// Results.  Success codes are 0 or positive, failures negative.
#ifndef S_OK
#define S_OK ((HRESULT)0)
#endif
#define S_FALSE ((HRESULT)1)
#ifndef E_FAIL
#define E_FAIL ((HRESULT)0x80004005u)
#endif
#ifndef E_POINTER
#define E_POINTER ((HRESULT)0x80004003u)
#endif
#ifndef CO_E_CLASSSTRING
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3u)
#endif
#define E_NOTIMPL ((HRESULT)0x80004001u)
#define E_NOINTERFACE ((HRESULT)0x80004002u)
#define E_UNEXPECTED ((HRESULT)0x8000FFFFu)
#define E_OUTOFMEMORY ((HRESULT)0x8007000Eu)
#define E_INVALIDARG ((HRESULT)0x80070057u)
#define E_ACCESSDENIED ((HRESULT)0x80070005u)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110u)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111u)
#define REGDB_E_READREGDB ((HRESULT)0x80040150u)
#define REGDB_E_WRITEREGDB ((HRESULT)0x80040151u)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154u)
#define CO_E_APPNOTFOUND ((HRESULT)0x800401F5u)
#define CO_E_DLLNOTFOUND ((HRESULT)0x800401F8u)
#define CO_E_ERRORINDLL ((HRESULT)0x800401F9u)
#define SELFREG_E_CLASS ((HRESULT)0x80040201u)
#define DISP_E_BADINDEX ((HRESULT)0x8002000Bu)
#define DISP_E_ARRAYISLOCKED ((HRESULT)0x8002000Du)

#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// Class contexts (only in-process servers exist here).
#define CLSCTX_INPROC_SERVER 0x1u

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000,
                                     {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000,
                                          {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

namespace korvel::component {

// The module's count of live objects and server locks.  Each module that links this layer has
// its own count (the layer is compiled into it); the count changes atomically.
void LockModule();
void UnlockModule();
long ModuleLockCount();

// Counts one live object of this module for as long as it exists.  Objects derive from it so
// that DllCanUnloadNow answers S_FALSE while any of them lives.
class c_ModuleObject {
 protected:
  c_ModuleObject() { LockModule(); }
  c_ModuleObject(const c_ModuleObject&) = delete;
  c_ModuleObject& operator=(const c_ModuleObject&) = delete;
  ~c_ModuleObject() { UnlockModule(); }
};

// An object implementing one interface I (its id Iid) with a plain reference count, alive
// as an object of its module until its last Release.  The derived class implements I's own
// methods and is created with new (one reference, the creator's).
template <class I, const IID& Iid>
class c_Object : public I, private c_ModuleObject {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (riid != IID_IUnknown && riid != Iid) return E_NOINTERFACE;
    *object = static_cast<I*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  c_Object() = default;
  virtual ~c_Object() = default;

 private:
  ULONG refs_ = 1;
};

// The class factory of a class T that has a default constructor, starts with one reference,
// and answers QueryInterface for the interfaces it implements.  No aggregation.
template <class T>
class c_ClassFactory final : public IClassFactory, private c_ModuleObject {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    T* created = new (std::nothrow) T();
    if (!created) return E_OUTOFMEMORY;
    HRESULT hr = created->QueryInterface(riid, object);
    created->Release();  // the caller's reference, if any, keeps it alive
    return hr;
  }
  HRESULT LockServer(BOOL lock) override {
    if (lock) LockModule(); else UnlockModule();
    return S_OK;
  }

 private:
  ULONG refs_ = 1;
};

// Hands out a new factory for T in answer to DllGetClassObject.
template <class T>
HRESULT GetFactory(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  auto* factory = new (std::nothrow) c_ClassFactory<T>();
  if (!factory) return E_OUTOFMEMORY;
  HRESULT hr = factory->QueryInterface(riid, object);
  factory->Release();
  return hr;
}

// Releases an interface pointer and clears it.
template <class I>
void SafeRelease(I*& p) {
  if (p) p->Release();
  p = nullptr;
}

}  // namespace korvel::component
