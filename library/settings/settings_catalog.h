#pragma once
// Every setting of the groups by group and name, as text: for tools that list settings and
// change one (the korvel command), and anything else that addresses settings by name.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/settings/settings_file.h"

enum class SettingType { Integer, Real, Text, Color, Font };

struct SettingRow {
  std::string group;  // "packed", "reals", "texts", "images", "theme", "sounds", "colors",
                      // "custom", "weekdays", "fonts", "email"
  std::string name;
  int index = 0;
  SettingType type = SettingType::Text;
  std::string value;         // the value as text (integers decimal, colours "%06x", fonts specs)
  std::string defaultValue;  // the default, the same way
};

const std::vector<std::string>& SettingGroupNames();
bool IsSettingGroup(std::string_view group);

// Every setting, or those of one group, in group and index order.
std::vector<SettingRow> ListSettings(const SettingsGroups& groups, std::string_view group = {});

// A setting by "group.name" or by a name that only one group has, compared without regard to
// case.  Nothing (with a reason in error) for an unknown or ambiguous name.
std::optional<SettingRow> FindSetting(const SettingsGroups& groups, std::string_view name, std::string* error);

// Stores a value given as text.  A value that does not fit its setting (outside a packed field's
// column, too long for its buffer, a malformed colour or font, a line break) is refused with a
// reason and nothing changes.
bool SetSettingText(SettingsGroups& groups, const SettingRow& setting, std::string_view text, std::string* error);
