/*
 * Carries out the note toolbar's and context menu's commands on a rich edit control, and draws the
 * toolbar's pictures. RunNoteCommand is the way in: it sends the plain editing messages itself and
 * hands formatting to helpers, which send the control a format whose mask names what is to change.
 * The formatting lives in the control and no copy is kept here, so NoteCommandIsOn asks the
 * control afresh and the toggles build on its answer. The pictures are a separate path, from a
 * command number or a bitmap name to a painted image.
 */
#include "library/notes/note_editor.h"

#include <cstring>

#include "library/settings/background_fill.h"
#include "library/ui/bitmaps.h"
#include "library/ui/font_chooser.h"
#include "platform/canvas/canvas.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/menu.h"
#include "platform/windows/rich_edit.h"

namespace korvel::notes {

namespace {

using kv::canvas::Canvas;
using kv::canvas::Image;
using kv::canvas::Rect;
using kv::canvas::Rgb;

// Rich edit gives character heights in twentieths of a point, so 10 points are a yHeight of 200.
constexpr int kTwipsPerPoint = 20;
// Both the weight given to bold text and the threshold for it: a chosen weight of 600 counts as
// not bold, 800 as bold.
constexpr int kBoldWeight = 700;
constexpr int kPictureSide = 16;
// Every character attribute a note's rich text holds.
constexpr DWORD kAllCharacter =
    CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_CHARSET;

// Ties a command to the dwMask bit that says the attribute is meant and the dwEffects bit that
// says it is on. Both are needed: mask set with effect clear turns the attribute off, while mask
// clear leaves it as it is.
struct Effect {
  int command;
  DWORD mask;
  DWORD effect;
};
// NoteCommandIsOn and RunNoteCommand both search this table, so a row added here gets its toggle
// and its pressed state together.
constexpr Effect kEffects[] = {{kCmdBold, CFM_BOLD, CFE_BOLD},
                               {kCmdItalic, CFM_ITALIC, CFE_ITALIC},
                               {kCmdUnderline, CFM_UNDERLINE, CFE_UNDERLINE},
                               {kCmdStrike, CFM_STRIKEOUT, CFE_STRIKEOUT}};

struct AlignCommand {
  int command;
  WORD alignment;
};
// Searched like kEffects, but an alignment is set and not toggled: choosing the one already on
// changes nothing.
constexpr AlignCommand kAlignments[] = {
    {kCmdAlignLeft, PFA_LEFT}, {kCmdAlignRight, PFA_RIGHT}, {kCmdAlignCenter, PFA_CENTER}};

// The control rewrites dwMask on return, leaving a bit set where the whole selection agrees. With
// one word bold and the next not, CFM_BOLD comes back clear, so a caller that must tell mixed from
// uniform has to test the mask before the value.
CHARFORMAT2A SelectionFormat(HWND editor) {
  CHARFORMAT2A f;
  f.dwMask = kAllCharacter;
  SendMessageA(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&f));
  return f;
}

// Changes just the attributes named in f.dwMask. With nothing selected, the format applies to what
// is typed next at the caret.
void SetSelectionFormat(HWND editor, CHARFORMAT2A& f) {
  SendMessageA(editor, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&f));
}

PARAFORMAT2A SelectionParagraphs(HWND editor) {
  PARAFORMAT2A p;
  SendMessageA(editor, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&p));
  return p;
}

void SetParagraphs(HWND editor, PARAFORMAT2A& p) {
  SendMessageA(editor, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&p));
}

// The selection's format as a font record for the chooser: the parts rich text holds, no
// shadow.
FontSpec FontOfSelection(const CHARFORMAT2A& f) {
  // The size is cut to whole points: 210 twips, or 10.5 points, is shown as 10. The mask is not
  // looked at, so a mixed selection shows whatever values the control reported.
  FontSpec font;
  font.SetFaceName(f.szFaceName);
  font.lfHeight = ui::FontHeightForPoints(static_cast<int>(f.yHeight / kTwipsPerPoint));
  font.lfWeight = (f.dwEffects & CFE_BOLD) ? kBoldWeight : 400;
  font.lfItalic = (f.dwEffects & CFE_ITALIC) ? 1 : 0;
  font.lfUnderline = (f.dwEffects & CFE_UNDERLINE) ? 1 : 0;
  font.lfStrikeOut = (f.dwEffects & CFE_STRIKEOUT) ? 1 : 0;
  font.lfCharSet = f.bCharSet;
  font.textColor = f.crTextColor;
  font.shadow = kShadowNotOffered;
  // The colour has a button of its own, which knows the automatic colour; the chooser's colour
  // would turn automatic text black.
  font.options |= FontSpec::kNoColorChoice;
  return font;
}

