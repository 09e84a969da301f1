/*
 * Shows a modal grid of single-byte characters and hands back the one the user picks.
 * PickCharacter puts a working copy of the caller's value in a Map on its own stack and passes its
 * address to the dialog, whose procedure keeps it in the window's user data. Clicks on cells
 * change that copy and repaint the cells affected, and the caller's variable is written only when
 * the dialog ends with IDOK. A control's identifier carries its character code, so painting and
 * clicks both recover the code by subtracting kCharCellBase.
 */
#include "library/ui/char_map.h"

#include <cstdio>

#include "library/ui/appearance_scheme.h"
#include "platform/canvas/canvas.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"
#include "platform/windows/paint.h"

namespace korvel::ui {

namespace win = korvel::win;
using win::ControlKind;

namespace {

constexpr int kColumns = 16, kCell = 12;

win::DialogTemplate MakeTemplate() {
  win::DialogTemplate t{"DLG_CHARMAP", "Korvel - Select Character", 8 + kColumns * kCell + 8, 214, {}};
  t.controls.push_back({kCharChosen, ControlKind::Static, "", 8, 6, 190, 9});
  // Cells fill row by row from 0x20. For 'A' (0x41) i is 33, so it sits in column 1 of row 2, at x
  // 20 and y 42. The last row, 13, ends at y 186, just above the buttons at 194; a larger kCell
  // needs the height and button positions changed too.
  for (int code = kCharFirst; code <= 0xFF; ++code) {
    int i = code - kCharFirst;
    t.controls.push_back({kCharCellBase + code, ControlKind::OwnerDrawButton, "NOCAPTION", 8 + (i % kColumns) * kCell,
                          18 + (i / kColumns) * kCell, kCell, kCell, IsMappedCharacter(code) ? 0u : WS_DISABLED});
  }
  t.controls.push_back({kCharNone, ControlKind::OwnerDrawButton, "&None", 8, 194, 50, 14, WS_TABSTOP});
  t.controls.push_back({IDOK, ControlKind::OwnerDrawButton, "OK", 94, 194, 50, 14, WS_TABSTOP});
  t.controls.push_back({IDCANCEL, ControlKind::OwnerDrawButton, "Cancel", 150, 194, 50, 14, WS_TABSTOP});
  return t;
}

struct Map {
  int character;
  const FontSpec* font;
};

void ShowChosen(HWND dialog, int character) {
  char text[64];
  if (character == 0)
    std::snprintf(text, sizeof text, "Character: none");
  else
    std::snprintf(text, sizeof text, "Character: %c  (0x%02X, %d)", static_cast<char>(character), character, character);
  SetDlgItemTextA(dialog, kCharChosen, text);
}

void PaintCell(const DRAWITEMSTRUCT& item, const Map& m) {
  kv::canvas::Canvas* canvas = win::CanvasOf(item.hDC);
  if (!canvas) return;
  int code = static_cast<int>(item.CtlID) - kCharCellBase;
  const RECT& r = item.rcItem;
  kv::canvas::Rect box{r.left, r.top, r.right, r.bottom};
  bool chosen = code == m.character;
  canvas->FillRect(box, chosen ? kv::canvas::Rgb(0, 84, 166) : kv::canvas::Rgb(255, 255, 255));
  canvas->FrameRect(box, kv::canvas::Rgb(160, 160, 160));
  if (!IsMappedCharacter(code)) return;
  kv::canvas::FontFace face = m.font ? ToFontFace(*m.font) : ToFontFace(CurrentDialogScheme().font);
  // The grid's cells are small: the character is drawn at a size that fits them.
  int cell = r.bottom - r.top;
  // A font too large for the cell, or one of height 0, is replaced by a height derived from the
  // cell. In a 20-pixel cell, heights down to -16 or up to 18 are kept, and anything beyond
  // becomes -14.
  if (face.height < 0 ? -face.height > cell - 4 : face.height > cell - 2 || face.height == 0) face.height = -(cell - 6);
  std::string text(1, static_cast<char>(code));
  kv::canvas::Size size = canvas->MeasureText(text, face);
  canvas->DrawText(r.left + (r.right - r.left - size.cx) / 2, r.top + (cell - size.cy) / 2, text, face,
                   chosen ? kv::canvas::Rgb(255, 255, 255) : kv::canvas::Rgb(0, 0, 0));
}

INT_PTR CharMapProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* m = reinterpret_cast<Map*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      ShowChosen(dialog, reinterpret_cast<Map*>(lParam)->character);
      return TRUE;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      int code = static_cast<int>(item->CtlID) - kCharCellBase;
      // The None, OK and Cancel buttons are owner-drawn too, but their codes fall outside the grid
      // (kCharNone gives 300), so FALSE leaves them undrawn here.
      if (!m || code < kCharFirst || code > 0xFF) return FALSE;
      PaintCell(*item, *m);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!m || HIWORD(wParam) != BN_CLICKED) return FALSE;
      int id = LOWORD(wParam);
      int code = id - kCharCellBase;
      if (code >= kCharFirst && code <= 0xFF) {
        int before = m->character;
        m->character = code;
        // With no earlier choice the value is 0, which has no cell to repaint.
        if (before >= kCharFirst) InvalidateRect(GetDlgItem(dialog, kCharCellBase + before), nullptr, TRUE);
        InvalidateRect(GetDlgItem(dialog, id), nullptr, TRUE);
        ShowChosen(dialog, code);
        return TRUE;
      }
      if (id == kCharNone) {
        // None closes the dialog at once with IDOK, so the caller receives 0 as a real choice and
        // not as a cancel.
        m->character = 0;
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, id);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

void OpenForTrying(HWND owner) {
  int character = 0xB7;
  if (PickCharacter(owner, character)) win::ReportDialogResult("\"character\": " + std::to_string(character));
}

KORVEL_DIALOG_TEMPLATE(MakeTemplate(), OpenForTrying);

}  // namespace

bool IsMappedCharacter(int code) {
  if (code < kCharFirst || code > 0xFF) return false;
  // DEL and the five codes the code page leaves unassigned have nothing to show.
  return code != 0x7F && code != 0x81 && code != 0x8D && code != 0x8F && code != 0x90 && code != 0x9D;
}

bool PickCharacter(HWND owner, int& character, const FontSpec* font) {
  // A starting value without a visible character, such as 0x81, opens as "none"; pressing OK
  // without picking then returns 0.
  Map m{IsMappedCharacter(character) ? character : 0, font};
  if (DialogBoxParamA("DLG_CHARMAP", owner, CharMapProc, reinterpret_cast<LPARAM>(&m)) != IDOK) return false;
  character = m.character;
  return true;
}

}  // namespace korvel::ui
