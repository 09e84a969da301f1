#include "host/reference/agenda.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>

#include "common/datetext.h"
#include "host/reference/reference_host.h"
#include "common/localtime.h"
#include "library/events/rule_text.h"
#include "library/plugins/plugin_events.h"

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

std::string HourMinute(double dayFraction) {
  int minutes = static_cast<int>(dayFraction * 1440.0 + 0.5);
  minutes = std::clamp(minutes, 0, 1439);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes / 60, minutes % 60);
  return buf;
}

void ReplaceAll(std::string& text, const std::string& token, const std::string& by) {
  for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + by.size()))
    text.replace(at, token.size(), by);
}

// A plug-in event's entry: its name with the time tokens replaced by its times, and the local
// time when the plug-in gives one.
AgendaEntry MakePluginEntry(ReferenceHost& host, const korvel::plugins::CollectedOccurrence& c) {
  AgendaEntry e;
  e.date = c_Date(c.event->GetMonth(), c.event->GetDay(), c.event->GetYear());
  e.heading = DayHeading(host, e.date);
  std::string text = c.event->GetText();
  if (c.timeValid) {
    // Where the instant falls on the local clock.
    c_Date local(e.date);
    const double localJd = UniversalToLocal(c.instantUt, local);
    const double localFraction = localJd + 0.5 - std::floor(localJd + 0.5);
    e.time = HourMinute(localFraction);
    e.timeText = e.time;
    ReplaceAll(text, "%LTIME%", e.time);
    ReplaceAll(text, "%UTIME%", HourMinute(c.dayFraction) + " GMT");
  } else {
    ReplaceAll(text, "%LTIME%", "");
    ReplaceAll(text, "%UTIME%", "");
  }
  e.text = text;
  GUID list = c.record->category;
  c_EventList* named = host.Events().FindListByGuid(&list, true);
  if (!named) named = host.Events().DefaultList();
  e.list = named ? named->Name() : "";
  e.source = c.plugin->name;
  return e;
}

int RecordLookahead(ReferenceHost& host, const korvel::plugins::PluginEventRecord& r) {
  int days = r.lookahead == korvel::plugins::kRecordDefaultLookahead
                 ? host.Settings().packed.Get(kDefaultLookaheadSetting)
                 : r.lookahead;
  return std::clamp(days, 0, kLongestLookahead);
}

// Every used plug-in event in [from, from + days), or within its lookahead when days <= 0.
void AddPluginEntries(ReferenceHost& host, const c_Date& from, int days, std::vector<AgendaEntry>& entries) {
  auto& plugins = host.Plugins();
  if (plugins.EventCount() == 0) return;
  const int first = from.GetDayNumber();
  const int span = days > 0 ? days : kLongestLookahead + 1;
  const int lastYear = c_Date(first + span - 1).GetYear();
  c_EventStore pluginEvents, extra;
  std::vector<korvel::plugins::CollectedOccurrence> collected;
  for (int year = from.GetYear(); year <= lastYear; ++year) {
    korvel::plugins::CollectPluginOccurrences(year, plugins.EventTable(), plugins.EventCount(), pluginEvents, extra, &collected);
    for (const auto& c : collected) {
      if (c.record->use != 1) continue;
      const c_Date date(c.event->GetMonth(), c.event->GetDay(), c.event->GetYear());
      const int offset = date.GetDayNumber() - first;
      const int window = days > 0 ? days : RecordLookahead(host, *c.record) + 1;
      if (offset < 0 || offset >= window) continue;
      entries.push_back(MakePluginEntry(host, c));
    }
  }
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
  AddPluginEntries(host, from, days, entries);
  std::stable_sort(entries.begin(), entries.end(), [](const AgendaEntry& a, const AgendaEntry& b) {
    return a.date.GetDayNumber() < b.date.GetDayNumber();
  });
  return entries;
}

}  // namespace korvel::host