// The chooser edits a copy of the font it was shown, and the two are then compared field by field
// to build the format sent to the editor. Cancelling returns before anything is sent.
void ChooseSelectionFont(HWND owner, HWND editor, const EditorContext& context) {
  const CHARFORMAT2A before = SelectionFormat(editor);
  const FontSpec shown = FontOfSelection(before);
  FontSpec chosen = shown;
  BackgroundFill background;
  background.valid = true;
  background.corners = {context.background, context.background, context.background, context.background};
  if (!ui::ChooseFontSpec(owner, chosen, background, context.customColors)) return;
  // Only what the user changed is applied, so a selection of several sizes keeps them unless a
  // size was chosen.
  CHARFORMAT2A f;
  // Face and character set travel together: a change of either one sends both, so the face is not
  // left paired with the old set.
  if (chosen.FaceName() != shown.FaceName() || chosen.lfCharSet != shown.lfCharSet) {
    f.dwMask |= CFM_FACE | CFM_CHARSET;
    const std::string face = chosen.FaceName();
    std::strncpy(f.szFaceName, face.c_str(), LF_FACESIZE - 1);
    f.bCharSet = chosen.lfCharSet;
  }
  // Points are turned back into twips, so a chosen size of 14 is sent as 280. An untouched height
  // sends nothing, which also keeps a 10.5 point text from being rounded to 10.
  if (chosen.lfHeight != shown.lfHeight) {
    f.dwMask |= CFM_SIZE;
    f.yHeight = ui::FontPointSize(chosen) * kTwipsPerPoint;
  }
  // A change puts the attribute in the mask, and its effect bit is added just when it was turned
  // on. Bold taken off therefore sends CFM_BOLD without CFE_BOLD.
  const auto effect = [&](DWORD mask, DWORD bit, bool was, bool now) {
    if (was == now) return;
    f.dwMask |= mask;
    if (now) f.dwEffects |= bit;
  };
  effect(CFM_BOLD, CFE_BOLD, shown.lfWeight >= kBoldWeight, chosen.lfWeight >= kBoldWeight);
  effect(CFM_ITALIC, CFE_ITALIC, shown.lfItalic, chosen.lfItalic);
  effect(CFM_UNDERLINE, CFE_UNDERLINE, shown.lfUnderline, chosen.lfUnderline);
  effect(CFM_STRIKEOUT, CFE_STRIKEOUT, shown.lfStrikeOut, chosen.lfStrikeOut);
  if (f.dwMask) SetSelectionFormat(editor, f);
}

// Without a custom colour array from the context, the dialog works on a scratch one, and custom
// colours defined there are gone on return.
void ChooseSelectionColour(HWND owner, HWND editor, EditorContext& context) {
  COLORREF colour = SelectionFormat(editor).crTextColor;
  COLORREF scratch[16] = {};
  if (!win::ChooseColour(owner, colour, context.customColors ? context.customColors : scratch)) return;
  CHARFORMAT2A f;
  f.dwMask = CFM_COLOR;
  f.crTextColor = colour;
  SetSelectionFormat(editor, f);
}

// Puts the selection back to the format last set by SetEditorDefaultFont. The mask is filled in
// again after the query because the control overwrites it with its own, and the reset has to cover
// the whole of kAllCharacter. Alignment and bullets stay as they are.
void ResetToDefault(HWND editor) {
  CHARFORMAT2A f;
  f.dwMask = kAllCharacter;
  SendMessageA(editor, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&f));
  f.dwMask = kAllCharacter;
  SetSelectionFormat(editor, f);
}

// Bold and the other effects: on for all of the selection when some of it lacks it, else off.
void ToggleEffect(HWND editor, const Effect& e) {
  CHARFORMAT2A f;
  f.dwMask = e.mask;
  f.dwEffects = NoteCommandIsOn(editor, e.command) ? 0 : e.effect;
  SetSelectionFormat(editor, f);
}

// The mask names the alignment alone, so bullets and indents of the selected paragraphs are kept.
void Align(HWND editor, WORD alignment) {
  PARAFORMAT2A p;
  p.dwMask = PFM_ALIGNMENT;
  p.wAlignment = alignment;
  SetParagraphs(editor, p);
}

