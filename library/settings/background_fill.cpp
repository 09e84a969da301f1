/*
 * Gathers a background that the settings keep in several tables into one BackgroundFill, and
 * spreads it out again. The fill group found for the base colour index names the entries of the
 * other three corners and the settings for kind and picture, where a negative index means the
 * group has none.
 */
#include "library/settings/background_fill.h"

#include "library/settings/fill_group_table.h"

BackgroundFill LoadFillFromSettings(int base, const ColorSettings& colors, const PackedSettings& packed,
                                    const ImageSettings& images) {
  const FillGroup g = FillGroupTable::Lookup(base);
  BackgroundFill f;
  f.valid = true;
  f.corners = {colors.Get(base), colors.Get(g.corners[0]), colors.Get(g.corners[1]), colors.Get(g.corners[2])};
  if (g.fillKindSetting >= 0) {
    f.kind = packed.Get(g.fillKindSetting);
    // A longer stored path is cut to kMaxImage characters.
    if (g.imageSetting >= 0) f.image = images.Get(g.imageSetting).substr(0, BackgroundFill::kMaxImage);
  }
  return f;
}

void StoreFillToSettings(int base, const BackgroundFill& fill, ColorSettings& colors, PackedSettings& packed,
                         ImageSettings& images) {
  // A default-constructed fill is not valid, so it cannot overwrite the group with black corners.
  if (!fill.valid) return;
  const FillGroup g = FillGroupTable::Lookup(base);
  const int indexes[4] = {base, g.corners[0], g.corners[1], g.corners[2]};
  for (int c = 0; c < 4; ++c)
    if (colors.Get(indexes[c]) != fill.corners[static_cast<size_t>(c)]) colors.Set(indexes[c], fill.corners[static_cast<size_t>(c)]);
  // The automatic placement is for previews only and is never stored; nor is a kind the
  // setting cannot hold.
  const bool storable = fill.kind >= kFillColor && fill.kind <= kFillSingle;
  if (g.fillKindSetting >= 0 && storable && packed.Get(g.fillKindSetting) != fill.kind)
    packed.Set(g.fillKindSetting, fill.kind);
  if (g.imageSetting >= 0 && images.Get(g.imageSetting) != fill.image) images.Set(g.imageSetting, fill.image);
}

BackgroundFill WeekdayFill(const WeekdayColors& colors, int weekday) {
  BackgroundFill f;
  f.valid = true;
  // Weekday 3, for example, reads entries 3, 10, 17 and 24.
  for (int c = 0; c < 4; ++c) f.corners[static_cast<size_t>(c)] = colors.Get(WeekdayColors::Entry(c, weekday));
  return f;
}
