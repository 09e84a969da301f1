#pragma once
// The per-user settings file: every setting group, its readers and writers, and "write all".
// Theme files reuse the section readers and writers on a theme's own section.
#include <functional>
#include <string>

#include "library/settings/color_settings.h"
#include "library/settings/font_settings.h"
#include "library/settings/packed_settings.h"
#include "library/settings/real_settings.h"
#include "library/settings/string_tables.h"

// One instance of every setting group: the host's live copy, or the library's working copy.
struct SettingsGroups {
  PackedSettings packed;
  RealSettings reals;
  TextSettings texts;
  ImageSettings images;
  ThemeNameSetting themeName;
  SoundSettings sounds;
  ColorSettings colors;
  CustomColors customColors;
  WeekdayColors weekdayColors;
  FontSettings fonts;
  EmailSettings email;

  SettingsGroups() = default;
  // Locale-independent text defaults (tests, tools).
  SettingsGroups(bool dayFirst, char separator) : texts(dayFirst, separator) {}

  // Copies every group from another; each group's flags then say what differed.
  void CopyFrom(const SettingsGroups& source);
  bool AnyChanged() const;
  void ClearChanged();
};

// Reads a whole settings file into the groups (missing keys and a missing file give the
// defaults; malformed packed and colour strings fall back field by field).  Flags are cleared.
void ReadSettingsFile(const std::string& file, SettingsGroups& groups);

// Why the file cannot be read as a settings file, in a few words for a message ("Permission
// denied", "it is not a regular file", "it holds NUL bytes..."), or empty when it can (an empty
// file can: it holds the defaults).  For the commands; ReadSettingsFile itself reads defaults
// for whatever it cannot use.
std::string SettingsFileProblem(const std::string& file);

// Rewrites the whole file: the kept [General] keys survive, the old sections go, every group is
// written.  The new file is built beside the old one and replaces it in one step, so a failure
// part way leaves the old file as it was; false when anything could not be written.
// beforePacked runs just before "Settings" is written (the day-information plug-ins refresh
// their packed fields there).
bool WriteAllSettings(const std::string& file, SettingsGroups& groups,
                      const std::function<void(PackedSettings&)>& beforePacked = {});

// [General] "Settings", all 126 fields.
bool WritePackedSettings(const std::string& file, const PackedSettings& packed);
// The file's packed line as it is now; false (packed untouched) when the file has none.
bool ReadPackedSettings(const std::string& file, PackedSettings& packed);
// The theme fields under key "Settings" of a section, and back.
bool WritePackedSection(const std::string& file, const std::string& section, const PackedSettings& packed);
void ReadPackedSection(const std::string& file, const std::string& section, PackedSettings& packed);

// [General] "Floats".
bool WriteRealSettings(const std::string& file, const RealSettings& reals);

// [Colors] "Main"; the theme colours under key "Colors" of a section, and back.
bool WriteColors(const std::string& file, const ColorSettings& colors);
bool WriteColorsSection(const std::string& file, const std::string& section, const ColorSettings& colors);
void ReadColorsSection(const std::string& file, const std::string& section, ColorSettings& colors);

// [Colors] under the array's own key; all entries under a given key of a section, and back.
bool WriteExtraColors(const std::string& file, const ExtraColors& colors);
bool WriteExtraColorsSection(const std::string& file, const std::string& section, const std::string& key,
                             const ExtraColors& colors);
void ReadExtraColorsSection(const std::string& file, const std::string& section, const std::string& key,
                            ExtraColors& colors);

// [Fonts], one key per font; the theme fonts in a section, and back.
bool WriteFonts(const std::string& file, const FontSettings& fonts);
bool WriteFontsSection(const std::string& file, const std::string& section, const FontSettings& fonts);
void ReadFontsSection(const std::string& file, const std::string& section, FontSettings& fonts);
