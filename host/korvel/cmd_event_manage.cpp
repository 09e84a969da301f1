// korvel event show and suppress: one of the user's events from the terminal.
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

// Converts the day numbers used by occurrences and suppressed dates into the text form shown to
// the user; 0 means "no occurrence" to RunEventShow, which tests for it before calling this.
std::string IsoOfDay(int dayNumber) {
  const c_Date d(dayNumber);
  return FormatIsoDate(d.GetYear(), d.GetMonth(), d.GetDay());
}

// Opens the user and finds the event named by the next word.
c_Event* OpenEvent(ReferenceHost& host, Args& args, ReferenceHost::Access access, bool* opened) {
  const auto user = args.Option("--user");
  const std::string id = args.Required("the event's id");
  args.Done();
  // There are two ways to return nullptr. *opened stays as the caller set it when the user cannot
  // be opened, and becomes true when only the id lookup fails; RunEventShow turns the first into
  // status 1 and the second into kUnknownEventId.
  if (!OpenUser(host, user, "event", access)) return nullptr;
  *opened = true;
  CopyIn(host.Context());
  return FindUserEvent(host.Events(), id, "event");
}

int Save(ReferenceHost& host) {
  if (host.SaveEvents()) return 0;
  std::cerr << "korvel event: could not write the events file; it is unchanged\n";
  return 1;
}

}  // namespace

int RunEventShow(Args& args, bool json) {
  ReferenceHost host;
  bool opened = false;
  c_Event* e = OpenEvent(host, args, ReferenceHost::Access::kRead, &opened);
  if (!e) return opened ? kUnknownEventId : 1;
  EventRowFilter filter;
  filter.from = host.Today();
  Json record = EventRecordJson(*e);
  const c_EventList* list = host.Events().FindListByGuid(&e->GetListId(), true);
  record["list"] = list ? Json(Utf8(list->Name())) : Json(nullptr);
  // The search starts today and stops at the filter's default horizon. A result of 0 means nothing
  // was found in that span, and the record then carries null instead of a date.
  const int next = NextOccurrence(*e, host.Today(), filter.horizonDays);
  record["next"] = next ? Json(IsoOfDay(next)) : Json(nullptr);
  Json suppressed = Json::array();
  for (int i = 0; i < e->GetSuppressedCount(); ++i) suppressed.push_back(IsoOfDay(e->GetSuppressedDate(i)));
  record["suppressed"] = suppressed;
  PrintEventRecord(record, *e, json);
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
  if (!e) return kUnknownEventId;
  const IsoDate today{host.Today().GetYear(), host.Today().GetMonth(), host.Today().GetDay()};
  // The date is read relative to the host's day, so parsing has to wait until the user is open.
  const IsoDate d = ParseDate(date, today);
  const int day = c_Date(d.month, d.day, d.year).GetDayNumber();
  // Checking first makes the command repeatable: suppressing the same day twice leaves one entry,
  // and --remove on a day that is not suppressed removes nothing. Both cases still save and print
  // the usual result.
  bool present = false;
  for (int i = 0; i < e->GetSuppressedCount(); ++i) present = present || e->GetSuppressedDate(i) == day;
  if (remove && present) e->RemoveSuppressedDate(day);
  if (!remove && !present) e->AddSuppressedDate(day);
  host.Events().PropagateEvent(e, kPropagateChange, true);
  host.Events().SetDirty(1);
  // Save yields 0 or 1, so a failed write leaves here before the success text or JSON is printed.
  if (int failed = Save(host)) return failed;
  if (json) PrintJsonLine(EventRecordJson(*e));
  else std::printf("%s %s %s\n", GuidText(e->Id()).c_str(), remove ? "occurs again on" : "does not occur on",
                   FormatIsoDate(d.year, d.month, d.day).c_str());
  return 0;
}

}  // namespace korvel::cli
