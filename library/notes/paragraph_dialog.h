#pragma once
// The paragraph dialog ("DLG_NOTEPARAGRAPH", "Korvel - Paragraph Style") of the note editor:
// indents, tab stop spacing, line spacing and the space after the selected paragraphs, their
// alignment and bullet.  Lengths are kept in twips as the paragraphs hold them and shown in
// inches or centimetres with "%1.2f"; a field the user does not type in is never parsed back,
// so a length nobody edited keeps its stored value exactly.  A field the selected paragraphs
// hold with different values shows empty and is applied only when typed.
#include <array>
#include <optional>
#include <string>

#include "platform/windows/window.h"

namespace korvel::notes {

// The lengths as the dialog shows them: twips (1/1440 inch) in inches or centimetres (inches
// times 2.54), "%1.2f".
std::string FormatLength(int twips, bool centimetres);
// A typed length in twips; nullopt for text that is no number.
std::optional<int> ParseLength(const std::string& text, bool centimetres);

// The six values of the defaults button, in the order of the real settings they come from:
// first line indent, left indent, right indent, tab stop spacing (inches), line spacing (lines),
// space after (inches).
using ParagraphDefaults = std::array<double, 6>;

// Shows the dialog for the selection of the rich-edit control editor; on OK applies what the
// user set to each selected paragraph.  units is 0 for inches, 1 for centimetres (packed setting
// 79); it takes the user's last choice.  True on OK.
bool RunParagraphDialog(HWND owner, HWND editor, const ParagraphDefaults& defaults, int& units);

// Control ids.
constexpr int kParaInches = 301, kParaCentimetres = 302, kParaFirstIndent = 303, kParaLeftIndent = 304,
              kParaRightIndent = 305, kParaTabSpacing = 306, kParaLineSpacing = 307, kParaSpaceAfter = 308,
              kParaLeft = 309, kParaCenter = 310, kParaRight = 311, kParaBullet = 312, kParaDefaults = 313;

}  // namespace korvel::notes
