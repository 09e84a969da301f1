#pragma once
// The theme file beside a settings file: one section per theme holding the theme subsets of the
// settings and all sounds.
#include <string>

#include "library/settings/settings_file.h"

// The settings file's path with its extension (from the last ".") replaced by ".thm".
std::string ThemeFilePath(const std::string& settingsFile);

// Writes the theme subsets of groups into the theme's section, in this order: packed settings,
// images, colours, "DayColors", fonts, sounds.  False when a write failed.
bool WriteThemeSection(const std::string& themeFile, const std::string& theme, const SettingsGroups& groups);
