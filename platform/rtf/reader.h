#pragma once
// Reads RTF into a Document.  The input is outside input (notes come in archives from other
// machines), so any bytes read safely: groups nest at most kMaxDepth deep and deeper ones read
// flat, without recursion; parameters are clamped; \binN is checked against the bytes left; a
// bad \'xx, \f or \cf falls back to the default; truncated input reads as far as it goes; the
// time is linear in the input.  Reading stops at a zero byte, as streaming into a control does.
//
// What is read: the font and colour tables, \pard and the paragraph words (indents, tabs,
// spacing, alignment, the rich-edit control's bullets), \plain and the character words, \par,
// \line, \tab, symbol words, \'xx in the font's code page (else \ansicpg's, else 1252), \uN with
// \ucN.  Pictures and objects become opaque runs kept byte for byte.  Unknown words and
// ignorable (\*) destinations are skipped; numbering the model does not know keeps its
// \pntext as text.
#include <string_view>

#include "platform/rtf/document.h"

namespace korvel::rtf {

constexpr int kMaxDepth = 64;

// defaults: the format of text before any character word (the control's default format).
Document ReadRtf(std::string_view rtf, const CharFormat& defaults = CharFormat{});

// "{\rtf" at the start: the text is RTF rather than plain text.
bool LooksLikeRtf(std::string_view text);

}  // namespace korvel::rtf
