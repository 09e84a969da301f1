// korvel dialog: opens one of the library's dialogs by its template name, for trying by hand.
#include <iostream>
#include <string>

#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"
#include "host/korvel/windowed.h"
#include "library/events/calculator.h"
#include "library/ui/about_box.h"
#include "library/ui/date_control.h"
#include "library/ui/time_control.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"

namespace korvel::cli {
namespace {

// The dialogs this command links; their templates register themselves when they are linked.
[[gnu::used]] void (*const kLinkedDialogs[])(HWND) = {
    &korvel::ui::ShowAboutBox,
    [](HWND owner) { korvel::ui::PickDate(owner, 0); },
    [](HWND owner) { korvel::ui::PickTime(owner, 0, korvel::ui::CurrentTimeLocale()); },
    [](HWND owner) { korvel::events::OpenDateCalculator(owner, korvel::events::CalculatorHost{}); },
};

// A dialog without its own opener: shown as it is, ended by any of its buttons.
INT_PTR PlainProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

LRESULT HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

int RunDialog(Args& args) {
  const bool json = args.Flag("--json");
  const bool list = args.Flag("--list");
  const auto name = args.Next();
  args.Done();
  if (list || !name) {
    for (const std::string& n : korvel::win::DialogTemplateNames()) {
      const korvel::win::DialogTemplate* t = korvel::win::FindDialogTemplate(n);
      if (json)
        PrintJsonLine(Json{{"name", n}, {"caption", Utf8(t->caption)}, {"controls", t->controls.size()}});
      else
        std::cout << n << (t->caption.empty() ? "" : "  \"" + Utf8(t->caption) + "\"") << '\n';
    }
    return 0;
  }
  if (!korvel::win::FindDialogTemplate(*name))
    throw UsageError("no dialog is named \"" + Utf8(*name) + "\" (korvel dialog --list names them)");
  korvel::win::DialogOpener opener = korvel::win::FindDialogOpener(*name);
  return RunInWindow("dialog", [&] {
    HWND host = CreateWindowA("Korvel", HostWindowProc, FALSE);
    if (opener) opener(host);
    else DialogBoxParamA(name->c_str(), host, PlainProc, 0);
  });
}

}  // namespace

KORVEL_COMMAND("dialog", "open one of the library's dialogs by its template name",
               "usage: korvel dialog NAME        open the dialog made from template NAME\n"
               "       korvel dialog --list [--json]\n"
               "\n"
               "NAME is a template name such as DLG_CALCULATOR, DLG_DATEPICK, DLG_TIMEPICK or\n"
               "DLG_ABOUT; --list prints every template the command knows, with its caption.\n"
               "The dialog opens in a real window (a display is needed) and works as it does\n"
               "in the library; close it to end the command.\n",
               RunDialog);

}  // namespace korvel::cli
