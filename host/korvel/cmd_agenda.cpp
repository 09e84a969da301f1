// korvel agenda: the main job.  The default user's (or a named user's) coming events, day by day
// under the headings the user's settings give, as the calendar's event pane announces them.
#include <cstdio>
#include <iostream>
#include <map>

#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"
#include "host/reference/agenda.h"
#include "host/reference/reference_host.h"
#include "common/datetext.h"

namespace korvel::cli {
namespace {

std::string IsoText(const c_Date& d) { return FormatIsoDate(d.GetYear(), d.GetMonth(), d.GetDay()); }

// A day heading without the separator the calendar's pane puts after it ("Today -").
std::string HeadingText(std::string heading) {
  while (!heading.empty() && (heading.back() == ' ' || heading.back() == '-' || heading.back() == ':'))
    heading.pop_back();
  return heading;
}

int RunAgenda(Args& args) {
  const bool json = args.Flag("--json");
  const auto user = args.Option("--user");
  const auto from = args.Option("--from");
  const auto days = args.Option("--days");
  args.Done();
  int dayCount = days ? static_cast<int>(ParseInteger(*days, 1, 3660, "--days")) : 0;

  korvel::host::ReferenceHost host;
  std::string error;
  if (!host.Open(user.value_or(""), &error)) {
    std::cerr << "korvel agenda: " << error << '\n';
    return 1;
  }
  c_Date start(host.Today());
  if (from) {
    IsoDate d = ParseIsoDate(*from);
    start.SetDate(d.month, d.day, d.year);
  }
  const auto entries = korvel::host::BuildAgenda(host, start, dayCount);

  if (json) {
    for (const auto& e : entries) {
      PrintJsonLine(Json{{"date", IsoText(e.date)},
                         {"heading", Utf8(e.heading)},
                         {"text", Utf8(e.text)},
                         {"time", e.time.empty() ? Json(nullptr) : Json(e.time)},
                         {"list", Utf8(e.list)},
                         {"source", e.source}});
    }
    return 0;
  }
  std::printf("Agenda of %s\n", Utf8(host.User().name).c_str());
  if (entries.empty()) {
    std::printf("\n  No events%s.\n", dayCount ? " in these days" : " coming up");
    return 0;
  }
  // The headings keep the user's texts without a dangling separator; the weekday and the date
  // follow once, in a column of their own.  Widths are counted in code-page bytes, one character
  // each on the terminal.
  size_t timeWidth = 0, headingWidth = 0;
  for (const auto& e : entries) {
    timeWidth = std::max(timeWidth, e.timeText.size());
    headingWidth = std::max(headingWidth, HeadingText(e.heading).size());
  }
  int lastDay = -1;
  for (const auto& e : entries) {
    if (e.date.GetDayNumber() != lastDay) {
      std::string heading = HeadingText(e.heading);
      heading.resize(headingWidth, ' ');
      std::printf("\n%s  %s %s\n", Utf8(heading).c_str(), Utf8(ShortWeekdayName(e.date.GetWeekday())).c_str(),
                  IsoText(e.date).c_str());
      lastDay = e.date.GetDayNumber();
    }
    if (timeWidth > 0)
      // Padded before the conversion: a code-page byte is one character on the terminal.
      std::printf("  %s  %s", Utf8(e.timeText + std::string(timeWidth - e.timeText.size(), ' ')).c_str(),
                  Utf8(e.text).c_str());
    else
      std::printf("  %s", Utf8(e.text).c_str());
    if (!e.list.empty()) std::printf("  [%s]", Utf8(e.list).c_str());
    if (e.source != "user") std::printf("  <%s>", Utf8(e.source).c_str());
    std::printf("\n");
  }
  return 0;
}

}  // namespace

KORVEL_COMMAND("agenda", "the coming events of a user, day by day",
               "usage: korvel agenda [--user NAME] [--from DATE] [--days N] [--json]\n"
               "\n"
               "Lists the events of the user (the default user when no name is given; the first run\n"
               "creates one) under the day headings of the user's settings: today, tomorrow and\n"
               "later days.  Without --days every event shows within its own lookahead (the days in\n"
               "advance it is announced); --days N lists every occurrence of the N days from DATE\n"
               "(default today).\n"
               "--json: JSON Lines with the keys date, heading, text, time, list and source.\n",
               RunAgenda);

}  // namespace korvel::cli
