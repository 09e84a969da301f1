#pragma once
// What the library keeps between entry points: the state of the last copy-in (the host's
// pointers, the current date, the selected list, the library's working copies of every setting
// group) and what start-up made (names, help path, stock drawing objects, the plug-in stores).
// The modeless windows keep using it after their entry point has returned.  One instance, used on
// the host's user-interface thread only.
#include <functional>
#include <memory>
#include <string>

#include "common/date.h"
#include "library/events/event_store.h"
#include "library/frame/host_context.h"
#include "library/settings/settings_file.h"

// The shared drawing objects made at load time, as canvas colours: the brushes fill with theirs,
// the pens draw one-pixel lines in theirs.
struct StockObjects {
  COLORREF lightGreyBrush = 0xC0C0C0;
  COLORREF whiteBrush = 0xFFFFFF;
  COLORREF blackBrush = 0x000000;
  COLORREF blackPen = 0x000000;
  COLORREF whitePen = 0xFFFFFF;
};

struct LibraryState {
  // Set by the copy-in.
  HostContext* context = nullptr;
  HWND hostWindow = nullptr;
  c_EventStore* events = nullptr;
  c_EventStore* themeEvents = nullptr;
  c4_Storage* notes = nullptr;
  c_Date currentDate;
  korvel::plugins::EventPluginEntry* eventPlugins = nullptr;
  korvel::plugins::InfoPluginEntry* infoPlugins = nullptr;
  int eventPluginCount = 0;
  int infoPluginCount = 0;
  c_EventGroupTable* groups = nullptr;
  GUID selectedList = GUID_NULL;
  std::string settingsFile;
  HostCallbacks* callbacks = nullptr;
  int displayColors = 0;
  bool emailAvailable = false;
  SettingsGroups settings;
  // Set by every change the event dialogs make to the user's store; the entry point clears it
  // before its dialog opens and saves the store after it when it is set.
  bool eventsChanged = false;

  // Made at start-up.
  std::string moduleFolder;  // the folder of the library's own file, with a trailing "/"
  std::string helpFile;      // moduleFolder + "korvel.chm", at most 255 characters
  StockObjects stock;
  std::string osVersion;
  c_EventStore pluginEvents;
  c_EventStore extraPluginEvents;
  HWND finderWindow = nullptr;
  HWND calculatorWindow = nullptr;
};

// The library's one state.
LibraryState& Library();

// The first step of every entry point that receives a host context: stores its pointers and
// values, copies the current date (normalised) and every setting group (marking the entries whose
// value changed), and sets the first day of week from general setting 108.  A null context
// leaves the state as it was and returns false.
bool CopyIn(HostContext* context);

// Rewrites the whole settings file from groups; beforePacked runs just before the packed
// settings are written (the day-information plug-ins save their state there).  A failure leaves
// the old file and shows "ERROR: could not write the settings file <path>." (title "Korvel
// Error"), since the user must know the new settings are not on disk.  False on failure.
bool WriteSettingsOrSay(HWND owner, const std::string& settingsFile, SettingsGroups& groups,
                        const std::function<void(PackedSettings&)>& beforePacked);

// "Storing a new event": a copy of edited goes into the user's store with a fresh id and is
// propagated to the mirror stores; a refused event beeps and shows "ERROR: could not store
// event.".  Returns the stored event, or null.
c_Event* StoreNewEvent(HWND owner, c_EventStore& store, const c_Event& edited);
