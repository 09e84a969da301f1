/*
 * Turns RTF bytes into paragraphs of formatted runs in one forward pass. Step takes a token at a
 * time: braces push and pop groups_, control words go to a handler chosen by the group's
 * destination, and characters gather in text_. FlushText turns the gathered text into a run, and
 * EndParagraph joins the runs with the current paragraph format and adds them to the document.
 * Character format, destination and fallback count belong to a group and end with it, while the
 * paragraph format and the tables are shared by the whole read. A Reader serves one Read call,
 * which moves the document out.
 */
#include "platform/rtf/reader.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/rtf/charset.h"

namespace korvel::rtf {

namespace {

constexpr int kWesternPage = 1252;
// The digit loops test this before they multiply, so a value can end one digit longer than the
// bound: 999999999 followed by a 9 becomes 9999999999. The users of a parameter clamp it or check
// its range afterwards.
constexpr long kMaxParameter = 1000000000L;
constexpr int kMaxFallback = 16;  // \ucN: the most fallback characters a \uN can have
constexpr int kMaxSize = 32767;   // half-points
constexpr char32_t kReplacement = U'\uFFFD';

// What a group's text is for.
enum class Dest { Text, Skip, FontTable, ColorTable, PnText, Pn };

struct Group {
  CharFormat format;
  Dest dest = Dest::Text;
  int fallback = 1;       // \ucN
  std::size_t start = 0;  // the offset of its "{"
  bool starred = false;   // "\*" opened it: an unknown word skips the group
};

// Destinations whose content is no part of the note's text.
bool IsSkippedDestination(std::string_view word) {
  // Looked up only for the word that opens a group. The same word later in a group goes to the
  // handler of that group's destination.
  static constexpr std::string_view kSkipped[] = {
      "stylesheet", "info",      "header",    "footer",    "headerl",   "headerr",
      "headerf",    "footerl",   "footerr",   "footerf",   "footnote",  "fldinst",
      "listtable",  "listoverridetable",      "rsidtbl",   "generator", "themedata",
      "colorschememapping",      "datastore", "latentstyles",           "xmlnstbl",
      "bkmkstart",  "bkmkend",   "filetbl",   "revtbl",    "pgdsctbl",  "author",
      "operator",   "title",     "subject",   "comment",   "keywords",  "doccomm",
      "annotation", "atnid",     "atnauthor", "txe",       "xe",        "tc",
      "shpinst",    "mmathPr",   "userprops", "xmlopen",   "xmlclose"};
  return std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped);
}

struct Symbol {
  std::string_view word;
  char32_t c;
};
constexpr Symbol kSymbols[] = {
    {"tab", kTab},           {"line", kLineBreak},    {"emdash", U'\u2014'},
    {"endash", U'\u2013'},   {"lquote", U'\u2018'},   {"rquote", U'\u2019'},
    {"ldblquote", U'\u201C'}, {"rdblquote", U'\u201D'}, {"bullet", U'\u2022'},
    {"emspace", U'\u2003'},  {"enspace", U'\u2002'},  {"qmspace", U'\u2005'}};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The clamp is done in long before the cast, so a large parameter ends at a limit instead of being
// cut to its low bits.
int Clamp(long value, int lo, int hi) {
  return static_cast<int>(std::clamp(value, static_cast<long>(lo), static_cast<long>(hi)));
}

// One entry of the font table while it is being read. The face gathers as code points, and
// EndFontEntry converts it to UTF-8 and files the font under its number.
struct FontEntry {
  Font font;
  std::u32string face;
  std::optional<unsigned char> lead;  // a double-byte page's lead byte waiting for its trail
  bool open = false;
};

class Reader {
 public:
  // Without a zero byte find gives npos, and the min then keeps the whole input. The group pushed
  // here stands outside the outermost brace and CloseGroup does not pop it, so Top always has a
  // group to return.
  Reader(std::string_view input, const CharFormat& defaults)
      : in_(input.substr(0, std::min(input.find('\0'), input.size()))), defaults_(defaults) {
    groups_.push_back(Group{defaults_, Dest::Text, 1, 0, false});
  }

