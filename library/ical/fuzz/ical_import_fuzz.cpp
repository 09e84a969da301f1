// Any bytes as an iCalendar file: the import reads or refuses them, and what it reads goes into
// a store and out again as a calendar file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "library/ical/ical_export.h"
#include "library/ical/ical_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  korvel::ical::ImportPlan plan;
  std::string error;
  const c_Date from(1, 1, 2024), to(12, 31, 2026);
  if (!korvel::ical::ReadCalendar(text, {from, to}, &plan, &error)) return 0;
  c_EventGroupTable groups;
  c_EventStore store;
  store.SetGroupTable(&groups);
  store.AddList("Imported");
  const GUID list = store.ListAt(0)->Id();
  korvel::ical::ApplyImport(store, plan, [&](const std::string&) { return list; }, false);
  korvel::ical::ExportOptions options;
  options.from = from;
  options.to = to;
  korvel::ical::ExportCalendar(store, {}, options);
  return 0;
}
