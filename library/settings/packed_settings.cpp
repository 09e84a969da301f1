/*
 * Stores small integers in one string without separators, where a value is found only by adding up
 * the widths of the fields before it. The constant table gives each field its width, print format,
 * default and theme membership, and the other functions work from it. FormatField brings a value
 * into the range its column can hold before printing, and ParseField reads exactly one column
 * back. Format and FormatTheme join the columns in table order, and ParseWalk reads either kind of
 * string in that same order, so writer and reader must agree on the table.
 */
#include "library/settings/packed_settings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// A row's position is both its index in the Field enum and its place in the string. Inserting a
// row, changing a width or switching a theme flag moves every later column, so strings already
// stored would be misread; kStringLength must also stay the sum of the widths. Each format must
// print exactly width characters for values in range. The defaults start with 00, 07 and 2d, so a
// full string begins 00072d and field 3 is its seventh character.
constexpr PackedField kFields[PackedSettings::kCount] = {
    {"DefCategory", 2, "%02d", 0, false},  // 0
    {"LookAhead", 2, "%02d", 7, false},  // 1
    {"BulletChar", 2, "%02x", 45, true},  // 2
    {"UseTray", 1, "%1d", 0, false},  // 3
    {"HideTitle", 1, "%1d", 0, false},  // 4
    {"UseSound", 1, "%1d", 0, true},  // 5
    {"TileBitmap", 1, "%1d", 1, true},  // 6
    {"UseBitmap", 1, "%1d", 1, false},  // 7
    {"MinOnClose", 1, "%1d", 0, false},  // 8
    {"AltLayout", 1, "%1d", 1, true},  // 9
    {"PopupAt12", 1, "%1d", 2, false},  // 10
    {"EventLines", 2, "%02d", 4, true},  // 11
    {"Decorations", 1, "%1d", 1, true},  // 12
    {"StartClosed", 1, "%1d", 0, false},  // 13
    {"AutoPurge", 1, "%1d", 0, false},  // 14
    {"ButtonStyle", 1, "%1d", 3, true},  // 15
    {"UseTooltips", 1, "%1d", 1, false},  // 16
    {"TooltipDelay", 8, "%08x", 1000, false},  // 17
    {"Backup", 1, "%1d", 1, false},  // 18
    {"FrameStyle", 1, "%1d", 2, true},  // 19
    {"Minimal", 1, "%1d", 0, true},  // 20
    {"SnoozeTime", 3, "%03d", 5, false},  // 21
    {"MinimalLogo", 1, "%1d", 0, true},  // 22
    {"MonthView", 1, "%1d", 0, false},  // 23
    {"SmallFonts", 1, "%1d", 1, false},  // 24
    {"AlarmOnTop", 1, "%1d", 1, false},  // 25
    {nullptr, 3, "%+03d", 0, false},  // 26
    {nullptr, 3, "%+03d", 0, false},  // 27
    {"TrayDate", 1, "%1d", 0, false},  // 28
    {"ShowAllTiles", 1, "%1d", 0, true},  // 29
    {"EventIndent", 2, "%02d", 10, true},  // 30
    {"EventSpacing", 1, "%1d", 1, true},  // 31
    {"AppTooltips", 1, "%1d", 0, false},  // 32
    {"LineSpacing", 2, "%02d", 4, true},  // 33
    {"3dTiles", 1, "%1d", 2, true},  // 34
    {"OuterEdge", 1, "%1d", 1, true},  // 35
    {"MoonPhases", 1, "%1d", 7, true},  // 36
    {"MoonOffsetX", 3, "%+03d", 0, true},  // 37
    {"MoonOffsetY", 3, "%+03d", 0, true},  // 38
    {"MoonSize", 1, "%1d", 1, true},  // 39
    {"MoonAnchor", 1, "%1d", 3, true},  // 40
    {"DateTextAnchor", 1, "%1d", 1, true},  // 41
    {"GroupTextAnchor", 1, "%1d", 9, true},  // 42
    {"ShowClock", 1, "%1d", 1, true},  // 43
    {"ClockFrame", 1, "%1d", 1, true},  // 44
    {"DayTileSize", 2, "%02x", 35, true},  // 45
    {"EventsWidth", 3, "%03x", 300, true},  // 46
    {"BorderWidth", 2, "%02d", 10, true},  // 47
    {"WeekdayNames", 1, "%1d", 1, true},  // 48
    {"TitleHeight", 2, "%02d", 55, true},  // 49
    {"WeekdayHeight", 2, "%02d", 35, true},  // 50
    {nullptr, 1, "%1x", 9, false},  // 51
    {nullptr, 8, "%08x", -1, false},  // 52
    {nullptr, 8, "%08x", -1, false},  // 53
    {"MinTabWidth", 3, "%03d", 80, true},  // 54
    {"TabHeight", 3, "%03d", 23, true},  // 55
    {nullptr, 1, "%1d", 1, false},  // 56
    {"InfoSeparators", 1, "%1d", 1, false},  // 57
    {nullptr, 2, "%02d", 0, true},  // 58
    {"TodayTileStyle", 1, "%1d", 1, true},  // 59
    {"WindowColorScrollbar", 1, "%1d", 0, true},  // 60
    {"ScrollArrows", 1, "%1d", 0, true},  // 61
    {"AltDateIcons", 1, "%1d", 0, true},  // 62
    {"MainOnTop", 1, "%1d", 0, false},  // 63
    {"ButtonWidth", 3, "%03d", 48, true},  // 64
    {"ButtonHeight", 2, "%02d", 24, true},  // 65
    {"NoteTitleGap", 2, "%02d", 0, true},  // 66
    {nullptr, 1, "%1d", 2, true},  // 67
    {nullptr, 1, "%1d", 0, true},  // 68
    {nullptr, 1, "%1d", 2, true},  // 69
    {nullptr, 1, "%1d", 1, true},  // 70
    {nullptr, 1, "%1d", 0, true},  // 71
    {nullptr, 1, "%1x", 11, false},  // 72
    {"ThickTodayBorder", 1, "%1d", 0, true},  // 73
    {"NoteWidth", 3, "%03x", 240, false},  // 74
    {"NoteHeight", 3, "%03x", 240, false},  // 75
    {"MissedAlarms", 1, "%1d", 1, false},  // 76
    {nullptr, 1, "%1d", 0, false},  // 77
    {nullptr, 1, "%1d", 0, false},  // 78
    {"NoteUnits", 1, "%1d", 0, false},  // 79
    {"BypassNoteSetup", 1, "%1x", 0, false},  // 80
    {nullptr, 1, "%1d", 0, false},  // 81
    {nullptr, 1, "%1d", 0, false},  // 82
    {"DockNotes", 1, "%1d", 1, false},  // 83
    {"AstroFill", 1, "%1d", 1, true},  // 84
    {nullptr, 1, "%1d", 1, true},  // 85
    {"InvertPressed", 1, "%1d", 1, true},  // 86
    {"EmailMode", 1, "%1d", 0, false},  // 87
    {"TabFrame", 1, "%1d", 0, true},  // 88
    {"EventsFill", 1, "%1d", 0, true},  // 89
    {"InfoFill", 1, "%1d", 0, true},  // 90
    {"MatteFill", 1, "%1d", 0, true},  // 91
    {"ClockFill", 1, "%1d", 0, true},  // 92
    {"ThemeCycleOrder", 1, "%1d", 0, false},  // 93
    {nullptr, 1, "%1d", 0, false},  // 94
    {nullptr, 1, "%1d", 0, true},  // 95
    {"SchemeMatteFill", 1, "%1d", 0, true},  // 96
    {nullptr, 2, "%02d", 0, false},  // 97
    {nullptr, 2, "%02d", 0, false},  // 98
    {nullptr, 2, "%02d", 0, false},  // 99
    {nullptr, 1, "%1d", 1, false},  // 100
    {nullptr, 1, "%1d", 1, false},  // 101
    {nullptr, 1, "%1d", 1, false},  // 102
    {nullptr, 1, "%1d", 1, false},  // 103
    {nullptr, 1, "%1d", 1, false},  // 104
    {nullptr, 1, "%1d", 1, false},  // 105
    {"WeekNumbers", 1, "%1d", 0, false},  // 106
    {nullptr, 1, "%1d", 0, false},  // 107
    {"FirstWeekDay", 1, "%1d", 0, false},  // 108
    {"InfoLineSpacing", 1, "%1d", 4, true},  // 109
    {"BulletIconIndex", 3, "%03x", 0, true},  // 110
    {"EventIconOffset", 3, "%+03d", 0, true},  // 111
    {"TooltipIconOffset", 3, "%+03d", 0, true},  // 112
    {"SyncPartnership", 8, "%08x", 0, false},  // 113
    {"UserButtonAction", 2, "%02d", 12, false},  // 114
    {"LogoButtonAction", 2, "%02d", 11, false},  // 115
    {"RedTodayDate", 1, "%1d", 0, false},  // 116
    {"TooltipLineSpacing", 2, "%02d", 4, true},  // 117
    {"EdgeStyle", 1, "%1d", 0, true},  // 118
    {"LeftDecorAction", 2, "%02d", 10, false},  // 119
    {"RightDecorAction", 2, "%02d", 7, false},  // 120
    {"ButtonBackground", 1, "%1d", -1, true},  // 121
    {"PopupButtons", 1, "%1d", 1, true},  // 122
    {"PopupAltFont", 1, "%1d", 0, true},  // 123
    {"AlarmLead", 2, "%02d", 0, false},  // 124
    {"ControlTooltips", 1, "%1d", 1, false},  // 125
};

