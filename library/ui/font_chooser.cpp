/*
 * Runs a modal dialog that edits a copy of a font record and hands it back only when the user
 * accepts. ChooseFontSpec keeps a Chooser on its stack and passes its address to FontChooserProc,
 * which stores it in the window's user data. Init fills the controls from the record; after that
 * an edit goes through Refresh, which reads the fields back with ReadFields and repaints the
 * sample and swatches. Commands raised by the dialog's own writes are dropped while syncing is
 * above zero. Finish reads the fields one last time before closing.
 */
#include "library/ui/font_chooser.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdlib>

#include "library/settings/fill_drawing.h"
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

constexpr DWORD kTab = WS_TABSTOP;

const win::DialogTemplate kFontChooser{
    "DLG_CHOOSEFONT", "Font", 272, 206,
    {
        {-1, ControlKind::Static, "&Font:", 8, 6, 110, 9},
        {kFontFace, ControlKind::ComboBox, "", 8, 16, 118, 120, kTab | CBS_SORT},
        {-1, ControlKind::Static, "Font st&yle:", 134, 6, 70, 9},
        {kFontStyle, ControlKind::DropDownList, "", 134, 16, 70, 60, kTab},
        {-1, ControlKind::Static, "&Size:", 212, 6, 50, 9},
        {kFontSize, ControlKind::ComboBox, "", 212, 16, 52, 120, kTab},
        {kFontEffectsFrame, ControlKind::GroupBox, "Effects", 8, 36, 118, 86, kMatteFrame},
        {kFontStrikeOut, ControlKind::CheckBox, "Stri&keout", 16, 48, 90, 10, kTab},
        {kFontUnderline, ControlKind::CheckBox, "&Underline", 16, 60, 90, 10, kTab},
        {kFontColourLabel, ControlKind::Static, "&Color:", 16, 78, 40, 9},
        {kFontColour, ControlKind::OwnerDrawButton, "NOCAPTION", 62, 74, 54, 16, kTab},
        {kFontDropShadow, ControlKind::CheckBox, "&Drop shadow", 16, 96, 100, 10, kTab},
        {kFontShadowFrame, ControlKind::GroupBox, "Shadow", 134, 36, 130, 86, kMatteFrame},
        {kFontShadowColourLabel, ControlKind::Static, "S&hadow color", 142, 52, 60, 9},
        {kFontShadowColour, ControlKind::OwnerDrawButton, "NOCAPTION", 204, 48, 52, 16, kTab},
        {kFontPositionLabel, ControlKind::Static, "&Position", 142, 78, 40, 9},
        {kFontPosition, ControlKind::Edit, "", 184, 76, 30, 13, kTab | ES_NUMBER | KVES_SIGNED | ES_RIGHT},
        {kFontPositionSpin, ControlKind::Spin, "", 216, 76, 40, 13},
        {kFontSampleFrame, ControlKind::GroupBox, "Sample", 8, 128, 256, 50, kMatteFrame},
        {kFontSample, ControlKind::OwnerDrawButton, "NOCAPTION", 16, 140, 240, 32},
        {IDOK, ControlKind::OwnerDrawButton, "OK", 160, 184, 50, 16, kTab},
        {IDCANCEL, ControlKind::OwnerDrawButton, "Cancel", 214, 184, 50, 16, kTab},
    }};

// The order is a code: bit 0 of the index is italic and bit 1 is bold, so index 3 is "Bold
// Italic". Init builds the index and ReadFields takes it apart, so neither this order nor the
// unsorted list may change alone.
const char* const kStyles[4] = {"Regular", "Italic", "Bold", "Bold Italic"};
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

struct Chooser {
  FontSpec font;       // as edited
  // The record as it came in, never edited. ReadFields compares with it so that untouched fields
  // keep their exact values, and ShadowOffered decides from it.
  FontSpec original;
  BackgroundFill background;
  COLORREF* custom = nullptr;
  int syncing = 0;     // set while the dialog writes its own fields
};

Chooser* Of(HWND dialog) { return reinterpret_cast<Chooser*>(GetWindowLongPtrA(dialog, GWLP_USERDATA)); }

bool ShadowOffered(const Chooser& c) { return c.original.shadow != kShadowNotOffered; }

// Takes a long so that what strtol returns is limited before it is narrowed to int.
int ClampShadow(long v) { return static_cast<int>(std::clamp<long>(v, -kFontShadowLimit, kFontShadowLimit)); }

