// libFuzzer target for the event line reader (and, through the round trip, the writer).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/library/events/line_property.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the file version; the rest is the line.
  const int version = data[0] % 7;
  std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
  if (!line_test::CheckLine(line.c_str(), version).empty()) std::abort();
  return 0;
}
