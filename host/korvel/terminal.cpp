/*
 * Puts yes-or-no questions and the library's message boxes on the terminal. A c_TerminalMessages
 * object installs itself as the backend when it is made and puts the previous one back when it is
 * destroyed, so nested objects must end in reverse order. Boxes that ask go through Confirm; the
 * others print their text and return the default answer for their type.
 */
#include "host/korvel/terminal.h"

#include <unistd.h>

#include <iostream>

#include "host/korvel/output.h"
#include "platform/windows/message_box.h"

namespace korvel::cli {

bool Confirm(const std::string& command, const std::string& question, bool yes) {
  if (yes) return true;
  // Only standard input has to be a terminal; the question goes to standard error, so standard
  // output may be redirected.
  if (!::isatty(STDIN_FILENO)) {
    std::cerr << "korvel " << command << ": " << Utf8(question) << " Not without a terminal to ask on; "
              << "give --yes to do it.\n";
    return false;
  }
  std::cerr << Utf8(question) << " [y/N] " << std::flush;
  std::string answer;
  if (!std::getline(std::cin, answer)) return false;
  // Any other answer, an empty line included, counts as no.
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
}

c_TerminalMessages::c_TerminalMessages(std::string command, bool yes)
    : command_(std::move(command)), yes_(yes), previous_(korvel::win::SetBackend(this)) {}

c_TerminalMessages::~c_TerminalMessages() { korvel::win::SetBackend(previous_); }

int c_TerminalMessages::MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  c_HeadlessBackend::MessageBox(owner, text, caption, type);  // kept for the record
  const UINT buttons = type & MB_TYPEMASK;
  if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL || buttons == MB_OKCANCEL) {
    const bool agreed = Confirm(command_, text, yes_);
    if (buttons == MB_OKCANCEL) return agreed ? IDOK : IDCANCEL;
    // A refused Yes/No/Cancel box answers No, not Cancel.
    return agreed ? IDYES : IDNO;
  }
  std::cerr << "korvel " << command_ << ": " << Utf8(text) << '\n';
  return korvel::win::DefaultMessageBoxAnswer(type);
}

}  // namespace korvel::cli
