/*
 * Holds the built-in table of dialog looks and copies one of them into the settings. NamedSchemes
 * hands out the table, and LoadNamedScheme takes a row's position in it as the scheme number,
 * spreading that row over the colour, packed and image groups of the caller's settings object. A
 * number outside the table takes a separate path back to plain system colours. Nothing is painted
 * here; the result is just the changed settings.
 */
#include "library/ui/schemes.h"

#include "library/settings/setting_paths.h"
#include "library/ui/appearance_scheme.h"

namespace korvel::ui {

const std::array<NamedScheme, kNamedSchemeCount>& NamedSchemes() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. A row's position is its scheme number, from 0 for Gray to 24 for Washers, so moving a
  // row changes what a number loads. The button colours run from white at the left corners to a
  // tint at the right ones. That tint equals the matte colour down to Burlap and differs from
  // Crumpled on: Droplets has 0xE9E9E9 for the matte and 0x808080 for the tint.
  static const std::array<NamedScheme, kNamedSchemeCount> schemes{{
      {"Gray", "schemes\\bg_gray.jpg", {0xDCDCDC, 0x000000, 0x000000, 0xFFFFFF, 0xDCDCDC, 0xFFFFFF, 0xDCDCDC}},
      {"Granite", "schemes\\bg_granite.jpg", {0xBBC4C0, 0x000000, 0x00FFFF, 0xFFFFFF, 0xBBC4C0, 0xFFFFFF, 0xBBC4C0}},
      {"Granite 2", "schemes\\bg_granite2.jpg", {0xBBC4C0, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xBBC4C0, 0xFFFFFF, 0xBBC4C0}},
      {"Grainy", "schemes\\bg_grainy.jpg", {0xBBC4C0, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xBBC4C0, 0xFFFFFF, 0xBBC4C0}},
      {"Pebble", "schemes\\bg_pebble.jpg", {0xDFCFA6, 0x000000, 0x00FFFF, 0xFFFFFF, 0xDFCFA6, 0xFFFFFF, 0xDFCFA6}},
      {"Dark blue", "schemes\\bg_dkblue.jpg", {0xFFFAF0, 0x000000, 0x000000, 0xFFFFFF, 0xFFFAF0, 0xFFFFFF, 0xFFFAF0}},
      {"Light blue", "schemes\\bg_ltblue.jpg", {0xFFFFDC, 0x000000, 0x000000, 0xFFFFFF, 0xFFFFDC, 0xFFFFFF, 0xFFFFDC}},
      {"Blue marble", "schemes\\bg_bluemarble.jpg", {0xFFE6E6, 0x000000, 0x00FFFF, 0xFFFFFF, 0xFFE6E6, 0xFFFFFF, 0xFFE6E6}},
      {"Blue-green", "schemes\\bg_bluegreen.jpg", {0xEBEBC8, 0x000000, 0x000000, 0xFFFFFF, 0xEBEBC8, 0xFFFFFF, 0xEBEBC8}},
      {"Green", "schemes\\bg_green.jpg", {0xE6FFE6, 0x000000, 0x000000, 0xFFFFFF, 0xE6FFE6, 0xFFFFFF, 0xE6FFE6}},
      {"Rose", "schemes\\bg_ltrose.jpg", {0xE6E6FF, 0x000000, 0x000000, 0xFFFFFF, 0xE6E6FF, 0xFFFFFF, 0xE6E6FF}},
      {"Pink", "schemes\\bg_pink.jpg", {0xC8BEFF, 0x000000, 0x000000, 0xFFFFFF, 0xC8BEFF, 0xFFFFFF, 0xC8BEFF}},
      {"Burl", "schemes\\bg_burl.jpg", {0xBED2FF, 0x000000, 0x00FFFF, 0xFFFFFF, 0xBED2FF, 0xFFFFFF, 0xBED2FF}},
      {"Burl 2", "schemes\\bg_ltburl.jpg", {0xACC2D2, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xACC2D2, 0xFFFFFF, 0xACC2D2}},
      {"Parchment", "schemes\\bg_parchment.jpg", {0xC0FFFF, 0x000000, 0x000000, 0xFFFFFF, 0xC0FFFF, 0xFFFFFF, 0xC0FFFF}},
      {"Brown", "schemes\\bg_brown.jpg", {0x98A2E7, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x98A2E7, 0xFFFFFF, 0x98A2E7}},
      {"Woodgrain", "schemes\\bg_wood.jpg", {0x8BA2D6, 0x000000, 0x00FFFF, 0xFFFFFF, 0x8BA2D6, 0xFFFFFF, 0x8BA2D6}},
      {"Burlap", "schemes\\bg_burlap.jpg", {0x95E7FB, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x95E7FB, 0xFFFFFF, 0x95E7FB}},
      {"Crumpled", "schemes\\bg_crumpled.jpg", {0xAAC697, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xAEC99C, 0xFFFFFF, 0xAEC99C}},
      {"Droplets", "schemes\\bg_droplets.jpg", {0xE9E9E9, 0x000000, 0x000000, 0xFFFFFF, 0x808080, 0xFFFFFF, 0x808080}},
      {"Dry mud", "schemes\\bg_drymud.jpg", {0xEFEFEF, 0x000000, 0x000000, 0xFFFFFF, 0xBEBEBE, 0xFFFFFF, 0xBEBEBE}},
      {"Golf ball", "schemes\\bg_dimples.jpg", {0xE4EDDE, 0x000000, 0x000000, 0xFFFFFF, 0xCDDEC2, 0xFFFFFF, 0xCDDEC2}},
      {"Rough blue", "schemes\\bg_roughblue.jpg", {0xE2DDAD, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFD362, 0xFFFFFF, 0xFFD362}},
      {"Rough gray", "schemes\\bg_roughgray.jpg", {0xDADADA, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x808080, 0xFFFFFF, 0x808080}},
      {"Washers", "schemes\\bg_washers.jpg", {0xFAF1E2, 0x000000, 0x000000, 0xFFFFFF, 0xFBEFC8, 0xFFFFFF, 0xFBEFC8}},
  }};
  return schemes;
}