// Paragraphs that differ count as having no bullet, so the first use gives them all one and the
// second takes it away.
void ToggleBullet(HWND editor) {
  PARAFORMAT2A p;
  p.dwMask = PFM_NUMBERING;
  p.wNumbering = NoteCommandIsOn(editor, kCmdBullet) ? 0 : PFN_BULLET;
  SetParagraphs(editor, p);
}

}  // namespace

// Needs both the mask and the value: a partly bold selection has its mask bit clear and counts as
// off. Commands with no lasting state, such as cut or font, fall through to false.
bool NoteCommandIsOn(HWND editor, int command) {
  for (const Effect& e : kEffects) {
    if (e.command != command) continue;
    const CHARFORMAT2A f = SelectionFormat(editor);
    return (f.dwMask & e.mask) && (f.dwEffects & e.effect);
  }
  for (const AlignCommand& a : kAlignments) {
    if (a.command != command) continue;
    const PARAFORMAT2A p = SelectionParagraphs(editor);
    return (p.dwMask & PFM_ALIGNMENT) && p.wAlignment == a.alignment;
  }
  if (command == kCmdBullet) {
    const PARAFORMAT2A p = SelectionParagraphs(editor);
    return (p.dwMask & PFM_NUMBERING) && p.wNumbering == PFN_BULLET;
  }
  return false;
}

// True means the command was handled, not that the text changed: a cancelled font or colour
// chooser still gives true. Undo and the paragraph dialog pass on their own results, and an
// unknown command or a null editor gives false.
bool RunNoteCommand(HWND owner, HWND editor, int command, EditorContext& context) {
  if (!editor) return false;
  switch (command) {
    case kCmdUndo: return SendMessageA(editor, EM_UNDO, 0, 0) != 0;
    case kCmdCut: SendMessageA(editor, WM_CUT, 0, 0); return true;
    case kCmdCopy: SendMessageA(editor, WM_COPY, 0, 0); return true;
    case kCmdPaste: SendMessageA(editor, WM_PASTE, 0, 0); return true;
    case kCmdClear: SendMessageA(editor, WM_CLEAR, 0, 0); return true;
    case kCmdSelectAll: SendMessageA(editor, EM_SETSEL, 0, -1); return true;
    case kCmdFont: ChooseSelectionFont(owner, editor, context); return true;
    case kCmdColour: ChooseSelectionColour(owner, editor, context); return true;
    case kCmdNormal: ResetToDefault(editor); return true;
    // With no units setting in the context, the dialog gets a local one, so a change of units is
    // forgotten afterwards.
    case kCmdParagraph: {
      int scratch = 0;
      return RunParagraphDialog(owner, editor, context.paragraphDefaults, context.units ? *context.units : scratch);
    }
    case kCmdBullet: ToggleBullet(editor); return true;
    default: break;
  }
  // The comma expression runs the helper and then returns true.
  for (const Effect& e : kEffects)
    if (e.command == command) return ToggleEffect(editor, e), true;
  for (const AlignCommand& a : kAlignments)
    if (a.command == command) return Align(editor, a.alignment), true;
  return false;
}

// The default set here is what unformatted text takes and what ResetToDefault later reads back.
// The mask covers every attribute in kAllCharacter, so an effect missing from the font is switched
// off, not left from an earlier default.
void SetEditorDefaultFont(HWND editor, const FontSpec& font) {
  CHARFORMAT2A f;
  f.dwMask = kAllCharacter;
  const std::string face = font.FaceName().empty() ? std::string("Arial") : font.FaceName();
  std::strncpy(f.szFaceName, face.c_str(), LF_FACESIZE - 1);
  f.yHeight = ui::FontPointSize(font) * kTwipsPerPoint;
  if (font.lfWeight >= kBoldWeight) f.dwEffects |= CFE_BOLD;
  if (font.lfItalic) f.dwEffects |= CFE_ITALIC;
  if (font.lfUnderline) f.dwEffects |= CFE_UNDERLINE;
  if (font.lfStrikeOut) f.dwEffects |= CFE_STRIKEOUT;
  // Black is the automatic colour: a note read in without colours keeps none.
  if (font.textColor == 0) f.dwEffects |= CFE_AUTOCOLOR;
  else f.crTextColor = font.textColor;
  f.bCharSet = font.lfCharSet;
  SendMessageA(editor, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&f));
}

