/*
 * Moves the setting groups between memory and an INI file through the private-profile calls.
 * ReadSettingsFile fills all groups and clears their change flags. WriteAllSettings rebuilds the
 * file in a scratch folder and then replaces the old one, while the small Write functions change
 * single keys of the given file directly. The section variants take a section name from the caller
 * and handle one group each, using the theme form for packed values, main colors and fonts.
 * ReadKey and WriteKey carry the single-key traffic, so a key's default and buffer size are
 * decided by the caller.
 */
#include "library/settings/settings_file.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/profile/input_file.h"
#include "platform/profile/profile.h"
#include "platform/profile/replace_file.h"

namespace {

constexpr const char* kGeneral = "General";
constexpr const char* kColorsSection = "Colors";
constexpr const char* kFontsSection = "Fonts";
// The size includes the terminator, so up to 254 characters are read; the 224 characters of
// "Floats" fit.
constexpr std::uint32_t kGeneralBuffer = 255;
constexpr std::uint32_t kFontBuffer = 255;

// Returns the value, or def when the key is missing. A value longer than size - 1 characters is
// cut there without notice.
std::string ReadKey(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& def, std::uint32_t size) {
  std::string buffer(size, '\0');
  const std::uint32_t n = GetPrivateProfileStringA(section.c_str(), key.c_str(), def.c_str(), buffer.data(),
                                                   size, file.c_str());
  // The call returns the length without the terminator; the buffer is cut to it so that no padding
  // zeros stay in the string.
  buffer.resize(std::min<size_t>(n, buffer.size()));
  return buffer;
}

bool WriteKey(const std::string& file, const std::string& section, const std::string& key,
              const std::string& value) {
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str());
}

bool DeleteSection(const std::string& file, const char* section) {
  // A null key asks the profile call to remove the whole section.
  return WritePrivateProfileStringA(section, nullptr, nullptr, file.c_str());
}

void ReadFont(const std::string& file, const std::string& section, int i, FontSettings& fonts) {
  fonts.ParseFont(i, ReadKey(file, section, FontSettings::Info(i).key, FontSettings::Info(i).defaultSpec,
                             kFontBuffer));
}

bool WriteFontsWhere(const std::string& file, const std::string& section, const FontSettings& fonts,
                     bool themeOnly) {
  bool ok = true;
  for (int i = 0; i < FontSettings::kCount; ++i) {
    if (themeOnly && !FontSettings::Info(i).theme) continue;
    // WriteKey stands left of the && so that it still runs after an earlier failure; turned round,
    // one failed key would skip all the later ones.
    ok = WriteKey(file, section, FontSettings::Info(i).key, fonts.FormatFont(i)) && ok;
  }
  return ok;
}

// The keys of [General] that belong to the host or the user list and survive a rewrite.
struct KeptKey {
  const char* key;
  // Stands in for a missing key, so after a rewrite Position and AstroPosition are in the file as
  // "-1 0" even if they were absent before.
  const char* defaultValue;
  // When false, an empty value is left out of the new file instead of being written as an empty
  // key.
  bool writtenWhenEmpty;
};
constexpr KeptKey kKeptKeys[] = {
    {"Position", "-1 0", true},  {"User", "", false},          {"LastRun", "", false},
    {"LastStart", "", false},    {"AstroPosition", "-1 0", false},
};

bool WriteGroups(const std::string& file, SettingsGroups& g,
                 const std::function<void(PackedSettings&)>& beforePacked) {
  bool ok = true;
  ok = WriteRealSettings(file, g.reals) && ok;
  ok = g.texts.Write(file) && ok;
  ok = g.images.Write(file) && ok;
  ok = g.themeName.Write(file) && ok;
  ok = g.sounds.Write(file) && ok;
  ok = WriteColors(file, g.colors) && ok;
  ok = WriteExtraColors(file, g.customColors) && ok;
  ok = WriteExtraColors(file, g.weekdayColors) && ok;
  ok = WriteFonts(file, g.fonts) && ok;
  ok = g.email.Write(file) && ok;
  // The hook may change the packed values, so it has to run before they are written; they go last,
  // after the other groups are in the file.
  if (beforePacked) beforePacked(g.packed);
  ok = WritePackedSettings(file, g.packed) && ok;
  return ok;
}

}  // namespace

// Each group compares and copies for itself. A new group must be added here, in AnyChanged,
// ClearChanged, ReadSettingsFile and WriteGroups, or it is silently left out of that step.
void SettingsGroups::CopyFrom(const SettingsGroups& s) {
  packed.CopyFrom(s.packed);
  reals.CopyFrom(s.reals);
  texts.CopyFrom(s.texts);
  images.CopyFrom(s.images);
  themeName.CopyFrom(s.themeName);
  sounds.CopyFrom(s.sounds);
  colors.CopyFrom(s.colors);
  customColors.CopyFrom(s.customColors);
  weekdayColors.CopyFrom(s.weekdayColors);
  fonts.CopyFrom(s.fonts);
  email.CopyFrom(s.email);
}

