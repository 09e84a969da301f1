#pragma once
// The rule page of the event definition dialog as plain functions: which of its three modes an
// event opens it in, and the step between an event's rule fields and the page's values, both
// ways.  The dialog (event_dialog.cpp) fills its controls from RulePageValues and reads them back.
#include "common/date.h"
#include "library/events/event.h"

// The page inside the event dialog ("When"), the finder's temporary event and a theme change
// event; the last two are dialogs of their own with the shift row and the weekend list.
enum class RulePageMode { kPage, kTemporary, kTheme };

inline constexpr const char* kThemeEventPrefix = "<KV-Theme-KV>";
inline constexpr const char* kTemporaryEventText = "Temporary Finder Event";

RulePageMode RulePageModeOf(const char* text);
inline bool IsStandalone(RulePageMode mode) { return mode != RulePageMode::kPage; }

// Entries of the page's lists that mean something besides their index.
inline constexpr int kDayChoiceWeekdays = 8;   // "Weekdays", weekday 9
inline constexpr int kWeekdaysValue = 9;
inline constexpr int kNthWeekly = 0;           // "Weekly": no n-th weekday
inline constexpr int kYearChoiceAny = 0, kYearChoiceSingle = 1;
inline constexpr int kLastOfMonthDay = 99;
inline constexpr int kDefaultInterval = 2;
// The year of a single-year rule can be typed up to the last year that has dates.
inline constexpr int kYearFieldMax = 9000;

struct RulePageValues {
  bool anchored = false;     // "Occurs every" ticked
  int anchorDay = 0;         // the anchor date control's day number
  int interval = kDefaultInterval;
  int unit = 0;              // "days", "weeks", "months", "years"
  int dayChoice = 0;         // "Any", "Sunday" ... "Saturday", "Weekdays"
  int nthChoice = -1;        // -1 nothing chosen, "Weekly", "1st in month" ... "Last in month"
  int monthChoice = 0;       // "Any", "January" ...
  int yearChoice = kYearChoiceAny;
  int yearValue = 0;         // the year field; 0 when empty
  int dateChoice = 0;        // "Any", the days, "Last of month"
  int dateCount = 0;         // entries of the date list
  bool dateWeekdays = false; // the date list names each day's weekday
  // The standalone dialogs' shift row and weekend list.
  int shiftDays = 0;         // 0 .. 99
  bool shiftEarlier = false; // the button reads "Shift earlier"
  int weekendChoice = 0;
  // Theme mode's bounds.
  bool notBeforeOn = false, notAfterOn = false;
  int notBefore = 0, notAfter = 0;  // the bound date controls' day numbers
};

// Writes the page's values into the event (then RecomputeFixedDay).  The page mode leaves the
// shifts and bounds to their own page; the temporary mode clears the bounds, the theme mode
// writes them from its boxes.
void ApplyRulePage(const RulePageValues& values, RulePageMode mode, c_Event& ev);

// The page's values for an event; dialogDate fills the anchor control of a rule that is not
// anchored and the bound controls of a theme event without bounds or a full date.
RulePageValues LoadRulePage(const c_Event& ev, RulePageMode mode, const c_Date& dialogDate);

// Whether the date list names weekdays: a month is chosen and the year list says "Single".
inline bool DateListShowsWeekdays(int monthChoice, int yearChoice) {
  return monthChoice > 0 && yearChoice == kYearChoiceSingle;
}
