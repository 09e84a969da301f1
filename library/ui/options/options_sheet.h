#pragma once
// "Korvel Options": the nine pages over the library's working copies of the setting groups, a
// copy of the host's event-group table and the host's events store.  The pages change the
// working copies at once; whether they go back to the host is the caller's (the step after the
// sheet), so Cancel loses nothing of the host's.
#include <functional>
#include <string>

#include "library/events/event_group.h"
#include "library/events/event_store.h"
#include "library/settings/settings_file.h"
#include "platform/windows/window.h"

namespace korvel::ui::options {

struct OptionsSheetState {
  SettingsGroups* settings = nullptr;  // the library's working copies
  c_EventStore* events = nullptr;      // the host's store: list changes reach it at once
  c_EventStore* themeEvents = nullptr;
  c_EventGroupTable groups;            // a copy of the host's table, copied back on OK
  std::string settingsFile;            // the user's settings file (the events file beside it)
  bool emailAvailable = false;
  long displayColors = 1 << 24;

  // What the pages did, for the step after the sheet.
  bool groupsChanged = false;    // the group table copy was edited
  bool eventsChanged = false;    // dialogs changed the host's events (they need saving)
  bool settingsChanged = false;  // a dialog marked the settings as changed

  // The host's "refresh display" (events changed in bulk), when it has one.
  std::function<void()> hostChanged;
  // Makes the preview over page 1's placeholder (the preview's own code); none leaves the
  // placeholder empty.
  std::function<HWND(HWND page, HWND placeholder, SettingsGroups& settings)> makePreview;
  HWND preview = nullptr;  // the preview's window while page 1 lives
};

// Runs the sheet on startPage (1 to 9).  1 when it closed with OK, 0 on Cancel.
INT_PTR RunOptionsSheet(HWND owner, OptionsSheetState& state, int startPage = 1);

// The sheet's caption.
inline constexpr const char* kOptionsCaption = "Korvel Options";

// The preview's messages the pages send after a change: redraw an element (wParam: 0 all,
// 1 tiles and buttons, 2 the sample tiles, 3 background and logo, 4 scroll bar, 5 the view
// pane's text, else a control id), re-lay out, recompute the scroll ranges.
constexpr UINT kPreviewRedraw = WM_APP + 2000;
constexpr UINT kPreviewRelayout = WM_APP + 2018;
constexpr UINT kPreviewScrollRanges = WM_APP + 2016;
// Sent to a page after the preview's own menus changed an element (wParam: its code): the
// page reloads the controls that show it.
constexpr UINT kOptionsRefresh = WM_APP + 0x240;

// Page 1's preview area (a placeholder the preview is made over).
constexpr int kPreviewArea = 1199;

}  // namespace korvel::ui::options
