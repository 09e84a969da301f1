#pragma once
// VARIANT and one-dimensional safe arrays.
//
// A safe array keeps its element type (FADF_HAVEVARTYPE), its bounds and a lock count; the
// element types made here are 16-bit and 32-bit integers, floats and doubles.  Element
// access checks the index against the bounds.  VariantClear frees what a VARIANT owns: the
// array of any VARIANT whose type word carries VT_ARRAY (with or without an element type, as
// the plug-ins' occurrence arrays have it), a BSTR, or an interface reference.
#include "platform/component/bstr.h"
#include "platform/component/component.h"

typedef uint16_t VARTYPE;

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_UNKNOWN = 13,
  VT_ARRAY = 0x2000,
};

#define FADF_HAVEVARTYPE 0x0080u

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];
};

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    SHORT iVal;
    LONG lVal;
    float fltVal;
    double dblVal;
    BSTR bstrVal;
    IUnknown* punkVal;
    SAFEARRAY* parray;
  };
};

void VariantInit(VARIANT* v);
// Frees what v owns and leaves it VT_EMPTY.  E_INVALIDARG for NULL; DISP_E_ARRAYISLOCKED
// (and nothing freed) for an array still locked.
HRESULT VariantClear(VARIANT* v);

// NULL for an element type other than those above, or when memory runs out.
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
// Only one dimension is made; NULL otherwise.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds);
HRESULT SafeArrayDestroy(SAFEARRAY* array);
UINT SafeArrayGetDim(SAFEARRAY* array);
UINT SafeArrayGetElemsize(SAFEARRAY* array);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound);
// Copies one element in or out; DISP_E_BADINDEX outside the bounds.
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value);
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value);
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
