/*
 * Keeps tables of keyed strings in memory and moves them to and from sections of a profile (INI)
 * file. The base table holds entries, defaults, values and change flags in parallel vectors, so
 * one index addresses the same entry in each. The path table adds a conversion on each side:
 * absolute in memory, relative on disk. The built-in entry lists feed the concrete tables, whose
 * constructors supply section, list and width. Some text defaults also depend on the locale, and
 * texts are repaired after a read.
 */
#include "library/settings/string_tables.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>

#include "library/settings/setting_paths.h"
#include "platform/profile/profile.h"

// The width is raised to at least 1, so maxLength_ - 1 in Bounded cannot go negative and turn into
// a huge size_t. Defaults are copied out because SetDefault may replace them per object.
SettingsStringTable::SettingsStringTable(std::string section, std::vector<StringEntry> entries, int maxLength)
    : section_(std::move(section)), entries_(std::move(entries)), maxLength_(std::max(1, maxLength)) {
  for (const StringEntry& e : entries_) {
    defaults_.push_back(Bounded(e.defaultValue));
    values_.push_back(defaults_.back());
  }
  changed_.assign(entries_.size(), 0);
}

// Cuts to maxLength_ - 1 bytes: a width of 261 keeps 260 bytes.
std::string SettingsStringTable::Bounded(std::string_view text) const {
  return std::string(text.substr(0, std::min(text.size(), static_cast<size_t>(maxLength_ - 1))));
}

void SettingsStringTable::SetDefault(int i, std::string text) {
  if (i < 0 || i >= Count()) return;
  // This test must run before the default is overwritten: a value still equal to the old default
  // follows the new one, while a text that differs stays.
  if (values_[i] == defaults_[i]) values_[i] = Bounded(text);
  defaults_[i] = Bounded(text);
}

std::string SettingsStringTable::KeyName(int i) const {
  return (i >= 0 && i < Count()) ? entries_[i].key : "";
}

std::string SettingsStringTable::DefaultValue(int i) const {
  return (i >= 0 && i < Count()) ? defaults_[i] : "";
}

void SettingsStringTable::Set(int i, std::string_view text) {
  if (i < 0 || i >= Count()) return;
  values_[i] = Bounded(text);
  changed_[i] = 1;
}

void SettingsStringTable::ClearChanged() { std::fill(changed_.begin(), changed_.end(), 0); }

bool SettingsStringTable::AnyChanged() const {
  return std::any_of(changed_.begin(), changed_.end(), [](std::uint8_t f) { return f != 0; });
}

bool SettingsStringTable::CopyFrom(const SettingsStringTable& source) {
  // Copying onto itself leaves the flags as they are; the loop below would clear them.
  if (&source == this) return true;
  const int n = source.Count();
  if (n > Count()) {
    // A longer source brings its own entries along.
    for (int i = Count(); i < n; ++i) {
      entries_.push_back(source.entries_[i]);
      defaults_.push_back(Bounded(source.defaults_[i]));
      // The new value starts empty, so the loop below flags an appended entry only if its source
      // text is not empty.
      values_.emplace_back();
      changed_.push_back(0);
    }
  } else if (n < Count()) {
    entries_.resize(n);
    defaults_.resize(n);
    values_.resize(n);
    changed_.resize(n);
  }
  for (int i = 0; i < n; ++i) {
    // Cutting comes before comparing; otherwise a source text longer than this table's width would
    // count as different on every copy.
    const std::string text = Bounded(source.values_[i]);
    const bool differs = text != values_[i];
    if (differs) values_[i] = text;
    changed_[i] = differs ? 1 : 0;
  }
  return true;
}

// The profile call returns the length without the terminator, so the final resize drops the unused
// zero bytes. A missing key yields DefaultValue(i), which reflects any earlier SetDefault.
std::string SettingsStringTable::ReadValue(const std::string& file, const std::string& section, int i) const {
  std::string buffer(static_cast<size_t>(maxLength_), '\0');
  const std::uint32_t n = GetPrivateProfileStringA(section.c_str(), KeyName(i).c_str(), DefaultValue(i).c_str(),
                                                   buffer.data(), static_cast<std::uint32_t>(maxLength_), file.c_str());
  buffer.resize(std::min<size_t>(n, buffer.size()));
  return buffer;
}

