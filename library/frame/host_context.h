#pragma once
// The record the host passes to every entry point: pointers to the objects it owns and a few
// values, in a fixed order that is part of the host interface.  Every field is pointer-sized
// (on 64-bit Linux a pointer, a handle and an integer all take 8 bytes), so the record is 27 words.
#include <cstdint>

#include "library/events/event_group.h"
#include "platform/guid/guid.h"
#include "platform/windows/types.h"

class c_Date;
class c_EventStore;
class c4_Storage;
class PackedSettings;
class RealSettings;
class TextSettings;
class ImageSettings;
class ThemeNameSetting;
class SoundSettings;
class ColorSettings;
class CustomColors;
class WeekdayColors;
class FontSettings;
class EmailSettings;
namespace korvel::plugins {
struct EventPluginEntry;
struct InfoPluginEntry;
}  // namespace korvel::plugins

// The host's callback table: plain functions with no object argument.  The library calls four of
// them; the others are the host's own.
struct HostCallbacks {
  void (*showDate)(c_Date date);                   // 0: the finder shows a found date
  std::uint32_t (*dayFlags)(c_Date* date, int what);  // 1: with what = 7, the moon-phase day flags
  void (*reloadPlugins)();                          // 2: the plug-in dialog asks for a reload
  void (*reserved3)();
  void (*refreshDisplay)();                         // 4: events moved or changed in bulk
};

// Day flags of callback 1 for the principal moon phases.
enum : std::uint32_t {
  kDayFlagFullMoon = 0x1000,
  kDayFlagNewMoon = 0x2000,
  kDayFlagFirstQuarter = 0x4000,
  kDayFlagLastQuarter = 0x8000,
};

struct HostContext {
  HWND mainWindow;                   // 1: owner of the preview window; target of close messages
  std::intptr_t reserved;            // 2: not read
  c_EventStore* events;              // 3: the user's events store
  c_EventStore* themeEvents;         // 4: theme-change events
  c4_Storage* notes;                 // 5: the open notes storage
  c_Date* currentDate;               // 6: the date the calendar shows
  korvel::plugins::EventPluginEntry* eventPlugins;  // 7
  korvel::plugins::InfoPluginEntry* infoPlugins;    // 8
  FontSettings* fonts;               // 9
  c_EventGroupTable* groups;         // 10
  ColorSettings* colors;             // 11
  CustomColors* customColors;        // 12
  WeekdayColors* weekdayColors;      // 13
  SoundSettings* sounds;             // 14
  PackedSettings* general;           // 15
  RealSettings* reals;               // 16
  TextSettings* texts;               // 17
  ImageSettings* images;             // 18
  ThemeNameSetting* currentTheme;    // 19
  EmailSettings* email;              // 20
  GUID* selectedList;                // 21: a GUID that names no list means all lists
  const char* settingsFile;          // 22: full path; the events file is it with ".evt"
  std::intptr_t eventPluginCount;    // 23
  std::intptr_t infoPluginCount;     // 24
  HostCallbacks* callbacks;          // 25
  std::intptr_t emailAvailable;      // 26: low byte 0 when the host cannot send e-mail
  std::intptr_t displayColors;       // 27: 16 = plain colour chooser, > 256 allows picture fills
};

static_assert(sizeof(HostContext) == 27 * sizeof(void*), "the host context is 27 words");

// The message a modeless window (finder, date calculator) posts to the host's main window when it
// is destroyed, with its own handle as the second parameter.
inline constexpr UINT kModelessClosedMessage = 0x8BB8;
