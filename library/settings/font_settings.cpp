/*
 * Keeps the calendar's fonts as parsed records that start from a table of default strings, and
 * turns them to and from their stored text. The constructor fills every slot through DefaultFont,
 * so later reads have a complete record to build on. ParseFont lays a stored string over the
 * current record once CompleteSpec has supplied a missing "X" part, and FormatFont writes the
 * record back. The dialog font is the special case throughout, because its default is the empty
 * string.
 */
#include "library/settings/font_settings.h"

namespace {

// A row's position is its index and must match the Index enum. A row too few would leave null
// strings at the end, and DefaultFont would then build a string_view from null. Row 18 reads as
// height -27, weight 400, face Times New Roman, text colour ffff00, shadow colour 000000 and
// shadow 5.
constexpr FontInfo kFonts[FontSettings::kCount] = {
    {"Alarms", "Alarm/Info button text font", "-13,0,0,0,400,0,0,0,0,1,2,2,34,MS Sans Serif,X000000000000+00+00+00+000+000", true},  // 0
    {"ButtonText", "Button text font", "-13,0,0,0,400,0,0,0,0,1,2,2,34,MS Sans Serif,X00ffff000000+03+00+00+000+000", true},  // 1
    {"PopupAlt", "Alternate pop-up button font", "-13,0,0,0,400,0,0,0,0,1,2,2,34,MS Sans Serif,X00ffff000000+03+00+00+000+000", true},  // 2
    {"ClockText", "Clock text font", "-13,0,0,0,400,0,0,0,0,1,2,2,34,MS Sans Serif,X00ffff000000+00+00+00+000+000", true},  // 3
    {"DateNumber", "Date number (empty) font", "-13,0,0,0,400,0,0,0,0,1,2,2,34,MS Sans Serif,X000000000000+00+00+00+000+000", true},  // 4
    {"EventDate", "Date number (event) font", "-13,0,0,0,400,0,0,0,0,1,2,2,34,MS Sans Serif,X0000ff000000+00+00+00+000+000", true},  // 5
    {"BothDate", "Date number (event/note) font", "-13,0,0,0,400,0,1,0,0,1,2,1,34,MS Sans Serif,X0000ff000000+00+00+00+000+000", true},  // 6
    {"NoteDate", "Date number (note) font", "-13,0,0,0,400,0,1,0,0,1,2,1,34,MS Sans Serif,X000000000000+00+00+00+000+000", true},  // 7
    {"UnusedDate", "Date number (off month) font", "-13,0,0,0,400,0,0,0,0,1,2,2,34,MS Sans Serif,X808080000000+00+00+00+000+000", true},  // 8
    {"TodayDate", "Date number (today) font", "-13,0,0,0,700,0,0,0,0,1,2,2,34,MS Sans Serif,X000000000000+00+00+00+000+000", true},  // 9
    {"Dialog", "Dialog font", "", true},  // 10
    {"Events", "Events font", "-13,0,0,0,400,0,0,0,0,1,2,2,34,MS Sans Serif,X000000000000+00+00+00+000+000", true},  // 11
    {"EventHeader", "Events - today header font", "-13,0,0,0,400,0,0,0,0,1,2,1,34,MS Sans Serif,X0000ffc0c0c0+02+00+00+000+000", true},  // 12
    {"TomorrowHeader", "Events - tomorrow header font", "-13,0,0,0,400,0,0,0,0,1,2,1,34,MS Sans Serif,X000000c0c0c0+02+00+00+000+000", true},  // 13
    {"OtherHeader", "Events - 'other' header font", "-13,0,0,0,400,0,0,0,0,1,2,1,34,MS Sans Serif,X000000c0c0c0+02+00+00+000+000", true},  // 14
    {"PastHeader", "Events - past header font", "-13,0,0,0,400,0,0,0,0,1,2,1,34,MS Sans Serif,X000000c0c0c0+02+00+00+000+000", true},  // 15
    {"Information", "Info font", "-13,0,0,0,400,0,0,0,0,1,2,2,34,MS Sans Serif,X000000000000+00+00+00+000+000", true},  // 16
    {"InfoHeader", "Info header font", "-13,0,0,0,400,0,0,0,0,1,2,2,34,MS Sans Serif,X000000c0c0c0+02+00+00+000+000", true},  // 17
    {"MonthName", "Month name font", "-27,0,0,0,400,0,0,0,0,3,2,2,18,Times New Roman,Xffff00000000+05+00+00+000+000", false},  // 18
    {"Notes", "Note font", "-13,0,0,0,400,0,0,0,0,1,2,2,34,MS Sans Serif,X000000000000+99+00+00+000+000", true},  // 19
    {"NoteHeader", "Note header font", "-13,0,0,0,400,0,0,0,0,1,2,1,34,MS Sans Serif,X0000ffc0c0c0+02+00+00+000+000", false},  // 20
    {"StickyNote", "Sticky note font", "-13,0,0,0,400,0,0,0,0,1,2,2,34,MS Sans Serif,X000000000000+99+00+00+000+000", false},  // 21
    {"StickyActive", "Sticky note active title font", "-10,0,0,0,400,0,0,0,0,1,2,2,34,MS Sans Serif,X000000000000+00+00+00+000+000", false},  // 22
    {"StickyInactive", "Sticky note inactive title font", "-10,0,0,0,400,0,0,0,0,1,2,2,34,MS Sans Serif,X000000000000+00+00+00+000+000", true},  // 23
    {"TabText", "Tab text font", "-13,0,0,0,400,0,0,0,0,1,2,2,34,MS Sans Serif,X00ffff000000+03+00+00+000+000", true},  // 24
    {"Tooltips", "Tooltip text font", "-13,0,0,0,400,0,0,0,0,1,2,2,34,MS Sans Serif,X000000000000+00+00+00+000+000", true},  // 25
    {"WeekdayName", "Weekday name font", "-13,0,0,0,400,255,0,0,0,3,2,1,18,Times New Roman,X00ffff000000+03+00+00+000+000", true},  // 26
    {"WeekNumber", "Week number font", "-13,0,0,0,400,255,0,0,0,3,2,1,18,Times New Roman,X00ffff000000+03+00+00+000+000", true},  // 27
};

}  // namespace

