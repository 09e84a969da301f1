// The animation control on the virtual clock.
#include "platform/windows/animation.h"

#include <gtest/gtest.h>

#include "platform/windows/dialog_template.h"
#include "platform/windows/headless.h"
#include "platform/windows/window.h"

namespace {

using namespace korvel::win;

constexpr int kMovie = 10;
constexpr int kFrames = 4;
// Milliseconds per frame, so one round of the whole strip takes 4 * 100 = 400 ms.
constexpr UINT kPace = 100;
const DialogTemplate kAnimated{"DLG_ANIMTEST", "Searching", 100, 50,
                               {{kMovie, ControlKind::Animation, "", 10, 10, 32, 32}}, 0};
KORVEL_DIALOG_TEMPLATE(kAnimated);
// Registered while the program starts, before any test runs; the first test checks that it worked.
const bool kStrip = RegisterAnimation(ThisModule(), "AVI_TESTSTRIP", {kFrames, kPace});

INT_PTR AnimatedProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

TEST(Animation, FramesAdvanceOnTheClockAndStopAfterTheLastRound) {
  ASSERT_TRUE(kStrip);
  // While playing, the frame is first + (elapsed / 100) % frames in the range, where a last of
  // 0xFFFF means the end of the strip. Two rounds at 500 ms: 5 steps, 5 % 4 = 1, frame 1. Frames 1
  // to 2 at 300 ms: 3 % 2 = 1, frame 2. Play ends exactly when the last round is over, so three
  // rounds of the single frame 2 still run at 250 ms and have stopped at 300.
  struct Case {
    unsigned first, last;
    UINT times;
    UINT elapsed;  // milliseconds on the clock after ACM_PLAY
    int frame;
    bool playing;
  } cases[] = {
      {0, 0xFFFF, 1, 250, 2, true},           {0, 0xFFFF, 1, 400, 3, false},  // the last frame stays
      {0, 0xFFFF, 2, 500, 1, true},           {0, 0xFFFF, 2, 800, 3, false},
      {0, 0xFFFF, kAnimateForever, 1000, 2, true}, {1, 2, kAnimateForever, 300, 2, true},
      {2, 2, 3, 250, 2, true},                {2, 2, 3, 300, 2, false},
  };
  for (const Case& c : cases) {
    // A new UI for each case, so no clock time or timer carries over from the one before.
    c_HeadlessUi ui;
    HWND dialog = CreateDialogParamA("DLG_ANIMTEST", nullptr, AnimatedProc, 0);
    HWND movie = GetDlgItem(dialog, kMovie);
    ASSERT_EQ(SendMessageA(movie, ACM_OPENA, 0, reinterpret_cast<LPARAM>("AVI_TESTSTRIP")), TRUE);
    // The round count travels in wParam; the range is packed in lParam, first frame in the low
    // word and last in the high word.
    ASSERT_EQ(SendMessageA(movie, ACM_PLAY, c.times, MAKELPARAM(c.first, c.last)), TRUE);
    // The first frame shows at once, before the clock has moved.
    EXPECT_EQ(SendMessageA(movie, KVACM_GETFRAME, 0, 0), static_cast<LRESULT>(c.first));
    ui.AdvanceClock(c.elapsed);
    EXPECT_EQ(SendMessageA(movie, KVACM_GETFRAME, 0, 0), c.frame) << c.first << "-" << c.last << " x" << c.times << " " << c.elapsed;
    EXPECT_EQ(SendMessageA(movie, KVACM_ISPLAYING, 0, 0) != 0, c.playing) << c.elapsed;
    DestroyWindow(dialog);
  }
}

TEST(Animation, StopHoldsTheFrameAndBadRequestsAreRefused) {
  c_HeadlessUi ui;
  HWND dialog = CreateDialogParamA("DLG_ANIMTEST", nullptr, AnimatedProc, 0);
  HWND movie = GetDlgItem(dialog, kMovie);
  EXPECT_EQ(SendMessageA(movie, ACM_PLAY, 1, MAKELPARAM(0, 0xFFFF)), FALSE);  // nothing open
  EXPECT_EQ(SendMessageA(movie, ACM_OPENA, 0, reinterpret_cast<LPARAM>("AVI_NO_SUCH")), FALSE);
  ASSERT_EQ(SendMessageA(movie, ACM_OPENA, 0, reinterpret_cast<LPARAM>("AVI_TESTSTRIP")), TRUE);
  EXPECT_EQ(SendMessageA(movie, ACM_PLAY, 1, MAKELPARAM(3, 1)), FALSE);  // backwards
  // Frames count from 0, so the last valid index is 3 and kFrames itself is already too far.
  EXPECT_EQ(SendMessageA(movie, ACM_PLAY, 1, MAKELPARAM(0, kFrames)), FALSE);  // past the strip
  EXPECT_EQ(SendMessageA(movie, ACM_PLAY, 0, MAKELPARAM(0, 0xFFFF)), FALSE);  // no round at all
  ASSERT_EQ(SendMessageA(movie, ACM_PLAY, kAnimateForever, MAKELPARAM(0, 0xFFFF)), TRUE);
  ui.AdvanceClock(150);
  EXPECT_EQ(SendMessageA(movie, ACM_STOP, 0, 0), TRUE);
  // After 150 ms one step was made, so frame 1 must stay. Had it kept running, 1150 ms would give
  // 11 % 4 = 3, so a stop that failed would show.
  ui.AdvanceClock(1000);
  EXPECT_EQ(SendMessageA(movie, KVACM_GETFRAME, 0, 0), 1);
  EXPECT_EQ(SendMessageA(movie, KVACM_ISPLAYING, 0, 0), FALSE);
  // Playing again starts again; closing the strip stops it.
  SendMessageA(movie, ACM_PLAY, kAnimateForever, MAKELPARAM(0, 0xFFFF));
  // Opening with no name closes the strip.
  SendMessageA(movie, ACM_OPENA, 0, 0);
  ui.AdvanceClock(1000);
  EXPECT_EQ(SendMessageA(movie, KVACM_ISPLAYING, 0, 0), FALSE);
  // A control destroyed while it plays leaves no timer behind.
  SendMessageA(movie, ACM_OPENA, 0, reinterpret_cast<LPARAM>("AVI_TESTSTRIP"));
  SendMessageA(movie, ACM_PLAY, kAnimateForever, MAKELPARAM(0, 0xFFFF));
  DestroyWindow(dialog);
  // Ten paces pass with the control gone. Nothing is compared here; the test passes if the clock
  // can run on without a timer reaching the destroyed window.
  ui.AdvanceClock(1000);
}

}  // namespace