// ButtonBackground's default, "no selection", does not fit its one-character column; it is
// stored as "9", a digit no choice of that list uses, and read back as -1.
constexpr int kNoSelection = -1;
constexpr char kNoSelectionDigit = '9';

// Relies on the conversion letter being the last character of the format, as in %02x.
bool IsHex(const PackedField& f) { return f.format[std::strlen(f.format) - 1] == 'x'; }
// A plus flag means that positive values also spend one character on their sign, which halves no
// range but costs MaxValue one digit.
bool IsSigned(const PackedField& f) { return std::strchr(f.format, '+') != nullptr; }

// Integer arithmetic keeps the limits exact. Eight-digit hex columns never get here, as MinValue
// and MaxValue answer for them directly.
std::int64_t Pow(int base, int exp) {
  std::int64_t v = 1;
  while (exp-- > 0) v *= base;
  return v;
}

}  // namespace

PackedSettings::PackedSettings() {
  SetCount(kCount);
  for (int i = 0; i < kCount; ++i) Put(i, kFields[i].defaultValue);
}

const PackedField& PackedSettings::FieldInfo(int i) { return kFields[(i >= 0 && i < kCount) ? i : 0]; }

std::string PackedSettings::DisplayName(int i) {
  const PackedField& f = FieldInfo(i);
  return f.name ? std::string(f.name) : "Field" + std::to_string(i);
}

