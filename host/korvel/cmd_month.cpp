// korvel month: a month grid like cal(1), in the user's local names.
#include <cstdio>
#include <string>
#include <vector>

#include "common/date.h"
#include "common/datetext.h"
#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"

namespace korvel::cli {
namespace {

// One row of the grid: the week number and the days of the month in it (0 for a blank cell).
struct Week {
  int number = 0;
  std::vector<int> days = std::vector<int>(7, 0);
};

// Walks the month a day at a time; the new-week flag starts each row after the first.
std::vector<Week> MonthWeeks(int month, int year) {
  std::vector<Week> weeks(1);
  c_Date day(month, 1, year);
  weeks.back().number = day.WeekNumber();
  while (true) {
    int column = (day.GetWeekday() - 1 - GetFirstDayOfWeek() + 7) % 7;
    weeks.back().days[column] = day.GetDay();
    if (day.GetDay() == day.GetDaysInMonth()) break;
    day.NextDay();
    if (day.GetNewWeek()) {
      weeks.emplace_back();
      weeks.back().number = day.WeekNumber();
    }
  }
  return weeks;
}

// Centres a single-byte text in width columns (one byte, one column) and converts it for the
// terminal.
std::string Centred(const std::string& text, size_t width) {
  if (text.size() >= width) return Utf8(text);
  size_t left = (width - text.size()) / 2;
  return std::string(left, ' ') + Utf8(text) + std::string(width - text.size() - left, ' ');
}

void PrintGrid(int month, int year, const std::vector<Week>& weeks, bool weekNumbers) {
  const std::string indent = weekNumbers ? "   " : "";
  std::string title = std::string(MonthName(month)) + " " + std::to_string(year);
  std::string line = indent + Centred(title, 20);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  std::printf("%s\n", line.c_str());

  line = indent;
  for (int c = 0; c < 7; ++c) {
    int weekday = (GetFirstDayOfWeek() + c) % 7 + 1;
    std::string name = std::string(ShortWeekdayName(weekday)).substr(0, 2);
    if (name.size() < 2) name.insert(0, 2 - name.size(), ' ');
    line += (c ? " " : "") + Utf8(name);
  }
  std::printf("%s\n", line.c_str());

  for (const Week& week : weeks) {
    char cell[8];
    line.clear();
    if (weekNumbers) {
      std::snprintf(cell, sizeof cell, "%2d ", week.number);
      line += cell;
    }
    for (int c = 0; c < 7; ++c) {
      if (week.days[c]) std::snprintf(cell, sizeof cell, "%s%2d", c ? " " : "", week.days[c]);
      else std::snprintf(cell, sizeof cell, "%s  ", c ? " " : "");
      line += cell;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::printf("%s\n", line.c_str());
  }
}

void PrintJson(int month, int year, const std::vector<Week>& weeks) {
  for (const Week& week : weeks) {
    Json days = Json::array();
    for (int d : week.days) days.push_back(d ? Json(FormatIsoDate(year, month, d)) : Json(nullptr));
    PrintJsonLine(Json{{"year", year},
                       {"month", month},
                       {"month_name", Utf8(MonthName(month))},
                       {"week_number", week.number},
                       {"days", days}});
  }
}

int RunMonth(Args& args) {
  const bool json = args.Flag("--json");
  const bool monday = args.Flag("--monday");
  const bool sunday = args.Flag("--sunday");
  const bool weekNumbers = args.Flag("--week-numbers");
  if (monday && sunday) throw UsageError("--monday and --sunday exclude each other");
  c_Date today;
  today.SetToday();
  int month = today.GetMonth(), year = today.GetYear();
  if (auto m = args.Next()) {
    month = static_cast<int>(ParseInteger(*m, 1, 12, "month"));
    year = static_cast<int>(ParseInteger(args.Required("the year after the month"), 1, 9000, "year"));
  }
  args.Done();

  const int saved = GetFirstDayOfWeek();
  SetFirstDayOfWeek(monday ? 1 : 0);
  const std::vector<Week> weeks = MonthWeeks(month, year);
  if (json) PrintJson(month, year, weeks);
  else PrintGrid(month, year, weeks, weekNumbers);
  SetFirstDayOfWeek(saved);
  return 0;
}

}  // namespace

KORVEL_COMMAND("month", "a month grid in local names, like cal",
               "usage: korvel month [MONTH YEAR] [--monday|--sunday] [--week-numbers] [--json]\n"
               "\n"
               "Prints the month (this month when none is given) as a grid of weeks, with the\n"
               "weekday and month names of the user's locale (LC_TIME).\n"
               "\n"
               "  --monday         weeks start on Monday (week numbers are then ISO 8601 weeks)\n"
               "  --sunday         weeks start on Sunday (the default)\n"
               "  --week-numbers   the week number before each week\n"
               "  --json           one JSON object a week: year, month, month_name, week_number,\n"
               "                   days (seven dates, null outside the month)\n",
               RunMonth);

}  // namespace korvel::cli
