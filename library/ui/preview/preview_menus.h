#pragma once
// The preview's element menus as data: for each element code its items (radio, check and
// command items, each naming the setting it changes and the redraw it sends), the "Edit"
// submenu with the element's copy and paste items, and the dock item.  ApplyMenuItem carries an
// item out on the setting groups through the limited setters, asking a PreviewDialogs for
// whatever a person has to choose; a cancelled choice changes nothing.
#include <string>
#include <vector>

#include "library/settings/background_fill.h"
#include "library/settings/settings_file.h"
#include "library/ui/calendar/calendar_render.h"

namespace korvel::ui {

// The module's clipboard of the preview's copy and paste items: one font and one background.
struct PreviewClipboard {
  bool hasFill = false;
  bool hasFont = false;
  BackgroundFill fill;
  FontSpec font;
};
PreviewClipboard& ThePreviewClipboard();

enum class MenuAction : int {
  kSetPacked,      // packed setting := value
  kTogglePacked,   // packed setting := !packed setting
  kFlipBit,        // packed setting ^= value
  kFont,           // font dialog for font `setting`
  kFill,           // fill dialog for the group of base colour `setting` (kWeekdayFill: the tile's weekday)
  kColour,         // colour dialog for colour `setting`
  kText,           // text prompt for text setting `setting`
  kBulletIcon,
  kBulletChar,
  kNoBullet,
  kDecoration,     // icon file dialog for image setting `setting`
  kAnchors,
  kCopyFont,
  kPasteFont,
  kCopyFill,
  kPasteFill,
  kDock,
};

inline constexpr int kWeekdayFill = -2;     // the fill of the clicked tile's weekday
inline constexpr int kNoteBackground = 29;  // a plain colour, no fill group
inline constexpr int kRelayout = -1;        // redraw: lay everything out again, then draw all

struct MenuItem {
  std::string text;
  MenuAction action = MenuAction::kSetPacked;
  int setting = -1;
  int value = 0;
  int redraw = 0;  // the preview redraw code sent after a change, or kRelayout
  bool radio = false;
  bool check = false;
  bool inEdit = false;  // in the "Edit" submenu
  // As shown: the mark and whether it can be chosen.
  bool checked = false;
  bool enabled = true;
};

// What was clicked: the element, the control (a tile, a button) and what it shows.
struct MenuTarget {
  PreviewElement element = PreviewElement::kNothing;
  int control = 0;
  int weekday = 0;             // of a clicked tile, 0 Sunday
  std::string weekdayName;     // "Sunday"
  bool docked = true;
};

// The menu of an element, marks and enabled states filled in from the settings and clipboard.
std::vector<MenuItem> ElementMenu(const MenuTarget& target, const SettingsGroups& settings,
                                  const PreviewClipboard& clipboard);

// Whatever a person chooses for an item; each returns false when cancelled.
class PreviewDialogs {
 public:
  virtual ~PreviewDialogs() = default;
  virtual bool Font(FontSpec& font, const BackgroundFill& background) = 0;
  virtual bool Fill(BackgroundFill& fill, bool imageAllowed) = 0;
  virtual bool Colour(ColorRef& colour) = 0;
  virtual bool Text(const std::string& title, const std::string& prompt, std::string& text) = 0;
  virtual bool BulletIcon(std::string& path) = 0;
  virtual bool Character(int& character, const FontSpec& font) = 0;
  virtual bool IconFile(std::string& path) = 0;
  virtual bool Anchors(SettingsGroups& settings) = 0;
};

struct MenuResult {
  bool changed = false;  // the settings changed: send `redraw` and the page's refresh
  int redraw = 0;
  bool dock = false;     // the dock item was chosen
};

// Carries out an item; the fonts and fills of the elements are those of the menu's target.
MenuResult ApplyMenuItem(const MenuItem& item, const MenuTarget& target, SettingsGroups& settings,
                         PreviewClipboard& clipboard, PreviewDialogs& dialogs);

// The background a font of the element is drawn over (the font dialog's sample shows it).
BackgroundFill ElementBackground(const MenuTarget& target, const SettingsGroups& settings);

}  // namespace korvel::ui
