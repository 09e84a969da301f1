/*
 * Checks how message boxes are answered and recorded when no person is there to click. Each test
 * creates a c_HeadlessUi, which then serves MessageBoxA; answers queued on it beforehand are used
 * up one per box, and the boxes shown can be read back from it.
 */
#include "platform/windows/message_box.h"

#include <gtest/gtest.h>

#include "platform/windows/headless.h"

namespace {

using korvel::win::c_HeadlessUi;

TEST(MessageBoxTest, UnscriptedBoxesAnswerOkOrYesElseTheFirstButton) {
  struct Case { UINT type; int answer; };
  // The default button plays no part: with MB_DEFBUTTON2 the default is No, yet the answer is
  // IDYES. Retry and Abort are answers only because those boxes have neither OK nor Yes.
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
      {MB_YESNO | MB_DEFBUTTON2, IDYES},
      {MB_YESNOCANCEL | MB_ICONWARNING, IDYES},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_ABORTRETRYIGNORE, IDABORT},
      {MB_CANCELTRYCONTINUE, IDCANCEL},
  };
  c_HeadlessUi ui;
  for (const auto& c : cases) EXPECT_EQ(MessageBoxA(nullptr, "t", "c", c.type), c.answer) << c.type;
  EXPECT_EQ(ui.MessageBoxes().size(), std::size(cases));
}

TEST(MessageBoxTest, ScriptedAnswersAreGivenInOrderAndOnlyWhenOffered) {
  c_HeadlessUi ui;
  ui.AnswerMessageBoxes({IDNO, IDCANCEL, IDNO});
  EXPECT_EQ(MessageBoxA(nullptr, "Save?", "Korvel", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "Go on?", "Korvel", MB_OKCANCEL), IDCANCEL);
  // IDNO is no button of an OK box: the box gives OK, and the script moves on.
  EXPECT_EQ(MessageBoxA(nullptr, "Done.", "Korvel", MB_OK), IDOK);
  // The three scripted answers are used up, so the unscripted rule applies again.
  EXPECT_EQ(MessageBoxA(nullptr, "Again?", "Korvel", MB_YESNO), IDYES);
}

TEST(MessageBoxTest, RecordsWhatTheUserWouldSee) {
  c_HeadlessUi ui;
  HWND owner = reinterpret_cast<HWND>(0x40);
  MessageBoxA(owner, "ERROR: could not store event.", "Korvel", MB_OK | MB_ICONERROR);
  // Null strings are recorded as an empty text and the caption "Error".
  MessageBoxA(nullptr, nullptr, nullptr, MB_OK);
  auto boxes = ui.MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].owner, owner);
  EXPECT_EQ(boxes[0].text, "ERROR: could not store event.");
  EXPECT_EQ(boxes[0].caption, "Korvel");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONERROR);
  EXPECT_EQ(boxes[0].answer, IDOK);
  EXPECT_EQ(boxes[1].text, "");
  EXPECT_EQ(boxes[1].caption, "Error");
}

TEST(MessageBoxTest, SessionsAreIsolatedAndRestoreThePreviousBackend) {
  c_HeadlessUi outer;
  {
    // The inner session takes the boxes and beeps only until this block ends; the outer one must
    // then record its own box and nothing from inside.
    c_HeadlessUi inner;
    inner.AnswerMessageBox(IDNO);
    MessageBoxA(nullptr, "inner", "t", MB_YESNO);
    MessageBeep(MB_ICONHAND);
    EXPECT_EQ(inner.Beeps(), std::vector<UINT>{MB_ICONHAND});
  }
  EXPECT_EQ(MessageBoxA(nullptr, "outer", "t", MB_YESNO), IDYES);
  ASSERT_EQ(outer.MessageBoxes().size(), 1u);
  EXPECT_EQ(outer.MessageBoxes()[0].text, "outer");
  EXPECT_TRUE(outer.Beeps().empty());
}

}  // namespace
