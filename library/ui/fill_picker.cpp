/*
 * Lets the user edit a background fill in a modal dialog, working on a copy that reaches the
 * caller only on OK. PickFill puts a Picker on its stack and passes it to the dialog procedure,
 * which keeps the pointer in the window's user data. The selected entry of the kind list is the
 * current mode; it is read from the control whenever it is needed and decides what is enabled,
 * painted and finally stored. Handlers change the Picker first and then invalidate the sample and
 * swatches, which are repainted through WM_DRAWITEM.
 */
#include "library/ui/fill_picker.h"

#include "library/ui/appearance_scheme.h"
#include "library/ui/file_dialogs.h"
#include "platform/canvas/canvas.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"
#include "platform/windows/paint.h"

namespace korvel::ui {

namespace win = korvel::win;
using win::ControlKind;

namespace {

constexpr DWORD kTab = WS_TABSTOP;

// The controls from the image label to the placement list are shown only in image mode;
// UpdateControls hides them otherwise.
const win::DialogTemplate kFillPicker{
    "DLG_QUADGRADIENT", "Select Background", 268, 212,
    {
        {-1, ControlKind::Static, "Fill:", 8, 9, 24, 9},
        {kFillKindList, ControlKind::DropDownList, "", 34, 7, 116, 60, kTab},
        {kFillSample, ControlKind::OwnerDrawButton, "NOCAPTION", 8, 26, 142, 98},
        {kFillCorners, ControlKind::GroupBox, "Corners", 158, 4, 102, 68, kMatteFrame},
        {kFillCornerTopLeft, ControlKind::OwnerDrawButton, "NOCAPTION", 166, 16, 40, 22, kTab},
        {kFillCornerTopRight, ControlKind::OwnerDrawButton, "NOCAPTION", 212, 16, 40, 22, kTab},
        {kFillCornerBottomLeft, ControlKind::OwnerDrawButton, "NOCAPTION", 166, 44, 40, 22, kTab},
        {kFillCornerBottomRight, ControlKind::OwnerDrawButton, "NOCAPTION", 212, 44, 40, 22, kTab},
        {kFillCopy, ControlKind::OwnerDrawButton, "&Copy", 158, 80, 34, 14, kTab},
        {kFillCopyFrom, ControlKind::DropDownList, "", 196, 80, 64, 60, kTab},
        {-1, ControlKind::Static, "to", 158, 98, 14, 9},
        {kFillCopyToFirst, ControlKind::CheckBox, "Top left", 174, 97, 86, 10, kTab},
        {kFillCopyToFirst + 1, ControlKind::CheckBox, "Top right", 174, 108, 86, 10, kTab},
        {kFillCopyToFirst + 2, ControlKind::CheckBox, "Bottom left", 174, 119, 86, 10, kTab},
        {kFillCopyToFirst + 3, ControlKind::CheckBox, "Bottom right", 174, 130, 86, 10, kTab},
        {-1, ControlKind::Static, "Flip...", 158, 146, 30, 9},
        {kFillFlipHorizontal, ControlKind::OwnerDrawButton, "&Horizontal", 158, 156, 50, 14, kTab},
        {kFillFlipVertical, ControlKind::OwnerDrawButton, "&Vertical", 210, 156, 50, 14, kTab},
        {kFillImageLabel, ControlKind::Static, "Image:", 8, 132, 40, 9},
        {kFillImagePath, ControlKind::Edit, "", 8, 142, 100, 13, kTab | ES_AUTOHSCROLL},
        {kFillGo, ControlKind::OwnerDrawButton, "&Go", 110, 142, 18, 13, kTab},
        {kFillBrowse, ControlKind::OwnerDrawButton, "...", 130, 142, 20, 13, kTab},
        {kFillPlacementLabel, ControlKind::Static, "Placement:", 8, 162, 40, 9},
        {kFillPlacement, ControlKind::DropDownList, "", 50, 160, 100, 70, kTab},
        {IDOK, ControlKind::OwnerDrawButton, "OK", 156, 190, 50, 16, kTab},
        {IDCANCEL, ControlKind::OwnerDrawButton, "Cancel", 210, 190, 50, 16, kTab},
    }};

// The order is that of the fill's corners array, because the selected index of the copy list is
// used directly as a corner index. The swatch ids and the check box ids follow it too.
const char* const kCornerNames[4] = {"Top left", "Top right", "Bottom left", "Bottom right"};
// An entry's index plus one is the stored fill kind: "Tile" is entry 1 and is saved as 2.
// Reordering the names would change what saved fills mean.
const char* const kPlacements[5] = {"Stretch", "Tile", "Fit image width", "Fit image height", "Single"};

// The values are positions in the kind list, so Init has to add its strings in this order. "Image"
// comes last because it may be left out.
enum Mode { kSolid = 0, kGradient = 1, kImage = 2 };

// Lives in PickFill until the modal dialog returns, so the window can hold a plain pointer to it
// and nothing has to be freed.
struct Picker {
  BackgroundFill fill;
  FillPickerOptions options;
  bool imagesOffered = false;
  std::string shownImage;  // the picture the sample shows (loaded on opening or with "Go")
};

// Null until WM_INITDIALOG has stored the pointer; the dialog procedure tests for that before
// using it.
Picker* Of(HWND dialog) { return reinterpret_cast<Picker*>(GetWindowLongPtrA(dialog, GWLP_USERDATA)); }

int CurrentMode(HWND dialog) {
  auto m = static_cast<int>(SendDlgItemMessageA(dialog, kFillKindList, CB_GETCURSEL, 0, 0));
  // A list without a selection answers CB_ERR, which is -1, and is treated as a solid colour.
  return m < 0 ? kSolid : m;
}

void Redraw(HWND dialog, int id) { InvalidateRect(GetDlgItem(dialog, id), nullptr, TRUE); }

void RedrawAll(HWND dialog) {
  Redraw(dialog, kFillSample);
  // Relies on the four swatch ids being consecutive, 111 to 114.
  for (int id = kFillCornerTopLeft; id <= kFillCornerBottomRight; ++id) Redraw(dialog, id);
}

// Brings the controls in line with the selected mode. The copy and flip tools stay enabled in
// image mode as well, since only a solid fill has no separate corners.
void UpdateControls(HWND dialog) {
  int mode = CurrentMode(dialog);
  bool gradient = mode != kSolid;
  for (int id : {kFillCopy, kFillCopyFrom, kFillFlipHorizontal, kFillFlipVertical})
    EnableWindow(GetDlgItem(dialog, id), gradient);
  for (int i = 0; i < 4; ++i) EnableWindow(GetDlgItem(dialog, kFillCopyToFirst + i), gradient);
  bool image = mode == kImage;
  for (int id : {kFillImageLabel, kFillImagePath, kFillGo, kFillBrowse, kFillPlacementLabel, kFillPlacement})
    ShowWindow(GetDlgItem(dialog, id), image ? SW_SHOW : SW_HIDE);
  RedrawAll(dialog);
}

void PickCorner(HWND dialog, Picker& p, int corner) {
  // The chooser works on a local copy, so cancelling leaves the fill as it was.
  COLORREF colour = p.fill.corners[corner];
  if (!win::ChooseColour(dialog, colour, p.options.customColors)) return;
  // In solid mode any swatch sets all four corners, so switching to a gradient afterwards starts
  // from that one colour.
  if (CurrentMode(dialog) == kSolid)
    p.fill.corners = {colour, colour, colour, colour};
  else
    p.fill.corners[corner] = colour;
  RedrawAll(dialog);
}

void CopyCorner(HWND dialog, Picker& p) {
  auto from = static_cast<int>(SendDlgItemMessageA(dialog, kFillCopyFrom, CB_GETCURSEL, 0, 0));
  // Without a selection the index is -1, which must not reach the corners array.
  if (from < 0 || from > 3) return;
  // A ticked box for the source corner itself is harmless, as it copies the colour onto itself.
  for (int i = 0; i < 4; ++i)
    if (IsDlgButtonChecked(dialog, kFillCopyToFirst + i) == BST_CHECKED) p.fill.corners[i] = p.fill.corners[from];
  RedrawAll(dialog);
}

// Takes the typed path into the sample. Typing alone does not change the picture shown; this runs
// on "Go" and after a successful browse. An empty path or one that yields no picture beeps, but
// still replaces the previous picture in the sample.
void LoadShownImage(HWND dialog, Picker& p) {
  p.shownImage = win::GetDlgItemString(dialog, kFillImagePath);
  if (p.shownImage.empty() || !Picture(p.shownImage, 0).HasImage()) MessageBeep(MB_ICONEXCLAMATION);
  Redraw(dialog, kFillSample);
}

void PaintSample(const DRAWITEMSTRUCT& item, HWND dialog, const Picker& p) {
  kv::canvas::Canvas* canvas = win::CanvasOf(item.hDC);
  if (!canvas) return;
  const RECT& r = item.rcItem;
  // Painting changes a copy, so the four corner colours survive a visit to solid mode and return
  // when a gradient is selected again.
  BackgroundFill shown = p.fill;
  int mode = CurrentMode(dialog);
  if (mode == kSolid) shown.corners = {p.fill.corners[0], p.fill.corners[0], p.fill.corners[0], p.fill.corners[0]};
  // In image mode the sample uses kFillAuto whatever placement is selected; the placement list is
  // read only in Finish.
  shown.kind = mode == kImage ? kFillAuto : kFillColor;
  shown.image = mode == kImage ? p.shownImage : std::string();
  // The picture is inset by one pixel on each side, and the frame is painted after it on the full
  // rectangle.
  PaintFill(*canvas, shown, kv::canvas::Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
  PaintSampleFrame(*canvas, r);
}

// Fills the lists and selects what the fill currently holds. Each list gets its strings before its
// selection, and UpdateControls comes last because it reads the selected mode.
void Init(HWND dialog, Picker& p) {
  SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>("ICO_KORVEL"));
  for (const char* kind : {"Solid color", "Gradient fill"})
    SendDlgItemMessageA(dialog, kFillKindList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kind));
  if (p.imagesOffered) SendDlgItemMessageA(dialog, kFillKindList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Image"));
  const auto& k = p.fill.corners;
  // A picture kind opens in image mode only if pictures are offered. Otherwise the colours decide:
  // four equal corners mean solid, and a single different one means gradient.
  int mode = (p.imagesOffered && p.fill.kind != kFillColor) ? kImage
             : (k[0] == k[1] && k[0] == k[2] && k[0] == k[3]) ? kSolid
                                                              : kGradient;
  SendDlgItemMessageA(dialog, kFillKindList, CB_SETCURSEL, static_cast<WPARAM>(mode), 0);
  for (const char* name : kCornerNames)
    SendDlgItemMessageA(dialog, kFillCopyFrom, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  SendDlgItemMessageA(dialog, kFillCopyFrom, CB_SETCURSEL, 0, 0);
  for (const char* name : kPlacements)
    SendDlgItemMessageA(dialog, kFillPlacement, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  // A stored picture kind names its placement; a colour fill starts from the first one.
  int placement = p.fill.kind >= kFillStretch && p.fill.kind <= kFillSingle ? p.fill.kind - 1 : 0;
  SendDlgItemMessageA(dialog, kFillPlacement, CB_SETCURSEL, static_cast<WPARAM>(placement), 0);
  SendDlgItemMessageA(dialog, kFillImagePath, EM_LIMITTEXT, BackgroundFill::kMaxImage, 0);
  SetDlgItemTextA(dialog, kFillImagePath, p.fill.image.c_str());
  // The stored picture appears in the sample at once, without pressing "Go".
  p.shownImage = p.fill.image;
  UpdateControls(dialog);
}

// Writes the dialog's state into the working fill and closes with IDOK. Solid mode spreads the
// first corner over all four here, which until now only the painting did.
void Finish(HWND dialog, Picker& p) {
  int mode = CurrentMode(dialog);
  if (mode == kSolid) p.fill.corners = {p.fill.corners[0], p.fill.corners[0], p.fill.corners[0], p.fill.corners[0]};
  if (mode == kImage) {
    auto placement = static_cast<int>(SendDlgItemMessageA(dialog, kFillPlacement, CB_GETCURSEL, 0, 0));
    // No selection counts as the first placement. Entry 2, "Fit image width", is stored as kind 3.
    p.fill.kind = (placement < 0 ? 0 : placement) + 1;
    // The path comes from the field, not from the sample, so a name typed without pressing "Go" is
    // still saved.
    p.fill.image = win::GetDlgItemString(dialog, kFillImagePath);
  } else {
    // The image path is left in the fill, so for a colour fill the kind, not an empty path, tells
    // that no picture is used.
    p.fill.kind = kFillColor;
  }
  EndDialog(dialog, IDOK);
}

INT_PTR FillPickerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Picker* p = Of(dialog);
  switch (message) {
    case WM_INITDIALOG:
      // Stored before Init runs, because filling the controls can send messages back to this
      // procedure, which looks the pointer up again.
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      Init(dialog, *reinterpret_cast<Picker*>(lParam));
      return TRUE;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!p) return FALSE;
      if (item->CtlID == static_cast<UINT>(kFillSample)) {
        PaintSample(*item, dialog, *p);
        return TRUE;
      }
      // Id 113 gives 2, the bottom left corner; ids outside the four swatches fall out of the
      // range test.
      int corner = static_cast<int>(item->CtlID) - kFillCornerTopLeft;
      if (corner >= 0 && corner < 4) {
        // In solid mode all swatches show the first corner, matching the sample and what Finish
        // stores.
        PaintColourSwatch(*item, CurrentMode(dialog) == kSolid ? p->fill.corners[0] : p->fill.corners[corner]);
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND: {
      if (!p) return FALSE;
      int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == kFillKindList && code == CBN_SELCHANGE) {
        UpdateControls(dialog);
        return TRUE;
      }
      // The kind list's selection change has to be handled above, since its code is not BN_CLICKED
      // and would be turned away here.
      if (code != BN_CLICKED) return FALSE;
      switch (id) {
        case kFillCornerTopLeft:
        case kFillCornerTopRight:
        case kFillCornerBottomLeft:
        case kFillCornerBottomRight: PickCorner(dialog, *p, id - kFillCornerTopLeft); return TRUE;
        case kFillCopy: CopyCorner(dialog, *p); return TRUE;
        case kFillFlipHorizontal:
          // Swaps left and right within each row: corners 1, 2, 3, 4 become 2, 1, 4, 3.
          std::swap(p->fill.corners[0], p->fill.corners[1]);
          std::swap(p->fill.corners[2], p->fill.corners[3]);
          RedrawAll(dialog);
          return TRUE;
        case kFillFlipVertical:
          // Swaps the rows: corners 1, 2, 3, 4 become 3, 4, 1, 2.
          std::swap(p->fill.corners[0], p->fill.corners[2]);
          std::swap(p->fill.corners[1], p->fill.corners[3]);
          RedrawAll(dialog);
          return TRUE;
        case kFillGo: LoadShownImage(dialog, *p); return TRUE;
        case kFillBrowse: {
          // The chooser starts from the typed path, and a cancelled one leaves both field and
          // sample alone.
          std::string path = win::GetDlgItemString(dialog, kFillImagePath);
          if (ChooseFile(dialog, kImageFile, path)) {
            SetDlgItemTextA(dialog, kFillImagePath, path.c_str());
            LoadShownImage(dialog, *p);
          }
          return TRUE;
        }
        case IDOK: Finish(dialog, *p); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        default: return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

// Opens the picker on a gradient of four fixed colours and reports the resulting kind, corners and
// image as JSON members. A cancelled dialog reports nothing from here.
void OpenForTrying(HWND owner) {
  BackgroundFill fill;
  fill.valid = true;
  fill.corners = {0xFFE0C0, 0xC08040, 0x80C0FF, 0x204080};
  if (PickFill(owner, fill, FillPickerOptions{}))
    win::ReportDialogResult("\"kind\": " + std::to_string(fill.kind) + ", \"corners\": [" +
                            std::to_string(fill.corners[0]) + ", " + std::to_string(fill.corners[1]) + ", " +
                            std::to_string(fill.corners[2]) + ", " + std::to_string(fill.corners[3]) +
                            "], \"image\": " + win::JsonQuoted(fill.image));
}

KORVEL_DIALOG_TEMPLATE(kFillPicker, OpenForTrying);

}  // namespace

bool PickFill(HWND owner, BackgroundFill& fill, const FillPickerOptions& options) {
  // Up to 16 colours the plain chooser replaces the dialog. A count of zero or less does not match
  // and goes on to the dialog, though without pictures.
  if (options.displayColors > 0 && options.displayColors <= 16) {
    COLORREF colour = fill.corners[0];
    if (!win::ChooseColour(owner, colour, options.customColors)) return false;
    fill.corners = {colour, colour, colour, colour};
    fill.kind = kFillColor;
    fill.valid = true;
    return true;
  }
  Picker p;
  p.fill = fill;
  p.options = options;
  // At exactly 256 colours the dialog opens without the "Image" entry; 257 is enough to offer it.
  p.imagesOffered = options.imageAllowed && options.displayColors > 256;
  // Any result but IDOK leaves the caller's fill untouched, including the -1 of a dialog that
  // could not be created.
  if (DialogBoxParamA("DLG_QUADGRADIENT", owner, FillPickerProc, reinterpret_cast<LPARAM>(&p)) != IDOK)
    return false;
  p.fill.valid = true;
  fill = p.fill;
  return true;
}

}  // namespace korvel::ui
