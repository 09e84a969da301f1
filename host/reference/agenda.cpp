#include "host/reference/agenda.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/datetext.h"
#include "host/reference/reference_host.h"
#include "library/events/rule_text.h"

namespace korvel::host {

namespace {

// Text settings of the day headings.
enum : int { kTodayText = 4, kTomorrowText = 5, kOtherText = 6, kYesterdayText = 7, kPastText = 8 };
constexpr int kDefaultLookaheadSetting = 1;  // general setting: "Default event lookahead (days)"
constexpr int kLongestLookahead = 99;

int HeadingText(int diff) {
  if (diff < -1) return kPastText;
  if (diff == -1) return kYesterdayText;
  if (diff == 0) return kTodayText;
  if (diff == 1) return kTomorrowText;
  return kOtherText;
}

std::string ListName(c_EventStore& store, const GUID& id) {
  c_EventList* list = store.FindListByGuid(&id, false);
  return list ? list->Name() : "";
}

int Lookahead(ReferenceHost& host, c_Event& ev) {
  int days = ev.GetLookahead();
  if (days == c_Event::kDefaultLookahead) days = host.Settings().packed.Get(kDefaultLookaheadSetting);
  return std::clamp(days, 0, kLongestLookahead);
}

AgendaEntry MakeEntry(ReferenceHost& host, c_Event& ev, const c_Date& date) {
  AgendaEntry e;
  e.date = date;
  e.heading = DayHeading(host, date);
  e.text = ExpandEventText(ev, date);
  const c_EventTime& t = ev.Time();
  if (t.GetMode() != 0) {
    char hhmm[8];
    std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", t.GetHour(), t.GetMinute());
    e.time = hhmm;
    e.timeText = t.TextString(true);
  }
  e.list = ListName(host.Events(), ev.GetListId());
  e.source = "user";
  ev.GetId(&e.id);
  return e;
}

}  // namespace

std::string DayHeading(ReferenceHost& host, const c_Date& date) {
  const int diff = date.GetDayNumber() - host.Today().GetDayNumber();
  std::string pattern = host.Settings().texts.Get(HeadingText(diff));
  // The first character is the heading's style code; the text follows it.
  if (!pattern.empty()) pattern.erase(0, 1);
  return ExpandDateTokens(pattern.c_str(), date, std::abs(diff));
}

std::vector<AgendaEntry> BuildAgenda(ReferenceHost& host, const c_Date& from, int days) {
  std::vector<AgendaEntry> entries;
  c_EventStore& store = host.Events();
  store.Rewind();
  c_Event* ev = nullptr;
  while (store.Next(&ev, nullptr)) {
    const int span = days > 0 ? days : Lookahead(host, *ev) + 1;
    c_Date day(from);
    for (int i = 0; i < span; ++i, day.NextDay()) {
      if (ev->OccursOn(day)) entries.push_back(MakeEntry(host, *ev, day));
      if (day.GetYear() == 9000 && day.GetMonth() == 12 && day.GetDay() == 31) break;
    }
  }
  std::stable_sort(entries.begin(), entries.end(), [](const AgendaEntry& a, const AgendaEntry& b) {
    return a.date.GetDayNumber() < b.date.GetDayNumber();
  });
  return entries;
}

}  // namespace korvel::host
