#pragma once
// The entries of a month's or a year's printout: day by day, the days with events give their
// date in the long form and then one line per event, its text expanded for that date.  A year
// prints each month after its name in capitals.
#include <deque>
#include <string>
#include <vector>

#include "library/events/event_store.h"
#include "library/plugins/plugin_events.h"
#include "library/ui/print_events.h"

namespace korvel::ui {

// The events a printout walks: the user's events of the selected list (every list when the id
// names none), then the plug-in events in use whose list is the selected one.  A plug-in
// event's list is its category when that names a list, else the store's default list.
std::vector<c_Event*> PrintedEvents(c_EventStore& events, const GUID& selectedList,
                                    const std::vector<korvel::plugins::CollectedOccurrence>& pluginEvents);

// Month names in capitals in the code page's own letters ("MARCH", "DÉCEMBRE").
std::string CapitalMonthName(int month);

class c_MonthPrintSource : public c_PrintSource {
 public:
  // The months firstMonth..lastMonth of year; with monthHeadings each starts with its capital
  // name (a heading followed by an empty line) and shows "Printing...     March" meanwhile.
  c_MonthPrintSource(std::vector<c_Event*> events, int year, int firstMonth, int lastMonth, bool monthHeadings)
      : events_(std::move(events)), year_(year), month_(firstMonth), lastMonth_(lastMonth), headings_(monthHeadings) {}
  int Next(std::string& text, std::string& status) override;

 private:
  struct Pending {
    PrintEntry entry;
    std::string status;
  };
  // Queues the entries of the next month.
  void FillMonth(int month);

  std::vector<c_Event*> events_;
  int year_;
  int month_;
  int lastMonth_;
  bool headings_;
  std::deque<Pending> pending_;
};

}  // namespace korvel::ui