// Writing the edit field raises EN_CHANGE, whose handler would call Refresh and perhaps come back
// here. The raised count makes WM_COMMAND ignore that notice. A count instead of a flag lets this
// run inside another guarded stretch.
void SetPosition(HWND dialog, Chooser& c, int value) {
  ++c.syncing;
  SetDlgItemInt(dialog, kFontPosition, static_cast<UINT>(value), TRUE);
  SendDlgItemMessageA(dialog, kFontPositionSpin, UDM_SETPOS32, 0, value);
  --c.syncing;
}

// Empty text or a lone "-" reads as 0, since strtol finds no digits.
int Position(HWND dialog) {
  std::string text = win::GetDlgItemString(dialog, kFontPosition);
  return ClampShadow(std::strtol(text.c_str(), nullptr, 10));
}

// Reads the fields into the edited record (the sample shows it).
void ReadFields(HWND dialog, Chooser& c) {
  std::string face = win::GetDlgItemString(dialog, kFontFace);
  // While the field is empty, the last face name stays in the record.
  if (!face.empty()) c.font.SetFaceName(face);
  auto style = static_cast<int>(SendDlgItemMessageA(dialog, kFontStyle, CB_GETCURSEL, 0, 0));
  if (style >= 0) {
    bool bold = style >= 2, wasBold = c.original.lfWeight >= 600;
    // The list knows only regular and bold, while the record may hold other weights. If the choice
    // stays on the same side of 600, the original weight is kept: 300 shown as "Regular" stays
    // 300. Crossing over gives 700 or 400.
    c.font.lfWeight = bold == wasBold ? c.original.lfWeight : (bold ? 700 : 400);
    c.font.lfItalic = (style & 1) ? 1 : 0;
  }
  int points = std::atoi(win::GetDlgItemString(dialog, kFontSize).c_str());
  // Text that gives no usable number, such as an empty field read as 0, leaves the last good
  // height in place.
  if (points >= 1 && points <= 1638) {
    // Points are coarser than heights, so converting there and back can drift: a height of -18
    // shows as 14 points, and 14 points gives -19. When the size shown is still the original's,
    // its height is copied unchanged, which also keeps a positive or zero height.
    c.font.lfHeight = points == FontPointSize(c.original) ? c.original.lfHeight : FontHeightForPoints(points);
  }
  c.font.lfStrikeOut = IsDlgButtonChecked(dialog, kFontStrikeOut) == BST_CHECKED;
  c.font.lfUnderline = IsDlgButtonChecked(dialog, kFontUnderline) == BST_CHECKED;
  // Without shadow controls the field is left alone, so the marker in the record survives.
  if (ShadowOffered(c)) {
    bool on = IsDlgButtonChecked(dialog, kFontDropShadow) == BST_CHECKED;
    c.font.shadow = on ? Position(dialog) : 0;
  }
}

// Brings the record, the enabled state of the shadow controls and the owner-drawn parts in line
// with the fields. The record has to be read first, because the repaints draw from it.
void Refresh(HWND dialog, Chooser& c) {
  ReadFields(dialog, c);
  bool on = IsDlgButtonChecked(dialog, kFontDropShadow) == BST_CHECKED;
  for (int id : {kFontShadowColour, kFontShadowColourLabel, kFontPosition, kFontPositionSpin, kFontPositionLabel})
    EnableWindow(GetDlgItem(dialog, id), on);
  for (int id : {kFontSample, kFontColour, kFontShadowColour}) InvalidateRect(GetDlgItem(dialog, id), nullptr, TRUE);
}

