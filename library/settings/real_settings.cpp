/*
 * Keeps fourteen doubles in a flagged array and turns them to and from one fixed-width hex string.
 * Format joins the digits of the elements in index order, and Parse cuts the text at the same
 * 16-character steps. Bytes are copied as they lie in memory, so a round trip is exact to the bit.
 */
#include "library/settings/real_settings.h"

#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
constexpr double kDefaults[RealSettings::kCount] = {
    RealSettings::kNotSet, RealSettings::kNotSet, 0, 0, 0, 0.5, 1.0, 0, 0, 0, 0, 0.5, 1.0, 0};

int HexDigit(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (std::isdigit(u)) return u - '0';
  if (std::isxdigit(u)) return std::tolower(u) - 'a' + 10;
  return -1;
}
}  // namespace

RealSettings::RealSettings() {
  // Put ignores an index outside the count, so the count has to be set first. Put also leaves the
  // change flags clear.
  SetCount(kCount);
  for (int i = 0; i < kCount; ++i) Put(i, kDefaults[i]);
}

double RealSettings::DefaultValue(int i) { return kDefaults[(i >= 0 && i < kCount) ? i : 0]; }

std::string RealSettings::FormatValue(double value) {
  unsigned char bytes[8];
  std::memcpy(bytes, &value, 8);
  char out[17];
  // On a little-endian machine 0.5 comes out as "000000000000e03f".
  for (int b = 0; b < 8; ++b) std::snprintf(out + 2 * b, 3, "%02x", bytes[b]);
  return std::string(out, 16);
}

bool RealSettings::ParseValue(std::string_view text, double& value) {
  if (text.size() < 16) return false;
  unsigned char bytes[8];
  for (int b = 0; b < 8; ++b) {
    const int hi = HexDigit(text[2 * b]), lo = HexDigit(text[2 * b + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes[b] = static_cast<unsigned char>(hi * 16 + lo);
  }
  std::memcpy(&value, bytes, 8);
  return true;
}

std::string RealSettings::Format() const {
  std::string out;
  out.reserve(kStringLength);
  for (int i = 0; i < kCount; ++i) out += FormatValue(Get(i));
  return out;
}

void RealSettings::Parse(std::string_view text) {
  bool failed = false;
  for (int i = 0; i < kCount; ++i) {
    double v = kDefaults[i];
    const size_t at = static_cast<size_t>(16 * i);
    // substr throws when its start is past the end, so the length test comes first.
    if (!failed) failed = !(at <= text.size() && ParseValue(text.substr(at), v));
    if (failed) v = kDefaults[i];
    // Comparing bits tells 0.0 from -0.0 and lets a NaN equal itself.
    if (std::bit_cast<std::uint64_t>(Get(i)) != std::bit_cast<std::uint64_t>(v)) Set(i, v);
  }
}
