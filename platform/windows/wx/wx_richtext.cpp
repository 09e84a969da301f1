// The rich-edit control on wxRichTextCtrl.  The control's document (rich_edit_state.h) stays the
// truth: it is written into the toolkit's buffer when it changes, and the buffer is read back into
// it after every edit the user makes there, before the dialog hears of the change.
//
// The buffer counts lengths in tenths of a millimetre, line spacing in tenths of a line and font
// sizes in whole points; the document in twips and half-points.  Reading back, a value that shows
// in the buffer as the document's value would keeps the document's exact value, so nothing drifts
// through a round trip; only what the user changed takes the buffer's measure.
#include <wx/richtext/richtextctrl.h>

#include <algorithm>
#include <cmath>

#include "platform/rtf/edit.h"
#include "platform/windows/rich_edit.h"
#include "platform/windows/rich_edit_state.h"
#include "platform/windows/window_state.h"
#include "platform/windows/wx/wx_parts.h"

namespace korvel::win::wxparts {

namespace {

constexpr double kTwipsPerTenthMm = 1440.0 / 254.0;
constexpr int kTwipsPerTenthLine = 24;  // \sl240 with \slmult1 is one line, 10 tenths
constexpr int kSingleLine = 10;

int g_pushing = 0;  // the document is being written into a buffer: its events are ours

struct Pushing {
  Pushing() { ++g_pushing; }
  ~Pushing() { --g_pushing; }
};

int TenthsMm(int twips) { return static_cast<int>(std::lround(twips / kTwipsPerTenthMm)); }
int TwipsOf(int tenthsMm) { return static_cast<int>(std::lround(tenthsMm * kTwipsPerTenthMm)); }

wxString FaceOf(const rtf::Font& f) { return wxString::FromUTF8(f.face.c_str()); }

// What the buffer keeps of a character format.
wxRichTextAttr CharAttr(const rtf::CharFormat& f) {
  wxRichTextAttr a;
  a.SetFontFaceName(FaceOf(f.font));
  a.SetFontPointSize(std::max(1, (f.size + 1) / 2));
  a.SetFontWeight(f.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
  a.SetFontStyle(f.italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
  a.SetFontUnderlined(f.underline);
  a.SetTextEffectFlags(wxTEXT_ATTR_EFFECT_STRIKETHROUGH);
  a.SetTextEffects(f.strike ? wxTEXT_ATTR_EFFECT_STRIKETHROUGH : 0);
  if (f.color)
    a.SetTextColour(wxColour(GetRValue(*f.color), GetGValue(*f.color), GetBValue(*f.color)));
  return a;
}

int LineTenths(const rtf::ParaFormat& p) {
  if (p.lineSpacing == 0) return kSingleLine;
  int twips = std::abs(p.lineSpacing);
  return std::max(kSingleLine / 2, static_cast<int>(std::lround(double(twips) / kTwipsPerTenthLine)));
}

wxRichTextAttr ParaAttr(const rtf::ParaFormat& p) {
  wxRichTextAttr a;
  // The buffer's indent is the first line's, its sub-indent the other lines' from it.
  a.SetLeftIndent(TenthsMm(p.leftIndent + p.firstIndent), TenthsMm(-p.firstIndent));
  a.SetRightIndent(TenthsMm(p.rightIndent));
  switch (p.alignment) {
    case rtf::Alignment::Left: a.SetAlignment(wxTEXT_ALIGNMENT_LEFT); break;
    case rtf::Alignment::Center: a.SetAlignment(wxTEXT_ALIGNMENT_CENTRE); break;
    case rtf::Alignment::Right: a.SetAlignment(wxTEXT_ALIGNMENT_RIGHT); break;
    case rtf::Alignment::Justify: a.SetAlignment(wxTEXT_ALIGNMENT_JUSTIFIED); break;
  }
  wxArrayInt tabs;
  for (int t : p.tabs) tabs.Add(TenthsMm(t));
  a.SetTabs(tabs);
  a.SetParagraphSpacingBefore(TenthsMm(p.spaceBefore));
  a.SetParagraphSpacingAfter(TenthsMm(p.spaceAfter));
  a.SetLineSpacing(LineTenths(p));
  if (p.bullet) {
    a.SetBulletStyle(wxTEXT_ATTR_BULLET_STYLE_STANDARD);
    a.SetBulletName(wxT("standard/circle"));
  } else {
    a.SetBulletStyle(wxTEXT_ATTR_BULLET_STYLE_NONE);
  }
  return a;
}

// The parts of an attribute we compare: what the buffer can hold of our formats.
struct CharKey {
  wxString face;
  int points = 0;
  bool bold = false, italic = false, underline = false, strike = false;
  bool colored = false;
  unsigned long rgb = 0;
  bool operator==(const CharKey&) const = default;
};

CharKey KeyOf(const wxRichTextAttr& a) {
  CharKey k;
  k.face = a.GetFontFaceName();
  k.points = a.GetFontSize();
  k.bold = a.GetFontWeight() >= wxFONTWEIGHT_BOLD;
  k.italic = a.GetFontStyle() == wxFONTSTYLE_ITALIC || a.GetFontStyle() == wxFONTSTYLE_SLANT;
  k.underline = a.GetFontUnderlined();
  k.strike = (a.GetTextEffects() & wxTEXT_ATTR_EFFECT_STRIKETHROUGH) != 0;
  k.colored = a.HasTextColour() && a.GetTextColour().IsOk();
  if (k.colored) k.rgb = a.GetTextColour().GetRGB();
  return k;
}

struct ParaKey {
  int left = 0, sub = 0, right = 0, before = 0, after = 0, line = 0;
  std::vector<int> tabs;
  int alignment = 0;
  bool bullet = false;
  bool operator==(const ParaKey&) const = default;
};

ParaKey KeyOf(const wxRichTextAttr& a, bool) {
  ParaKey k;
  k.left = a.GetLeftIndent();
  k.sub = a.GetLeftSubIndent();
  k.right = a.GetRightIndent();
  k.before = a.GetParagraphSpacingBefore();
  k.after = a.GetParagraphSpacingAfter();
  k.line = a.HasLineSpacing() ? a.GetLineSpacing() : kSingleLine;
  for (int t : a.GetTabs()) k.tabs.push_back(t);
  k.alignment = a.HasAlignment() ? static_cast<int>(a.GetAlignment()) : static_cast<int>(wxTEXT_ALIGNMENT_LEFT);
  if (k.alignment == wxTEXT_ALIGNMENT_DEFAULT) k.alignment = wxTEXT_ALIGNMENT_LEFT;
  k.bullet = a.HasBulletStyle() && a.GetBulletStyle() != wxTEXT_ATTR_BULLET_STYLE_NONE;
  return k;
}

// A format the user made: what the buffer shows, on the nearest old format of the same face (so
// its charset, family and half-point size stay when only an effect changed).
rtf::CharFormat CharFrom(const CharKey& k, const std::vector<rtf::CharFormat>& old) {
  const rtf::CharFormat* base = nullptr;
  for (const rtf::CharFormat& f : old) {
    CharKey o = KeyOf(CharAttr(f));
    if (o.face != k.face) continue;
    if (!base || o.points == k.points) base = &f;
    if (o.points == k.points) break;
  }
  rtf::CharFormat f;
  if (base) {
    f = *base;
  } else {
    f.font.face = std::string(k.face.utf8_str());
    f.font.family = "nil";
  }
  if (!base || KeyOf(CharAttr(*base)).points != k.points) f.size = std::clamp(k.points * 2, 1, 32767);
  f.bold = k.bold;
  f.italic = k.italic;
  f.underline = k.underline;
  f.strike = k.strike;
  if (k.colored) f.color = static_cast<std::uint32_t>(k.rgb & 0xFFFFFF);  // wx's RGB is 0x00BBGGRR too
  return f;
}

rtf::ParaFormat ParaFrom(const ParaKey& k) {
  rtf::ParaFormat p;
  p.firstIndent = -TwipsOf(k.sub);
  p.leftIndent = TwipsOf(k.left + k.sub);
  p.rightIndent = TwipsOf(k.right);
  p.spaceBefore = TwipsOf(k.before);
  p.spaceAfter = TwipsOf(k.after);
  if (k.line != kSingleLine) {
    p.lineSpacing = k.line * kTwipsPerTenthLine;
    p.lineMultiple = true;
  }
  for (int t : k.tabs)
    if (static_cast<int>(p.tabs.size()) < rtf::kMaxTabs) p.tabs.push_back(std::clamp(TwipsOf(t), 0, rtf::kMaxTwips));
  std::sort(p.tabs.begin(), p.tabs.end());
  switch (k.alignment) {
    case wxTEXT_ALIGNMENT_CENTRE: p.alignment = rtf::Alignment::Center; break;
    case wxTEXT_ALIGNMENT_RIGHT: p.alignment = rtf::Alignment::Right; break;
    case wxTEXT_ALIGNMENT_JUSTIFIED: p.alignment = rtf::Alignment::Justify; break;
    default: p.alignment = rtf::Alignment::Left; break;
  }
  p.bullet = k.bullet;
  return p;
}

wxRichTextCtrl* RichOf(HWND h) {
  c_Window* w = WindowState(h);
  return w ? dynamic_cast<wxRichTextCtrl*>(static_cast<wxWindow*>(w->backendData)) : nullptr;
}

void PushSelection(wxRichTextCtrl* c, const c_RichEditState& s) {
  if (s.anchor == s.caret) {
    c->SelectNone();
    c->SetInsertionPoint(s.caret);
  } else {
    c->SetSelection(s.SelectionStart(), s.SelectionEnd());
  }
}

void PushDocument(wxRichTextCtrl* c, const c_RichEditState& s) {
  Pushing pushing;
  c->Freeze();
  c->BeginSuppressUndo();
  c->Clear();
  c->SetBasicStyle(CharAttr(s.defaultFormat));
  const auto& paragraphs = s.document.paragraphs;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    if (i > 0) c->Newline();
    for (const rtf::Run& r : paragraphs[i].runs) {
      std::u32string text = r.IsOpaque() ? std::u32string(1, rtf::kObjectCharacter) : r.text;
      std::replace(text.begin(), text.end(), rtf::kLineBreak, static_cast<char32_t>(wxRichTextLineBreakChar));
      c->BeginStyle(CharAttr(r.format));
      c->WriteText(wxString::FromUTF8(rtf::ToUtf8(text).c_str()));
      c->EndStyle();
    }
  }
  // Paragraph formats go straight onto the buffer's paragraphs, one for one.
  wxRichTextBuffer& buffer = c->GetBuffer();
  std::size_t i = 0;
  for (wxRichTextObjectList::compatibility_iterator node = buffer.GetChildren().GetFirst();
       node && i < paragraphs.size(); node = node->GetNext(), ++i) {
    if (auto* para = wxDynamicCast(node->GetData(), wxRichTextParagraph)) {
      wxRichTextAttr attr = ParaAttr(paragraphs[i].format);
      para->SetAttributes(attr);
    }
  }
  buffer.Invalidate(wxRICHTEXT_ALL);
  c->EndSuppressUndo();
  c->Thaw();
  c->LayoutContent();
  PushSelection(c, s);
  c->Refresh();
}

// The buffer as a document: formats the buffer shows as the old document's keep their exact
// values; pictures and objects come back in their order.
rtf::Document PullDocument(wxRichTextCtrl* c, const c_RichEditState& s) {
  const rtf::Document& old = s.document;
  std::vector<rtf::CharFormat> oldChars;
  std::vector<const rtf::Run*> opaque;
  for (const rtf::Paragraph& p : old.paragraphs) {
    for (const rtf::Run& r : p.runs) {
      if (std::find(oldChars.begin(), oldChars.end(), r.format) == oldChars.end()) oldChars.push_back(r.format);
      if (r.IsOpaque()) opaque.push_back(&r);
    }
    if (std::find(oldChars.begin(), oldChars.end(), p.mark) == oldChars.end()) oldChars.push_back(p.mark);
  }
  auto charFormat = [&](const wxRichTextAttr& a) {
    CharKey k = KeyOf(a);
    for (const rtf::CharFormat& f : oldChars)
      if (KeyOf(CharAttr(f)) == k) return f;
    return CharFrom(k, oldChars);
  };
  auto paraFormat = [&](const wxRichTextAttr& a, std::size_t index) {
    ParaKey k = KeyOf(a, true);
    if (index < old.paragraphs.size() && KeyOf(ParaAttr(old.paragraphs[index].format), true) == k)
      return old.paragraphs[index].format;
    for (const rtf::Paragraph& p : old.paragraphs)
      if (KeyOf(ParaAttr(p.format), true) == k) return p.format;
    return ParaFrom(k);
  };

  rtf::Document out{std::vector<rtf::Paragraph>{}};
  std::size_t nextOpaque = 0;
  wxRichTextBuffer& buffer = c->GetBuffer();
  for (wxRichTextObjectList::compatibility_iterator node = buffer.GetChildren().GetFirst(); node;
       node = node->GetNext()) {
    auto* para = wxDynamicCast(node->GetData(), wxRichTextParagraph);
    if (!para) continue;
    std::size_t index = out.paragraphs.size();
    rtf::Paragraph p;
    p.format = paraFormat(para->GetAttributes(), index);
    for (wxRichTextObjectList::compatibility_iterator child = para->GetChildren().GetFirst(); child;
         child = child->GetNext()) {
      auto* text = wxDynamicCast(child->GetData(), wxRichTextPlainText);
      if (!text) continue;
      rtf::CharFormat f = charFormat(para->GetCombinedAttributes(text->GetAttributes()));
      std::u32string chars = rtf::FromUtf8(std::string(text->GetText().utf8_str()));
      std::u32string piece;
      for (char32_t ch : chars) {
        if (ch == rtf::kObjectCharacter && nextOpaque < opaque.size()) {
          rtf::AppendText(p.runs, f, piece);
          piece.clear();
          p.runs.push_back(*opaque[nextOpaque++]);
          continue;
        }
        piece.push_back(ch == static_cast<char32_t>(wxRichTextLineBreakChar) ? rtf::kLineBreak : ch);
      }
      rtf::AppendText(p.runs, f, piece);
    }
    if (index < old.paragraphs.size()) p.mark = old.paragraphs[index].mark;
    else if (!p.runs.empty()) p.mark = p.runs.back().format;
    else p.mark = s.defaultFormat;
    out.paragraphs.push_back(std::move(p));
  }
  if (out.paragraphs.empty()) out.paragraphs.emplace_back();
  return out;
}

void Pull(HWND h, wxRichTextCtrl* c) {
  if (g_pushing) return;
  c_RichEditState* s = RichEditState(h);
  if (!s) return;
  rtf::Document d = PullDocument(c, *s);
  long from = 0, to = 0;
  c->GetSelection(&from, &to);
  long caret = c->GetInsertionPoint();
  if (from == to || from < 0) from = to = caret;
  if (!(d == s->document)) RichEditEdited(h, std::move(d));
  RichEditSelected(h, from == caret ? to : from, caret);
}

}  // namespace

wxWindow* MakeRichText(HWND h, wxWindow* parent, wxPoint at, wxSize size) {
  c_Window* w = WindowState(h);
  long style = wxRE_MULTILINE | wxBORDER_THEME;
  if (w && w->readOnly) style |= wxRE_READONLY;
  auto* c = new wxRichTextCtrl(parent, wxID_ANY, wxEmptyString, at, size, style);
  c->SetContextMenu(nullptr);  // a right click is the layer's WM_CONTEXTMENU (the dialog's menu)
  auto pull = [h, c](wxEvent& e) {
    e.Skip();
    c->CallAfter([h, c] {
      if (IsWindow(h) && RichOf(h) == c) Pull(h, c);
    });
  };
  // In a dialog Tab moves to the next control and Ctrl+Tab types a tab, as in a rich-edit
  // control there (the toolkit's widget would take every Tab as text).
  c->Bind(wxEVT_KEY_DOWN, [c](wxKeyEvent& e) {
    if (e.GetKeyCode() != WXK_TAB || e.AltDown()) {
      e.Skip();
      return;
    }
    if (e.ControlDown()) {
      if (c->IsEditable()) c->WriteText(wxT("\t"));
      return;
    }
    c->Navigate(e.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
  });
  c->Bind(wxEVT_RICHTEXT_CONTENT_INSERTED, pull);
  c->Bind(wxEVT_RICHTEXT_CONTENT_DELETED, pull);
  c->Bind(wxEVT_RICHTEXT_STYLE_CHANGED, pull);
  c->Bind(wxEVT_RICHTEXT_PROPERTIES_CHANGED, pull);
  c->Bind(wxEVT_RICHTEXT_SELECTION_CHANGED, pull);
  c->Bind(wxEVT_TEXT, pull);
  c->Bind(wxEVT_KEY_UP, pull);
  c->Bind(wxEVT_LEFT_UP, pull);
  return c;
}

bool SyncRichText(HWND h, wxWindow* widget, Aspect aspect) {
  auto* c = dynamic_cast<wxRichTextCtrl*>(widget);
  c_Window* w = WindowState(h);
  c_RichEditState* s = RichEditState(h);
  if (!c || !w || !s) return false;
  if (g_pushing) return true;
  switch (aspect) {
    case Aspect::Text: PushDocument(c, *s); return true;
    case Aspect::Selection: {
      Pushing pushing;
      PushSelection(c, *s);
      return true;
    }
    case Aspect::Enabled:
      c->Enable(w->enabled);
      c->SetEditable(!w->readOnly);
      return true;
    case Aspect::Redraw:
      c->SetBackgroundColour(s->systemBackground
                                 ? wxNullColour
                                 : wxColour(GetRValue(s->background), GetGValue(s->background), GetBValue(s->background)));
      c->SetMargins(s->leftMargin, -1);
      c->Refresh();
      return true;
    default: return false;
  }
}

}  // namespace korvel::win::wxparts
