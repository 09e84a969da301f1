// korvel hebrew: the Hebrew date of a civil date, and the civil date of a Hebrew one.
#include <strings.h>

#include <cstdio>

#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"
#include "plugins/hebrew/hebrew_calendar.h"

namespace korvel::cli {
namespace {

using korvel::hebrew::HebrewDate;

// A month by number (1 Tishri .. 13 Elul) or by name in any letter case.
int ParseHebrewMonth(const std::string& text) {
  // Names are tried before numbers: "tishri" and "TISHRI" both give 1, while "13" matches no name
  // and is read as a number below. Text that is neither ends in ParseInteger, whose message names
  // both forms.
  for (int m = 1; m <= 13; ++m)
    if (strcasecmp(text.c_str(), korvel::hebrew::MonthName(m)) == 0) return m;
  return static_cast<int>(ParseInteger(text, 1, 13, "the Hebrew month (1 Tishri .. 13 Elul, or its name)"));
}

// Both directions print through here, so a date has the same layout and the same JSON keys
// whichever way it was converted.
void Print(const c_Date& civil, const HebrewDate& h, bool json) {
  const std::string iso = FormatIsoDate(civil.GetYear(), civil.GetMonth(), civil.GetDay());
  if (json) {
    PrintJsonLine(Json{{"date", iso},
                       {"hebrew_year", h.year},
                       {"hebrew_month", h.month},
                       {"hebrew_month_name", korvel::hebrew::MonthName(h.month)},
                       {"hebrew_day", h.day}});
  } else {
    std::printf("%s  %d %s %d\n", iso.c_str(), h.day, korvel::hebrew::MonthName(h.month), h.year);
  }
}

int RunHebrew(Args& args) {
  const bool json = args.Flag("--json");
  if (args.Flag("--to-gregorian")) {
    // Up to 30 is accepted for any month, although some months have only 29 days; the round trip
    // below settles whether the day exists in that month and year.
    const int day = static_cast<int>(ParseInteger(args.Required("the Hebrew day"), 1, 30, "the Hebrew day"));
    const int month = ParseHebrewMonth(args.Required("the Hebrew month"));
    const int year = static_cast<int>(ParseInteger(args.Required("the Hebrew year"), 3761, 8999, "the Hebrew year"));
    args.Done();
    // The date is turned into a day number and back. A date that the year does not have, such as
    // 30 Tevet, comes back as a different one, and the message then names the date that was
    // reached instead.
    const long jd = korvel::hebrew::HebrewToJulianDay(year, month, day);
    const HebrewDate back = korvel::hebrew::JulianDayToHebrew(jd);
    if (!(back == HebrewDate{year, month, day})) {
      std::fprintf(stderr, "korvel hebrew: %d %s %d does not exist (that day is %d %s)\n", day,
                   korvel::hebrew::MonthName(month), year, back.day, korvel::hebrew::MonthName(back.month));
      return 1;
    }
    // c_Date's day numbers run 4 ahead of the Julian day used by the Hebrew functions: Julian day
    // 2451545 is day number 2451549 here. The - 4 in the other direction below must stay the exact
    // opposite of this + 4.
    Print(c_Date(static_cast<int>(jd + 4)), back, json);
    return 0;
  }
  const auto text = args.Next();
  // Today serves both as the default and as the base for relative words, so +3d counts from the
  // local date.
  const IsoDate d = text ? ParseDate(*text, LocalToday()) : LocalToday();
  args.Done();
  const c_Date civil(d.month, d.day, d.year);
  Print(civil, korvel::hebrew::JulianDayToHebrew(civil.GetDayNumber() - 4), json);
  return 0;
}

}  // namespace

KORVEL_COMMAND("hebrew", "the Hebrew date of a date, or the date of a Hebrew date",
               "usage: korvel hebrew [DATE] [--json]\n"
               "       korvel hebrew --to-gregorian DAY MONTH YEAR [--json]\n"
               "\n"
               "DATE (default today) is YYYY-MM-DD, today, tomorrow, +3d, next monday ...  MONTH is a number counted from Tishri (1 Tishri, 2 Heshvan,\n"
               "3 Kislev, 4 Tevet, 5 Shevat, 6 Adar (Adar I in a leap year), 7 Adar II, 8 Nisan,\n"
               "9 Iyyar, 10 Sivan, 11 Tammuz, 12 Av, 13 Elul) or its name; YEAR is anno mundi.\n"
               "--json: keys date, hebrew_year, hebrew_month, hebrew_month_name, hebrew_day.\n",
               RunHebrew);

}  // namespace korvel::cli
