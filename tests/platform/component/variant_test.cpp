#include "platform/component/variant.h"

#include <gtest/gtest.h>

namespace {

TEST(SafeArray, VectorsOfShortsAndDoubles) {
  SAFEARRAY* months = SafeArrayCreateVector(VT_I2, 0, 2);
  SAFEARRAY* days = SafeArrayCreateVector(VT_R8, 0, 2);
  ASSERT_NE(nullptr, months);
  ASSERT_NE(nullptr, days);
  EXPECT_EQ(1u, SafeArrayGetDim(months));
  EXPECT_EQ(2u, SafeArrayGetElemsize(months));
  EXPECT_EQ(8u, SafeArrayGetElemsize(days));
  VARTYPE vt = 0;
  ASSERT_EQ(S_OK, SafeArrayGetVartype(days, &vt));
  EXPECT_EQ(VT_R8, vt);
  LONG lower = -1, upper = -1;
  EXPECT_EQ(S_OK, SafeArrayGetLBound(months, 1, &lower));
  EXPECT_EQ(S_OK, SafeArrayGetUBound(months, 1, &upper));
  EXPECT_EQ(0, lower);
  EXPECT_EQ(1, upper);
  EXPECT_EQ(DISP_E_BADINDEX, SafeArrayGetLBound(months, 2, &lower));

  for (LONG i = 0; i < 2; ++i) {
    SHORT m = static_cast<SHORT>(3 + i);
    double d = 20.25 + i;
    ASSERT_EQ(S_OK, SafeArrayPutElement(months, &i, &m));
    ASSERT_EQ(S_OK, SafeArrayPutElement(days, &i, &d));
  }
  SHORT m = 0;
  double d = 0;
  LONG one = 1;
  EXPECT_EQ(S_OK, SafeArrayGetElement(months, &one, &m));
  EXPECT_EQ(S_OK, SafeArrayGetElement(days, &one, &d));
  EXPECT_EQ(4, m);
  EXPECT_EQ(21.25, d);
  for (LONG bad : {-1, 2, 1000}) {
    EXPECT_EQ(DISP_E_BADINDEX, SafeArrayGetElement(months, &bad, &m)) << bad;
    EXPECT_EQ(DISP_E_BADINDEX, SafeArrayPutElement(days, &bad, &d)) << bad;
  }

  // A locked array is not destroyed.
  void* data = nullptr;
  ASSERT_EQ(S_OK, SafeArrayAccessData(days, &data));
  EXPECT_EQ(21.25, static_cast<double*>(data)[1]);
  EXPECT_EQ(DISP_E_ARRAYISLOCKED, SafeArrayDestroy(days));
  EXPECT_EQ(S_OK, SafeArrayUnaccessData(days));
  EXPECT_EQ(E_UNEXPECTED, SafeArrayUnaccessData(days));
  EXPECT_EQ(S_OK, SafeArrayDestroy(days));
  EXPECT_EQ(S_OK, SafeArrayDestroy(months));
}

TEST(SafeArray, RefusesWhatItCannotHold) {
  EXPECT_EQ(nullptr, SafeArrayCreateVector(VT_BSTR, 0, 1));
  EXPECT_EQ(nullptr, SafeArrayCreateVector(VT_EMPTY, 0, 1));
  SAFEARRAYBOUND two[2] = {{1, 0}, {1, 0}};
  EXPECT_EQ(nullptr, SafeArrayCreate(VT_I2, 2, two));
  EXPECT_EQ(E_INVALIDARG, SafeArrayDestroy(nullptr));
  // A lower bound other than 0 is honoured.
  SAFEARRAY* a = SafeArrayCreateVector(VT_I4, 5, 3);
  LONG upper = 0, at = 7, value = 42, got = 0;
  EXPECT_EQ(S_OK, SafeArrayGetUBound(a, 1, &upper));
  EXPECT_EQ(7, upper);
  EXPECT_EQ(S_OK, SafeArrayPutElement(a, &at, &value));
  EXPECT_EQ(S_OK, SafeArrayGetElement(a, &at, &got));
  EXPECT_EQ(42, got);
  at = 4;
  EXPECT_EQ(DISP_E_BADINDEX, SafeArrayGetElement(a, &at, &got));
  SafeArrayDestroy(a);
  // An empty vector exists and has no elements.
  SAFEARRAY* empty = SafeArrayCreateVector(VT_R8, 0, 0);
  ASSERT_NE(nullptr, empty);
  EXPECT_EQ(S_OK, SafeArrayGetUBound(empty, 1, &upper));
  EXPECT_EQ(-1, upper);
  SafeArrayDestroy(empty);
}

// VariantClear frees whatever the VARIANT owns; the leak checker sees anything left behind.
TEST(Variant, ClearFreesArraysTextsAndReferences) {
  struct Counted : IUnknown {
    int refs = 1;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
  } counted;

  VARIANT arrayOnly, typedArray, text, unknown, number;
  for (VARIANT* v : {&arrayOnly, &typedArray, &text, &unknown, &number}) VariantInit(v);
  arrayOnly.vt = VT_ARRAY;  // the array flag alone, as the occurrence arrays come
  arrayOnly.parray = SafeArrayCreateVector(VT_I2, 0, 1);
  typedArray.vt = VT_ARRAY | VT_R8;
  typedArray.parray = SafeArrayCreateVector(VT_R8, 0, 3);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(u"Good Friday");
  unknown.vt = VT_UNKNOWN;
  unknown.punkVal = &counted;
  number.vt = VT_I4;
  number.lVal = 7;
  for (VARIANT* v : {&arrayOnly, &typedArray, &text, &unknown, &number}) {
    EXPECT_EQ(S_OK, VariantClear(v));
    EXPECT_EQ(VT_EMPTY, v->vt);
  }
  EXPECT_EQ(0, counted.refs);
  EXPECT_EQ(E_INVALIDARG, VariantClear(nullptr));

  VARIANT locked;
  VariantInit(&locked);
  locked.vt = VT_ARRAY | VT_I2;
  locked.parray = SafeArrayCreateVector(VT_I2, 0, 1);
  void* data;
  SafeArrayAccessData(locked.parray, &data);
  EXPECT_EQ(DISP_E_ARRAYISLOCKED, VariantClear(&locked));
  SafeArrayUnaccessData(locked.parray);
  EXPECT_EQ(S_OK, VariantClear(&locked));
}

}  // namespace
