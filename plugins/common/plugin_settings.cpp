/*
 * Loads and saves the records of events and information items in an INI file, one numbered section
 * per record. The Load functions give a complete record whatever the file lacks, since each read
 * carries a default, and the Save functions write the same keys back. Names are 16-bit text in
 * memory and single-byte text in the file, so they are converted in both directions.
 */
#include "plugins/common/plugin_settings.h"

#include <string>

#include "platform/component/bstr.h"
#include "platform/profile/profile.h"

namespace korvel::plugins {
namespace {

using component::NarrowText;
using component::WidenText;

std::string Section(const char* prefix, int index) { return prefix + std::to_string(index); }

std::string ReadText(const std::string& section, const char* key, const std::string& fallback,
                     size_t capacity, const std::string& iniPath) {
  // The extra byte is for the terminator. The call cuts a longer value to fit and returns the
  // length without the terminator, so the resize leaves just the text.
  std::string buffer(capacity + 1, '\0');
  uint32_t n = GetPrivateProfileStringA(section.c_str(), key, fallback.c_str(), buffer.data(),
                                        static_cast<uint32_t>(buffer.size()), iniPath.c_str());
  buffer.resize(n);
  return buffer;
}

bool WriteNumber(const std::string& section, const char* key, long value,
                 const std::string& iniPath) {
  return WritePrivateProfileStringA(section.c_str(), key, std::to_string(value).c_str(),
                                    iniPath.c_str());
}

}  // namespace

// In "lib/x.so" the dot is at 5, so the first 6 characters plus "ini" give "lib/x.ini". In
// "/a.b/mod" the dot at 2 lies before the slash at 4, so the result is "/a.b/mod.ini".
std::string PluginSettingsPath(const std::string& modulePath) {
  size_t slash = modulePath.rfind('/');
  size_t dot = modulePath.rfind('.');
  // A dot in a folder name (".local") is not the file's extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return modulePath + ".ini";
  return modulePath.substr(0, dot + 1) + "ini";
}

PluginEventOptions LoadEventOptions(const std::string& iniPath, int index,
                                    const std::u16string& defaultName) {
  const std::string section = Section("Event", index);
  const char* s = section.c_str();
  const char* file = iniPath.c_str();
  PluginEventOptions o;
  o.Acknowledge = static_cast<LONG>(GetPrivateProfileIntA(s, "Acknowledge", 0, file));
  o.Use = static_cast<SHORT>(GetPrivateProfileIntA(s, "Use", 1, file));
  // The default -1 passes through the call's unsigned result as 0xFFFFFFFF, and the cast to SHORT
  // turns it back into -1.
  o.Lookahead = static_cast<SHORT>(GetPrivateProfileIntA(s, "Lookahead", -1, file));
  o.Group = static_cast<SHORT>(GetPrivateProfileIntA(s, "Group", kDefaultEventGroup, file));
  std::string category = ReadText(section, "Category", "", kMaxEventNameLength, iniPath);
  // A braced GUID takes 38 characters, so the cut to 50 can't shorten one.
  if (category.size() > 50) category.resize(50);
  if (FAILED(CLSIDFromString(category.c_str(), &o.Category))) o.Category = GUID_NULL;
  std::string fallback = NarrowText(defaultName);
  if (fallback.size() > kMaxStoredNameLength) fallback.resize(kMaxStoredNameLength);
  o.Name = WidenText(ReadText(section, "Name", fallback, kMaxStoredNameLength, iniPath));
  return o;
}

bool SaveEventOptions(const std::string& iniPath, int index, const PluginEventOptions& o) {
  const std::string section = Section("Event", index);
  char category[kGuidTextLength + 1];
  StringFromGUID2(o.Category, category, sizeof category);
  std::string name = NarrowText(o.Name);
  if (name.size() > kMaxStoredNameLength) name.resize(kMaxStoredNameLength);
  bool ok = WriteNumber(section, "Acknowledge", o.Acknowledge, iniPath);
  // ok stands on the right so that each write still runs after an earlier one has failed; with ok
  // first, && would skip the rest. The result is true only if all six writes succeeded.
  ok = WriteNumber(section, "Use", o.Use, iniPath) && ok;
  ok = WriteNumber(section, "Lookahead", o.Lookahead, iniPath) && ok;
  ok = WriteNumber(section, "Group", o.Group, iniPath) && ok;
  ok = WritePrivateProfileStringA(section.c_str(), "Category", category, iniPath.c_str()) && ok;
  ok = WritePrivateProfileStringA(section.c_str(), "Name", name.c_str(), iniPath.c_str()) && ok;
  return ok;
}

PluginInfoOptions LoadInfoOptions(const std::string& iniPath, int index) {
  const std::string section = Section("DayInfo", index);
  PluginInfoOptions o;
  o.Use = static_cast<SHORT>(GetPrivateProfileIntA(section.c_str(), "Use", 1, iniPath.c_str()));
  o.Position =
      static_cast<SHORT>(GetPrivateProfileIntA(section.c_str(), "Position", 0, iniPath.c_str()));
  return o;
}

bool SaveInfoOptions(const std::string& iniPath, int index, const PluginInfoOptions& o) {
  const std::string section = Section("DayInfo", index);
  bool ok = WriteNumber(section, "Use", o.Use, iniPath);
  // The write stands before && ok for the same reason as in SaveEventOptions.
  return WriteNumber(section, "Position", o.Position, iniPath) && ok;
}

}  // namespace korvel::plugins
