// korvel calc: the date calculator, in its window or on the terminal.
#include <iostream>
#include <string>

#include "common/date.h"
#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"
#include "host/korvel/windowed.h"
#include "library/events/calculator.h"
#include "platform/windows/window.h"

namespace korvel::cli {
namespace {

using korvel::events::CalculatorTexts;

std::string Iso(const c_Date& date) {
  c_Date d(date);
  return FormatIsoDate(d.GetYear(), d.GetMonth(), d.GetDay());
}

// Takes a full YYYY-MM-DD date only; words such as "today" throw UsageError. The c_Date
// constructor wants month, day, year, not the order of the text.
c_Date DateOf(const std::string& text) {
  IsoDate iso = ParseIsoDate(text);
  return c_Date(iso.month, iso.day, iso.year);
}

// The weekdays flag changes only the "days apart" number. The other texts come from DistanceTexts,
// which is not given the flag, so they read the same either way.
int PrintDistance(const c_Date& first, const c_Date& second, bool weekdays, bool json) {
  int apart = korvel::events::DaysApart(first, second, weekdays);
  CalculatorTexts t = korvel::events::DistanceTexts(first, second);
  if (json) {
    PrintJsonLine(Json{{"first", Iso(first)},
                       {"second", Iso(second)},
                       {"weekdays", weekdays},
                       {"days_apart", apart},
                       {"weeks_days", t.weeksDays},
                       {"calendar", t.calendar.empty() ? Json(nullptr) : Json(t.calendar)},
                       {"total", t.total},
                       {"weekdays_between", t.weekdaysBetween},
                       {"weekend_between", t.weekendBetween},
                       {"days_between", t.daysBetween}});
    return 0;
  }
  auto day = [](const c_Date& d) {
    return Iso(d) + " " + Utf8(korvel::events::WeekdayName(c_Date(d).GetWeekday()));
  };
  std::cout << "First date:    " << day(first) << '\n'
            << "Second date:   " << day(second) << '\n'
            << "Days apart:    " << apart << (weekdays ? " weekdays" : "") << '\n'
            << "               " << t.weeksDays << '\n';
  // The calendar text can be empty; its line is then left out here, while the JSON object keeps
  // the key with a null value.
  if (!t.calendar.empty()) std::cout << "               " << t.calendar << '\n';
  std::cout << "               " << t.total << '\n'
            << "Days between:  " << t.weekdaysBetween << '\n'
            << "               " << t.weekendBetween << '\n'
            << "               " << t.daysBetween << '\n';
  return 0;
}

int PrintAdded(const c_Date& first, const std::string& count, bool weekdays, bool json) {
  // How far one can count depends on the first date and on the unit, so both limits are asked for
  // before the number is parsed. A count outside them ends in ParseInteger's UsageError and never
  // reaches DateDaysApart.
  long lo = korvel::events::MinDaysApart(first, weekdays), hi = korvel::events::MaxDaysApart(first, weekdays);
  long n = ParseInteger(count, lo, hi, weekdays ? "the number of weekdays" : "the number of days");
  c_Date second = korvel::events::DateDaysApart(first, static_cast<int>(n), weekdays);
  std::string weekday = Utf8(korvel::events::WeekdayName(second.GetWeekday()));
  if (json) {
    // days_apart repeats the number as typed, so it counts weekdays when the weekdays key is true
    // and calendar days otherwise.
    PrintJsonLine(Json{{"first", Iso(first)}, {"days_apart", n}, {"weekdays", weekdays},
                       {"date", Iso(second)}, {"weekday", weekday}});
  } else {
    std::cout << Iso(second) << ' ' << weekday << '\n';
  }
  return 0;
}

// Handles no message itself: the window exists to be the owner the calculator is opened on.
LRESULT HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

int RunCalc(Args& args) {
  const bool json = args.Flag("--json");
  const bool weekdays = args.Flag("--weekdays");
  // Has to run before Next. In "--add 5 2024-01-01" the 5 would otherwise be taken as the FIRST
  // date.
  const auto add = args.Option("--add");
  const auto first = args.Next();
  if (!first) {
    if (json || weekdays || add) throw UsageError("--json, --weekdays and --add need a FIRST date");
    // With no positional word left, this can only refuse unknown options, and it does so before a
    // window is opened.
    args.Done();
    return RunInWindow("calc", [] {
      HWND host = CreateWindowA("Korvel", HostWindowProc, FALSE);
      korvel::events::OpenDateCalculator(host, korvel::events::CalculatorHost{host});
    });
  }
  const c_Date a = DateOf(*first);
  if (add) {
    // No second date is taken on this path, so "FIRST SECOND --add 5" fails here with an
    // unexpected argument.
    args.Done();
    return PrintAdded(a, *add, weekdays, json);
  }
  const c_Date b = DateOf(args.Required("SECOND date"));
  args.Done();
  return PrintDistance(a, b, weekdays, json);
}

}  // namespace

// The key names in this text are written out again in PrintDistance and PrintAdded; a key renamed
// there must be renamed here too.
KORVEL_COMMAND("calc", "the date calculator: distance between dates, a date days later",
               "usage: korvel calc                                 open the date calculator window\n"
               "       korvel calc FIRST SECOND [--weekdays] [--json]\n"
               "       korvel calc FIRST --add N [--weekdays] [--json]\n"
               "\n"
               "FIRST SECOND: what the calculator shows for the two dates (YYYY-MM-DD): \"Days\n"
               "apart\" (in weekdays with --weekdays), the weeks and days, the calendar\n"
               "difference, the total, and the weekdays, weekend days and days strictly between.\n"
               "--add N: the date N days after FIRST (N weekdays with --weekdays; negative N\n"
               "counts back), within 1 January 1 .. 31 December 9000.\n"
               "--json: one JSON object (keys days_apart, weeks_days, calendar, total,\n"
               "weekdays_between, weekend_between, days_between; or date and weekday).\n",
               RunCalc);

}  // namespace korvel::cli
