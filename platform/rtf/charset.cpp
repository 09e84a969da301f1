/*
 * Translates between bytes of Windows code pages and UTF-32 characters. Single-byte pages are
 * answered from tables filled once through iconv and only read afterwards; double-byte pages go
 * through iconv converters that are kept by page and used under a lock. A page with no table falls
 * back to the Western conversion in korvel::codepage. EncodeChar serves both kinds: it asks
 * IsDoubleByte first, then goes to EncodeByte or to a converter.
 */
#include "platform/rtf/charset.h"

#include <iconv.h>

#include <array>
#include <map>
#include <memory>
#include <mutex>

#include "platform/codepage/codepage.h"

namespace korvel::rtf {

namespace {

constexpr char32_t kReplacement = U'\uFFFD';
constexpr int kWestern = 1252;

struct CharsetPage {
  int charset;
  int codePage;
};

// Windows' charset values and their code pages.  The symbol charset has no page of its own:
// its bytes are kept as the Western bytes they are, so they survive a rewrite.
constexpr CharsetPage kCharsetPages[] = {
    {0, 1252},   {2, 1252},   {128, 932},  {129, 949},  {134, 936},  {136, 950},
    {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257},
    {204, 1251}, {222, 874},  {238, 1250}, {255, 437}};

// 1252 is not listed, so DecodeByte and EncodeByte reach their Western fallback for it.
constexpr int kSingleBytePages[] = {437, 874, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258};

std::string IconvName(int codePage) { return "CP" + std::to_string(codePage); }

// Decodes bytes of a code page to one character through iconv; U+FFFD when iconv takes them
// as no single character.
char32_t IconvDecode(iconv_t cd, const char* bytes, std::size_t count) {
  // There is room for two characters so that bytes decoding to two are noticed: one character
  // leaves 4 of the 8 bytes free, two leave 0, none leaves 8, and only 4 is accepted.
  char32_t out[2] = {0, 0};
  char* in = const_cast<char*>(bytes);
  std::size_t inLeft = count;
  char* to = reinterpret_cast<char*>(out);
  std::size_t toLeft = sizeof out;
  // Puts the converter back in its initial state, since DecodePair reuses it and an earlier failed
  // call may have left something behind.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &inLeft, &to, &toLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
      toLeft != sizeof out - sizeof(char32_t))
    return kReplacement;
  return out[0];
}

// An iconv converter held for the process (a double-byte page's, opened on first use).
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  // iconv_open reports failure as -1, not as null, and that value must not reach iconv_close.
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// The converters of one direction, by code page, under a lock.
class Converters {
 public:
  explicit Converters(bool toUnicode) : toUnicode_(toUnicode) {}
  // Runs use(converter) under the lock; false when the page has no converter.
  template <typename Use>
  bool With(int codePage, Use use) {
    // The lock is held while use runs, because a converter carries state and cannot serve two
    // threads at once. use must not call With on the same object: the mutex is not recursive.
    std::lock_guard<std::mutex> hold(lock_);
    auto it = byPage_.find(codePage);
    // A converter that failed to open is stored too, so the page is not tried again and later
    // calls return false at once.
    if (it == byPage_.end()) {
      std::string page = IconvName(codePage);
      // Naming the byte order keeps iconv from writing a byte order mark ahead of the character.
      // The bytes are then used directly as char32_t, which needs a little-endian machine.
      auto made = toUnicode_ ? std::make_unique<Converter>("UTF-32LE", page.c_str())
                             : std::make_unique<Converter>(page.c_str(), "UTF-32LE");
      it = byPage_.emplace(codePage, std::move(made)).first;
    }
    if (!it->second->ok()) return false;
    use(it->second->get());
    return true;
  }

