#pragma once
// Editing a Document by character positions, as a rich-edit control counts them: every
// character of a paragraph is one position (a picture or object too), and every paragraph end
// one more.  The last paragraph's end is the document's final mark: no text goes after it, so the
// positions run from 0 to Length(), the place just before it.
#include <functional>
#include <string_view>

#include "platform/rtf/document.h"

namespace korvel::rtf {

// The positions before the final mark.
long Length(const Document& document);
// The position of the start of a paragraph.
long ParagraphStart(const Document& document, std::size_t paragraph);

// The part of the document from..to, as a document of its own: each paragraph end it covers
// ends a paragraph, and its last paragraph is the piece before `to` (with the format of the
// paragraph it comes from).
Document Slice(const Document& document, long from, long to);

// Replaces from..to with fragment and returns the position after the inserted text.  The
// fragment's last paragraph brings no paragraph end of its own: its text joins the text after
// the place, as RTF streamed into a selection does.  Each paragraph end of the fragment keeps the
// format of its paragraph; the paragraph that keeps the old end keeps its format.
long Replace(Document& document, long from, long to, const Document& fragment);

// Plain text as a fragment: "\r\n", "\r" and "\n" end paragraphs, which take para.
Document TextFragment(std::u32string_view text, const CharFormat& format, const ParaFormat& para);

// The text from..to with each paragraph end as "\r" (one position each).
std::u32string TextRange(const Document& document, long from, long to);

// The format text typed at pos takes: that of the character before it in its paragraph, else of
// the paragraph's first character, else of its end.
CharFormat FormatAt(const Document& document, long pos);

// Calls change for the format of every character from..to and of every paragraph end among them.
void ChangeCharFormat(Document& document, long from, long to,
                      const std::function<void(CharFormat&)>& change);
// Every character format of the document, the paragraph ends' too.
void ChangeAllCharFormats(Document& document, const std::function<void(CharFormat&)>& change);
// Calls visit for the formats from..to (the one at from when the range is empty).
void VisitCharFormats(const Document& document, long from, long to,
                      const std::function<void(const CharFormat&)>& visit);

// The paragraphs from..to touches (the one at from when the range is empty).
std::pair<std::size_t, std::size_t> ParagraphsOf(const Document& document, long from, long to);

// The first place at or after from, ending by to, where needle occurs in the visible text
// (paragraph ends are "\r"), or -1.  Without matchCase letters compare by their lower case.
long FindText(const Document& document, long from, long to, std::u32string_view needle,
              bool matchCase, bool wholeWord);

// The lower case of a letter (Latin, Greek and Cyrillic), else the character itself.
char32_t LowerCase(char32_t c);

}  // namespace korvel::rtf
