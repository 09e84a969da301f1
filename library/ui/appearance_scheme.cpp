/*
 * Holds the scheme that dialogs are painted with and does the painting. SchemeFromSettings and
 * StoreScheme carry a scheme between the settings and a DialogScheme. ApplyDialogScheme puts it
 * into one process-wide state and installs a skin, which the window layer then asks for
 * backgrounds, text colours, buttons and the font. The skin reads the current scheme at each
 * request, so a new scheme shows at the next repaint. The paint functions take their scheme or
 * fill as a parameter and can be used without the skin.
 */
#include "library/ui/appearance_scheme.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "platform/canvas/canvas.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/message_box.h"
#include "platform/windows/paint.h"

#include <cairo.h>

namespace korvel::ui {

namespace win = korvel::win;
using kv::canvas::Canvas;
using kv::canvas::Rect;

namespace {

// The four arguments are colour setting numbers, and the result keeps their order.
std::array<ColorRef, 4> Corners(const ColorSettings& colors, int a, int b, int c, int d) {
  return {colors.Get(a), colors.Get(b), colors.Get(c), colors.Get(d)};
}

// Tells a flat colour from a gradient, so that the painters can use a plain fill for the first.
bool AllEqual(const std::array<ColorRef, 4>& k) { return k[0] == k[1] && k[0] == k[2] && k[0] == k[3]; }

Rect ToRect(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

// Decoded pictures, kept while their fills are in use: a dialog repaints its background often,
// and the scheme's pictures are the same few files.
class PictureCache {
 public:
  const Picture& For(const BackgroundFill& fill) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The key is the image name and the first corner colour, with a line break to keep the two
    // apart. The other corners are left out because the picture is made with the first colour in
    // all four, so fills that differ only there share an entry.
    std::string key = fill.image + '\n' + std::to_string(fill.corners[0]);
    auto it = pictures_.find(key);
    if (it != pictures_.end()) return it->second;
    // A plain bound on memory: when eight pictures are held, a ninth empties the cache first, and
    // those still in use are decoded again at their next paint.
    if (pictures_.size() >= 8) pictures_.clear();
    BackgroundFill plain = fill;
    plain.corners = {fill.corners[0], fill.corners[0], fill.corners[0], fill.corners[0]};
    return pictures_.emplace(key, Picture::ForFill(plain)).first->second;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, Picture> pictures_;
};

PictureCache& Pictures() {
  static PictureCache cache;
  return cache;
}

// The matte panels of a dialog: the visible group boxes and frames marked as matte.
std::vector<RECT> MattePanels(HWND dialog) {
  // The list comes from the template, since the matte mark is kept there, and the rectangles come
  // from the live windows. A dialog without a registered template has no panels.
  std::vector<RECT> panels;
  const win::DialogTemplate* t = win::FindDialogTemplate(win::TemplateName(dialog));
  if (!t) return panels;
  for (const win::ControlTemplate& c : t->controls) {
    // GetDlgItem needs an id that names one control, so those with -1 cannot be panels.
    if (!(c.style & kMatteFrame) || c.id == -1) continue;
    if (c.kind != win::ControlKind::GroupBox && c.kind != win::ControlKind::Frame) continue;
    HWND item = GetDlgItem(dialog, c.id);
    RECT r;
    if (item && IsWindowVisible(item) && GetWindowRect(item, &r)) panels.push_back(r);
  }
  return panels;
}

// Shared edges count as inside.
bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

bool IsSystemDialogFont(const FontSpec& font) {
  FontSpec system;
  ParseFontSpec("", system);
  return font == system;
}

// The painter the window layer asks while it draws a dialog.
class SchemeSkin : public win::c_DialogSkin {
 public:
  bool PaintBackground(HWND dialog, Canvas& canvas, const RECT& client) override {
    // A dialog that paints its own background (the help popup) says so.
    if (dialog && SendMessageA(dialog, WM_ERASEBKGND, reinterpret_cast<WPARAM>(win::DcOf(&canvas)), 0))
      return true;
    // Only a child dialog shows its parent through: a top-level dialog's parent is its owner,
    // which stands elsewhere on the screen (and may be hidden).
    bool child = dialog && win::TopLevelOf(dialog) != dialog;
    // A null parent marks the dialog as top-level, which paints the scheme itself.
    HWND parent = child ? GetParent(dialog) : nullptr;
    RECT own;
    if (parent && GetWindowRect(dialog, &own)) {
      // A child dialog (a custom control) shows its parent's background under it, so that
      // the texture runs on without a seam.
      RECT parentClient;
      GetClientRect(parent, &parentClient);
      // The clip is set before the shift because client is in the child's own coordinates. The
      // parent is then painted as if at its own place, and only the part under the child comes
      // through. The call goes up through nested children until it reaches a top-level dialog, and
      // Restore undoes clip and shift for the caller.
      canvas.Save();
      canvas.IntersectClip(ToRect(client));
      cairo_translate(canvas.Context(), -own.left, -own.top);
      PaintBackground(parent, canvas, parentClient);
      canvas.Restore();
      return true;
    }
    PaintSchemeBackground(dialog, canvas, client, CurrentDialogScheme());
    return true;
  }

  bool TextColour(HWND control, COLORREF& colour) override {
    colour = SchemeTextColour(control, CurrentDialogScheme());
    return true;
  }

  bool PaintButton(const DRAWITEMSTRUCT& item) override {
    Canvas* canvas = win::CanvasOf(item.hDC);
    if (!canvas) return false;
    PaintSchemeButton(*canvas, item.rcItem, win::GetWindowString(item.hwndItem),
                      (item.itemState & ODS_SELECTED) != 0, (item.itemState & ODS_FOCUS) != 0,
                      (item.itemState & ODS_DISABLED) == 0, CurrentDialogScheme());
    return true;
  }

  // False leaves the font argument untouched, and the toolkit's own font stays in use.
  bool DialogFont(HWND, kv::canvas::FontFace& font) override {
    const FontSpec& f = CurrentDialogScheme().font;
    // The system dialog font is the toolkit's own font on this desktop.
    if (IsSystemDialogFont(f)) return false;
    font = ToFontFace(f);
    return true;
  }
};

// The skin is kept beside the scheme because SetDialogSkin gets its address; as part of a static
// object it stays valid while dialogs are open. The applied flag tells whether scheme holds a real
// value yet.
struct SchemeState {
  std::mutex mutex;
  DialogScheme scheme;
  SchemeSkin skin;
  bool applied = false;
};

SchemeState& State() {
  static SchemeState state;
  return state;
}

}  // namespace

// Reads each part from its own settings group. The colour numbers 77 to 80 for the background and
// 48 to 51 for the buttons must stay the same as in StoreScheme.
DialogScheme SchemeFromSettings(const SettingsGroups& s) {
  DialogScheme scheme;
  scheme.background.valid = true;
  scheme.background.corners = Corners(s.colors, 77, 78, 79, 80);
  scheme.background.kind = s.packed.Get(kSchemeBackKindSetting);
  scheme.background.image = s.images.Get(kSchemeImageSetting);
  scheme.backText = s.colors.Get(kSchemeBackTextColour);
  scheme.matte = LoadFillFromSettings(kSchemeMatteColour, s.colors, s.packed, s.images);
  scheme.matteText = s.colors.Get(kSchemeMatteTextColour);
  scheme.buttonCorners = Corners(s.colors, 48, 49, 50, 51);
  scheme.buttonText = s.colors.Get(kSchemeButtonTextColour);
  scheme.invertPressed = s.packed.Get(kSchemeInvertSetting) != 0;
  scheme.font = s.fonts.Get(kDialogFont);
  // Dialog texts take their colours from the scheme, so the font is marked as having no colour
  // choice. The mark lives only in the DialogScheme; StoreScheme clears it before saving.
  scheme.font.options |= FontSpec::kNoColorChoice;
  return scheme;
}

// The reverse of SchemeFromSettings, writing into settings that may already hold other values;
// what a scheme does not cover is left as it is.
void StoreScheme(const DialogScheme& scheme, SettingsGroups& s) {
  const int back[4] = {77, 78, 79, 80};
  const int buttons[4] = {48, 49, 50, 51};
  for (int i = 0; i < 4; ++i) {
    s.colors.Set(back[i], scheme.background.corners[i]);
    s.colors.Set(buttons[i], scheme.buttonCorners[i]);
  }
  // A kind outside the known range is not written, so the former setting stays.
  if (scheme.background.kind >= kFillColor && scheme.background.kind <= kFillSingle)
    s.packed.Set(kSchemeBackKindSetting, scheme.background.kind);
  s.images.Set(kSchemeImageSetting, scheme.background.image);
  s.colors.Set(kSchemeBackTextColour, scheme.backText);
  // Copied because the scheme is const, and marked valid so that the matte is stored as a real
  // fill.
  BackgroundFill matte = scheme.matte;
  matte.valid = true;
  StoreFillToSettings(kSchemeMatteColour, matte, s.colors, s.packed, s.images);
  s.colors.Set(kSchemeMatteTextColour, scheme.matteText);
  s.colors.Set(kSchemeButtonTextColour, scheme.buttonText);
  s.packed.Set(kSchemeInvertSetting, scheme.invertPressed ? 1 : 0);
  FontSpec font = scheme.font;
  font.options &= ~FontSpec::kNoColorChoice;
  s.fonts.Set(kDialogFont, font);
}

void ApplyDialogScheme(const SettingsGroups& settings) { ApplyDialogScheme(SchemeFromSettings(settings)); }

// Stores the scheme first and installs the skin after the lock is released, so a paint that
// follows finds the new scheme and can take the lock. Calling it again with the skin in place just
// changes the scheme.
void ApplyDialogScheme(const DialogScheme& scheme) {
  SchemeState& s = State();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.scheme = scheme;
    s.applied = true;
  }
  win::SetDialogSkin(&s.skin);
}

const DialogScheme& CurrentDialogScheme() {
  SchemeState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // This fills in a scheme but installs no skin; SchemeMessageBox relies on being able to tell the
  // two apart.
  if (!s.applied) {
    // Before the first entry point: the look of the default settings.
    s.scheme = SchemeFromSettings(SettingsGroups(false, '/'));
    s.applied = true;
  }
  return s.scheme;
}

void PaintFill(Canvas& canvas, const BackgroundFill& fill, const Rect& rect) {
  if (rect.Empty()) return;
  // A picture is drawn only for the picture kinds and with an image named; other cases fall
  // through to the corner colours, so there is always something under the controls.
  if (fill.kind >= kFillStretch && fill.kind <= kFillAuto && !fill.image.empty()) {
    const Picture& picture = Pictures().For(fill);
    if (picture.HasImage()) {
      DrawFill(canvas, picture, fill.kind, rect);
      return;
    }
  }
  // A colour fill, or a picture that did not load: the corners.
  if (AllEqual(fill.corners))
    canvas.FillRect(rect, fill.corners[0]);
  else
    DrawGradient(canvas, rect, fill.corners);
}

// Paints the background over the whole client area, then each matte panel on top of it. With a
// null dialog there are no panels to look up.
void PaintSchemeBackground(HWND dialog, Canvas& canvas, const RECT& client, const DialogScheme& scheme) {
  PaintFill(canvas, scheme.background, ToRect(client));
  if (!dialog) return;
  for (const RECT& panel : MattePanels(dialog)) {
    Rect r = ToRect(panel);
    PaintFill(canvas, scheme.matte, r);
    // A thin bevel sets the panel off the background.
    canvas.Line(r.left, r.top, r.right, r.top, kv::canvas::Rgb(255, 255, 255));
    // Light on the top and left, dark on the bottom and right, so the panel looks raised. Right
    // and bottom lie just outside the rectangle, hence the 1 taken off: a panel from 10 to 110
    // gets its right line at 109.
    canvas.Line(r.left, r.top, r.left, r.bottom, kv::canvas::Rgb(255, 255, 255));
    canvas.Line(r.left, r.bottom - 1, r.right, r.bottom - 1, kv::canvas::Rgb(96, 96, 96));
    canvas.Line(r.right - 1, r.top, r.right - 1, r.bottom, kv::canvas::Rgb(96, 96, 96));
  }
}

// Removes the "&" marks and gives the position in the result of the first marked letter, or -1.
// "Back &Text Color" becomes "Back Text Color" with 5; "R&&D" becomes "R&D" with -1. A lone "&" at
// the very end has no letter to mark and is kept as text.
std::string CaptionText(const std::string& caption, int* underline) {
  std::string out;
  int mark = -1;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) {
      ++i;
      // "&&" is a plain ampersand.
      if (caption[i] != '&' && mark < 0) mark = static_cast<int>(out.size());
    }
    out += caption[i];
  }
  if (underline) *underline = mark;
  return out;
}

