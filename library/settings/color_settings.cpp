#include "library/settings/color_settings.h"

#include "library/settings/fill_group_table.h"

namespace {

// The sticky-note title bars default to the system's caption colours; these are the colours of
// the standard Windows scheme, since there is no system to ask here.
constexpr ColorRef kSystemColor44 = 0xD1B499;  // active caption
constexpr ColorRef kSystemColor45 = 0xEAD1B9;  // gradient active caption
constexpr ColorRef kSystemColor46 = 0xDBCDBF;  // inactive caption
constexpr ColorRef kSystemColor47 = 0xF2E4D7;  // gradient inactive caption

constexpr ColorInfo kColors[ColorSettings::kCount] = {
    {"MonthName", 0xFFFF00, false},  // 0 
    {"TodayTile", 0x000000, true},  // 1 "Today tile color"; fill group base
    {"Background", 0x404080, true},  // 2 "Background matte"; fill group base
    {"UnusedTile", 0xC0C0C0, true},  // 3 "Off-month tile color"; fill group base
    {"DateNumber", 0x000000, false},  // 4 
    {"EventDate", 0x0000FF, false},  // 5 
    {"WeekdayName", 0x00FFFF, false},  // 6 
    {"EventLine", 0x000000, false},  // 7 
    {"TodayHeader", 0x0000FF, false},  // 8 
    {"TomorrowHeader", 0xFF0000, false},  // 9 
    {"OtherHeader", 0x008000, false},  // 10 
    {"EventBack", 0xE5FFFF, true},  // 11 "Events background"; fill group base
    {"DialogBack", 0xC0C0C0, true},  // 12 "Window background (if used)"; fill group base
    {"ButtonFace", 0xC0C0C0, true},  // 13 "Button face color"; fill group base
    {"ButtonText", 0x00FFFF, false},  // 14 
    {"TooltipText", 0x000000, false},  // 15 
    {"TooltipBack", 0xE5FFFF, true},  // 16 "Tooltip background color"; fill group base
    {"AlarmText", 0x000000, false},  // 17 
    {"AlarmBack", 0xE5FFFF, false},  // 18 
    {"InfoText", 0x000000, false},  // 19 
    {"InfoBack", 0xE5FFFF, true},  // 20 "Info background"; fill group base
    {"TodayDate", 0x000000, false},  // 21 
    {"UnusedDate", 0x808080, false},  // 22 
    {"Grid", 0xC0C0C0, true},  // 23 "Calendar border grid"
    {nullptr, 0x808080, true},  // 24 "Clock background"; fill group base
    {nullptr, 0x00FFFF, false},  // 25 
    {nullptr, 0x00FFFF, false},  // 26 
    {nullptr, 0x0000FF, false},  // 27 
    {nullptr, 0x000000, false},  // 28 
    {nullptr, 0xE5FFFF, true},  // 29 "Note background color"
    {nullptr, 0x000000, false},  // 30 
    {nullptr, 0xFFFFFF, false},  // 31 
    {nullptr, 0xFFFFFF, false},  // 32 
    {nullptr, 0xC0C0C0, true},  // 33 fill group base (scheme matte)
    {nullptr, 0x000000, true},  // 34 
    {nullptr, 0x000000, true},  // 35 
    {nullptr, 0xB0FFFF, true},  // 36 
    {nullptr, 0x000000, true},  // 37 
    {nullptr, 0x804000, true},  // 38 
    {nullptr, 0xFFFFFF, true},  // 39 
    {nullptr, 0xFFFF80, true},  // 40 
    {nullptr, 0x000000, true},  // 41 "Today tile border color"
    {nullptr, 0x000000, false},  // 42 
    {nullptr, 0xFFFFFF, false},  // 43 "Sticky note background color"
    {nullptr, kSystemColor44, false},  // 44 "Sticky note active title bar color", first of two (default: system active caption colour)
    {nullptr, kSystemColor45, false},  // 45 second colour of the active title bar (default: system gradient active caption colour)
    {nullptr, kSystemColor46, false},  // 46 "Sticky note inactive title bar color", first of two (default: system inactive caption colour)
    {nullptr, kSystemColor47, false},  // 47 second colour of the inactive title bar (default: system gradient inactive caption colour)
    {nullptr, 0xFFFFFF, true},  // 48 fill group base
    {nullptr, 0xC0C0C0, true},  // 49 corner 1 of the fill group of colour 48
    {nullptr, 0xC0C0C0, true},  // 50 corner 2 of the fill group of colour 48
    {nullptr, 0x808080, true},  // 51 corner 3 of the fill group of colour 48
    {nullptr, 0x404080, true},  // 52 corner 1 of the fill group of colour 2
    {nullptr, 0x404080, true},  // 53 corner 2 of the fill group of colour 2
    {nullptr, 0x000000, true},  // 54 corner 3 of the fill group of colour 2
    {nullptr, 0x000000, true},  // 55 corner 1 of the fill group of colour 12
    {nullptr, 0x000000, true},  // 56 corner 2 of the fill group of colour 12
    {nullptr, 0x000000, true},  // 57 corner 3 of the fill group of colour 12
    {nullptr, 0x000000, true},  // 58 corner 1 of the fill group of colour 24
    {nullptr, 0x000000, true},  // 59 corner 2 of the fill group of colour 24
    {nullptr, 0x000000, true},  // 60 corner 3 of the fill group of colour 24
    {nullptr, 0x000000, true},  // 61 corner 1 of the fill group of colour 13
    {nullptr, 0x000000, true},  // 62 corner 2 of the fill group of colour 13
    {nullptr, 0x000000, true},  // 63 corner 3 of the fill group of colour 13
    {nullptr, 0xFFFFFF, true},  // 64 "Tab frame background"; fill group base
    {nullptr, 0xFFFFFF, true},  // 65 corner 1 of the fill group of colour 64
    {nullptr, 0xFFFFFF, true},  // 66 corner 2 of the fill group of colour 64
    {nullptr, 0xFFFFFF, true},  // 67 corner 3 of the fill group of colour 64
    {nullptr, 0xFFFFFF, true},  // 68 corner 1 of the fill group of colour 11
    {nullptr, 0xFFFFFF, true},  // 69 corner 2 of the fill group of colour 11
    {nullptr, 0xFFFFFF, true},  // 70 corner 3 of the fill group of colour 11
    {nullptr, 0xFFFFFF, true},  // 71 corner 1 of the fill group of colour 20
    {nullptr, 0xFFFFFF, true},  // 72 corner 2 of the fill group of colour 20
    {nullptr, 0xFFFFFF, true},  // 73 corner 3 of the fill group of colour 20
    {nullptr, 0xFFFFFF, true},  // 74 corner 1 of the fill group of colour 16
    {nullptr, 0xFFFFFF, true},  // 75 corner 2 of the fill group of colour 16
    {nullptr, 0xFFFFFF, true},  // 76 corner 3 of the fill group of colour 16
    {nullptr, 0xC0C0C0, true},  // 77 fill group base
    {nullptr, 0xC0C0C0, true},  // 78 corner 1 of the fill group of colour 77
    {nullptr, 0xC0C0C0, true},  // 79 corner 2 of the fill group of colour 77
    {nullptr, 0xC0C0C0, true},  // 80 corner 3 of the fill group of colour 77
    {nullptr, 0xC0C0C0, true},  // 81 corner 1 of the fill group of colour 33
    {nullptr, 0xC0C0C0, true},  // 82 corner 2 of the fill group of colour 33
    {nullptr, 0xFFFFFF, true},  // 83 corner 3 of the fill group of colour 33
    {nullptr, 0xC0C0C0, true},  // 84 fill group base (astronomical calendar background)
    {nullptr, 0xC0C0C0, true},  // 85 corner 1 of the fill group of colour 84
    {nullptr, 0xC0C0C0, true},  // 86 corner 2 of the fill group of colour 84
    {nullptr, 0xC0C0C0, true},  // 87 corner 3 of the fill group of colour 84
    {nullptr, 0x000000, true},  // 88 
    {nullptr, 0xFFFF80, true},  // 89 
    {nullptr, 0xFFFFFF, true},  // 90 corner 1 of the fill group of colour 1
    {nullptr, 0xFFFFFF, true},  // 91 corner 2 of the fill group of colour 1
    {nullptr, 0xFFFFFF, true},  // 92 corner 3 of the fill group of colour 1
    {nullptr, 0xC0C0C0, true},  // 93 corner 1 of the fill group of colour 3
    {nullptr, 0xC0C0C0, true},  // 94 corner 2 of the fill group of colour 3
    {nullptr, 0xC0C0C0, true},  // 95 corner 3 of the fill group of colour 3
    {nullptr, 0x808080, true},  // 96 "Button border color (if used)"
    {nullptr, 0x000000, true},  // 97 "Edge color (flat style)"
};

}  // namespace

