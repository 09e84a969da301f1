#pragma once
// The 14 real numbers ([General] "Floats"): each double's eight bytes, lowest address first,
// as two lower-case hex digits each, 224 characters in all.
#include <string>
#include <string_view>

#include "library/settings/settings_array.h"

class RealSettings : public SettingsArray<double> {
 public:
  static constexpr int kCount = 14;
  static constexpr int kStringLength = 16 * kCount;
  static constexpr double kNotSet = -99999.0;  // latitude and longitude not given
  enum Index : int { Latitude = 0, Longitude = 1, DailyNoteParagraph = 2, StickyNoteParagraph = 8 };

  RealSettings();
  static double DefaultValue(int i);

  std::string Format() const;
  // Values are taken while sixteen hex digits are there; from the first value that is cut
  // short or malformed, every value takes its default.  Flags are set where a value changed.
  void Parse(std::string_view text);

  static std::string FormatValue(double value);
  static bool ParseValue(std::string_view text, double& value);
};