// Both spellings are tried for each row, so lookahead and field1 both give 1, and field26 finds a
// row without a name. Going through DisplayName also keeps the null names out of the comparison.
std::optional<int> PackedSettings::IndexOf(std::string_view name) {
  auto same = [](std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  };
  for (int i = 0; i < kCount; ++i)
    if (same(name, DisplayName(i)) || same(name, "Field" + std::to_string(i))) return i;
  return std::nullopt;
}

std::int32_t PackedSettings::MinValue(int i) {
  const PackedField& f = FieldInfo(i);
  if (i == ButtonBackground) return kNoSelection;
  // A negative number in hex prints as eight digits, so narrower hex columns start at 0, while an
  // eight-digit column holds any 32-bit pattern.
  if (IsHex(f)) return f.width >= 8 ? INT32_MIN : 0;
  // The minus sign takes one character of the column: width 3 gives -99, width 2 gives -9 and
  // width 1 gives 0.
  return static_cast<std::int32_t>(-(Pow(10, f.width - 1) - 1));
}

std::int32_t PackedSettings::MaxValue(int i) {
  const PackedField& f = FieldInfo(i);
  // The digit 9 is taken by the "no selection" mark, so real choices end at 8.
  if (i == ButtonBackground) return 8;
  if (IsHex(f)) return f.width >= 8 ? INT32_MAX : static_cast<std::int32_t>(Pow(16, f.width) - 1);
  // Width 3 allows 999 with %03d but only 99 with %+03d, where the sign fills a place. The hex
  // line above gives 4095 for width 3.
  return static_cast<std::int32_t>(IsSigned(f) ? Pow(10, f.width - 1) - 1 : Pow(10, f.width) - 1);
}

