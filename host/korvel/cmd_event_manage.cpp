// korvel event list, show, delete and suppress: the user's events from the terminal.
#include <cstdio>
#include <iostream>

#include "host/korvel/event_add.h"
#include "host/korvel/terminal.h"
#include "host/korvel/user_files.h"
#include "library/events/event_rows.h"
#include "library/events/list_rules.h"
#include "library/frame/library_state.h"

namespace korvel::cli {

namespace {

using korvel::host::ReferenceHost;

std::string IsoOfDay(int dayNumber) {
  const c_Date d(dayNumber);
  return FormatIsoDate(d.GetYear(), d.GetMonth(), d.GetDay());
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// "HH:MM" of the event's alarm or launch; "" for an event without a time.
std::string TimeText(const c_Event& e) {
  if (e.Time().GetMode() == 0 && !e.GetApplication()) return "";
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", e.Time().GetHour(), e.Time().GetMinute());
  return buf;
}

Json RowJson(const EventRow& row) {
  return Json{{"id", GuidText(row.event->Id())},
              {"text", Utf8(row.event->GetText())},
              {"rule", Utf8(Trimmed(row.description))},
              {"time", TimeText(*row.event).empty() ? Json(nullptr) : Json(TimeText(*row.event))},
              {"list", Utf8(row.listName)},
              {"next", row.nextDay ? Json(IsoOfDay(row.nextDay)) : Json(nullptr)}};
}

// Opens the user and finds the event named by the next word.
c_Event* OpenEvent(ReferenceHost& host, Args& args, ReferenceHost::Access access) {
  const auto user = args.Option("--user");
  const std::string id = args.Required("the event's id");
  args.Done();
  if (!OpenUser(host, user, "event", access)) return nullptr;
  CopyIn(host.Context());
  return FindUserEvent(host.Events(), id, "event");
}

int Save(ReferenceHost& host) {
  if (host.SaveEvents()) return 0;
  std::cerr << "korvel event: could not write the events file; it is unchanged\n";
  return 1;
}

}  // namespace

int RunEventList(Args& args, bool json) {
  const auto user = args.Option("--user");
  const auto listName = args.Option("--list");
  args.Done();
  ReferenceHost host;
  if (!OpenUser(host, user, "event", ReferenceHost::Access::kRead)) return 1;
  CopyIn(host.Context());
  EventRowFilter filter;
  filter.from = host.Today();
  if (listName) {
    filter.list = host.Events().FindListByName(listName->c_str(), true);
    if (!filter.list) {
      std::string known;
      for (const c_EventList* l : ShownLists(host.Events())) known += (known.empty() ? "" : ", ") + Utf8(l->Name());
      std::cerr << "korvel event: no event list named \"" << Utf8(*listName) << "\" (the lists: "
                << (known.empty() ? "none" : known) << ")\n";
      return 1;
    }
  }
  const std::vector<EventRow> rows = EventRows(host.Events(), filter);
  size_t timeWidth = 0;
  for (const EventRow& row : rows) timeWidth = std::max(timeWidth, TimeText(*row.event).size());
  for (const EventRow& row : rows) {
    if (json) {
      PrintJsonLine(RowJson(row));
      continue;
    }
    const std::string next = row.nextDay ? IsoOfDay(row.nextDay) : "none      ";
    std::string time = TimeText(*row.event);
    time.resize(timeWidth, ' ');
    std::printf("%s  %s  %s%s%s  %s  [%s]\n", ShortId(row.event->Id()).c_str(), next.c_str(), time.c_str(),
                timeWidth ? "  " : "", Utf8(row.event->GetText()).c_str(), Utf8(Trimmed(row.description)).c_str(),
                Utf8(row.listName).c_str());
  }
  return 0;
}

int RunEventShow(Args& args, bool json) {
  ReferenceHost host;
  c_Event* e = OpenEvent(host, args, ReferenceHost::Access::kRead);
  if (!e) return 1;
  EventRowFilter filter;
  filter.from = host.Today();
  Json record = EventRecordJson(*e);
  const c_EventList* list = host.Events().FindListByGuid(&e->GetListId(), true);
  record["list"] = list ? Json(Utf8(list->Name())) : Json(nullptr);
  const int next = NextOccurrence(*e, host.Today(), filter.horizonDays);
  record["next"] = next ? Json(IsoOfDay(next)) : Json(nullptr);
  Json suppressed = Json::array();
  for (int i = 0; i < e->GetSuppressedCount(); ++i) suppressed.push_back(IsoOfDay(e->GetSuppressedDate(i)));
  record["suppressed"] = suppressed;
  PrintEventRecord(record, *e, json);
  return 0;
}

int RunEventDelete(Args& args, bool json) {
  const bool yes = args.Flag("--yes");
  ReferenceHost host;
  c_Event* e = OpenEvent(host, args, ReferenceHost::Access::kChange);
  if (!e) return 1;
  if (!Confirm("event", "Delete the event \"" + std::string(e->GetText()) + "\"?", yes)) return 1;
  const std::string id = GuidText(e->Id());
  host.Events().PropagateEvent(e, kPropagateDelete, true);
  host.Events().DeleteEvent(e);
  host.Events().SetDirty(1);
  if (int failed = Save(host)) return failed;
  if (json) PrintJsonLine(Json{{"deleted", id}});
  else std::printf("deleted %s\n", id.c_str());
  return 0;
}

int RunEventSuppress(Args& args, bool json) {
  const auto user = args.Option("--user");
  const bool remove = args.Flag("--remove");
  const std::string id = args.Required("the event's id");
  const std::string date = args.Required("the date");
  args.Done();
  ReferenceHost host;
  if (!OpenUser(host, user, "event", ReferenceHost::Access::kChange)) return 1;
  CopyIn(host.Context());
  c_Event* e = FindUserEvent(host.Events(), id, "event");
  if (!e) return 1;
  const IsoDate today{host.Today().GetYear(), host.Today().GetMonth(), host.Today().GetDay()};
  const IsoDate d = ParseDate(date, today);
  const int day = c_Date(d.month, d.day, d.year).GetDayNumber();
  bool present = false;
  for (int i = 0; i < e->GetSuppressedCount(); ++i) present = present || e->GetSuppressedDate(i) == day;
  if (remove && present) e->RemoveSuppressedDate(day);
  if (!remove && !present) e->AddSuppressedDate(day);
  host.Events().PropagateEvent(e, kPropagateChange, true);
  host.Events().SetDirty(1);
  if (int failed = Save(host)) return failed;
  if (json) PrintJsonLine(EventRecordJson(*e));
  else std::printf("%s %s %s\n", GuidText(e->Id()).c_str(), remove ? "occurs again on" : "does not occur on",
                   FormatIsoDate(d.year, d.month, d.day).c_str());
  return 0;
}

}  // namespace korvel::cli
