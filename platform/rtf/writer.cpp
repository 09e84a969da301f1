/*
 * Writes a Document as RTF that the reader in this module reads back. Write first collects the
 * fonts and colours in use, then puts out the header and tables, then each paragraph, naming fonts
 * and colours by their place in those tables. Format and Paragraph_ write only what differs from
 * the state already in force, held in state_ and para_. The flag delimit_ tells Char whether the
 * output ends in a control word, which plain text must be kept apart from.
 */
#include "platform/rtf/writer.h"

#include <algorithm>
#include <cstdio>

#include "platform/rtf/charset.h"

namespace korvel::rtf {

namespace {

// The same page as the \ansicpg in the header, so bytes in a font whose charset has no page are
// decoded as they were encoded.
constexpr int kWriterPage = 1252;
// The font a rich-edit control names for its bullet character.
const Font kBulletFont{"Symbol", 2, "nil", 0};
constexpr unsigned char kBulletByte = 0xB7;

// The bytes of c in the page, only when they read back as c (several characters can share
// one byte form, as the full-width forms of a double-byte page do).
bool EncodesTo(int page, char32_t c, std::string& bytes) {
  if (!EncodeChar(page, c, bytes)) return false;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (IsDoubleByte(page))
    return bytes.size() == 2 && IsLeadByte(page, byte(0)) && DecodePair(page, byte(0), byte(1)) == c;
  return bytes.size() == 1 && DecodeByte(page, byte(0)) == c;
}

int PageOf(const Font& font) {
  int page = CodePageOfCharset(font.charset);
  return page ? page : kWriterPage;
}

class Writer {
 public:
  explicit Writer(const Document& doc) : doc_(doc) {}

  std::string Write() {
    // Must run before anything is written, because FontIndex and ColorIndex expect to find what
    // they look up.
    CollectTables();
    out_ = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl";
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
      const Font& f = fonts_[i];
      out_ += "{\\f" + std::to_string(i) + "\\f" + f.family;
      if (f.pitch) out_ += "\\fprq" + std::to_string(f.pitch);
      out_ += "\\fcharset" + std::to_string(f.charset) + " ";
      Face(f);
      out_ += ";}";
    }
    out_ += "}\r\n";
    if (!colors_.empty()) {
      // The empty first entry is number 0, the automatic colour, which is why ColorIndex adds 1:
      // the first collected colour is \cf1.
      out_ += "{\\colortbl ;";
      for (std::uint32_t c : colors_)
        out_ += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) +
                "\\blue" + std::to_string((c >> 16) & 0xFF) + ";";
      out_ += "}\r\n";
    }
    out_ += "\\viewkind4\\uc1";
    delimit_ = true;
    for (const Paragraph& p : doc_.paragraphs) Paragraph_(p);
    out_ += "}\r\n";
    return std::move(out_);
  }

 private:
  void AddFont(const Font& f) {
    if (std::find(fonts_.begin(), fonts_.end(), f) == fonts_.end()) fonts_.push_back(f);
  }
  void AddColor(const CharFormat& f) {
    if (f.color && std::find(colors_.begin(), colors_.end(), *f.color) == colors_.end())
      colors_.push_back(*f.color);
  }

  void CollectTables() {
    bool bullets = false;
    for (const Paragraph& p : doc_.paragraphs) {
      for (const Run& r : p.runs) {
        AddFont(r.format.font);
        AddColor(r.format);
      }
      // The paragraph mark has a format of its own, which may use a font or colour found in no
      // run.
      AddFont(p.mark.font);
      AddColor(p.mark);
      bullets = bullets || p.format.bullet;
    }
    if (bullets) AddFont(kBulletFont);
  }

  int FontIndex(const Font& f) const {
    return static_cast<int>(std::find(fonts_.begin(), fonts_.end(), f) - fonts_.begin());
  }
  int ColorIndex(const std::optional<std::uint32_t>& c) const {
    if (!c) return 0;
    return static_cast<int>(std::find(colors_.begin(), colors_.end(), *c) - colors_.begin()) + 1;
  }

  void Word(const char* word, int value) {
    out_ += word;
    out_ += std::to_string(value);
    delimit_ = true;
  }
  void Word(const char* word) {
    out_ += word;
    delimit_ = true;
  }

  void Hex(unsigned char byte) {
    char buf[8];
    // The escape has exactly two digits, so text may follow it without a delimiter.
    std::snprintf(buf, sizeof buf, "\\'%02x", byte);
    out_ += buf;
    delimit_ = false;
  }

