// The rich-edit control's messages over its document (platform/rtf).
#include "platform/windows/rich_edit.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/codepage/codepage.h"
#include "platform/rtf/edit.h"
#include "platform/rtf/reader.h"
#include "platform/rtf/writer.h"
#include "platform/windows/clipboard.h"
#include "platform/windows/rich_edit_state.h"
#include "platform/windows/window_internal.h"

namespace korvel::win {

namespace {

// An undo level is a copy of the whole document, so this number bounds memory as well as the steps
// back. Remember and RichEditEdited drop the oldest level once there are more.
constexpr std::size_t kUndoLevels = 100;
// The size of the buffer a stream-in callback fills, and the largest piece a stream-out callback
// is handed.
constexpr LONG kStreamPiece = 4096;
constexpr std::size_t kMaxStream = 64u << 20;  // what one stream-in takes at most
// A point is 20 twips, so a half point, the unit of CharFormat's size, is 10: size 24 is 12
// points, or 240 twips in yHeight.
constexpr int kTwipsPerHalfPoint = 10;

// Text of the code page to Unicode and back; a character without a byte becomes "?".
std::u32string Decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  // The cast to unsigned char keeps bytes from 0x80 up from turning negative where char is signed.
  for (char c : text) out.push_back(codepage::ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

// ASCII goes through unchanged. An embedded object's placeholder gives no byte at all, so encoded
// text can be shorter than the range of positions it came from.
void EncodeOnto(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
    return;
  }
  unsigned char byte = 0;
  if (c == rtf::kObjectCharacter) return;
  out.push_back(codepage::FromUnicode(c, &byte) ? static_cast<char>(byte) : '?');
}

std::string Encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) EncodeOnto(out, c);
  return out;
}

// The plain text of a document: paragraph ends (and line breaks) as "\r\n".
std::string PlainText(const rtf::Document& d) {
  std::string out;
  for (std::size_t i = 0; i < d.paragraphs.size(); ++i) {
    if (i > 0) out += "\r\n";
    for (const rtf::Run& r : d.paragraphs[i].runs) {
      for (char32_t c : r.text) {
        if (c == rtf::kLineBreak) out += "\r\n";
        else EncodeOnto(out, c);
      }
    }
  }
  return out;
}

// What the clipboard holds beside its text: the RTF of the last copy, while the text is still
// the one copied with it.
struct RichClip {
  std::mutex lock;
  std::string text, rtf;
};
// One record for the whole process, made on first use. Hold its lock around both strings, because
// Paste relies on text and rtf coming from the same copy.
RichClip& Clip() {
  static RichClip clip;
  return clip;
}

// Built anew for each message by RichEditProc, so it must keep nothing of its own: what lasts is
// in c_RichEditState and the c_Window. Edits follow one path: Remember saves the old state, the
// document changes, then ContentChanged refreshes the window's plain text and tells the parent,
// and SelectionChanged follows where the caret moved. An edit that skips Remember cannot be
// undone, and one that skips Mirror leaves WM_GETTEXT with old text.
class c_RichEdit {
 public:
  c_RichEdit(HWND h, c_Window* w, c_RichEditState* s) : h_(h), w_(w), s_(s) {}

