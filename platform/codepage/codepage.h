#pragma once
// Windows-1252, the single-byte code page of the system's texts and files, and its conversions
// to the Unicode forms the libraries around us speak (UTF-16 across the component boundary,
// UTF-8 for Pango, wxWidgets, terminals and JSON).
#include <string>
#include <string_view>

namespace korvel::codepage {

// The character of a byte.  The five bytes Windows-1252 leaves undefined (81, 8D, 8F, 90, 9D)
// become the control characters of the same number, as the system's own conversion does, so
// that every byte survives a round trip.
char16_t ToUnicode(unsigned char byte);
// The byte of a character; false when the code page has none.
bool FromUnicode(char32_t c, unsigned char* byte);

// For display: undefined bytes become U+FFFD.
std::string ToUtf8(std::string_view text);
// Characters without a byte are dropped.
std::string FromUtf8(std::string_view text);

}  // namespace korvel::codepage