bool SettingsGroups::AnyChanged() const {
  return packed.AnyChanged() || reals.AnyChanged() || texts.AnyChanged() || images.AnyChanged() ||
         themeName.AnyChanged() || sounds.AnyChanged() || colors.AnyChanged() ||
         customColors.AnyChanged() || weekdayColors.AnyChanged() || fonts.AnyChanged() ||
         email.AnyChanged();
}

void SettingsGroups::ClearChanged() {
  packed.ClearChanged();
  reals.ClearChanged();
  texts.ClearChanged();
  images.ClearChanged();
  themeName.ClearChanged();
  sounds.ClearChanged();
  colors.ClearChanged();
  customColors.ClearChanged();
  weekdayColors.ClearChanged();
  fonts.ClearChanged();
  email.ClearChanged();
}

// Missing keys are no error. An absent "Floats", for example, is parsed as empty text, which sets
// every real number to its default.
void ReadSettingsFile(const std::string& file, SettingsGroups& g) {
  g.packed.Parse(ReadKey(file, kGeneral, "Settings", "", kGeneralBuffer));
  g.reals.Parse(ReadKey(file, kGeneral, "Floats", "", kGeneralBuffer));
  g.texts.Read(file);
  g.images.Read(file);
  g.themeName.Read(file);
  g.sounds.Read(file);
  // Six hex digits for each color and one place for the terminator.
  g.colors.Parse(ReadKey(file, kColorsSection, "Main", "", 6 * ColorSettings::kCount + 1));
  for (ExtraColors* extra : {static_cast<ExtraColors*>(&g.customColors), static_cast<ExtraColors*>(&g.weekdayColors)})
    extra->Parse(ReadKey(file, kColorsSection, extra->KeyName(), "",
                         static_cast<std::uint32_t>(6 * extra->Count() + 1)));
  for (int i = 0; i < FontSettings::kCount; ++i) ReadFont(file, kFontsSection, i, g.fonts);
  g.email.Read(file);
  // Parsing flags the values that differ from what the groups held before. Those flags are dropped
  // here, so a later flag means a change made since the file was read.
  g.ClearChanged();
}

namespace {

// A private folder for building the new file: in memory where the machine offers it, since
// every private-profile write goes to disk and write-all makes a hundred of them.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::error_code ec;
    std::string base = "/dev/shm";
    // Falls back to the system's temporary directory when the memory folder is absent or not
    // writable.
    if (!std::filesystem::is_directory(base, ec) || access(base.c_str(), W_OK) != 0)
      base = std::filesystem::temp_directory_path(ec).string();
    SweepAbandoned(base);
    // The process id in the name lets SweepAbandoned tell live folders from dead ones, as in
    // "korvel-settings-4242-Ab12Cd". mkdtemp replaces the X characters in place, which keeps two
    // writers in one process apart.
    std::string pattern = base + "/" + kPrefix + std::to_string(getpid()) + "-XXXXXX";
    // On failure path_ stays empty. Valid then returns false, and the destructor has nothing to
    // remove.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  // The object owns its folder; a copy would delete the same folder a second time, perhaps while
  // it is still in use.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  bool Valid() const { return !path_.empty(); }
  std::string File(const char* name) const { return path_ + "/" + name; }

 private:
  static constexpr const char* kPrefix = "korvel-settings-";

  // Folders left by writers that were killed: their process is gone.
  static void SweepAbandoned(const std::string& base) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(kPrefix, 0) != 0) continue;
      // The number ends at the "-" before the random part. Text that is not a number gives 0,
      // which the next test passes over.
      const long pid = std::strtol(name.c_str() + std::strlen(kPrefix), nullptr, 10);
      // Signal 0 sends nothing and just tests for the process. A process of another user fails
      // with EPERM although it is alive, so ESRCH alone counts as gone.
      if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
      }
    }
  }

  std::string path_;
};

bool ReadWhole(const std::string& path, std::string& data) {
  return korvel::platform::ReadInputFile(path, korvel::platform::kMaxTextFileBytes, &data).ok();
}

bool WriteWhole(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  // Closing flushes the buffer, so the state is tested afterwards; a full disk may show up only at
  // this point.
  out.close();
  return !out.fail();
}

}  // namespace

// Returns an empty string when the file is acceptable, otherwise the reason as text. A file that
// is empty or holds nothing but blanks is accepted.
std::string SettingsFileProblem(const std::string& file) {
  std::string bytes;
  const auto read = korvel::platform::ReadInputFile(file, korvel::platform::kMaxTextFileBytes, &bytes);
  if (!read.ok()) return read.problem;
  if (bytes.find('\0') != std::string::npos) return "it holds NUL bytes, which no settings file has";
  if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) return "";
  std::istringstream lines(bytes);
  for (std::string line; std::getline(lines, line);) {
    const size_t start = line.find_first_not_of(" \t");
    // One line that starts with "[" and has a later "]" is enough: "  [General]" passes,
    // "[General" does not.
    if (start != std::string::npos && line[start] == '[' && line.find(']', start) != std::string::npos) return "";
  }
  return "it has no [section] line, which every settings file has";
}