  // Returns -2 for a message not handled here, as RichEditProc does for a window that is no rich
  // edit. It is distinct from the -1 that EM_FINDTEXTA gives when it has no text to look for.
  LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_SETTEXT: {
        std::string_view text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // Text that looks like RTF is parsed, so a caller can set formatted content with plain
        // WM_SETTEXT. Either way it is a whole new content, with the undo levels gone.
        Load(rtf::LooksLikeRtf(text) ? rtf::ReadRtf(text, s_->defaultFormat) : PlainFragment(text, true));
        return TRUE;
      }
      case WM_GETTEXT: {
        if (!lParam || wParam == 0) return 0;
        // wParam counts the terminating zero too: with room for 5, "abcdefg" gives "abcd" and the
        // result is 4. A size of 0 has been turned away above, else the subtraction would wrap.
        std::size_t n = std::min<std::size_t>(w_->text.size(), wParam - 1);
        std::memcpy(reinterpret_cast<char*>(lParam), w_->text.data(), n);
        reinterpret_cast<char*>(lParam)[n] = '\0';
        return static_cast<LRESULT>(n);
      }
      case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w_->text.size());
      // The start goes through int so that a -1 passed as 32 bits in the wider WPARAM is negative
      // again when Select tests it.
      case EM_SETSEL: return Select(static_cast<long>(static_cast<int>(wParam)), static_cast<long>(lParam)), 0;
      case EM_EXSETSEL: {
        auto* r = reinterpret_cast<const CHARRANGE*>(lParam);
        if (r) Select(r->cpMin, r->cpMax);
        return s_->caret;
      }
      case EM_GETSEL: {
        auto start = static_cast<DWORD>(s_->SelectionStart()), end = static_cast<DWORD>(s_->SelectionEnd());
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
        // The packed result has 16 bits for each end, so a position of 70000 comes back as 4464.
        // Callers with long documents need the two pointers or EM_EXGETSEL.
        return MAKELPARAM(start, end);
      }
      case EM_EXGETSEL:
        if (auto* r = reinterpret_cast<CHARRANGE*>(lParam)) {
          r->cpMin = s_->SelectionStart();
          r->cpMax = s_->SelectionEnd();
        }
        return 0;
      case EM_REPLACESEL:
        ReplaceSelection(PlainFragment(lParam ? reinterpret_cast<const char*>(lParam) : "", false));
        return 0;
      case EM_GETSELTEXT: {
        std::string text = Encode(rtf::TextRange(s_->document, s_->SelectionStart(), s_->SelectionEnd()));
        // No size comes with this message: the caller must provide room for the selected text and
        // its terminating zero. With a null buffer just the length is returned.
        if (lParam) std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
      }
      case EM_STREAMIN: return StreamIn(wParam, reinterpret_cast<EDITSTREAM*>(lParam));
      case EM_STREAMOUT: return StreamOut(wParam, reinterpret_cast<EDITSTREAM*>(lParam));
      case EM_GETCHARFORMAT: return GetCharFormat(wParam, reinterpret_cast<CHARFORMAT2A*>(lParam));
      case EM_SETCHARFORMAT: return SetCharFormat(wParam, reinterpret_cast<const CHARFORMAT2A*>(lParam));
      case EM_GETPARAFORMAT: return GetParaFormat(reinterpret_cast<PARAFORMAT2A*>(lParam));
      case EM_SETPARAFORMAT: return SetParaFormat(reinterpret_cast<const PARAFORMAT2A*>(lParam));
      case EM_FINDTEXTA: {
        auto* f = reinterpret_cast<const FINDTEXTA*>(lParam);
        if (!f || !f->lpstrText) return -1;
        return rtf::FindText(s_->document, f->chrg.cpMin, f->chrg.cpMax, Decode(f->lpstrText),
                             (wParam & FR_MATCHCASE) != 0, (wParam & FR_WHOLEWORD) != 0);
      }
      case EM_GETMODIFY: return s_->modified ? TRUE : FALSE;
      case EM_SETMODIFY: s_->modified = wParam != 0; return 0;
      case EM_CANUNDO: return s_->undo.empty() ? FALSE : TRUE;
      case EM_UNDO:
      case WM_UNDO: return Undo();
      case WM_COPY: Copy(); return 0;
      case WM_CUT:
        if (w_->readOnly) return 0;
        // The copy has to come first, as the replacement removes the selected text.
        Copy();
        ReplaceSelection(Empty());
        return 0;
      case WM_PASTE: Paste(); return 0;
      case WM_CLEAR:
        if (!w_->readOnly && s_->SelectionStart() != s_->SelectionEnd()) ReplaceSelection(Empty());
        return 0;
      case EM_SETREADONLY:
        w_->readOnly = wParam != 0;
        NotifyChanged(h_, Aspect::Enabled);
        return TRUE;
      case EM_SETBKGNDCOLOR: {
        // The old colour is worked out before the fields change, because it is the message's
        // result.
        COLORREF old = s_->systemBackground ? kDefaultBackground : s_->background;
        s_->systemBackground = wParam != 0;
        s_->background = static_cast<COLORREF>(lParam);
        w_->background = s_->systemBackground ? kDefaultBackground : s_->background;
        NotifyChanged(h_, Aspect::Redraw);
        return static_cast<LRESULT>(old);
      }
      case EM_SETMARGINS:
        // Both margins travel in one lParam, left in the low word and right in the high word. The
        // flags in wParam say which to take, so the other keeps its value.
        if (wParam & EC_LEFTMARGIN) s_->leftMargin = LOWORD(static_cast<std::uintptr_t>(lParam));
        if (wParam & EC_RIGHTMARGIN) s_->rightMargin = HIWORD(static_cast<std::uintptr_t>(lParam));
        NotifyChanged(h_, Aspect::Redraw);
        return 0;
      case EM_GETMARGINS:
        return MAKELPARAM(static_cast<unsigned>(s_->leftMargin), static_cast<unsigned>(s_->rightMargin));
      case EM_SETEVENTMASK: {
        DWORD old = s_->eventMask;
        s_->eventMask = static_cast<DWORD>(lParam);
        return old;
      }
      case EM_GETEVENTMASK: return s_->eventMask;
      case WM_CHAR: return Char(static_cast<unsigned char>(wParam));
      case WM_KEYDOWN: return Key(static_cast<int>(wParam));
      default: return -2;
    }
  }

 private:
  rtf::Document Empty() const { return rtf::Document{}; }

  // A format chosen at a bare caret wins over the one found in the document there. It lives until
  // the selection moves or the content changes.
  rtf::CharFormat TypingFormat() const {
    return s_->typingFormat ? *s_->typingFormat : rtf::FormatAt(s_->document, s_->SelectionStart());
  }

  rtf::ParaFormat ParagraphFormat() const {
    // The selection's start is passed as both ends, so that a selection over several paragraphs
    // still gives one format, that of its first paragraph.
    auto [first, last] = rtf::ParagraphsOf(s_->document, s_->SelectionStart(), s_->SelectionStart());
    (void)last;
    return s_->document.paragraphs[first].format;
  }

  // Plain text as a fragment: for a whole new content in the default format, else in the
  // format typed text takes.
  rtf::Document PlainFragment(std::string_view text, bool whole) const {
    if (whole) return rtf::TextFragment(Decode(text), s_->defaultFormat, rtf::ParaFormat{});
    return rtf::TextFragment(Decode(text), TypingFormat(), ParagraphFormat());
  }

  // WM_GETTEXT and WM_GETTEXTLENGTH answer from w_->text without looking at the document, so this
  // has to follow each change to it.
  void Mirror() {
    w_->text = PlainText(s_->document);
    NotifyChanged(h_, Aspect::Text);
  }

  void ContentChanged() {
    // The flag and the plain text are set before the parent hears of the change, so a handler of
    // EN_CHANGE that asks for either gets the new state.
    s_->modified = true;
    Mirror();
    if (s_->eventMask & ENM_CHANGE) NotifyParent(h_, EN_CHANGE);
  }

  // The window's own side is told each time, the parent just when its event mask asks for
  // EN_SELCHANGE. The notification record is on the stack, which is enough because SendMessageA
  // returns after the parent has handled it.
  void SelectionChanged() {
    NotifyChanged(h_, Aspect::Selection);
    if (!(s_->eventMask & ENM_SELCHANGE) || !w_->parent) return;
    SELCHANGE change;
    change.nmhdr = NMHDR{h_, static_cast<UINT_PTR>(w_->id), EN_SELCHANGE};
    change.chrg = CHARRANGE{static_cast<LONG>(s_->SelectionStart()), static_cast<LONG>(s_->SelectionEnd())};
    SendMessageA(w_->parent, WM_NOTIFY, static_cast<WPARAM>(w_->id), reinterpret_cast<LPARAM>(&change));
  }

  void SetSelection(long anchor, long caret) {
    long n = rtf::Length(s_->document);
    anchor = std::clamp(anchor, 0L, n);
    caret = std::clamp(caret, 0L, n);
    // A selection set again to the same place sends no notification and keeps the typing format. A
    // real move drops that format, since it was chosen for the old caret position.
    if (anchor == s_->anchor && caret == s_->caret) return;
    s_->anchor = anchor;
    s_->caret = caret;
    s_->typingFormat.reset();
    SelectionChanged();
  }

  // EM_SETSEL's rules: -1 as the start removes the selection, -1 as the end selects to the end.
  void Select(long from, long to) {
    long n = rtf::Length(s_->document);
    if (from < 0) {
      SetSelection(s_->SelectionEnd(), s_->SelectionEnd());
      return;
    }
    if (to < 0 || to > n) to = n;
    SetSelection(from, to);
  }

  // To be called before the document is touched, with the selection as it should be after an undo.
  void Remember() {
    s_->undo.push_back(c_RichEditState::Level{s_->document, s_->anchor, s_->caret});
    if (s_->undo.size() > kUndoLevels) s_->undo.erase(s_->undo.begin());
  }

  // Typing, deleting, pasting and streaming into the selection all end here, and each call is one
  // undo level. Plain fragments are built by the caller beforehand, while the typing format that
  // this method resets is still there.
  void ReplaceSelection(const rtf::Document& fragment) {
    if (rtf::Length(fragment) == 0 && fragment.paragraphs.size() == 1 &&
        s_->SelectionStart() == s_->SelectionEnd())
      return;  // nothing to insert, nothing to remove
    Remember();
    long caret = rtf::Replace(s_->document, s_->SelectionStart(), s_->SelectionEnd(), fragment);
    // Set directly and not through SetSelection, which would notify before ContentChanged has
    // refreshed the text, and would stay silent if the numbers happened to be equal.
    s_->anchor = s_->caret = caret;
    s_->typingFormat.reset();
    ContentChanged();
    SelectionChanged();
  }

  // A whole new content: unmodified, nothing to undo, the caret at the start.
  void Load(rtf::Document document) {
    s_->document = std::move(document);
    s_->undo.clear();
    s_->anchor = s_->caret = 0;
    s_->typingFormat.reset();
    Mirror();
    // Mirror runs first and the flag is cleared before EN_CHANGE goes out, so a parent that asks
    // EM_GETMODIFY in its handler sees freshly loaded content as unmodified.
    s_->modified = false;
    if (s_->eventMask & ENM_CHANGE) NotifyParent(h_, EN_CHANGE);
    SelectionChanged();
  }

  // All input is gathered before the document changes. The callback ends it with a count of zero
  // or a nonzero error; on an error the bytes received so far are still used, and the code is left
  // in dwError for the caller.
  LRESULT StreamIn(WPARAM format, EDITSTREAM* stream) {
    if (!stream || !stream->pfnCallback) return 0;
    std::string bytes;
    BYTE piece[kStreamPiece];
    while (bytes.size() < kMaxStream) {
      LONG got = 0;
      stream->dwError = stream->pfnCallback(stream->dwCookie, piece, kStreamPiece, &got);
      if (stream->dwError != 0 || got <= 0) break;
      // The count the callback reports is limited to the buffer's size, so that no more is
      // appended than the buffer holds.
      bytes.append(reinterpret_cast<const char*>(piece), static_cast<std::size_t>(std::min(got, kStreamPiece)));
    }
    bool selection = (format & SFF_SELECTION) != 0;
    rtf::Document document = (format & SF_RTF) ? rtf::ReadRtf(bytes, s_->defaultFormat)
                                               : PlainFragment(bytes, !selection);
    if (selection) {
      // Read-only refuses input into the selection, with 0 as the result, though the callback has
      // been read to its end by then. Whole contents still load, which lets a program fill a
      // read-only control.
      if (w_->readOnly) return 0;
      ReplaceSelection(document);
    } else {
      Load(std::move(document));
    }
    return static_cast<LRESULT>(bytes.size());
  }

  // Hands the text over in pieces of at most 4096 bytes: 10000 bytes go as 4096, 4096 and 1808. A
  // nonzero answer stops the loop, and the piece that met it is not counted in the result.
  LRESULT StreamOut(WPARAM format, EDITSTREAM* stream) {
    if (!stream || !stream->pfnCallback) return 0;
    bool selection = (format & SFF_SELECTION) != 0;
    rtf::Document part = selection ? rtf::Slice(s_->document, s_->SelectionStart(), s_->SelectionEnd())
                                   : s_->document;
    std::string bytes = (format & SF_RTF) ? rtf::WriteRtf(part) : PlainText(part);
    std::size_t done = 0;
    while (done < bytes.size()) {
      LONG n = static_cast<LONG>(std::min<std::size_t>(kStreamPiece, bytes.size() - done));
      LONG taken = n;
      stream->dwError = stream->pfnCallback(stream->dwCookie,
                                            reinterpret_cast<BYTE*>(bytes.data() + done), n, &taken);
      if (stream->dwError != 0) break;
      done += static_cast<std::size_t>(n);
    }
    return static_cast<LRESULT>(done);
  }

  static void Fill(CHARFORMAT2A* out, const rtf::CharFormat& f) {
    out->dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_FACE | CFM_SIZE |
                  CFM_COLOR | CFM_CHARSET;
    // A format without a colour of its own is reported as CFE_AUTOCOLOR, with crTextColor 0 to be
    // ignored.
    out->dwEffects = (f.bold ? CFE_BOLD : 0) | (f.italic ? CFE_ITALIC : 0) |
                     (f.underline ? CFE_UNDERLINE : 0) | (f.strike ? CFE_STRIKEOUT : 0) |
                     (f.color ? 0 : CFE_AUTOCOLOR);
    out->yHeight = f.size * kTwipsPerHalfPoint;
    out->crTextColor = f.color.value_or(0);
    out->bCharSet = static_cast<BYTE>(f.font.charset);
    std::string face = Encode(rtf::FromUtf8(f.font.face));
    // The face name is cut to leave room for its terminating zero in the fixed array.
    std::size_t n = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
    std::memcpy(out->szFaceName, face.data(), n);
    out->szFaceName[n] = '\0';
  }

  // For a selection, the first format met is the reference and the others are compared with it;
  // one difference is enough to make an attribute mixed. The values returned are the first
  // format's even then: with bold text followed by plain, CFE_BOLD is set but CFM_BOLD is clear,
  // so callers must read the mask before the value.
  LRESULT GetCharFormat(WPARAM which, CHARFORMAT2A* out) {
    if (!out) return 0;
    if (which == SCF_DEFAULT) {
      Fill(out, s_->defaultFormat);
      return out->dwMask;
    }
    bool first = true;
    rtf::CharFormat seen;
    DWORD same = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_FACE | CFM_SIZE |
                 CFM_COLOR | CFM_CHARSET;
    auto visit = [&](const rtf::CharFormat& f) {
      if (first) {
        seen = f;
        first = false;
        return;
      }
      // A mixed selection clears the bit of what differs.
      if (f.bold != seen.bold) same &= ~CFM_BOLD;
      if (f.italic != seen.italic) same &= ~CFM_ITALIC;
      if (f.underline != seen.underline) same &= ~CFM_UNDERLINE;
      if (f.strike != seen.strike) same &= ~CFM_STRIKEOUT;
      if (f.font.face != seen.font.face) same &= ~CFM_FACE;
      if (f.font.charset != seen.font.charset) same &= ~CFM_CHARSET;
      if (f.size != seen.size) same &= ~CFM_SIZE;
      if (f.color != seen.color) same &= ~CFM_COLOR;
    };
    // A bare caret has no characters to visit, so it reports what would be typed there, including
    // a format set but not yet used.
    if (s_->SelectionStart() == s_->SelectionEnd()) visit(TypingFormat());
    else rtf::VisitCharFormats(s_->document, s_->SelectionStart(), s_->SelectionEnd(), visit);
    Fill(out, seen);
    // Fill writes a full mask, so the mixed attributes have to be taken out after it.
    out->dwMask &= same;
    return out->dwMask;
  }

  // Attributes outside dwMask keep their value, which lets one change such as bold run over text
  // of several sizes and faces.
  static void Apply(const CHARFORMAT2A& in, rtf::CharFormat& f) {
    DWORD m = in.dwMask;
    if (m & CFM_BOLD) f.bold = (in.dwEffects & CFE_BOLD) != 0;
    if (m & CFM_ITALIC) f.italic = (in.dwEffects & CFE_ITALIC) != 0;
    if (m & CFM_UNDERLINE) f.underline = (in.dwEffects & CFE_UNDERLINE) != 0;
    if (m & CFM_STRIKEOUT) f.strike = (in.dwEffects & CFE_STRIKEOUT) != 0;
    // Division drops what is less than a half point: a height of 250 twips gives size 25, and so
    // does 255. Anything under 10 becomes 1, not 0.
    if (m & CFM_SIZE) f.size = std::clamp(static_cast<int>(in.yHeight / kTwipsPerHalfPoint), 1, 32767);
    // CFE_AUTOCOLOR removes the colour instead of storing one, the reverse of what Fill does.
    // Otherwise the top byte, which is not part of red, green and blue, is masked off.
    if (m & CFM_COLOR) {
      if (in.dwEffects & CFE_AUTOCOLOR) f.color.reset();
      else f.color = in.crTextColor & 0x00FFFFFF;
    }
    if (m & CFM_FACE) {
      // The name may fill the array with no terminating zero, so its length is searched for within
      // the array's bounds.
      std::string face = rtf::ToUtf8(Decode(std::string_view(in.szFaceName, strnlen(in.szFaceName, LF_FACESIZE))));
      // Setting the same face again leaves the family and pitch that came with the document alone.
      if (face != f.font.face) {
        f.font.face = face;
        f.font.family = "nil";  // a face chosen by name has no family of its own
        f.font.pitch = 0;
      }
    }
    if (m & CFM_CHARSET) f.font.charset = in.bCharSet;
  }

  LRESULT SetCharFormat(WPARAM which, const CHARFORMAT2A* in) {
    if (!in) return FALSE;
    auto change = [&](rtf::CharFormat& f) { Apply(*in, f); };
    if (which == SCF_DEFAULT) {
      Apply(*in, s_->defaultFormat);
      // With no text yet, the new default is also put on the formats the blank document already
      // has. It is a setting and not an edit: no undo level, no modified flag, no EN_CHANGE.
      if (rtf::Length(s_->document) == 0) ChangeAll(change, false);
      return TRUE;
    }
    if (which & SCF_ALL) {
      ChangeAll(change, true);
      return TRUE;
    }
    if (s_->SelectionStart() == s_->SelectionEnd()) {
      rtf::CharFormat f = TypingFormat();
      Apply(*in, f);
      // There is nothing to format at a bare caret, so the result waits for the next typed text.
      // Changes add up, as TypingFormat starts from an earlier waiting format: bold, then italic,
      // gives both.
      s_->typingFormat = f;
      return TRUE;
    }
    Remember();
    rtf::ChangeCharFormat(s_->document, s_->SelectionStart(), s_->SelectionEnd(), change);
    ContentChanged();
    return TRUE;
  }

  // With edit set, the change can be undone and is reported to the parent; without it, just the
  // window's plain text is refreshed.
  void ChangeAll(const std::function<void(rtf::CharFormat&)>& change, bool edit) {
    if (edit) Remember();
    rtf::ChangeAllCharFormats(s_->document, change);
    if (edit) ContentChanged();
    else Mirror();
  }

  // Works like GetCharFormat: the values are those of the first paragraph touched, and the mask
  // loses the bit of whatever differs in a later one.
  LRESULT GetParaFormat(PARAFORMAT2A* out) {
    if (!out) return 0;
    auto [first, last] = rtf::ParagraphsOf(s_->document, s_->SelectionStart(), s_->SelectionEnd());
    const rtf::ParaFormat& p = s_->document.paragraphs[first].format;
    DWORD same = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_TABSTOPS |
                 PFM_NUMBERING | PFM_SPACEBEFORE | PFM_SPACEAFTER | PFM_LINESPACING;
    for (std::size_t i = first + 1; i <= last; ++i) {
      const rtf::ParaFormat& q = s_->document.paragraphs[i].format;
      // Start indents are compared as sums, since the sum is what dxStartIndent reports.
      // Paragraphs with different left indents can still share a start.
      if (q.leftIndent + q.firstIndent != p.leftIndent + p.firstIndent) same &= ~PFM_STARTINDENT;
      if (q.firstIndent != p.firstIndent) same &= ~PFM_OFFSET;
      if (q.rightIndent != p.rightIndent) same &= ~PFM_RIGHTINDENT;
      if (q.alignment != p.alignment) same &= ~PFM_ALIGNMENT;
      if (q.tabs != p.tabs) same &= ~PFM_TABSTOPS;
      if (q.bullet != p.bullet) same &= ~PFM_NUMBERING;
      if (q.spaceBefore != p.spaceBefore) same &= ~PFM_SPACEBEFORE;
      if (q.spaceAfter != p.spaceAfter) same &= ~PFM_SPACEAFTER;
      if (q.lineSpacing != p.lineSpacing || q.lineMultiple != p.lineMultiple) same &= ~PFM_LINESPACING;
    }
    out->dwMask = same;
    // \li is the start of the other lines and \fi the first line's step from it.
    out->dxStartIndent = p.leftIndent + p.firstIndent;
    // The sign turns because the offset here is measured from the first line to the others: a left
    // indent of 720 with a first-line step of -360 gives a start of 360 and an offset of 360.
    out->dxOffset = -p.firstIndent;
    out->dxRightIndent = p.rightIndent;
    switch (p.alignment) {
      case rtf::Alignment::Left: out->wAlignment = PFA_LEFT; break;
      case rtf::Alignment::Center: out->wAlignment = PFA_CENTER; break;
      case rtf::Alignment::Right: out->wAlignment = PFA_RIGHT; break;
      case rtf::Alignment::Justify: out->wAlignment = PFA_JUSTIFY; break;
    }
    out->cTabCount = static_cast<short>(p.tabs.size());
    for (std::size_t i = 0; i < p.tabs.size() && i < MAX_TAB_STOPS; ++i) out->rgxTabs[i] = p.tabs[i];
    out->wNumbering = p.bullet ? PFN_BULLET : 0;
    out->dySpaceBefore = p.spaceBefore;
    out->dySpaceAfter = p.spaceAfter;
    LineSpacingOut(p, out);
    return out->dwMask;
  }

  // A ParaFormat packs the rule into one number. With lineMultiple it counts 240ths of a line;
  // without it, a positive value is a least height in twips, a negative one an exact height, and 0
  // is single spacing. A multiple of 300 is reported as 25 twentieths, 1.25 lines.
  static void LineSpacingOut(const rtf::ParaFormat& p, PARAFORMAT2A* out) {
    constexpr int kSingle = 240, kOneAndHalf = 360, kDouble = 480, kTwipsPerTwentieth = 12;
    out->dyLineSpacing = 0;
    if (p.lineSpacing == 0 || (p.lineMultiple && p.lineSpacing == kSingle)) {
      out->bLineSpacingRule = kLineSingle;
    } else if (p.lineMultiple && p.lineSpacing == kOneAndHalf) {
      out->bLineSpacingRule = kLineOneAndHalf;
    } else if (p.lineMultiple && p.lineSpacing == kDouble) {
      out->bLineSpacingRule = kLineDouble;
    } else if (p.lineMultiple) {
      out->bLineSpacingRule = kLineMultiple;
      out->dyLineSpacing = p.lineSpacing / kTwipsPerTwentieth;
    } else if (p.lineSpacing > 0) {
      out->bLineSpacingRule = kLineAtLeast;
      out->dyLineSpacing = p.lineSpacing;
    } else {
      out->bLineSpacingRule = kLineExactly;
      out->dyLineSpacing = -p.lineSpacing;
    }
  }

  static void LineSpacingIn(const PARAFORMAT2A& in, rtf::ParaFormat& p) {
    constexpr int kOneAndHalf = 360, kDouble = 480, kTwipsPerTwentieth = 12;
    // Negative heights are raised to 0 because the sign of lineSpacing tells "exactly" from "at
    // least": exactly 200 is stored as -200.
    long dy = std::clamp(static_cast<long>(in.dyLineSpacing), 0L, static_cast<long>(rtf::kMaxTwips));
    switch (in.bLineSpacingRule) {
      case kLineOneAndHalf: p.lineSpacing = kOneAndHalf, p.lineMultiple = true; break;
      case kLineDouble: p.lineSpacing = kDouble, p.lineMultiple = true; break;
      case kLineAtLeast: p.lineSpacing = static_cast<int>(dy), p.lineMultiple = false; break;
      case kLineExactly: p.lineSpacing = -static_cast<int>(dy), p.lineMultiple = false; break;
      case kLineMultiple:
        p.lineSpacing = static_cast<int>(std::min(dy * kTwipsPerTwentieth, static_cast<long>(rtf::kMaxTwips)));
        p.lineMultiple = true;
        break;
      default: p.lineSpacing = 0, p.lineMultiple = false; break;
    }
    // Zero means single spacing whatever rule led to it, so the flag is cleared to keep one form
    // of it. GetParaFormat compares the flag too and would otherwise report equal paragraphs as
    // mixed.
    if (p.lineSpacing == 0) p.lineMultiple = false;
  }

  static int Twips(long v) { return static_cast<int>(std::clamp(v, -static_cast<long>(rtf::kMaxTwips), static_cast<long>(rtf::kMaxTwips))); }

  static void Apply(const PARAFORMAT2A& in, rtf::ParaFormat& p) {
    DWORD m = in.dwMask;
    long start = p.leftIndent + p.firstIndent, offset = -p.firstIndent;
    // PFM_OFFSETINDENT moves each paragraph from where it is, and wins if both bits are set. With
    // a start of 360 and an offset of 360, a step of 720 gives a start of 1080 and a left indent
    // of 1440.
    if (m & PFM_OFFSETINDENT) start += in.dxStartIndent;
    else if (m & PFM_STARTINDENT) start = in.dxStartIndent;
    if (m & PFM_OFFSET) offset = in.dxOffset;
    if (m & (PFM_STARTINDENT | PFM_OFFSETINDENT | PFM_OFFSET)) {
      p.leftIndent = Twips(start + offset);
      p.firstIndent = Twips(-offset);
    }
    if (m & PFM_RIGHTINDENT) p.rightIndent = Twips(in.dxRightIndent);
    if (m & PFM_ALIGNMENT) {
      switch (in.wAlignment) {
        case PFA_CENTER: p.alignment = rtf::Alignment::Center; break;
        case PFA_RIGHT: p.alignment = rtf::Alignment::Right; break;
        case PFA_JUSTIFY: p.alignment = rtf::Alignment::Justify; break;
        default: p.alignment = rtf::Alignment::Left; break;
      }
    }
    if (m & PFM_TABSTOPS) {
      constexpr LONG kPositionBits = 0x00FFFFFF;  // the high byte holds the stop's kind
      p.tabs.clear();
      int count = std::clamp(static_cast<int>(in.cTabCount), 0, MAX_TAB_STOPS);
      for (int i = 0; i < count; ++i)
        p.tabs.push_back(std::clamp(static_cast<int>(in.rgxTabs[i] & kPositionBits), 0, rtf::kMaxTwips));
      // Sorting brings equal stops together, which std::unique needs to remove them all: 1440,
      // 720, 1440 becomes 720, 1440.
      std::sort(p.tabs.begin(), p.tabs.end());
      p.tabs.erase(std::unique(p.tabs.begin(), p.tabs.end()), p.tabs.end());
    }
    if (m & PFM_NUMBERING) p.bullet = in.wNumbering == PFN_BULLET;
    if (m & PFM_SPACEBEFORE) p.spaceBefore = std::clamp(static_cast<int>(in.dySpaceBefore), 0, rtf::kMaxTwips);
    if (m & PFM_SPACEAFTER) p.spaceAfter = std::clamp(static_cast<int>(in.dySpaceAfter), 0, rtf::kMaxTwips);
    if (m & PFM_LINESPACING) LineSpacingIn(in, p);
  }

  LRESULT SetParaFormat(const PARAFORMAT2A* in) {
    if (!in) return FALSE;
    auto [first, last] = rtf::ParagraphsOf(s_->document, s_->SelectionStart(), s_->SelectionEnd());
    Remember();
    // The range includes its last paragraph. Paragraph formats apply to whole paragraphs, so a
    // bare caret changes the one it is in, and all of them share the single undo level saved
    // above.
    for (std::size_t i = first; i <= last; ++i) Apply(*in, s_->document.paragraphs[i].format);
    ContentChanged();
    return TRUE;
  }

  // Puts back the document and selection saved before the last edit. The state being left is not
  // kept, so there is no redo, and the control counts as modified even when it is back at its
  // loaded content.
  LRESULT Undo() {
    if (s_->undo.empty()) return FALSE;
    c_RichEditState::Level level = std::move(s_->undo.back());
    s_->undo.pop_back();
    s_->document = std::move(level.document);
    s_->anchor = level.anchor;
    s_->caret = level.caret;
    s_->typingFormat.reset();
    ContentChanged();
    SelectionChanged();
    return TRUE;
  }

  void Copy() {
    long a = s_->SelectionStart(), b = s_->SelectionEnd();
    // With nothing selected, the clipboard keeps what it has.
    if (a == b) return;
    rtf::Document part = rtf::Slice(s_->document, a, b);
    std::string text = PlainText(part);
    {
      // The lock covers just the two strings and is released before the system clipboard is
      // called.
      std::lock_guard<std::mutex> hold(Clip().lock);
      Clip().text = text;
      Clip().rtf = rtf::WriteRtf(part);
    }
    SetClipboardText(h_, text);
  }

  void Paste() {
    if (w_->readOnly) return;
    std::string text;
    if (!GetClipboardText(text)) return;
    std::string rich;
    {
      std::lock_guard<std::mutex> hold(Clip().lock);
      // The system clipboard carries the plain text, and equality with our record tells whether
      // the RTF still belongs to it. Once other text is copied elsewhere, the texts differ and the
      // plain text is pasted.
      if (Clip().text == text) rich = Clip().rtf;
    }
    // RTF when the clipboard still holds what was copied with it, else the plain text.
    ReplaceSelection(rich.empty() ? PlainFragment(text, false) : rtf::ReadRtf(rich, s_->defaultFormat));
  }

  // Each accepted character is a replacement of its own, so typing "cat" takes three undos to
  // remove. Return arrives as either line-end character and becomes one paragraph end; other
  // control characters except tab are dropped.
  LRESULT Char(unsigned char c) {
    if (w_->readOnly) return 0;
    if (c == '\b') return Backspace();
    if (c == '\r' || c == '\n') {
      ReplaceSelection(PlainFragment("\n", false));
      return 0;
    }
    if (c < 0x20 && c != '\t') return 0;
    ReplaceSelection(PlainFragment(std::string(1, static_cast<char>(c)), false));
    return 0;
  }

  // The caller must have checked for read-only. At a bare caret the character before it is first
  // selected, so removal has one path; the saved undo level then holds that selection, and an undo
  // brings the character back selected.
  LRESULT Backspace() {
    long a = s_->SelectionStart(), b = s_->SelectionEnd();
    if (a == b) {
      if (a == 0) return 0;
      SetSelection(a - 1, a);
    }
    ReplaceSelection(Empty());
    return 0;
  }

  // Movement keys leave a bare caret and do not extend a selection. Up, Down, Home and End work on
  // paragraphs, not on the lines as drawn.
  LRESULT Key(int key) {
    long n = rtf::Length(s_->document);
    long caret = s_->caret;
    switch (key) {
      // With a selection, the key drops it and goes to its edge without a further step: from 3 to
      // 7, Left gives 3 and Right gives 7. From a bare caret at 3, Left gives 2, and 0 is the
      // limit.
      case VK_LEFT: SetSelection(std::max(0L, s_->SelectionStart() - (s_->anchor == s_->caret ? 1 : 0)),
                                 std::max(0L, s_->SelectionStart() - (s_->anchor == s_->caret ? 1 : 0)));
        return 0;
      case VK_RIGHT: {
        long to = std::min(n, s_->SelectionEnd() + (s_->anchor == s_->caret ? 1 : 0));
        SetSelection(to, to);
        return 0;
      }
      case VK_HOME:
      case VK_UP: {
        auto [p, q] = rtf::ParagraphsOf(s_->document, caret, caret);
        (void)q;
        // Home stays in the caret's paragraph, Up takes the one before. In the first paragraph
        // both go to its start.
        long start = rtf::ParagraphStart(s_->document, key == VK_UP && p > 0 ? p - 1 : p);
        SetSelection(start, start);
        return 0;
      }
      case VK_END:
      case VK_DOWN: {
        auto [p, q] = rtf::ParagraphsOf(s_->document, caret, caret);
        (void)q;
        std::size_t to = key == VK_DOWN ? std::min(p + 1, s_->document.paragraphs.size() - 1) : p;
        // A paragraph ends one position before the next begins: with "ab" and "c", the second
        // starts at 3, so End in the first gives 2. The last has no successor and ends with the
        // document.
        long end = to + 1 < s_->document.paragraphs.size() ? rtf::ParagraphStart(s_->document, to + 1) - 1 : n;
        SetSelection(end, end);
        return 0;
      }
      case VK_DELETE: {
        if (w_->readOnly) return 0;
        long a = s_->SelectionStart(), b = s_->SelectionEnd();
        if (a == b) {
          // At the end of the document there is nothing after the caret to take. Elsewhere the
          // next character is selected first, as Backspace does with the one before.
          if (a >= n) return 0;
          SetSelection(a, a + 1);
        }
        ReplaceSelection(Empty());
        return 0;
      }
      case VK_BACK: return w_->readOnly ? 0 : Backspace();
      case VK_RETURN: return Char('\r');
      default: return 0;
    }
  }

  HWND h_;
  c_Window* w_;
  c_RichEditState* s_;
};