  Document Read() {
    while (pos_ < in_.size() && !stop_) Step();
    // Text left after the last \par still makes a paragraph, while input that ends right after
    // \par adds no empty one. Input without any text gives one empty paragraph.
    FlushText();
    if (!current_.runs.empty() || (!pntext_.empty() && !format_.bullet) || doc_.paragraphs.empty())
      EndParagraph();
    if (doc_.paragraphs.empty()) doc_.paragraphs.emplace_back();
    return std::move(doc_);
  }

 private:
  // The reference is good only until groups_ grows or shrinks, so take it again after a push or a
  // pop.
  Group& Top() { return groups_.back(); }

  // Plain ASCII text, the bulk of a note, is taken a stretch at a time.
  bool PlainStretch() {
    Dest d = Top().dest;
    // Waiting state needs the slower path: a fallback character must be counted off, a lead byte
    // takes even an ASCII byte as its trail, and an unpaired surrogate must become a replacement
    // character first.
    if (fallbackLeft_ > 0 || lead_ || high_ || (d != Dest::Text && d != Dest::PnText)) return false;
    std::size_t end = pos_;
    while (end < in_.size()) {
      auto b = static_cast<unsigned char>(in_[end]);
      if (b < 0x20 || b >= 0x80 || b == '\\' || b == '{' || b == '}') break;
      ++end;
    }
    if (end == pos_) return false;
    if (text_.empty()) {
      textDest_ = d;
      textFormat_ = Top().format;
    }
    std::size_t at = text_.size();
    text_.resize(at + (end - pos_));
    for (std::size_t i = pos_; i < end; ++i) text_[at++] = static_cast<unsigned char>(in_[i]);
    pos_ = end;
    opened_ = false;
    return true;
  }

  // Consumes at least one byte on each call, which is what ends the loop in Read.
  void Step() {
    if (PlainStretch()) return;
    char c = in_[pos_++];
    if (c == '{') {
      FlushText();
      opened_ = true;
      // groups_ counts the base group too, so 63 nested braces get an entry and the 64th is the
      // first read flat. Words inside a flat group change the innermost kept group, and its end
      // restores nothing.
      if (static_cast<int>(groups_.size()) >= kMaxDepth) {
        ++flat_;
        opened_ = false;  // a group read flat is no destination
        return;
      }
      Group g = Top();
      g.start = pos_ - 1;
      g.starred = false;
      groups_.push_back(g);
      return;
    }
    // Only the first word after "{" or "{\*" may name a destination. The flag is cleared for each
    // token here and set again where the opening still goes on.
    bool opened = opened_;
    opened_ = false;
    if (c == '}') {
      FlushText();
      CloseGroup();
      return;
    }
    if (c == '\r' || c == '\n') {
      opened_ = opened;  // line ends are not text and do not end a group's opening
      return;
    }
    if (c != '\\') {
      if (c == '\t') Emit(kTab);
      else if (static_cast<unsigned char>(c) >= 0x20) LiteralByte(static_cast<unsigned char>(c));
      return;
    }
    if (pos_ >= in_.size()) return;
    char n = in_[pos_];
    if (IsAlpha(n)) {
      ControlWord(opened);
      return;
    }
    ++pos_;
    switch (n) {
      case '*':
        if (opened) {
          Top().starred = true;
          opened_ = true;  // the destination's word follows
        }
        return;
      case '\'': {
        // "\'e9" gives 14 * 16 + 9 = 233. When two hex digits do not follow, only the "\'" is
        // dropped and what comes after it is read as ordinary input.
        if (pos_ + 2 <= in_.size() && HexDigit(in_[pos_]) >= 0 && HexDigit(in_[pos_ + 1]) >= 0) {
          auto byte = static_cast<unsigned char>(HexDigit(in_[pos_]) * 16 + HexDigit(in_[pos_ + 1]));
          pos_ += 2;
          LiteralByte(byte);
        }
        return;
      }
      case '\\':
      case '{':
      case '}': LiteralByte(static_cast<unsigned char>(n)); return;
      case '~': Emit(U'\u00A0'); return;
      case '_': Emit(U'\u2011'); return;
      case '\r':
      case '\n':
        // A backslash before a line end acts as \par, but only in the note's text, so a \pntext
        // group cannot split a paragraph.
        FlushText();
        if (Top().dest == Dest::Text) EndParagraph();
        return;
      default: return;  // \- (optional hyphen), \| and the others carry no text
    }
  }