void LoadNamedScheme(int index, SettingsGroups& settings) {
  ColorSettings& colors = settings.colors;
  // These are colour setting numbers. The order of buttons matters, because entry i receives
  // colours[3 + i]: 48 takes the top left corner and 51 the bottom right. The order of matte is
  // free, as its four entries receive one value.
  const int matte[4] = {kSchemeMatteColour, 81, 82, 83};
  const int buttons[4] = {48, 49, 50, 51};
  // Both -1 and 25 land here, so the table lookup further down is reached with 0 to 24 only.
  if (index < 0 || index >= kNamedSchemeCount) {
    // The text colours go to the system's button text, not its face: text in the colour of
    // its own background would not be seen.
    for (int c : {77, 78, 79, 80}) colors.Set(c, kSystemButtonFace);
    for (int i = 0; i < 4; ++i) {
      colors.Set(matte[i], kSystemButtonFace);
      colors.Set(buttons[i], kSystemButtonFace);
    }
    colors.Set(kSchemeBackTextColour, kSystemButtonText);
    colors.Set(kSchemeMatteTextColour, kSystemButtonText);
    colors.Set(kSchemeButtonTextColour, kSystemButtonText);
    // The fill kinds are reset along with the colours, since a scheme loaded earlier leaves the
    // background on kFillTile.
    settings.packed.Set(kSchemeBackKindSetting, kFillColor);
    settings.packed.Set(kSchemeMatteKindSetting, kFillColor);
    settings.images.Set(kSchemeImageSetting, "");
    settings.images.Set(kSchemeMatteImageSetting, "");
    return;
  }
  const NamedScheme& s = NamedSchemes()[index];
  // The two parts are joined as they are and image has no leading backslash, so ProgramDirectory
  // has to end in a separator.
  settings.images.Set(kSchemeImageSetting, ProgramDirectory() + s.image);
  settings.packed.Set(kSchemeBackKindSetting, kFillTile);
  for (int c : matte) colors.Set(c, s.colours[0]);
  settings.packed.Set(kSchemeMatteKindSetting, kFillColor);
  settings.images.Set(kSchemeMatteImageSetting, "");
  colors.Set(kSchemeBackTextColour, s.colours[1]);
  colors.Set(kSchemeMatteTextColour, s.colours[2]);
  for (int i = 0; i < 4; ++i) colors.Set(buttons[i], s.colours[3 + i]);
}

}  // namespace korvel::ui
