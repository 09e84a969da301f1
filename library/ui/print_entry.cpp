/*
 * Turns a print request into one print job. It brings the host's data in first, since the library
 * state is read after that, then gathers the plug-in occurrences of the date's year. Day and
 * information kinds print the lines of a list control; month and year kinds walk the event store.
 * Either way the entries become a source that the job pulls from, and the job's result is returned
 * as it is.
 */
#include "library/ui/print_entry.h"

#include "library/events/copy_events.h"
#include "library/frame/library_state.h"
#include "library/plugins/plugin_events.h"
#include "library/ui/print_months.h"
#include "platform/windows/message_box.h"

namespace korvel::ui {

namespace {

constexpr int kFirstMonth = 1;
constexpr int kLastMonth = 12;

}  // namespace

PrintResult PrintEvents(HWND parent, int listId, HostContext* context, c_Date* date, int kind) {
  if (!date || !CopyIn(context)) return PrintResult::kFailed;
  LibraryState& s = Library();
  c_Date day(*date);
  std::vector<korvel::plugins::CollectedOccurrence> collected;
  korvel::plugins::CollectPluginOccurrences(day.GetYear(), s.eventPlugins, s.eventPluginCount, s.pluginEvents,
                                            s.extraPluginEvents, &collected);
  switch (kind) {
    case kPrintDay:
    case kPrintInfo: {
      const std::vector<std::string> lines = korvel::events::ListBoxItems(parent, listId);
      // A list with its header line alone, or none at all, has nothing to print.
      if (lines.size() <= 1) {
        MessageBeep(MB_ICONWARNING);
        MessageBoxA(parent, kind == kPrintDay ? "No events to print." : "No note to print.", "Korvel",
                    MB_OK | MB_ICONWARNING);
        return PrintResult::kNothingToPrint;
      }
      c_EntryListSource source(ListPrintEntries(lines, kind));
      return RunPrintJob(parent, kind, day, source);
    }
    case kPrintMonth:
    case kPrintYear: {
      if (!s.events) return PrintResult::kFailed;
      // A date in March gives months 3 to 3 without headings for the month kind, and 1 to 12 with
      // headings for the year kind.
      c_MonthPrintSource source(PrintedEvents(*s.events, s.selectedList, collected), day.GetYear(),
                                kind == kPrintMonth ? day.GetMonth() : kFirstMonth,
                                kind == kPrintMonth ? day.GetMonth() : kLastMonth, kind == kPrintYear);
      return RunPrintJob(parent, kind, day, source);
    }
    default: return PrintResult::kFailed;
  }
}

}  // namespace korvel::ui
