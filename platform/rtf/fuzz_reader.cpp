// libFuzzer target for the RTF reader: any bytes must read without a fault, and what they read
// to must survive a write and a second read unchanged, and the written form is a fixed point.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rtf/reader.h"
#include "platform/rtf/writer.h"

using namespace korvel::rtf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  Document first = ReadRtf(input);
  std::string written = WriteRtf(first);
  Document second = ReadRtf(written);
  if (!(first == second)) std::abort();
  if (WriteRtf(second) != written) std::abort();
  return 0;
}
