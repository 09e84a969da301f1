// korvel date: a date's day number, weekday, ISO week and local date texts.
#include <cstdio>
#include <string>

#include "common/date.h"
#include "common/datetext.h"
#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"

namespace korvel::cli {
namespace {

// WeekNumber takes no first day of the week as an argument but follows a shared setting, so that
// setting is switched for one call.
int IsoWeek(const c_Date& date) {
  const int saved = GetFirstDayOfWeek();
  SetFirstDayOfWeek(1);
  const int week = date.WeekNumber();
  // Put back after the week is computed and before returning; otherwise later users of the setting
  // would get the value meant for ISO weeks.
  SetFirstDayOfWeek(saved);
  return week;
}

int RunDate(Args& args) {
  const bool json = args.Flag("--json");
  c_Date date;
  if (auto text = args.Next()) {
    IsoDate iso = ParseIsoDate(*text);
    // SetDate wants month, day, year, while IsoDate holds the year first.
    date.SetDate(iso.month, iso.day, iso.year);
  } else {
    date.SetToday();
  }
  // Called once the optional date is taken, so a second date or an unknown option is refused
  // before anything is printed.
  args.Done();
  const std::string iso = FormatIsoDate(date.GetYear(), date.GetMonth(), date.GetDay());
  const std::string longText = Utf8(LocalDateText(date, false));
  const std::string shortText = Utf8(LocalDateText(date, true));
  if (json) {
    PrintJsonLine(Json{{"date", iso},
                       {"day_number", date.GetDayNumber()},
                       {"weekday", date.GetWeekday()},
                       {"iso_week", IsoWeek(date)},
                       {"long", longText},
                       {"short", shortText}});
    return 0;
  }
  std::printf("date        %s\n", iso.c_str());
  std::printf("day number  %d\n", date.GetDayNumber());
  std::printf("weekday     %s (%d)\n", Utf8(WeekdayName(date.GetWeekday())).c_str(),
              date.GetWeekday());
  std::printf("ISO week    %d\n", IsoWeek(date));
  std::printf("long        %s\n", longText.c_str());
  std::printf("short       %s\n", shortText.c_str());
  return 0;
}

}  // namespace

// The day number described here is not what DayCount in args.cpp returns, which has no 4 added: 1
// March 2000 is 2451605 there and 2451609 by this text.
KORVEL_COMMAND("date", "a date's day number, weekday, ISO week and local texts",
               "usage: korvel date [YYYY-MM-DD] [--json]\n"
               "\n"
               "Prints the day number (Julian Day Number + 4), the weekday (1 = Sunday ...\n"
               "7 = Saturday), the ISO 8601 week and the long and short date texts of the\n"
               "user's locale (LC_TIME) for the date, or for today when none is given.\n"
               "\n"
               "  --json   one JSON object: date, day_number, weekday, iso_week, long, short\n",
               RunDate);

}  // namespace korvel::cli
