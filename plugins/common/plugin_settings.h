#pragma once
// The settings records of a plug-in's events and information items, and the plug-in settings
// file beside the module that keeps them ("KVEasterPlugin.ini" beside "KVEasterPlugin.so"):
//
//   [Event<i>]   Acknowledge, Use, Lookahead, Group (decimal), Category (braced GUID), Name
//   [DayInfo<j>] Use, Position
//
// A missing file, section or key gives the defaults; a Category that is not a GUID gives the
// null GUID; a Name key that is present but empty gives an empty name.
#include <string>

#include "platform/component/component.h"

namespace korvel::plugins {

// Names keep at most this many characters (the host's name field holds one more).
inline constexpr size_t kMaxEventNameLength = 299;
// The settings file keeps at most this many bytes of a name.
inline constexpr size_t kMaxStoredNameLength = 255;
inline constexpr SHORT kDefaultEventGroup = 48;

struct PluginEventOptions {
  SHORT Use = 1;         // 1: the host shows the event
  SHORT Lookahead = -1;  // days of announcement; -1: the host's general lookahead
  SHORT Group = kDefaultEventGroup;
  GUID Category = GUID_NULL;  // the event list it belongs to
  LONG Acknowledge = 0;       // the host's mark, kept and returned unchanged
  std::u16string Name;        // display name
};

struct PluginInfoOptions {
  SHORT Use = 1;       // 1: shown
  SHORT Position = 0;  // where the host shows it (the host's values)
};

// The settings file for a module: the module path with the extension of its file name
// replaced by "ini" (".ini" appended when the file name has none).
std::string PluginSettingsPath(const std::string& modulePath);

// Reads section "Event<index>"; defaultName is what an absent Name key gives.
PluginEventOptions LoadEventOptions(const std::string& iniPath, int index,
                                    const std::u16string& defaultName);
// Writes section "Event<index>".  False when the file could not be written.
bool SaveEventOptions(const std::string& iniPath, int index, const PluginEventOptions& options);

PluginInfoOptions LoadInfoOptions(const std::string& iniPath, int index);
bool SaveInfoOptions(const std::string& iniPath, int index, const PluginInfoOptions& options);

}  // namespace korvel::plugins