void PaintSchemeButton(Canvas& canvas, const RECT& rc, const std::string& caption, bool pressed,
                       bool focused, bool enabled, const DialogScheme& scheme) {
  Rect r = ToRect(rc);
  if (r.Empty()) return;
  std::array<ColorRef, 4> k = scheme.buttonCorners;
  // Reversing the four corners turns the shading round, so that a raised face looks pressed in.
  // With four equal corners it changes nothing.
  if (pressed && scheme.invertPressed) k = {k[3], k[2], k[1], k[0]};
  if (AllEqual(k))
    canvas.FillRect(r, k[0]);
  else
    DrawGradient(canvas, r, k);
  canvas.FrameRect(r, pressed ? kv::canvas::Rgb(40, 40, 40) : kv::canvas::Rgb(100, 100, 100));
  if (focused)
    canvas.FrameRect(Rect{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, kv::canvas::Rgb(60, 60, 60));
  // This caption asks for a button with only its face and frames.
  if (caption == "NOCAPTION") return;
  int underline = -1;
  std::string text = CaptionText(caption, &underline);
  kv::canvas::FontFace face = ToFontFace(scheme.font);
  kv::canvas::Size size = canvas.MeasureText(text, face);
  int shift = pressed ? 1 : 0;
  // Centres the text and moves it one pixel while pressed: in a button 80 wide that starts at 100,
  // a text 30 wide begins at 125, or at 126 when pressed.
  int x = r.left + (r.Width() - size.cx) / 2 + shift;
  int y = r.top + (r.Height() - size.cy) / 2 + shift;
  ColorRef colour = enabled ? scheme.buttonText : kv::canvas::Rgb(128, 128, 128);
  canvas.DrawText(x, y, text, face, colour);
  if (underline >= 0 && underline < static_cast<int>(text.size())) {
    // The underline runs between the widths of the text before the marked letter and of the text
    // including it. For "Back Text Color" with mark 5 these are "Back " and "Back T". Measuring
    // both from the start of the text keeps the line under the letter in proportional fonts.
    int from = x + canvas.MeasureText(std::string_view(text).substr(0, underline), face).cx;
    int to = x + canvas.MeasureText(std::string_view(text).substr(0, underline + 1), face).cx;
    int baseline = y + canvas.Metrics(face).ascent + 1;
    canvas.Line(from, baseline, to, baseline, colour);
  }
}

// Picks the colour by position: a control that lies wholly in a matte panel of its parent dialog
// gets the matte text colour, others the background text colour. A control without a parent or a
// rectangle counts as lying on the background.
ColorRef SchemeTextColour(HWND control, const DialogScheme& scheme) {
  HWND dialog = GetParent(control);
  RECT r;
  if (!dialog || !GetWindowRect(control, &r)) return scheme.backText;
  for (const RECT& panel : MattePanels(dialog))
    if (Inside(r, panel)) return scheme.matteText;
  // A matte panel is its own caption's background too.
  for (const RECT& panel : MattePanels(dialog)) {
    RECT self;
    if (GetWindowRect(control, &self) && self == panel) return scheme.matteText;
  }
  return scheme.backText;
}

void PaintColourSwatch(const DRAWITEMSTRUCT& item, ColorRef colour) {
  Canvas* canvas = win::CanvasOf(item.hDC);
  if (!canvas) return;
  const RECT& r = item.rcItem;
  // The margin is a fifth of the shorter side but at least 4 pixels: a 60 by 20 button gets 4, a
  // 100 by 50 button gets 10.
  int inset = std::max(4, std::min(r.right - r.left, r.bottom - r.top) / 5);
  int shift = (item.itemState & ODS_SELECTED) ? 1 : 0;
  Rect swatch{r.left + inset + shift, r.top + inset + shift, r.right - inset + shift, r.bottom - inset + shift};
  bool enabled = (item.itemState & ODS_DISABLED) == 0;
  // A disabled swatch is grey whatever its colour, so it does not look like a choice still on
  // offer.
  canvas->FillRect(swatch, enabled ? colour : kv::canvas::Rgb(192, 192, 192));
  canvas->FrameRect(swatch, kv::canvas::Rgb(0, 0, 0));
}

// Dark on the top and left and light on the bottom and right, the reverse of the matte panels'
// bevel, so the sample looks sunk in.
void PaintSampleFrame(Canvas& canvas, const RECT& rc) {
  Rect r = ToRect(rc);
  canvas.Line(r.left, r.top, r.right, r.top, kv::canvas::Rgb(96, 96, 96));
  canvas.Line(r.left, r.top, r.left, r.bottom, kv::canvas::Rgb(96, 96, 96));
  canvas.Line(r.left, r.bottom - 1, r.right, r.bottom - 1, kv::canvas::Rgb(255, 255, 255));
  canvas.Line(r.right - 1, r.top, r.right - 1, r.bottom, kv::canvas::Rgb(255, 255, 255));
}

int SchemeMessageBox(HWND owner, const std::string& text, const std::string& title, UINT style) {
  // A message box can come before a scheme was applied, when the current scheme is known but no
  // skin is installed. CurrentDialogScheme has released the mutex by the time ApplyDialogScheme
  // takes it.
  if (!win::DialogSkin()) ApplyDialogScheme(CurrentDialogScheme());
  return MessageBoxA(owner, text.c_str(), title.c_str(), style);
}

}  // namespace korvel::ui
