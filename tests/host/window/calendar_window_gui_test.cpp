// The calendar window in a real window, driven by a real mouse and keyboard (xdotool on the
// test's X display): a click selects a day, the keys and the wheel move through the months, the
// day's right-click menu adds an event through the event dialog and edits it, a double click
// adds another, a note is written in place; the user's files and the redrawn window are checked
// after each step.  Skips
// without a display or xdotool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/reference/reference_host.h"
#include "host/window/calendar_window.h"
#include "library/events/event_dialog.h"
#include "library/notes/note_text.h"
#include "platform/windows/message_box.h"
#include "platform/windows/wx/wx_backend.h"
#include "tests/support/korvel_runner.h"
#include "tests/support/real_input.h"

namespace {

using korvel::host::c_CalendarWindow;
using korvel::host::PaneLine;
using korvel::test::ClickAt;
using korvel::test::PressKeys;
using korvel::test::TypeText;
using korvel::testing::RunKorvel;
using korvel::testing::ShellQuote;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Iso(const c_Date& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.GetYear(), d.GetMonth(), d.GetDay());
  return text;
}

// The event dialog when it is on the screen, else null.
HWND EventDialog() {
  for (HWND h : korvel::win::TopLevelWindows()) {
    korvel::win::c_Window* w = korvel::win::WindowState(h);
    if (w && w->visible && w->text == "Korvel - Define Event" && korvel::test::IsShown(h)) return h;
  }
  return nullptr;
}