std::string PackedSettings::FormatField(int i, std::int32_t value) {
  const PackedField& f = FieldInfo(i);
  // This must come before the clamp, which would let -1 through to be printed as two characters in
  // a column of one.
  if (i == ButtonBackground && value < 0) return std::string(1, kNoSelectionDigit);
  // A LookAhead of 250 is stored as 99. For ButtonBackground a 9 becomes 8, so it cannot be
  // mistaken for the mark.
  const std::int32_t v = std::clamp(value, MinValue(i), MaxValue(i));
  char buf[32];
  std::snprintf(buf, sizeof buf, f.format, v);
  return buf;
}

std::optional<std::int32_t> PackedSettings::ParseField(int i, std::string_view text) {
  const PackedField& f = FieldInfo(i);
  // A column cut short is a failure even if it holds some digits, so 7 alone is not accepted for a
  // field of width 2.
  if (text.size() < static_cast<size_t>(f.width)) return std::nullopt;
  std::string_view w = text.substr(0, static_cast<size_t>(f.width));
  // As "%<width>d" / "%<width>x" would, within the column: blanks, a sign, then digits.
  size_t p = 0;
  while (p < w.size() && w[p] == ' ') ++p;
  bool negative = false;
  if (p < w.size() && (w[p] == '+' || w[p] == '-')) negative = w[p++] == '-';
  const int base = IsHex(f) ? 16 : 10;
  std::int64_t v = 0;
  size_t digits = 0;
  // Reading stops at the first character that is no digit, and what came before it counts: 4x in a
  // two-character decimal column gives 4. A column of blanks or a lone sign has no digits and
  // fails below.
  for (; p < w.size(); ++p, ++digits) {
    const unsigned char c = static_cast<unsigned char>(w[p]);
    int d;
    if (std::isdigit(c)) d = c - '0';
    else if (base == 16 && std::isxdigit(c)) d = std::tolower(c) - 'a' + 10;
    else break;
    v = v * base + d;
  }
  if (digits == 0) return std::nullopt;
  if (negative) v = -v;
  // Going through 32 unsigned bits lets eight-digit hex return to its negative value: ffffffff is
  // 4294967295 in v and becomes -1, which is what FormatField printed it from.
  auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  if (i == ButtonBackground && value == kNoSelectionDigit - '0') value = kNoSelection;
  return value;
}

// The length stays fixed whatever the values are, because FormatField never prints more or less
// than a column.
std::string PackedSettings::Format() const {
  std::string out;
  out.reserve(kStringLength + 10);
  for (int i = 0; i < kCount; ++i) out += FormatField(i, Get(i));
  return out;
}

// Fields outside the theme leave no gap, so the first column is BulletChar and a default theme
// string begins 2d01104. It can only be read back by ParseTheme.
std::string PackedSettings::FormatTheme() const {
  std::string out;
  for (int i = 0; i < kCount; ++i)
    if (kFields[i].theme) out += FormatField(i, Get(i));
  return out;
}

void PackedSettings::ParseWalk(std::string_view text, bool themeOnly) {
  // Clearing has to precede the loop, whose Set calls raise the flags again; afterwards just the
  // theme fields are flagged. A full read does not clear, so flags raised earlier remain.
  if (themeOnly) ClearChanged();
  size_t cursor = 0;
  bool failed = false;
  for (int i = 0; i < kCount; ++i) {
    if (themeOnly && !kFields[i].theme) continue;
    std::optional<std::int32_t> v;
    if (!failed) v = ParseField(i, cursor <= text.size() ? text.substr(cursor) : std::string_view());
    // One failure holds for the rest of the walk, since the start of the next column can no longer
    // be relied on. Parsing 0014 gives DefCategory 0 and LookAhead 14, then BulletChar finds no
    // text and it and all later fields take their defaults.
    if (!v) failed = true;
    const std::int32_t value = v ? *v : kFields[i].defaultValue;
    // A theme flags every field it covers; the whole file only what changed.
    if (themeOnly || Get(i) != value) Set(i, value);
    // The step is the full width, not the number of digits read, so a column such as 4x still
    // leaves the next field aligned.
    if (v) cursor += static_cast<size_t>(kFields[i].width);
  }
}

void PackedSettings::Parse(std::string_view text) { ParseWalk(text, false); }
void PackedSettings::ParseTheme(std::string_view text) { ParseWalk(text, true); }