void SettingsStringTable::Read(const std::string& file) {
  for (int i = 0; i < Count(); ++i) values_[i] = ReadValue(file, section_, i);
}

bool SettingsStringTable::Write(const std::string& file) const {
  bool ok = true;
  // The write stands before "&& ok", so a failed entry does not stop the later ones from being
  // written.
  for (int i = 0; i < Count(); ++i)
    ok = WritePrivateProfileStringA(section_.c_str(), KeyName(i).c_str(), values_[i].c_str(), file.c_str()) && ok;
  return ok;
}

std::string SettingsPathTable::Absolute(int i, std::string_view v) const {
  return IsPath(i) ? AbsoluteSettingPath(v) : std::string(v);
}

std::string SettingsPathTable::Relative(int i, std::string_view v) const {
  return IsPath(i) ? RelativeSettingPath(v) : std::string(v);
}

void SettingsPathTable::Read(const std::string& file) {
  // The default returned for a missing key is made absolute too. Conversion can lengthen the text,
  // so the result is cut again.
  for (int i = 0; i < Count(); ++i) values_[i] = Bounded(Absolute(i, ReadValue(file, section_, i)));
}

bool SettingsPathTable::Write(const std::string& file) const {
  bool ok = true;
  for (int i = 0; i < Count(); ++i)
    ok = WritePrivateProfileStringA(section_.c_str(), KeyName(i).c_str(), Relative(i, values_[i]).c_str(),
                                    file.c_str()) && ok;
  return ok;
}

void SettingsPathTable::ReadSection(const std::string& file, const std::string& section) {
  ClearChanged();
  for (int i = 0; i < Count(); ++i) {
    if (!entries_[i].theme) continue;
    // A key missing from the section gives the table's default, not the value held before, and the
    // entry is flagged either way. Entries outside the theme subset, such as LogoApp, keep their
    // value but lose their flag.
    values_[i] = Bounded(Absolute(i, ReadValue(file, section, i)));
    changed_[i] = 1;
  }
}

bool SettingsPathTable::WriteSection(const std::string& file, const std::string& section) const {
  bool ok = true;
  for (int i = 0; i < Count(); ++i) {
    if (!entries_[i].theme) continue;
    ok = WritePrivateProfileStringA(section.c_str(), KeyName(i).c_str(), Relative(i, values_[i]).c_str(),
                                    file.c_str()) && ok;
  }
  return ok;
}

