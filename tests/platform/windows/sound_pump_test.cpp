// Sounds through the headless backend, and long loops that breathe (PumpWaitingMessages).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/windows/dialog_template.h"
#include "platform/windows/headless.h"
#include "platform/windows/message_box.h"
#include "platform/windows/pump.h"
#include "platform/windows/sound.h"
#include "platform/windows/window.h"

namespace {

using namespace korvel::win;

// Gives each test a fresh directory with a real file in it, because whether a sound plays depends
// on the file being readable.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This must be a writable array: mkdtemp replaces the X's in place and returns the same
    // buffer.
    char pattern[] = "/tmp/kv_sound_XXXXXX";
    dir_ = mkdtemp(pattern);
    wav_ = dir_ + "/chime.wav";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // test body runs. Its four bytes are enough for the headless backend to report it as played.
    std::ofstream(wav_) << "RIFF";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_, wav_;
};

TEST_F(SoundTest, EachRequestIsRecordedAndOnlyAReadableFileWithADevicePlays) {
  c_HeadlessUi ui;
  struct Case {
    std::string path;
    bool device;
    BOOL played;
  } cases[] = {{wav_, true, TRUE}, {wav_, false, FALSE}, {dir_ + "/missing.wav", true, FALSE}, {"", true, FALSE}};
  for (const Case& c : cases) {
    ui.SetSoundDevice(c.device);
    EXPECT_EQ(PlaySoundA(c.path.c_str(), nullptr, SND_FILENAME | SND_ASYNC), c.played) << c.path;
    // The request is recorded whether or not it played, so the failing cases appear in the list
    // too.
    EXPECT_EQ(ui.Sounds().back(), c.path);
  }
  ui.SetSoundDevice(true);
  EXPECT_EQ(sndPlaySoundA(wav_.c_str(), SND_ASYNC), TRUE);
  EXPECT_EQ(PlaySoundA(nullptr, nullptr, 0), TRUE);  // a null name stops
  EXPECT_EQ(ui.Sounds().back(), "");
  // A sound that cannot be played must fail quietly, without a message box.
  EXPECT_TRUE(ui.MessageBoxes().empty());
}

// A long loop as the finder runs one: a modeless window with Stop, a pump at each step.
constexpr int kStop = IDCANCEL;
const DialogTemplate kSearching{"DLG_PUMPTEST", "Searching", 100, 40,
                                {{kStop, ControlKind::Button, "Stop", 25, 10, 50, 14, WS_TABSTOP}}, 0};
KORVEL_DIALOG_TEMPLATE(kSearching);
bool g_stopped = false;

INT_PTR SearchingProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && LOWORD(wParam) == kStop) g_stopped = true;
  return message == WM_INITDIALOG || message == WM_COMMAND;
}

// Returns the number of pumps made. The step in which Stop arrives still counts, because done is
// incremented before g_stopped is tested again: a click in pump 3 gives 3.
int Search(int steps) {
  g_stopped = false;
  int done = 0;
  for (; done < steps && !g_stopped; ++done) PumpWaitingMessages();
  return done;
}

TEST(PumpTest, StopPressedMidLoopEndsItAtTheNextStep) {
  // A stop set for pump 50 lies beyond the ten steps and never fires, so the loop runs to its end.
  struct Case {
    int stopAt;  // 0: never
    int steps;
  } cases[] = {{3, 3}, {1, 1}, {0, 10}, {50, 10}};
  for (const Case& c : cases) {
    // A new headless backend for each case makes PumpCount start again from zero.
    c_HeadlessUi ui;
    HWND window = CreateDialogParamA("DLG_PUMPTEST", nullptr, SearchingProc, 0);
    if (c.stopAt) ui.AtPump(c.stopAt, [window] { c_DialogDriver(window).Click(kStop); });
    EXPECT_EQ(Search(10), c.steps) << c.stopAt;
    EXPECT_EQ(ui.PumpCount(), c.steps);
    DestroyWindow(window);
  }
}

// The count is static and outlives the window, so a test has to compare it with an earlier
// reading. WM_APP adds one; WM_APP + 1 reads without changing it.
LRESULT CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  static int seen = 0;
  if (message == WM_APP) return ++seen;
  if (message == WM_APP + 1) return seen;
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST(PumpTest, APumpDeliversWhatWasPostedMeanwhile) {
  c_HeadlessUi ui;
  HWND w = CreateWindowA("counter", CountingProc, FALSE);
  LRESULT before = SendMessageA(w, WM_APP + 1, 0, 0);
  PostMessageA(w, WM_APP, 0, 0);
  PostMessageA(w, WM_APP, 0, 0);
  // SendMessageA calls the procedure directly and overtakes the queue, so the two posted messages
  // are not counted yet.
  EXPECT_EQ(SendMessageA(w, WM_APP + 1, 0, 0), before);
  PumpWaitingMessages();
  EXPECT_EQ(SendMessageA(w, WM_APP + 1, 0, 0), before + 2);
  DestroyWindow(w);
}

}  // namespace
