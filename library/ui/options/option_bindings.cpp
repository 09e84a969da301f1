/*
 * Holds the constant tables that tie the option controls to the settings, and the functions that
 * test and change settings by them. A binding joins a control id to a settings field, its limits
 * or entries and an enable rule, which RuleHolds evaluates against the packed settings. The size,
 * position and colour tables supply the entries of the colours and fonts page, which hands a
 * chosen element back to SizeAccepted, MovePosition, ResetPosition or PositionOffsets. Each table
 * is built on first use and never changes afterwards; the settings belong to the caller and are
 * passed into each call.
 */
#include "library/ui/options/option_bindings.h"

#include <algorithm>
#include <cstdlib>


namespace korvel::ui::options {

namespace {

using F = PackedSettings;

constexpr EnableRule kAlways{};
// The flags that end a rule are, in order, either, needsEmail and never. With all three false and
// an empty second test, the first test alone decides.
constexpr EnableRule When(int field, int value) { return {{EnableTest::Equals, field, value}, {}, false, false, false}; }
constexpr EnableRule WhenNot(int field, int value) { return {{EnableTest::NotEquals, field, value}, {}, false, false, false}; }
constexpr EnableRule kEmail{{}, {}, false, true, false};
constexpr EnableRule kNever{{}, {}, false, false, true};
// "Minimize to tray" is the close button's second entry.
constexpr int kMinimizeToTray = 1;
// The tray icon shows a date for "Date icon" (1) and "Date and Moon" (3): bit 0.
constexpr EnableRule kTrayDate{{EnableTest::Equals, F::MinOnClose, kMinimizeToTray}, {EnableTest::AnyBit, F::TrayDate, 1},
                               false, false, false};
// The delay matters if either kind of tooltip is on, so this rule joins its tests with "or". With
// event tooltips off and control tooltips at 2 ("All"), the field is enabled.
constexpr EnableRule kTooltipDelay{{EnableTest::NotEquals, F::UseTooltips, 0}, {EnableTest::NotEquals, F::ControlTooltips, 0},
                                   true, false, false};

// Control ids: page p's k-th control is 1000 + 100 p + k.
constexpr int Id(int page, int k) { return 1000 + 100 * page + k; }

// A packed field holding 0 or 1. clears names a second field that goes with this one when the box
// is switched off, or is -1 for none; "Pop-up buttons" names the alternate font that depends on
// it.
Binding Check(int page, int k, int field, const char* label, EnableRule rule = kAlways, int clears = -1) {
  Binding b{page, Id(page, k), BindKind::Check, BindGroup::Packed, field, label, {}, 0, 1, rule};
  b.clearsWhenOff = clears;
  return b;
}
// Several boxes share one field, each owning a bit. Here min and max both hold the bit number and
// aren't limits: the moon boxes use bits 0, 1 and 2, which together make the mask 7 in the moon
// size's rule.
Binding Bit(int page, int k, int field, int bit, const char* label) {
  return {page, Id(page, k), BindKind::Bit, BindGroup::Packed, field, label, {}, bit, bit, kAlways};
}
// The stored value is the index of the entry, so entries can't be reordered without changing what
// saved settings mean.
Binding List(int page, int k, int field, const char* label, std::vector<const char*> entries,
             EnableRule rule = kAlways, int noSelection = 0) {
  Binding b{page, Id(page, k), BindKind::List, BindGroup::Packed, field, label, std::move(entries), 0, 0, rule};
  // The limit follows from the entries: the five button styles give 0 to 4.
  b.max = static_cast<int>(b.entries.size()) - 1;
  b.noSelection = noSelection;
  return b;
}
// A number limited to its packed column, never below min.
Binding Number(int page, int k, int field, const char* label, int min, EnableRule rule = kAlways,
               const char* after = nullptr) {
  // The stricter of the caller's minimum and the column's applies, so "Display up to" can't go
  // below 1 even if its column could hold 0. The maximum is compared in 64 bits and capped at
  // 99999999 before the cast, so a wide column can't overflow an int.
  Binding b{page, Id(page, k), BindKind::Number, BindGroup::Packed, field, label, {},
            std::max<int>(min, PackedSettings::MinValue(field)),
            static_cast<int>(std::min<std::int64_t>(PackedSettings::MaxValue(field), 99999999)), rule};
  b.after = after;
  return b;
}
// The field is an entry of the e-mail settings, not a packed field, and max is a text length, one
// less than kMaxLength.
Binding Email(int page, int k, int entry, const char* label) {
  return {page, Id(page, k), BindKind::Text, BindGroup::Email, entry, label, {}, 0, EmailSettings::kMaxLength - 1, kEmail};
}


// The second argument is the k of the control id, so it must be unique within its page and agree
// with the control in that page's dialog. The order of the lines has no effect on the ids.
std::vector<Binding> MakeBindings() {
  const int a = kPageAppearance, s = kPageSettings, m = kPageSounds, n = kPageNotes, e = kPageEmail;
  return {
      // "Appearance"
      Check(a, 0, F::HideTitle, "Hide title bar and menu"),
      Check(a, 1, F::Minimal, "Hide view pane"),
      Check(a, 2, F::EventSpacing, "Space before heading lines"),
      Check(a, 3, F::ShowClock, "Show clock"),
      Check(a, 4, F::AltLayout, "Horizontal layout"),
      Check(a, 5, F::MinimalLogo, "Outline logo"),
      Check(a, 6, F::MonthView, "Month view"),
      Check(a, 7, F::Decorations, "Show decorations"),
      Check(a, 8, F::ShowAllTiles, "Show all day tiles"),
      Check(a, 9, F::OuterEdge, "Calendar raised edge"),
      Check(a, 10, F::WindowColorScrollbar, "Window-color scrollbar"),
      Check(a, 11, F::WeekNumbers, "Show week numbers"),
      Check(a, 12, F::PopupButtons, "Pop-up buttons", kAlways, F::PopupAltFont),
      Check(a, 13, F::PopupAltFont, "Alt font when popped up", When(F::PopupButtons, 1)),
      Check(a, 14, F::InvertPressed, "Invert colors when pressed", When(F::ButtonBackground, 1)),
      Check(a, 15, F::ThickTodayBorder, "Thick today tile border"),
      List(a, 16, F::WeekdayNames, "Weekday names", {"One character", "Three character", "Full"}),
      List(a, 17, F::ThreeDTiles, "Day tile borders", {"Flat", "Thin 3D", "Thick 3D", "Raised"}),
      List(a, 18, F::FrameStyle, "Calendar frame", {"None", "Outline", "Filled"}),
      List(a, 19, F::ClockFrame, "Clock frame", {"None", "Outline", "Filled"}, When(F::ShowClock, 1)),
      List(a, 20, F::TabFrame, "Tab frame", {"Outline", "Filled"}),
      List(a, 21, F::ScrollArrows, "Scrollbar arrows", {"Black", "White"}),
      List(a, 22, F::EdgeStyle, "Edge style", {"Heavy 3D", "Light 3D"}),
      List(a, 23, F::ButtonStyle, "Control buttons",
           {"Edgeless", "Thin solid border", "Thick solid border", "Thin raised border", "Thick raised border"}),
      List(a, 24, F::ButtonBackground, "", {"Transparent", "Filled"}, kAlways, -1),
      List(a, 25, F::TodayTileStyle, "Today tile",
           {"No font or color change", "Override font", "Override color", "Override font and color"}),
      List(a, 26, F::FirstWeekDay, "First week day", {"From Windows settings", "Force to Sunday", "Force to Monday"}),
      // "Settings"
      Check(s, 0, F::MainOnTop, "Main window always on top"),
      Check(s, 1, F::AutoPurge, "Automatically purge obsolete events"),
      Check(s, 2, F::AlarmOnTop, "Alarms always on top"),
      Check(s, 3, F::MissedAlarms, "Display missed alarms at startup"),
      Check(s, 4, F::UseTooltips, "Use event tooltips"),
      Check(s, 5, F::AppTooltips, "Include applications", When(F::UseTooltips, 1)),
      Check(s, 6, F::AltDateIcons, "Alternate date icons", kTrayDate),
      Check(s, 7, F::RedTodayDate, "Red #'s if today events", kTrayDate),
      List(s, 8, F::ControlTooltips, "Control tooltips", {"None", "User-configurable only", "All"}),
      List(s, 9, F::StartClosed, "Start in 'closed' state",
           {"Never", "Unless 'today' events", "Unless any event", "Always"}),
      List(s, 10, F::PopupAt12, "Popup at midnight", {"Never", "If 'today' events", "If any events", "Always"}),
      List(s, 11, F::MinOnClose, "Close button", {"Exit Korvel", "Minimize to tray", "Minimize to taskbar"}),
      List(s, 12, F::TrayDate, "Tray icon(s)", {"Default icon", "Date icon", "Moon icon", "Date and Moon"},
           When(F::MinOnClose, kMinimizeToTray)),
      List(s, 13, F::UseTray, "Icon action", {"Today events", "Sun/moon info"}, When(F::MinOnClose, kMinimizeToTray)),
      Number(s, 14, F::TooltipDelay, "Tooltip delay (ms)", 0, kTooltipDelay),
      Number(s, 15, F::SnoozeTime, "Default alarm wait (minutes)", 0),
      Number(s, 16, F::AlarmLead, "Default alarm lead (minutes)", 0),
      Number(s, 17, F::LookAhead, "Default event lookahead (days)", 0),
      Number(s, 18, F::EventLines, "Display up to", 1, When(F::AltLayout, 0), "event lines (vert layout)"),
      Number(s, 19, F::Backup, "Backup", 0, kAlways, "levels at startup"),
      // "Sounds/Location/Moon"
      Check(m, 0, F::UseSound, "Enable sounds"),
      Bit(m, 1, F::MoonPhases, 0, "New moons"),
      Bit(m, 2, F::MoonPhases, 1, "Quarter moons"),
      Bit(m, 3, F::MoonPhases, 2, "Full moons"),
      // The slider's one-digit column holds 0 to 9.
      {m, Id(m, 4), BindKind::Number, BindGroup::Packed, F::MoonSize, "Size", {}, 0, 9,
       {{EnableTest::AnyBit, F::MoonPhases, 7}, {}, false, false, false}},
      // "Notes"
      List(n, 0, F::NoteUnits, "Units", {"in", "cm"}),
      Number(n, 1, F::NoteWidth, "Width", 0),
      Number(n, 2, F::NoteHeight, "Height", 0),
      Check(n, 3, F::BypassNoteSetup, "Bypass setup for new notes"),
      Check(n, 4, F::DockNotes, "Dock notes"),
      // "E-Mail/User Buttons"
      Email(e, 0, EmailSettings::Server, "SMTP server (name or IP address)"),
      Email(e, 1, EmailSettings::Recipients, "Recipient address(es) (semicolon-separated)"),
      Email(e, 2, EmailSettings::Sender, "Return (sender) address"),
      [&] {
        Binding b = List(e, 3, F::EmailMode, "Behavior",
                         {"Send e-mail notifications per event", "Send e-mail notifications for all events",
                          "Disable all e-mail notifications"});
        // The mode is stored in the packed settings like the other lists, but it takes the rule of
        // the address fields, so that all of them are enabled or disabled together.
        b.enable = kEmail;
        return b;
      }(),
  };
}

// The field is read before the kind of test is looked at, so even an empty test needs a field
// number that Get accepts. AnyBit compares bits, not values: with mask 1, a tray setting of 3
// passes and 2 doesn't.
bool TestHolds(const EnableTest& t, const PackedSettings& packed) {
  const int v = packed.Get(t.field);
  switch (t.op) {
    case EnableTest::None: return true;
    case EnableTest::Equals: return v == t.value;
    case EnableTest::NotEquals: return v != t.value;
    case EnableTest::AnyBit: return (v & t.value) != 0;
  }
  return true;
}

}  // namespace

// Pages count from 1, so page 1 is "Colors/Fonts" and page 9 "Themes". Any other number gives an
// empty string rather than null.
const char* PageTitle(int page) {
  static const char* const kTitles[kPageCount] = {"Colors/Fonts", "Appearance", "Settings",
                                                  "Sounds/Location/Moon", "Text", "Event Lists/Groups",
                                                  "Notes", "E-Mail/User Buttons", "Themes"};
  return page >= 1 && page <= kPageCount ? kTitles[page - 1] : "";
}

// The name has to match the one the page's dialog template is registered under; page 1 gives
// "DLG_OPTIONSP1".
std::string PageTemplate(int page) { return "DLG_OPTIONSP" + std::to_string(page); }
std::string PageHelpTopic(int page) { return "Jmp_Options" + std::to_string(page); }

// The table lives until the program ends and isn't modified, so references to it and the pointers
// from FindBinding can be kept.
const std::vector<Binding>& Bindings() {
  static const std::vector<Binding> table = MakeBindings();
  return table;
}

// Searches from the front and gives null for a control without a binding, which callers must
// expect: the controls in EnableOnlyControls are not in this table.
const Binding* FindBinding(int id) {
  for (const Binding& b : Bindings())
    if (b.id == id) return &b;
  return nullptr;
}

// The checks run from the strongest: never beats everything, then missing e-mail, and only then
// the settings count. For the date icon options, a close button at 1 and a tray icon at 2 ("Moon
// icon") give true and false, and as both are required the control is disabled.
bool RuleHolds(const EnableRule& rule, const PackedSettings& packed, bool emailAvailable) {
  if (rule.never) return false;
  if (rule.needsEmail && !emailAvailable) return false;
  const bool first = TestHolds(rule.first, packed);
  // An empty second test counts as true. Were it joined by "or", the rule would hold whatever the
  // first test said, so a single test is answered here.
  if (rule.second.op == EnableTest::None) return first;
  const bool second = TestHolds(rule.second, packed);
  return rule.either ? (first || second) : (first && second);
}

// Controls that have an enable rule but no bound setting. They are kept apart from Bindings()
// because there is no value to load or store for them.
const std::vector<EnableOnly>& EnableOnlyControls() {
  static const std::vector<EnableOnly> table = [] {
    std::vector<EnableOnly> t;
    // The sound group follows "Enable sounds": list, "Use", path, "Browse", play, stop.
    for (int k = 10; k <= 15; ++k) t.push_back({kPageSounds, Id(kPageSounds, k), When(F::UseSound, 1)});
    // No handheld partnerships are listed here, so "Sync with handheld" never is.
    t.push_back({kPageSettings, Id(kPageSettings, 25), kNever});
    t.push_back({kPageSettings, Id(kPageSettings, 26), kNever});
    return t;
  }();
  return table;
}

// The order is that of the drop-down list, whose index PageMemory::size keeps. The limits are the
// fixed ones; SizeAccepted adds those that depend on the layout and on other sizes, such as the
// day tile's 27 in the vertical layout against 20 here.
const std::vector<SizeElement>& SizeElements() {
  static const std::vector<SizeElement> table = {
      {"Border width", F::BorderWidth, 0, 99},      {"Button height", F::ButtonHeight, 1, 99},
      {"Button width", F::ButtonWidth, 1, 999},     {"Day tile", F::DayTileSize, 20, 255},
      {"Events width", F::EventsWidth, 1, 4095},    {"Min tab width", F::MinTabWidth, 1, 999},
      {"Tab height", F::TabHeight, 1, 999},         {"Title  height", F::TitleHeight, 1, 99},
      {"Weekday height", F::WeekdayHeight, 1, 99},
  };
  return table;
}

// Tries the value on a copy of the packed settings, so that the whole set of sizes is judged as it
// would become and the caller's settings stay untouched.
bool SizeAccepted(const SizeElement& element, const PackedSettings& packed, int value) {
  if (value < element.min || value > element.max) return false;
  PackedSettings p = packed;
  p.Set(element.field, value);
  const bool horizontal = p.Get(F::AltLayout) != 0;
  const int tile = p.Get(F::DayTileSize);
  // The layout's own minimum applies only when the tile itself is being changed, so a small tile
  // left from the horizontal layout doesn't by this line alone block editing the other sizes.
  if (element.field == F::DayTileSize && tile < (horizontal ? 20 : 27)) return false;
  // Only the vertical layout has the width condition below. With border 2 and buttons 50 wide and
  // 20 high, the buttons need 56 * 3 + 40 = 208. A tile of 27 gives 189 + 8 + 4 = 201 and is
  // refused; 28 gives 208 and passes. Any of the four sizes can break the condition, so a narrower
  // border may be refused too.
  if (horizontal) return true;
  // The day tiles and the border must be as wide as the control buttons need.
  return tile * 7 + 8 + p.Get(F::BorderWidth) * 2 >= (p.Get(F::ButtonWidth) + 6) * 3 + p.Get(F::ButtonHeight) * 2;
}

const std::vector<PositionElement>& PositionElements() {
  using A = Arrows;
  using FS = FontSettings;
  // Builds an element whose offsets live in one font or in a run of consecutive fonts; leaving
  // last out means one font. The field numbers are -1, and firstFont >= 0 is how the functions
  // below recognise this kind.
  auto font = [](const char* name, A arrows, int first, int last = -1) {
    return PositionElement{name, arrows, first, last < 0 ? first : last, -1, -1, kFontOffsetMin, kFontOffsetMax};
  };
  // Builds an element whose offsets live in packed fields. An axis without a field gets -1, and
  // the limits apply to both axes.
  auto fields = [](const char* name, A arrows, int x, int y, int min, int max) {
    return PositionElement{name, arrows, -1, -1, x, y, min, max};
  };
  // The index in this table is the selection on the page. "Date # (all)" covers a run of fonts
  // that some of the following entries also reach one by one, so moving it shifts what those show.
  static const std::vector<PositionElement> table = {
      font("Button text", A::All, FS::ButtonText),
      font("Popup alternate text", A::All, FS::PopupAlt),
      font("Clock text", A::All, FS::ClockText),
      font("Date # (all)", A::All, FS::DateNumber, FS::TodayDate),
      font("Date # (empty)", A::All, FS::DateNumber),
      font("Date # (event)", A::All, FS::EventDate),
      font("Date # (event/note)", A::All, FS::BothDate),
      font("Date # (note)", A::All, FS::NoteDate),
      font("Date # (off-month)", A::All, FS::UnusedDate),
      font("Date # (today)", A::All, FS::TodayDate),
      fields("Event icon", A::UpDown, -1, F::EventIconOffset, -20, 99),
      fields("Event line indent", A::RightLeft, F::EventIndent, -1, 0, 99),
      fields("Event line spacing", A::UpDown, -1, F::LineSpacing, 0, 99),
      fields("Info line spacing", A::UpDown, -1, F::InfoLineSpacing, 0, 9),
      font("Month title", A::All, FS::MonthName),
      fields("Moon Position", A::All, F::MoonOffsetX, F::MoonOffsetY, -99, 99),
      fields("Note title gap", A::UpDown, -1, F::NoteTitleGap, 0, 99),
      font("Tab text", A::All, FS::TabText),
      fields("Tooltip event icon", A::UpDown, -1, F::TooltipIconOffset, -99, 99),
      font("Tooltip event text", A::UpDown, FS::Tooltips),
      fields("Tooltip line spacing", A::UpDown, -1, F::TooltipLineSpacing, 0, 99),
      font("Weekday names", A::All, FS::WeekdayName),
      font("Week numbers", A::All, FS::WeekNumber),
  };
  return table;
}

namespace {

// One offset moved within [min, max]; a value already outside (a marker) stays untouched.
bool Step(std::int32_t& value, int delta, int min, int max) {
  // Comes before the range check so that an axis that isn't moving can't refuse the step, even if
  // its value lies outside the limits.
  if (delta == 0) return true;
  // The marker is recognised only for fonts, told by their lower limit, since in a packed field
  // the same number would be an ordinary offset. It counts as success so that the other axis can
  // still move.
  if (value == kFontOffsetMarker && min == kFontOffsetMin) return true;
  const int next = value + delta;
  // A step too far is refused rather than clamped: with a maximum of 99, 99 + 1 returns false and
  // the value stays 99.
  if (next < min || next > max) return false;
  value = next;
  return true;
}

}  // namespace

// Moves an element by the given steps, or returns false with the settings unchanged. Steps along
// an axis the element doesn't have are dropped first, and that alone isn't a failure.
bool MovePosition(const PositionElement& e, int dx, int dy, SettingsGroups& settings) {
  if (e.arrows == Arrows::UpDown) dx = 0;
  if (e.arrows == Arrows::RightLeft) dy = 0;
  if (e.firstFont >= 0) {
    // Every font of the element moves, or none does.
    std::vector<FontSpec> moved;
    // The new offsets are gathered for the whole run before the first is stored. If one font of a
    // run is at its limit, the function returns here and the fonts already stepped exist only in
    // the copies.
    for (int f = e.firstFont; f <= e.lastFont; ++f) {
      FontSpec spec = settings.fonts.Get(f);
      if (!Step(spec.offsetX, dx, e.min, e.max) || !Step(spec.offsetY, dy, e.min, e.max)) return false;
      moved.push_back(spec);
    }
    for (int f = e.firstFont; f <= e.lastFont; ++f) settings.fonts.Set(f, moved[static_cast<size_t>(f - e.firstFont)]);
    return true;
  }
  std::int32_t x = e.fieldX >= 0 ? settings.packed.Get(e.fieldX) : 0;
  std::int32_t y = e.fieldY >= 0 ? settings.packed.Get(e.fieldY) : 0;
  // Both axes are tested before either is stored, so a refused y can't leave a moved x behind. The
  // 0 that stands in for a missing field is neither stepped nor written.
  if ((e.fieldX >= 0 && !Step(x, dx, e.min, e.max)) || (e.fieldY >= 0 && !Step(y, dy, e.min, e.max))) return false;
  if (e.fieldX >= 0) settings.packed.Set(e.fieldX, x);
  if (e.fieldY >= 0) settings.packed.Set(e.fieldY, y);
  return true;
}

void ResetPosition(const PositionElement& e, SettingsGroups& settings) {
  // For an element made of fields firstFont is -1, so f >= 0 fails at once and the loop is
  // skipped.
  for (int f = e.firstFont; f >= 0 && f <= e.lastFont; ++f) {
    FontSpec spec = settings.fonts.Get(f);
    // The marker is kept: it is not an offset, and zero would turn it into one.
    if (spec.offsetX != kFontOffsetMarker) spec.offsetX = 0;
    if (spec.offsetY != kFontOffsetMarker) spec.offsetY = 0;
    settings.fonts.Set(f, spec);
  }
  // Zero lies within every field's limits ("Event icon" too).
  if (e.fieldX >= 0) settings.packed.Set(e.fieldX, 0);
  if (e.fieldY >= 0) settings.packed.Set(e.fieldY, 0);
}

// A run of fonts is represented by its first one, although the others may have different offsets.
// An axis without a field reads as 0, so x and y are set on every path.
void PositionOffsets(const PositionElement& e, const SettingsGroups& settings, int& x, int& y) {
  if (e.firstFont >= 0) {
    x = settings.fonts.Get(e.firstFont).offsetX;
    y = settings.fonts.Get(e.firstFont).offsetY;
    return;
  }
  x = e.fieldX >= 0 ? settings.packed.Get(e.fieldX) : 0;
  y = e.fieldY >= 0 ? settings.packed.Get(e.fieldY) : 0;
}

// Offsets are measured from an anchor, so those of the moon and of the date numbers go back to
// zero when their anchor changes. Confirming the dialog with the same anchors keeps them. The
// comparisons must precede the Set calls at the end, or they would never find a difference.
void StoreAnchors(SettingsGroups& settings, int moon, int dateText, int groupText) {
  PackedSettings& p = settings.packed;
  if (moon != p.Get(F::MoonAnchor)) {
    p.Set(F::MoonOffsetX, 0);
    p.Set(F::MoonOffsetY, 0);
  }
  if (dateText != p.Get(F::DateTextAnchor)) {
    // Unlike ResetPosition, this clears each date font's offsets without a check for the marker.
    for (int f = FontSettings::DateNumber; f <= FontSettings::UnusedDate; ++f) {
      FontSpec spec = settings.fonts.Get(f);
      spec.offsetX = 0;
      spec.offsetY = 0;
      settings.fonts.Set(f, spec);
    }
  }
  p.Set(F::MoonAnchor, moon);
  p.Set(F::DateTextAnchor, dateText);
  p.Set(F::GroupTextAnchor, groupText);
}

// The last number is read according to the kind: a weekday from 0 (Sunday) for Weekday, the first
// of two neighbouring colours for Pair, and a single colour number for Fill and Plain. The kind
// also selects the picker in SetColour, and the order is that of the drop-down list.
const std::vector<ColourElement>& ColourElements() {
  using C = ColourPick;
  static const std::vector<ColourElement> table = {
      {"Background matte", C::Fill, 2},
      {"Button face color", C::Fill, 13},
      {"Button border color (if used)", C::Plain, 96},
      {"Calendar border grid", C::Plain, 23},
      {"Clock background", C::Fill, 24},
      {"Default Sunday tile color", C::Weekday, 0},
      {"Default Monday tile color", C::Weekday, 1},
      {"Default Tuesday tile color", C::Weekday, 2},
      {"Default Wednesday tile color", C::Weekday, 3},
      {"Default Thursday tile color", C::Weekday, 4},
      {"Default Friday tile color", C::Weekday, 5},
      {"Default Saturday tile color", C::Weekday, 6},
      {"Edge color (flat style)", C::Plain, 97},
      {"Events background", C::Fill, 11},
      {"Info background", C::Fill, 20},
      {"Note background color", C::Plain, 29},
      {"Off-month tile color", C::Fill, 3},
      {"Sticky note background color", C::Plain, 43},
      {"Sticky note active title bar color", C::Pair, 44},
      {"Sticky note inactive title bar color", C::Pair, 46},
      {"Tab frame background", C::Fill, 64},
      {"Today tile color", C::Fill, 1},
      {"Today tile border color", C::Plain, 41},
      {"Tooltip background color", C::Fill, 16},
      {"Window background (if used)", C::Fill, 12},
  };
  return table;
}

}  // namespace korvel::ui::options
