// korvel print: a day's events, a month's, a year's or a day's information, printed as the host
// asks the library to print them: to a PDF file, or through the print dialog in a real window.
#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>

#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"
#include "host/korvel/terminal.h"
#include "host/reference/day_info.h"
#include "host/reference/print_lists.h"
#include "host/reference/reference_host.h"
#include "library/ui/print_entry.h"
#include "platform/windows/backend.h"

#ifdef KORVEL_HAVE_WX_BACKEND
#include "platform/windows/wx/wx_backend.h"
#endif

namespace korvel::cli {
namespace {

// Turns the options into one call of ui::PrintEvents and its result into a message and an exit
// status. The options are checked before the user's files are opened; then the event list is
// selected and the date settled. For a day or its information the lines are gathered into a hidden
// list whose window is passed to the library, while month and year pass the main window. With
// --pdf the print dialog is answered in advance; otherwise it opens on the display.
constexpr int kNotPrinted = 1;
// This is the index of the setting, not a number of days; RunPrint looks the value up with it.
constexpr int kDefaultLookaheadSetting = 1;  // general setting: "Default event lookahead (days)"
// The upper limit of --days. The lower limit is 1, which leaves 0 free to mean that the option was
// not given.
constexpr int kLongestSpan = 3660;

// Compares the word as text with both spellings of each kind, so "month" and "1" give kPrintMonth,
// while "01", "Month" and "3" are usage errors.
int ParseKind(const std::string& word) {
  struct Name {
    const char* word;
    const char* number;
    int kind;
  };
  static const Name kNames[] = {{"day", "0", ui::kPrintDay},
                                {"month", "1", ui::kPrintMonth},
                                {"year", "2", ui::kPrintYear},
                                {"info", "4", ui::kPrintInfo}};
  for (const Name& n : kNames)
    if (word == n.word || word == n.number) return n.kind;
  throw UsageError("--kind is day, month, year or info (or 0, 1, 2, 4), not \"" + word + "\"");
}

// Only a finished PDF is announced on standard output; a printout made through the dialog ends
// without a message. Cancelling and failing are told on standard error.
void ReportResult(ui::PrintResult result, const std::optional<std::string>& pdf) {
  switch (result) {
    case ui::PrintResult::kPrinted:
      if (pdf) std::cout << "korvel print: written to " << *pdf << '\n';
      break;
    case ui::PrintResult::kNothingToPrint: break;  // the library's own message said so
    case ui::PrintResult::kCancelled: std::cerr << "korvel print: cancelled; nothing was printed\n"; break;
    case ui::PrintResult::kFailed:
      if (pdf)
        std::cerr << "korvel print: the printout could not be written to " << *pdf << '\n';
      else
        std::cerr << "korvel print: the printout failed; nothing was printed\n";
      break;
  }
}

int RunPrint(Args& args) {
  const auto kindWord = args.Option("--kind");
  const auto from = args.Option("--from");
  const auto days = args.Option("--days");
  const auto list = args.Option("--list");
  const auto user = args.Option("--user");
  const auto pdf = args.OptionPath("--pdf");
  args.Done();
  if (!kindWord) throw UsageError("--kind is needed (day, month, year or info)");
  const int kind = ParseKind(*kindWord);
  const int dayCount = days ? static_cast<int>(ParseInteger(*days, 1, kLongestSpan, "--days")) : 0;
  std::optional<IsoDate> date;
  // Today's date is passed along as the reference for ParseDate. Without --from the date stays
  // unset and the host's own today is used further down.
  if (from) date = ParseDate(*from, LocalToday());

  // Printing reads the user's files and changes none of them.
  korvel::host::ReferenceHost host;
  std::string error;
  if (!host.Open(user.value_or(""), &error)) {
    std::cerr << "korvel print: " << error << '\n';
    return kNotPrinted;
  }
  std::string listName;
  if (list) {
    // An unknown list is a usage error, not an empty printout. The name kept is the one stored in
    // the list, not the one typed.
    c_EventList* chosen = host.Events().FindListByName(list->c_str(), true);
    if (!chosen) throw UsageError("no event list named \"" + Utf8(*list) + "\"");
    // Must come before the lines are gathered and printed. Month and year printouts are given no
    // listName, so this selection is the only way the list reaches them.
    host.SelectList(chosen->Id());
    listName = chosen->Name();
  }
  c_Date day(host.Today());
  if (date) day.SetDate(date->month, date->day, date->year);

  // Day lists come from a hidden list box, as the host's panes hold them.
  std::vector<std::string> lines;
  // The span is --days if given, otherwise the user's lookahead raised to at least 1: a setting of
  // 0 still prints one day, and --days 7 overrides it.
  if (kind == ui::kPrintDay)
    lines = korvel::host::DayListLines(
        host, day, dayCount ? dayCount : std::max(1, host.Settings().packed.Get(kDefaultLookaheadSetting)),
        listName);
  else if (kind == ui::kPrintInfo)
    lines = korvel::host::DayInfoLines(host, day);
  // Decided by the kind and not by whether there are lines, so a day without events still gets its
  // list window.
  const bool fromList = kind == ui::kPrintDay || kind == ui::kPrintInfo;

  ui::PrintResult result = ui::PrintResult::kFailed;
  if (pdf) {
    // The print dialog is answered with the file; the library's boxes go to standard error.
    c_TerminalMessages messages("print", false);
    korvel::win::PrintSetup setup;
    setup.file = *pdf;
    // Exactly one answer is queued, for the one dialog that PrintEvents is expected to open. It
    // must be in place before that call.
    messages.AnswerPrintSetups({setup});
    // Left empty for month and year. When filled, the pane has to live through PrintEvents, which
    // gets its window.
    std::optional<korvel::host::c_HiddenList> pane;
    if (fromList) pane.emplace(host.MainWindow(), lines);
    result = ui::PrintEvents(pane ? pane->Window() : host.MainWindow(), korvel::host::kPrintListControl,
                             host.Context(), &day, kind);
  } else {
#ifdef KORVEL_HAVE_WX_BACKEND
    // A failed start returns at once, without StopWindowed, as no window session was begun.
    if (!korvel::win::StartWindowed()) {
      std::cerr << "korvel print: no display to open the print dialog on (is DISPLAY set?); --pdf FILE prints to a file\n";
      return kNotPrinted;
    }
    {
      // The inner block destroys the pane before StopWindowed ends the window session it was made
      // in.
      std::optional<korvel::host::c_HiddenList> pane;
      if (fromList) pane.emplace(host.MainWindow(), lines);
      result = ui::PrintEvents(pane ? pane->Window() : host.MainWindow(), korvel::host::kPrintListControl,
                               host.Context(), &day, kind);
    }
    korvel::win::StopWindowed();
#else
    std::cerr << "korvel print: this korvel was built without the window backend (wxWidgets); --pdf FILE prints to a file\n";
    return kNotPrinted;
#endif
  }
  ReportResult(result, pdf);
  // Cancelled, failed and nothing to print all share exit status 1; only a finished printout gives
  // 0.
  return result == ui::PrintResult::kPrinted ? 0 : kNotPrinted;
}

}  // namespace

// The kind numbers and exit statuses in this text repeat kNames and kNotPrinted, so they have to
// change along with them.
KORVEL_COMMAND("print", "print a day's, a month's or a year's events, or a day's information",
               "usage: korvel print --kind day|month|year|info [--from DATE] [--days N] [--list NAME]\n"
               "                    [--user NAME] [--pdf OUT.pdf]\n"
               "\n"
               "Prints as the calendar prints: a title line and then, on the printer's default font,\n"
               "  day    the event pane's lines: the events of N days from DATE (default: today and\n"
               "         the user's default lookahead) under their day headings;\n"
               "  month  every day of DATE's month that has events, with its events;\n"
               "  year   the same for each month of DATE's year, under the month's name;\n"
               "  info   the day information of DATE (the info header and the plug-ins' lines).\n"
               "The kinds may also be given by number (0, 1, 2, 4).  --list NAME prints only the\n"
               "events of that list.  --pdf OUT.pdf writes the printout to a PDF\n"
               "file; without it the print dialog opens in a window (a display is needed).\n"
               "Exit status: 0 printed; 1 nothing to print, cancelled or failed; 2 usage error.\n",
               RunPrint);

}  // namespace korvel::cli
