#pragma once
// c_Date compares by day number in these tests, and prints as an ISO date.
#include <cstdio>
#include <ostream>

#include "common/date.h"

inline bool operator==(const c_Date& a, const c_Date& b) { return a.GetDayNumber() == b.GetDayNumber(); }

inline void PrintTo(const c_Date& d, std::ostream* os) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.GetYear(), d.GetMonth(), d.GetDay());
  *os << buf;
}
