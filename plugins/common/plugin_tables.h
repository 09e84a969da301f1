#pragma once
// The host's two plug-in tables, as the host hands them to the Korvel library with the host
// context.  Their fields and field order are part of the host interface; the host builds and
// frees them, the library reads them and changes only the fields its plug-in dialog edits.
// Names are single-byte text with a terminator.
#include <cstdint>

#include "plugins/common/interfaces.h"

namespace korvel::plugins {

// Lookahead 31 in a record stands for the plug-in's -1 (the host's general lookahead).
inline constexpr int32_t kRecordDefaultLookahead = 31;
// Group 0 in a record stands for the plug-in's 48 (no group).
inline constexpr int32_t kRecordNoGroup = 0;
// Position of an information item that has no place in the display order.
inline constexpr uint16_t kNoPosition = 0xFFFF;

struct PluginEventRecord {
  int16_t index;        // event index in its plug-in
  int16_t hostShort;    // host field
  char name[300];       // current display name (may hold "%LTIME%" or "%UTIME%")
  char defaultName[300];
  int32_t use;          // 0 or 1
  int32_t lookahead;    // kRecordDefaultLookahead for the plug-in's -1
  int32_t hostLong;     // host field: the reference host keeps the Acknowledge value here
  int32_t group;        // kRecordNoGroup for the plug-in's 48
  GUID category;
  int16_t timeValid;
  void* treeItem;       // the event's tree item while the plug-in dialog is open
  PluginEventRecord* next;
};

struct EventPluginEntry {
  IKorvelEventPluginBase* events;
  IKorvelPluginSetupBase* setup;  // null when the plug-in has no setup
  int16_t hostShort;              // host field: the reference host's plug-in id
  char name[302];                 // plug-in display name
  PluginEventRecord* firstEvent;
};

struct InfoItemRecord {
  int32_t hostLong;     // host field
  uint16_t use;         // 0 or 1
  uint16_t position;    // place in the display order from 0; kNoPosition: none
  int16_t index;        // item index in its plug-in
  void* treeItem;
  int32_t hostLong2;    // host field
  char name[300];
  InfoItemRecord* next;
};

// Entry 0 describes the host's own standard items; entries from 1 on are plug-ins.
struct InfoPluginEntry {
  IKorvelInfoPluginBase* info;  // null in entry 0
  void* hostPointer;            // host field: the reference host keeps the delayed interface here
  IKorvelPluginSetupBase* setup;
  int16_t itemCount;
  char name[302];
  InfoItemRecord* firstItem;
};

}  // namespace korvel::plugins
