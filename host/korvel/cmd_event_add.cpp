// korvel event add: a new event from the terminal, built with the event dialog's presets and
// stored in the user's events store as the dialog's OK stores it.
#include <iostream>

#include "host/korvel/args.h"
#include "host/korvel/event_add.h"
#include "host/korvel/output.h"
#include "host/reference/reference_host.h"
#include "library/events/event_presets.h"
#include "library/frame/library_state.h"

namespace korvel::cli {

int RunEventAdd(Args& args) {
  const auto user = args.Option("--user");
  const auto on = args.Option("--on");
  const auto list = args.Option("--list");
  if (args.Flag("--dialog")) return RunEventAddDialog(args, user, on, list);
  EventPreset preset = EventPreset::kOnce;
  int presets = 0;
  for (auto [flag, p] : {std::pair{"--yearly", EventPreset::kYearly}, {"--monthly", EventPreset::kMonthly},
                         {"--weekly", EventPreset::kWeekly}, {"--daily", EventPreset::kDaily}}) {
    if (args.Flag(flag)) {
      preset = p;
      ++presets;
    }
  }
  const std::string text = args.Required("the event's text");
  args.Done();
  if (presets > 1) throw UsageError("give one of --yearly, --monthly, --weekly and --daily");
  if (text.empty()) throw UsageError("the event's text is empty");
  if (text.size() > 255) throw UsageError("the event's text is longer than 255 characters");
  if (text.find_first_of("\r\n") != std::string::npos) throw UsageError("the event's text holds a line break");

  korvel::host::ReferenceHost host;
  std::string error;
  if (!host.Open(user.value_or(""), &error, korvel::host::ReferenceHost::Access::kChange)) {
    std::cerr << "korvel event add: " << error << '\n';
    return 1;
  }
  c_Date date(host.Today());
  if (on) {
    IsoDate d = ParseIsoDate(*on);
    date.SetDate(d.month, d.day, d.year);
  }
  c_EventStore& store = host.Events();
  CopyIn(host.Context());

  // New events go into the chosen list, else the default list, else the first; a store without
  // lists gets the first one.
  c_EventList* target = nullptr;
  if (list) {
    target = store.FindListByName(list->c_str(), true);
    if (!target) throw UsageError("no event list named \"" + Utf8(*list) + "\"");
  }
  if (!target) target = store.DefaultList();
  if (!target && store.GetListCount() == 0 && store.AddList("Events") >= 0) target = store.ListAt(0);
  if (!target) target = store.ListAt(0);

  c_Event* ev = store.NewEvent();
  ev->SetText(text.c_str());
  if (target) ev->SetListId(target->Id());
  ApplyEventPreset(*ev, preset, date, host.Today());
  c_Event* stored = StoreNewEvent(host.MainWindow(), store, *ev);
  store.DestroyEvent(ev);
  if (!stored) {
    std::cerr << "korvel event add: ERROR: could not store event.\n";
    return 1;
  }
  if (!host.SaveEvents()) {
    std::cerr << "korvel event add: could not write the events file" << WriteFailureReason() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace korvel::cli