TEST(CalendarWindowGui, RealInputMovesThroughMonthsAddsAndEditsEvents) {
  if (!korvel::test::HaveRealInput()) GTEST_SKIP() << "no display or no xdotool";
  c_Date today;
  today.SetToday();
  // A dozen events and a few notes on a sandbox user, with the bundled plug-ins.
  for (int i = 0; i < 12; ++i) {
    const auto run = RunKorvel("event add " + ShellQuote("Event " + std::to_string(i + 1)) + " --on " +
                               Iso(today + (i * 3 - 10)) + (i % 2 ? " --at 09:00" : ""));
    ASSERT_EQ(run.status, 0) << run.err;
  }
  for (int i = 0; i < 3; ++i) ASSERT_EQ(RunKorvel("notes add " + Iso(today + i * 5) + " Note" + std::to_string(i)).status, 0);

  korvel::host::ReferenceHost host;
  std::string error;
  ASSERT_TRUE(host.Open("", &error)) << error;
  ASSERT_TRUE(korvel::win::StartWindowed());
  c_CalendarWindow window(host);
  ASSERT_NE(window.Create(), nullptr);
  HWND surface = window.Surface();
  ASSERT_TRUE(korvel::test::SettleUntil([&] { return korvel::test::IsShown(surface); }));
  korvel::test::Settle(20);

  const auto screen = [&](POINT client) {
    RECT r = korvel::win::ToolkitScreenRect(surface);
    return POINT{r.left + client.x, r.top + client.y};
  };
  const auto tileOf = [&](const c_Date& day) {
    const auto& tiles = window.Picture().tiles;
    for (size_t i = 0; i < tiles.size(); ++i)
      if (tiles[i].date.GetDayNumber() == day.GetDayNumber()) return static_cast<int>(i);
    return -1;
  };
  const auto selected = [&] { return Iso(window.Picture().view.selected); };
  const auto hasLine = [&](const std::string& text) {
    for (const PaneLine& line : window.Picture().events)
      if (line.text.find(text) != std::string::npos) return true;
    return false;
  };
  const auto fileHas = [&](const std::string& text) {
    return ReadFile(host.EventsFile()).find(text) != std::string::npos;
  };
  const c_Date mid(today.GetMonth(), 15, today.GetYear());
  c_Date nextMonth = mid;
  nextMonth.NextMonth();

  // Plain steps, each a while after the last so that no two clicks make a double click.
  ASSERT_TRUE(ClickAt(screen(window.TilePoint(tileOf(mid)))));
  EXPECT_TRUE(korvel::test::SettleUntil([&] { return selected() == Iso(mid); })) << selected();
  korvel::test::Settle(50);
  ASSERT_TRUE(PressKeys({"Right"}));
  EXPECT_TRUE(korvel::test::SettleUntil([&] { return selected() == Iso(mid + 1); })) << selected();
  ASSERT_TRUE(PressKeys({"Next"}));
  EXPECT_TRUE(korvel::test::SettleUntil([&] { return window.Picture().view.month == nextMonth.GetMonth(); }));
  ASSERT_TRUE(PressKeys({"Prior"}));
  EXPECT_TRUE(korvel::test::SettleUntil([&] { return selected() == Iso(mid + 1); })) << selected();
  ASSERT_TRUE(korvel::test::Xdotool({"click", "5"}));  // the wheel towards the user: on
  EXPECT_TRUE(korvel::test::SettleUntil([&] { return window.Picture().view.month == nextMonth.GetMonth(); }));
  ASSERT_TRUE(korvel::test::Xdotool({"click", "4"}));
  EXPECT_TRUE(korvel::test::SettleUntil([&] { return window.Picture().view.month == mid.GetMonth(); }));
  ASSERT_TRUE(PressKeys({"Home"}));
  EXPECT_TRUE(korvel::test::SettleUntil([&] { return selected() == Iso(today); })) << selected();
  korvel::test::Settle(50);

  // The menu and the dialogs are modal: the rest runs from a timer, a step a tick (a step never
  // takes in input itself: a dialog it opened would run inside the step).
  const c_Date day = mid;
  HWND dialog = nullptr;
  const auto openDialog = [&] { return (dialog = EventDialog()) != nullptr; };
  const auto typeInto = [&](int id, const std::string& text) {
    return korvel::test::ClickOn(GetDlgItem(dialog, id)) && PressKeys({"ctrl+a"}) && TypeText(text);
  };
  korvel::test::c_InputScript script;
  int stage = 0;
  script.Then([&] { return ClickAt(screen(window.TilePoint(tileOf(day)))) && korvel::test::Xdotool({"click", "3"}); })
      .Then([] { return true; })  // a tick for the menu to come up
      .Then([&] { return PressKeys({"Down", "Return"}); })  // "Add event..."
      .ThenWaitFor(openDialog)
      .Then([&] { return typeInto(korvel::events::kEvText, "Plumber"); })
      .Then([&] { return korvel::test::ClickOn(GetDlgItem(dialog, IDOK)); })
      .ThenWaitFor([&] { return fileHas("Plumber") && !EventDialog(); })
      .Then([&] { stage = 1; return true; })
      // "Edit event" and its one item.
      .Then([&] { return ClickAt(screen(window.TilePoint(tileOf(day))), 1) && korvel::test::Xdotool({"click", "3"}); })
      .Then([] { return true; })
      .Then([&] { return PressKeys({"Down", "Down", "Right"}); })
      .Then([] { return true; })
      .Then([&] { return PressKeys({"Return"}); })
      .ThenWaitFor(openDialog)
      .Then([&] { return typeInto(korvel::events::kEvText, "Plumber, 2nd visit"); })
      .Then([&] { return korvel::test::ClickOn(GetDlgItem(dialog, IDOK)); })
      .ThenWaitFor([&] { return fileHas("Plumber, 2nd visit") && !EventDialog(); })
      .Then([&] { stage = 2; return true; })
      // A double click on the next day adds an event there.
      .Then([&] { return ClickAt(screen(window.TilePoint(tileOf(day + 1))), 2); })
      .ThenWaitFor(openDialog)
      .Then([&] { return typeInto(korvel::events::kEvText, "Painter"); })
      .Then([&] { return korvel::test::ClickOn(GetDlgItem(dialog, IDOK)); })
      .ThenWaitFor([&] { return fileHas("Painter") && !EventDialog(); })
      .Then([&] { stage = 3; return true; });
  script.Start();
  korvel::test::SettleUntil([&] { return script.Finished(); }, 6000);
  EXPECT_TRUE(script.Finished()) << "stopped at step " << script.StepsDone();
  EXPECT_EQ(stage, 3);
  EXPECT_TRUE(fileHas("Plumber, 2nd visit"));
  EXPECT_TRUE(fileHas("Painter"));
  EXPECT_EQ(selected(), Iso(day + 1));
  EXPECT_TRUE(hasLine("Painter"));
  EXPECT_TRUE(window.Picture().tiles[tileOf(day)].events);
  EXPECT_TRUE(window.Picture().tiles[tileOf(day + 1)].events);

  // A note written in place: the note tab, a click into the note, typed text; choosing another
  // day stores it in the notes file.
  korvel::test::Settle(50);
  ASSERT_TRUE(ClickAt(screen(window.TabPoint(korvel::host::PaneTab::kNote))));
  EXPECT_TRUE(korvel::test::SettleUntil([&] { return korvel::test::IsShown(window.NoteEditor()); }));
  korvel::test::Settle(20);
  ASSERT_TRUE(korvel::test::ClickOn(window.NoteEditor()));
  korvel::test::Settle(10);
  ASSERT_TRUE(TypeText("Call the plumber"));
  korvel::test::Settle(20);
  ASSERT_TRUE(ClickAt(screen(window.TilePoint(tileOf(day)))));
  const auto noteOf = [&](const c_Date& d) { return NotePlainText(korvel::host::NoteOf(host, d)); };
  EXPECT_TRUE(korvel::test::SettleUntil([&] { return noteOf(day + 1).find("Call the plumber") != std::string::npos; }))
      << noteOf(day + 1);
  EXPECT_EQ(selected(), Iso(day));

  std::filesystem::create_directories(KORVEL_BINARY_DIR "/screenshots");
  EXPECT_TRUE(korvel::win::SaveWindowScreenshot(window.Handle(), KORVEL_BINARY_DIR "/screenshots/calendar_window.png"));
  EXPECT_EQ(korvel::win::ToolkitAssertions(), 0);
  DestroyWindow(window.Handle());
  korvel::test::Settle(2);
  korvel::win::StopWindowed();
}

}  // namespace
