/*
 * Edits and queries a Document through flat character positions. The public functions clamp their
 * positions, and most turn them into a paragraph and an offset with PlaceOf before they work on
 * whole paragraphs. Changes split runs at the edges of the range, or copy the parts outside it,
 * and then join equal neighbours again, so a document keeps one form however it was edited.
 * FindText searches the output of TextRange, which gives one character per position, so an index
 * in that text is a document position.
 */
#include "platform/rtf/edit.h"

#include <algorithm>

namespace korvel::rtf {

namespace {

long RunLength(const Run& r) { return r.IsOpaque() ? 1 : static_cast<long>(r.text.size()); }

long ParagraphLength(const Paragraph& p) {
  long n = 0;
  for (const Run& r : p.runs) n += RunLength(r);
  return n;
}

struct Place {
  std::size_t paragraph = 0;
  long offset = 0;  // within the paragraph; its length is the place of its end
};

long Clamp(const Document& d, long pos) { return std::clamp(pos, 0L, Length(d)); }

// A position equal to a paragraph's length is the place before its end, and the next one starts
// the following paragraph. With paragraphs "ab" and "c", position 2 gives {0, 2}, while 3 is
// reduced by 2 + 1 and gives {1, 0}.
Place PlaceOf(const Document& d, long pos) {
  pos = Clamp(d, pos);
  for (std::size_t i = 0; i < d.paragraphs.size(); ++i) {
    long n = ParagraphLength(d.paragraphs[i]);
    if (pos <= n) return Place{i, pos};
    pos -= n + 1;
  }
  const Paragraph& last = d.paragraphs.back();
  return Place{d.paragraphs.size() - 1, ParagraphLength(last)};
}

// Appends runs, joining neighbours of the same format.
void AppendRuns(std::vector<Run>& to, const std::vector<Run>& from) {
  for (const Run& r : from) {
    if (r.IsOpaque()) to.push_back(r);
    else AppendText(to, r.format, r.text);
  }
}

// Copies the overlap of from..to with each run's own span, at..at + n. An opaque run is one
// position long, so it is taken whole or not at all.
std::vector<Run> CopyRuns(const Paragraph& p, long from, long to) {
  std::vector<Run> out;
  long at = 0;
  for (const Run& r : p.runs) {
    long n = RunLength(r);
    long s = std::max(from, at), e = std::min(to, at + n);
    if (s < e) {
      if (r.IsOpaque()) {
        out.push_back(r);
      } else {
        AppendText(out, r.format,
                   std::u32string_view(r.text).substr(static_cast<std::size_t>(s - at),
                                                      static_cast<std::size_t>(e - s)));
      }
    }
    at += n;
  }
  return out;
}

// Makes a run boundary at offset and returns the index of the first run after it.
std::size_t SplitAt(Paragraph& p, long offset) {
  long at = 0;
  for (std::size_t i = 0; i < p.runs.size(); ++i) {
    long n = RunLength(p.runs[i]);
    // The offset is already on a boundary, so nothing is split and no empty run appears.
    if (offset <= at) return i;
    // An opaque run never gets here: no offset lies strictly inside a length of 1.
    if (offset < at + n) {
      Run tail = p.runs[i];
      tail.text = p.runs[i].text.substr(static_cast<std::size_t>(offset - at));
      p.runs[i].text.resize(static_cast<std::size_t>(offset - at));
      p.runs.insert(p.runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
      return i + 1;
    }
    at += n;
  }
  return p.runs.size();
}

// Rebuilds the runs so that neighbours whose formats are now equal become one. Without it, two
// documents with the same content could compare unequal just because their runs were cut
// differently.
void Rejoin(Paragraph& p) {
  std::vector<Run> runs;
  AppendRuns(runs, p.runs);
  p.runs = std::move(runs);
}

bool IsWordCharacter(char32_t c) {
  // Capitals are caught by having a different lower case. From 0xDF up every character counts as
  // part of a word, save the division sign and the object character.
  return c == U'_' || (c >= U'0' && c <= U'9') || LowerCase(c) != c ||
         (c >= U'a' && c <= U'z') || (c >= 0xDF && c != 0xF7 && c != kObjectCharacter);
}

}  // namespace

long Length(const Document& d) {
  long n = 0;
  for (const Paragraph& p : d.paragraphs) n += ParagraphLength(p) + 1;
  // The loop counts an end for each paragraph, and the final mark is no position to pass. This
  // relies on the document holding at least one paragraph: with none the result would be -1, and
  // Clamp would get an upper bound below its lower one.
  return n - 1;
}

long ParagraphStart(const Document& d, std::size_t paragraph) {
  long n = 0;
  for (std::size_t i = 0; i < paragraph && i < d.paragraphs.size(); ++i)
    n += ParagraphLength(d.paragraphs[i]) + 1;
  return n;
}

Document Slice(const Document& d, long from, long to) {
  from = Clamp(d, from);
  to = Clamp(d, to);
  if (to < from) std::swap(from, to);
  Place a = PlaceOf(d, from), b = PlaceOf(d, to);
  // The list is given explicitly because a default Document already holds one empty paragraph,
  // which would end up in front of the pieces.
  Document out{std::vector<Paragraph>{}};
  // The paragraph holding `to` is included even when its offset is 0. It then adds an empty last
  // paragraph, which is what records that the paragraph end before it was covered.
  for (std::size_t i = a.paragraph; i <= b.paragraph; ++i) {
    const Paragraph& p = d.paragraphs[i];
    Paragraph piece;
    piece.format = p.format;
    piece.mark = p.mark;
    piece.runs = CopyRuns(p, i == a.paragraph ? a.offset : 0,
                          i == b.paragraph ? b.offset : ParagraphLength(p));
    out.paragraphs.push_back(std::move(piece));
  }
  return out;
}

long Replace(Document& d, long from, long to, const Document& fragment) {
  from = Clamp(d, from);
  to = Clamp(d, to);
  if (to < from) std::swap(from, to);
  Place a = PlaceOf(d, from), b = PlaceOf(d, to);
  // These references point into d.paragraphs and go stale at the erase below, so everything needed
  // from them is copied into head, tail and out first.
  const Paragraph& first = d.paragraphs[a.paragraph];
  const Paragraph& last = d.paragraphs[b.paragraph];
  std::vector<Run> head = CopyRuns(first, 0, a.offset);
  std::vector<Run> tail = CopyRuns(last, b.offset, ParagraphLength(last));
  const auto& parts = fragment.paragraphs;
  std::vector<Paragraph> out;
  long inserted = 0;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    Paragraph p;
    bool isFirst = k == 0, isLast = k + 1 == parts.size();
    p.format = isLast ? last.format : parts[k].format;
    p.mark = isLast ? last.mark : parts[k].mark;
    if (isFirst) p.runs = head;
    AppendRuns(p.runs, parts[k].runs);
    if (isLast) AppendRuns(p.runs, tail);
    // Inserting the paragraphs "X" and "Y" at position 2 of "abcd" gives "abX" and "Ycd". The
    // count is 1 + 1 for X and its end and 1 for Y, so the function returns 2 + 3 = 5, the place
    // just after Y.
    inserted += ParagraphLength(parts[k]) + (isLast ? 0 : 1);
    out.push_back(std::move(p));
  }
  // A fragment without paragraphs is a plain deletion: head and tail meet in one paragraph that
  // keeps the last one's format and mark.
  if (out.empty()) {
    Paragraph p;
    p.format = last.format;
    p.mark = last.mark;
    p.runs = head;
    AppendRuns(p.runs, tail);
    out.push_back(std::move(p));
  }
  auto begin = d.paragraphs.begin() + static_cast<std::ptrdiff_t>(a.paragraph);
  d.paragraphs.erase(begin, d.paragraphs.begin() + static_cast<std::ptrdiff_t>(b.paragraph) + 1);
  d.paragraphs.insert(d.paragraphs.begin() + static_cast<std::ptrdiff_t>(a.paragraph),
                      std::make_move_iterator(out.begin()), std::make_move_iterator(out.end()));
  return from + inserted;
}

Document TextFragment(std::u32string_view text, const CharFormat& format, const ParaFormat& para) {
  Document out{std::vector<Paragraph>{}};
  Paragraph p;
  p.format = para;
  p.mark = format;
  std::u32string line;
  // Stores a copy of p and clears only its runs, so the next paragraph starts with the same format
  // and mark.
  auto end = [&] {
    AppendText(p.runs, format, line);
    line.clear();
    out.paragraphs.push_back(p);
    p.runs.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c == U'\r' || c == U'\n') {
      // Skips the "\n" of a "\r\n" pair, which would otherwise add an empty paragraph.
      if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
      end();
    } else if (c >= 0x20 || c == kTab || c == kLineBreak) {
      line.push_back(c);
    }
  }
  // Closes the last line even when it is empty: "a\n" gives two paragraphs and empty text gives
  // one, so the fragment always has a paragraph.
  end();
  return out;
}

