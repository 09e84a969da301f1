#include "library/notes/note_text.h"

#include "platform/codepage/codepage.h"
#include "platform/rtf/reader.h"

namespace {

// A character the single-byte set lacks: the nearest one it has, else "?".
char NearestByte(char32_t c) {
  switch (c) {
    case U'\u2002':
    case U'\u2003':
    case U'\u2005': return ' ';
    case U'\u2011': return '-';
    default: return '?';
  }
}

}  // namespace

std::string NotePlainText(std::string_view rtf) {
  std::string out;
  for (char32_t c : korvel::rtf::VisibleText(korvel::rtf::ReadRtf(rtf))) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    unsigned char byte = 0;
    if (c == korvel::rtf::kObjectCharacter) continue;  // a picture has no text
    out.push_back(korvel::codepage::FromUnicode(c, &byte) ? static_cast<char>(byte) : NearestByte(c));
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '\n' || out.back() == '\t' ||
                          out.back() == '\r'))
    out.pop_back();
  return out;
}
