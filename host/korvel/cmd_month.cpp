// korvel month: a month grid like cal(1), in the user's local names.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/date.h"
#include "common/datetext.h"
#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"
#include "host/korvel/user_files.h"

namespace korvel::cli {
namespace {

// One row of the grid: the week number and the days of the month in it (0 for a blank cell).
struct Week {
  int number = 0;
  // Index 0 is the weekday the week starts on, not a fixed Sunday, so a row reads right only under
  // the first-day setting it was built with.
  std::vector<int> days = std::vector<int>(7, 0);
};

// Walks the month a day at a time; the new-week flag starts each row after the first.
std::vector<Week> MonthWeeks(int month, int year) {
  std::vector<Week> weeks(1);
  c_Date day(month, 1, year);
  weeks.back().number = day.WeekNumber();
  while (true) {
    // GetWeekday counts from 1 and the first-day setting from 0; adding 7 keeps the remainder from
    // going negative. With weeks starting on Monday (setting 1), weekday 1 gives (1 - 1 - 1 + 7) %
    // 7 = 6, the last column, and weekday 2 gives column 0.
    int column = (day.GetWeekday() - 1 - GetFirstDayOfWeek() + 7) % 7;
    weeks.back().days[column] = day.GetDay();
    // Leaves before NextDay: the last day is already stored, and the walk must not step into the
    // next month, whose days would overwrite cells or open another row.
    if (day.GetDay() == day.GetDaysInMonth()) break;
    day.NextDay();
    // The flag has to turn on the same weekday that maps to column 0; otherwise days would land in
    // a row that already holds later ones.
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
  // The width is measured before conversion, because one accented letter can take two bytes in
  // UTF-8. A text as wide as the field or wider comes back whole, neither padded nor cut.
  if (text.size() >= width) return Utf8(text);
  // An odd remainder goes to the right: a title of 9 characters in 20 columns gets 5 spaces before
  // it and 6 after.
  size_t left = (width - text.size()) / 2;
  return std::string(left, ' ') + Utf8(text) + std::string(width - text.size() - left, ' ');
}

// What the grid marks: today (on a terminal, in reverse video) and, with --events, the days on
// which the user has events (a "*" after the day).
struct Marks {
  int today = 0;            // day number
  bool highlightToday = false;
  bool events = false;
  // Day numbers rather than days of the month let one set serve several months at once.
  std::set<int> eventDays;  // day numbers
};

// Builds each line whole and strips its trailing blanks before printing, so a short last week
// leaves no spaces at the line end. The first-day setting must still be the one MonthWeeks saw, or
// the weekday names would not stand over their days.
void PrintGrid(int month, int year, const std::vector<Week>& weeks, bool weekNumbers, const Marks& marks) {
  // Three spaces, as wide as the "%2d " that puts the week number before each row.
  const std::string indent = weekNumbers ? "   " : "";
  // Seven two-character cells and six separators make 20; the mark column after each of the seven
  // days makes it 27.
  const size_t width = marks.events ? 27 : 20;
  std::string title = std::string(MonthName(month)) + " " + std::to_string(year);
  std::string line = indent + Centred(title, width);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  std::printf("%s\n", line.c_str());

  line = indent;
  for (int c = 0; c < 7; ++c) {
    int weekday = (GetFirstDayOfWeek() + c) % 7 + 1;
    // Cut to two bytes before the conversion to UTF-8, while a character is still one byte; a cut
    // afterwards could split one.
    std::string name = std::string(ShortWeekdayName(weekday)).substr(0, 2);
    if (name.size() < 2) name.insert(0, 2 - name.size(), ' ');
    // This space stands over the mark column. The last name needs none, as nothing follows it.
    if (marks.events && c < 6) name += ' ';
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
      // A blank cell gets 0, which the mark test below relies on to leave it without a star.
      const int dayNumber = week.days[c] ? c_Date(month, week.days[c], year).GetDayNumber() : 0;
      if (week.days[c]) std::snprintf(cell, sizeof cell, "%2d", week.days[c]);
      else std::snprintf(cell, sizeof cell, "  ");
      line += c ? " " : "";
      // The escapes wrap the two-character cell alone, so the separator and the mark stay in
      // normal video. They add bytes to the line but no columns.
      if (marks.highlightToday && dayNumber == marks.today) line += std::string("\x1b[7m") + cell + "\x1b[0m";
      else line += cell;
      if (marks.events) line += dayNumber && marks.eventDays.count(dayNumber) ? "*" : " ";
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::printf("%s\n", line.c_str());
  }
}

// Prints one object a week with the same seven columns as the grid. The week number is there
// without --week-numbers, which affects the grid alone.
void PrintJson(int month, int year, const std::vector<Week>& weeks, const Marks& marks) {
  for (const Week& week : weeks) {
    Json days = Json::array();
    Json eventDays = Json::array();
    for (int d : week.days) {
      days.push_back(d ? Json(FormatIsoDate(year, month, d)) : Json(nullptr));
      if (d && marks.eventDays.count(c_Date(month, d, year).GetDayNumber()))
        eventDays.push_back(FormatIsoDate(year, month, d));
    }
    Json row{{"year", year},
             {"month", month},
             {"month_name", Utf8(MonthName(month))},
             {"week_number", week.number},
             {"days", days}};
    // Present whenever --events was given, even as an empty array, so a reader can tell a week
    // without events from a run that did not ask for them.
    if (marks.events) row["event_days"] = eventDays;
    PrintJsonLine(row);
  }
}

// Tries the English names first, then the locale's, then a number. Three letters are the least
// that tell the English months apart ("ma" fits both March and May): "mar" gives 3, while "3" is
// too short for a name and reaches ParseInteger.
int MonthNumber(const std::string& text) {
  static const char* const kNames[12] = {"january", "february", "march",     "april",   "may",      "june",
                                         "july",    "august",   "september", "october", "november", "december"};
  std::string lower;
  // Folds A to Z alone, so the result does not depend on the locale and other bytes pass through
  // unchanged.
  for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (int i = 0; i < 12; ++i) {
    const std::string name = kNames[i];
    if (lower.size() >= 3 && name.rfind(lower, 0) == 0) return i + 1;
  }
  // The user's own month names too.
  for (int m = 1; m <= 12; ++m)
    if (text == Utf8(MonthName(m)) || text == Utf8(ShortMonthName(m))) return m;
  return static_cast<int>(ParseInteger(text, 1, 12, "month"));
}

// The days of the months shown on which one of the default user's events occurs.
std::set<int> EventDays(const std::vector<std::pair<int, int>>& months, const std::optional<std::string>& user) {
  std::set<int> days;
  korvel::host::ReferenceHost host;
  if (!OpenUser(host, user, "month", korvel::host::ReferenceHost::Access::kRead)) return days;
  for (const auto& [month, year] : months)
    for (c_Date d(month, 1, year); d.GetMonth() == month; d.NextDay())
      for (c_Event* e = host.Events().GetHead(); e; e = e->GetNext())
        if (e->OccursOn(d)) {
          days.insert(d.GetDayNumber());
          // One event is enough to mark the day, so the rest of the list is not asked.
          break;
        }
  return days;
}

// Turns the arguments into a list of month and year pairs, collects the marks once for all of
// them, then lays out and prints each month under the chosen week start.
int RunMonth(Args& args) {
  const bool json = args.Flag("--json");
  const bool monday = args.Flag("--monday");
  const bool sunday = args.Flag("--sunday");
  const bool weekNumbers = args.Flag("--week-numbers");
  const bool events = args.Flag("--events");
  const auto user = args.Option("--user");
  if (monday && sunday) throw UsageError("--monday and --sunday exclude each other");
  c_Date today;
  today.SetToday();
  // Which months: this one; MONTH YEAR; a YEAR (all twelve); -3 (the one before, this one and
  // the one after).
  std::vector<std::pair<int, int>> months;
  const auto first = args.Next();
  const auto second = args.Next();
  args.Done();
  if (!first) {
    months.push_back({today.GetMonth(), today.GetYear()});
  } else if (!second && *first == "-3") {
    // Starting from the 1st, one step back lands in the month before, and the date class carries
    // the year. On 15 March 2024 that is 29 February; each round then jumps to its month's last
    // day and steps to the next 1st, giving February, March and April.
    c_Date d(today.GetMonth(), 1, today.GetYear());
    d.PrevDay();
    for (int i = 0; i < 3; ++i) {
      months.push_back({d.GetMonth(), d.GetYear()});
      d.SetDate(d.GetMonth(), d.GetDaysInMonth(), d.GetYear());
      d.NextDay();
    }
  } else if (!second) {
    // The length test keeps a lone month such as "3" from being taken for the year 3.
    if (first->size() != 4) throw UsageError("give MONTH YEAR, a YEAR of four digits, or -3: \"" + Utf8(*first) + "\"");
    const int year = static_cast<int>(ParseInteger(*first, 1, 9000, "year"));
    for (int m = 1; m <= 12; ++m) months.push_back({m, year});
  } else {
    months.push_back({MonthNumber(*first), static_cast<int>(ParseInteger(*second, 1, 9000, "year"))});
  }

  Marks marks;
  marks.today = today.GetDayNumber();
  // Output to a pipe or a file gets no escape sequences, and neither does JSON.
  marks.highlightToday = !json && ::isatty(STDOUT_FILENO);
  marks.events = events;
  if (events) marks.eventDays = EventDays(months, user);

  // The week start is shared state that MonthWeeks and PrintGrid both read, so it is set before
  // the first month is laid out and put back after the last is printed.
  const int saved = GetFirstDayOfWeek();
  SetFirstDayOfWeek(monday ? 1 : 0);
  for (size_t i = 0; i < months.size(); ++i) {
    const auto [month, year] = months[i];
    const std::vector<Week> weeks = MonthWeeks(month, year);
    if (json) {
      PrintJson(month, year, weeks, marks);
    } else {
      // A blank line goes between months, not before the first or after the last.
      if (i) std::printf("\n");
      PrintGrid(month, year, weeks, weekNumbers, marks);
    }
  }
  SetFirstDayOfWeek(saved);
  return 0;
}

}  // namespace

KORVEL_COMMAND("month", "a month grid in local names, like cal",
               "usage: korvel month [MONTH YEAR | YEAR | -3] [--monday] [--sunday] [--week-numbers]\n"
               "                    [--events] [--user NAME] [--json]\n"
               "\n"
               "Prints the month (this month when none is given) as a grid of weeks, with the\n"
               "weekday and month names of the user's locale (LC_TIME).  MONTH is a number or a\n"
               "name (feb, February); YEAR alone prints its twelve months, -3 the month before,\n"
               "this one and the one after.  On a terminal today shows in reverse video.\n"
               "\n"
               "  --events         a \"*\" after each day on which one of the user's events occurs\n"
               "\n"
               "  --monday         weeks start on Monday (week numbers are then ISO 8601 weeks)\n"
               "  --sunday         weeks start on Sunday (the default)\n"
               "  --week-numbers   the week number before each week\n"
               "  --json           one JSON object a week: year, month, month_name, week_number,\n"
               "                   days (seven dates, null outside the month), with --events\n"
               "                   event_days (the dates of those days with events)\n",
               RunMonth);

}  // namespace korvel::cli