std::u32string TextRange(const Document& d, long from, long to) {
  from = Clamp(d, from);
  to = Clamp(d, to);
  std::u32string out;
  long at = 0;
  for (const Paragraph& p : d.paragraphs) {
    for (const Run& r : p.runs) {
      long n = RunLength(r);
      if (at + n > from && at < to) {
        if (r.IsOpaque()) {
          out.push_back(kObjectCharacter);
        } else {
          long s = std::max(from, at) - at, e = std::min(to, at + n) - at;
          out.append(r.text, static_cast<std::size_t>(s), static_cast<std::size_t>(e - s));
        }
      }
      at += n;
    }
    // Here `at` is the position of the paragraph's end. For the last paragraph that is Length(),
    // which `to` never exceeds, so the final mark adds no "\r".
    if (at >= from && at < to) out.push_back(U'\r');
    ++at;
    if (at >= to) break;
  }
  return out;
}

CharFormat FormatAt(const Document& d, long pos) {
  Place place = PlaceOf(d, pos);
  const Paragraph& p = d.paragraphs[place.paragraph];
  if (p.runs.empty()) return p.mark;
  long at = 0;
  for (const Run& r : p.runs) {
    at += RunLength(r);
    // The comparison includes the run's end, so at a boundary the run before it wins: between a
    // bold "a" and a plain "b", offset 1 gives bold.
    if (place.offset <= at) return place.offset == 0 ? p.runs.front().format : r.format;
  }
  return p.runs.back().format;
}

