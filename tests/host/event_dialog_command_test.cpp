// korvel event add --dialog and korvel dialog on the event dialogs end to end: without a display
// they say so; under Xvfb each dialog is driven along its main path by real key presses and
// clicks (xdotool) and the command prints what OK handed back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/support/korvel_in_window.h"

namespace {

using korvel::testing::KorvelSandbox;
using korvel::testing::OnWindow;
using korvel::testing::ShellQuote;
using Background = korvel::testing::BackgroundKorvel;

std::string Slurp(const std::string& path) { return korvel::testing::SlurpFile(path); }
bool HaveRealInput() { return korvel::testing::HaveDisplayAndXdotool(); }

TEST(EventDialogCommandTest, WithoutADisplayTheCommandsSaySoAndStoreNothing) {
  KorvelSandbox box;
  auto add = box.Run("event add --dialog --on 2025-03-14", "DISPLAY= WAYLAND_DISPLAY=");
  EXPECT_EQ(add.status, 2) << add.err;
  EXPECT_NE(add.err.find("no display"), std::string::npos) << add.err;
  EXPECT_EQ(Slurp(box.EventsFile()).find("Dentist"), std::string::npos);
  auto dialog = box.Run("dialog DLG_ADDEVENT", "DISPLAY= WAYLAND_DISPLAY=");
  EXPECT_NE(dialog.status, 0);
  EXPECT_TRUE(dialog.out.empty());
}

TEST(EventDialogCommandTest, EventAddDialogTakesRealKeysAndStoresTheEvent) {
  if (!HaveRealInput()) GTEST_SKIP() << "no display or no xdotool";
  KorvelSandbox box;
  Background korvel(box, "event add --dialog --on 2025-03-14");
  // A click in the description, its text away, a new one typed, Enter for OK.
  ASSERT_TRUE(OnWindow("Korvel - Define Event",
                       "xdotool mousemove --window \"$w\" 160 42 click 1 && sleep 0.2 && xdotool key End && "
                       "xdotool key --repeat 40 --delay 5 BackSpace && xdotool type --delay 20 'Dentist 9:15' && "
                       "sleep 0.3 && xdotool key Return"));
  ASSERT_EQ(korvel.Wait(), 0) << korvel.Err();
  const std::string id = korvel.Out();
  EXPECT_EQ(id.size(), 39u) << id;  // the braced id and a line end
  const std::string events = Slurp(box.EventsFile());
  const std::size_t at = events.find("Dentist 9:15");
  ASSERT_NE(at, std::string::npos) << events;
  EXPECT_NE(events.find(id.substr(0, 38), at), std::string::npos);
  EXPECT_EQ(events.substr(at - 43, 9), "003142025");  // a one-date event on 14 March 2025
}

TEST(EventDialogCommandTest, EventEditDialogChangesTheEventInPlaceAndSavesIt) {
  if (!HaveRealInput()) GTEST_SKIP() << "no display or no xdotool";
  KorvelSandbox box;
  auto added = box.Run("event add Dentist --on 2025-03-14");
  ASSERT_EQ(added.status, 0) << added.err;
  const std::string id = added.out.substr(0, 38);
  Background korvel(box, "event edit " + id.substr(1, 8) + " --dialog");
  ASSERT_TRUE(OnWindow("Korvel - Define Event",
                       "xdotool mousemove --window \"$w\" 160 42 click 1 && sleep 0.2 && xdotool key End && "
                       "xdotool type --delay 20 ' at noon' && sleep 0.3 && xdotool key Return"));
  ASSERT_EQ(korvel.Wait(), 0) << korvel.Err();
  EXPECT_EQ(korvel.Out(), id + "\n");
  const std::string events = Slurp(box.EventsFile());
  EXPECT_NE(events.find("Dentist at noon"), std::string::npos) << events;
  EXPECT_EQ(events.find(id), events.rfind(id)) << "the same event, changed in place";
}

TEST(EventDialogCommandTest, TheMasterListAndTheReopenDialogOpenOnTheUsersFiles) {
  if (!HaveRealInput()) GTEST_SKIP() << "no display or no xdotool";
  struct Case {
    const char* args;
    const char* title;
    int x, y;  // the middle of its "Close" button
  } cases[] = {
      {"event list --dialog --on 2025-03-14", "Master Event List", 635, 463},
      {"event acknowledged --dialog", "Reopen Acknowledged Events", 471, 433},
  };
  for (const Case& c : cases) {
    KorvelSandbox box;
    ASSERT_EQ(box.Run("event add Dentist --on 2025-03-14").status, 0);
    const std::string before = Slurp(box.EventsFile());
    Background korvel(box, c.args);
    ASSERT_TRUE(OnWindow(c.title, "xdotool mousemove --window \"$w\" " + std::to_string(c.x) + " " +
                                      std::to_string(c.y) + " click 1"))
        << c.args;
    EXPECT_EQ(korvel.Wait(), 0) << c.args << ": " << korvel.Err();
    EXPECT_EQ(Slurp(box.EventsFile()), before) << c.args << ": nothing changed, nothing saved";
  }
}

TEST(EventDialogCommandTest, DialogCommandPrintsWhatOkHandedBack) {
  if (!HaveRealInput()) GTEST_SKIP() << "no display or no xdotool";
  KorvelSandbox box;
  Background korvel(box, "dialog DLG_ADDEVENT");
  ASSERT_TRUE(OnWindow("Korvel - Define Event",
                       "xdotool mousemove --window \"$w\" 160 42 click 1 && sleep 0.2 && xdotool key Return"));
  ASSERT_EQ(korvel.Wait(), 0) << korvel.Err();
  auto j = nlohmann::json::parse(korvel.Out());
  EXPECT_EQ(j["text"], "Our %o anniversary");
  EXPECT_EQ(j["list"], "Personal");
  EXPECT_EQ(j["summary"][0].get<std::string>().rfind("Annual - ", 0), 0u);
  EXPECT_TRUE(j["line"].is_string());
}

// The list and group dialogs along their main paths with the keyboard alone, as a person without
// a mouse would go: what each hands back on OK.
TEST(EventDialogCommandTest, ListAndGroupDialogsTakeTheKeyboard) {
  if (!HaveRealInput()) GTEST_SKIP() << "no display or no xdotool";
  struct Path {
    const char* dialog;
    const char* title;
    const char* keys;  // xdotool commands, with the window focused
    const char* member;
    const char* handedBack;
  };
  const Path paths[] = {
      {"DLG_LISTNAME", "^New Event List$", "xdotool type --delay 30 Holidays && xdotool key Return", "list", "Holidays"},
      // Space opens the drop-down, Down and Enter pick the next list, Tab goes to OK.
      {"DLG_ASSIGNCAT", "^Assign Event List$",
       "xdotool key space && sleep 0.5 && xdotool key --delay 80 Down Return && sleep 0.3 && xdotool key --delay 80 Tab Return",
       "list", "Work"},
      {"DLG_ASSIGNGROUP", "^Assign Event Group$", "xdotool key --delay 80 Down Tab Return", "group", "Holidays"},
      {"DLG_GROUP", "^Event Group$", "xdotool key ctrl+a && xdotool type --delay 30 Family && xdotool key Return",
       "name", "Family"},
      {"DLG_DELETELIST", "^Delete Event List$", "xdotool key Return", "deleted", "Work"},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(p.dialog);
    KorvelSandbox box;
    Background korvel(box, std::string("dialog ") + p.dialog);
    ASSERT_TRUE(OnWindow(p.title, p.keys, true));
    ASSERT_EQ(korvel.Wait(), 0) << korvel.Err();
    auto j = nlohmann::json::parse(korvel.Out(), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << korvel.Out();
    EXPECT_EQ(j.value(p.member, std::string()), p.handedBack) << korvel.Out();
  }
}

}  // namespace