void Init(HWND dialog, Chooser& c) {
  // Covers the field writes below. SetPosition further down guards itself, so the count can drop
  // before it is called.
  ++c.syncing;
  for (const std::string& face : FontFaces())
    SendDlgItemMessageA(dialog, kFontFace, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.c_str()));
  SetDlgItemTextA(dialog, kFontFace, c.font.FaceName().c_str());
  // The combo box sorts its own entries, so the row is looked up by name; -1 searches the list
  // from the start. A face that is not installed has no row, and its name simply stays as the text
  // written above.
  auto at = SendDlgItemMessageA(dialog, kFontFace, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(c.font.lfFaceName));
  if (at != CB_ERR) SendDlgItemMessageA(dialog, kFontFace, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  for (const char* style : kStyles)
    SendDlgItemMessageA(dialog, kFontStyle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(style));
  int style = (c.font.lfWeight >= 600 ? 2 : 0) + (c.font.lfItalic ? 1 : 0);
  SendDlgItemMessageA(dialog, kFontStyle, CB_SETCURSEL, static_cast<WPARAM>(style), 0);
  for (int size : kSizes)
    SendDlgItemMessageA(dialog, kFontSize, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(size).c_str()));
  SetDlgItemTextA(dialog, kFontSize, std::to_string(FontPointSize(c.font)).c_str());
  CheckDlgButton(dialog, kFontStrikeOut, c.font.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kFontUnderline, c.font.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
  if (c.font.options & FontSpec::kNoColorChoice)
    for (int id : {kFontColour, kFontColourLabel}) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
  // Three characters are enough for the longest valid entry, "-15".
  SendDlgItemMessageA(dialog, kFontPosition, EM_LIMITTEXT, 3, 0);
  SendDlgItemMessageA(dialog, kFontPositionSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kFontPosition)), 0);
  SendDlgItemMessageA(dialog, kFontPositionSpin, UDM_SETRANGE32, static_cast<WPARAM>(-kFontShadowLimit), kFontShadowLimit);
  --c.syncing;
  // Hiding is enough here: ReadFields and Finish ask ShadowOffered too, so the hidden box and
  // field are not read into the record.
  if (!ShadowOffered(c)) {
    for (int id : {kFontDropShadow, kFontShadowColour, kFontShadowColourLabel, kFontPosition, kFontPositionSpin,
                   kFontPositionLabel})
      ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
  } else {
    bool on = c.font.shadow != kShadowNone;
    CheckDlgButton(dialog, kFontDropShadow, on ? BST_CHECKED : BST_UNCHECKED);
    // A font without a shadow proposes a small one for when the box is ticked.
    SetPosition(dialog, c, on ? ClampShadow(c.font.shadow) : 2);
  }
  // This reads the freshly written fields straight back into the record, so an unedited record
  // passes through ReadFields at least once before the user does anything.
  Refresh(dialog, c);
}

void PaintSample(const DRAWITEMSTRUCT& item, const Chooser& c) {
  kv::canvas::Canvas* canvas = win::CanvasOf(item.hDC);
  if (!canvas) return;
  const RECT& r = item.rcItem;
  kv::canvas::Rect inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  PaintFill(*canvas, c.background, inner);
  canvas->Save();
  // Large text would otherwise run over the edge. When the text is taller than the box, the
  // centring offset below turns negative and the overflow is cut at top and bottom alike.
  canvas->IntersectClip(inner);
  FontSpec shown = c.font;
  // The sample shows the face, not the element's place on the calendar.
  shown.offsetX = shown.offsetY = 0;
  kv::canvas::Size size = MeasureFontText(*canvas, kFontSampleText, shown);
  DrawFontTextCentred(*canvas, inner.left, inner.right, inner.top + (inner.Height() - size.cy) / 2, kFontSampleText,
                      shown);
  canvas->Restore();
  // Drawn after Restore, because the clip leaves out the outermost pixel on each side, where inner
  // was drawn in from r.
  PaintSampleFrame(*canvas, r);
}

// The colour is a reference into c.font, so the picker's choice lands in the record directly.
// ReadFields does not write the colours, so Refresh cannot undo it.
void PickColour(HWND dialog, Chooser& c, ColorRef& colour) {
  if (win::ChooseColour(dialog, colour, c.custom)) Refresh(dialog, c);
}

void Finish(HWND dialog, Chooser& c) {
  ReadFields(dialog, c);
  // Switching the shadow off also clears its colour. This waits until the dialog is accepted, so
  // unticking and ticking the box again keeps the colour picked.
  if (ShadowOffered(c) && IsDlgButtonChecked(dialog, kFontDropShadow) != BST_CHECKED) {
    c.font.shadow = 0;
    c.font.shadowColor = 0;
  }
  if (!ShadowOffered(c)) c.font.shadow = kShadowNotOffered;
  EndDialog(dialog, IDOK);
}

