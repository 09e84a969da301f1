// libFuzzer target for the storage reader: any bytes must decode or be refused without a fault,
// and whatever decodes must survive a write and a second read unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/metakit/format.h"

using namespace korvel::metakit;

namespace {
bool SameViews(const Image& a, const Image& b) {
  if (a.fields.size() != b.fields.size()) return false;
  for (size_t i = 0; i < a.fields.size(); ++i) {
    const ViewData& x = a.fields[i].view;
    const ViewData& y = b.fields[i].view;
    if (a.fields[i].decoded != b.fields[i].decoded || x.rows != y.rows ||
        x.properties.size() != y.properties.size())
      return false;
    for (size_t k = 0; k < x.properties.size(); ++k)
      if (x.properties[k].ints != y.properties[k].ints ||
          x.properties[k].bytes != y.properties[k].bytes)
        return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  Image image;
  std::string why;
  if (ReadImage(input, image, why) != ReadStatus::kOk) return 0;
  std::string written;
  if (!WriteImage(image, written)) return 0;
  Image again;
  if (ReadImage(written, again, why) != ReadStatus::kOk || !SameViews(image, again)) std::abort();
  return 0;
}
