/*
 * Creates and compares 16-byte identifiers and converts them to and from braced hexadecimal text.
 * CoCreateGuid fills the fields from the system's random source. StringFromGUID2 and
 * CLSIDFromString share one fixed-width layout, so text written by the first parses back to an
 * equal value.
 */
#include "platform/guid/guid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool IsEqualGUID(const GUID& a, const GUID& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

namespace {

bool FillRandom(uint8_t* bytes, size_t size) {
  size_t got = 0;
  while (got < size) {
    // getrandom may be interrupted by a signal or deliver fewer bytes than asked, so the loop goes
    // on from got until the buffer is full.
    ssize_t n = getrandom(bytes + got, size - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<size_t>(n);
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads `digits` hexadecimal digits at text[pos]; false when any is not a digit.
bool ReadHex(const char* text, size_t pos, int digits, uint32_t* value) {
  uint32_t v = 0;
  for (int i = 0; i < digits; ++i) {
    int h = HexValue(text[pos + i]);
    if (h < 0) return false;
    // Each digit moves the value up four bits: "1F" gives 1, then 16 + 15 = 31. More than eight
    // digits would push the first ones out.
    v = (v << 4) | static_cast<uint32_t>(h);
  }
  *value = v;
  return true;
}

}  // namespace

HRESULT CoCreateGuid(GUID* out) {
  if (out == nullptr) return E_POINTER;
  uint8_t b[16];
  if (!FillRandom(b, sizeof b)) {
    *out = GUID_NULL;
    return E_FAIL;
  }
  GUID id;
  id.Data1 = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
  id.Data2 = static_cast<uint16_t>((b[4] << 8) | b[5]);
  // Sets the version to 4, meaning random: bytes AB CD give 0xABCD, masked to 0x0BCD, then 0x4BCD.
  id.Data3 = static_cast<uint16_t>(((b[6] << 8) | b[7]) & 0x0FFF) | 0x4000;
  std::memcpy(id.Data4, b + 8, 8);
  // Sets the top two bits to the standard variant, binary 10: 0xFF becomes 0x3F, then 0xBF.
  id.Data4[0] = static_cast<uint8_t>((id.Data4[0] & 0x3F) | 0x80);
  *out = id;
  return S_OK;
}

int StringFromGUID2(const GUID& id, char* out, int cch) {
  // cch and the result both count the terminator; 0 means nothing was written.
  if (out == nullptr || cch < static_cast<int>(kGuidTextLength + 1)) return 0;
  std::snprintf(out, kGuidTextLength + 1, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(id.Data1), static_cast<unsigned>(id.Data2),
                static_cast<unsigned>(id.Data3), id.Data4[0], id.Data4[1], id.Data4[2],
                id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
  return static_cast<int>(kGuidTextLength + 1);
}

HRESULT CLSIDFromString(const char* text, CLSID* out) {
  if (text == nullptr || out == nullptr) return E_POINTER;
  // Layout: "{" 8 "-" 4 "-" 4 "-" 4 "-" 12 "}"; every other position must be a hex digit.
  if (std::strlen(text) != kGuidTextLength || text[0] != '{' || text[9] != '-' ||
      text[14] != '-' || text[19] != '-' || text[24] != '-' || text[37] != '}')
    return CO_E_CLASSSTRING;
  uint32_t d1, d2, d3, byte;
  if (!ReadHex(text, 1, 8, &d1) || !ReadHex(text, 10, 4, &d2) || !ReadHex(text, 15, 4, &d3))
    return CO_E_CLASSSTRING;
  // Filled locally so that text failing partway leaves *out unchanged.
  GUID id;
  id.Data1 = d1;
  id.Data2 = static_cast<uint16_t>(d2);
  id.Data3 = static_cast<uint16_t>(d3);
  // Two pairs lie in the fourth group and six in the last, past the dash at 24.
  static const size_t kBytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(text, kBytePos[i], 2, &byte)) return CO_E_CLASSSTRING;
    id.Data4[i] = static_cast<uint8_t>(byte);
  }
  *out = id;
  return S_OK;
}
