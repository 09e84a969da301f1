#pragma once
// The single-byte code page of the system's texts and files, and its conversions to the Unicode
// forms the libraries around us speak (UTF-16 across the component boundary, UTF-8 for Pango,
// wxWidgets, terminals and JSON).
//
// The code page is the one Windows uses for the user's locale: 1252 (Western) unless the
// language of LC_ALL, LC_CTYPE or LANG is Central European (1250), Cyrillic (1251), Greek (1253),
// Turkish (1254), Hebrew (1255), Arabic (1256), Baltic (1257), Vietnamese (1258) or Thai (874).
// $KORVEL_CODEPAGE (a number of that list) overrides it.  It is chosen once per process, at the
// first conversion.
#include <string>
#include <string_view>

namespace korvel::codepage {

constexpr int kWestern = 1252;

// The code page of this process.
int Active();
// The code page Windows uses for a locale name ("he_IL.UTF-8" gives 1255; "C" gives 1252).
int ForLocale(const std::string& localeName);
// One of the code pages above (and one this machine can convert).
bool IsSupported(int codePage);

// The character of a byte.  Bytes a code page leaves undefined become the control characters of
// the same number, as the system's own conversion does, so that every byte survives a round trip.
char16_t ToUnicode(unsigned char byte);
char16_t ToUnicode(unsigned char byte, int codePage);
// The byte of a character; false when the code page has none.
bool FromUnicode(char32_t c, unsigned char* byte);
bool FromUnicode(char32_t c, unsigned char* byte, int codePage);

// A character's UTF-8 bytes, appended.
void AppendUtf8(std::string& out, char32_t c);

// For display: undefined bytes become U+FFFD.
std::string ToUtf8(std::string_view text);
std::string ToUtf8(std::string_view text, int codePage);
// Characters without a byte, and broken sequences, are dropped.
std::string FromUtf8(std::string_view text);
// The text in the code page; false when it holds a character the code page has no byte for
// (that character, in UTF-8, in *refused) or is not UTF-8 at all (*refused empty).
bool FromUtf8Exactly(std::string_view text, std::string* out, std::string* refused);
bool FromUtf8Exactly(std::string_view text, std::string* out, std::string* refused, int codePage);

}  // namespace korvel::codepage
