#pragma once
// The state of a rich-edit control, beside its window's state (window_state.h): the document,
// the selection, the format of text typed next, the undo levels and the look.  The control's
// messages (rich_edit.cpp) change it; a real-window backend mirrors it and hands user edits back.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/rtf/document.h"
#include "platform/windows/types.h"

namespace korvel::win {

struct c_RichEditState {
  rtf::Document document;
  rtf::CharFormat defaultFormat;  // SCF_DEFAULT: text of an empty control, header-less RTF
  long anchor = 0, caret = 0;     // the selection, from anchor to caret
  std::optional<rtf::CharFormat> typingFormat;  // set on an empty selection, until it moves
  bool modified = false;
  struct Level {
    rtf::Document document;
    long anchor = 0, caret = 0;
  };
  std::vector<Level> undo;
  DWORD eventMask = 0;
  int leftMargin = 0, rightMargin = 0;  // pixels
  bool systemBackground = true;
  COLORREF background = 0;

  long SelectionStart() const { return anchor < caret ? anchor : caret; }
  long SelectionEnd() const { return anchor < caret ? caret : anchor; }
};

// The state of a rich-edit control (made on first use), or null for another window.
c_RichEditState* RichEditState(HWND window);

// A real-window backend hands back what the user did in its widget, which shows it already:
// the edited document (one undo level; modified; EN_CHANGE when the mask asks) and the new
// selection (EN_SELCHANGE when it moved and the mask asks).
void RichEditEdited(HWND window, rtf::Document document);
void RichEditSelected(HWND window, long anchor, long caret);

}  // namespace korvel::win
