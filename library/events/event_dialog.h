#pragma once
// The event definition dialog ("DLG_ADDEVENT", "Korvel - Define Event") with its four pages
// ("Settings", "When", "Shifts/Bounds", "Suppressed"), and the rule page by itself as the
// finder's temporary event ("DLG_TEMPEVENTDEF") and a theme change event ("DLG_THEMEEVENT").
// The dialog edits a working copy from the user's store; the event it is given changes only on
// OK.  It stores nothing and saves nothing, except a group made with "New...".
#include <functional>
#include <string>
#include <vector>

#include "common/date.h"
#include "library/events/event.h"
#include "library/events/event_dialog_text.h"
#include "library/events/event_group.h"
#include "library/events/event_store.h"
#include "library/settings/font_spec.h"
#include "platform/windows/window.h"

namespace korvel::events {

// What the dialog needs of its opener (the frame fills it from the host context).
struct EventDialogHost {
  c_EventStore* store = nullptr;        // the user's store: working copies, lists, saving a new group
  c_EventGroupTable* groups = nullptr;  // the host's group table
  c_Date dialogDate;                    // the date presets and "Occurs every" start from
  c_Date currentDate;                   // obsolescence and the year field
  int defaultLookahead = 14;            // general setting 1
  int alarmLead = 0;                    // general setting 124, minutes
  FontSpec eventsFont;                  // font setting 11: the character map's font
  std::string groupFont;                // font setting 4 as stored: a new group's symbol font
  std::string settingsFile;             // the store is saved under it after a new group
  std::string allEventsTab;             // text setting 13, for list names
  TimeTextLocale timeLocale;
  std::vector<std::string> themeNames;  // "Change to" of a theme change event
  std::function<void()> groupsChanged;  // copies the group table back to the host
};

// DLG_ADDEVENT on ev: 1 for OK, 0 for Cancel.
INT_PTR RunEventDialog(HWND parent, c_Event& ev, EventDialogHost& host);

// DLG_TEMPEVENTDEF or DLG_THEMEEVENT, as ev's text says (any other text opens the temporary
// event's dialog): 1 for OK (ev changed), 0 for Cancel (ev as it was).
INT_PTR RunRuleDialog(HWND parent, c_Event& ev, EventDialogHost& host);

// The locale's time conventions as the time-from-text rule needs them.
TimeTextLocale CurrentTimeTextLocale();

// Control ids of DLG_ADDEVENT.
constexpr int kEvText = 101, kEvTextLabel = 102, kEvTokenOrdinal = 103, kEvTokenNumber = 104, kEvInsert = 105,
              kEvYearly = 111, kEvMonthly = 112, kEvWeekly = 113, kEvDaily = 114, kEvOnce = 115,
              kEvTypeEvent = 121, kEvTypeAlarm = 122, kEvTypeAlarmOnly = 123, kEvTypeApplication = 124,
              kEvTimeLabel = 131, kEvTime = 132, kEvTimeFrame = 133, kEvOffsetBack = 134, kEvOffsetReset = 135,
              kEvOffsetForward = 136, kEvTab = 141, kEvPageFrame = 142, kEvHelp = 150, kEvSummaryFrame = 151,
              kEvTypeFrame = 152;
// The pages, as children of the dialog.
constexpr int kEvSettingsPage = 201, kEvRulePage = 202, kEvShiftPage = 203, kEvSuppressedPage = 204;
// The tabs in order.
constexpr int kTabSettings = 0, kTabWhen = 1, kTabShifts = 2, kTabSuppressed = 3;

// The rule page (DLG_EVENTDEF, DLG_TEMPEVENTDEF, DLG_THEMEEVENT).
constexpr int kRuleAnchored = 301, kRuleInterval = 302, kRuleIntervalSpin = 303, kRuleUnit = 304,
              kRuleLabel = 305, kRuleAnchor = 306, kRuleAnchorFrame = 307, kRuleToday = 308, kRuleDayLabel = 310,
              kRuleDay = 311, kRuleDayAny = 312, kRuleNth = 313, kRuleMonthLabel = 314, kRuleMonth = 315,
              kRuleMonthAny = 316, kRuleDateLabel = 317, kRuleDate = 318, kRuleDateAny = 319, kRuleYearLabel = 320,
              kRuleYearList = 321, kRuleYear = 322, kRuleYearSpin = 323, kRuleYearAny = 324, kRuleShiftDir = 330,
              kRuleShift = 331, kRuleShiftSpin = 332, kRuleShiftUnit = 333, kRuleWeekendLabel = 334,
              kRuleWeekend = 335, kRuleNotBefore = 340, kRuleNotBeforeDate = 341, kRuleNotBeforeFrame = 342,
              kRuleNotAfter = 343, kRuleNotAfterDate = 344, kRuleNotAfterFrame = 345, kRuleChangeToLabel = 346,
              kRuleChangeTo = 347, kRuleHelp = 348;

// "Shifts/Bounds" (DLG_EVENTSHIFT).
constexpr int kShiftDir = 401, kShiftDays = 402, kShiftSpin = 403, kShiftUnit = 404, kShiftTo = 405,
              kShiftDirection = 406, kShiftWeekday = 407, kShiftWeekendLabel = 408, kShiftWeekend = 409,
              kShiftNotBefore = 410, kShiftNotBeforeDate = 411, kShiftNotBeforeFrame = 412, kShiftNotAfter = 413,
              kShiftNotAfterDate = 414, kShiftNotAfterFrame = 415;

// "Suppressed" (DLG_EVENTSUPPRESSED).
constexpr int kSupList = 501, kSupDate = 502, kSupDateFrame = 503, kSupAdd = 504, kSupDelete = 505;

// "Settings" (DLG_EVENTSETTINGS).
constexpr int kSetDeleteObsolete = 601, kSetRemain = 602, kSetEmail = 603, kSetOverride = 604,
              kSetLookahead = 605, kSetLookaheadSpin = 606, kSetLookaheadLabel = 607, kSetRefYearLabel = 608,
              kSetRefYear = 609, kSetRefYearSpin = 610, kSetListLabel = 611, kSetList = 612,
              kSetGroupLabel = 613, kSetGroup = 614, kSetNewGroup = 615;

inline constexpr const char* kEventNameEmpty = "Error: event name cannot be empty.";
inline constexpr const char* kNoDateSelected = "No date selected.";
inline constexpr const char* kProgramPathTooLong =
    "The program's path is longer than 255 characters with its quotes and cannot be stored.";
inline constexpr const char* kKorvelError = "Korvel Error";

}  // namespace korvel::events