// ---------------------------------------------------------------------------------------------
// The toolbar's pictures.

namespace {

// Centres the text by its measured size: one 10 pixels wide starts at x = (16 - 10) / 2 = 3.
void Letter(Canvas& canvas, const char* text, int weight, bool italic, bool underline, bool strike,
            kv::canvas::ColorRef colour) {
  kv::canvas::FontFace face{"Times New Roman", -14, weight, italic, underline, strike};
  const kv::canvas::Size size = canvas.MeasureText(text, face);
  canvas.DrawText((kPictureSide - size.cx) / 2, (kPictureSide - size.cy) / 2, text, face, colour);
}

// Lines of text: x positions of their starts and ends.
void TextLines(Canvas& canvas, const int (*lines)[2], int count, kv::canvas::ColorRef ink) {
  // Line i has its top at 3 + 3i and is one pixel high, so four lines lie at 3, 6, 9 and 12 and
  // stay inside the 16 pixel picture.
  for (int i = 0; i < count; ++i) canvas.FillRect(Rect{lines[i][0], 3 + i * 3, lines[i][1], 4 + i * 3}, ink);
}

// Disabled pictures lose their colours because accent and red fall back to the ink, which the
// caller passes as grey. A command without a case draws nothing.
void Paint(Canvas& c, int command, kv::canvas::ColorRef ink, bool disabled) {
  const kv::canvas::ColorRef paper = Rgb(255, 255, 255);
  const kv::canvas::ColorRef accent = disabled ? ink : Rgb(30, 90, 200);
  const kv::canvas::ColorRef red = disabled ? ink : Rgb(200, 30, 30);
  switch (command) {
    case kCmdUndo:
      c.Line(4, 7, 11, 7, accent, 2);
      c.FillPolygon({{1, 7}, {6, 3}, {6, 11}}, accent);
      c.Line(11, 7, 14, 10, accent, 2);
      c.Line(14, 10, 11, 13, accent, 2);
      break;
    case kCmdCut:
      c.Line(5, 1, 10, 10, ink, 1);
      c.Line(10, 1, 5, 10, ink, 1);
      c.FrameEllipse(Rect{1, 9, 7, 15}, red, 2);
      c.FrameEllipse(Rect{9, 9, 15, 15}, red, 2);
      break;
    case kCmdCopy:
      c.FillRect(Rect{1, 1, 10, 11}, paper);
      c.FrameRect(Rect{1, 1, 10, 11}, ink);
      // The front sheet is filled before it is framed, so that it covers the corner of the sheet
      // behind. Drawn the other way round, the sheets would show through each other.
      c.FillRect(Rect{6, 5, 15, 15}, paper);
      c.FrameRect(Rect{6, 5, 15, 15}, ink);
      c.FillRect(Rect{8, 8, 13, 9}, accent);
      c.FillRect(Rect{8, 11, 13, 12}, accent);
      break;
    case kCmdPaste:
      c.FillRect(Rect{2, 2, 12, 15}, disabled ? paper : Rgb(190, 140, 70));
      c.FrameRect(Rect{2, 2, 12, 15}, ink);
      c.FillRect(Rect{5, 1, 9, 4}, ink);
      c.FillRect(Rect{7, 7, 15, 15}, paper);
      c.FrameRect(Rect{7, 7, 15, 15}, ink);
      break;
    case kCmdFont: Letter(c, "A", 700, false, false, false, accent); break;
    case kCmdParagraph: Letter(c, "\xB6", 400, false, false, false, ink); break;
    case kCmdColour: {
      const kv::canvas::ColorRef colours[4] = {red, disabled ? ink : Rgb(40, 160, 40), accent,
                                               disabled ? ink : Rgb(230, 200, 30)};
      // i % 2 picks the column and i / 2 the row: swatch 3 goes from (8, 8) to (14, 14). The frame
      // comes last and lies over their outer edges.
      for (int i = 0; i < 4; ++i) c.FillRect(Rect{1 + (i % 2) * 7, 1 + (i / 2) * 7, 7 + (i % 2) * 7, 7 + (i / 2) * 7}, colours[i]);
      c.FrameRect(Rect{1, 1, 15, 15}, ink);
      break;
    }
    case kCmdNormal: Letter(c, "N", 400, false, false, false, ink); break;
    case kCmdBold: Letter(c, "B", 700, false, false, false, ink); break;
    case kCmdItalic: Letter(c, "I", 400, true, false, false, ink); break;
    case kCmdUnderline: Letter(c, "U", 400, false, true, false, ink); break;
    case kCmdStrike: Letter(c, "S", 400, false, false, true, ink); break;
    case kCmdAlignLeft: {
      const int lines[4][2] = {{1, 15}, {1, 10}, {1, 15}, {1, 10}};
      TextLines(c, lines, 4, ink);
      break;
    }
    case kCmdAlignRight: {
      const int lines[4][2] = {{1, 15}, {6, 15}, {1, 15}, {6, 15}};
      TextLines(c, lines, 4, ink);
      break;
    }
    case kCmdAlignCenter: {
      const int lines[4][2] = {{1, 15}, {4, 12}, {1, 15}, {4, 12}};
      TextLines(c, lines, 4, ink);
      break;
    }
    case kCmdBullet:
      for (int i = 0; i < 3; ++i) {
        c.FillEllipse(Rect{1, 2 + i * 5, 4, 5 + i * 5}, accent);
        c.FillRect(Rect{6, 3 + i * 5, 15, 4 + i * 5}, ink);
      }
      break;
    default: break;
  }
}

}  // namespace

