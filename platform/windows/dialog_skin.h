#pragma once
// The process's dialog skin: one painter that gives every dialog the same look (background,
// text colours, owner-drawn button faces, the dialog font).  The library sets it; the backends
// ask it while they draw.  Without a skin every dialog keeps the toolkit's own look.
#include "platform/windows/messages.h"
#include "platform/windows/types.h"

namespace kv::canvas {
class Canvas;
struct FontFace;
}

namespace korvel::win {

class c_DialogSkin {
 public:
  virtual ~c_DialogSkin() = default;
  // Paints the client area of a dialog (top-level or child); false leaves the toolkit's own.
  virtual bool PaintBackground(HWND dialog, kv::canvas::Canvas& canvas, const RECT& client) = 0;
  // The colour of a static text, check box, radio button or group box caption; false: default.
  virtual bool TextColour(HWND control, COLORREF& colour) = 0;
  // Paints an owner-drawn push button's face before its dialog is asked to paint it.  Returns
  // whether the face is complete (the dialog may still paint over it).
  virtual bool PaintButton(const DRAWITEMSTRUCT& item) = 0;
  // The font of the dialog's controls; false: the toolkit's.
  virtual bool DialogFont(HWND dialog, kv::canvas::FontFace& font) = 0;
};

// Sets the skin (null: none) and returns the previous one.  The skin must outlive its use.
c_DialogSkin* SetDialogSkin(c_DialogSkin* skin);
c_DialogSkin* DialogSkin();

}  // namespace korvel::win
