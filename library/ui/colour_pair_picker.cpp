/*
 * Lets the user choose two colours in a modal dialog while a sample strip shows the gradient
 * between them. PickColourPair copies the caller's colours into a Pair, which the dialog procedure
 * reaches through the window's user data. Each colour button edits that copy and repaints the
 * sample, and the copy goes back to the caller only on OK.
 */
#include "library/ui/colour_pair_picker.h"

#include "library/ui/appearance_scheme.h"
#include "platform/canvas/canvas.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"
#include "platform/windows/paint.h"

namespace korvel::ui {

namespace win = korvel::win;
using win::ControlKind;

namespace {

const win::DialogTemplate kPairPicker{
    "DLG_PICKGRADIENT", "Select Colors", 200, 92,
    {
        {kPairLeft, ControlKind::OwnerDrawButton, "&Left Color", 8, 8, 60, 16, WS_TABSTOP},
        {kPairRight, ControlKind::OwnerDrawButton, "&Right Color", 132, 8, 60, 16, WS_TABSTOP},
        {kPairSample, ControlKind::OwnerDrawButton, "NOCAPTION", 8, 30, 184, 30},
        {IDOK, ControlKind::OwnerDrawButton, "OK", 88, 70, 50, 16, WS_TABSTOP},
        {IDCANCEL, ControlKind::OwnerDrawButton, "Cancel", 142, 70, 50, 16, WS_TABSTOP},
    }};

struct Pair {
  COLORREF left, right;
  // Borrowed from the caller and passed through to the colour chooser; unlike the two colours, it
  // is not copied here, so Cancel restores nothing in it.
  COLORREF* custom;
};

INT_PTR PairProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* p = reinterpret_cast<Pair*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      return TRUE;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Only the sample is painted here; for the other owner-drawn buttons the answer is FALSE.
      if (!p || item->CtlID != static_cast<UINT>(kPairSample)) return FALSE;
      kv::canvas::Canvas* canvas = win::CanvasOf(item->hDC);
      if (!canvas) return FALSE;
      const RECT& r = item->rcItem;
      // The gradient stops one pixel short of each side, which leaves the border to the frame
      // painted after it. The pair is given twice to fill the four corner colours.
      DrawGradient(*canvas, kv::canvas::Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1},
                   {p->left, p->right, p->left, p->right});
      PaintSampleFrame(*canvas, r);
      return TRUE;
    }
    case WM_COMMAND:
      if (!p || HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case kPairLeft:
        case kPairRight: {
          // The reference points into the Pair, so a colour accepted in the chooser is already
          // stored when the sample repaints.
          COLORREF& c = LOWORD(wParam) == kPairLeft ? p->left : p->right;
          if (win::ChooseColour(dialog, c, p->custom)) InvalidateRect(GetDlgItem(dialog, kPairSample), nullptr, TRUE);
          return TRUE;
        }
        case IDOK:
        case IDCANCEL: EndDialog(dialog, LOWORD(wParam)); return TRUE;
        default: return FALSE;
      }
    default:
      return FALSE;
  }
}

void OpenForTrying(HWND owner) {
  COLORREF left = 0x804000, right = 0xFFE0C0;
  if (PickColourPair(owner, left, right))
    win::ReportDialogResult("\"left\": " + std::to_string(left) + ", \"right\": " + std::to_string(right));
}

KORVEL_DIALOG_TEMPLATE(kPairPicker, OpenForTrying);

}  // namespace

bool PickColourPair(HWND owner, COLORREF& left, COLORREF& right, COLORREF* customColors) {
  Pair p{left, right, customColors};
  // Any result but IDOK, including a dialog that fails to open, leaves both of the caller's
  // colours as they were.
  if (DialogBoxParamA("DLG_PICKGRADIENT", owner, PairProc, reinterpret_cast<LPARAM>(&p)) != IDOK) return false;
  left = p.left;
  right = p.right;
  return true;
}

}  // namespace korvel::ui