// A stream callback over a string: reading takes from it, writing appends to it.
struct StringStream {
  std::string bytes;
  std::size_t at = 0;
};

DWORD ReadString(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) {
  auto* s = reinterpret_cast<StringStream*>(cookie);
  // At the end of the string n is 0, and that count is what stops the loop in c_RichEdit's
  // StreamIn.
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(cb), s->bytes.size() - s->at);
  std::memcpy(buffer, s->bytes.data() + s->at, n);
  s->at += n;
  *pcb = static_cast<LONG>(n);
  return 0;
}

DWORD WriteString(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) {
  auto* s = reinterpret_cast<StringStream*>(cookie);
  s->bytes.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(cb));
  *pcb = cb;
  return 0;
}

// The string stream lives on this stack frame, which works because the message is handled before
// SendMessageA returns. True says that the window is a rich edit, not that the text was taken: a
// read-only control still refuses a selection.
bool StreamIn(HWND h, const std::string& bytes, WPARAM format) {
  if (!RichEditState(h)) return false;
  StringStream s{bytes, 0};
  EDITSTREAM es;
  es.dwCookie = reinterpret_cast<DWORD_PTR>(&s);
  es.pfnCallback = ReadString;
  SendMessageA(h, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&es));
  return true;
}

// A window that is no rich edit gives an empty string, the same as an empty document sent out as
// text.
std::string StreamOut(HWND h, WPARAM format) {
  if (!RichEditState(h)) return "";
  StringStream s;
  EDITSTREAM es;
  es.dwCookie = reinterpret_cast<DWORD_PTR>(&s);
  es.pfnCallback = WriteString;
  SendMessageA(h, EM_STREAMOUT, format, reinterpret_cast<LPARAM>(&es));
  return s.bytes;
}

}  // namespace

