/*
 * Opens help topics and shows short popup texts for dialog controls. The texts are loaded from
 * popups.txt on first use and looked up by template name and control id. OfferControlHelp puts up
 * a one-command menu and passes on to ShowControlHelp, which sizes the popup to its text and
 * places it. At most one popup is tracked, in g_popup: opening another destroys the last, and
 * PopupProc clears the pointer when its window goes.
 */
#include "library/ui/help.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "library/ui/appearance_scheme.h"
#include "platform/canvas/canvas.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/menu.h"
#include "platform/windows/message_box.h"
#include "platform/windows/paint.h"

namespace korvel::ui {

namespace win = korvel::win;
using win::ControlKind;

namespace {

const win::DialogTemplate kPopup{"DLG_HELPPOPUP", "", 140, 30,
                                 {{kHelpPopupText, ControlKind::Static, "", 4, 3, 132, 24}}};
KORVEL_DIALOG_TEMPLATE(kPopup);

// popups.txt, read once: "TEMPLATE ID text".
const std::map<std::string, std::string>& PopupTexts() {
  static std::map<std::string, std::string> texts;
  static std::once_flag once;
  // Runs once per process. If the help folder is not found, the map stays empty and is not tried
  // again.
  std::call_once(once, [] {
    std::string folder = win::HelpFolder();
    if (folder.empty()) return;
    std::ifstream in(folder + "/popups.txt");
    std::string line;
    while (std::getline(in, line)) {
      // Files with CRLF line ends may leave the '\r' on the line, and it would otherwise end up in
      // the popup.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      std::istringstream fields(line);
      std::string name;
      int id = 0;
      // A line without a name and a number is skipped.
      if (!(fields >> name >> id)) continue;
      std::string text;
      std::getline(fields >> std::ws, text);
      std::string unescaped;
      for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a backslash directly before 'n' is special; other backslashes are kept as they are.
        // A line such as DLG_X 12 One\nTwo is stored under "DLG_X 12" as two lines.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
          unescaped += '\n';
          ++i;
        } else {
          unescaped += text[i];
        }
      }
      // The number is written out again from the int, so "012" in the file still matches id 12. A
      // later line for the same control replaces an earlier one.
      texts[name + ' ' + std::to_string(id)] = unescaped;
    }
  });
  return texts;
}

HWND g_popup = nullptr;

INT_PTR PopupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    // FALSE keeps the dialog manager from setting the focus itself.
    case WM_INITDIALOG: return FALSE;
    case WM_ERASEBKGND: {
      kv::canvas::Canvas* canvas = win::CanvasOf(reinterpret_cast<HDC>(wParam));
      RECT r;
      GetClientRect(dialog, &r);
      if (canvas) {
        canvas->FillRect(kv::canvas::Rect{r.left, r.top, r.right, r.bottom}, kHelpPopupColour);
        canvas->FrameRect(kv::canvas::Rect{r.left, r.top, r.right, r.bottom}, kv::canvas::Rgb(0, 0, 0));
      }
      // Erased: the answer says so, or the dialog's background would be painted over it.
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
      return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_COMMAND:
      DestroyWindow(dialog);
      return TRUE;
    case WM_DESTROY:
      // The test matters if g_popup already names another window, which must not be forgotten when
      // this one goes.
      if (g_popup == dialog) g_popup = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

// The right-click menu of dialog controls (the library's "MNU_POPUP"; plug-ins have their own).
const win::MenuTemplate kControlMenu{"MNU_POPUP", {{kControlHelpCommand, "&What's This?"}}};
KORVEL_MENU_TEMPLATE(kControlMenu);

}  // namespace

bool ShowHelp(HWND owner, const std::string& topic) {
  return win::ShowHelpTopic(owner, topic.empty() ? std::string("index") : topic);
}

// An entry with an empty text counts as having none, since callers test only for an empty string.
std::string ControlHelpText(const std::string& templateName, int id) {
  auto it = PopupTexts().find(templateName + ' ' + std::to_string(id));
  return it == PopupTexts().end() ? std::string() : it->second;
}

HWND ShowControlHelp(HWND control) {
  HWND dialog = GetParent(control);
  std::string text = ControlHelpText(win::TemplateName(dialog), GetDlgCtrlID(control));
  // Tested before the old popup is closed, so asking about a control without a text leaves an open
  // popup alone.
  if (text.empty()) return nullptr;
  if (g_popup && IsWindow(g_popup)) DestroyWindow(g_popup);
  HWND popup = CreateDialogParamA("DLG_HELPPOPUP", win::TopLevelOf(dialog), PopupProc, 0);
  if (!popup) return nullptr;
  g_popup = popup;
  SetDlgItemTextA(popup, kHelpPopupText, text.c_str());

  // The popup is as wide as its longest line (within limits) and as tall as its lines.
  kv::canvas::Image scratch(1, 1);
  // Used for measuring only; nothing is drawn, so one pixel is enough.
  kv::canvas::Canvas measure(scratch);
  kv::canvas::FontFace face = ToFontFace(CurrentDialogScheme().font);
  int width = 0, lines = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line); ++lines) width = std::max(width, measure.MeasureText(line, face).cx);
  int lineHeight = measure.Metrics(face).height;
  // The 16 is the 8-pixel margin on both sides. A longest line of 200 pixels gives 216, while 500
  // is held at 420.
  width = std::clamp(width + 16, 80, 420);
  // With two lines of 17 pixels this gives 46: 34 for the text and 6 above and below. The static
  // control below takes back the same margins.
  int height = std::max(1, lines) * lineHeight + 12;
  MoveWindow(GetDlgItem(popup, kHelpPopupText), 8, 6, width - 16, height - 12, TRUE);

  // Centred under the control, in screen co-ordinates.
  RECT owner, item;
  GetWindowRect(win::TopLevelOf(dialog), &owner);
  GetWindowRect(control, &item);
  int x = owner.left + (item.left + item.right) / 2 - width / 2;
  int y = owner.top + item.bottom + 2;
  MoveWindow(popup, std::max(0, x), std::max(0, y), width, height, TRUE);
  ShowWindow(popup, SW_SHOW);
  return popup;
}

bool OfferControlHelp(HWND control, POINT at) {
  // Checked first, so that no menu appears for a control that has nothing to show.
  if (ControlHelpText(win::TemplateName(GetParent(control)), GetDlgCtrlID(control)).empty()) return false;
  HMENU bar = LoadMenuA(win::ThisModule(), "MNU_POPUP");
  // TPM_RETURNCMD makes the call return the chosen command instead of posting WM_COMMAND;
  // dismissing the menu returns 0, which fails the test below.
  UINT chosen = static_cast<UINT>(TrackPopupMenu(GetSubMenu(bar, 0), TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                                 at.x, at.y, 0, GetParent(control), nullptr));
  DestroyMenu(bar);
  if (chosen != kControlHelpCommand) return false;
  return ShowControlHelp(control) != nullptr;
}

}  // namespace korvel::ui
