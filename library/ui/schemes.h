#pragma once
// The named dialog schemes of the "Dialog Appearance" dialog ("Pre-defined color schemes"):
// each a tiled background picture below the program directory and seven colours.
#include <array>
#include <string>

#include "library/settings/settings_file.h"

namespace korvel::ui {

struct NamedScheme {
  const char* name;   // "Gray"
  const char* image;  // "schemes\bg_gray.jpg", below the program directory
  // 0 the matte (all four corners), 1 the background text, 2 the matte text, 3 to 6 the button
  // corners (top left, top right, bottom left, bottom right).
  std::array<ColorRef, 7> colours;
};

constexpr int kNamedSchemeCount = 25;
const std::array<NamedScheme, kNamedSchemeCount>& NamedSchemes();

// The system's button-face and button-text colours, which "no scheme" falls back to.
constexpr ColorRef kSystemButtonFace = 0xF0F0F0;
constexpr ColorRef kSystemButtonText = 0x000000;

// Loads scheme index into the settings: a tiled background picture, a plain matte and the
// scheme's text and button colours.  Any index outside the table loads no scheme: every fill
// colour becomes the system button face, the texts the system button text, and the pictures go.
void LoadNamedScheme(int index, SettingsGroups& settings);

}  // namespace korvel::ui
