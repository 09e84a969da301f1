/*
 * Runs a modal dialog on a copy of the caller's group and writes the copy back only when OK passes
 * the name check. The window's user data points to a GroupEdit on RunGroupDialog's stack, which
 * GroupProc and the helpers share. Check boxes, arrows and pickers change the copy at once, and
 * Refresh then brings the offset text, icon path and sample tile into line with it.
 */
#include "library/events/group_dialog.h"

#include <cstdio>

#include "library/events/group_rules.h"
#include "library/settings/background_fill.h"
#include "library/settings/fill_drawing.h"
#include "library/ui/char_map.h"
#include "library/ui/fill_picker.h"
#include "library/ui/font_chooser.h"
#include "library/ui/icon_browser.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"
#include "platform/windows/paint.h"

namespace korvel::events {

namespace win = korvel::win;
using win::ControlKind;

namespace {

// RunGroupDialog asks for the template by the name "DLG_GROUP", so the two strings must stay the
// same.
const win::DialogTemplate kGroupTemplate{
    "DLG_GROUP", "Event Group", 280, 210,
    {
        {kGrpNameLabel, ControlKind::Static, "Name:", 6, 9, 40, 8},
        {kGrpName, ControlKind::Edit, "", 48, 6, 140, 14, WS_TABSTOP},
        {kGrpUseColour, ControlKind::CheckBox, "Color the day", 6, 28, 90, 10, WS_TABSTOP},
        {kGrpColours, ControlKind::Button, "Colors...", 98, 26, 50, 14, WS_TABSTOP},
        {kGrpUseSymbol, ControlKind::CheckBox, "Show symbol", 6, 48, 90, 10, WS_TABSTOP},
        {kGrpSymbolLabel, ControlKind::Static, "Symbol:", 6, 66, 40, 8},
        {kGrpSymbol, ControlKind::Edit, "", 48, 63, 50, 14, WS_TABSTOP},
        {kGrpSymbolInsert, ControlKind::Button, "Insert", 102, 63, 44, 14, WS_TABSTOP},
        {kGrpFont, ControlKind::Button, "Font...", 150, 63, 40, 14, WS_TABSTOP},
        {kGrpUp, ControlKind::Button, "^", 216, 84, 16, 14, WS_TABSTOP},
        {kGrpLeft, ControlKind::Button, "<", 198, 100, 16, 14, WS_TABSTOP},
        {kGrpCentre, ControlKind::Button, "o", 216, 100, 16, 14, WS_TABSTOP},
        {kGrpRight, ControlKind::Button, ">", 234, 100, 16, 14, WS_TABSTOP},
        {kGrpDown, ControlKind::Button, "v", 216, 116, 16, 14, WS_TABSTOP},
        {kGrpOffsetText, ControlKind::Static, "", 198, 134, 76, 8},
        {kGrpIcon, ControlKind::Button, "Icon...", 6, 84, 50, 14, WS_TABSTOP},
        {kGrpResetIcon, ControlKind::Button, "Reset Icon", 60, 84, 56, 14, WS_TABSTOP},
        {kGrpIconPath, ControlKind::Static, "", 6, 102, 184, 8},
        {kGrpSymbolIsIcon, ControlKind::CheckBox, "Show the icon as the symbol", 6, 118, 150, 10, WS_TABSTOP},
        {kGrpIconInList, ControlKind::CheckBox, "Show the icon in event lists", 6, 132, 150, 10, WS_TABSTOP},
        {kGrpAlarm, ControlKind::CheckBox, "Group alarm", 6, 146, 150, 10, WS_TABSTOP},
        {kGrpSample, ControlKind::OwnerDrawButton, "", 200, 6, 72, 72},
        {IDOK, ControlKind::DefaultButton, "OK", 168, 190, 50, 14, WS_TABSTOP},
        {IDCANCEL, ControlKind::Button, "Cancel", 224, 190, 50, 14, WS_TABSTOP},
    }};

KORVEL_DIALOG_TEMPLATE(kGroupTemplate);

// The state of one run: the working copy, and pointers to the caller's table and host, which must
// outlive the dialog.
struct GroupEdit {
  c_EventGroup group;
  const c_EventGroupTable* table = nullptr;
  const GroupDialogHost* host = nullptr;
  // True while Load fills the controls. Setting an edit field's text sends EN_CHANGE, which
  // GroupProc ignores as long as this is set.
  bool loading = false;
};

// Null until WM_INITDIALOG has stored the pointer. Windows sends some messages before that one, so
// GroupProc tests the result before using it.
GroupEdit* EditOf(HWND w) { return reinterpret_cast<GroupEdit*>(GetWindowLongPtrA(w, GWLP_USERDATA)); }
bool Ticked(HWND w, int id) { return IsDlgButtonChecked(w, id) == BST_CHECKED; }

// Updates what is derived from the group and not typed by the user. Offsets 3 and -2 show as "x
// +3, y -2".
void Refresh(HWND w, GroupEdit& e) {
  char text[48];
  std::snprintf(text, sizeof text, "x %+d, y %+d", e.group.symbolX, e.group.symbolY);
  SetDlgItemTextA(w, kGrpOffsetText, text);
  SetDlgItemTextA(w, kGrpIconPath, e.group.iconPath.empty() ? "(no icon)" : e.group.iconPath.c_str());
  EnableWindow(GetDlgItem(w, kGrpColours), e.group.useColour ? TRUE : FALSE);
  // The repaint comes back as WM_DRAWITEM, where GroupProc calls PaintSample with the current
  // copy.
  InvalidateRect(GetDlgItem(w, kGrpSample), nullptr, TRUE);
}

void Load(HWND w, GroupEdit& e) {
  e.loading = true;
  const c_EventGroup& g = e.group;
  SendDlgItemMessageA(w, kGrpName, EM_LIMITTEXT, c_EventGroup::kNameMax, 0);
  SendDlgItemMessageA(w, kGrpSymbol, EM_LIMITTEXT, c_EventGroup::kSymbolMax, 0);
  SetDlgItemTextA(w, kGrpName, g.name.c_str());
  SetDlgItemTextA(w, kGrpSymbol, g.symbolText.c_str());
  CheckDlgButton(w, kGrpUseColour, g.useColour ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(w, kGrpUseSymbol, g.useSymbol ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(w, kGrpSymbolIsIcon, g.symbolIsIcon ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(w, kGrpIconInList, g.useIconInList ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(w, kGrpAlarm, g.groupAlarm ? BST_CHECKED : BST_UNCHECKED);
  e.loading = false;
  Refresh(w, e);
}

// The day tile as the calendar would show it: the group's colours and its symbol or icon,
// moved by the offsets from the centre.
void PaintSample(const DRAWITEMSTRUCT& item, const c_EventGroup& g) {
  kv::canvas::Canvas* canvas = win::CanvasOf(item.hDC);
  // Without a canvas for this device context there is nothing to draw on, and the tile is left as
  // it is.
  if (!canvas) return;
  const RECT& r = item.rcItem;
  kv::canvas::Rect tile{r.left, r.top, r.right, r.bottom};
  // Four equal corners give a plain white tile when the group does not colour the day.
  std::array<ColorRef, 4> corners{c_EventGroup::kWhite, c_EventGroup::kWhite, c_EventGroup::kWhite, c_EventGroup::kWhite};
  if (g.useColour) corners = {g.colour1, g.colour2, g.colour3, g.colour4};
  DrawGradient(*canvas, tile, corners);
  // The point the symbol is centred on: for a tile from 0 to 100 and symbolX 5, cx is 50 + 5 = 55.
  const int cx = (r.left + r.right) / 2 + g.symbolX, cy = (r.top + r.bottom) / 2 + g.symbolY;
  // With the icon flag set but no path, the symbol text is drawn instead. A path that yields no
  // image draws neither icon nor text.
  if (g.useSymbol && g.symbolIsIcon && !g.iconPath.empty()) {
    Picture icon(g.iconPath, c_EventGroup::kWhite);
    if (icon.HasImage()) canvas->DrawImage(icon.Image(), kv::canvas::Rect{cx - 16, cy - 16, cx + 16, cy + 16});
  } else if (g.useSymbol && !g.symbolText.empty()) {
    FontSpec font;
    // A font text that cannot be parsed gives the default font, and the fresh FontSpec drops
    // anything a failed parse may have left behind.
    if (!ParseFontSpec(g.symbolFont, font)) font = FontSpec{};
    kv::canvas::Size size = MeasureFontText(*canvas, g.symbolText, font);
    DrawFontText(*canvas, cx - size.cx / 2, cy - size.cy / 2, g.symbolText, font);
  }
  // Drawn last, so the frame stays visible over a symbol moved to the tile's edge.
  canvas->FrameRect(tile, 0x000000);
}

// The picker edits its own fill, so a cancel leaves the group's colours alone. Corners 0 to 3
// stand for colour1 to colour4 both on the way in and on the way back.
void ChooseColours(HWND w, GroupEdit& e) {
  BackgroundFill fill;
  fill.valid = true;
  fill.corners = {e.group.colour1, e.group.colour2, e.group.colour3, e.group.colour4};
  korvel::ui::FillPickerOptions options;
  options.imageAllowed = false;
  options.displayColors = e.host->displayColors;
  options.customColors = e.host->customColors;
  if (!korvel::ui::PickFill(w, fill, options)) return;
  e.group.colour1 = fill.corners[0];
  e.group.colour2 = fill.corners[1];
  e.group.colour3 = fill.corners[2];
  e.group.colour4 = fill.corners[3];
  Refresh(w, e);
}

// Sends the chosen character to the field as if typed, so it goes in at the caret or replaces the
// selection. The field then sends EN_CHANGE, through which GroupProc updates the symbol text and
// the sample; no Refresh is needed here.
void InsertSymbolCharacter(HWND w, GroupEdit& e) {
  int character = 0;
  if (!korvel::ui::PickCharacter(w, character, &e.host->eventsFont) || character == 0) return;
  HWND field = GetDlgItem(w, kGrpSymbol);
  SetFocus(field);
  // The cast keeps the code within 0 to 255: -56, which is how a signed char holds 200, is sent as
  // 200.
  SendMessageA(field, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(character)), 0);
}

void ChooseSymbolFont(HWND w, GroupEdit& e) {
  FontSpec font;
  if (!ParseFontSpec(e.group.symbolFont, font)) font = FontSpec{};
  BackgroundFill behind;
  behind.valid = true;
  // The group's own colours go along as the background, so the font is chosen against the tile it
  // will appear on.
  behind.corners = {e.group.colour1, e.group.colour2, e.group.colour3, e.group.colour4};
  if (!korvel::ui::ChooseFontSpec(w, font, behind, e.host->customColors)) return;
  e.group.symbolFont = FormatFontSpec(font);
  Refresh(w, e);
}

void ChooseIcon(HWND w, GroupEdit& e) {
  std::string path = e.group.iconPath;
  if (!korvel::ui::BrowseIcon(w, path)) return;
  // A path above the limit is turned down with a beep, and the group keeps its former icon.
  if (path.size() > c_EventGroup::kIconPathMax) {
    MessageBeep(0xFFFFFFFF);
    return;
  }
  e.group.iconPath = path;
  Refresh(w, e);
}

// Both fields are copied into the group first, because CheckGroupName judges the group and not the
// controls. Without EndDialog after a refusal, the user's input stays in place for another try.
void Ok(HWND w, GroupEdit& e) {
  e.group.name = win::GetDlgItemString(w, kGrpName);
  e.group.symbolText = win::GetDlgItemString(w, kGrpSymbol);
  if (!CheckGroupName(*e.table, e.group, w)) return;
  EndDialog(w, IDOK);
}

// Cases that change a flag or an offset break out of the inner switch to the shared Refresh. Cases
// that call a helper return at once, since the helper does its own updating and a cancelled picker
// has changed nothing.
INT_PTR GroupProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  GroupEdit* e = EditOf(w);
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(w, GWLP_USERDATA, lParam);
      Load(w, *reinterpret_cast<GroupEdit*>(lParam));
      return TRUE;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // This procedure paints the sample tile alone; a draw request with another control id is
      // reported as not handled.
      if (!e || item->CtlID != static_cast<UINT>(kGrpSample)) return FALSE;
      PaintSample(*item, e->group);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!e || e->loading) return FALSE;
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (code == EN_CHANGE) {
        if (id == kGrpSymbol) {
          // The symbol text follows each keystroke so that the sample shows it while the user
          // types.
          e->group.symbolText = win::GetDlgItemString(w, kGrpSymbol);
          Refresh(w, *e);
        }
        return TRUE;
      }
      // Enter and Esc arrive as IDOK and IDCANCEL with a code of 0, which equals BN_CLICKED, so
      // they pass this test like real clicks.
      if (code != BN_CLICKED) return FALSE;
      c_EventGroup& g = e->group;
      switch (id) {
        case kGrpUseColour: g.useColour = Ticked(w, id); break;
        case kGrpUseSymbol: g.useSymbol = Ticked(w, id); break;
        case kGrpSymbolIsIcon: g.symbolIsIcon = Ticked(w, id); break;
        case kGrpIconInList: g.useIconInList = Ticked(w, id); break;
        case kGrpAlarm: g.groupAlarm = Ticked(w, id); break;
        case kGrpColours: ChooseColours(w, *e); return TRUE;
        case kGrpSymbolInsert: InsertSymbolCharacter(w, *e); return TRUE;
        case kGrpFont: ChooseSymbolFont(w, *e); return TRUE;
        // y grows downwards on the tile, so moving up subtracts 1.
        case kGrpUp: MoveGroupSymbol(g, 0, -1); break;
        case kGrpDown: MoveGroupSymbol(g, 0, 1); break;
        case kGrpLeft: MoveGroupSymbol(g, -1, 0); break;
        case kGrpRight: MoveGroupSymbol(g, 1, 0); break;
        case kGrpCentre: CentreGroupSymbol(g); break;
        case kGrpIcon: ChooseIcon(w, *e); return TRUE;
        case kGrpResetIcon:
          ResetGroupIcon(g);
          Load(w, *e);
          return TRUE;
        case IDOK: Ok(w, *e); return TRUE;
        case IDCANCEL: EndDialog(w, IDCANCEL); return TRUE;
        default: return FALSE;
      }
      Refresh(w, *e);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

// DialogBoxParamA returns only after the dialog has ended, which keeps the address of the local
// edit valid for GroupProc. A result other than IDOK, including -1 when the dialog could not be
// created, leaves the caller's group unchanged.
bool RunGroupDialog(HWND owner, c_EventGroup& group, const c_EventGroupTable& table, const GroupDialogHost& host) {
  GroupEdit edit{group, &table, &host, false};
  if (DialogBoxParamA("DLG_GROUP", owner, GroupProc, reinterpret_cast<LPARAM>(&edit)) != IDOK) return false;
  group = edit.group;
  return true;
}

}  // namespace korvel::events