  void CloseGroup() {
    // Flat groups are the innermost ones, so their closing braces come first and must be counted
    // off before a kept group is popped.
    if (flat_ > 0) {
      --flat_;
      return;
    }
    if (groups_.size() <= 1) return;  // an unbalanced "}" closes nothing
    Dest leaving = Top().dest;
    // A table may close without the last ";", so an entry still open is filed here. After a ";"
    // there is nothing open and nothing is added twice.
    if (leaving == Dest::FontTable) EndFontEntry();
    if (leaving == Dest::ColorTable && colorOpen_) EndColorEntry();
    groups_.pop_back();
    fallbackLeft_ = 0;
    // Entries in braces of their own inherit the table's destination, so this holds only when the
    // table itself closes. The font goes into all open groups, or a later "}" would bring the
    // earlier one back.
    if (leaving == Dest::FontTable && Top().dest != Dest::FontTable) {
      // The table is read: text before any \f is in the default font.
      auto it = fonts_.find(defaultFont_);
      if (it != fonts_.end())
        for (Group& g : groups_) g.format.font = it->second;
    }
  }

  void ControlWord(bool opened) {
    std::size_t start = pos_;
    while (pos_ < in_.size() && IsAlpha(in_[pos_])) ++pos_;
    std::string_view word = in_.substr(start, pos_ - start);
    bool hasParam = false, negative = false;
    long param = 0;
    // A "-" belongs to the word only when a digit follows. In "\b-x" the word is \b without a
    // parameter, and "-x" is text.
    if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && IsDigit(in_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    while (pos_ < in_.size() && IsDigit(in_[pos_])) {
      hasParam = true;
      if (param < kMaxParameter) param = param * 10 + (in_[pos_] - '0');
      ++pos_;
    }
    if (negative) param = -param;
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word

    if (word == "bin") {
      // Binary data: its length is checked against what is left, and its bytes are no text.
      FlushText();
      std::size_t n = hasParam && param > 0 ? static_cast<std::size_t>(param) : 0;
      pos_ += std::min(n, in_.size() - pos_);
      return;
    }
    if (word == "u" && hasParam) {
      Unicode(param);
      return;
    }
    // Any other word ends the text before it; a \uN's fallback is a character or \'xx.
    FlushText();
    fallbackLeft_ = 0;
    Group& g = Top();
    // Do not touch g after Destination returns true: KeepOpaque may have popped the group it
    // refers to.
    if (opened && Destination(word)) return;
    if (g.starred && opened) {
      g.dest = Dest::Skip;
      return;
    }
    switch (g.dest) {
      case Dest::Skip: return;
      case Dest::FontTable: FontTableWord(word, hasParam, param); return;
      case Dest::ColorTable: ColorTableWord(word, param); return;
      case Dest::Pn: PnWord(word); return;
      case Dest::Text:
      case Dest::PnText: TextWord(word, hasParam, param); return;
    }
  }

  // A word at the start of a group that makes it a destination; true when handled.
  bool Destination(std::string_view word) {
    Group& g = Top();
    // A group inside a skipped one stays skipped whatever its word says, so a font table or
    // picture in there has no effect.
    if (g.dest == Dest::Skip) return true;
    if (word == "fonttbl") g.dest = Dest::FontTable;
    else if (word == "colortbl") g.dest = Dest::ColorTable;
    else if (word == "pntext") g.dest = g.dest == Dest::Text ? Dest::PnText : Dest::Skip;
    else if (word == "pn") g.dest = Dest::Pn;
    else if (word == "pict" || word == "object") KeepOpaque();
    else if (IsSkippedDestination(word)) g.dest = Dest::Skip;
    else return false;
    return true;
  }

  // Takes the whole group, from its "{" to its "}", as an opaque run.  A group the input cuts
  // short is dropped, and reading ends there.
  void KeepOpaque() {
    Group& g = Top();
    // A picture counts only where a run can be placed; inside a table or a \pn group it is skipped
    // like other unwanted content.
    if (g.dest != Dest::Text && g.dest != Dest::PnText) {
      g.dest = Dest::Skip;
      return;
    }
    std::size_t i = pos_;
    int depth = 1;
    while (i < in_.size()) {
      char c = in_[i++];
      if (c == '{') {
        ++depth;
      } else if (c == '}') {
        if (--depth == 0) break;
      } else if (c == '\\' && i < in_.size()) {
        // An escaped character is stepped over as a pair, so "\{" and "\}" do not change the
        // depth.
        if (!IsAlpha(in_[i])) {
          ++i;
          continue;
        }
        std::size_t w = i;
        while (i < in_.size() && IsAlpha(in_[i])) ++i;
        // The bytes of \binN may contain braces and backslashes, so they are jumped over by count
        // and not scanned.
        bool bin = in_.substr(w, i - w) == "bin";
        long n = 0;
        bool minus = i < in_.size() && in_[i] == '-';
        if (minus) ++i;
        while (i < in_.size() && IsDigit(in_[i])) {
          if (n < kMaxParameter) n = n * 10 + (in_[i] - '0');
          ++i;
        }
        if (i < in_.size() && in_[i] == ' ') ++i;
        if (bin && !minus && n > 0) {
          // The data claims more bytes than are left. The depth of -1 marks the group as cut short
          // for the check after the loop.
          if (static_cast<std::size_t>(n) > in_.size() - i) {
            i = in_.size();
            depth = -1;
            break;
          }
          i += static_cast<std::size_t>(n);
        }
      }
    }
    if (depth != 0) {
      stop_ = true;
      return;
    }
    Run run;
    run.format = g.format;
    run.opaque = std::string(in_.substr(g.start, i - g.start));
    Target().push_back(std::move(run));
    // The scan has already taken the closing brace, so the group is popped here; CloseGroup will
    // not see that brace.
    groups_.pop_back();
    pos_ = i;
  }

  void FontTableWord(std::string_view word, bool hasParam, long param) {
    if (word == "f" && hasParam) {
      // A new \fN also ends the entry before it, for tables that leave out the ";".
      EndFontEntry();
      entry_ = FontEntry{};
      entry_.font.family = "nil";
      entry_.open = true;
      entryNumber_ = Clamp(param, -kMaxParameter, kMaxParameter);
      return;
    }
    if (!entry_.open) return;
    // The family is kept as the word less its leading "f": \fswiss stores "swiss", and the writer
    // puts the "f" back.
    if (word == "fcharset") entry_.font.charset = Clamp(param, 0, 255);
    else if (word == "fprq") entry_.font.pitch = Clamp(param, 0, 2);
    else if (word == "fnil" || word == "froman" || word == "fswiss" || word == "fmodern" ||
             word == "fscript" || word == "fdecor" || word == "ftech" || word == "fbidi")
      entry_.font.family = std::string(word.substr(1));
  }

  void EndFontEntry() {
    if (!entry_.open) return;
    // Clearing the flag makes a second call do nothing, as when a ";" is followed by the closing
    // brace. A number defined twice keeps the later font.
    entry_.open = false;
    entry_.font.face = ToUtf8(entry_.face);
    fonts_.insert_or_assign(entryNumber_, entry_.font);
  }

  // A character of a font's face.  Control characters, ";" (which ends the entry) and broken
  // characters are dropped, so that the face reads back the same after a rewrite.
  void FaceChar(char32_t c) {
    if (fallbackLeft_ > 0) {
      --fallbackLeft_;
      return;
    }
    if (!entry_.open || c < 0x20 || c == U';' || c == kReplacement || (c >= 0xD800 && c <= 0xDFFF))
      return;
    entry_.face.push_back(c);
  }

  void FaceByte(unsigned char byte) {
    // The page follows the charset read so far, so \fcharset takes effect only on the name bytes
    // that come after it.
    int page = CodePageOf(entry_.font.charset);
    if (entry_.lead) {
      unsigned char lead = *entry_.lead;
      entry_.lead.reset();
      FaceChar(DecodePair(page, lead, byte));
    } else if (IsDoubleByte(page) && IsLeadByte(page, byte)) {
      entry_.lead = byte;
    } else {
      FaceChar(byte < 0x80 || !IsDoubleByte(page) ? DecodeByte(page, byte) : kReplacement);
    }
  }

  void ColorTableWord(std::string_view word, long param) {
    int value = Clamp(param, 0, 255);
    int shift = word == "red" ? 0 : word == "green" ? 8 : word == "blue" ? 16 : -1;
    if (shift < 0) return;
    // Clears the component's own byte before setting it. \red255\green128\blue0 gives 0x0080FF, in
    // the 0x00BBGGRR order.
    color_ = (color_ & ~(0xFFu << shift)) | (static_cast<std::uint32_t>(value) << shift);
    colorOpen_ = true;
  }

  void EndColorEntry() {
    // An entry without components means the automatic colour but still takes a place. In
    // "{\colortbl ;\red255;}" the empty entry is number 0, and \cf1 is the red.
    colors_.push_back(colorOpen_ ? std::optional<std::uint32_t>(color_) : std::nullopt);
    color_ = 0;
    colorOpen_ = false;
  }

  void PnWord(std::string_view word) {
    if (word == "pnlvlblt") format_.bullet = true;
    else if (word.substr(0, 5) == "pnlvl") format_.bullet = false;  // numbering we do not know
  }

  void TextWord(std::string_view word, bool hasParam, long param) {
    CharFormat& f = Top().format;
    // A toggle is on when bare or with a nonzero number, so \b and \b1 set bold and \b0 clears it.
    bool on = !hasParam || param != 0;
    if (word == "par" || word == "sect" || word == "page") {
      if (Top().dest == Dest::Text) EndParagraph();
    } else if (word == "pard") {
      // format_ is not part of a group, so it lasts over \par and closing braces until \pard
      // resets it, with its tabs and bullet.
      format_ = ParaFormat{};
    } else if (word == "plain") {
      f = defaults_;
      auto it = fonts_.find(defaultFont_);
      if (it != fonts_.end()) f.font = it->second;
    } else if (word == "b") f.bold = on;
    else if (word == "i") f.italic = on;
    else if (word == "ul") f.underline = on;
    else if (word == "ulnone") f.underline = false;
    else if (word == "strike") f.strike = on;
    else if (word == "f") {
      // An unknown font number falls back to the default font of the table, and to the caller's
      // default when the table has none.
      auto it = fonts_.find(hasParam ? Clamp(param, -kMaxParameter, kMaxParameter) : defaultFont_);
      if (it == fonts_.end()) it = fonts_.find(defaultFont_);
      f.font = it != fonts_.end() ? it->second : defaults_.font;
    } else if (word == "fs") {
      f.size = hasParam && param > 0 ? Clamp(param, 1, kMaxSize) : defaults_.size;
    } else if (word == "cf") {
      // Number 0 and numbers past the table mean the automatic colour. With two entries only \cf1
      // looks one up.
      f.color = hasParam && param > 0 && static_cast<std::size_t>(param) < colors_.size()
                    ? colors_[static_cast<std::size_t>(param)]
                    : std::nullopt;
    } else if (word == "uc") {
      Top().fallback = Clamp(param, 0, kMaxFallback);
    } else if (word == "ansicpg") {
      ansiPage_ = Clamp(param, 0, 65535);
    } else if (word == "deff") {
      // Only the number is kept, because \deff usually stands before the font table. The font is
      // looked up when the table closes and at \plain or \f.
      defaultFont_ = Clamp(param, -kMaxParameter, kMaxParameter);
    } else if (word == "fi") format_.firstIndent = Clamp(param, -kMaxTwips, kMaxTwips);
    else if (word == "li") format_.leftIndent = Clamp(param, -kMaxTwips, kMaxTwips);
    else if (word == "ri") format_.rightIndent = Clamp(param, -kMaxTwips, kMaxTwips);
    else if (word == "sb") format_.spaceBefore = Clamp(param, 0, kMaxTwips);
    else if (word == "sa") format_.spaceAfter = Clamp(param, 0, kMaxTwips);
    else if (word == "sl") format_.lineSpacing = Clamp(param, -kMaxTwips, kMaxTwips);
    else if (word == "slmult") format_.lineMultiple = param != 0;
    else if (word == "tx") AddTab(Clamp(param, 0, kMaxTwips));
    else if (word == "ql") format_.alignment = Alignment::Left;
    else if (word == "qc") format_.alignment = Alignment::Center;
    else if (word == "qr") format_.alignment = Alignment::Right;
    else if (word == "qj") format_.alignment = Alignment::Justify;
    else {
      for (const Symbol& s : kSymbols)
        if (s.word == word) {
          Emit(s.c);
          return;
        }
    }
  }

  void AddTab(int twips) {
    auto& tabs = format_.tabs;
    // Keeps the stops ascending and without duplicates. Once there are kMaxTabs of them, further
    // stops are dropped.
    auto at = std::lower_bound(tabs.begin(), tabs.end(), twips);
    if ((at != tabs.end() && *at == twips) || static_cast<int>(tabs.size()) >= kMaxTabs) return;
    tabs.insert(at, twips);
  }

  int CodePageOf(int charset) const {
    // A result of 0 means the charset names no page of its own; the document's page is then used,
    // and the Western one if there is none.
    int page = CodePageOfCharset(charset);
    if (page == 0) page = ansiPage_ ? ansiPage_ : kWesternPage;
    return page;
  }

  // A byte of text: literal or \'xx, in the current font's code page.
  void LiteralByte(unsigned char byte) {
    Group& g = Top();
    if (g.dest == Dest::FontTable) {
      if (byte == ';' && fallbackLeft_ == 0) EndFontEntry();
      else FaceByte(byte);
      return;
    }
    if (g.dest == Dest::ColorTable) {
      if (byte == ';') EndColorEntry();
      return;
    }
    if (fallbackLeft_ > 0) {  // a \uN's fallback counts bytes
      --fallbackLeft_;
      return;
    }
    int page = CodePageOf(g.format.font.charset);
    if (IsDoubleByte(page)) {
      if (lead_) {
        unsigned char lead = *lead_;
        lead_.reset();
        Emit(DecodePair(page, lead, byte));
        return;
      }
      if (IsLeadByte(page, byte)) {
        // The lead byte waits for the next byte of text. A brace or another word between the two
        // flushes the text and drops it.
        lead_ = byte;
        return;
      }
      Emit(byte < 0x80 ? char32_t(byte) : kReplacement);
      return;
    }
    Emit(byte < 0x80 ? char32_t(byte) : DecodeByte(page, byte));
  }

  void Unicode(long param) {
    long code = param < 0 ? param + 65536 : param;
    fallbackLeft_ = 0;
    if (code < 0 || code > 0xFFFF) code = kReplacement;
    if (Top().dest == Dest::FontTable) {
      FaceChar(static_cast<char32_t>(code));
      fallbackLeft_ = Top().fallback;
      return;
    }
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (high_) {
        high_.reset();
        Emit(kReplacement);
      }
      high_ = static_cast<char32_t>(code);
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      if (high_) {
        char32_t high = *high_;
        high_.reset();
        Emit(0x10000 + ((high - 0xD800) << 10) + (static_cast<char32_t>(code) - 0xDC00));
      } else {
        Emit(kReplacement);
      }
    } else {
      Emit(static_cast<char32_t>(code));
    }
    // Set after the character is emitted, since Emit would otherwise count the character itself as
    // its own fallback.
    fallbackLeft_ = Top().fallback;
  }