bool WriteAllSettings(const std::string& file, SettingsGroups& g,
                      const std::function<void(PackedSettings&)>& beforePacked) {
  std::string kept[std::size(kKeptKeys)];
  // Read before anything is deleted, because these keys live in [General], which is removed below.
  for (size_t k = 0; k < std::size(kKeptKeys); ++k)
    kept[k] = ReadKey(file, kGeneral, kKeptKeys[k].key, kKeptKeys[k].defaultValue, kGeneralBuffer);

  // The new file is put together in a copy of the old one, which then replaces the old file in
  // one step; a failure on the way leaves the old file as it was.
  std::string old;
  std::error_code ec;
  // A file that exists but cannot be read stops the write. Going on with empty text would drop all
  // the sections this function does not rebuild. A missing file is fine and starts empty.
  if (std::filesystem::exists(file, ec) && !ReadWhole(file, old)) return false;
  ScratchFolder scratch;
  if (!scratch.Valid()) return false;
  const std::string work = scratch.File("settings.ini");
  if (!WriteWhole(work, old)) return false;

  bool ok = true;
  // Removing these sections clears out keys that are no longer written. [Fonts] is not removed;
  // its keys are overwritten one by one, and other sections pass through unchanged.
  for (const char* section : {"General", "Colors", "Custom Colors", "DayColors"})
    ok = DeleteSection(work, section) && ok;
  for (size_t k = 0; k < std::size(kKeptKeys); ++k)
    if (kKeptKeys[k].writtenWhenEmpty || !kept[k].empty()) ok = WriteKey(work, kGeneral, kKeptKeys[k].key, kept[k]) && ok;
  ok = WriteKey(work, kGeneral, "IniFormat", "5") && ok;
  ok = WriteGroups(work, g, beforePacked) && ok;
  std::string built;
  // Up to here just the scratch copy was touched, so returning leaves the old file alone. Changes
  // that beforePacked made to the groups in memory stay, however.
  if (!ok || !ReadWhole(work, built)) return false;
  return korvel::platform::ReplaceFileContents(file, built);
}

// Unlike ReadSettingsFile, this leaves packed as it was when the key is missing or empty, and
// returns false to say so.
bool ReadPackedSettings(const std::string& file, PackedSettings& packed) {
  const std::string line = ReadKey(file, kGeneral, "Settings", "", kGeneralBuffer);
  if (line.empty()) return false;
  packed.Parse(line);
  return true;
}

bool WritePackedSettings(const std::string& file, const PackedSettings& packed) {
  return WriteKey(file, kGeneral, "Settings", packed.Format());
}

bool WritePackedSection(const std::string& file, const std::string& section, const PackedSettings& packed) {
  return WriteKey(file, section, "Settings", packed.FormatTheme());
}

void ReadPackedSection(const std::string& file, const std::string& section, PackedSettings& packed) {
  packed.ParseTheme(ReadKey(file, section, "Settings", "", PackedSettings::kStringLength + 10));
}

bool WriteRealSettings(const std::string& file, const RealSettings& reals) {
  return WriteKey(file, kGeneral, "Floats", reals.Format());
}

bool WriteColors(const std::string& file, const ColorSettings& colors) {
  return WriteKey(file, kColorsSection, "Main", colors.Format());
}

bool WriteColorsSection(const std::string& file, const std::string& section, const ColorSettings& colors) {
  return WriteKey(file, section, "Colors", colors.FormatTheme());
}

void ReadColorsSection(const std::string& file, const std::string& section, ColorSettings& colors) {
  colors.ParseTheme(ReadKey(file, section, "Colors", "", 6 * ColorSettings::kCount + 1));
}

bool WriteExtraColors(const std::string& file, const ExtraColors& colors) {
  return WriteKey(file, kColorsSection, colors.KeyName(), colors.Format());
}

bool WriteExtraColorsSection(const std::string& file, const std::string& section, const std::string& key,
                             const ExtraColors& colors) {
  return WriteKey(file, section, key, colors.Format());
}

void ReadExtraColorsSection(const std::string& file, const std::string& section, const std::string& key,
                            ExtraColors& colors) {
  // A missing key is parsed as the single color "ffffff", not as empty text as in
  // ReadSettingsFile.
  colors.Parse(ReadKey(file, section, key, "ffffff", static_cast<std::uint32_t>(6 * colors.Count() + 1)));
}

bool WriteFonts(const std::string& file, const FontSettings& fonts) {
  return WriteFontsWhere(file, kFontsSection, fonts, false);
}

bool WriteFontsSection(const std::string& file, const std::string& section, const FontSettings& fonts) {
  return WriteFontsWhere(file, section, fonts, true);
}

void ReadFontsSection(const std::string& file, const std::string& section, FontSettings& fonts) {
  // Old flags are cleared first, so a flag set afterwards comes from this read. Fonts outside the
  // theme keep their values but lose their flags too.
  fonts.ClearChanged();
  for (int i = 0; i < FontSettings::kCount; ++i)
    if (FontSettings::Info(i).theme) ReadFont(file, section, i, fonts);
}
