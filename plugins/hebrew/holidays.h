#pragma once
// The ten built-in holidays, each reported on the civil day whose evening begins it, and their
// day-information texts.
#include <string>
#include <vector>

#include "common/date.h"

namespace korvel::hebrew {

inline constexpr int kHolidayCount = 10;
inline constexpr int kHanukkah = 6;

// Default event names ("Rosh Hashanah begins at sunset", ...), by event index.
const char* HolidayName(int index);
// The day-information text of a holiday ("<B>Passover\tBegins at sunset. ...").
const char* HolidayDescription(int index);

// The civil days of Gregorian year Y on which holiday index is reported: one day, or for
// Hanukkah each of its eves in the year (one or two); none when the year is not served.
// An eve belongs to the year it falls in, also when the holiday itself is on 1 January.
std::vector<c_Date> HolidayDates(int index, int gregorianYear);

}  // namespace korvel::hebrew
