#pragma once
// The 126 small integers stored as one packed string ([General] "Settings"): each field is
// printed with its own fixed width and format, one after the other with no separators.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/settings/settings_array.h"

struct PackedField {
  const char* name;    // the system's name, nullptr for fields without one
  int width;           // characters in the packed string
  const char* format;  // write format ("%02d", "%+03d", "%08x", ...)
  int defaultValue;
  bool theme;          // belongs to a theme's subset
};

class PackedSettings : public SettingsArray<std::int32_t> {
 public:
  enum Field : int {
    DefCategory = 0, LookAhead = 1, BulletChar = 2, UseTray = 3, HideTitle = 4, UseSound = 5,
    TileBitmap = 6, UseBitmap = 7, MinOnClose = 8, AltLayout = 9, PopupAt12 = 10,
    EventLines = 11, Decorations = 12, StartClosed = 13, AutoPurge = 14, ButtonStyle = 15,
    UseTooltips = 16, TooltipDelay = 17, Backup = 18, FrameStyle = 19, Minimal = 20,
    SnoozeTime = 21, MinimalLogo = 22, MonthView = 23, SmallFonts = 24, AlarmOnTop = 25,
    TrayDate = 28, ShowAllTiles = 29, EventIndent = 30, EventSpacing = 31, AppTooltips = 32,
    LineSpacing = 33, ThreeDTiles = 34, OuterEdge = 35, MoonPhases = 36, MoonOffsetX = 37,
    MoonOffsetY = 38, MoonSize = 39, MoonAnchor = 40, DateTextAnchor = 41,
    GroupTextAnchor = 42, ShowClock = 43, ClockFrame = 44, DayTileSize = 45, EventsWidth = 46,
    BorderWidth = 47, WeekdayNames = 48, TitleHeight = 49, WeekdayHeight = 50,
    MinTabWidth = 54, TabHeight = 55, InfoSeparators = 57, TodayTileStyle = 59,
    WindowColorScrollbar = 60, ScrollArrows = 61, AltDateIcons = 62, MainOnTop = 63,
    ButtonWidth = 64, ButtonHeight = 65, NoteTitleGap = 66, ThickTodayBorder = 73,
    NoteWidth = 74, NoteHeight = 75, MissedAlarms = 76, NoteUnits = 79, BypassNoteSetup = 80,
    DockNotes = 83, AstroFill = 84, InvertPressed = 86, EmailMode = 87, TabFrame = 88,
    EventsFill = 89, InfoFill = 90, MatteFill = 91, ClockFill = 92, ThemeCycleOrder = 93,
    SchemeMatteFill = 96, WeekNumbers = 106, FirstWeekDay = 108, InfoLineSpacing = 109,
    BulletIconIndex = 110, EventIconOffset = 111, TooltipIconOffset = 112,
    SyncPartnership = 113, UserButtonAction = 114, LogoButtonAction = 115, RedTodayDate = 116,
    TooltipLineSpacing = 117, EdgeStyle = 118, LeftDecorAction = 119, RightDecorAction = 120,
    ButtonBackground = 121, PopupButtons = 122, PopupAltFont = 123, AlarmLead = 124,
    ControlTooltips = 125,
  };
  static constexpr int kCount = 126;
  static constexpr int kStringLength = 204;  // the sum of the field widths

  // Every field at its default, flags clear.
  PackedSettings();

  static const PackedField& FieldInfo(int i);  // element 0's row outside the table
  // The name shown and accepted for field i: its own name, or "Field<i>" when it has none.
  static std::string DisplayName(int i);
  // Field index for a display name (or "Field<i>" for any field), compared without regard to
  // case; nothing for an unknown name.
  static std::optional<int> IndexOf(std::string_view name);
  // Smallest and largest value that field i's column holds.
  static std::int32_t MinValue(int i);
  static std::int32_t MaxValue(int i);
  static bool Fits(int i, std::int64_t value) { return value >= MinValue(i) && value <= MaxValue(i); }

  // The packed string of every field (204 characters) or of the theme fields only.
  std::string Format() const;
  std::string FormatTheme() const;
  // Reads a full packed string: fields are taken in order while they parse; from the first that
  // does not (or a string cut short), every field takes its default.  Flags are set where a value
  // changed.
  void Parse(std::string_view text);
  // Reads a theme's packed string: flags cleared, every theme field flagged and read in order,
  // defaults from the first failure on; other fields keep their values.
  void ParseTheme(std::string_view text);

  // The characters stored for one value in field i.  A value outside the column's range is
  // brought into it, so no field ever shifts the ones after it.
  static std::string FormatField(int i, std::int32_t value);
  // One field's value from the start of text (exactly its width is looked at).
  static std::optional<std::int32_t> ParseField(int i, std::string_view text);

 private:
  void ParseWalk(std::string_view text, bool themeOnly);
};