 private:
  bool toUnicode_;
  std::mutex lock_;
  std::map<int, std::unique_ptr<Converter>> byPage_;
};

struct SingleBytePage {
  std::array<char32_t, 256> decode{};
  std::map<char32_t, unsigned char> encode;
};

const std::map<int, SingleBytePage>& SingleBytePages() {
  static const std::map<int, SingleBytePage> pages = [] {
    std::map<int, SingleBytePage> all;
    for (int page : kSingleBytePages) {
      iconv_t cd = iconv_open("UTF-32LE", IconvName(page).c_str());
      // A page iconv does not know gets no entry, so its bytes read as Western.
      if (cd == reinterpret_cast<iconv_t>(-1)) continue;
      SingleBytePage& table = all[page];
      for (int b = 0; b < 256; ++b) {
        char byte = static_cast<char>(b);
        char32_t c = IconvDecode(cd, &byte, 1);
        table.decode[b] = c;
        // emplace keeps the first entry, so when two bytes decode to the same character the lower
        // one encodes it. Undefined bytes stay out, so U+FFFD gets no byte.
        if (c != kReplacement) table.encode.emplace(c, static_cast<unsigned char>(b));
      }
      iconv_close(cd);
    }
    return all;
  }();
  return pages;
}

const SingleBytePage* FindSingleBytePage(int codePage) {
  const auto& pages = SingleBytePages();
  auto it = pages.find(codePage);
  return it == pages.end() ? nullptr : &it->second;
}

}  // namespace

int CodePageOfCharset(int charset) {
  for (const CharsetPage& p : kCharsetPages)
    if (p.charset == charset) return p.codePage;
  return 0;
}

bool IsDoubleByte(int codePage) {
  return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

bool IsLeadByte(int codePage, unsigned char byte) {
  switch (codePage) {
    // In 932 the bytes between the two ranges are single characters such as half-width katakana:
    // 0xB1 stands alone here but leads a pair in 949.
    case 932: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950: return byte >= 0x81 && byte <= 0xFE;
    default: return false;
  }
}

char32_t DecodeByte(int codePage, unsigned char byte) {
  if (const SingleBytePage* page = FindSingleBytePage(codePage)) return page->decode[byte];
  return korvel::codepage::ToUnicode(byte, korvel::codepage::kWestern);
}

char32_t DecodePair(int codePage, unsigned char lead, unsigned char trail) {
  static Converters decoders(true);
  const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  // Stays U+FFFD when the page has no converter and the lambda never runs.
  char32_t c = kReplacement;
  decoders.With(codePage, [&](iconv_t cd) { c = IconvDecode(cd, bytes, 2); });
  return c;
}

bool EncodeByte(int codePage, char32_t c, unsigned char* byte) {
  // Without this test a double-byte page, which has no table, would fall through to the Western
  // conversion and give bytes of the wrong page.
  if (IsDoubleByte(codePage)) return false;
  if (const SingleBytePage* page = FindSingleBytePage(codePage)) {
    auto it = page->encode.find(c);
    if (it == page->encode.end()) return false;
    *byte = it->second;
    return true;
  }
  return korvel::codepage::FromUnicode(c, byte, korvel::codepage::kWestern);
}

bool EncodeChar(int codePage, char32_t c, std::string& bytes) {
  unsigned char byte = 0;
  if (!IsDoubleByte(codePage)) {
    if (!EncodeByte(codePage, c, &byte)) return false;
    bytes.assign(1, static_cast<char>(byte));
    return true;
  }
  static Converters encoders(false);
  bool done = false;
  encoders.With(codePage, [&](iconv_t cd) {
    char out[4];
    char* in = reinterpret_cast<char*>(&c);
    std::size_t inLeft = sizeof c;
    char* to = out;
    std::size_t toLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Leaves only the lambda; done is still false, so EncodeChar reports failure.
    if (iconv(cd, &in, &inLeft, &to, &toLeft) == static_cast<std::size_t>(-1) || inLeft != 0) return;
    // What is no longer free was written: 4 - 2 gives the two bytes of a pair, 4 - 3 the one byte
    // of an ASCII letter.
    bytes.assign(out, sizeof out - toLeft);
    done = !bytes.empty();
  });
  return done;
}

}  // namespace korvel::rtf
