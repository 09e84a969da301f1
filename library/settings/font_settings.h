#pragma once
// The 28 fonts of the calendar ([Fonts], one key each, font specification strings).
#include <string>

#include "library/settings/font_spec.h"
#include "library/settings/settings_array.h"

struct FontInfo {
  const char* key;
  const char* description;   // the options sheet's name for the font
  const char* defaultSpec;   // "" stands for the system dialog font
  bool theme;
};

class FontSettings : public SettingsArray<FontSpec> {
 public:
  enum Index : int {
    Alarms = 0, ButtonText, PopupAlt, ClockText, DateNumber, EventDate, BothDate, NoteDate,
    UnusedDate, TodayDate, Dialog, Events, EventHeader, TomorrowHeader, OtherHeader, PastHeader,
    Information, InfoHeader, MonthName, Notes, NoteHeader, StickyNote, StickyActive,
    StickyInactive, TabText, Tooltips, WeekdayName, WeekNumber,
  };
  static constexpr int kCount = 28;

  FontSettings();
  static const FontInfo& Info(int i);
  static FontSpec DefaultFont(int i);

  // The stored string of font i ("" for the dialog font while it is the system's).
  std::string FormatFont(int i) const;
  // Reads one stored string into font i.  A record without its "X" part takes the default's
  // colours, shadow and offsets, with the face name kept.  Flags the font.
  void ParseFont(int i, const std::string& text);

  // The text of a record whose "X" part is missing, completed with the default's.
  static std::string CompleteSpec(int i, const std::string& text);
};
