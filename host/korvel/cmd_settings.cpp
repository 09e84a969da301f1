// korvel settings: every setting of a user's settings file by name, and changing one.
#include <charconv>
#include <filesystem>
#include <system_error>
#include <iostream>

#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"
#include "platform/filelock/file_lock.h"
#include "library/settings/settings_catalog.h"
#include "library/settings/settings_file.h"
#include "library/settings/users.h"

namespace korvel::cli {
namespace {

const char kUsage[] =
    "usage: korvel settings show FILE.ini [GROUP] [--json]\n"
    "       korvel settings set FILE.ini NAME VALUE\n"
    "\n"
    "  show  every setting (or those of one group) with its value and its default\n"
    "  set   changes one setting and rewrites the file; NAME is GROUP.NAME or a name\n"
    "        only one group has (packed fields without a name are Field<n>)\n"
    "\n"
    "groups: packed reals texts images theme sounds colors custom weekdays fonts email\n"
    "values: packed fields whole numbers within their column (\"0x..\" for hex ones),\n"
    "        reals numbers, colours six hex digits (bbggrr), fonts font specifications\n";

const char* TypeName(SettingType t) {
  switch (t) {
    case SettingType::Integer: return "integer";
    case SettingType::Real: return "real";
    case SettingType::Color: return "color";
    case SettingType::Font: return "font";
    default: return "text";
  }
}

// A number as a JSON number when the whole text reads as one (a subnormal "5e-324" does), else
// the text itself: a value the file holds is never a reason to stop.
template <class T>
Json NumberOrText(const std::string& text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, value);
  if (ec == std::errc() && at == end) return value;
  return Utf8(text);
}

Json JsonValue(const SettingRow& r, const std::string& text) {
  if (r.type == SettingType::Integer) return NumberOrText<long long>(text);
  if (r.type == SettingType::Real) return NumberOrText<double>(text);
  return Utf8(text);
}

std::string ExistingFile(Args& args) {
  const std::string file = args.RequiredPath("FILE.ini");
  std::error_code ec;
  if (!std::filesystem::exists(file, ec) && (!ec || ec == std::errc::no_such_file_or_directory))
    throw UsageError("no such settings file: \"" + file + "\"");
  // A file that cannot be read, or is not a settings file, must not pass for one of defaults.
  if (const std::string problem = SettingsFileProblem(file); !problem.empty())
    throw InputError("cannot use \"" + file + "\" as a settings file: " + problem);
  return file;
}

int Show(Args& args) {
  const bool json = args.Flag("--json");
  const std::string file = ExistingFile(args);
  const std::string group = args.Next().value_or("");
  args.Done();
  if (!group.empty() && !IsSettingGroup(group)) throw UsageError("unknown setting group \"" + Utf8(group) + "\"");
  SettingsGroups groups;
  ReadSettingsFile(file, groups);
  for (const SettingRow& r : ListSettings(groups, group)) {
    if (json) {
      Json j;
      j["group"] = r.group;
      j["name"] = r.name;
      j["index"] = r.index;
      j["type"] = TypeName(r.type);
      j["value"] = JsonValue(r, r.value);
      j["default"] = JsonValue(r, r.defaultValue);
      PrintJsonLine(j);
    } else {
      std::cout << r.group << '.' << r.name << " = " << Utf8(r.value);
      if (r.value != r.defaultValue) std::cout << "  (default " << Utf8(r.defaultValue) << ')';
      std::cout << '\n';
    }
  }
  return 0;
}

int Set(Args& args) {
  const std::string file = ExistingFile(args);
  const std::string name = args.Required("NAME");
  const std::string value = args.Required("VALUE");
  args.Done();
  // The same lock as a calendar process holds on this user's files while it changes them.
  korvel::platform::c_FileLock lock(ReplaceExtension(file, ".lock"));
  SettingsGroups groups;
  ReadSettingsFile(file, groups);
  std::string error;
  const auto setting = FindSetting(groups, name, &error);
  if (!setting) throw UsageError(error);
  if (!SetSettingText(groups, *setting, value, &error)) throw UsageError(error);
  if (!WriteAllSettings(file, groups)) {
    std::cerr << "korvel settings: could not write \"" << file << "\"" << WriteFailureReason() << "; it is unchanged\n";
    return 1;
  }
  return 0;
}

int Run(Args& args) {
  const std::string verb = args.Required("show or set");
  if (verb == "show") return Show(args);
  if (verb == "set") return Set(args);
  throw UsageError("unknown verb \"" + Utf8(verb) + "\" (show or set)");
}

}  // namespace

KORVEL_COMMAND("settings", "show or change the settings of a settings file", kUsage, Run);

}  // namespace korvel::cli
