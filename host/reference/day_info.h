#pragma once
// A day's information as the host's information pane shows it, in plain text: the standard
// header and the lines of the info plug-ins' items in use, in their display order.
#include <string>
#include <vector>

#include "common/date.h"

namespace korvel::host {

class ReferenceHost;

// A day-information text as a person reads it: its tags are the day-information pane's fonts,
// so "\t" starts a new line ("\t<FO>" stays on the line, the pane's second column), "<B>" and
// "<BF>" start the bold title (ANSI bold on a terminal with ansi) and "<F>", "<FI>", "<FO>" the
// plain text.  The tags themselves never show.
std::string PlainDayInfo(const std::string& text, bool ansi);

// The information pane's lines for date: the info header (text setting 17 expanded), then the
// lines of every info plug-in item in use that has something for the day.
std::vector<std::string> DayInfoLines(ReferenceHost& host, const c_Date& date);

}  // namespace korvel::host