// Gives null for anything but a rich-edit control, which the functions here use as their test. The
// state is made on first request and belongs to the window, so callers must not free the pointer.
c_RichEditState* RichEditState(HWND window) {
  c_Window* w = WindowState(window);
  if (!w || w->kind != ControlKind::RichEdit || w->cls != WindowClass::Control) return nullptr;
  if (!w->richEdit) w->richEdit = std::make_shared<c_RichEditState>();
  return w->richEdit.get();
}

// Takes an edit that was made outside the message path, with the new document already complete. It
// keeps the same books as an edit here (undo level, modified flag, plain text, EN_CHANGE) but does
// not call NotifyChanged.
void RichEditEdited(HWND h, rtf::Document document) {
  c_Window* w = WindowState(h);
  c_RichEditState* s = RichEditState(h);
  // RichEditState is also null for a window without state, so w can be used after this test.
  if (!s) return;
  s->undo.push_back(c_RichEditState::Level{s->document, s->anchor, s->caret});
  if (s->undo.size() > kUndoLevels) s->undo.erase(s->undo.begin());
  s->document = std::move(document);
  long n = rtf::Length(s->document);
  // The old positions may lie beyond a shorter document. They are just limited here; the caller
  // reports the real selection through RichEditSelected.
  s->anchor = std::min(s->anchor, n);
  s->caret = std::min(s->caret, n);
  s->typingFormat.reset();
  s->modified = true;
  w->text = PlainText(s->document);
  if (s->eventMask & ENM_CHANGE) NotifyParent(h, EN_CHANGE);
}

