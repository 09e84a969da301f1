#include "host/reference/agenda.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>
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

int Lookahead(ReferenceHost& host, c_Event& ev) {
  int days = ev.GetLookahead();
  if (days == c_Event::kDefaultLookahead) days = host.Settings().packed.Get(kDefaultLookaheadSetting);
  return std::clamp(days, 0, kLongestLookahead);
}

// The days of one agenda: their dates, headings and entries, each made once per day.
class AgendaDays {
 public:
  AgendaDays(ReferenceHost& host, const c_Date& from, int span) : host_(host), first_(from.GetDayNumber()) {
    // The calendar ends with 9000; no day after it is asked about.
    span = std::clamp(c_Date(12, 31, kLastYear).GetDayNumber() - first_ + 1, 0, span);
    dates_.reserve(span);
    for (int i = 0; i < span; ++i) dates_.emplace_back(first_ + i);
    headings_.resize(span);
    occurrences_.resize(span);
    pluginEntries_.resize(span);
  }
  int Span() const { return static_cast<int>(dates_.size()); }
  int First() const { return first_; }
  const c_Date& Date(int i) const { return dates_[i]; }
  const std::string& Heading(int i) {
    if (!headings_[i]) headings_[i] = DayHeading(host_, dates_[i]);
    return *headings_[i];
  }
  // The name of a list, looked up once per list.
  const std::string& ListName(const GUID& id) {
    for (const auto& [known, name] : listNames_)
      if (known == id) return name;
    c_EventList* list = host_.Events().FindListByGuid(&id, false);
    listNames_.emplace_back(id, list ? list->Name() : std::string());
    return listNames_.back().second;
  }
  // An event occurs on day i; its entry is made when the agenda is taken.
  void Add(int i, c_Event* ev) { occurrences_[i].push_back(ev); }
  void AddPluginEntry(int i, AgendaEntry entry) { pluginEntries_[i].push_back(std::move(entry)); }
  // Day by day: the day's events in the order they were added, then its plug-in entries.  Each
  // entry is made in its place, never moved (a moved date normalises itself again).
  std::vector<AgendaEntry> Take() {
    size_t count = 0;
    for (int i = 0; i < Span(); ++i) count += occurrences_[i].size() + pluginEntries_[i].size();
    std::vector<AgendaEntry> all;
    all.reserve(count);
    for (int i = 0; i < Span(); ++i) {
      for (c_Event* ev : occurrences_[i]) FillEntry(all.emplace_back(), *ev, i);
      for (AgendaEntry& e : pluginEntries_[i]) all.push_back(std::move(e));
    }
    return all;
  }

 private:
  // The entry of an event's occurrence on day i.
  void FillEntry(AgendaEntry& e, c_Event& ev, int i) {
    const c_Date& date = Date(i);
    e.date = date;
    e.heading = Heading(i);
    e.text = ExpandEventText(ev, date);
    const c_EventTime& t = ev.Time();
    if (t.GetMode() != 0) {
      char hhmm[8];
      std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", t.GetHour(), t.GetMinute());
      e.time = hhmm;
      e.timeText = t.TextString(true);
    }
    e.list = ListName(ev.GetListId());
    e.source = "user";
    ev.GetId(&e.id);
  }

  ReferenceHost& host_;
  int first_;
  std::vector<c_Date> dates_;
  std::vector<std::optional<std::string>> headings_;
  std::vector<std::vector<c_Event*>> occurrences_;
  std::vector<std::vector<AgendaEntry>> pluginEntries_;
  std::vector<std::pair<GUID, std::string>> listNames_;
};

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
AgendaEntry MakePluginEntry(ReferenceHost& host, AgendaDays& days, int i,
                            const korvel::plugins::CollectedOccurrence& c) {
  AgendaEntry e;
  e.date = days.Date(i);
  e.heading = days.Heading(i);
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
void AddPluginEntries(ReferenceHost& host, const c_Date& from, int days, AgendaDays& table) {
  auto& plugins = host.Plugins();
  if (plugins.EventCount() == 0 || table.Span() == 0) return;
  const int first = table.First();
  const int lastYear = table.Date(table.Span() - 1).GetYear();
  c_EventStore pluginEvents, extra;
  std::vector<korvel::plugins::CollectedOccurrence> collected;
  for (int year = from.GetYear(); year <= lastYear; ++year) {
    korvel::plugins::CollectPluginOccurrences(year, plugins.EventTable(), plugins.EventCount(), pluginEvents, extra, &collected);
    for (const auto& c : collected) {
      if (c.record->use != 1) continue;
      const c_Date date(c.event->GetMonth(), c.event->GetDay(), c.event->GetYear());
      const int offset = date.GetDayNumber() - first;
      const int window = days > 0 ? days : RecordLookahead(host, *c.record) + 1;
      if (offset < 0 || offset >= window || offset >= table.Span()) continue;
      table.AddPluginEntry(offset, MakePluginEntry(host, table, offset, c));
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

char DayHeadingCode(ReferenceHost& host, const c_Date& date) {
  const std::string pattern = host.Settings().texts.Get(HeadingText(date.GetDayNumber() - host.Today().GetDayNumber()));
  return pattern.empty() ? ' ' : pattern[0];
}

std::vector<AgendaEntry> BuildAgenda(ReferenceHost& host, const c_Date& from, int days) {
  // Entries go to their day as they are made (event by event, so each event stays in the cache
  // while its days are tested), the plug-ins' after the user's: the agenda comes out in order
  // without a sort.
  AgendaDays table(host, from, days > 0 ? days : kLongestLookahead + 1);
  c_EventStore& store = host.Events();
  store.Rewind();
  c_Event* ev = nullptr;
  while (store.Next(&ev, nullptr)) {
    const int span = std::min(days > 0 ? days : Lookahead(host, *ev) + 1, table.Span());
    if (ev->GetFixedDayNumber() && !ev->GetShiftDays() && !ev->GetWeekdayShift() && !ev->GetWeekendRule()) {
      // A one-date event without shifts can occur on its date alone: only that day is asked.
      const int i = ev->GetFixedDayNumber() - table.First();
      if (i >= 0 && i < span && ev->OccursOn(table.Date(i))) table.Add(i, ev);
      continue;
    }
    for (int i = 0; i < span; ++i)
      if (ev->OccursOn(table.Date(i))) table.Add(i, ev);
  }
  AddPluginEntries(host, from, days, table);
  return table.Take();
}

}  // namespace korvel::host