FontSettings::FontSettings() {
  SetCount(kCount);
  for (int i = 0; i < kCount; ++i) Put(i, DefaultFont(i));
}

// An index outside the table gets row 0, so the caller sees the Alarms data rather than a failure.
const FontInfo& FontSettings::Info(int i) { return kFonts[(i >= 0 && i < kCount) ? i : 0]; }

FontSpec FontSettings::DefaultFont(int i) {
  FontSpec f;
  // The string is laid over a zeroed record. The dialog font's empty string sets no colours or
  // shadow, so these stay 0: black text without a shadow.
  ParseFontSpec(Info(i).defaultSpec, f);
  // The dialog font's colour is the dialog's own; the chooser offers none.
  if (i == Dialog) f.options |= FontSpec::kNoColorChoice;
  return f;
}

// Equality leaves out options and metricsHeight, so the kNoColorChoice flag plays no part in the
// dialog test. A changed colour or offset does, and then the full string is written.
std::string FontSettings::FormatFont(int i) const {
  // The dialog font stays "the system's" (the empty string) until the user picks another.
  if (i == Dialog && Get(i) == DefaultFont(Dialog)) return "";
  return FormatFontSpec(Get(i));
}

// For ButtonText, a text ending in 34,Arial becomes 34,Arial,X00ffff000000+03+00+00+000+000. Empty
// text passes through because ParseFontSpec gives it a meaning of its own, and the dialog font has
// no default "X" part to add.
std::string FontSettings::CompleteSpec(int i, const std::string& text) {
  if (text.empty() || !FontSpecXPart(text).empty()) return text;
  const std::string_view x = FontSpecXPart(Info(i).defaultSpec);
  if (x.empty()) return text;
  // The record ends with its face name: the default's "X" part goes after it.
  return text + "," + std::string(x);
}

void FontSettings::ParseFont(int i, const std::string& text) {
  if (i < 0 || i >= Count()) return;
  // Starting from the current record means that members the text does not reach keep their present
  // values, not the defaults, and that working members such as options survive.
  FontSpec f = Get(i);
  ParseFontSpec(CompleteSpec(i, text), f);
  Set(i, f);
}
