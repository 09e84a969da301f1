#pragma once
// The agenda: what the calendar window's event pane announces, day by day, for a user.
#include <string>
#include <vector>

#include "common/date.h"
#include "platform/guid/guid.h"

namespace korvel::host {

class ReferenceHost;

struct AgendaEntry {
  c_Date date;
  std::string heading;  // the day's heading, expanded, without its heading code
  std::string text;     // the event's text with its tokens expanded for the date
  std::string time;     // "HH:MM" of the alarm or launch, "" for an event without one
  std::string timeText; // the same as the user's locale writes it ("7:05 pm")
  std::string list;     // the event list's name
  std::string source;   // "user", or the plug-in's name for a plug-in event
  GUID id = GUID_NULL;
};

// The heading of a day as the event pane shows it: the text setting for a past day, yesterday,
// today, tomorrow or a later day, expanded with the date tokens for date and the distance in days.
std::string DayHeading(ReferenceHost& host, const c_Date& date);
// The heading code of that heading (the first character of its text setting): how the pane
// draws the heading line.
char DayHeadingCode(ReferenceHost& host, const c_Date& date);

// The occurrences from `from` on.  days > 0: every occurrence in the days from .. from + days - 1.
// days <= 0: as the host announces them, each event within its own lookahead (31 meaning the
// general default) counted from `from`.  In date order; within a day in the store's order.
std::vector<AgendaEntry> BuildAgenda(ReferenceHost& host, const c_Date& from, int days);

}  // namespace korvel::host
