/*
 * Converts between single-byte Windows code pages and Unicode, by character or by UTF-8 text.
 * Bytes below 0x80 are the same on both sides and bypass the tables; the upper 128 are looked up
 * in one table per code page, built on first use and then shared by the whole process. Towards
 * UTF-8 a byte goes through its table and AppendUtf8; the way back goes through NextCharacter and
 * FromUnicode. Overloads without a page argument use Active, which reads the environment once.
 */
#include "platform/codepage/codepage.h"

#include <iconv.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <mutex>

namespace korvel::codepage {

namespace {

// Windows-1252 80..9F; the rest of its upper half is Latin-1 (U+00A0..U+00FF).  0 marks an
// undefined byte.  Kept as a table of ours so the default code page needs no converter.
constexpr char16_t kWesternHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The position in this list is also the index into the tables and once-flags of TableOf.
constexpr std::array<int, 9> kCodePages = {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

// Languages (ISO 639) by the code page Windows gives them; the rest are Western.
struct LanguagePage {
  const char* language;
  int codePage;
};
constexpr LanguagePage kLanguagePages[] = {
    {"cs", 1250}, {"pl", 1250}, {"hu", 1250}, {"sk", 1250}, {"sl", 1250}, {"hr", 1250},
    {"ro", 1250}, {"sq", 1250}, {"bs", 1250}, {"hsb", 1250}, {"dsb", 1250},
    {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"mk", 1251}, {"sr", 1251},
    {"kk", 1251}, {"ky", 1251}, {"tt", 1251}, {"mn", 1251}, {"ba", 1251}, {"tg", 1251},
    {"el", 1253},
    {"tr", 1254}, {"az", 1254}, {"uz", 1254},
    {"he", 1255}, {"iw", 1255}, {"yi", 1255},
    {"ar", 1256}, {"fa", 1256}, {"ur", 1256}, {"ps", 1256}, {"ug", 1256},
    {"lt", 1257}, {"lv", 1257}, {"et", 1257},
    {"vi", 1258},
};

// The upper half of one code page: the character of each byte 80..FF, 0 where undefined.
struct Table {
  char16_t high[128] = {};
  bool usable = false;
};

int IndexOf(int codePage) {
  for (size_t i = 0; i < kCodePages.size(); ++i)
    if (kCodePages[i] == codePage) return static_cast<int>(i);
  return -1;
}

// One byte through iconv; 0 when the code page leaves it undefined.
char16_t ConvertByte(iconv_t cd, unsigned char byte) {
  char in = static_cast<char>(byte);
  char32_t out[4] = {};
  char* src = &in;
  size_t left = 1;
  char* dst = reinterpret_cast<char*>(out);
  size_t room = sizeof out;
  // Returns the converter to its initial state, so that nothing left from the previous byte leaks
  // into this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &src, &left, &dst, &room) == static_cast<size_t>(-1)) return 0;
  // A converter that waits for a combining mark hands the letter over at the flush.
  iconv(cd, nullptr, nullptr, &dst, &room);
  const size_t produced = (sizeof out - room) / sizeof(char32_t);
  // A table entry holds one char16_t, so a byte that yields no character, several, or one above
  // U+FFFF counts as undefined.
  if (produced != 1 || out[0] > 0xFFFF) return 0;
  return static_cast<char16_t>(out[0]);
}

Table Build(int codePage) {
  Table t;
  if (codePage == kWestern) {
    for (int i = 0; i < 32; ++i) t.high[i] = kWesternHigh[i];
    // From index 32 on, byte and character have the same number: index 32 is byte 0xA0 and U+00A0.
    for (int i = 32; i < 128; ++i) t.high[i] = static_cast<char16_t>(0x80 + i);
    t.usable = true;
    return t;
  }
  const std::string name = "CP" + std::to_string(codePage);
  // Naming the byte order keeps iconv from writing a byte order mark, which ConvertByte would
  // count as an extra character.
  iconv_t cd = iconv_open("UTF-32LE", name.c_str());
  // Without a converter the table stays unusable, and TableOf hands out the Western one instead.
  if (cd == reinterpret_cast<iconv_t>(-1)) return t;
  for (int i = 0; i < 128; ++i) t.high[i] = ConvertByte(cd, static_cast<unsigned char>(0x80 + i));
  iconv_close(cd);
  t.usable = true;
  return t;
}

const Table& TableOf(int codePage) {
  static std::array<Table, kCodePages.size()> tables;
  static std::array<std::once_flag, kCodePages.size()> built;
  int index = IndexOf(codePage);
  if (index < 0) index = IndexOf(kWestern);
  // Threads may ask for the same page at once; one builds it and the others wait. Afterwards the
  // table is only read, so the returned references need no lock.
  std::call_once(built[index], [&] { tables[index] = Build(kCodePages[index]); });
  // The recursion ends after one step, because the Western table is built without iconv and is
  // always usable.
  if (!tables[index].usable) return TableOf(kWestern);
  return tables[index];
}

int Choose() {
  // A value that is not a listed number is ignored and the locale decides; atoi turns plain words
  // into 0, which is no code page here.
  if (const char* forced = std::getenv("KORVEL_CODEPAGE"); forced && *forced) {
    const int page = std::atoi(forced);
    if (IsSupported(page)) return page;
  }
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(var);
    // The first variable that is set and not empty decides, even when its language is unknown and
    // gives Western; later ones are not consulted.
    if (v && *v) return ForLocale(v);
  }
  return kWestern;
}


// The next character of UTF-8 text at *at, which moves past it; false (moving one byte) for a
// broken or overlong sequence, a surrogate or a value beyond U+10FFFF.
bool NextCharacter(std::string_view text, size_t* at, char32_t* c) {
  const size_t i = *at;
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  // The high bits of the lead byte give the number of continuation bytes. A stray continuation
  // byte (10xxxxxx) or a lead of 0xF8 and above gives -1.
  const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
  *at = i + 1;
  // The position has already moved by one byte, so a caller's loop advances on failure too. The
  // length test also keeps the loop below inside the text.
  if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) return false;
  // The mask keeps the lead's payload bits. For E2 82 AC, extra is 2 and the mask 0x0F, so v runs
  // 0x2, 0x82, 0x20AC.
  char32_t v = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return false;
    v = (v << 6) | (next & 0x3F);
  }
  // The smallest value that needs each length. C0 80 decodes to 0, below 0x80, and is refused as
  // overlong.
  static const char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
  if (v < kLeast[extra] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
  *at = i + 1 + static_cast<size_t>(extra);
  *c = v;
  return true;
}

}  // namespace

