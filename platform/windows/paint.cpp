/*
 * Turns the painting of one control item into a WM_DRAWITEM message to the control's parent.
 * IsOwnerDrawn decides from the control's kind and style bits whether that applies, and
 * PaintOwnerDrawn asks it before filling the structure. The canvas travels as the structure's HDC,
 * which CanvasOf turns back into a canvas.
 */
#include "platform/windows/paint.h"

#include "platform/windows/dialog_skin.h"
#include "platform/windows/list_view.h"
#include "platform/windows/window_state.h"

namespace korvel::win {

bool IsOwnerDrawn(HWND control) {
  c_Window* w = WindowState(control);
  if (!w) return false;
  switch (w->kind) {
    case ControlKind::OwnerDrawButton: return true;
    case ControlKind::ListBox: return (w->style & LBS_OWNERDRAWFIXED) != 0;
    case ControlKind::ComboBox:
    case ControlKind::DropDownList: return (w->style & CBS_OWNERDRAWFIXED) != 0;
    case ControlKind::ListView: return (w->style & LVS_OWNERDRAWFIXED) != 0;
    default: return false;
  }
}

bool PaintOwnerDrawn(HWND control, kv::canvas::Canvas& canvas, int item, UINT state,
                     const RECT& rect) {
  c_Window* w = WindowState(control);
  if (!w || !w->parent || !IsOwnerDrawn(control)) return false;
  DRAWITEMSTRUCT draw;
  draw.CtlType = w->kind == ControlKind::OwnerDrawButton ? ODT_BUTTON
                 : w->kind == ControlKind::ListBox       ? ODT_LISTBOX
                 : w->kind == ControlKind::ListView      ? ODT_LISTVIEW
                                                         : ODT_COMBOBOX;
  draw.CtlID = static_cast<UINT>(w->id);
  draw.itemID = static_cast<UINT>(item);
  draw.itemAction = 1;  // ODA_DRAWENTIRE
  draw.itemState = state | (w->enabled ? 0 : ODS_DISABLED);
  draw.hwndItem = control;
  draw.hDC = DcOf(&canvas);
  draw.rcItem = rect;
  // An index outside the items, such as -1, leaves itemData at 0. A list view's data is taken from
  // rows instead, by the next check.
  if (item >= 0 && static_cast<std::size_t>(item) < w->items.size()) draw.itemData = w->items[item].data;
  if (w->kind == ControlKind::ListView && item >= 0 && static_cast<std::size_t>(item) < w->rows.size())
    draw.itemData = w->rows[static_cast<std::size_t>(item)].data;
  // The skin paints the face of a push button first; its dialog may paint over it.
  bool skinned = draw.CtlType == ODT_BUTTON && DialogSkin() && DialogSkin()->PaintButton(draw);
  bool painted = SendMessageA(w->parent, WM_DRAWITEM, static_cast<WPARAM>(w->id),
                              reinterpret_cast<LPARAM>(&draw)) != 0;
  // Either painter is enough: a button whose face the skin drew counts as painted even when its
  // dialog answers 0.
  return painted || skinned;
}

}  // namespace korvel::win
