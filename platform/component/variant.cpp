/*
 * Manages what a VARIANT owns and builds one-dimensional arrays on the C heap. SafeArrayCreate
 * makes a block holding the element type and the array record, plus separate element data; callers
 * see only the record, and BlockOf steps back to the block to read the type or free it. Single
 * elements go through Offset for bounds checks, while SafeArrayAccessData hands out the raw data
 * and raises a lock count that blocks destruction until SafeArrayUnaccessData lowers it.
 */
#include "platform/component/variant.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// The element type is kept in the word before the array record, as FADF_HAVEVARTYPE says.
struct ArrayBlock {
  uint32_t vt;
  SAFEARRAY array;
};

// Valid only for records made by SafeArrayCreate, since others have no block around them. offsetof
// takes in any padding after vt.
ArrayBlock* BlockOf(SAFEARRAY* a) {
  return reinterpret_cast<ArrayBlock*>(reinterpret_cast<char*>(a) - offsetof(ArrayBlock, array));
}

ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I2: return sizeof(SHORT);
    case VT_I4: return sizeof(LONG);
    case VT_R4: return sizeof(float);
    case VT_R8: return sizeof(double);
    // Zero marks a type that cannot be an element; SafeArrayCreate refuses it.
    default: return 0;
  }
}

// The element's offset for a one-dimensional index, or false outside the bounds.
bool Offset(SAFEARRAY* a, const LONG* indices, size_t* offset) {
  if (!a || !indices) return false;
  const SAFEARRAYBOUND& b = a->rgsabound[0];
  // Widened to 64 bits so the subtraction cannot overflow. With lower bound 1, five elements of 4
  // bytes and index 3, i is 2 and the offset 8; index 6 gives 5 and is refused.
  int64_t i = static_cast<int64_t>(indices[0]) - b.lLbound;
  if (i < 0 || i >= static_cast<int64_t>(b.cElements)) return false;
  *offset = static_cast<size_t>(i) * a->cbElements;
  return true;
}

}  // namespace

void VariantInit(VARIANT* v) {
  if (!v) return;
  std::memset(v, 0, sizeof *v);
  v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  // Tested as a bit before the exact types: an array of floats carries 0x2004, which equals none
  // of them.
  if (v->vt & VT_ARRAY) {
    if (v->parray) {
      HRESULT hr = SafeArrayDestroy(v->parray);
      // Returning before VariantInit keeps the pointer, so the caller can unlock the array and
      // clear again.
      if (FAILED(hr)) return hr;
    }
  } else if (v->vt == VT_BSTR) {
    SysFreeString(v->bstrVal);
  } else if (v->vt == VT_UNKNOWN && v->punkVal) {
    v->punkVal->Release();
  }
  VariantInit(v);
  return S_OK;
}

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds) {
  ULONG size = ElementSize(vt);
  if (dims != 1 || !bounds || size == 0) return nullptr;
  size_t bytes = static_cast<size_t>(bounds[0].cElements) * size;
  auto* block = static_cast<ArrayBlock*>(std::calloc(1, sizeof(ArrayBlock)));
  if (!block) return nullptr;
  // An empty array is valid and has a null pvData, so a null result means failure only when bytes
  // is not zero.
  void* data = bytes ? std::calloc(bounds[0].cElements, size) : nullptr;
  if (bytes && !data) {
    std::free(block);
    return nullptr;
  }
  block->vt = vt;
  SAFEARRAY* a = &block->array;
  a->cDims = 1;
  a->fFeatures = FADF_HAVEVARTYPE;
  a->cbElements = size;
  a->cLocks = 0;
  a->pvData = data;
  a->rgsabound[0] = bounds[0];
  return a;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements) {
  SAFEARRAYBOUND bound{elements, lowerBound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* a) {
  if (!a) return E_INVALIDARG;
  if (a->cLocks) return DISP_E_ARRAYISLOCKED;
  // free accepts the null of an empty array. The record lies inside the block, so the data must be
  // freed first.
  std::free(a->pvData);
  std::free(BlockOf(a));
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* a) { return a ? a->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* a) { return a ? a->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* a, VARTYPE* vt) {
  if (!a || !vt) return E_INVALIDARG;
  *vt = static_cast<VARTYPE>(BlockOf(a)->vt);
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* a, UINT dim, LONG* bound) {
  if (!a || !bound) return E_INVALIDARG;
  if (dim != 1) return DISP_E_BADINDEX;
  *bound = a->rgsabound[0].lLbound;
  return S_OK;
}

// The last valid index: lower bound 1 with five elements gives 5, and an empty array with lower
// bound 0 gives -1.
HRESULT SafeArrayGetUBound(SAFEARRAY* a, UINT dim, LONG* bound) {
  if (!a || !bound) return E_INVALIDARG;
  if (dim != 1) return DISP_E_BADINDEX;
  *bound = static_cast<LONG>(a->rgsabound[0].lLbound +
                             static_cast<int64_t>(a->rgsabound[0].cElements) - 1);
  return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* a, const LONG* indices, const void* value) {
  if (!a || !value) return E_INVALIDARG;
  size_t offset;
  if (!Offset(a, indices, &offset)) return DISP_E_BADINDEX;
  std::memcpy(static_cast<char*>(a->pvData) + offset, value, a->cbElements);
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* a, const LONG* indices, void* value) {
  if (!a || !value) return E_INVALIDARG;
  size_t offset;
  if (!Offset(a, indices, &offset)) return DISP_E_BADINDEX;
  std::memcpy(value, static_cast<const char*>(a->pvData) + offset, a->cbElements);
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* a, void** data) {
  if (!a || !data) return E_INVALIDARG;
  // Locks nest, so each access needs its own SafeArrayUnaccessData. The element functions do not
  // consult the count.
  ++a->cLocks;
  *data = a->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* a) {
  if (!a) return E_INVALIDARG;
  // Keeps the unsigned count from wrapping round, which would leave the array locked.
  if (a->cLocks == 0) return E_UNEXPECTED;
  --a->cLocks;
  return S_OK;
}