// Picks one to four bytes by the size of c: U+20AC becomes E2 82 AC. Surrogates and values beyond
// U+10FFFF are not checked, so callers must pass a valid character.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Only the leading letters, in lower case, name the language. "sr_RS@latin" gives "sr", which is
// found as 1251 and then turned into 1250 by its suffix; "C" matches nothing and gives Western.
int ForLocale(const std::string& localeName) {
  std::string language;
  for (char ch : localeName) {
    if (!std::isalpha(static_cast<unsigned char>(ch))) break;
    language += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  for (const LanguagePage& l : kLanguagePages)
    if (language == l.language) {
      // Serbian and Bosnian in Latin letters are Central European.
      if (l.codePage == 1251 && localeName.find("@latin") != std::string::npos) return 1250;
      return l.codePage;
    }
  return kWestern;
}

bool IsSupported(int codePage) { return IndexOf(codePage) >= 0 && TableOf(codePage).usable; }

int Active() {
  // The static is initialised once, even with several threads, so later changes to the environment
  // have no effect.
  static const int page = Choose();
  return page;
}

char16_t ToUnicode(unsigned char byte, int codePage) {
  if (byte < 0x80) return byte;
  const char16_t c = TableOf(codePage).high[byte - 0x80];
  // Byte 0x81 is undefined in 1252 and becomes U+0081, which FromUnicode turns back into 0x81.
  return c != 0 ? c : static_cast<char16_t>(byte);
}

bool FromUnicode(char32_t c, unsigned char* byte, int codePage) {
  if (c < 0x80) {
    *byte = static_cast<unsigned char>(c);
    return true;
  }
  const Table& t = TableOf(codePage);
  // In 1252, U+20AC matches the first entry and gives 0x80, and U+0081 matches an undefined one.
  // U+0080 has no byte, since 0x80 is taken by the euro sign.
  for (int i = 0; i < 128; ++i) {
    // An undefined byte's control character maps back to it.
    if ((t.high[i] != 0 && t.high[i] == c) || (t.high[i] == 0 && c == static_cast<char32_t>(0x80 + i))) {
      *byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

std::string ToUtf8(std::string_view text, int codePage) {
  const Table& t = TableOf(codePage);
  std::string out;
  out.reserve(text.size());
  for (unsigned char b : text) {
    if (b < 0x80) {
      out += static_cast<char>(b);
      continue;
    }
    const char16_t c = t.high[b - 0x80];
    // Unlike ToUnicode, this marks undefined bytes visibly, so the result cannot be turned back
    // into the same bytes.
    AppendUtf8(out, c != 0 ? static_cast<char32_t>(c) : U'\uFFFD');
  }
  return out;
}

std::string FromUtf8(std::string_view text) {
  std::string out;
  const int codePage = Active();
  for (size_t i = 0; i < text.size();) {
    char32_t c;
    unsigned char byte;
    // NextCharacter moves i even when it fails, so the loop always ends. After a broken lead byte,
    // the continuation bytes left over fail one by one and are dropped too.
    if (NextCharacter(text, &i, &c) && FromUnicode(c, &byte, codePage)) out += static_cast<char>(byte);
  }
  return out;
}

// Stops at the first character it cannot convert; *out then holds the part converted so far. On
// success *refused is left untouched.
bool FromUtf8Exactly(std::string_view text, std::string* out, std::string* refused, int codePage) {
  out->clear();
  for (size_t i = 0; i < text.size();) {
    // NextCharacter moves i past the character, so its start is kept to quote its original bytes
    // in *refused.
    const size_t start = i;
    char32_t c;
    unsigned char byte;
    if (!NextCharacter(text, &i, &c)) {
      refused->clear();
      return false;
    }
    if (!FromUnicode(c, &byte, codePage)) {
      *refused = std::string(text.substr(start, i - start));
      return false;
    }
    *out += static_cast<char>(byte);
  }
  return true;
}

char16_t ToUnicode(unsigned char byte) { return ToUnicode(byte, Active()); }
bool FromUnicode(char32_t c, unsigned char* byte) { return FromUnicode(c, byte, Active()); }
std::string ToUtf8(std::string_view text) { return ToUtf8(text, Active()); }
bool FromUtf8Exactly(std::string_view text, std::string* out, std::string* refused) {
  return FromUtf8Exactly(text, out, refused, Active());
}

}  // namespace korvel::codepage
