#pragma once
// The master event list ("DLG_MASTER", "Master Event List"): the user's events (and the
// plug-in events after them) under six filters, in store order or by text, with adding,
// editing, deleting, exporting, bulk changes of list, group and lookahead, and reordering by
// the position arrows or by dragging.  Also the lookahead dialog ("DLG_LOOKAHEAD") and the
// reopen dialog ("DLG_UNACKNOWLEDGE", "Reopen Acknowledged Events").  The dialogs change the
// stores they are given and say so in `changed`; the caller saves.
#include <array>
#include <functional>
#include <string>

#include "library/events/event_dialog.h"
#include "library/events/master_list.h"
#include "platform/windows/window.h"

namespace korvel::events {

struct MasterListHost {
  EventDialogHost dialog;                // Add and Edit; dialog.store is the user's store
  c_EventStore* plugins = nullptr;       // the plug-in events shown after the user's; may be null
  GUID selectedList = GUID_NULL;         // the host's selected list, for a start on a day
  int startDay = 0;                      // the day the list starts on; 0: no day
  // Stores a new event from the event dialog ("storing a new event"); the stored event or null.
  std::function<c_Event*(HWND owner, const c_Event& edited)> storeNewEvent;
  std::function<void()> refreshDisplay;  // the host callback after deletions and bulk changes
  bool changed = false;                  // set by every change of a store
};

// Runs DLG_MASTER; 1 when it was closed.
INT_PTR RunMasterList(HWND parent, MasterListHost& host);

// DLG_LOOKAHEAD with preset (-1 or 31: the default lookahead): 0 to 30 with the override
// ticked, 31 without it, -1 on Cancel.
int RunLookaheadDialog(HWND parent, int preset, int defaultLookahead);

struct ReopenHost {
  c_EventStore* store = nullptr;    // the user's store
  c_EventStore* plugins = nullptr;  // may be null
  c_Date today;
  int defaultLookahead = 14;
  // The day headings by diff: past (< -1), yesterday, today, tomorrow, later ("PastText",
  // "YesterdayText", "TodayText", "TomorrowText", "OtherText"), each led by its style code.
  std::array<std::string, 5> headings;
  bool changed = false;
};

// Runs DLG_UNACKNOWLEDGE; 1 when closed.
INT_PTR RunReopenDialog(HWND parent, ReopenHost& host);

// The heading a reopen entry is drawn under: the text for its day's distance from today with
// the date tokens expanded (the entry's date and the distance in days), two blanks after it and
// its style code dropped.
std::string ReopenHeading(const ReopenHost& host, int dayNumber);

// Messages of the master list.
inline constexpr const char* kExactlyOneToEdit = "There must be exactly one event selected for editing.";
inline constexpr const char* kNoEventsSelected = "No event(s) selected.";
inline constexpr const char* kDeleteQuestion = "Permanently delete the selected event%s?";
inline constexpr const char* kEventsWritten = "%d event%s written.";
inline constexpr const char* kExportTitle = "Korvel Export";
inline constexpr const char* kBulkWarning = "Warning: this will modify all selected events. Continue?";
inline constexpr const char* kExactlyOneToMove = "Exactly one event must be selected.";
inline constexpr const char* kMemoryError = "Memory allocation error!";
inline constexpr const char* kPluginEventsRefused =
    "Plug-in events cannot be changed here. Change them in the \"Day Information and Plugins\" dialog.";
inline constexpr const char* kMasterHelpTopic = "Jmp_MEL";
inline constexpr const char* kReopenHelpTopic = "Jmp_Reopen";

// Control ids of DLG_MASTER.
constexpr int kMelList = 901, kMelAdd = 902, kMelEdit = 903, kMelDelete = 904, kMelExport = 905,
              kMelBulkList = 906, kMelBulkGroup = 907, kMelBulkLookahead = 908, kMelPositionLabel = 909,
              kMelUp = 910, kMelDown = 911, kMelAlphabetize = 912, kMelHelp = 913, kMelFilters = 914,
              kMelDateOn = 920, kMelDate = 921, kMelDateFrame = 922, kMelTextOn = 923, kMelText = 924,
              kMelListOn = 925, kMelListChoice = 926, kMelGroupOn = 927, kMelGroupChoice = 928,
              kMelOtherOn = 929, kMelOtherChoice = 930, kMelObsoleteOn = 931, kMelObsoleteChoice = 932,
              kMelBeforeLabel = 933, kMelBefore = 934, kMelBeforeFrame = 935, kMelClearFilters = 936;
// The drag's scrolling timer (on the dialog).
constexpr UINT_PTR kMelScrollTimer = 1;
constexpr UINT kMelScrollMilliseconds = 100;
// Rows are at least this high.
constexpr int kEventRowHeight = 20;

// DLG_LOOKAHEAD.
constexpr int kLaOverride = 951, kLaLabel = 952, kLaField = 953, kLaSpin = 954, kLaDays = 955;

// DLG_UNACKNOWLEDGE.
constexpr int kReUpperLabel = 961, kReUpper = 962, kReUpperReopen = 963, kReLowerLabel = 964, kReLower = 965,
              kReLowerReopen = 966, kReHelp = 967;

}  // namespace korvel::events
