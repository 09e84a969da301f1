/*
 * Lets the user edit the dialog scheme and uses the dialog itself as the preview.
 * EditDialogAppearance keeps an Editor on its stack and passes its address through the dialog's
 * creation parameter into GWLP_USERDATA, where the message procedure finds it again. The pick
 * functions change the Editor's scheme and call Show, which makes it the scheme of the whole
 * process. On OK the scheme goes into the caller's settings; with another result the scheme saved
 * at the start is put back.
 */
#include "library/ui/appearance_dialog.h"

#include "library/ui/appearance_scheme.h"
#include "library/ui/fill_picker.h"
#include "library/ui/font_chooser.h"
#include "library/ui/schemes.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"

namespace korvel::ui {

namespace win = korvel::win;
using win::ControlKind;

namespace {

constexpr DWORD kTab = WS_TABSTOP;

// The group box has an id of its own and the kMatteFrame mark so that the scheme painter treats it
// as a matte panel; that is how the dialog previews the matte. The painter skips controls with the
// id -1. The list needs LBS_NOTIFY to report double clicks.
const win::DialogTemplate kAppearance{
    "DLG_APPEARANCE", "Dialog Appearance", 256, 222,
    {
        {kAppearanceBackground, ControlKind::OwnerDrawButton, "&Background", 8, 8, 84, 16, kTab},
        {kAppearanceBackText, ControlKind::OwnerDrawButton, "Back &Text Color", 8, 28, 84, 16, kTab},
        {kAppearanceMatte, ControlKind::OwnerDrawButton, "&Matte", 8, 52, 84, 16, kTab},
        {kAppearanceMatteText, ControlKind::OwnerDrawButton, "Matte Te&xt Color", 8, 72, 84, 16, kTab},
        {kAppearanceButtons, ControlKind::OwnerDrawButton, "B&uttons", 8, 96, 84, 16, kTab},
        {kAppearanceButtonText, ControlKind::OwnerDrawButton, "Butto&n Text Color", 8, 116, 84, 16, kTab},
        {kAppearanceFont, ControlKind::OwnerDrawButton, "&Font", 8, 140, 84, 16, kTab},
        {kAppearanceSchemeFrame, ControlKind::GroupBox, "Pre-defined color schemes", 100, 4, 148, 152, kMatteFrame},
        {kAppearanceSchemes, ControlKind::ListBox, "", 108, 18, 132, 114, kTab | LBS_NOTIFY},
        {kAppearanceLoad, ControlKind::OwnerDrawButton, "&Load", 190, 136, 50, 14, kTab},
        {kAppearanceInvert, ControlKind::CheckBox, "&Invert button colors when pressed", 8, 162, 200, 10, kTab},
        {kAppearanceNote, ControlKind::Static,
         "Schemes need at least 256 colors;\n16-bit color or better is recommended.", 8, 176, 240, 18},
        {IDOK, ControlKind::OwnerDrawButton, "OK", 144, 200, 50, 16, kTab},
        {IDCANCEL, ControlKind::OwnerDrawButton, "Cancel", 198, 200, 50, 16, kTab},
    }};

// Lives in EditDialogAppearance for as long as the modal dialog runs. The picks write to scheme,
// while the caller's settings stay untouched until OK.
struct Editor {
  SettingsGroups* settings;
  SettingsGroups work;  // the settings as edited, for loading named schemes
  DialogScheme scheme;
  DialogScheme before;  // the process's scheme when the dialog opened
  long displayColors;
};

// Null until WM_INITDIALOG has stored the pointer.
Editor* Of(HWND dialog) { return reinterpret_cast<Editor*>(GetWindowLongPtrA(dialog, GWLP_USERDATA)); }

// The dialog shows what is being edited: the process's scheme follows the edit until the
// dialog closes.
void Show(HWND dialog, Editor& e) {
  // The scheme is applied before the window is invalidated, so that the repaint uses the new one.
  // The check box is set again because a loaded scheme can change its value.
  ApplyDialogScheme(e.scheme);
  CheckDlgButton(dialog, kAppearanceInvert, e.scheme.invertPressed ? BST_CHECKED : BST_UNCHECKED);
  InvalidateRect(dialog, nullptr, TRUE);
}

// The colour refers to a field of the Editor's scheme. The picker works on a copy, so a cancelled
// choice leaves the field alone, and an accepted one is stored before Show applies the scheme.
void PickColour(HWND dialog, Editor& e, ColorRef& colour) {
  COLORREF c = colour;
  COLORREF* custom = nullptr;
  if (win::ChooseColour(dialog, c, custom)) {
    colour = c;
    Show(dialog, e);
  }
}

// The picker edits the fill in place, and the dialog is shown anew only when the choice was
// accepted.
void PickSchemeFill(HWND dialog, Editor& e, BackgroundFill& fill, bool imageAllowed) {
  FillPickerOptions options;
  options.imageAllowed = imageAllowed;
  options.displayColors = e.displayColors;
  if (PickFill(dialog, fill, options)) Show(dialog, e);
}

// Buttons have four corner colours and no picture, so the corners are lent to a temporary fill
// with images turned off and copied back afterwards. PickSchemeFill calls Show before that copy is
// made; the second Show is the one that brings the new corners to the screen.
void PickButtons(HWND dialog, Editor& e) {
  BackgroundFill fill;
  fill.valid = true;
  fill.corners = e.scheme.buttonCorners;
  PickSchemeFill(dialog, e, fill, false);
  e.scheme.buttonCorners = fill.corners;
  Show(dialog, e);
}

void PickFont(HWND dialog, Editor& e) {
  // The dialog font draws no shadow and takes the texts' colours.
  FontSpec font = e.scheme.font;
  font.shadow = kShadowNotOffered;
  font.options |= FontSpec::kNoColorChoice;
  // The chooser works on a copy, so cancelling leaves the scheme's font as it was.
  if (!ChooseFontSpec(dialog, font, e.scheme.background)) return;
  // Puts the real shadow value back, so that the "not offered" mark does not get into the scheme.
  font.shadow = e.scheme.font.shadow;
  e.scheme.font = font;
  Show(dialog, e);
}

void Load(HWND dialog, Editor& e) {
  auto index = static_cast<int>(SendDlgItemMessageA(dialog, kAppearanceSchemes, LB_GETCURSEL, 0, 0));
  // The edit goes into the working settings first, so whatever the named scheme does not set reads
  // back as edited, not as it was when the dialog opened.
  StoreScheme(e.scheme, e.work);
  LoadNamedScheme(index, e.work);
  e.scheme = SchemeFromSettings(e.work);
  Show(dialog, e);
}

// Returns TRUE for the commands it handles. The owner-drawn buttons get no painting here; that is
// left to the dialog skin.
INT_PTR AppearanceProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Editor* e = Of(dialog);
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      e = reinterpret_cast<Editor*>(lParam);
      SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>("ICO_KORVEL"));
      // Load passes the list position on as the scheme's index, so the names must stay in the
      // order of NamedSchemes; a sorted list box would load the wrong one.
      for (const NamedScheme& s : NamedSchemes())
        SendDlgItemMessageA(dialog, kAppearanceSchemes, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.name));
      Show(dialog, *e);
      return TRUE;
    case WM_COMMAND: {
      // A command can arrive before WM_INITDIALOG has set the pointer.
      if (!e) return FALSE;
      int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == kAppearanceSchemes) {
        // A double click in the list does the same as the Load button; other list notices are left
        // unhandled.
        if (code == LBN_DBLCLK) Load(dialog, *e);
        return code == LBN_DBLCLK;
      }
      if (code != BN_CLICKED) return FALSE;
      switch (id) {
        case kAppearanceBackground: PickSchemeFill(dialog, *e, e->scheme.background, true); return TRUE;
        case kAppearanceBackText: PickColour(dialog, *e, e->scheme.backText); return TRUE;
        case kAppearanceMatte: PickSchemeFill(dialog, *e, e->scheme.matte, true); return TRUE;
        case kAppearanceMatteText: PickColour(dialog, *e, e->scheme.matteText); return TRUE;
        case kAppearanceButtons: PickButtons(dialog, *e); return TRUE;
        case kAppearanceButtonText: PickColour(dialog, *e, e->scheme.buttonText); return TRUE;
        case kAppearanceFont: PickFont(dialog, *e); return TRUE;
        case kAppearanceLoad: Load(dialog, *e); return TRUE;
        case kAppearanceInvert:
          e->scheme.invertPressed = IsDlgButtonChecked(dialog, kAppearanceInvert) == BST_CHECKED;
          return TRUE;
        case IDOK:
        // The id becomes the result of DialogBoxParamA, which the caller compares with IDOK.
        case IDCANCEL: EndDialog(dialog, id); return TRUE;
        default: return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

void OpenForTrying(HWND owner) {
  // Static, so a second opening in the same process starts from what the first one stored. A
  // cancelled dialog reports nothing.
  static SettingsGroups settings(false, '/');
  if (EditDialogAppearance(owner, settings, 1 << 24)) {
    const DialogScheme scheme = SchemeFromSettings(settings);
    win::ReportDialogResult("\"background_image\": " + win::JsonQuoted(scheme.background.image) +
                            ", \"invert_buttons\": " + (scheme.invertPressed ? "true" : "false"));
  }
}

KORVEL_DIALOG_TEMPLATE(kAppearance, OpenForTrying);

}  // namespace

bool EditDialogAppearance(HWND owner, SettingsGroups& settings, long displayColors) {
  // The process's scheme is copied here, before the dialog runs, because Show replaces it with
  // each edit.
  Editor e{&settings, SettingsGroups(), SchemeFromSettings(settings), CurrentDialogScheme(), displayColors};
  e.work.CopyFrom(settings);
  INT_PTR result = DialogBoxParamA("DLG_APPEARANCE", owner, AppearanceProc, reinterpret_cast<LPARAM>(&e));
  // Not only cancel ends up here: a dialog that could not be created does not give IDOK either.
  if (result != IDOK) {
    ApplyDialogScheme(e.before);
    return false;
  }
  StoreScheme(e.scheme, settings);
  // Applied from the settings and not from the Editor, so that the process uses what was really
  // stored; StoreScheme leaves out a background kind outside the known range, for example.
  ApplyDialogScheme(settings);
  return true;
}

}  // namespace korvel::ui
