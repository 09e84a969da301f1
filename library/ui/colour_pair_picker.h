#pragma once
// The two-colour picker ("DLG_PICKGRADIENT", "Select Colors"): "Left Color" and "Right Color"
// over a strip that shades from one to the other.
#include "platform/windows/window.h"

namespace korvel::ui {

// False (both unchanged) on cancel.
bool PickColourPair(HWND owner, COLORREF& left, COLORREF& right, COLORREF* customColors = nullptr);

constexpr int kPairLeft = 201, kPairRight = 202, kPairSample = 203;

}  // namespace korvel::ui
