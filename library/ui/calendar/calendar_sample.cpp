// The preview's sample month.  Its markers are chosen so that every tile kind shows at once:
//   events: 3, 12, 22 and 25 (12 with a group symbol, 22 with a group colour), and today (10);
//   note: 5 and 19;  events and note: 15 and 26;  empty: every other day;
//   off-month: the tiles before the 1st and after the 30th (shown with "Show all day tiles").
// The moons are September 1997's phases at UTC-4: new on the 1st, first quarter on the 9th, full
// on the 16th and last quarter on the 23rd; they are fixed, not computed for any time zone.
#include <cstdio>

#include "common/date.h"
#include "common/datetext.h"
#include "library/ui/calendar/calendar_render.h"

namespace korvel::ui {
namespace {

constexpr int kYear = 1997, kMonth = 9, kToday = 10;

// A heading text setting without its heading code, its tokens expanded for a date.
std::string Heading(const SettingsGroups& s, int text, int dayOffset) {
  const std::string& value = s.texts.Get(text);
  const std::string pattern = value.empty() ? value : value.substr(1);
  const c_Date date = c_Date(kMonth, kToday, kYear) + dayOffset;
  return ExpandDateTokens(pattern.c_str(), date, dayOffset < 0 ? -dayOffset : dayOffset);
}

}  // namespace

CalendarData SampleCalendar(const SettingsGroups& s, int firstWeekday) {
  CalendarData d;
  d.month = CalendarMonth{kYear, kMonth, kToday, firstWeekday == 1 ? 1 : 0};
  char title[64];
  std::snprintf(title, sizeof title, " %s, %d", MonthName(kMonth), kYear);
  d.title = title;
  for (int w = 0; w < 7; ++w) d.weekdayNames[static_cast<size_t>(w)] = WeekdayName(w + 1);

  auto day = [&](int n) -> DayData& { return d.days[static_cast<size_t>(n - 1)]; };
  for (int n : {3, 10, 12, 22, 25}) day(n).kind = DayKind::kEvents;
  for (int n : {5, 19}) day(n).kind = DayKind::kNote;
  for (int n : {15, 26}) day(n).kind = DayKind::kBoth;
  day(1).moon = MoonPhase::kNew;
  day(9).moon = MoonPhase::kFirstQuarter;
  day(16).moon = MoonPhase::kFull;
  day(23).moon = MoonPhase::kLastQuarter;
  {
    GroupLook& g = day(12).group;
    day(12).hasGroup = true;
    g.useSymbol = true;
    g.symbol = "*";
    g.font = s.fonts.Get(FontSettings::DateNumber);
    g.font.textColor = 0x0000C0;
  }
  {
    GroupLook& g = day(22).group;
    day(22).hasGroup = true;
    g.useColour = true;
    g.corners = {0xC0FFC0, 0xC0FFC0, 0x80E080, 0x80E080};
  }

  ViewPane& p = d.pane;
  p.tab = PaneTab::kEvents;
  const std::string event = "Sample event, 3:00 pm";
  p.events = {
      {0, Heading(s, TextSettings::TodayText, 0), false, {}},
      {PaneLine::kEvent, event, false, {}},
      {PaneLine::kEvent, "Event with group icon", true, {}},
      {1, Heading(s, TextSettings::TomorrowText, 1), false, {}},
      {PaneLine::kEvent, event, false, {}},
      {2, Heading(s, TextSettings::OtherText, 2), false, {}},
      {PaneLine::kEvent, event, false, {}},
      {4, Heading(s, TextSettings::PastText, -2), false, {}},
      {PaneLine::kEvent, event, false, {}},
  };
  const c_Date today(kMonth, kToday, kYear);
  p.noteHeader = ExpandDateTokens(s.texts.Get(TextSettings::NoteHeader).c_str(), today, 0);
  p.noteRtf = "{\\rtf1 Paragraph 1 line 1\\line Paragraph 1 line 2\\line Paragraph 1 line 3\\par Paragraph 2}";
  p.infoHeader = ExpandDateTokens(s.texts.Get(TextSettings::InfoHeader).c_str(), today, 0);
  const int ordinal = today.GetDayNumber() - c_Date(1, 1, kYear).GetDayNumber() + 1;
  char line[64];
  std::snprintf(line, sizeof line, "%d%s day of the year", ordinal, OrdinalSuffix(ordinal));
  p.info = {"Today", line, "Sun rises 7:04 AM, sets 7:33 PM"};

  d.tooltip = {"Tooltip line 1", "Tooltip line 2"};
  d.clock = "3:00 PM";
  return d;
}

}  // namespace korvel::ui
