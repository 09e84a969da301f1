/*
 * Shows the about box as a modal dialog built from the template below. ShowAboutBox starts it by
 * the template's name, and AboutProc then answers its messages: it paints the OK button, opens the
 * two links and closes the dialog. The links have no address of their own in the procedure, which
 * reads the button's caption at the click.
 */
#include "library/ui/about_box.h"

#include <string>

#include "library/ui/bitmaps.h"
#include "platform/canvas/canvas.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"
#include "platform/windows/paint.h"

namespace korvel::ui {

namespace win = korvel::win;
using win::ControlKind;

namespace {

// The name must match the one ShowAboutBox passes. The captions of the two link buttons are what
// AboutProc opens, so a friendlier caption there would break the link. The texts have the id -1
// since no code looks them up.
const win::DialogTemplate kAbout{
    "DLG_ABOUT", "Korvel 3.0", 200, 112,
    {
        {-1, ControlKind::Static, "Korvel 3.0", 10, 8, 180, 10, ES_CENTER},
        {-1, ControlKind::Static, "The calendar engine behind your calendar window:", 10, 22, 180, 8, ES_CENTER},
        {-1, ControlKind::Static, "events, notes, settings, dialogs, printing and plug-ins.", 10, 32, 180, 8, ES_CENTER},
        {kAboutWebLink, ControlKind::Button, kAboutWebAddress, 30, 48, 140, 12},
        {kAboutMailLink, ControlKind::Button, kAboutMailAddress, 30, 64, 140, 12},
        {IDOK, ControlKind::OwnerDrawButton, "OK", 75, 84, 50, 20, WS_TABSTOP},
    }};

// ShowAboutBox returns when the dialog has closed, so the report comes after that.
void OpenForTrying(HWND owner) {
  ShowAboutBox(owner);
  win::ReportDialogResult("\"closed\": true");
}

KORVEL_DIALOG_TEMPLATE(kAbout, OpenForTrying);

// Draws the face, the frame, the mark and then the focus ring, each over the one before.
void PaintOkButton(const DRAWITEMSTRUCT& item) {
  kv::canvas::Canvas* canvas = win::CanvasOf(item.hDC);
  if (!canvas) return;
  const RECT& r = item.rcItem;
  bool pressed = (item.itemState & ODS_SELECTED) != 0;
  kv::canvas::Rect box{r.left, r.top, r.right, r.bottom};
  canvas->FillRect(box, pressed ? kv::canvas::Rgb(200, 200, 200) : kv::canvas::Rgb(236, 236, 236));
  canvas->FrameRect(box, kv::canvas::Rgb(120, 120, 120));
  // Loaded at the first paint and kept for the rest of the process.
  static const kv::canvas::Image mark = DrawResourceBitmap("BMP_NB");
  // Centres the mark and moves it one pixel right and down while pressed: in a button from 0 to
  // 100, a mark 40 wide starts at 30, or at 31 when pressed.
  int x = (r.left + r.right - mark.Width()) / 2 + (pressed ? 1 : 0);
  int y = (r.top + r.bottom - mark.Height()) / 2 + (pressed ? 1 : 0);
  canvas->DrawImage(mark, kv::canvas::Rect{x, y, x + mark.Width(), y + mark.Height()});
  if (item.itemState & ODS_FOCUS)
    canvas->FrameRect(kv::canvas::Rect{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3},
                      kv::canvas::Rgb(60, 60, 60));
}

// A link the desktop cannot open says so in a box of ours, instead of doing nothing.
void OpenLink(HWND dialog, const std::string& address) {
  if (win::OpenAddress(address)) return;
  const std::string text = "Nothing on this desktop could open " + address +
                           ": no web browser or mail program is set up.";
  MessageBoxA(dialog, text.c_str(), "Korvel", MB_OK | MB_ICONINFORMATION);
}

INT_PTR AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>("ICO_KORVEL"));
      return TRUE;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Only the OK button is drawn here; FALSE leaves the other controls' requests unhandled.
      if (item->CtlID != static_cast<UINT>(IDOK)) return FALSE;
      PaintOkButton(*item);
      return TRUE;
    }
    case WM_COMMAND:
      // BN_CLICKED is 0, so the IDCANCEL that the Escape key sends, with a zero high word, passes
      // this test as well.
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case kAboutWebLink:
          OpenLink(dialog, win::GetDlgItemString(dialog, kAboutWebLink));
          return TRUE;
        case kAboutMailLink:
          // The caption is a bare mail address, so the scheme is put in front to have it open in a
          // mail program.
          OpenLink(dialog, "mailto:" + win::GetDlgItemString(dialog, kAboutMailLink));
          return TRUE;
        case IDOK:
        // The template has no Cancel button; this id comes from closing the dialog by other means,
        // such as Escape.
        case IDCANCEL:
          EndDialog(dialog, LOWORD(wParam));
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

// The result is dropped, since both ways of closing mean the same.
void ShowAboutBox(HWND parent) { DialogBoxParamA("DLG_ABOUT", parent, AboutProc, 0); }

}  // namespace korvel::ui
