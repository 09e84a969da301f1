#pragma once
// The temperature icon of the notification area: the whole degrees of the last observation in
// small glyphs, a degree sign when it fits, and an age bar along the bottom row that fills red
// from the left, one pixel per age step.
#include <optional>
#include <string>

#include "platform/canvas/image.h"

namespace korvel::weather {

struct TemperatureIconStyle {
  int size = 16;             // the small-icon height: 16 or 12 (anything else draws 16)
  bool metric = false;       // Celsius (the second number of the report) instead of Fahrenheit
  bool transparent = false;  // coloured glyphs on a transparent icon instead of white on black
  bool ageBar = true;
  bool aged = false;         // the temperature is older than the red time-out
  int ageSteps = 0;          // red pixels of the age bar
  kv::canvas::ColorRef textColour = 0;        // glyphs of the transparent icon
  kv::canvas::ColorRef agedColour = 0x0000ff;  // ... once aged (red)
};

// The whole degrees to show for a temperature text ("35.1 F (1.7 C)"): the first number, or
// the second with metric, truncated toward zero; nothing when that number is missing or not
// made of digits, "-" and ".".
std::optional<int> IconTemperature(const std::string& temperature, bool metric);

// The icon's side for a small-icon height: 16 or 12.
int IconSide(int smallIconHeight);

// Draws the icon; without a temperature it is the "no temperature" icon (two dashes).
kv::canvas::Image DrawTemperatureIcon(const std::string& temperature,
                                      const TemperatureIconStyle& style);

}  // namespace korvel::weather