namespace {

// The order must match TextSettings::Index, since entries are found by position. These texts, the
// images and the theme name share the section "General", so their keys must not collide. The
// leading digit of a header default is the code that FixUp enforces.
const std::vector<StringEntry> kTexts = {
    {"CloseText", "Close", "Close button", false},  // 0
    {"PrintText", "Print", "User configurable button", false},  // 1
    {"HomeText", "Home", "Home button", false},  // 2
    {"WaitText", "Wait", "Alarm wait button", false},  // 3
    {"TodayText", "0Today -", "Today event header", false},  // 4
    {"TomorrowText", "1Tomorrow -", "Tomorrow event header", false},  // 5
    {"OtherText", "2%u days from today (%n/%d) -", "Other event header", false},  // 6
    {"YesterdayText", "3Yesterday -", "Yesterday event header", false},  // 7
    {"PastText", "4%u days ago (%n/%d) -", "Past event header", false},  // 8
    {"MonthViewText", "2%D -", "Month view event header", false},  // 9
    {"NoEventText", "7No upcoming events", "'No upcoming events' string", false},  // 10
    {"TtNoEventText", "No scheduled events", "'No events' tooltip", false},  // 11
    {"EmptyMonthText", "7No events", "Empty month text", false},  // 12
    {"AllEventsText", "All Events", "'All Events' tab name", false},  // 13
    {"NotesTabText", "Notes", "Notes tab name", false},  // 14
    {"NoteHeader", "%W, %M %D, %Y", "Note header", false},  // 15
    {"InfoTabText", "Info", "Info tab name", false},  // 16
    {"InfoHeader", "%W, %M %D, %Y", "Info header", false},  // 17
    {"StickyHeader", "%n/%d/%y %t", "Default sticky note header", false},  // 18
};

// The order must match ImageSettings::Index. The entries outside the theme subset are the same
// four that IsPath excludes.
const std::vector<StringEntry> kImages = {
    {"Bitmap", "rosewood.jpg", "", true},  // 0 image of the window background fill group (colour 12)
    {"Scheme", "", "", true},  // 1 dialog appearance scheme
    {"LogoApp", "", "", false},  // 2 program launched by the logo button (action "Launch application...")
    {"UserApp", "", "", false},  // 3 program launched by the user configurable button
    {"AstroImg", "rosewood.jpg", "", true},  // 4 image of the astronomical calendar fill group (colour 84)
    {"EventImg", "", "", true},  // 5 image of the events background fill group (colour 11)
    {"InfoImg", "", "", true},  // 6 image of the info background fill group (colour 20)
    {"MatteImg", "", "", true},  // 7 image of the background matte fill group (colour 2)
    {"ClockImg", "", "", true},  // 8 image of the clock background fill group (colour 24)
    {"SchemeMatte", "", "", true},  // 9 image of the scheme matte fill group (colour 33)
    {"BulletIcon", "Icons\\Bullet Grey.ico", "", true},  // 10 bullet icon of event lines
    {"LeftDecorIcon", "LeftDecor.ico", "", true},  // 11 icon of the left decoration hot spot
    {"RightDecorIcon", "RightDecor.ico", "", true},  // 12 icon of the right decoration hot spot
    {"LeftDecorApp", "", "", false},  // 13 program launched by the left decoration hot spot
    {"RightDecorApp", "", "", false},  // 14 program launched by the right decoration hot spot
};

// In a theme section these keys sit beside the image keys, so the two lists need distinct names;
// every entry here belongs to the theme subset.
const std::vector<StringEntry> kSounds = {
    {"TodayEvent", "Sounds\\today.wav", "Startup with 'today' event", true},  // 0
    {"TomorrowEvent", "Sounds\\tomorrow.wav", "Startup with 'tomorrow' event", true},  // 1
    {"OtherEvent", "Sounds\\other.wav", "Startup with 'other' event", true},  // 2
    {"NoEvent", "", "Startup with no event", true},  // 3
    {"EditEvents", "Sounds\\click.wav", "Day tile button", true},  // 4
    {"ChangeMonth", "Sounds\\rachet.wav", "Month change", true},  // 5
    {"ChangeTitle", "Sounds\\hollow.wav", "Title hide/show", true},  // 6
    {"Close", "Sounds\\clunk.wav", "Close", true},  // 7
    {"Alarm", "Sounds\\today.wav", "Alarm", true},  // 8
    {"ButtonPopup", "Sounds\\popup.wav", "Button popup", true},  // 9
    {"WindowPopup", "Sounds\\popup.wav2", "Popup windows", true},  // 10
};

const std::vector<StringEntry> kThemeName = {{"CurrentTheme", "", "", false}};

const std::vector<StringEntry> kEmail = {
    {"Server", "", "SMTP server", false},
    {"Recipients", "", "Recipients", false},
    {"Sender", "", "Sender", false},
};

// The slash between the month and day tokens of the "Other" header's default.
constexpr size_t kOtherSeparatorAt = 23;

}  // namespace

