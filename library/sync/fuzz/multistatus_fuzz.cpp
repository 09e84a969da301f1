// Any bytes as a server's reply: the multistatus reader takes them or refuses them, and every
// href it reads is resolved on the account's origin or dropped.
#include <cstddef>
#include <cstdint>
#include <string>

#include "library/sync/caldav_client.h"
#include "library/sync/dav_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  korvel::sync::Multistatus ms;
  std::string error;
  if (!korvel::sync::ParseMultistatus(text, &ms, &error)) return 0;
  static korvel::sync::c_CalDavClient client({"http://127.0.0.1:5232/alice/", "", "", "", {}});
  for (const auto& r : ms.responses) {
    const std::string url = client.Resolve("http://127.0.0.1:5232/alice/cal/", r.href);
    if (!url.empty() && korvel::sync::OriginOf(url) != "http://127.0.0.1:5232") __builtin_trap();
    for (const auto& p : r.props)
      for (const std::string& href : p.hrefs) client.Resolve("http://127.0.0.1:5232/alice/", href);
  }
  return 0;
}
