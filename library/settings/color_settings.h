#pragma once
// The calendar's colours: the 98 main colours ([Colors] "Main"), the 16 custom colours of the
// colour chooser ("Custom") and the 28 weekday tile colours ("Weekdays"), each "%06x".
#include <string>
#include <string_view>

#include "library/settings/font_spec.h"
#include "library/settings/settings_array.h"

struct ColorInfo {
  const char* name;  // the system's name, nullptr for colours without one
  ColorRef defaultValue;
  bool theme;
};

class ColorSettings : public SettingsArray<ColorRef> {
 public:
  enum Index : int {
    MonthName = 0, TodayTile = 1, Background = 2, UnusedTile = 3, DateNumber = 4, EventDate = 5,
    WeekdayName = 6, EventLine = 7, TodayHeader = 8, TomorrowHeader = 9, OtherHeader = 10,
    EventBack = 11, DialogBack = 12, ButtonFace = 13, ButtonText = 14, TooltipText = 15,
    TooltipBack = 16, AlarmText = 17, AlarmBack = 18, InfoText = 19, InfoBack = 20,
    TodayDate = 21, UnusedDate = 22, Grid = 23,
  };
  static constexpr int kCount = 98;

  ColorSettings();
  static const ColorInfo& Info(int i);
  static std::string DisplayName(int i);  // its name, or "Color<i>"

  std::string Format() const;       // all 98, 588 characters
  std::string FormatTheme() const;  // the theme colours only
  // Full string: colours are taken while six hex digits are there; from the first failure on,
  // a fill-group corner takes its group's base colour and any other colour its default.  An
  // empty string (no key) gives every default.
  void Parse(std::string_view text);
  // A theme's "Colors": flags cleared, the cursor moves six characters per theme colour
  // whatever happens, the same fallback from the first failure on.
  void ParseTheme(std::string_view text);

 private:
  void ParseWalk(std::string_view text, bool themeOnly);
};

// An extra colour array: every entry defaults to white and is stored under the array's key.
class ExtraColors : public SettingsArray<ColorRef> {
 public:
  ExtraColors(int count, std::string keyName);
  const std::string& KeyName() const { return key_; }
  void SetKeyName(std::string key) { key_ = std::move(key); }

  std::string Format() const;
  // Entries are flagged and read in order; from the first failure on, every entry is white.
  void Parse(std::string_view text);

  // Values and the key name.
  bool CopyFrom(const ExtraColors& source) {
    key_ = source.key_;
    return SettingsArray<ColorRef>::CopyFrom(source);
  }

  static constexpr ColorRef kDefault = 0xFFFFFF;

 private:
  std::string key_;
};

class CustomColors : public ExtraColors {
 public:
  static constexpr int kCount = 16;
  CustomColors() : ExtraColors(kCount, "Custom") {}
};

// Entry corner * 7 + weekday (0 Sunday .. 6 Saturday); corner 0 is the tile's plain colour.
class WeekdayColors : public ExtraColors {
 public:
  static constexpr int kCount = 28;
  WeekdayColors() : ExtraColors(kCount, "Weekdays") {}
  static int Entry(int corner, int weekday) { return corner * 7 + weekday; }
};