// A command outside the toolbar's sixteen, such as kCmdClear, gives a blank transparent picture of
// full size, not an empty image.
Image DrawToolbarPicture(int command, bool disabled) {
  Image image = ui::TransparentImage(kPictureSide, kPictureSide);
  if (command < 0 || command >= kToolbarButtons) return image;
  Canvas canvas(image);
  Paint(canvas, command, disabled ? Rgb(160, 160, 160) : Rgb(0, 0, 0), disabled);
  return image;
}

std::vector<std::string> ToolbarPictureNames() {
  std::vector<std::string> names;
  for (int i = 0; i < kToolbarButtons; ++i) {
    names.push_back("BMP_NOTETOOL_" + std::to_string(i));
    names.push_back("BMP_NOTETOOL_" + std::to_string(i) + "_D");
  }
  return names;
}

// Undoes the naming of ToolbarPictureNames: "BMP_NOTETOOL_12_D" leaves "12_D", which is picture
// 12, align left, in its disabled form. A name of another shape gives an empty Image.
Image DrawToolbarPictureNamed(const std::string& name) {
  constexpr std::string_view prefix = "BMP_NOTETOOL_";
  if (name.rfind(prefix, 0) != 0) return Image();
  const std::string rest = name.substr(prefix.size());
  const bool disabled = rest.size() > 2 && rest.compare(rest.size() - 2, 2, "_D") == 0;
  const std::string number = disabled ? rest.substr(0, rest.size() - 2) : rest;
  // At most two digits are let through, so std::stoi can neither fail nor overflow. A number such
  // as 99 passes and ends as the blank picture.
  if (number.empty() || number.size() > 2 || number.find_first_not_of("0123456789") != std::string::npos)
    return Image();
  return DrawToolbarPicture(std::stoi(number), disabled);
}

namespace {

using win::MenuTemplateItem;

// Moves command numbers into a range of their own, so that kCmdUndo, which is 0, differs from the
// 0 a dismissed menu returns.
constexpr unsigned Id(int command) { return kMenuCommandBase + static_cast<unsigned>(command); }

// The text after each tab is a label and binds no key. The ids must stay kMenuCommandBase plus the
// command, since the dialog subtracts the base to get back to it.
const win::MenuTemplate kNoteMenu{
    kNoteMenuName,
    {
        {Id(kCmdUndo), "&Undo\tCtrl+Z"},
        {0, "", MF_SEPARATOR},
        {Id(kCmdCut), "Cu&t\tCtrl+X"},
        {Id(kCmdCopy), "&Copy\tCtrl+C"},
        {Id(kCmdPaste), "&Paste\tCtrl+V"},
        {Id(kCmdClear), "Cle&ar"},
        {0, "", MF_SEPARATOR},
        {Id(kCmdSelectAll), "Se&lect All\tCtrl+A"},
        {0, "", MF_SEPARATOR},
        {Id(kCmdNormal), "&Normal"},
        {Id(kCmdFont), "&Font..."},
        {Id(kCmdParagraph), "Para&graph..."},
    }};
KORVEL_MENU_TEMPLATE(kNoteMenu);

}  // namespace

}  // namespace korvel::notes