  // A character as text: ASCII as itself (a delimiter first when a word is before it), a byte
  // of the page as \'xx, anything else as \uN with "?" for readers without Unicode.
  void Char(char32_t c, int page) {
    if (c == kTab) return Word("\\tab");
    if (c == kLineBreak) return Word("\\line");
    if (c == U'\\' || c == U'{' || c == U'}') {
      out_ += '\\';
      out_ += static_cast<char>(c);
      delimit_ = false;
      return;
    }
    if (c >= 0x20 && c < 0x80) {
      // Without the space, "x" after \b would read as the word \bx, and "5" after \fs20 as \fs205.
      // A reader takes one space as part of the word, so a real space is written after it as a
      // second one.
      if (delimit_) out_ += ' ';
      out_ += static_cast<char>(c);
      delimit_ = false;
      return;
    }
    std::string bytes;
    if (EncodesTo(page, c, bytes)) {
      for (char b : bytes) Hex(static_cast<unsigned char>(b));
      return;
    }
    auto unit = [&](long u) {
      out_ += "\\u" + std::to_string(u > 0x7FFF ? u - 0x10000 : u) + "?";
      delimit_ = false;
    };
    if (c > 0xFFFF) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(static_cast<long>(c));
    }
  }

  void Face(const Font& f) {
    // The caller has already written the space after \fcharset, and a second one would become part
    // of the name.
    delimit_ = false;
    int page = PageOf(f);
    for (char32_t c : FromUtf8(f.face)) Char(c, page);
  }

  void Format(const CharFormat& f) {
    bool first = !state_;
    CharFormat now = state_ ? *state_ : CharFormat{};
    // Before the first format there is no state to compare with. Font and size are then written in
    // any case, since the reader's defaults may differ, and colour only when one is set.
    if (first ? f.color.has_value() : now.color != f.color) Word("\\cf", ColorIndex(f.color));
    if (now.bold != f.bold) Word(f.bold ? "\\b" : "\\b0");
    if (now.italic != f.italic) Word(f.italic ? "\\i" : "\\i0");
    if (now.underline != f.underline) Word(f.underline ? "\\ul" : "\\ulnone");
    if (now.strike != f.strike) Word(f.strike ? "\\strike" : "\\strike0");
    if (first || !(now.font == f.font)) Word("\\f", FontIndex(f.font));
    if (first || now.size != f.size) Word("\\fs", f.size);
    state_ = f;
  }

  void ParagraphFormat(const ParaFormat& p) {
    // Resets the paragraph properties, so only those that differ from the defaults need to follow.
    // It must come before the bullet group, whose flag it would clear.
    Word("\\pard");
    if (p.bullet) {
      BulletText();
      int symbol = FontIndex(kBulletFont);
      out_ += "{\\*\\pn\\pnlvlblt\\pnf" + std::to_string(symbol) + "\\pnindent0{\\pntxtb";
      Hex(kBulletByte);
      out_ += "}}";
      delimit_ = false;
    }
    if (p.firstIndent) Word("\\fi", p.firstIndent);
    if (p.leftIndent) Word("\\li", p.leftIndent);
    if (p.rightIndent) Word("\\ri", p.rightIndent);
    if (p.spaceBefore) Word("\\sb", p.spaceBefore);
    if (p.spaceAfter) Word("\\sa", p.spaceAfter);
    if (p.lineSpacing) {
      Word("\\sl", p.lineSpacing);
      Word("\\slmult", p.lineMultiple ? 1 : 0);
    }
    for (int t : p.tabs) Word("\\tx", t);
    switch (p.alignment) {
      case Alignment::Left: break;
      case Alignment::Center: Word("\\qc"); break;
      case Alignment::Right: Word("\\qr"); break;
      case Alignment::Justify: Word("\\qj"); break;
    }
  }

  // The bullet as text, for readers that do not know the control's bullets.
  void BulletText() {
    out_ += "{\\pntext\\f" + std::to_string(FontIndex(kBulletFont));
    Hex(kBulletByte);
    out_ += "\\tab}";
    delimit_ = false;
  }

  void Paragraph_(const Paragraph& p) {
    // A format lasts over \par, so an equal one is not repeated. The bullet's text belongs to one
    // paragraph and is written again for each.
    if (!para_ || !(*para_ == p.format)) {
      ParagraphFormat(p.format);
      para_ = p.format;
    } else if (p.format.bullet) {
      BulletText();
    }
    for (const Run& r : p.runs) {
      Format(r.format);
      if (r.IsOpaque()) {
        // The run is a whole group with its own braces, so it goes out unchanged and needs no
        // delimiter after it.
        out_ += r.opaque;
        delimit_ = false;
        continue;
      }
      int page = PageOf(r.format.font);
      for (char32_t c : r.text) Char(c, page);
    }
    // Comes before \par because the reader takes the mark's format from the state in force at that
    // word.
    Format(p.mark);
    out_ += "\\par\r\n";
    delimit_ = false;
  }

  const Document& doc_;
  std::vector<Font> fonts_;
  std::vector<std::uint32_t> colors_;
  std::string out_;
  bool delimit_ = false;
  std::optional<CharFormat> state_;
  std::optional<ParaFormat> para_;
};

}  // namespace

std::string WriteRtf(const Document& document) { return Writer(document).Write(); }

}  // namespace korvel::rtf
