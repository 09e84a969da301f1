/*
 * Shows a modal dialog that edits the format of the paragraphs selected in a rich-edit control. On
 * opening, the control's RTF is read into a document, and the measurements its selected paragraphs
 * share fill the fields; one that differs between them shows blank. Typing, the buttons and the
 * defaults record choices in one shared state, which holds lengths in twips whatever unit is
 * shown. OK parses the typed fields and, if they are valid, writes the recorded choices to the
 * control paragraph by paragraph. What the user left alone keeps its own value in each paragraph.
 */
#include "library/notes/paragraph_dialog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "library/notes/note_sample.h"
#include "platform/rtf/edit.h"
#include "platform/rtf/reader.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"
#include "platform/windows/rich_edit.h"

namespace korvel::notes {

namespace {

using win::ControlKind;

constexpr double kTwipsPerInch = 1440.0;
constexpr double kCentimetresPerInch = 2.54;
// Line spacing as a multiple: twips of spacing per line of the control's rule.
constexpr int kTwipsPerLine = 240;
// A rich-edit control's tab stops when a paragraph sets none: every half inch.
constexpr int kDefaultTabTwips = 720;

// The order is shared by kFieldIds, the arrays in Common and Dialog and the numbers in
// ParagraphDefaults, which LoadDefaults indexes with these values; a new field must take the same
// place in them.
enum Value { kFirst, kLeft, kRight, kTabs, kLines, kAfter, kValueCount };
constexpr int kFieldIds[kValueCount] = {kParaFirstIndent, kParaLeftIndent, kParaRightIndent,
                                        kParaTabSpacing,  kParaLineSpacing, kParaSpaceAfter};

const char kParagraphName[] = "DLG_NOTEPARAGRAPH";

// WS_GROUP starts a group that runs to the next control with that style, so the flags on the first
// indent field and on the bullet box are what end the two sets of radio buttons.
const win::DialogTemplate kParagraph{
    kParagraphName, "Korvel - Paragraph Style", 220, 190,
    {
        {-1, ControlKind::GroupBox, "Units", 7, 4, 206, 26},
        {kParaInches, ControlKind::RadioButton, "Inches", 16, 15, 60, 10, WS_TABSTOP | WS_GROUP},
        {kParaCentimetres, ControlKind::RadioButton, "Centimetres", 90, 15, 70, 10},
        {-1, ControlKind::Static, "First line indent", 7, 38, 124, 9},
        {kParaFirstIndent, ControlKind::Edit, "", 140, 36, 50, 12, WS_TABSTOP | WS_GROUP},
        {-1, ControlKind::Static, "Left indent", 7, 54, 124, 9},
        {kParaLeftIndent, ControlKind::Edit, "", 140, 52, 50, 12, WS_TABSTOP},
        {-1, ControlKind::Static, "Right indent", 7, 70, 124, 9},
        {kParaRightIndent, ControlKind::Edit, "", 140, 68, 50, 12, WS_TABSTOP},
        {-1, ControlKind::Static, "Tab stop spacing", 7, 86, 124, 9},
        {kParaTabSpacing, ControlKind::Edit, "", 140, 84, 50, 12, WS_TABSTOP},
        {-1, ControlKind::Static, "Line spacing (single = 1.0)", 7, 102, 124, 9},
        {kParaLineSpacing, ControlKind::Edit, "", 140, 100, 50, 12, WS_TABSTOP},
        {-1, ControlKind::Static, "Extra space after paragraph", 7, 118, 124, 9},
        {kParaSpaceAfter, ControlKind::Edit, "", 140, 116, 50, 12, WS_TABSTOP},
        {-1, ControlKind::GroupBox, "Alignment", 7, 134, 206, 26},
        {kParaLeft, ControlKind::RadioButton, "Left", 16, 145, 40, 10, WS_TABSTOP | WS_GROUP},
        {kParaCenter, ControlKind::RadioButton, "Center", 60, 145, 44, 10},
        {kParaRight, ControlKind::RadioButton, "Right", 110, 145, 40, 10},
        {kParaBullet, ControlKind::CheckBox, "Bullet", 160, 145, 46, 10, WS_TABSTOP | WS_GROUP},
        {kParaDefaults, ControlKind::Button, "Defaults", 7, 168, 50, 14, WS_TABSTOP},
        {IDOK, ControlKind::DefaultButton, "OK", 107, 168, 50, 14, WS_TABSTOP},
        {IDCANCEL, ControlKind::Button, "Cancel", 163, 168, 50, 14, WS_TABSTOP},
    }};

// What the selected paragraphs hold: a value when all hold the same, else none.
struct Common {
  std::optional<int> values[kValueCount];  // twips; the line spacing in 1/240 of a line
  std::optional<rtf::Alignment> alignment;
  std::optional<bool> bullet;
};

template <typename T>
void Meet(std::optional<T>& common, const T& value, bool first) {
  // The first paragraph has to be marked, as an empty value alone could also mean an earlier
  // mismatch: with 0, 720, 720 the second resets it, and the third must not fill it in again.
  if (first) common = value;
  else if (common && *common != value) common.reset();
}

// The lines a paragraph's spacing is, in 1/240 of a line; at-least and exact spacing have none.
std::optional<int> LineUnits(const rtf::ParaFormat& p) {
  if (p.lineSpacing == 0) return kTwipsPerLine;
  if (p.lineMultiple) return p.lineSpacing;
  return std::nullopt;
}

// The first stop stands for the spacing, so stops at 1000 and 3000 show as 1000 twips.
int TabSpacing(const rtf::ParaFormat& p) { return p.tabs.empty() ? kDefaultTabTwips : p.tabs.front(); }

struct Dialog {
  HWND editor = nullptr;
  const ParagraphDefaults* defaults = nullptr;
  // The caller's variable, written as soon as the other unit is clicked, so the choice of unit
  // outlives a cancelled dialog.
  int* units = nullptr;
  rtf::Document document;  // the editor's, for the paragraph positions
  std::size_t first = 0, last = 0;
  Common common;
  std::optional<int> typed[kValueCount];  // what the user typed (or the defaults set), in twips
  bool edited[kValueCount] = {};  // to be applied
  bool dirty[kValueCount] = {};   // typed since last read: the field's text is to be parsed
  std::optional<rtf::Alignment> alignment;  // set when the user chose one
  std::optional<bool> bullet;
  bool filling = false;
};

Dialog* Of(HWND dialog) { return reinterpret_cast<Dialog*>(GetWindowLongPtrA(dialog, GWLP_USERDATA)); }

bool Centimetres(const Dialog& d) { return d.units && *d.units == 1; }

std::string FormatLines(int units) {
  char text[32];
  std::snprintf(text, sizeof text, "%1.2f", units / static_cast<double>(kTwipsPerLine));
  return text;
}

// Spaces around the number are allowed, other text after it is not. The limit is checked before
// the cast because converting a double that does not fit an int is undefined. The scale turns the
// typed unit into stored ones: "1.5" gives 2160 at 1440 per inch and 360 at 240 per line.
std::optional<int> ParseNumber(const std::string& text, double scale) {
  const char* begin = text.c_str();
  while (*begin == ' ') ++begin;
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  if (end == begin) return std::nullopt;
  while (*end == ' ') ++end;
  if (*end || !std::isfinite(value)) return std::nullopt;
  const double scaled = std::round(value * scale);
  if (std::fabs(scaled) > rtf::kMaxTwips) return std::nullopt;
  return static_cast<int>(scaled);
}

std::string Shown(const Dialog& d, int value, std::optional<int> v) {
  if (!v) return "";
  return value == kLines ? FormatLines(*v) : FormatLength(*v, Centimetres(d));
}

void Fill(HWND dialog, Dialog& d) {
  // SetDlgItemTextA makes an edit control send EN_CHANGE before it returns; the flag keeps
  // ParagraphProc from taking these fills for typing, which would mark the fields as edited.
  d.filling = true;
  CheckRadioButton(dialog, kParaInches, kParaCentimetres, Centimetres(d) ? kParaCentimetres : kParaInches);
  for (int v = 0; v < kValueCount; ++v) {
    const std::optional<int> value = d.edited[v] ? d.typed[v] : d.common.values[v];
    SetDlgItemTextA(dialog, kFieldIds[v], Shown(d, v, value).c_str());
  }
  const std::optional<rtf::Alignment> alignment = d.alignment ? d.alignment : d.common.alignment;
  // The three are cleared one by one since the outcome may be none of them: paragraphs that
  // differ, or are justified, show no choice and keep their alignment unless a button is clicked.
  for (int id : {kParaLeft, kParaCenter, kParaRight}) CheckDlgButton(dialog, id, BST_UNCHECKED);
  if (alignment == rtf::Alignment::Left) CheckDlgButton(dialog, kParaLeft, BST_CHECKED);
  if (alignment == rtf::Alignment::Center) CheckDlgButton(dialog, kParaCenter, BST_CHECKED);
  if (alignment == rtf::Alignment::Right) CheckDlgButton(dialog, kParaRight, BST_CHECKED);
  const std::optional<bool> bullet = d.bullet ? d.bullet : d.common.bullet;
  // A mixed selection shows as unchecked, yet its bullets stay as they are unless the box is
  // clicked, as d.bullet is still unset.
  CheckDlgButton(dialog, kParaBullet, bullet.value_or(false) ? BST_CHECKED : BST_UNCHECKED);
  d.filling = false;
}

void ReadSelection(Dialog& d) {
  d.document = rtf::ReadRtf(win::StreamOutRtf(d.editor));
  CHARRANGE range;
  SendMessageA(d.editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  std::tie(d.first, d.last) = rtf::ParagraphsOf(d.document, range.cpMin, range.cpMax);
  for (std::size_t i = d.first; i <= d.last; ++i) {
    const rtf::ParaFormat& p = d.document.paragraphs[i].format;
    const bool first = i == d.first;
    Meet(d.common.values[kFirst], p.firstIndent, first);
    Meet(d.common.values[kLeft], p.leftIndent, first);
    Meet(d.common.values[kRight], p.rightIndent, first);
    Meet(d.common.values[kTabs], TabSpacing(p), first);
    Meet(d.common.values[kAfter], p.spaceAfter, first);
    const std::optional<int> lines = LineUnits(p);
    // Meet takes plain values, but a paragraph's spacing may itself be none here. Comparing the
    // two optionals lets an exact spacing after a multiple one clear the value, and once cleared
    // it stays so.
    if (first) d.common.values[kLines] = lines;
    else if (d.common.values[kLines] != lines) d.common.values[kLines].reset();
    Meet(d.common.alignment, p.alignment, first);
    Meet(d.common.bullet, p.bullet, first);
  }
}

// Reads what the user typed in one field (in the units shown); false for text that is no number.
bool TakeTyped(HWND dialog, Dialog& d, int v) {
  // A value read once (or set by the defaults) is kept in twips: shown again in other units it
  // is never parsed back from its rounded text.
  if (!d.edited[v] || !d.dirty[v]) return true;
  const std::string text = win::GetDlgItemString(dialog, kFieldIds[v]);
  if (text.empty()) {
    d.edited[v] = false;  // emptied: left as the paragraphs hold it
    d.typed[v].reset();
    return true;
  }
  const std::optional<int> value =
      v == kLines ? ParseNumber(text, kTwipsPerLine) : ParseLength(text, Centimetres(d));
  // Only the first line may stand out to the left; a line spacing is more than nothing.
  const int least = v == kFirst ? -rtf::kMaxTwips : v == kLines ? 1 : 0;
  if (!value || *value < least) return false;
  d.typed[v] = value;
  d.dirty[v] = false;
  return true;
}

WORD AlignmentWord(rtf::Alignment a) {
  switch (a) {
    case rtf::Alignment::Center: return PFA_CENTER;
    case rtf::Alignment::Right: return PFA_RIGHT;
    case rtf::Alignment::Justify: return PFA_JUSTIFY;
    default: return PFA_LEFT;
  }
}

// Each selected paragraph takes what the user set; the rest of its format stays.
void Apply(Dialog& d) {
  CHARRANGE selection;
  SendMessageA(d.editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
  for (std::size_t i = d.first; i <= d.last; ++i) {
    const rtf::ParaFormat& p = d.document.paragraphs[i].format;
    PARAFORMAT2A f;
    // The two indents are sent together because the control measures differently from RTF: its
    // start indent is that of the first line, and its offset is how far later lines lie from the
    // first. Left 720 with first line -360 becomes start 360, offset 360. The one not edited comes
    // from the paragraph itself.
    if (d.edited[kFirst] || d.edited[kLeft]) {
      const int firstIndent = d.edited[kFirst] ? *d.typed[kFirst] : p.firstIndent;
      const int leftIndent = d.edited[kLeft] ? *d.typed[kLeft] : p.leftIndent;
      f.dwMask |= PFM_STARTINDENT | PFM_OFFSET;
      f.dxStartIndent = leftIndent + firstIndent;
      f.dxOffset = -firstIndent;
    }
    if (d.edited[kRight]) {
      f.dwMask |= PFM_RIGHTINDENT;
      f.dxRightIndent = *d.typed[kRight];
    }
    if (d.edited[kTabs] && *d.typed[kTabs] > 0) {
      f.dwMask |= PFM_TABSTOPS;
      // Stops are multiples of the spacing, 720, 1440, 2160 and so on for half an inch, until the
      // control's array is full or the next would pass the limit. A spacing of 0 does not get
      // here, so the paragraph's own stops remain.
      const int step = *d.typed[kTabs];
      for (int t = 0; t < MAX_TAB_STOPS && step * (t + 1) <= rtf::kMaxTwips; ++t) {
        f.rgxTabs[t] = step * (t + 1);
        f.cTabCount = static_cast<short>(t + 1);
      }
    }
    if (d.edited[kLines]) {
      f.dwMask |= PFM_LINESPACING;
      const int units = *d.typed[kLines];
      f.bLineSpacingRule = units == kTwipsPerLine ? kLineSingle : kLineMultiple;
      // For 1.5 lines, 360 units give 360 * 20 / 240 = 30; dividing first would cut 360 / 240 down
      // to 1. Fractions of a twentieth are dropped, so 1.01 lines (242 units) is sent as 20.
      f.dyLineSpacing = units * 20 / kTwipsPerLine;  // the rule counts twentieths of a line
    }
    if (d.edited[kAfter]) {
      f.dwMask |= PFM_SPACEAFTER;
      f.dySpaceAfter = *d.typed[kAfter];
    }
    if (d.alignment) {
      f.dwMask |= PFM_ALIGNMENT;
      f.wAlignment = AlignmentWord(*d.alignment);
    }
    if (d.bullet) {
      f.dwMask |= PFM_NUMBERING;
      f.wNumbering = *d.bullet ? PFN_BULLET : 0;
    }
    if (!f.dwMask) continue;
    // The format message acts on the paragraphs the selection touches, so a bare caret at the
    // start singles out one. Setting formats adds no characters, so the positions from the earlier
    // copy hold for the whole loop.
    const auto at = static_cast<WPARAM>(rtf::ParagraphStart(d.document, i));
    SendMessageA(d.editor, EM_SETSEL, at, static_cast<LPARAM>(at));
    SendMessageA(d.editor, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&f));
  }
  SendMessageA(d.editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection));
}

void ChangeUnits(HWND dialog, Dialog& d, int units) {
  if (!d.units || *d.units == units) return;
  // Typed values are taken in the old units first, then shown in the new ones.
  for (int v = 0; v < kValueCount; ++v) TakeTyped(dialog, d, v);
  *d.units = units;
  Fill(dialog, d);
}

// The values count as edited straight away, so OK applies them even to fields the user did not
// touch; alignment and bullet are left alone. A tab spacing of 0.5 becomes 720 twips, a line
// spacing of 1.0 becomes 240 units.
void LoadDefaults(HWND dialog, Dialog& d) {
  for (int v = 0; v < kValueCount; ++v) {
    const double value = (*d.defaults)[v];
    d.typed[v] = static_cast<int>(std::lround(value * (v == kLines ? kTwipsPerLine : kTwipsPerInch)));
    d.edited[v] = true;
  }
  Fill(dialog, d);
}

INT_PTR ParagraphProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Dialog* d = Of(dialog);
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      d = reinterpret_cast<Dialog*>(lParam);
      ReadSelection(*d);
      Fill(dialog, *d);
      return TRUE;
    case WM_COMMAND: {
      if (!d) return FALSE;
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      for (int v = 0; v < kValueCount; ++v)
        if (id == kFieldIds[v] && code == EN_CHANGE && !d->filling) d->edited[v] = d->dirty[v] = true;
      if (code != BN_CLICKED) return FALSE;
      switch (id) {
        case kParaInches: ChangeUnits(dialog, *d, 0); return TRUE;
        case kParaCentimetres: ChangeUnits(dialog, *d, 1); return TRUE;
        case kParaLeft: d->alignment = rtf::Alignment::Left; return TRUE;
        case kParaCenter: d->alignment = rtf::Alignment::Center; return TRUE;
        case kParaRight: d->alignment = rtf::Alignment::Right; return TRUE;
        case kParaBullet: d->bullet = IsDlgButtonChecked(dialog, kParaBullet) == BST_CHECKED; return TRUE;
        case kParaDefaults: LoadDefaults(dialog, *d); return TRUE;
        case IDOK:
          // The fields are checked before Apply runs, so a bad one leaves the paragraphs untouched
          // and the dialog open with the focus on it.
          for (int v = 0; v < kValueCount; ++v) {
            if (!TakeTyped(dialog, *d, v)) {
              MessageBeep(0);
              SetFocus(GetDlgItem(dialog, kFieldIds[v]));
              return TRUE;
            }
          }
          Apply(*d);
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        default: return FALSE;
      }
    }
    default: return FALSE;
  }
}