ColorSettings::ColorSettings() {
  SetCount(kCount);
  for (int i = 0; i < kCount; ++i) Put(i, kColors[i].defaultValue);
}

const ColorInfo& ColorSettings::Info(int i) { return kColors[(i >= 0 && i < kCount) ? i : 0]; }

std::string ColorSettings::DisplayName(int i) {
  const ColorInfo& c = Info(i);
  return c.name ? std::string(c.name) : "Color" + std::to_string(i);
}

std::string ColorSettings::Format() const {
  std::string out;
  out.reserve(6 * kCount);
  for (int i = 0; i < kCount; ++i) out += FormatColor(Get(i));
  return out;
}

std::string ColorSettings::FormatTheme() const {
  std::string out;
  for (int i = 0; i < kCount; ++i)
    if (kColors[i].theme) out += FormatColor(Get(i));
  return out;
}

void ColorSettings::ParseWalk(std::string_view text, bool themeOnly) {
  if (themeOnly) ClearChanged();
  size_t cursor = 0;
  bool failed = false;
  for (int i = 0; i < kCount; ++i) {
    if (themeOnly && !kColors[i].theme) continue;
    std::optional<ColorRef> v;
    if (!failed) v = ParseColor(cursor < text.size() ? text.substr(cursor) : std::string_view());
    if (!v) {
      failed = true;
      // Every base precedes its corners, so the base already holds its final value here.
      const int base = FillGroupTable::BaseOfCorner(i);
      v = base >= 0 ? Get(base) : kColors[i].defaultValue;
    }
    if (themeOnly || Get(i) != *v) Set(i, *v);
    cursor += 6;
  }
}

void ColorSettings::Parse(std::string_view text) {
  // No "Main" at all is a missing key, which gives the defaults; a string cut short falls back
  // as a theme's does.
  if (text.empty()) {
    for (int i = 0; i < kCount; ++i)
      if (Get(i) != kColors[i].defaultValue) Set(i, kColors[i].defaultValue);
    return;
  }
  ParseWalk(text, false);
}
void ColorSettings::ParseTheme(std::string_view text) { ParseWalk(text, true); }

ExtraColors::ExtraColors(int count, std::string keyName) : key_(std::move(keyName)) {
  SetCount(count);
  for (int i = 0; i < count; ++i) Put(i, kDefault);
}

std::string ExtraColors::Format() const {
  std::string out;
  for (int i = 0; i < Count(); ++i) out += FormatColor(Get(i));
  return out;
}

void ExtraColors::Parse(std::string_view text) {
  bool failed = false;
  for (int i = 0; i < Count(); ++i) {
    const size_t at = static_cast<size_t>(6 * i);
    std::optional<ColorRef> v;
    if (!failed) v = ParseColor(at < text.size() ? text.substr(at) : std::string_view());
    if (!v) failed = true;
    Set(i, v ? *v : kDefault);
  }
}
