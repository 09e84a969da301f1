/*
 * Builds the named calendar looks that several tests run through. Each case pairs a function that
 * changes a settings object with one that makes the day data from the result, so the settings
 * function has to run first. Most looks use the renderer's own sample month, some with a change to
 * it, and one uses a month built by hand here.
 */
#pragma once
// The calendar drawings the pixel, layout and hit-test tests share: settings and day data for
// each look the renderer has to get right.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "library/ui/calendar/calendar_render.h"

namespace korvel::ui::testing {

// The name also becomes a gtest parameter name and part of a reference picture's name, so it must
// be unique and hold only letters, digits and underscores.
struct CalendarCase {
  std::string name;
  std::function<void(SettingsGroups&)> settings;
  std::function<CalendarData(const SettingsGroups&)> data;
};

// gtest finds this by argument-dependent lookup and prints the name in failures instead of the raw
// bytes of the object.
inline void PrintTo(const CalendarCase& c, std::ostream* os) { *os << c.name; }

inline CalendarData Sample(const SettingsGroups& s) { return SampleCalendar(s, 0); }

// August 1998: 31 days from a Saturday, so with Sunday first the month fills tiles 1007 to 1037.
inline CalendarData AugustNinetyEight(const SettingsGroups& s) {
  CalendarData d;
  // The 31st is today, and the final 0 puts Sunday first.
  d.month = CalendarMonth{1998, 8, 31, 0};
  d.title = " August, 1998";
  d.weekdayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  // The days are indexed from 0: days[0] is the 1st and days[29] the 30th.
  d.days[0].kind = DayKind::kBoth;
  d.days[6].kind = DayKind::kEvents;
  d.days[7].moon = MoonPhase::kFull;
  d.days[29].kind = DayKind::kNote;
  d.days[13].kind = DayKind::kEvents;
  d.days[13].hasGroup = true;
  d.days[13].group.useColour = true;
  d.days[13].group.corners = {0xFFC0C0, 0xFFC0C0, 0xFFC0C0, 0xFFC0C0};
  d.pane.tab = PaneTab::kInfo;
  d.pane.infoHeader = "Monday, August 31, 1998";
  // 31 + 28 + 31 + 30 + 31 + 30 + 31 + 31 = 243.
  d.pane.info = {"Last day of the month", "243rd day of the year"};
  d.clock = "11:59 PM";
  (void)s;
  return d;
}

inline std::vector<CalendarCase> CalendarCases() {
  using P = PackedSettings;
  return {
      {"sample_default", [](SettingsGroups&) {}, Sample},
      {"sample_vertical", [](SettingsGroups& s) { s.packed.Set(P::AltLayout, 0); }, Sample},
      {"sample_horizontal_filled_buttons",
       [](SettingsGroups& s) {
         s.packed.Set(P::AltLayout, 1);
         s.packed.Set(P::ButtonBackground, 1);
         s.packed.Set(P::FrameStyle, 1);
       },
       [](const SettingsGroups& s) {
         CalendarData d = SampleCalendar(s, 0);
         d.pane.tab = PaneTab::kNote;
         return d;
       }},
      {"monday_week_numbers", [](SettingsGroups& s) { s.packed.Set(P::WeekNumbers, 1); },
       [](const SettingsGroups& s) { return SampleCalendar(s, 1); }},
      {"all_tiles", [](SettingsGroups& s) { s.packed.Set(P::ShowAllTiles, 1); }, Sample},
      {"flat_picture",
       [](SettingsGroups& s) {
         s.packed.Set(P::EdgeStyle, 2);
         s.packed.Set(P::ThreeDTiles, 0);
         s.packed.Set(P::TileBitmap, 1);
         s.images.Set(ImageSettings::Bitmap, std::string(KORVEL_SOURCE_DIR) + "/data/rosewood.jpg");
       },
       Sample},
      {"august_1998_info", [](SettingsGroups& s) { s.packed.Set(P::ShowAllTiles, 1); }, AugustNinetyEight},
  };
}

}  // namespace korvel::ui::testing
