#pragma once
// The rich-text document a note is: paragraphs of formatted runs, as a rich-edit control holds
// them.  The RTF reader (reader.h) builds it, the writer (writer.h) turns it back into the RTF a
// rich-edit 2.0 control streams out, the rich-edit control edits it and the painter draws it.
//
// The model is by value: fonts and colours are held in each run, not as indexes into tables, so
// two documents that mean the same compare equal whatever tables their RTF had.  Lengths are in
// twips (1/1440 inch) and sizes in half-points, exactly as RTF states them, so a value nobody
// touched is written back unchanged.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvel::rtf {

// Characters of a run's text that are not printed as themselves.
constexpr char32_t kTab = U'\t';
constexpr char32_t kLineBreak = U'\v';  // \line: a break inside the paragraph
// The one position a picture or an embedded object takes in the text.
constexpr char32_t kObjectCharacter = U'\uFFFC';

struct Font {
  std::string face = "Arial";  // UTF-8
  int charset = 0;             // \fcharset: 0 Western, 2 symbol, 204 Cyrillic ...
  std::string family = "swiss";  // the \f<family> word without "f": nil, roman, swiss, modern ...
  int pitch = 0;               // \fprq, 0 when the table gave none
  bool operator==(const Font&) const = default;
};

struct CharFormat {
  Font font;
  int size = 20;  // half-points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  std::optional<std::uint32_t> color;  // 0x00BBGGRR; none: the automatic (window text) colour
  bool operator==(const CharFormat&) const = default;
};

enum class Alignment { Left, Center, Right, Justify };

// The limits of what a paragraph holds, also the clamps of the reader.
constexpr int kMaxTabs = 32;
constexpr int kMaxTwips = 31680;  // 22 inches, the widest a rich-edit control measures

struct ParaFormat {
  int firstIndent = 0;  // \fi, relative to the left indent (negative: a hanging first line)
  int leftIndent = 0;   // \li
  int rightIndent = 0;  // \ri
  int spaceBefore = 0;  // \sb
  int spaceAfter = 0;   // \sa
  // \sl: 0 single spacing; with lineMultiple, lineSpacing/240 lines; else positive "at least",
  // negative "exactly" that many twips.
  int lineSpacing = 0;
  bool lineMultiple = false;
  std::vector<int> tabs;  // \tx stops, ascending, at most kMaxTabs
  Alignment alignment = Alignment::Left;
  bool bullet = false;  // the rich-edit control's bulleted paragraph
  bool operator==(const ParaFormat&) const = default;
};

// A stretch of text in one format, or one picture or object kept as its RTF group.
struct Run {
  CharFormat format;
  std::u32string text;  // empty for an opaque run
  std::string opaque;   // "{\pict ...}" or "{\object ...}", byte for byte
  bool IsOpaque() const { return !opaque.empty(); }
  bool operator==(const Run&) const = default;
};

struct Paragraph {
  ParaFormat format;
  std::vector<Run> runs;
  CharFormat mark;  // the format of the paragraph's end
  bool operator==(const Paragraph&) const = default;
};

// Never empty: an empty document is one empty paragraph, as an empty control is.
struct Document {
  std::vector<Paragraph> paragraphs{Paragraph{}};
  bool operator==(const Document&) const = default;
};

// Appends text in a format to runs, joining the last run when it has the same format.
void AppendText(std::vector<Run>& runs, const CharFormat& format, std::u32string_view text);

// The text a reader sees: paragraphs are separated by "\n" (the last one ends in none), line
// breaks are "\n", tabs "\t", and a picture or object is kObjectCharacter.
std::u32string VisibleText(const Document& document);

std::string ToUtf8(std::u32string_view text);
// Broken sequences are dropped.
std::u32string FromUtf8(std::string_view text);

}  // namespace korvel::rtf