  // A character of text.  The format and destination change only at words and braces, which
  // end the text before them, so the pending text is all in one format.
  void Emit(char32_t c) {
    if (fallbackLeft_ > 0) {
      --fallbackLeft_;
      return;
    }
    Dest d = Top().dest;
    if (d != Dest::Text && d != Dest::PnText) {
      high_.reset();
      return;
    }
    if (text_.empty()) {
      textDest_ = d;
      textFormat_ = Top().format;
    }
    if (high_) {
      high_.reset();
      text_.push_back(kReplacement);  // a first half without its second
    }
    if (c != 0) text_.push_back(c);
  }

  std::vector<Run>& Target() { return Top().dest == Dest::PnText ? pntext_ : current_.runs; }

  void FlushText() {
    // Done even when no text is pending, so that half of a double-byte character cannot pair with
    // a byte in another font.
    lead_.reset();
    if (text_.empty()) return;
    std::vector<Run>& runs = textDest_ == Dest::PnText ? pntext_ : current_.runs;
    // Joins neighbours of equal format, so "a{b}c" reads as one run. Opaque runs are never joined
    // to.
    if (!runs.empty() && !runs.back().IsOpaque() && runs.back().format == textFormat_) {
      runs.back().text += text_;
      text_.clear();
      return;
    }
    Run run;
    run.format = textFormat_;
    run.text = std::move(text_);
    runs.push_back(std::move(run));
    text_ = std::u32string();
  }

