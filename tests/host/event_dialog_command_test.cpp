// korvel event add --dialog and korvel dialog DLG_ADDEVENT end to end: without a display they
// say so; under Xvfb the dialog is driven by real key presses and clicks (xdotool) and the
// command prints what OK handed back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/support/korvel_sandbox.h"

namespace {

using korvel::testing::KorvelSandbox;
using korvel::testing::ShellQuote;

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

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

bool HaveRealInput() {
  const char* display = std::getenv("DISPLAY");
  return display && *display && std::system("xdotool version >/dev/null 2>&1") == 0;
}

// Starts korvel ARGS in the sandbox in the background; its exit status goes to a file.  A run
// still going when the test ends is stopped.
struct Background {
  std::string out, err, status, pid;
  Background(const KorvelSandbox& box, const std::string& args)
      : out(box.Path("out.txt")), err(box.Path("err.txt")), status(box.Path("status.txt")), pid(box.Path("pid.txt")) {
    const std::string run = "env " + box.Env() + " " + ShellQuote(KORVEL_BINARY_DIR "/bin/korvel") + " " + args +
                            " >" + ShellQuote(out) + " 2>" + ShellQuote(err) + " & echo $! >" + ShellQuote(pid) +
                            "; wait $!; echo $? >" + ShellQuote(status + ".part") + "; mv " +
                            ShellQuote(status + ".part") + " " + ShellQuote(status);
    std::system(("sh -c " + ShellQuote(run) + " &").c_str());
  }
  ~Background() {
    if (Ended()) return;
    std::ifstream in(pid);
    long p = 0;
    if (in >> p && p > 0) std::system(("kill " + std::to_string(p) + " 2>/dev/null").c_str());
    Wait(30);
  }
  bool Ended() const { return std::ifstream(status).good(); }
  // The exit status, or -1 when it did not end within tenths / 10 seconds.
  int Wait(int tenths = 200) const {
    for (int i = 0; i < tenths; ++i) {
      std::ifstream in(status);
      int code = -1;
      if (in >> code) return code;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
  }
};

// xdotool on the window with this title: waits for it, then runs the actions.
bool OnWindow(const std::string& title, const std::string& actions) {
  const std::string command = "w=$(timeout 20 xdotool search --sync --onlyvisible --name " + ShellQuote(title) +
                              " | head -1) && [ -n \"$w\" ] && sleep 0.5 && " + actions + " >/dev/null 2>&1";
  return std::system(("sh -c " + ShellQuote(command)).c_str()) == 0;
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
  ASSERT_EQ(korvel.Wait(), 0) << Slurp(korvel.err);
  const std::string id = Slurp(korvel.out);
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
  ASSERT_EQ(korvel.Wait(), 0) << Slurp(korvel.err);
  EXPECT_EQ(Slurp(korvel.out), id + "\n");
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
    EXPECT_EQ(korvel.Wait(), 0) << c.args << ": " << Slurp(korvel.err);
    EXPECT_EQ(Slurp(box.EventsFile()), before) << c.args << ": nothing changed, nothing saved";
  }
}

TEST(EventDialogCommandTest, DialogCommandPrintsWhatOkHandedBack) {
  if (!HaveRealInput()) GTEST_SKIP() << "no display or no xdotool";
  KorvelSandbox box;
  Background korvel(box, "dialog DLG_ADDEVENT");
  ASSERT_TRUE(OnWindow("Korvel - Define Event",
                       "xdotool mousemove --window \"$w\" 160 42 click 1 && sleep 0.2 && xdotool key Return"));
  ASSERT_EQ(korvel.Wait(), 0) << Slurp(korvel.err);
  auto j = nlohmann::json::parse(Slurp(korvel.out));
  EXPECT_EQ(j["text"], "Our %o anniversary");
  EXPECT_EQ(j["list"], "Personal");
  EXPECT_EQ(j["summary"][0].get<std::string>().rfind("Annual - ", 0), 0u);
  EXPECT_TRUE(j["line"].is_string());
}

}  // namespace
