#pragma once
// A background: a plain colour, a four-corner gradient or a picture in one of five placements.
// In the settings a fill is spread over its fill group: the corners are colours, the kind a
// packed setting and the picture an image setting.
#include <array>
#include <string>

#include "library/settings/color_settings.h"
#include "library/settings/packed_settings.h"
#include "library/settings/string_tables.h"

enum FillKind : int {
  kFillColor = 0,      // plain when all four corners are equal, else a gradient
  kFillStretch = 1,
  kFillTile = 2,
  kFillFitWidth = 3,
  kFillFitHeight = 4,
  kFillSingle = 5,
  kFillAuto = 6,       // fit width or height, whichever shows the whole picture; previews only
};

struct BackgroundFill {
  bool valid = false;
  // Corner 0 top left, 1 top right, 2 bottom left, 3 bottom right.
  std::array<ColorRef, 4> corners{};
  int kind = kFillColor;
  std::string image;  // at most 260 characters

  static constexpr size_t kMaxImage = 260;

  bool IsGradient() const {
    return kind == kFillColor && !(corners[0] == corners[1] && corners[0] == corners[2] && corners[0] == corners[3]);
  }
  bool operator==(const BackgroundFill&) const = default;
};

// The fill of the group whose base colour is baseColour (any colour: one without a group is a
// plain fill of itself).
BackgroundFill LoadFillFromSettings(int baseColour, const ColorSettings& colors, const PackedSettings& packed,
                                    const ImageSettings& images);
// Spreads a valid fill back over its group; kind and image only where the group has them.  A
// kind outside 0 to 5 (the automatic placement) leaves the stored kind as it was.
void StoreFillToSettings(int baseColour, const BackgroundFill& fill, ColorSettings& colors, PackedSettings& packed,
                         ImageSettings& images);

// A weekday tile's fill: its four corners from the weekday colours, no picture.
BackgroundFill WeekdayFill(const WeekdayColors& colors, int weekday);
