// The calendar window's month view for a fixed user and month, drawn headless and compared with
// a committed picture (tests/fixtures/images/, under the pinned fonts of tests/support/fonts.conf;
// KORVEL_UPDATE_IMAGES=1 rewrites them).  The user's events, notes and settings come in through
// the korvel command, as a person's would.
#include <gtest/gtest.h>

#include "host/reference/reference_host.h"
#include "host/window/calendar_drawing.h"
#include "host/window/calendar_model.h"
#include "platform/canvas/image.h"
#include "tests/support/image_compare.h"
#include "tests/support/korvel_runner.h"

namespace {

using korvel::testing::RunKorvel;
using korvel::testing::ShellQuote;

void Korvel(const std::string& args) {
  const auto run = RunKorvel(args);
  ASSERT_EQ(run.status, 0) << args << ": " << run.err;
}

struct LookCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> settings;  // korvel settings set NAME VALUE
  korvel::host::PaneTab tab;
};

class CalendarWindowPicture : public ::testing::TestWithParam<LookCase> {};

TEST_P(CalendarWindowPicture, MatchesItsReference) {
  const LookCase& c = GetParam();
  Korvel("event add " + ShellQuote("Dentist") + " --on 2025-03-05 --at 10:00");
  Korvel("event add " + ShellQuote("Gym") + " --every-weeks 2 --on 2025-03-03");
  Korvel("event add " + ShellQuote("%o birthday of Ann") + " --yearly --on 1990-03-12");
  Korvel("notes add 2025-03-05 " + ShellQuote("Bring the forms"));
  Korvel("notes add 2025-03-20 " + ShellQuote("Spring starts"));
  korvel::host::ReferenceHost host;
  std::string error;
  ASSERT_TRUE(host.Open("", &error)) << error;
  for (const auto& [name, value] : c.settings)
    Korvel("settings set " + ShellQuote(host.SettingsFile()) + " " + name + " " + value);
  host.Reload();
  // A fixed today (the agenda's headings count from it) and a fixed clock.
  const c_Date today(3, 10, 2025);
  host.Today() = today;
  korvel::host::CalendarView view = korvel::host::ViewOn(c_Date(3, 5, 2025));
  view.tab = c.tab;
  korvel::host::CalendarPicture picture = korvel::host::BuildPicture(host, view, today);
  picture.clock = "10:00";
  const korvel::host::CalendarLayout layout = korvel::host::LayOutWindow(host.Settings(), picture);
  kv::canvas::Image image(layout.window.Width(), layout.window.Height());
  korvel::ui::CalendarPictures pictures;
  {
    kv::canvas::Canvas canvas(image);
    korvel::host::DrawWindow(canvas, host.Settings(), picture, layout, pictures);
  }
  EXPECT_TRUE(korvel::testing::MatchesReferenceImage(image, std::string("calendar_window_") + c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Looks, CalendarWindowPicture,
    ::testing::Values(LookCase{"default", {}, korvel::host::PaneTab::kEvents},
                      LookCase{"monday_week_numbers_note",
                               {{"FirstWeekDay", "2"}, {"WeekNumbers", "1"}},
                               korvel::host::PaneTab::kNote},
                      LookCase{"vertical_dusk",
                               {{"AltLayout", "0"}, {"colors.DialogBack", "603010"}, {"colors.Background", "804020"}},
                               korvel::host::PaneTab::kEvents}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

}  // namespace
