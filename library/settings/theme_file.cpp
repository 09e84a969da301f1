/*
 * Derives the theme file's path from the settings file's path and writes one theme into its
 * section, carrying on with the remaining groups after a failure.
 */
#include "library/settings/theme_file.h"

// The dot must come after the last slash: "conf.d/korv" becomes "conf.d/korv.thm", not "conf.thm".
std::string ThemeFilePath(const std::string& settingsFile) {
  const auto dot = settingsFile.find_last_of('.');
  const auto slash = settingsFile.find_last_of("/\\");
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? settingsFile.substr(0, dot) : settingsFile) + ".thm";
}

bool WriteThemeSection(const std::string& themeFile, const std::string& theme, const SettingsGroups& g) {
  bool ok = WritePackedSection(themeFile, theme, g.packed);
  ok = g.images.WriteSection(themeFile, theme) && ok;
  ok = WriteColorsSection(themeFile, theme, g.colors) && ok;
  ok = WriteExtraColorsSection(themeFile, theme, "DayColors", g.weekdayColors) && ok;
  ok = WriteFontsSection(themeFile, theme, g.fonts) && ok;
  ok = g.sounds.WriteSection(themeFile, theme) && ok;
  return ok;
}
