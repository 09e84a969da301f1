#pragma once
// The fourteen colours that can be drawn as a four-corner gradient or a picture: for each base
// colour (corner 0), its three further corner colours, the packed setting that holds its fill
// kind and the image setting that holds its picture.
#include <array>

struct FillGroup {
  int base;                    // colour index of corner 0
  std::array<int, 3> corners;  // colour indexes of corners 1, 2 and 3
  int fillKindSetting;         // packed setting index, -1 when the group has none
  int imageSetting;            // image setting index, -1 when the group has none
};

class FillGroupTable {
 public:
  static constexpr int kCount = 14;
  static const std::array<FillGroup, kCount>& Rows();
  // The row of a base colour; a colour that is no row's base gives its own index for all four
  // corners and no fill-kind or image setting.
  static FillGroup Lookup(int baseColour);
  // The base colour of the group a colour is corner 1, 2 or 3 of; -1 for any other colour.
  static int BaseOfCorner(int colour);
};