void LocaleDateOrder(bool& dayFirst, char& separator) {
  dayFirst = false;
  separator = '/';
  locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (!loc) loc = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  if (!loc) return;
  const std::string fmt = nl_langinfo_l(D_FMT, loc);
  freelocale(loc);
  // %e and %b are tried when the format has no %d or %m. An absent field gives npos, the largest
  // size_t, so std::min picks the year form that exists, and a missing month or year counts as
  // coming after the day.
  const size_t d = fmt.find("%d") != std::string::npos ? fmt.find("%d") : fmt.find("%e");
  const size_t m = fmt.find("%m") != std::string::npos ? fmt.find("%m") : fmt.find("%b");
  const size_t y = std::min(fmt.find("%y"), fmt.find("%Y"));
  dayFirst = d != std::string::npos && d < m && d < y;
  // The separator is the first character after the first field.
  for (size_t i = 0; i + 2 < fmt.size(); ++i) {
    if (fmt[i] == '%') {
      // A field is taken as two characters, so "%d.%m.%Y" gives '.' at index 2 (and day first,
      // with positions 0, 3 and 6). If another field follows directly, the default '/' stays.
      const size_t after = i + 2;
      if (after < fmt.size() && fmt[after] != '%') separator = fmt[after];
      break;
    }
  }
}

TextSettings::TextSettings(bool dayFirst, char separator)
    : SettingsStringTable("General", kTexts, kMaxLength) {
  if (dayFirst) {
    SetDefault(OtherText, "2%u days from today (%d/%n) -");
    SetDefault(PastText, "2%u days ago (%d/%n) -");
    SetDefault(NoteHeader, "%W, %d %M, %Y");
    SetDefault(InfoHeader, "%W, %d %M, %Y");
  }
  std::string other = DefaultValue(OtherText);
  if (separator != '\0' && other.size() > kOtherSeparatorAt) {
    // Index 23 is the slash in both forms, "(%n/%d)" and "(%d/%n)", because swapping the tokens
    // keeps the length. With '.', the month-first default becomes "2%u days from today (%n.%d) -".
    other[kOtherSeparatorAt] = separator;
    SetDefault(OtherText, other);
  }
}

// Passing the pair through the private constructor reads the locale once for both values.
// UserDateOrder is static because it runs before the object exists.
TextSettings::TextSettings() : TextSettings(UserDateOrder()) {}

TextSettings::TextSettings(std::pair<bool, char> order) : TextSettings(order.first, order.second) {}

std::pair<bool, char> TextSettings::UserDateOrder() {
  bool dayFirst = false;
  char separator = '/';
  LocaleDateOrder(dayFirst, separator);
  return {dayFirst, separator};
}

void TextSettings::Read(const std::string& file) {
  SettingsStringTable::Read(file);
  FixUp();
}

void TextSettings::FixUp() {
  // Set also flags this entry as changed; the loop below writes to values_ directly and sets no
  // flag.
  if (values_[OtherText].find("(%d%c%d)") != std::string::npos) Set(OtherText, DefaultValue(OtherText));
  static constexpr std::array<std::pair<int, char>, 8> kCodes = {{
      {TodayText, '0'}, {TomorrowText, '1'}, {OtherText, '2'}, {YesterdayText, '3'},
      {PastText, '4'}, {MonthViewText, '2'}, {NoEventText, '7'}, {EmptyMonthText, '7'},
  }};
  for (const auto& [i, code] : kCodes) {
    std::string& text = values_[i];
    // The first character is replaced, not pushed along: "5Today -" becomes "0Today -" and the
    // length stays the same. An empty text becomes the code alone.
    if (text.empty())
      text.assign(1, code);
    else
      text[0] = code;
  }
}

ImageSettings::ImageSettings() : SettingsPathTable("General", kImages, kMaxLength) {}

// Absolute and Relative both ask this, so an excluded entry passes through reads and writes
// without conversion.
bool ImageSettings::IsPath(int i) const {
  return i != LogoApp && i != UserApp && i != LeftDecorApp && i != RightDecorApp;
}

SoundSettings::SoundSettings() : SettingsPathTable("Sounds", kSounds, kMaxLength) {}

ThemeNameSetting::ThemeNameSetting() : SettingsStringTable("General", kThemeName, kMaxLength) {}

EmailSettings::EmailSettings() : SettingsStringTable("Email", kEmail, kMaxLength) {}
