/*
 * Produces the entries of a month or year printout. PrintedEvents picks the events once, user
 * events first and then plug-in events; c_MonthPrintSource fills its queue a month at a time and
 * hands the entries out one by one as the print job asks. Filling late lets the job show each
 * month's status and see a Cancel between months. The source keeps bare event pointers, so the
 * events must outlive it.
 */
#include "library/ui/print_months.h"

#include <locale.h>
#include <wctype.h>

#include <cstdio>

#include "common/datetext.h"
#include "library/events/rule_text.h"
#include "platform/codepage/codepage.h"

namespace korvel::ui {

namespace {

// The list a plug-in event counts in.
GUID PluginEventList(c_EventStore& events, const GUID& category) {
  GUID id = category;
  if (events.FindListByGuid(&id, true)) return id;
  c_EventList* fallback = events.DefaultList();
  return fallback ? fallback->Id() : GUID_NULL;
}

}  // namespace

std::vector<c_Event*> PrintedEvents(c_EventStore& events, const GUID& selectedList,
                                    const std::vector<korvel::plugins::CollectedOccurrence>& pluginEvents) {
  GUID selected = selectedList;
  const c_EventList* only = events.FindListByGuid(&selected, true);
  std::vector<c_Event*> printed;
  events.Rewind();
  c_Event* ev = nullptr;
  while (events.Next(&ev, only)) printed.push_back(ev);
  for (const auto& c : pluginEvents) {
    if (c.record->use != 1 || !c.event) continue;
    if (only && !IsEqualGUID(PluginEventList(events, c.record->category), only->Id())) continue;
    printed.push_back(c.event);
  }
  return printed;
}

std::string CapitalMonthName(int month) {
  // The capitals of the code page's letters, found through their Unicode letters.
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  std::string name = MonthName(month);
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    const wint_t upper = unicode ? towupper_l(korvel::codepage::ToUnicode(byte), unicode) : towupper(byte);
    unsigned char capital = 0;
    // A letter whose capital the code page lacks stays as it is.
    if (korvel::codepage::FromUnicode(static_cast<char32_t>(upper), &capital)) c = static_cast<char>(capital);
  }
  return name;
}

// A month that queues nothing is passed over: a month printout of March with no events fills month
// 3, steps month_ to 4, which is past lastMonth_, and ends with only the title printed.
int c_MonthPrintSource::Next(std::string& text, std::string& status) {
  while (pending_.empty() && month_ <= lastMonth_) FillMonth(month_++);
  status.clear();
  if (pending_.empty()) return kPrintEnd;
  Pending next = std::move(pending_.front());
  pending_.pop_front();
  text = std::move(next.entry.text);
  status = std::move(next.status);
  return next.entry.spacing;
}

void c_MonthPrintSource::FillMonth(int month) {
  if (headings_) {
    char status[300];
    std::snprintf(status, sizeof status, "Printing...     %s", MonthName(month));
    // Only the month heading carries a status, so the abort dialog's text changes once a month.
    pending_.push_back(Pending{PrintEntry{CapitalMonthName(month), kPrintHeadingBefore}, status});
  }
  const int days = DaysInMonth(month, year_);
  // Each event is asked about every day of the month once; a day lists its events in the
  // order they were given.
  std::vector<std::vector<c_Event*>> onDay(static_cast<std::size_t>(days));
  std::vector<c_Date> dates;
  dates.reserve(static_cast<std::size_t>(days));
  for (int d = 1; d <= days; ++d) dates.emplace_back(month, d, year_);
  for (c_Event* ev : events_)
    for (int d = 0; d < days; ++d)
      if (ev->OccursOn(dates[static_cast<std::size_t>(d)])) onDay[static_cast<std::size_t>(d)].push_back(ev);
  for (int d = 0; d < days; ++d) {
    const auto& list = onDay[static_cast<std::size_t>(d)];
    if (list.empty()) continue;
    const c_Date& date = dates[static_cast<std::size_t>(d)];
    pending_.push_back(Pending{PrintEntry{LocalDateText(date, false), kPrintHeadingAfter}, {}});
    for (c_Event* ev : list) pending_.push_back(Pending{PrintEntry{ExpandEventText(*ev, date), kPrintLine}, {}});
  }
}

}  // namespace korvel::ui
