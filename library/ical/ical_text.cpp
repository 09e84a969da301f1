#include "library/ical/ical_text.h"

#include <cstdint>

#include "platform/codepage/codepage.h"

namespace korvel::ical {

std::string ToUtf8(std::string_view text) { return codepage::ToUtf8(text); }

std::optional<std::string> FromUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + extra >= text.size()) return std::nullopt;
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3F);
    }
    // Over-long forms and surrogates are not UTF-8.
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return std::nullopt;
    unsigned char byte = 0;
    if (!codepage::FromUnicode(c, &byte)) return std::nullopt;
    out.push_back(static_cast<char>(byte));
    i += extra + 1;
  }
  return out;
}

std::string GuidText(const GUID& id) {
  char text[kGuidTextLength + 1];
  StringFromGUID2(id, text, sizeof text);
  return text;
}

GUID IdForUid(std::string_view uid) {
  GUID id{};
  if (uid.size() == kGuidTextLength && CLSIDFromString(std::string(uid).c_str(), &id) == S_OK) return id;
  // Two FNV-1a hashes of the UID, with the marks of a name-based id.
  auto fnv = [&](uint64_t h) {
    for (unsigned char c : uid) h = (h ^ c) * 0x100000001b3ull;
    return h;
  };
  const uint64_t a = fnv(0xcbf29ce484222325ull), b = fnv(0x84222325cbf29ce4ull);
  id.Data1 = static_cast<uint32_t>(a >> 32);
  id.Data2 = static_cast<uint16_t>(a >> 16);
  id.Data3 = static_cast<uint16_t>((a & 0x0FFF) | 0x5000);
  for (int k = 0; k < 8; ++k) id.Data4[k] = static_cast<uint8_t>(b >> (56 - 8 * k));
  id.Data4[0] = static_cast<uint8_t>((id.Data4[0] & 0x3F) | 0x80);
  return id;
}

}  // namespace korvel::ical
