/*
 * Builds run lists, flattens a document to its visible text and converts between UTF-32 and UTF-8.
 * AppendText is the place where neighbouring text of equal format becomes one run, which the
 * by-value comparison of documents relies on.
 */
#include "platform/rtf/document.h"

#include "platform/codepage/codepage.h"

namespace korvel::rtf {

void AppendText(std::vector<Run>& runs, const CharFormat& format, std::u32string_view text) {
  if (text.empty()) return;
  // An opaque run is never joined, since its text must stay empty.
  if (!runs.empty() && !runs.back().IsOpaque() && runs.back().format == format) {
    runs.back().text.append(text);
    return;
  }
  Run run;
  run.format = format;
  run.text = text;
  runs.push_back(std::move(run));
}

std::u32string VisibleText(const Document& document) {
  std::u32string out;
  for (std::size_t i = 0; i < document.paragraphs.size(); ++i) {
    if (i > 0) out.push_back(U'\n');
    for (const Run& run : document.paragraphs[i].runs) {
      if (run.IsOpaque()) {
        out.push_back(kObjectCharacter);
        continue;
      }
      for (char32_t c : run.text) out.push_back(c == kLineBreak ? U'\n' : c);
    }
  }
  return out;
}

std::string ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) korvel::codepage::AppendUtf8(out, c);
  return out;
}

std::u32string FromUtf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    // Drops a stray continuation byte or a sequence cut off by the end: with extra 2 at index 0 of
    // 2 bytes, 2 >= 2 holds.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
      ++i;
      continue;
    }
    // The mask keeps the lead's payload bits: for C3 A9 it is 0x1F, giving 3, and then 3 << 6 |
    // 0x29 = 0xE9.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((b & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (b & 0x3F);
    }
    if (!ok) {
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace korvel::rtf
