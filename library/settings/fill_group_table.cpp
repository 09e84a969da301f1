/*
 * Links each base colour with its three further corners and its fill settings through one constant
 * table, which Lookup scans by base and BaseOfCorner by corner.
 */
#include "library/settings/fill_group_table.h"

namespace {
constexpr std::array<FillGroup, FillGroupTable::kCount> kRows = {{
    {1, {90, 91, 92}, -1, -1},
    {2, {52, 53, 54}, 91, 7},
    {3, {93, 94, 95}, -1, -1},
    {11, {68, 69, 70}, 89, 5},
    {12, {55, 56, 57}, 6, 0},
    {13, {61, 62, 63}, -1, -1},
    {16, {74, 75, 76}, -1, -1},
    {20, {71, 72, 73}, 90, 6},
    {24, {58, 59, 60}, 92, 8},
    {33, {81, 82, 83}, 96, 9},
    {48, {49, 50, 51}, -1, -1},
    {64, {65, 66, 67}, -1, -1},
    {77, {78, 79, 80}, -1, -1},
    {84, {85, 86, 87}, 84, 4},
}};
}  // namespace

const std::array<FillGroup, FillGroupTable::kCount>& FillGroupTable::Rows() { return kRows; }

FillGroup FillGroupTable::Lookup(int baseColour) {
  for (const FillGroup& g : kRows)
    if (g.base == baseColour) return g;
  // Colour 5, for instance, gives 5 for all four corners, so a gradient drawn from it is flat.
  return FillGroup{baseColour, {baseColour, baseColour, baseColour}, -1, -1};
}

int FillGroupTable::BaseOfCorner(int colour) {
  for (const FillGroup& g : kRows)
    for (int c : g.corners)
      if (c == colour) return g.base;
  // A base colour ends here too: 53 gives 2, but 2 itself gives -1.
  return -1;
}
