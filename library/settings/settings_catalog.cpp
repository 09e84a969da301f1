/*
 * Presents all setting groups as one flat list of text rows and writes single values back from
 * text. ListSettings builds the rows, FindSetting searches them by name, and the row it returns
 * tells SetSettingText which group, index and type to store to. A row is a snapshot: its value
 * does not follow later changes, while its group and index still address the live setting.
 * Refusals are reported through an optional error string, and the value is checked before it is
 * stored.
 */
#include "library/settings/settings_catalog.h"

#include "library/settings/setting_paths.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Names by RealSettings index; the order must match that class, because ListSettings pairs name i
// with value i.
constexpr const char* kRealNames[RealSettings::kCount] = {
    "Latitude",          "Longitude",         "NoteFirstIndent",   "NoteLeftIndent",
    "NoteRightIndent",   "NoteTabSpacing",    "NoteLineSpacing",   "NoteSpaceAfter",
    "StickyFirstIndent", "StickyLeftIndent",  "StickyRightIndent", "StickyTabSpacing",
    "StickyLineSpacing", "StickySpaceAfter"};

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Tries rising precisions until the text reads back equal: -99999 prints as "-1e+05" at precision
// 1, which reads back as -100000, and first matches at precision 5. A NaN equals nothing, so it
// ends with the 17-digit text.
std::string RealText(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  // The shortest text that reads back as the same value.
  for (int precision = 1; precision <= 17; ++precision) {
    char shorter[64];
    std::snprintf(shorter, sizeof shorter, "%.*g", precision, v);
    if (std::strtod(shorter, nullptr) == v) return shorter;
  }
  return buf;
}

void AddTable(std::vector<SettingRow>& rows, const char* group, const SettingsStringTable& t) {
  for (int i = 0; i < t.Count(); ++i)
    rows.push_back({group, t.KeyName(i), i, SettingType::Text, t.Get(i), t.DefaultValue(i)});
}

// The name is the prefix and the zero-based index, so the first custom color is "Custom0".
void AddExtra(std::vector<SettingRow>& rows, const char* group, const char* prefix, const ExtraColors& c) {
  for (int i = 0; i < c.Count(); ++i)
    rows.push_back({group, prefix + std::to_string(i), i, SettingType::Color, FormatColor(c.Get(i)),
                    FormatColor(ExtraColors::kDefault)});
}

// Paths are shown in their stored form, so that an unchanged default reads as the default.
void AddPaths(std::vector<SettingRow>& rows, const char* group, const SettingsPathTable& t) {
  for (int i = 0; i < t.Count(); ++i) {
    SettingRow r{group, t.KeyName(i), i, SettingType::Text, t.Get(i), t.DefaultValue(i)};
    if (t.IsPath(i)) {
      r.value = RelativeSettingPath(r.value);
      // The default takes the same round trip as a value that was read, so both end in one
      // spelling: "Sounds\x.wav" becomes ".\Sounds\x.wav".
      r.defaultValue = RelativeSettingPath(AbsoluteSettingPath(r.defaultValue));
    }
    rows.push_back(std::move(r));
  }
}

// Covers the groups whose values are strings; for the others it returns null, which SetSettingText
// reports as an unknown group.
SettingsStringTable* TableOf(SettingsGroups& g, const std::string& group) {
  if (group == "texts") return &g.texts;
  if (group == "images") return &g.images;
  if (group == "theme") return &g.themeName;
  if (group == "sounds") return &g.sounds;
  if (group == "email") return &g.email;
  return nullptr;
}

// Returns false in every case, so that a caller can report and leave in one statement. A null
// error is allowed and drops the message.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

// The order is the one in which ListSettings adds the groups. A group added there needs its name
// here too, or FindSetting refuses it as a prefix.
const std::vector<std::string>& SettingGroupNames() {
  static const std::vector<std::string> names = {"packed", "reals",  "texts",    "images", "theme", "sounds",
                                                 "colors", "custom", "weekdays", "fonts",  "email"};
  return names;
}

bool IsSettingGroup(std::string_view group) {
  const auto& n = SettingGroupNames();
  return std::find(n.begin(), n.end(), group) != n.end();
}

