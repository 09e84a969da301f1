#pragma once
// The dialog appearance scheme: one look for all of the library's dialogs (a textured or shaded
// background, matte panels, four-corner gradient buttons, text colours and one dialog font),
// taken from the settings at every entry point and after a theme is loaded, and the painter
// that the window layer asks while it draws a dialog.
#include <array>
#include <memory>

#include "library/settings/background_fill.h"
#include "library/settings/fill_drawing.h"
#include "library/settings/font_spec.h"
#include "library/settings/settings_file.h"
#include "platform/windows/dialog_skin.h"
#include "platform/windows/window.h"

namespace korvel::ui {

// Where the scheme lives in the settings.
constexpr int kSchemeBackColour = 77;       // corners 77, 78, 79, 80
constexpr int kSchemeBackTextColour = 34;
constexpr int kSchemeMatteColour = 33;      // corners 33, 81, 82, 83 (its fill group)
constexpr int kSchemeMatteTextColour = 35;
constexpr int kSchemeButtonColour = 48;     // corners 48, 49, 50, 51
constexpr int kSchemeButtonTextColour = 88;
constexpr int kSchemeBackKindSetting = 95;
constexpr int kSchemeMatteKindSetting = 96;
constexpr int kSchemeInvertSetting = 85;
constexpr int kSchemeImageSetting = 1;      // "Scheme"
constexpr int kSchemeMatteImageSetting = 9; // "SchemeMatte"
constexpr int kDialogFont = 10;             // "Dialog"

// A group box or frame with this style bit (and an id of its own) is a matte panel: the painter
// fills it with the matte.
constexpr DWORD kMatteFrame = 0x00000100;

struct DialogScheme {
  BackgroundFill background;
  ColorRef backText = 0;
  BackgroundFill matte;
  ColorRef matteText = 0;
  std::array<ColorRef, 4> buttonCorners{};
  ColorRef buttonText = 0;
  bool invertPressed = true;
  FontSpec font;  // its colour is not offered (the texts have their own colours)

  bool operator==(const DialogScheme&) const = default;
};

DialogScheme SchemeFromSettings(const SettingsGroups& settings);
// Writes the scheme back to its settings (the change flags show what differs).
void StoreScheme(const DialogScheme& scheme, SettingsGroups& settings);

// The process's scheme.  Applying it also makes the painter the window layer's dialog skin.
void ApplyDialogScheme(const SettingsGroups& settings);
void ApplyDialogScheme(const DialogScheme& scheme);
const DialogScheme& CurrentDialogScheme();

// The painter's work, usable on any canvas.
// Fills rect with a fill: its picture in its placement over its corners, or the corners as a
// plain colour or gradient (also when the picture does not load).
void PaintFill(kv::canvas::Canvas& canvas, const BackgroundFill& fill, const kv::canvas::Rect& rect);
// A dialog's client area: the background, then every visible matte panel of the dialog.
void PaintSchemeBackground(HWND dialog, kv::canvas::Canvas& canvas, const RECT& client,
                           const DialogScheme& scheme);
// An owner-drawn button's face: the corners as a gradient (turned by 180 degrees while pressed
// when inverting is on), a one-pixel frame and the caption in the button text colour ("&"
// underlines the next character; the caption "NOCAPTION" is not drawn).
void PaintSchemeButton(kv::canvas::Canvas& canvas, const RECT& rect, const std::string& caption,
                       bool pressed, bool focused, bool enabled, const DialogScheme& scheme);
// The text colour of a control: the matte's when it lies inside a matte panel, else the
// background's.
ColorRef SchemeTextColour(HWND control, const DialogScheme& scheme);
// The caption without its "&" markers and the index of the character to underline (-1: none).
std::string CaptionText(const std::string& caption, int* underline = nullptr);

// A colour button's swatch: the colour inside the button's face, framed (grey when disabled).
void PaintColourSwatch(const DRAWITEMSTRUCT& item, ColorRef colour);
// A sample area: a sunken frame around whatever the caller draws inside it.
void PaintSampleFrame(kv::canvas::Canvas& canvas, const RECT& rect);

// Message boxes, shown with the scheme (every box of the layer is painted by its skin).
int SchemeMessageBox(HWND owner, const std::string& text, const std::string& title, UINT style);

}  // namespace korvel::ui
