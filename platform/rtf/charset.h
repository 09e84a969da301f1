#pragma once
// The Windows code pages RTF text comes in: a font's \fcharset names one, \ansicpg names the
// document's, and \'xx bytes are characters of that code page.  Single-byte pages are tables
// built once through iconv; the four East Asian double-byte pages are decoded through iconv
// a byte pair at a time.
#include <string>
#include <string_view>

namespace korvel::rtf {

// The code page of a \fcharset value; 0 when the charset names none of its own (the document's
// \ansicpg applies), as DEFAULT_CHARSET and unknown values do.
int CodePageOfCharset(int charset);

// True for the double-byte pages (932, 936, 949, 950).
bool IsDoubleByte(int codePage);
// For double-byte pages: the byte starts a two-byte character.
bool IsLeadByte(int codePage, unsigned char byte);

// The character of a byte in a single-byte page (an unknown page reads as 1252); U+FFFD when
// the page leaves the byte undefined.
char32_t DecodeByte(int codePage, unsigned char byte);
// The character of a lead and trail byte in a double-byte page; U+FFFD when undefined.
char32_t DecodePair(int codePage, unsigned char lead, unsigned char trail);
// The byte of a character in a single-byte page; false when it has none (and for the
// double-byte pages, whose characters the writer gives as \u).
bool EncodeByte(int codePage, char32_t c, unsigned char* byte);
// The bytes of a character in any page (one or two); false when the page has none.
bool EncodeChar(int codePage, char32_t c, std::string& bytes);

}  // namespace korvel::rtf
