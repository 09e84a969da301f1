/*
 * Converts texts through the platform's code page functions and gives each UID an event id, which
 * depends on nothing but the UID's bytes.
 */
#include "library/ical/ical_text.h"

#include <cstdint>

#include "platform/codepage/codepage.h"

namespace korvel::ical {

std::string ToUtf8(std::string_view text) { return codepage::ToUtf8(text); }

std::optional<std::string> FromUtf8(std::string_view text) {
  std::string out, refused;
  if (!codepage::FromUtf8Exactly(text, &out, &refused)) return std::nullopt;
  return out;
}

std::string GuidText(const GUID& id) {
  char text[kGuidTextLength + 1];
  StringFromGUID2(id, text, sizeof text);
  return text;
}

GUID IdForUid(std::string_view uid) {
  GUID id{};
  // The length test comes first, so other texts go straight to the hash.
  if (uid.size() == kGuidTextLength && CLSIDFromString(std::string(uid).c_str(), &id) == S_OK) return id;
  // Two FNV-1a hashes of the UID, with the marks of a name-based id.
  auto fnv = [&](uint64_t h) {
    for (unsigned char c : uid) h = (h ^ c) * 0x100000001b3ull;
    return h;
  };
  const uint64_t a = fnv(0xcbf29ce484222325ull), b = fnv(0x84222325cbf29ce4ull);
  id.Data1 = static_cast<uint32_t>(a >> 32);
  id.Data2 = static_cast<uint16_t>(a >> 16);
  // Keeps the low 12 bits and sets the version digit to 5: 0xABCD becomes 0x5BCD. Data4 gets its
  // variant bits the same way below.
  id.Data3 = static_cast<uint16_t>((a & 0x0FFF) | 0x5000);
  for (int k = 0; k < 8; ++k) id.Data4[k] = static_cast<uint8_t>(b >> (56 - 8 * k));
  id.Data4[0] = static_cast<uint8_t>((id.Data4[0] & 0x3F) | 0x80);
  return id;
}

}  // namespace korvel::ical
