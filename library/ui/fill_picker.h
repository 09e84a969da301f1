#pragma once
// The fill picker ("DLG_QUADGRADIENT", "Select Background"): a plain colour, a four-corner
// gradient or a picture in one of five placements, with a sample of the result.
#include "library/settings/background_fill.h"
#include "platform/windows/window.h"

namespace korvel::ui {

struct FillPickerOptions {
  bool imageAllowed = true;
  // The display's colours (host context): 16 or fewer gives the plain colour chooser instead,
  // and pictures are offered only above 256.
  long displayColors = 1 << 24;
  COLORREF* customColors = nullptr;  // the chooser's 16 custom colours, or null
};

// Edits fill's corners, kind and picture; false (fill unchanged) on cancel.
bool PickFill(HWND owner, BackgroundFill& fill, const FillPickerOptions& options);

// Control ids of "DLG_QUADGRADIENT".
constexpr int kFillKindList = 101, kFillSample = 102, kFillCornerTopLeft = 111, kFillCornerTopRight = 112,
              kFillCornerBottomLeft = 113, kFillCornerBottomRight = 114, kFillCopy = 120,
              kFillCopyFrom = 121, kFillCopyToFirst = 122,  // 122..125, the corners in order
              kFillFlipHorizontal = 130, kFillFlipVertical = 131, kFillImagePath = 140, kFillGo = 141,
              kFillBrowse = 142, kFillPlacement = 143, kFillImageLabel = 144, kFillPlacementLabel = 145,
              kFillCorners = 146;

}  // namespace korvel::ui
