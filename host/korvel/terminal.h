#pragma once
// The library's message boxes on the terminal, and questions a person answers before something
// is deleted.
#include <string>

#include "platform/windows/headless.h"

namespace korvel::cli {

// Asks question on the terminal ("QUESTION [y/N] ") and returns the answer; yes answers without
// asking.  Without a terminal to ask on it answers no and says that --yes does it.
bool Confirm(const std::string& command, const std::string& question, bool yes);

// While it lives, the library's message boxes print their text on standard error as
// "korvel COMMAND: TEXT" and a question is answered by Confirm (Yes when confirmed).
class c_TerminalMessages : public korvel::win::c_HeadlessBackend {
 public:
  c_TerminalMessages(std::string command, bool yes);
  ~c_TerminalMessages() override;
  c_TerminalMessages(const c_TerminalMessages&) = delete;
  c_TerminalMessages& operator=(const c_TerminalMessages&) = delete;

  int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) override;

 private:
  std::string command_;
  bool yes_;
  korvel::win::c_UiBackend* previous_;
};

}  // namespace korvel::cli