std::vector<SettingRow> ListSettings(const SettingsGroups& g, std::string_view group) {
  std::vector<SettingRow> rows;
  for (int i = 0; i < PackedSettings::kCount; ++i)
    rows.push_back({"packed", PackedSettings::DisplayName(i), i, SettingType::Integer, std::to_string(g.packed.Get(i)),
                    std::to_string(PackedSettings::FieldInfo(i).defaultValue)});
  for (int i = 0; i < RealSettings::kCount; ++i)
    rows.push_back({"reals", kRealNames[i], i, SettingType::Real, RealText(g.reals.Get(i)),
                    RealText(RealSettings::DefaultValue(i))});
  AddTable(rows, "texts", g.texts);
  AddPaths(rows, "images", g.images);
  AddTable(rows, "theme", g.themeName);
  AddPaths(rows, "sounds", g.sounds);
  for (int i = 0; i < ColorSettings::kCount; ++i)
    rows.push_back({"colors", ColorSettings::DisplayName(i), i, SettingType::Color, FormatColor(g.colors.Get(i)),
                    FormatColor(ColorSettings::Info(i).defaultValue)});
  AddExtra(rows, "custom", "Custom", g.customColors);
  AddExtra(rows, "weekdays", "Weekday", g.weekdayColors);
  for (int i = 0; i < FontSettings::kCount; ++i)
    rows.push_back({"fonts", FontSettings::Info(i).key, i, SettingType::Font, g.fonts.FormatFont(i),
                    FontSettings::Info(i).defaultSpec});
  AddTable(rows, "email", g.email);
  // The rows of all groups are built first and then filtered, so asking for one group costs as
  // much as asking for all. An unknown group gives an empty list, not an error.
  if (!group.empty())
    std::erase_if(rows, [&](const SettingRow& r) { return r.group != group; });
  return rows;
}

std::optional<SettingRow> FindSetting(const SettingsGroups& g, std::string_view name, std::string* error) {
  std::string_view group, bare = name;
  // The split is at the first dot: "reals.Latitude" gives the group "reals" and the name
  // "Latitude". Without a dot the group stays empty, which makes ListSettings return the rows of
  // all groups. A leading dot gives an empty group name, which is refused here.
  if (const size_t dot = name.find('.'); dot != std::string_view::npos) {
    group = name.substr(0, dot);
    bare = name.substr(dot + 1);
    if (!IsSettingGroup(group)) {
      if (error) *error = "unknown setting group \"" + std::string(group) + "\"";
      return std::nullopt;
    }
  }
  std::vector<SettingRow> found;
  for (SettingRow& r : ListSettings(g, group)) {
    // Packed fields also answer to "Field<n>" when they have a name of their own.
    const bool packedAlias = r.group == "packed" && SameText(bare, "Field" + std::to_string(r.index));
    // Both tests lead to one push, so a row that matches by name and by alias is not mistaken for
    // two settings.
    if (SameText(r.name, bare) || packedAlias) found.push_back(std::move(r));
  }
  if (found.size() == 1) return found.front();
  if (error) {
    if (found.empty()) {
      *error = "unknown setting \"" + std::string(name) + "\"";
    } else {
      *error = "\"" + std::string(name) + "\" is in more than one group; say which:";
      for (const SettingRow& r : found) *error += " " + r.group + "." + r.name;
    }
  }
  return std::nullopt;
}

