#include "library/notes/note_text.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// Destinations whose content is not part of the note's text.
bool IsSkippedDestination(std::string_view word) {
  static constexpr std::string_view kSkipped[] = {
      "fonttbl",  "colortbl", "stylesheet", "info",       "pict",      "object",
      "header",   "footer",   "headerl",    "headerr",    "footerl",   "footerr",
      "footnote", "fldinst",  "listtable",  "listoverridetable",       "rsidtbl",
      "generator", "themedata", "colorschememapping", "datastore",    "latentstyles",
      "xmlnstbl", "bkmkstart", "bkmkend",   "filetbl",    "revtbl",    "pgdsctbl"};
  return std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped);
}

// Single characters some control words stand for, in Windows-1252.
int SymbolFor(std::string_view word) {
  struct Symbol {
    std::string_view word;
    int byte;
  };
  static constexpr Symbol kSymbols[] = {
      {"par", '\n'},       {"line", '\n'},      {"sect", '\n'},      {"page", '\n'},
      {"tab", '\t'},       {"emdash", 0x97},    {"endash", 0x96},    {"lquote", 0x91},
      {"rquote", 0x92},    {"ldblquote", 0x93}, {"rdblquote", 0x94}, {"bullet", 0x95},
      {"emspace", ' '},    {"enspace", ' '},    {"qmspace", ' '}};
  for (const Symbol& s : kSymbols)
    if (s.word == word) return s.byte;
  return -1;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::tolower(uint8_t(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

struct Group {
  bool skip = false;
  int fallbackLength = 1;  // \ucN: characters that follow a \uN for readers without Unicode
};

}  // namespace

std::string NotePlainText(std::string_view rtf) {
  std::string out;
  std::vector<Group> groups(1);
  bool groupStart = false;  // the last token opened a group: a destination word may follow
  int fallbackLeft = 0;     // fallback characters of a \uN still to drop
  auto emit = [&](int byte) {
    if (fallbackLeft > 0) {
      --fallbackLeft;
      return;
    }
    if (!groups.back().skip) out.push_back(char(byte));
  };
  size_t i = 0;
  while (i < rtf.size()) {
    char c = rtf[i++];
    if (c == '\0') break;
    if (c == '{') {
      groups.push_back(groups.back());
      groupStart = true;
      continue;
    }
    bool opened = groupStart;
    groupStart = false;
    if (c == '}') {
      if (groups.size() > 1) groups.pop_back();
      fallbackLeft = 0;
      continue;
    }
    if (c == '\r' || c == '\n') continue;
    if (c != '\\') {
      emit(uint8_t(c));
      continue;
    }
    if (i >= rtf.size()) break;
    char n = rtf[i++];
    if (std::isalpha(uint8_t(n))) {
      size_t start = i - 1;
      while (i < rtf.size() && std::isalpha(uint8_t(rtf[i]))) ++i;
      std::string_view word = rtf.substr(start, i - start);
      bool hasParam = false, negative = false;
      long param = 0;
      if (i < rtf.size() && rtf[i] == '-') negative = true, ++i;
      while (i < rtf.size() && std::isdigit(uint8_t(rtf[i]))) {
        hasParam = true;
        if (param < 1000000) param = param * 10 + (rtf[i] - '0');
        ++i;
      }
      if (negative) param = -param;
      if (i < rtf.size() && rtf[i] == ' ') ++i;  // the delimiter belongs to the word
      if (opened && IsSkippedDestination(word)) {
        groups.back().skip = true;
      } else if (word == "u" && hasParam) {
        long code = param < 0 ? param + 65536 : param;
        // A character outside the single-byte set is left to the fallback that follows it.
        if (code >= 0 && code < 256) {
          fallbackLeft = 0;
          emit(int(code));
          fallbackLeft = groups.back().fallbackLength;
        }
      } else if (word == "uc" && hasParam) {
        groups.back().fallbackLength = int(std::clamp(param, 0L, 16L));
      } else if (int symbol = SymbolFor(word); symbol >= 0) {
        emit(symbol);
      }
      continue;
    }
    switch (n) {
      case '*':
        if (opened) groups.back().skip = true;
        break;
      case '\'':
        if (i + 2 <= rtf.size() && HexDigit(rtf[i]) >= 0 && HexDigit(rtf[i + 1]) >= 0) {
          emit(HexDigit(rtf[i]) * 16 + HexDigit(rtf[i + 1]));
          i += 2;
        }
        break;
      case '~': emit(0xA0); break;
      case '_': emit('-'); break;
      case '\r': case '\n': emit('\n'); break;
      case '\\': case '{': case '}': emit(uint8_t(n)); break;
      default: break;  // \- (optional hyphen), \| and others carry no text
    }
  }
  while (!out.empty() && std::isspace(uint8_t(out.back()))) out.pop_back();
  return out;
}