INT_PTR FontChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer, so the cases below test it, and WM_INITDIALOG
  // itself works from lParam.
  Chooser* c = Of(dialog);
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>("ICO_KORVEL"));
      Init(dialog, *reinterpret_cast<Chooser*>(lParam));
      return TRUE;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!c) return FALSE;
      switch (item->CtlID) {
        case kFontSample: PaintSample(*item, *c); return TRUE;
        case kFontColour: PaintColourSwatch(*item, c->font.textColor); return TRUE;
        case kFontShadowColour: PaintColourSwatch(*item, c->font.shadowColor); return TRUE;
        default: return FALSE;
      }
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (!c || hdr->idFrom != static_cast<UINT_PTR>(kFontPositionSpin) || hdr->code != UDN_DELTAPOS) return FALSE;
      auto* step = reinterpret_cast<const NMUPDOWN*>(lParam);
      // Steps from the number in the edit field, not from the spin's own position, so a typed
      // value counts. At 15, a step of +1 stays at 15.
      SetPosition(dialog, *c, ClampShadow(static_cast<long>(Position(dialog)) + step->iDelta));
      Refresh(dialog, *c);
      // The arrows' own step is replaced by ours, which keeps the field within its range.
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!c) return FALSE;
      int id = LOWORD(wParam), code = HIWORD(wParam);
      // A write from code can raise the same notices as typing. Handling one during Init would run
      // ReadFields before the later fields are filled; lfStrikeOut, for instance, would be taken
      // from a box not yet ticked.
      if (c->syncing) return FALSE;
      if (id == kFontPosition && code == EN_CHANGE) {
        std::string text = win::GetDlgItemString(dialog, kFontPosition);
        long typed = std::strtol(text.c_str(), nullptr, 10);
        // The field is rewritten only when the number is out of range: "20" becomes 15. A lone "-"
        // reads as 0, which is in range, so it stays and the user can go on typing a negative
        // number.
        if (typed != ClampShadow(typed)) SetPosition(dialog, *c, ClampShadow(typed));
        Refresh(dialog, *c);
        return TRUE;
      }
      if ((id == kFontFace || id == kFontSize) && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
        Refresh(dialog, *c);
        return TRUE;
      }
      if (id == kFontStyle && code == CBN_SELCHANGE) {
        Refresh(dialog, *c);
        return TRUE;
      }
      if (code != BN_CLICKED) return FALSE;
      switch (id) {
        case kFontStrikeOut:
        case kFontUnderline:
        case kFontDropShadow: Refresh(dialog, *c); return TRUE;
        case kFontColour: PickColour(dialog, *c, c->font.textColor); return TRUE;
        case kFontShadowColour: PickColour(dialog, *c, c->font.shadowColor); return TRUE;
        case IDOK: Finish(dialog, *c); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        default: return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

void OpenForTrying(HWND owner) {
  FontSpec font;
  ParseFontSpec("-16,0,0,0,700,0,0,0,0,1,2,2,34,DejaVu Sans,X00ffff000000+02+00+00+000+000", font);
  BackgroundFill background;
  background.valid = true;
  background.corners = {0x404080, 0x404080, 0x202040, 0x202040};
  if (ChooseFontSpec(owner, font, background))
    win::ReportDialogResult("\"font\": " + win::JsonQuoted(FormatFontSpec(font)));
}

KORVEL_DIALOG_TEMPLATE(kFontChooser, OpenForTrying);

}  // namespace

// The sign of lfHeight is dropped, and 48 is half the divisor, so the division rounds to the
// nearest point: 13 gives 984 / 96, which is 10. A height of 0 names no size and is shown as 10.
int FontPointSize(const FontSpec& font) {
  int h = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
  if (h == 0) return 10;
  return std::max(1, (h * 72 + 48) / 96);
}

// Rounds in the same way, with 36 as half of 72: 12 points gives 1188 / 72, so -16. The negative
// sign is the LOGFONT form for character height without internal leading.
std::int32_t FontHeightForPoints(int points) { return -((points * 96 + 36) / 72); }

std::vector<std::string> FontFaces() {
  std::vector<std::string> faces;
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(map, &families, &count);
  for (int i = 0; i < count; ++i) {
    std::string name = pango_font_family_get_name(families[i]);
    // The record holds single-byte names of at most 31 characters.
    bool plain = name.size() <= 31 && std::all_of(name.begin(), name.end(), [](char ch) {
      return static_cast<unsigned char>(ch) >= 0x20 && static_cast<unsigned char>(ch) < 0x80;
    });
    if (plain) faces.push_back(name);
  }
  // Only the array belongs to the caller; the families in it belong to the font map and must not
  // be freed.
  g_free(families);
  std::sort(faces.begin(), faces.end());
  // unique drops only neighbouring duplicates, so it relies on the sort before it.
  faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
  return faces;
}

bool ChooseFontSpec(HWND owner, FontSpec& font, const BackgroundFill& background, COLORREF* customColors) {
  Chooser c;
  c.font = c.original = font;
  c.background = background;
  c.custom = customColors;
  // The call returns only once the dialog has closed, so the dialog may hold a pointer to the
  // local c. Any result but IDOK, including a dialog that failed to open, leaves font as it was.
  if (DialogBoxParamA("DLG_CHOOSEFONT", owner, FontChooserProc, reinterpret_cast<LPARAM>(&c)) != IDOK) return false;
  font = c.font;
  return true;
}

}  // namespace korvel::ui
