#pragma once
// The lists a host prints from: the lines its event pane and its information pane show, and a
// hidden window holding them in a list box, as the host's own panes hold them when it asks the
// library to print a day.
#include <string>
#include <vector>

#include "common/date.h"
#include "platform/windows/window.h"

namespace korvel::host {

class ReferenceHost;

// The list box of the hidden window.
inline constexpr int kPrintListControl = 1001;
// The first character of an event line: no heading code, an ordinary line.
inline constexpr char kEventLineCode = ' ';

// The event pane's lines for the days from .. from + days - 1: each day with events gives its
// heading (its heading code first) and then its event lines; with no event at all, the single
// line "No upcoming events" of the user's texts.  A non-empty onlyList keeps the events of the
// list of that name (the list the pane shows).
std::vector<std::string> DayListLines(ReferenceHost& host, const c_Date& from, int days,
                                      const std::string& onlyList = {});

// A hidden top-level window with a list box (kPrintListControl) filled with lines; it goes
// with the object.
class c_HiddenList {
 public:
  c_HiddenList(HWND owner, const std::vector<std::string>& lines);
  ~c_HiddenList();
  c_HiddenList(const c_HiddenList&) = delete;
  c_HiddenList& operator=(const c_HiddenList&) = delete;
  HWND Window() const { return window_; }

 private:
  HWND window_ = nullptr;
};

}  // namespace korvel::host