  void EndParagraph() {
    FlushText();
    Paragraph p = std::move(current_);
    current_ = Paragraph{};
    p.format = format_;
    // The writer puts out \slmult only beside a nonzero \sl, so a flag without spacing would be
    // lost in a rewrite.
    if (p.format.lineSpacing == 0) p.format.lineMultiple = false;
    p.mark = Top().format;
    // A bulleted paragraph takes the other way, and its \pntext is dropped below because the
    // bullet flag already stands for it.
    if (!p.format.bullet && !pntext_.empty()) {
      // Numbering the model does not know: its text stays in front of the paragraph's.
      std::vector<Run> numbered;
      for (const std::vector<Run>* part : {&pntext_, &p.runs})
        for (const Run& r : *part) {
          if (r.IsOpaque()) numbered.push_back(r);
          else AppendText(numbered, r.format, r.text);
        }
      p.runs = std::move(numbered);
    }
    pntext_.clear();
    doc_.paragraphs.push_back(std::move(p));
  }

  // A view of the caller's bytes, which must outlive the Reader.
  std::string_view in_;
  CharFormat defaults_;
  std::size_t pos_ = 0;
  bool stop_ = false;
  bool opened_ = false;  // the last token opened a group: a destination word may follow
  int flat_ = 0;         // groups opened beyond kMaxDepth, read flat
  std::vector<Group> groups_;

  int ansiPage_ = 0;
  int defaultFont_ = 0;
  std::map<int, Font> fonts_;
  FontEntry entry_;
  int entryNumber_ = 0;
  std::vector<std::optional<std::uint32_t>> colors_;
  std::uint32_t color_ = 0;
  bool colorOpen_ = false;

  ParaFormat format_;
  Paragraph current_;
  std::vector<Run> pntext_;
  std::u32string text_;
  CharFormat textFormat_;
  Dest textDest_ = Dest::Text;
  int fallbackLeft_ = 0;
  std::optional<unsigned char> lead_;
  std::optional<char32_t> high_;

  Document doc_{std::vector<Paragraph>{}};
};

}  // namespace

Document ReadRtf(std::string_view rtf, const CharFormat& defaults) {
  return Reader(rtf, defaults).Read();
}

// Tests only the first five bytes, so leading white space makes the answer false.
bool LooksLikeRtf(std::string_view text) { return text.substr(0, 5) == "{\\rtf"; }

}  // namespace korvel::rtf
