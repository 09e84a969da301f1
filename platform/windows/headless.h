#pragma once
// The headless backend and its test driver.  Everything a user would see is kept in memory;
// message boxes are recorded and answered from a script (unscripted: OK or Yes).
//
//   korvel::win::c_HeadlessUi ui;           // this test's own backend, removed at scope end
//   ui.AnswerMessageBoxes({IDNO});
//   RunTheCodeUnderTest();
//   ASSERT_EQ(ui.MessageBoxes().size(), 1u);
//   EXPECT_EQ(ui.MessageBoxes()[0].text, "ERROR: could not store event.");
#include <deque>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "platform/windows/backend.h"

namespace korvel::win {

struct MessageBoxRecord {
  HWND owner = nullptr;
  std::string text;     // as passed, single-byte text of the system
  std::string caption;
  UINT type = 0;        // buttons | icon | default button
  int answer = 0;       // what the box returned
};

class c_HeadlessBackend : public c_UiBackend {
 public:
  int MessageBox(HWND owner, const std::string& text, const std::string& caption,
                 UINT type) override;
  void Beep(UINT type) override;

  // Queues answers for the next message boxes, in order.  An answer the box does not offer
  // (IDNO to an OK box) is not given: the box then answers as if unscripted.
  void AnswerMessageBoxes(std::initializer_list<int> answers);
  void AnswerMessageBox(int answer) { AnswerMessageBoxes({answer}); }

  std::vector<MessageBoxRecord> MessageBoxes() const;
  std::vector<UINT> Beeps() const;
  // Forgets the records and the script.
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::deque<int> answers_;
  std::vector<MessageBoxRecord> boxes_;
  std::vector<UINT> beeps_;
};

// A fresh headless backend made current for its lifetime (a test, a command run without a
// display); the previous backend comes back when it goes.
class c_HeadlessUi : public c_HeadlessBackend {
 public:
  c_HeadlessUi();
  ~c_HeadlessUi() override;
  c_HeadlessUi(const c_HeadlessUi&) = delete;
  c_HeadlessUi& operator=(const c_HeadlessUi&) = delete;

 private:
  c_UiBackend* previous_;
};

}  // namespace korvel::win
