#pragma once
// The words for an event's rule: the summary lines of the event dialog, the one-line
// description of event lists and the finder, the alarm lead of lists, and the expansion of the
// anniversary tokens of an event's text for one occurrence.
#include <array>
#include <string>

#include "library/events/event.h"

// The dialog's five static summary lines, in the order they are filled.
inline constexpr std::array<int, 5> kRuleSummaryControls = {355, 357, 359, 358, 361};

// The summary lines in fill order; lines not used are "".  For example a rule with the
// year 2025, month 3 and day 14 gives "2025 - March 14th"; a rule with every field 0 "Daily".
std::array<std::string, 5> RuleSummaryLines(const c_Event& event);

// "  (2025--March 14th)", "  (annual--any month--Mondays)", "  (daily)", " (Plugin event)".
std::string RuleDescription(const c_Event& event);
// The description into a buffer of outSize characters (cut to fit); returns the length written.
int RuleDescription(const c_Event& event, char* out, size_t outSize);

// "  On day of event" or "  2 days before event".
std::string AlarmLeadText(const c_Event& event);

// The event's text for its occurrence on date: "%n" becomes the years since the reference
// year, "%o" the same with its ordinal suffix ("25th"), "%%" a "%".  A number below 1 drops its
// token and one space beside it.
std::string ExpandEventText(const c_Event& event, const c_Date& date);
int ExpandEventText(const c_Event& event, const c_Date& date, char* out, size_t outSize);