INT_PTR HolderProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

// The sample note, its paragraphs all selected (their indents differ), in an editor nobody sees.
void OpenForTrying(HWND owner) {
  HWND holder = CreateDialogParamA(kSampleNoteName, owner, HolderProc, 0);
  ShowWindow(holder, SW_HIDE);
  HWND editor = GetDlgItem(holder, kSampleNoteEditor);
  win::StreamInRtf(editor, kSampleNoteRtf);
  SendMessageA(editor, EM_SETSEL, 0, -1);
  int units = 0;
  const ParagraphDefaults defaults{0, 0, 0, 0.5, 1.0, 0};
  if (RunParagraphDialog(owner, editor, defaults, units))
    win::ReportDialogResult("\"units\": " + std::to_string(units) + ", \"rtf\": " + win::JsonQuoted(win::StreamOutRtf(editor)));
  DestroyWindow(holder);
}

}  // namespace

// Two decimals lose precision: 100 twips show as 0.07 inch, which would parse back as 101. This is
// why accepted values are held in twips.
std::string FormatLength(int twips, bool centimetres) {
  char text[32];
  const double inches = twips / kTwipsPerInch;
  std::snprintf(text, sizeof text, "%1.2f", centimetres ? inches * kCentimetresPerInch : inches);
  return text;
}

std::optional<int> ParseLength(const std::string& text, bool centimetres) {
  return ParseNumber(text, centimetres ? kTwipsPerInch / kCentimetresPerInch : kTwipsPerInch);
}

bool RunParagraphDialog(HWND owner, HWND editor, const ParagraphDefaults& defaults, int& units) {
  Dialog d;
  d.editor = editor;
  d.defaults = &defaults;
  units = units == 1 ? 1 : 0;
  d.units = &units;
  // The state can live on this stack frame because the call returns after the dialog has closed. A
  // result other than IDOK, including a failure to open, gives false.
  return DialogBoxParamA(kParagraphName, owner, ParagraphProc, reinterpret_cast<LPARAM>(&d)) == IDOK;
}

KORVEL_DIALOG_TEMPLATE(kParagraph, OpenForTrying);

}  // namespace korvel::notes