// SetSelection's counterpart for a selection made outside the message path: same limits, same
// reset of the typing format, same notification to the parent, but no NotifyChanged. An unchanged
// selection ends here without a message.
void RichEditSelected(HWND h, long anchor, long caret) {
  c_Window* w = WindowState(h);
  c_RichEditState* s = RichEditState(h);
  if (!s) return;
  long n = rtf::Length(s->document);
  anchor = std::clamp(anchor, 0L, n);
  caret = std::clamp(caret, 0L, n);
  if (anchor == s->anchor && caret == s->caret) return;
  s->anchor = anchor;
  s->caret = caret;
  s->typingFormat.reset();
  if (!(s->eventMask & ENM_SELCHANGE) || !w->parent) return;
  SELCHANGE change;
  change.nmhdr = NMHDR{h, static_cast<UINT_PTR>(w->id), EN_SELCHANGE};
  change.chrg = CHARRANGE{static_cast<LONG>(s->SelectionStart()), static_cast<LONG>(s->SelectionEnd())};
  SendMessageA(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&change));
}

LRESULT RichEditProc(HWND h, c_Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  c_RichEditState* s = RichEditState(h);
  if (!s) return -2;
  return c_RichEdit(h, w, s).Message(message, wParam, lParam);
}

// Without selection the content is replaced and the undo levels are lost; with it the text goes in
// at the selection as one edit that can be undone.
bool StreamInRtf(HWND h, const std::string& rtf, bool selection) {
  return StreamIn(h, rtf, SF_RTF | (selection ? SFF_SELECTION : 0));
}
bool StreamInText(HWND h, const std::string& text, bool selection) {
  return StreamIn(h, text, SF_TEXT | (selection ? SFF_SELECTION : 0));
}
std::string StreamOutRtf(HWND h, bool selection) {
  return StreamOut(h, SF_RTF | (selection ? SFF_SELECTION : 0));
}
std::string StreamOutText(HWND h, bool selection) {
  return StreamOut(h, SF_TEXT | (selection ? SFF_SELECTION : 0));
}

}  // namespace korvel::win
