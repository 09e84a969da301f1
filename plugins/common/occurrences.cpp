/*
 * Carries month and day pairs through two VARIANTs as parallel arrays, 16-bit months and double
 * days, matched by index. Filling allocates both arrays and passes their ownership on; taking
 * copies the pairs out and destroys the arrays.
 */
#include "plugins/common/occurrences.h"

namespace korvel::plugins {

HRESULT FillOccurrenceArrays(const std::vector<Occurrence>& occurrences, VARIANT* months,
                             VARIANT* days) {
  if (!months || !days) return E_FAIL;
  const ULONG n = static_cast<ULONG>(occurrences.size());
  SAFEARRAY* m = SafeArrayCreateVector(VT_I2, 0, n);
  SAFEARRAY* d = SafeArrayCreateVector(VT_R8, 0, n);
  // Either array may exist without the other; the VARIANTs are still untouched on this failure.
  if (!m || !d) {
    if (m) SafeArrayDestroy(m);
    if (d) SafeArrayDestroy(d);
    return E_FAIL;
  }
  for (LONG i = 0; i < static_cast<LONG>(n); ++i) {
    SHORT month = static_cast<SHORT>(occurrences[i].month);
    double day = occurrences[i].day;
    SafeArrayPutElement(m, &i, &month);
    SafeArrayPutElement(d, &i, &day);
  }
  // VariantInit frees nothing, so an array already held here would leak.
  VariantInit(months);
  months->vt = VT_ARRAY;
  months->parray = m;
  VariantInit(days);
  days->vt = VT_ARRAY;
  days->parray = d;
  return S_OK;
}

std::vector<Occurrence> TakeOccurrenceArrays(VARIANT* months, VARIANT* days) {
  std::vector<Occurrence> out;
  if (!months || !days) return out;
  SAFEARRAY* m = months->parray;
  SAFEARRAY* d = days->parray;
  // Elements of another width than the contract's would be copied past the reader's variables.
  if (m && d && SafeArrayGetElemsize(m) == sizeof(SHORT) &&
      SafeArrayGetElemsize(d) == sizeof(double)) {
    // These defaults make an empty range, so the loop runs zero times if the bounds can't be read.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(m, 1, &lower);
    SafeArrayGetUBound(m, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
      SHORT month = 0;
      double day = 0;
      // A dates array shorter than the months array ends the list rather than being overrun.
      if (FAILED(SafeArrayGetElement(m, &i, &month)) || FAILED(SafeArrayGetElement(d, &i, &day)))
        break;
      out.push_back(Occurrence{month, day});
    }
  }
  if (m) SafeArrayDestroy(m);
  if (d) SafeArrayDestroy(d);
  // The arrays are gone, so the VARIANTs must not keep pointers that a later clear would free
  // again.
  VariantInit(months);
  VariantInit(days);
  return out;
}

}  // namespace korvel::plugins
