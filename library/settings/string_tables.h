#pragma once
// Keyed tables of strings: the text, image, sound, theme-name and e-mail settings.  Each entry
// has a key, a default and a change flag; every buffer holds at most MaxLength() - 1 characters
// (the stored width includes the terminator), longer texts are cut.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct StringEntry {
  const char* key;
  const char* defaultValue;
  const char* description;  // what the options sheet shows, "" when it shows none
  bool theme;               // belongs to a theme's subset
};

class SettingsStringTable {
 public:
  SettingsStringTable(std::string section, std::vector<StringEntry> entries, int maxLength);
  virtual ~SettingsStringTable() = default;

  // Every entry from the table's section, the default where a key is missing.
  virtual void Read(const std::string& file);
  // Every entry to the table's section; false when a write failed.
  virtual bool Write(const std::string& file) const;
  virtual std::string KeyName(int i) const;       // "" outside the table
  virtual std::string DefaultValue(int i) const;  // "" outside the table
  // Stores a text and sets its change flag; an index outside the table is ignored.
  virtual void Set(int i, std::string_view text);

  int Count() const { return static_cast<int>(values_.size()); }
  int MaxLength() const { return maxLength_; }
  const std::string& Section() const { return section_; }
  const StringEntry& Entry(int i) const { return entries_[Fallback(i)]; }
  // Element i, or element 0 for an index outside the table.
  const std::string& Get(int i) const { return values_[Fallback(i)]; }

  bool Changed(int i) const { return i >= 0 && i < Count() && changed_[i] != 0; }
  void SetChanged(int i, bool on) {
    if (i >= 0 && i < Count()) changed_[i] = on ? 1 : 0;
  }
  void ClearChanged();
  bool AnyChanged() const;

  // Takes the source's texts; a flag says whether the entry differed.  Texts are cut to this
  // table's width.
  bool CopyFrom(const SettingsStringTable& source);

 protected:
  std::string Bounded(std::string_view text) const;
  // Replaces an entry's default (tables whose defaults depend on the machine).
  void SetDefault(int i, std::string text);
  std::string ReadValue(const std::string& file, const std::string& section, int i) const;
  int Fallback(int i) const { return (i >= 0 && i < Count()) ? i : 0; }

  std::string section_;
  std::vector<StringEntry> entries_;
  std::vector<std::string> defaults_;
  std::vector<std::string> values_;
  std::vector<std::uint8_t> changed_;
  int maxLength_;
};

// Tables of file paths: values are made absolute after every read and relative before every
// write (see setting_paths.h), and themes read and write their subset in a section of their own.
class SettingsPathTable : public SettingsStringTable {
 public:
  using SettingsStringTable::SettingsStringTable;

  void Read(const std::string& file) override;
  bool Write(const std::string& file) const override;
  // Clears every flag, then reads the theme entries from the section, flags them and makes
  // them absolute.
  virtual void ReadSection(const std::string& file, const std::string& section);
  // Writes the theme entries to the section as relative paths.
  virtual bool WriteSection(const std::string& file, const std::string& section) const;

  // Whether entry i is converted.  Program-launch entries may carry quotes and arguments, so
  // they are kept exactly as typed.
  virtual bool IsPath(int) const { return true; }

 protected:
  std::string Absolute(int i, std::string_view v) const;
  std::string Relative(int i, std::string_view v) const;
};

class TextSettings : public SettingsStringTable {
 public:
  enum Index : int {
    CloseText = 0, PrintText, HomeText, WaitText, TodayText, TomorrowText, OtherText,
    YesterdayText, PastText, MonthViewText, NoEventText, TtNoEventText, EmptyMonthText,
    AllEventsText, NotesTabText, NoteHeader, InfoTabText, InfoHeader, StickyHeader,
  };
  static constexpr int kCount = 19;
  static constexpr int kMaxLength = 300;

  // The locale's date order and separator decide some defaults: dayFirst when dates read day
  // first, separator the first character of the date separator.
  TextSettings(bool dayFirst, char separator);
  // From the user's locale (LC_TIME of the environment).
  TextSettings();

  void Read(const std::string& file) override;
  // The fix-ups applied after every read: an outdated "Other" header back to its default, and
  // the heading codes in the first characters of the header texts.
  void FixUp();

 private:
  explicit TextSettings(std::pair<bool, char> order);
  static std::pair<bool, char> UserDateOrder();
};

// Reads the date order and separator of the user's locale.
void LocaleDateOrder(bool& dayFirst, char& separator);

class ImageSettings : public SettingsPathTable {
 public:
  enum Index : int {
    Bitmap = 0, Scheme, LogoApp, UserApp, AstroImg, EventImg, InfoImg, MatteImg, ClockImg,
    SchemeMatte, BulletIcon, LeftDecorIcon, RightDecorIcon, LeftDecorApp, RightDecorApp,
  };
  static constexpr int kCount = 15;
  static constexpr int kMaxLength = 261;
  ImageSettings();

  bool IsPath(int i) const override;
};

class SoundSettings : public SettingsPathTable {
 public:
  static constexpr int kCount = 11;
  static constexpr int kMaxLength = 260;
  SoundSettings();
};

class ThemeNameSetting : public SettingsStringTable {
 public:
  static constexpr int kMaxLength = 512;
  ThemeNameSetting();
};

class EmailSettings : public SettingsStringTable {
 public:
  enum Index : int { Server = 0, Recipients, Sender };
  static constexpr int kMaxLength = 300;
  EmailSettings();
};