void ChangeCharFormat(Document& d, long from, long to, const std::function<void(CharFormat&)>& change) {
  from = Clamp(d, from);
  to = Clamp(d, to);
  if (to < from) std::swap(from, to);
  if (from == to) return;
  Place a = PlaceOf(d, from), b = PlaceOf(d, to);
  for (std::size_t i = a.paragraph; i <= b.paragraph; ++i) {
    Paragraph& p = d.paragraphs[i];
    long n = ParagraphLength(p);
    long s = i == a.paragraph ? a.offset : 0, e = i == b.paragraph ? b.offset : n;
    // The start is split before the end. The second split can only insert at or after `first`, so
    // that index stays valid; in the other order the first split would shift `end`.
    std::size_t first = SplitAt(p, s);
    std::size_t end = SplitAt(p, e);
    for (std::size_t k = first; k < end; ++k) change(p.runs[k].format);
    if (i != b.paragraph) change(p.mark);  // its end lies inside the range
    Rejoin(p);
  }
}

void ChangeAllCharFormats(Document& d, const std::function<void(CharFormat&)>& change) {
  for (Paragraph& p : d.paragraphs) {
    for (Run& r : p.runs) change(r.format);
    change(p.mark);
    Rejoin(p);
  }
}

void VisitCharFormats(const Document& d, long from, long to,
                      const std::function<void(const CharFormat&)>& visit) {
  from = Clamp(d, from);
  to = Clamp(d, to);
  if (to < from) std::swap(from, to);
  if (from == to) {
    visit(FormatAt(d, from));
    return;
  }
  Place a = PlaceOf(d, from), b = PlaceOf(d, to);
  for (std::size_t i = a.paragraph; i <= b.paragraph; ++i) {
    const Paragraph& p = d.paragraphs[i];
    long s = i == a.paragraph ? a.offset : 0, e = i == b.paragraph ? b.offset : ParagraphLength(p);
    long at = 0;
    for (const Run& r : p.runs) {
      long n = RunLength(r);
      if (at + n > s && at < e) visit(r.format);
      at += n;
    }
    if (i != b.paragraph) visit(p.mark);
  }
}

std::pair<std::size_t, std::size_t> ParagraphsOf(const Document& d, long from, long to) {
  from = Clamp(d, from);
  to = Clamp(d, to);
  if (to < from) std::swap(from, to);
  Place a = PlaceOf(d, from), b = PlaceOf(d, to);
  // A selection that ends at the start of a paragraph does not take that paragraph.
  if (to > from && b.offset == 0 && b.paragraph > a.paragraph) --b.paragraph;
  return {a.paragraph, b.paragraph};
}

long FindText(const Document& d, long from, long to, std::u32string_view needle, bool matchCase,
              bool wholeWord) {
  long length = Length(d);
  // A negative `to` means the end of the document.
  if (to < 0 || to > length) to = length;
  from = std::clamp(from, 0L, length);
  if (needle.empty() || from >= to) return -1;
  // The text is taken from position 0, not from `from`, so that indexes in it are document
  // positions and wholeWord can see the character before the first match.
  std::u32string text = TextRange(d, 0, to);
  std::u32string pattern(needle);
  if (!matchCase) {
    // LowerCase gives one character for one, so lengths and positions do not move.
    for (char32_t& c : text) c = LowerCase(c);
    for (char32_t& c : pattern) c = LowerCase(c);
  }
  for (std::size_t at = text.find(pattern, static_cast<std::size_t>(from)); at != std::u32string::npos;
       at = text.find(pattern, at + 1)) {
    if (wholeWord) {
      bool before = at > 0 && IsWordCharacter(text[at - 1]);
      std::size_t end = at + pattern.size();
      bool after = end < text.size() && IsWordCharacter(text[end]);
      if (before || after) continue;
    }
    return static_cast<long>(at);
  }
  return -1;
}

char32_t LowerCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;
  if (c == 0x178) return 0xFF;
  // In these blocks a capital has the even code and its small letter the next one: 0x100 becomes
  // 0x101, and an odd code stays as it is.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
  // Here the capital is the odd one: 0x139 becomes 0x13A.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

}  // namespace korvel::rtf
