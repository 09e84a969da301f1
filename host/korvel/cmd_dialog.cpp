// korvel dialog: opens one of the library's dialogs by its template name, for trying by hand,
// and prints what it handed back on OK; or photographs it, or checks its layout, and closes it.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/dialog_samples.h"
#include "host/korvel/output.h"
#include "host/korvel/windowed.h"
#include "host/reference/reference_host.h"
#include "library/events/calculator.h"
#include "library/frame/host_context.h"
#include "library/plugins/plugin_dialog.h"
#include "library/settings/packed_settings.h"
#include "library/notes/note_sample.h"
#include "library/ui/about_box.h"
#include "library/ui/appearance_dialog.h"
#include "library/ui/char_map.h"
#include "library/ui/colour_pair_picker.h"
#include "library/ui/fill_picker.h"
#include "library/ui/font_chooser.h"
#include "library/ui/help.h"
#include "library/ui/icon_browser.h"
#include "library/ui/preview/preview_window.h"
#include "library/ui/text_prompt.h"
#include "library/ui/control_sample.h"
#include "library/ui/date_control.h"
#include "library/ui/time_control.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"
#include "platform/windows/window_state.h"

namespace korvel::cli {
namespace {

// The dialogs this command links; their templates register themselves when they are linked.
[[gnu::used]] void (*const kLinkedDialogs[])(HWND) = {
    &korvel::ui::ShowAboutBox,
    [](HWND owner) { korvel::ui::PickDate(owner, 0); },
    [](HWND owner) { korvel::ui::PickTime(owner, 0, korvel::ui::CurrentTimeLocale()); },
    [](HWND owner) { korvel::events::OpenDateCalculator(owner, korvel::events::CalculatorHost{}); },
    &korvel::ui::TryDateControl,
    &korvel::notes::ShowNoteSample,
};
// The rest of the library's dialogs, for the same reason.
[[gnu::used]] const auto kLinkedEntries =
    std::make_tuple(&korvel::ui::EditDialogAppearance, &korvel::ui::PickFill, &korvel::ui::PickColourPair,
                    &korvel::ui::ChooseFontSpec, &korvel::ui::BrowseIcon, &korvel::ui::PickCharacter,
                    &korvel::ui::PromptText, &korvel::ui::ShowControlHelp, &korvel::ui::CreatePreviewContainer);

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

// The packed setting of the information separator.
constexpr int kSeparatorField = 57;

// "Day Information and Plugins" over the plug-ins installed with the program (the reference host
// loads them as a calendar program does, with the default user's lists and groups), so the
// dialog shows what a user would see.  Nothing is handed to the plug-ins or saved: what the
// dialog leaves in the tables is printed instead.
void TryPluginDialog(HWND owner) {
  host::ReferenceHost host;
  std::string error;
  if (!host.Open("", &error)) {
    std::cerr << "korvel dialog: " << Utf8(error) << '\n';
    return;
  }
  HostContext* context = host.Context();
  plugins::PluginDialogHost dialog;
  dialog.tables = plugins::PluginTables{context->eventPlugins, static_cast<int>(context->eventPluginCount),
                                        context->infoPlugins, static_cast<int>(context->infoPluginCount)};
  PackedSettings packed = *context->general;
  dialog.packed = &packed;
  dialog.events = context->events;
  dialog.groups = context->groups;
  if (plugins::RunPluginDialog(owner, dialog, nullptr) != IDOK) return;
  std::string events, infos;
  for (int e = 0; e < dialog.tables.eventCount; ++e)
    for (const plugins::PluginEventRecord* r = dialog.tables.events[e].firstEvent; r; r = r->next)
      events += std::string(events.empty() ? "" : ", ") + "{\"plugin\": " + korvel::win::JsonQuoted(dialog.tables.events[e].name) +
                ", \"event\": " + korvel::win::JsonQuoted(r->defaultName) + ", \"name\": " + korvel::win::JsonQuoted(r->name) +
                ", \"use\": " + std::to_string(r->use) + ", \"lookahead\": " + std::to_string(r->lookahead) +
                ", \"group\": " + std::to_string(r->group) + "}";
  for (int e = 0; e < dialog.tables.infoCount; ++e)
    for (const plugins::InfoItemRecord* r = dialog.tables.infos[e].firstItem; r; r = r->next)
      infos += std::string(infos.empty() ? "" : ", ") + "{\"plugin\": " + korvel::win::JsonQuoted(dialog.tables.infos[e].name) +
               ", \"item\": " + korvel::win::JsonQuoted(r->name) + ", \"use\": " + std::to_string(r->use) +
               ", \"position\": " + std::to_string(r->position) + "}";
  korvel::win::ReportDialogResult("\"events\": [" + events + "], \"infos\": [" + infos + "], \"separator\": " +
                          std::to_string(packed.Get(kSeparatorField)));
}

#ifdef KORVEL_HAVE_WX_BACKEND
// Acts on the first dialog that comes up, once it is drawn: photographs it or lists what is
// wrong with its layout, then closes it as its Cancel would.  Ticks of a thread timer, so it
// works inside a modal dialog's loop too.
struct Autopilot {
  std::string screenshot;  // where to save the picture ("" for none)
  bool checkLayout = false;
  bool json = false;
  int ticks = 0, shownTicks = 0;
  bool saved = false, done = false;
  std::vector<std::string> faults;
};
Autopilot* g_pilot = nullptr;

HWND ShownDialog() {
  for (HWND h : korvel::win::TopLevelWindows()) {
    korvel::win::c_Window* w = korvel::win::WindowState(h);
    if (!w || w->cls != korvel::win::WindowClass::Dialog || !w->visible) continue;
    RECT r = korvel::win::ToolkitScreenRect(h);
    if (r.right > r.left) return h;
  }
  return nullptr;
}

constexpr int kDrawnAfterTicks = 4;   // ticks a shown dialog is given to be drawn
constexpr int kGiveUpTicks = 200;     // about 20 seconds without a dialog on the screen

void PilotTick(HWND, UINT, UINT_PTR id, DWORD) {
  Autopilot* p = g_pilot;
  if (!p || p->done) return;
  HWND dialog = ShownDialog();
  if (++p->ticks > kGiveUpTicks) {
    p->done = true;
    KillTimer(nullptr, id);
    if (dialog) EndDialog(dialog, IDCANCEL);
    return;
  }
  if (!dialog || ++p->shownTicks < kDrawnAfterTicks) return;
  if (!p->screenshot.empty() && !p->saved) {
    p->saved = korvel::win::SaveWindowScreenshot(dialog, p->screenshot);
    if (!p->saved) return;  // not on the screen yet: next tick
  }
  if (p->checkLayout) p->faults = korvel::win::LayoutFaults(dialog);
  p->done = true;
  KillTimer(nullptr, id);
  korvel::win::c_Window* w = korvel::win::WindowState(dialog);
  if (w && w->modal) EndDialog(dialog, IDCANCEL);
  else DestroyWindow(dialog);
}
#endif

int RunDialog(Args& args) {
  const bool json = args.Flag("--json");
  const bool list = args.Flag("--list");
  const bool check = args.Flag("--check-layout");
  const auto screenshot = args.Option("--screenshot");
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
  if (*name == "DLG_PLUGINS") opener = TryPluginDialog;
#ifdef KORVEL_HAVE_WX_BACKEND
  Autopilot pilot;
  pilot.screenshot = screenshot.value_or("");
  pilot.checkLayout = check;
  const bool piloted = check || screenshot;
#else
  if (check || screenshot) {
    std::cerr << "korvel dialog: this korvel was built without the window backend (wxWidgets)\n";
    return 1;
  }
#endif
  korvel::win::TakeDialogResult();
  const SampleDialog* sample = FindSampleDialog(*name);
  std::optional<Json> handedBack;
  int status = RunInWindow("dialog", [&] {
#ifdef KORVEL_HAVE_WX_BACKEND
    if (piloted) {
      g_pilot = &pilot;
      SetTimer(nullptr, 0, 100, PilotTick);
    }
#endif
    HWND host = CreateWindowA("Korvel", HostWindowProc, FALSE);
    if (sample) handedBack = sample->run(host);
    else if (opener) opener(host);
    else DialogBoxParamA(name->c_str(), host, PlainProc, 0);
  });
  if (status != 0) return status;
#ifdef KORVEL_HAVE_WX_BACKEND
  g_pilot = nullptr;
  if (piloted) {
    for (const std::string& fault : pilot.faults) {
      if (json) PrintJsonLine(Json{{"dialog", *name}, {"fault", Utf8(fault)}});
      else std::cout << Utf8(fault) << '\n';
    }
    if (screenshot && !pilot.saved) {
      std::cerr << "korvel dialog: no picture of " << *name << " was taken\n";
      return 1;
    }
    return pilot.faults.empty() && pilot.done ? 0 : 1;
  }
#endif
  // What the dialog handed back on OK (Cancel hands back nothing; closing a dialog is no
  // failure of the command).
  if (handedBack) {
    PrintJsonLine(*handedBack);
    return 0;
  }
  const std::string members = korvel::win::TakeDialogResult();
  if (!members.empty()) {
    Json result = Json::parse("{" + Utf8(members) + "}", nullptr, false);
    if (result.is_discarded()) result = Json{{"result", Utf8(members)}};
    Json record{{"dialog", *name}};
    record.update(result);
    PrintJsonLine(record);
  }
  return 0;
}

}  // namespace

KORVEL_COMMAND("dialog", "open one of the library's dialogs by its template name",
               "usage: korvel dialog NAME        open the dialog made from template NAME\n"
               "       korvel dialog NAME --screenshot FILE | --check-layout [--json]\n"
               "       korvel dialog --list [--json]\n"
               "\n"
               "NAME is a template name such as DLG_CALCULATOR, DLG_DATEPICK, DLG_TIMEPICK or\n"
               "DLG_ABOUT; --list prints every template the command knows, with its caption.\n"
               "DLG_ADDEVENT, DLG_TEMPEVENTDEF, DLG_THEMEEVENT, DLG_GROUP, DLG_LISTNAME,\n"
               "DLG_DELETELIST, DLG_ASSIGNCAT and DLG_ASSIGNGROUP open on sample data in a scratch\n"
               "store.  The dialog opens in a real window (a display is needed) with sample data\n"
               "and works as it does in the library; what it hands back on OK is printed as one\n"
               "JSON line (nothing on Cancel); close it to end the command.\n"
               "\n"
               "  --screenshot FILE   save a PNG picture of the dialog once it is drawn, and close it\n"
               "  --check-layout      list each text wider than its control and each control\n"
               "                      outside its dialog (exit 1 when there is one), and close it\n",
               RunDialog);

}  // namespace korvel::cli
