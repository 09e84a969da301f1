#pragma once
// The occurrence arrays of GetEventOccurrences: two VARIANTs whose type word is VT_ARRAY alone
// (0x2000, no element type bits), each holding a new one-dimensional safe array with lower
// bound 0 and one element per occurrence: the months as 16-bit integers and the days of the
// month as doubles (plus the fraction of the day in universal time when the time is valid).
#include <vector>

#include "platform/component/variant.h"

namespace korvel::plugins {

struct Occurrence {
  int month;   // 1..12
  double day;  // 1..31, plus the fraction of the day of the instant when the time is valid
};

// Fills both VARIANTs; on failure (no memory) neither is touched and E_FAIL is returned.
HRESULT FillOccurrenceArrays(const std::vector<Occurrence>& occurrences, VARIANT* months,
                             VARIANT* days);

// The host's side: reads the element count of the months array and takes as many days (the
// type words are not looked at), then destroys both arrays and leaves the VARIANTs empty.
std::vector<Occurrence> TakeOccurrenceArrays(VARIANT* months, VARIANT* days);

}  // namespace korvel::plugins
