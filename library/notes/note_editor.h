#pragma once
// The note editor's commands: the sixteen toolbar buttons and the context menu "MNU_NOTE", each
// a standard rich-edit operation on the editor's selection, and the toolbar's pictures (drawn
// here, normal and disabled; tools/make_bitmaps writes them to data/bitmaps/).
#include <string>
#include <vector>

#include "library/notes/paragraph_dialog.h"
#include "library/settings/font_spec.h"
#include "platform/canvas/image.h"
#include "platform/windows/window.h"

namespace korvel::notes {

// The commands, the toolbar's sixteen in its order first.
enum NoteCommand : int {
  kCmdUndo, kCmdCut, kCmdCopy, kCmdPaste, kCmdFont, kCmdParagraph, kCmdColour, kCmdNormal, kCmdBold,
  kCmdItalic, kCmdUnderline, kCmdStrike, kCmdAlignLeft, kCmdAlignRight, kCmdAlignCenter, kCmdBullet,
  kCmdClear, kCmdSelectAll,
};
constexpr int kToolbarButtons = 16;

// What the commands need besides the editor: the choosers' background, the custom colours,
// the paragraph dialog's defaults and units.
struct EditorContext {
  COLORREF background = 0x00E5FFFF;
  COLORREF* customColors = nullptr;  // 16
  ParagraphDefaults paragraphDefaults{0, 0, 0, 0.5, 1.0, 0};
  int* units = nullptr;  // packed setting 79: 0 inches, 1 centimetres
};

// Runs a command on the editor (owner owns the choosers it opens).  False when it did nothing.
bool RunNoteCommand(HWND owner, HWND editor, int command, EditorContext& context);

// Whether a command is on for the selection (bold to strikethrough, the alignments, the
// bullet): the toolbar shows it pressed.
bool NoteCommandIsOn(HWND editor, int command);

// The editor's default character format from a font record (face, size, effects, colour).
void SetEditorDefaultFont(HWND editor, const FontSpec& font);

// The toolbar's pictures, 16 by 16 pixels, of the first sixteen commands.
kv::canvas::Image DrawToolbarPicture(int command, bool disabled);
// "BMP_NOTETOOL_<n>" and "BMP_NOTETOOL_<n>_D", for the bitmap tool.
std::vector<std::string> ToolbarPictureNames();
kv::canvas::Image DrawToolbarPictureNamed(const std::string& name);

// The context menu's template name and its command ids (kMenuCommandBase + command).
inline constexpr const char* kNoteMenuName = "MNU_NOTE";
constexpr unsigned kMenuCommandBase = 41000;

}  // namespace korvel::notes
