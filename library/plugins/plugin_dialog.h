#pragma once
// The dialog "Day Information and Plugins": a tab control with the information page
// ("DLG_INFOPLUGIN") and the event page ("DLG_PLUGIN").  The pages edit the fields of the
// host's plug-in tables in place; closing the dialog hands every change back to the plug-ins.
#include <functional>

#include "library/events/event_group.h"
#include "library/events/event_store.h"
#include "library/settings/packed_settings.h"
#include "platform/windows/window.h"
#include "plugins/common/plugin_tables.h"

namespace korvel::plugins {

struct PluginTables {
  EventPluginEntry* events = nullptr;
  int eventCount = 0;
  InfoPluginEntry* infos = nullptr;
  int infoCount = 0;
};

// What the dialog works with.
struct PluginDialogHost {
  PluginTables tables;
  PackedSettings* packed = nullptr;          // fields 57 and 97..105 are read and written
  c_EventStore* events = nullptr;            // its event lists fill the "Event List" box
  const c_EventGroupTable* groups = nullptr; // the "Group" box
  // Hands every change back to the plug-ins and writes the settings (SavePluginSettings and
  // the settings file): on close and before a plug-in's setup window opens.
  std::function<void(const PluginTables&)> save;
  // Asks the host to reload its plug-ins and returns its new tables.
  std::function<PluginTables()> reload;
};

// Runs the dialog owned by parent; with selected (a record of the event table) it opens on the
// event page with that event selected.  Returns IDOK when closed.
INT_PTR RunPluginDialog(HWND parent, PluginDialogHost& host, PluginEventRecord* selected);

// The text of the name box for a stored name: the first "%UTIME%" shows as "GMT", the first
// "%LTIME%" as "TIME" (protected words); and back.
struct ShownName {
  std::string text;
  int gmt = -1;   // position of the protected word "GMT", or -1
  int time = -1;  // position of the protected word "TIME", or -1
};
ShownName ShowName(const std::string& stored);
std::string StoredName(const ShownName& shown);
// After the user changed the shown text to edited: words the edit touched are removed whole,
// the others keep their place.
ShownName EditShownName(const ShownName& before, const std::string& edited);

// Control ids.  The dialog:
constexpr int kPlugTab = 1000, kPlugNone = 1001, kPlugPageFrame = 1002, kPlugInfoPage = 1003,
              kPlugEventPage = 1004, kPlugHelp = 9,
              kPlugClose = 1;
// The event page:
constexpr int kEvTree = 1100, kEvTitle = 1101, kEvNameLabel = 1110, kEvName = 1102,
              kEvInsertLocal = 1103, kEvInsertGmt = 1104, kEvLookahead = 1105, kEvList = 1106,
              kEvGroup = 1107, kEvReset = 1108, kEvSetup = 1109;
// The information page:
constexpr int kInJewish = 1201, kInHeaders = 1202, kInRefresh = 1203, kInSeparator = 1204,
              kInTree = 1205, kInOrder = 1206, kInSetup = 1207;

}  // namespace korvel::plugins