// Each case checks the whole text before its Set call, so a refusal leaves the groups untouched.
// The setting must be a row from ListSettings or FindSetting, since its type, group and index are
// used together to pick the target.
bool SetSettingText(SettingsGroups& g, const SettingRow& s, std::string_view text, std::string* error) {
  const std::string value(text);
  const std::string what = s.group + "." + s.name;
  if (value.find_first_of("\r\n") != std::string::npos) return Fail(error, what + " cannot hold a line break");
  switch (s.type) {
    case SettingType::Integer: {
      // strtoll sets errno on overflow but does not clear it on success, so an old error would
      // refuse a good number.
      errno = 0;
      char* end = nullptr;
      // The prefix is skipped by hand and the rest read in base 16. A bare "0x" is too short to
      // count as hex; read as decimal it stops at the "x" and is refused.
      const bool hex = value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
      long long v = std::strtoll(value.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
      // Empty text needs its own test, because there the end pointer is already at the terminator
      // and would look like a complete number.
      if (value.empty() || *end != '\0' || errno != 0) return Fail(error, what + " must be a whole number: \"" + value + "\"");
      // Eight hex digits are the column's own form of any 32-bit value ("0xffffffff" is -1).
      if (hex && PackedSettings::FieldInfo(s.index).width == 8 && v >= 0 && v <= 0xffffffffLL)
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
      const long long lo = PackedSettings::MinValue(s.index), hi = PackedSettings::MaxValue(s.index);
      // The range is checked in 64 bits, before the cast to 32 bits could wrap a large value into
      // a valid one.
      if (v < lo || v > hi)
        return Fail(error, what + " holds " + std::to_string(lo) + " to " + std::to_string(hi) + " in its " +
                               std::to_string(PackedSettings::FieldInfo(s.index).width) + "-character field: \"" +
                               value + "\"");
      g.packed.Set(s.index, static_cast<std::int32_t>(v));
      return true;
    }
    case SettingType::Real: {
      errno = 0;
      char* end = nullptr;
      const double v = std::strtod(value.c_str(), &end);
      // strtod accepts "inf" and "nan", which isfinite turns away; a value such as "1e999" is
      // caught through errno.
      if (value.empty() || *end != '\0' || errno != 0 || !std::isfinite(v))
        return Fail(error, what + " must be a number: \"" + value + "\"");
      g.reals.Set(s.index, v);
      return true;
    }
    case SettingType::Color: {
      const auto c = ParseColor(value);
      if (value.size() != 6 || !c) return Fail(error, what + " must be six hex digits (bbggrr): \"" + value + "\"");
      if (s.group == "colors") g.colors.Set(s.index, *c);
      else if (s.group == "custom") g.customColors.Set(s.index, *c);
      else g.weekdayColors.Set(s.index, *c);
      return true;
    }
    case SettingType::Font: {
      FontSpec f = g.fonts.Get(s.index);
      if (value.empty()) {
        // Dialog is the one font that may be given as empty text.
        if (s.index != FontSettings::Dialog) return Fail(error, what + " needs a font specification");
        ParseFontSpec("", f);
        g.fonts.Set(s.index, f);
        return true;
      }
      // Parsed over two different records: where they agree, the text reached every member.
      FontSpec a, b;
      // Fills all but the last byte of the name, which is left for the terminator.
      std::memset(b.lfFaceName, 'x', sizeof b.lfFaceName - 1);
      b.lfHeight = b.lfWidth = b.lfEscapement = b.lfOrientation = b.lfWeight = 1;
      b.lfItalic = b.lfUnderline = b.lfStrikeOut = b.lfCharSet = 1;
      b.lfOutPrecision = b.lfClipPrecision = b.lfQuality = b.lfPitchAndFamily = 1;
      b.textColor = b.shadowColor = 1;
      b.shadow = b.offsetX = b.offsetY = 1;
      const bool xa = ParseFontSpec(value, a), xb = ParseFontSpec(value, b);
      // A member that the text does not reach keeps the value its record began with, so the two
      // records differ there and the text is refused as incomplete.
      if (!xa || !xb || !(a == b) || a.FaceName().empty())
        return Fail(error, what + " must be a whole font specification "
                               "(\"-13,0,0,0,400,0,0,0,0,1,2,2,34,Face,X000000000000+00+00+00+000+000\")");
      // The new font takes over the options of the font it replaces, whatever the parsed record
      // holds there.
      a.options = f.options;
      g.fonts.Set(s.index, a);
      return true;
    }
    case SettingType::Text: {
      SettingsStringTable* t = TableOf(g, s.group);
      if (!t) return Fail(error, "unknown setting group \"" + s.group + "\"");
      // The file keeps values trimmed, so surrounding blanks would not survive a read.
      if (!value.empty() && (std::isspace(static_cast<unsigned char>(value.front())) ||
                             std::isspace(static_cast<unsigned char>(value.back()))))
        return Fail(error, what + " cannot begin or end with a blank");
      // MaxLength counts the terminator: with a MaxLength of 100, 99 characters pass and 100 are
      // refused.
      if (static_cast<int>(value.size()) >= t->MaxLength())
        return Fail(error, what + " holds at most " + std::to_string(t->MaxLength() - 1) + " characters");
      t->Set(s.index, value);
      return true;
    }
  }
  return Fail(error, "unknown setting");
}
