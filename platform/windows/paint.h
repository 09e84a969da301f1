#pragma once
// Owner drawing: a device context of our window layer is a drawing canvas (platform/canvas),
// set up for the item's rectangle by the backend (a window's cairo context, or an image).
#include "platform/windows/messages.h"
#include "platform/windows/types.h"

namespace kv::canvas {
class Canvas;
}

namespace korvel::win {

inline kv::canvas::Canvas* CanvasOf(HDC dc) { return reinterpret_cast<kv::canvas::Canvas*>(dc); }
inline HDC DcOf(kv::canvas::Canvas* canvas) { return reinterpret_cast<HDC>(canvas); }

// Asks the parent of an owner-drawn control (button, list or combo row) to paint it on canvas:
// WM_DRAWITEM with the item, its state (ODS_ flags) and rectangle.  False when the parent did
// not paint it.
bool PaintOwnerDrawn(HWND control, kv::canvas::Canvas& canvas, int item, UINT state,
                     const RECT& rect);
// Whether the control is painted by its dialog.
bool IsOwnerDrawn(HWND control);

}  // namespace korvel::win
