/*
 * Implements length-prefixed UTF-16 strings on malloc and their conversion to and from text in the
 * process's code page. A BSTR points at the characters, just after the length word, so it must be
 * freed with SysFreeString and not with free. Allocation funnels into SysAllocStringLen, and
 * reading back relies on the stored length, not on the terminator.
 */
#include "platform/component/bstr.h"

#include "platform/codepage/codepage.h"

#include <cstdlib>
#include <cstring>

namespace {

// The length word before the text holds the byte count, as Windows keeps it.
constexpr size_t kPrefix = sizeof(uint32_t);

uint32_t* Header(BSTR text) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(text) - kPrefix);
}

char16_t WidenByte(unsigned char b) { return korvel::codepage::ToUnicode(b); }

// A character the code page lacks becomes "?", as the system's conversion writes it.
char NarrowChar(char16_t c) {
  unsigned char b;
  return korvel::codepage::FromUnicode(c, &b) ? static_cast<char>(b) : '?';
}

size_t Length(const OLECHAR* text) {
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  size_t bytes = static_cast<size_t>(length) * sizeof(OLECHAR);
  // Keeps the byte count within the 32-bit length word.
  if (bytes > 0xFFFFFFF0u) return nullptr;
  // Two characters take 4 + 4 + 2 = 10 bytes: prefix, text and a terminator that the stored length
  // of 4 leaves out.
  char* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
  if (!block) return nullptr;
  uint32_t byteLength = static_cast<uint32_t>(bytes);
  std::memcpy(block, &byteLength, kPrefix);
  BSTR out = reinterpret_cast<BSTR>(block + kPrefix);
  // A null text asks for a zeroed buffer of that length, for the caller to fill.
  if (text) std::memcpy(out, text, bytes); else std::memset(out, 0, bytes);
  out[length] = 0;
  return out;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(Length(text)));
}

void SysFreeString(BSTR text) {
  if (text) std::free(Header(text));
}

UINT SysStringByteLen(BSTR text) { return text ? *Header(text) : 0; }

UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }

namespace korvel::component {

std::u16string WidenText(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (unsigned char b : text) out += WidenByte(b);
  return out;
}

std::string NarrowText(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) out += NarrowChar(c);
  return out;
}

BSTR AllocBstr(std::u16string_view text) {
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

BSTR AllocBstr(std::string_view singleByte) { return AllocBstr(WidenText(singleByte)); }

std::u16string BstrToWide(BSTR text) {
  // Taking the stored length keeps zero characters inside the text; a null BSTR reads as empty.
  return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

std::string BstrToText(BSTR text) { return NarrowText(BstrToWide(text)); }

}  // namespace korvel::component
