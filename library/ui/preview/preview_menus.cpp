// The element menus' items and what each does.  Every change goes through the groups' setters,
// and packed values through PackedSettings::Fits, so no item overruns its packed field.
#include "library/ui/preview/preview_menus.h"

#include <cstdio>

#include "library/settings/fill_group_table.h"

namespace korvel::ui {
namespace {

using P = PackedSettings;
using E = PreviewElement;

// Builders for the table's rows.
MenuItem Radio(std::string text, int setting, int value, int redraw) {
  // Items built here that share a setting form one choice, each carrying its own value.
  // ElementMenu checks the item whose value equals the stored one, so a stored value that no item
  // carries leaves the whole set unchecked.
  MenuItem m;
  m.text = std::move(text);
  m.action = MenuAction::kSetPacked;
  m.setting = setting;
  m.value = value;
  m.redraw = redraw;
  m.radio = true;
  return m;
}
// No value is set, because ApplyMenuItem works out the new one from what is stored: zero becomes
// 1, and a nonzero value becomes 0.
MenuItem Toggle(std::string text, int setting, int redraw) {
  MenuItem m;
  m.text = std::move(text);
  m.action = MenuAction::kTogglePacked;
  m.setting = setting;
  m.redraw = redraw;
  m.check = true;
  return m;
}
// The mask travels in the value field, where ElementMenu ANDs it with the stored number for the
// check mark and ApplyMenuItem XORs it in. With 5 stored, an item of mask 4 shows checked, and
// choosing it stores 1 and leaves the other bits alone.
MenuItem Bit(std::string text, int setting, int mask, int redraw) {
  MenuItem m = Toggle(std::move(text), setting, redraw);
  m.action = MenuAction::kFlipBit;
  m.value = mask;
  return m;
}
// The action decides which group the setting indexes: fonts for kFont, colors for kColour, texts
// for kText, images for kDecoration. The same number therefore means different things under
// different actions, and the two must be changed together.
MenuItem Command(std::string text, MenuAction action, int setting, int redraw) {
  MenuItem m;
  m.text = std::move(text);
  m.action = action;
  m.setting = setting;
  m.redraw = redraw;
  return m;
}
MenuItem Edit(std::string text, MenuAction action, int setting) {
  MenuItem m = Command(std::move(text), action, setting, 0);
  m.inEdit = true;
  // A pasted font can change a text's size, and so the places of what follows it.
  if (action == MenuAction::kPasteFont) m.redraw = kRelayout;
  return m;
}

// The pattern must hold exactly one %s and no other conversion, since one string is all that is
// passed. The result is cut at 159 characters plus the terminator, so a long button text shortens
// the label but cannot overrun the buffer. A percent sign inside the value is harmless, as the
// value is never used as the pattern.
std::string Format(const char* pattern, const std::string& value) {
  char text[160];
  std::snprintf(text, sizeof text, pattern, value.c_str());
  return text;
}

// The copy and paste pair of a font and of a fill, worded alike.
void FontPair(std::vector<MenuItem>& items, const std::string& name, int font) {
  items.push_back(Edit("Copy " + name, MenuAction::kCopyFont, font));
  items.push_back(Edit("Paste " + name, MenuAction::kPasteFont, font));
}
// The base may be an index into the color settings or one of the special bases kWeekdayFill and
// kNoteBackground. LoadFill and StoreFill tell these apart, so the items need no case of their
// own.
void FillPair(std::vector<MenuItem>& items, const std::string& name, int base) {
  items.push_back(Edit("Copy " + name, MenuAction::kCopyFill, base));
  items.push_back(Edit("Paste " + name, MenuAction::kPasteFill, base));
}

// The matte, the weekday names and the week numbers all offer these rows over the one FrameStyle
// setting, so a choice made from one menu shows in the other two. Value 2 is also what ElementMenu
// tests before it enables the matte fill item.
void MatteItems(std::vector<MenuItem>& items) {
  items.push_back(Radio("&No background matte", P::FrameStyle, 0, 0));
  items.push_back(Radio("&Outline background matte", P::FrameStyle, 1, 0));
  items.push_back(Radio("&Filled background matte", P::FrameStyle, 2, 0));
}

// Serves the tile kinds other than today's, whose menu names FontSettings::TodayDate directly. The
// default answers for the empty tile. Keep the cases in step with TileKindName, which supplies the
// wording for the font chosen here.
int TileFont(E element) {
  switch (element) {
    case E::kEventTile: return FontSettings::EventDate;
    case E::kNoteTile: return FontSettings::NoteDate;
    case E::kEventNoteTile: return FontSettings::BothDate;
    case E::kUnusedTile: return FontSettings::UnusedDate;
    default: return FontSettings::DateNumber;
  }
}
const char* TileKindName(E element) {
  switch (element) {
    case E::kEventTile: return "event";
    case E::kNoteTile: return "note";
    case E::kEventNoteTile: return "event/note";
    case E::kUnusedTile: return "unused";
    default: return "empty";
  }
}

// The day-tile items that today's tile shares: weekday colour, grid colour and anchors.
void SharedTileItems(std::vector<MenuItem>& items, const MenuTarget& t) {
  // The pattern's second s makes the plural, so "Monday" gives "Set default color for Mondays...".
  // kWeekdayFill does not say which weekday is meant; that comes from the target when the item is
  // applied, so the same target must be passed to ElementMenu and ApplyMenuItem.
  items.push_back(Command(Format("Set default color for %ss...", t.weekdayName), MenuAction::kFill, kWeekdayFill, 1));
  items.push_back(Command("Set calendar grid color...", MenuAction::kColour, ColorSettings::Grid, 1));
  // The -1 says that no setting stands behind the item, and ElementMenu then skips its read of the
  // packed settings.
  items.push_back(Command("Set Anchor &Positions...", MenuAction::kAnchors, -1, 1));
}

// Returns -1 for a control that has no editable text, and Items then leaves the text row out of
// the menu.
int ButtonText(int control) {
  switch (control) {
    case kButtonClose: return TextSettings::CloseText;
    case kButtonUser: return TextSettings::PrintText;
    case kButtonHome: return TextSettings::HomeText;
    default: return -1;
  }
}

// Builds the rows for one element without their state: checked and enabled are filled in
// afterwards by ElementMenu. The settings are read only to quote a button's present text in its
// label. An element with no case here yields an empty list, and its menu then holds just the dock
// item.
std::vector<MenuItem> Items(const MenuTarget& t, const SettingsGroups& s) {
  std::vector<MenuItem> items;
  switch (t.element) {
    case E::kMatte:
      MatteItems(items);
      items.push_back(Command("&Set matte fill...", MenuAction::kFill, ColorSettings::Background, 0));
      FillPair(items, "matte background", ColorSettings::Background);
      break;
    case E::kButtons: {
      const char* styles[] = {"Edgeless buttons", "Thin border buttons...", "Thick border buttons...",
                              "Thin raised buttons", "Thick raised buttons"};
      // The array index is the value written to ButtonStyle, so the order of the names is the
      // stored encoding: reordering them would change what existing settings mean. Entries 1 and 2
      // end in dots because ApplyMenuItem asks for a border color before it stores them.
      for (int v = 0; v < 5; ++v) items.push_back(Radio(styles[v], P::ButtonStyle, v, 1));
      items.push_back(Radio("Transparent buttons", P::ButtonBackground, 0, 1));
      items.push_back(Radio("Filled buttons", P::ButtonBackground, 1, 1));
      items.push_back(Toggle("Pop-up buttons", P::PopupButtons, 1));
      items.push_back(Toggle("Alternate font for pop-up buttons", P::PopupAltFont, 1));
      items.push_back(Toggle("&Invert fill colors when pressed", P::InvertPressed, 1));
      items.push_back(Command("Set &button font...", MenuAction::kFont, FontSettings::ButtonText, 1));
      items.push_back(Command("Set alt pop-up font...", MenuAction::kFont, FontSettings::PopupAlt, 1));
      items.push_back(Command("Set button fill...", MenuAction::kFill, ColorSettings::ButtonFace, 1));
      // The index is tested before it is used, because -1 from ButtonText must not reach the
      // texts.
      if (const int text = ButtonText(t.control); text >= 0)
        items.push_back(Command(Format("Set text for '%s' button", s.texts.Get(text)), MenuAction::kText, text, 1));
      FontPair(items, "button font", FontSettings::ButtonText);
      FontPair(items, "alt pop-up font", FontSettings::PopupAlt);
      break;
    }
    case E::kLogo:
      items.push_back(Toggle("&Outline logo", P::MinimalLogo, 3));
      break;
    case E::kEventLines:
    case E::kTodayHeader:
    case E::kTomorrowHeader:
    case E::kOtherHeader:
    case E::kPastHeader: {
      items.push_back(Toggle("Extra &space before headers", P::EventSpacing, 5));
      items.push_back(Command("Bullet icon...", MenuAction::kBulletIcon, ImageSettings::BulletIcon, 5));
      items.push_back(Command("Bullet character...", MenuAction::kBulletChar, P::BulletChar, 5));
      items.push_back(Command("No bullet", MenuAction::kNoBullet, P::BulletChar, 5));
      // The five elements of this case differ only in their font, so this table holds the label,
      // the copy and paste wording and the font index of each. An element added to the case labels
      // but not here would silently get no font rows.
      struct Font {
        E element;
        const char* item;
        const char* name;
        int font;
      };
      const Font fonts[] = {{E::kEventLines, "Set events &font...", "events font", FontSettings::Events},
                            {E::kTodayHeader, "Set today header &font...", "today header font", FontSettings::EventHeader},
                            {E::kTomorrowHeader, "Set tomorrow header &font...", "tomorrow header font",
                             FontSettings::TomorrowHeader},
                            {E::kOtherHeader, "Set other header &font...", "other header font", FontSettings::OtherHeader},
                            {E::kPastHeader, "Set past header &font...", "past header font", FontSettings::PastHeader}};
      for (const Font& f : fonts) {
        if (f.element != t.element) continue;
        items.push_back(Command(f.item, MenuAction::kFont, f.font, kRelayout));
        FontPair(items, f.name, f.font);
      }
      items.push_back(Command("Set events &background...", MenuAction::kFill, ColorSettings::EventBack, 5));
      FillPair(items, "events background", ColorSettings::EventBack);
      break;
    }
    case E::kEmptyTile:
    case E::kUnusedTile:
    case E::kEventTile:
    case E::kNoteTile:
    case E::kEventNoteTile: {
      items.push_back(Radio("&Flat day tiles", P::ThreeDTiles, 0, 1));
      items.push_back(Radio("&Thin 3D day tile borders", P::ThreeDTiles, 1, 1));
      items.push_back(Radio("T&hick 3D day tile borders", P::ThreeDTiles, 2, 1));
      items.push_back(Radio("R&aised 3D day tile borders", P::ThreeDTiles, 3, 1));
      items.push_back(Toggle("&Raised border around all", P::OuterEdge, 1));
      items.push_back(Toggle("&Show all day tiles", P::ShowAllTiles, kRelayout));
      // The three moon items share one setting as separate bits, so they switch independently: a
      // stored 6 shows the full and quarter moons checked and the new moons unchecked.
      items.push_back(Bit("Show full &moons", P::MoonPhases, 4, 1));
      items.push_back(Bit("Show &quarter moons", P::MoonPhases, 2, 1));
      items.push_back(Bit("Show &new moons", P::MoonPhases, 1, 1));
      const std::string kind = TileKindName(t.element);
      items.push_back(Command(Format("Set %s date number font...", kind), MenuAction::kFont, TileFont(t.element), 1));
      items.push_back(Command("Set unused day tile color...", MenuAction::kFill, ColorSettings::UnusedTile, 1));
      SharedTileItems(items, t);
      FontPair(items, Format("%s date number font", kind), TileFont(t.element));
      // The unused tile has a fill of its own, while the other tiles in this case take the fill of
      // their weekday. Pasting onto an event tile therefore recolors that weekday's default and
      // not just the one tile.
      FillPair(items, Format("tile background for %ss", t.weekdayName),
               t.element == E::kUnusedTile ? ColorSettings::UnusedTile : kWeekdayFill);
      break;
    }
    case E::kTodayTile:
      items.push_back(Radio("&No today tile font or background change", P::TodayTileStyle, 0, 1));
      items.push_back(Radio("Override today tile &font", P::TodayTileStyle, 1, 1));
      items.push_back(Radio("Override today tile &background", P::TodayTileStyle, 2, 1));
      items.push_back(Radio("&Override today tile font and background", P::TodayTileStyle, 3, 1));
      items.push_back(Toggle("&Thick today tile border", P::ThickTodayBorder, 1));
      items.push_back(Command("Set today tile font...", MenuAction::kFont, FontSettings::TodayDate, 1));
      items.push_back(Command("Set today tile background...", MenuAction::kFill, ColorSettings::TodayTile, 1));
      items.push_back(Command("Set today tile border color...", MenuAction::kColour, 41, 1));
      SharedTileItems(items, t);
      FontPair(items, "today tile font", FontSettings::TodayDate);
      FillPair(items, "today tile background", ColorSettings::TodayTile);
      break;
    case E::kLeftDecoration:
    case E::kRightDecoration:
      items.push_back(Toggle("Show &Decorations", P::Decorations, kRelayout));
      items.push_back(Command("Select &left decoration...", MenuAction::kDecoration, ImageSettings::LeftDecorIcon, 0));
      items.push_back(Command("Select &right decoration...", MenuAction::kDecoration, ImageSettings::RightDecorIcon, 0));
      break;
    case E::kClock:
      items.push_back(Toggle("&Show clock", P::ShowClock, kRelayout));
      items.push_back(Radio("&No clock frame", P::ClockFrame, 0, kClockButton));
      items.push_back(Radio("&Outline clock frame", P::ClockFrame, 1, kClockButton));
      items.push_back(Radio("&Filled clock frame", P::ClockFrame, 2, kClockButton));
      items.push_back(Command("Set &clock font...", MenuAction::kFont, FontSettings::ClockText, kRelayout));
      items.push_back(Command("Set clock &background...", MenuAction::kFill, 24, kClockButton));
      FontPair(items, "clock font", FontSettings::ClockText);
      FillPair(items, "clock background", 24);
      break;
    case E::kWeekdayNames:
      MatteItems(items);
      items.push_back(Command("Set &weekday font...", MenuAction::kFont, FontSettings::WeekdayName, 0));
      items.push_back(Command("&Set matte background...", MenuAction::kFill, ColorSettings::Background, 0));
      items.push_back(Radio("&1-letter abbreviation", P::WeekdayNames, 0, 0));
      items.push_back(Radio("&3-letter abbreviation", P::WeekdayNames, 1, 0));
      items.push_back(Radio("F&ull name", P::WeekdayNames, 2, 0));
      FontPair(items, "weekday font", FontSettings::WeekdayName);
      FillPair(items, "matte background", ColorSettings::Background);
      break;
    case E::kWeekNumbers:
      MatteItems(items);
      items.push_back(Command("Set &week number font...", MenuAction::kFont, FontSettings::WeekNumber, 0));
      items.push_back(Command("&Set matte fill...", MenuAction::kFill, ColorSettings::Background, 0));
      items.push_back(Toggle("&Week numbers", P::WeekNumbers, kRelayout));
      FontPair(items, "week number font", FontSettings::WeekNumber);
      FillPair(items, "matte background", ColorSettings::Background);
      break;
    case E::kInfoLines:
    case E::kInfoHeader: {
      const char* separators[] = {"&No separators", "Separate with &blank lines", "Separate with &solid lines",
                                  "Separate with &dashed lines", "&Fancy separators"};
      // As with the button styles, the position in the array is the stored value, so new
      // separators belong at the end, with the loop bound raised to match.
      for (int v = 0; v < 5; ++v) items.push_back(Radio(separators[v], P::InfoSeparators, v, 5));
      if (t.element == E::kInfoLines) {
        items.push_back(Command("Set &info font...", MenuAction::kFont, FontSettings::Information, 5));
        FontPair(items, "info font", FontSettings::Information);
      } else {
        items.push_back(Command("Set &info header font...", MenuAction::kFont, FontSettings::InfoHeader, 5));
        FontPair(items, "info header font", FontSettings::InfoHeader);
      }
      items.push_back(Command("Set info back&ground...", MenuAction::kFill, ColorSettings::InfoBack, 5));
      FillPair(items, "info background", ColorSettings::InfoBack);
      break;
    }
    case E::kWindowBackground:
      items.push_back(Command("&Set window background...", MenuAction::kFill, ColorSettings::DialogBack, 0));
      items.push_back(Radio("&Vertical layout", P::AltLayout, 0, kRelayout));
      items.push_back(Radio("&Horizontal layout", P::AltLayout, 1, kRelayout));
      items.push_back(Radio("Heav&y 3D edges", P::EdgeStyle, 0, 0));
      items.push_back(Radio("&Light 3D edges", P::EdgeStyle, 1, 0));
      // ApplyMenuItem asks for the edge color before it stores this value, and cancelling that
      // dialog keeps the old edge style.
      items.push_back(Radio("&Flat edges...", P::EdgeStyle, 2, 0));
      FillPair(items, "window background", ColorSettings::DialogBack);
      break;
    case E::kTabFrame:
    case E::kAllEventsTab:
    case E::kInfoTab:
    case E::kNoteTab: {
      items.push_back(Radio("&Outline tab frame", P::TabFrame, 0, 0));
      items.push_back(Radio("&Filled tab frame", P::TabFrame, 1, 0));
      items.push_back(Command("Set &tab font...", MenuAction::kFont, FontSettings::TabText, kRelayout));
      items.push_back(Command("&Set tab frame background...", MenuAction::kFill, 64, 0));
      // The three named tabs each offer their own text, while the frame itself offers none. The
      // rest of the menu is common to all four elements.
      if (t.element == E::kAllEventsTab)
        items.push_back(Command("Set &text for 'all events' list", MenuAction::kText, TextSettings::AllEventsText, kRelayout));
      if (t.element == E::kNoteTab)
        items.push_back(Command("Set &text for 'note' tab", MenuAction::kText, TextSettings::NotesTabText, kRelayout));
      if (t.element == E::kInfoTab)
        items.push_back(Command("Set &text for 'info' tab", MenuAction::kText, TextSettings::InfoTabText, kRelayout));
      FontPair(items, "tab font", FontSettings::TabText);
      FillPair(items, "tab frame background", 64);
      break;
    }
    case E::kTooltip:
      items.push_back(Command("Set tooltip &font...", MenuAction::kFont, FontSettings::Tooltips, kRelayout));
      items.push_back(Command("Set tooltip &background...", MenuAction::kFill, ColorSettings::TooltipBack, 0));
      FontPair(items, "tooltip font", FontSettings::Tooltips);
      FillPair(items, "tooltip background", ColorSettings::TooltipBack);
      break;
    case E::kMonthName:
      items.push_back(Command("&Set month name font...", MenuAction::kFont, FontSettings::MonthName, kMonthTitle));
      FontPair(items, "month name font", FontSettings::MonthName);
      // The month name has no fill of its own: this pair copies and pastes the window background,
      // the same setting that the kWindowBackground menu edits.
      FillPair(items, "window background", ColorSettings::DialogBack);
      break;
    case E::kNoteText:
    case E::kNoteHeader:
      if (t.element == E::kNoteText) {
        items.push_back(Command("Set note &font...", MenuAction::kFont, FontSettings::Notes, 5));
        FontPair(items, "note font", FontSettings::Notes);
      } else {
        items.push_back(Command("Set note header &font...", MenuAction::kFont, FontSettings::NoteHeader, kRelayout));
        FontPair(items, "note header font", FontSettings::NoteHeader);
      }
      // The note background is a single color, so it is edited through the color dialog and not
      // the fill dialog. The copy and paste pair still works because LoadFill and StoreFill
      // convert between that color and a fill.
      items.push_back(Command("Set note &background...", MenuAction::kColour, kNoteBackground, 5));
      FillPair(items, "note background", kNoteBackground);
      break;
    case E::kScrollBar:
      items.push_back(Toggle("Window-&color scroll bar", P::WindowColorScrollbar, 4));
      items.push_back(Radio("&Black scroll bar arrows", P::ScrollArrows, 0, 4));
      items.push_back(Radio("&White scroll bar arrows", P::ScrollArrows, 1, 4));
      break;
    default:
      break;
  }
  return items;
}

// The fonts whose offsets a paste clears (their places are the lines' own, not the copied one's).
bool PasteClearsOffsets(int font) {
  // Fonts not listed, such as the clock, tab and month name fonts, take the copied offsets along
  // with the rest. A new font that should keep its place clear of a pasted offset has to be added
  // here.
  switch (font) {
    case FontSettings::Events:
    case FontSettings::EventHeader:
    case FontSettings::TomorrowHeader:
    case FontSettings::OtherHeader:
    case FontSettings::PastHeader:
    case FontSettings::WeekdayName:
    case FontSettings::WeekNumber:
    case FontSettings::Information:
    case FontSettings::InfoHeader:
    case FontSettings::Tooltips:
    case FontSettings::Notes:
    case FontSettings::NoteHeader:
      return true;
    default:
      return false;
  }
}

// Reads the fill behind a base for the dialogs, the clipboard and ElementBackground. The two
// special bases must be tested first, since neither goes through the general loader that the other
// bases use.
BackgroundFill LoadFill(int base, const MenuTarget& t, const SettingsGroups& s) {
  if (base == kWeekdayFill) return WeekdayFill(s.weekdayColors, t.weekday);
  if (base == kNoteBackground) {
    BackgroundFill f;
    f.valid = true;
    // All four corners get the one stored color, which makes a plain fill that can be pasted onto
    // an element that takes four corners.
    f.corners.fill(s.colors.Get(kNoteBackground));
    return f;
  }
  return LoadFillFromSettings(base, s.colors, s.packed, s.images);
}

// The counterpart of LoadFill, and it must treat the same bases as special. What the destination
// cannot hold is dropped: a weekday keeps the four corner colors and nothing else of the fill.
void StoreFill(int base, const MenuTarget& t, const BackgroundFill& fill, SettingsGroups& s) {
  if (base == kWeekdayFill) {
    for (int c = 0; c < 4; ++c)
      s.weekdayColors.Set(WeekdayColors::Entry(c, t.weekday), fill.corners[static_cast<size_t>(c)]);
  } else if (base == kNoteBackground) {
    // Only the first corner survives, so pasting a fill with four different corners here gives a
    // plain background in the color of corner 0.
    s.colors.Set(kNoteBackground, fill.corners[0]);
  } else {
    StoreFillToSettings(base, fill, s.colors, s.packed, s.images);
  }
}

// A value too large for its field is refused and nothing is stored. ApplyMenuItem passes the false
// on as changed, so a refused choice reads as no change.
bool SetPacked(SettingsGroups& s, int field, int value) {
  if (!PackedSettings::Fits(field, value)) return false;
  s.packed.Set(field, value);
  return true;
}

}  // namespace

// One clipboard serves every caller. It is created on the first call and lasts until the program
// ends, so a font or fill copied from one menu can still be pasted from another opened later.
PreviewClipboard& ThePreviewClipboard() {
  static PreviewClipboard clipboard;
  return clipboard;
}

// Takes the rows from Items and sets their state from the settings and the clipboard as they stand
// at this moment. The result is a snapshot, so the menu has to be built anew after a change for
// its marks to be right.
std::vector<MenuItem> ElementMenu(const MenuTarget& t, const SettingsGroups& s, const PreviewClipboard& clipboard) {
  std::vector<MenuItem> items = Items(t, s);
  for (MenuItem& m : items) {
    // This number means something only for the three packed actions tested below. For the others
    // the setting indexes a different group, and the number goes unused.
    const int current = m.setting >= 0 ? s.packed.Get(m.setting) : 0;
    if (m.action == MenuAction::kSetPacked) m.checked = current == m.value;
    if (m.action == MenuAction::kTogglePacked) m.checked = current != 0;
    if (m.action == MenuAction::kFlipBit) m.checked = (current & m.value) != 0;
    // Pasting is offered only once something of the same kind has been copied; a copied font does
    // not enable the fill items.
    if (m.action == MenuAction::kPasteFont) m.enabled = clipboard.hasFont;
    if (m.action == MenuAction::kPasteFill) m.enabled = clipboard.hasFill;
    if (m.action == MenuAction::kAnchors) m.enabled = false;  // the anchor dialog belongs to the options sheet
    // These two rules find their items by exact label, ampersand and dots included. Rewording a
    // label in Items without changing it here would leave that item enabled at all times, with no
    // error to show for it.
    if (m.text == "&Set matte fill...") m.enabled = s.packed.Get(P::FrameStyle) == 2;
    if (m.text == "Alternate font for pop-up buttons") m.enabled = s.packed.Get(P::PopupButtons) != 0;
  }
  // Added after the loop, so the state rules never touch it, and it comes last in the menu of each
  // element.
  MenuItem dock = Command(t.docked ? "&Undock preview" : "&Dock preview", MenuAction::kDock, -1, 0);
  items.push_back(dock);
  return items;
}

// Gives the fill that is handed to the font dialog along with the font. The bases here should
// match those that Items offers for the same element, such as 24 for the clock and 64 for the
// tabs. Elements without a case, among them the buttons and the month name, get the window
// background.
BackgroundFill ElementBackground(const MenuTarget& t, const SettingsGroups& s) {
  switch (t.element) {
    case E::kEventLines:
    case E::kTodayHeader:
    case E::kTomorrowHeader:
    case E::kOtherHeader:
    case E::kPastHeader:
      return LoadFill(ColorSettings::EventBack, t, s);
    case E::kInfoLines:
    case E::kInfoHeader:
      return LoadFill(ColorSettings::InfoBack, t, s);
    case E::kNoteText:
    case E::kNoteHeader:
      return LoadFill(kNoteBackground, t, s);
    case E::kTooltip: return LoadFill(ColorSettings::TooltipBack, t, s);
    case E::kClock: return LoadFill(24, t, s);
    case E::kWeekdayNames:
    case E::kWeekNumbers:
    case E::kMatte:
      return LoadFill(ColorSettings::Background, t, s);
    case E::kUnusedTile: return LoadFill(ColorSettings::UnusedTile, t, s);
    case E::kTodayTile:
    case E::kEmptyTile:
    case E::kEventTile:
    case E::kNoteTile:
    case E::kEventNoteTile:
      return LoadFill(kWeekdayFill, t, s);
    case E::kTabFrame:
    case E::kAllEventsTab:
    case E::kInfoTab:
    case E::kNoteTab:
      return LoadFill(64, t, s);
    default:
      return LoadFill(ColorSettings::DialogBack, t, s);
  }
}

// Carries out one item, asking through the dialogs where a choice is needed. Dialogs work on local
// copies, and the settings are written after they accept, so cancelling leaves the setting as it
// was. The result's redraw is filled in even when nothing happened; changed is what tells the
// caller that a setting was stored.
MenuResult ApplyMenuItem(const MenuItem& m, const MenuTarget& t, SettingsGroups& s, PreviewClipboard& clipboard,
                         PreviewDialogs& dialogs) {
  MenuResult r;
  r.redraw = m.redraw;
  if (!m.enabled) return r;
  switch (m.action) {
    case MenuAction::kSetPacked: {
      // The border color is asked for before the style is stored, so that cancelling abandons
      // both. The numbers 1 and 2 are the positions of the two border styles in the list that
      // Items builds.
      if (m.setting == P::ButtonStyle && (m.value == 1 || m.value == 2)) {
        ColorRef border = s.colors.Get(96);
        if (!dialogs.Colour(border)) return r;
        s.colors.Set(96, border);
      }
      if (m.setting == P::EdgeStyle && m.value == 2) {
        ColorRef edge = s.colors.Get(97);
        if (!dialogs.Colour(edge)) return r;
        s.colors.Set(97, edge);
      }
      if (m.setting == P::ButtonStyle && m.value == 0 && s.packed.Get(P::ButtonBackground) != 1)
        s.packed.Set(P::PopupButtons, 0);  // edgeless and transparent: nothing would show a pop-up
      r.changed = SetPacked(s, m.setting, m.value);
      break;
    }
    case MenuAction::kTogglePacked:
      r.changed = SetPacked(s, m.setting, s.packed.Get(m.setting) != 0 ? 0 : 1);
      // Turning pop-up buttons off also clears their alternate font. ElementMenu disables that
      // item while pop-up buttons are off, so a leftover setting could not be cleared from the
      // menu.
      if (m.setting == P::PopupButtons && s.packed.Get(P::PopupButtons) == 0) s.packed.Set(P::PopupAltFont, 0);
      break;
    case MenuAction::kFlipBit:
      r.changed = SetPacked(s, m.setting, s.packed.Get(m.setting) ^ m.value);
      break;
    case MenuAction::kFont: {
      FontSpec font = s.fonts.Get(m.setting);
      // The background is read from the target element and not from the font, so the same font
      // index could be shown over different fills.
      if (!dialogs.Font(font, ElementBackground(t, s))) return r;
      s.fonts.Set(m.setting, font);
      r.changed = true;
      break;
    }
    case MenuAction::kFill: {
      BackgroundFill fill = LoadFill(m.setting, t, s);
      // The sign is tested first, which keeps a negative base away from the table lookup. A group
      // whose imageSetting is below zero has no place to store an image, so the dialog is told not
      // to offer one.
      const bool imageAllowed = m.setting >= 0 && FillGroupTable::Lookup(m.setting).imageSetting >= 0;
      if (!dialogs.Fill(fill, imageAllowed)) return r;
      StoreFill(m.setting, t, fill, s);
      r.changed = true;
      break;
    }
    case MenuAction::kColour: {
      ColorRef colour = s.colors.Get(m.setting);
      if (!dialogs.Colour(colour)) return r;
      s.colors.Set(m.setting, colour);
      r.changed = true;
      break;
    }
    case MenuAction::kText: {
      std::string text = s.texts.Get(m.setting);
      // This relies on the order of the text indexes: the button texts must not come after
      // HomeText, and the three tab texts must. The prompt below falls through to the 'info'
      // wording, so a further tab text would need its own branch.
      const bool button = m.setting <= TextSettings::HomeText;
      const char* prompt = button                                       ? "Enter button text:"
                           : m.setting == TextSettings::AllEventsText   ? "Enter 'all events' list name:"
                           : m.setting == TextSettings::NotesTabText    ? "Enter 'note' tab text:"
                                                                        : "Enter 'info' tab text:";
      if (!dialogs.Text(button ? "Korvel - Button Text" : "Korvel - Tab Text", prompt, text)) return r;
      // Caps the stored text at 255 bytes, so an entry of 300 keeps its first 255.
      if (text.size() > 255) text.resize(255);
      s.texts.Set(m.setting, text);
      r.changed = true;
      break;
    }
    case MenuAction::kBulletIcon: {
      std::string path = s.images.Get(ImageSettings::BulletIcon);
      if (!dialogs.BulletIcon(path)) return r;
      s.images.Set(ImageSettings::BulletIcon, path);
      // An icon and a character exclude each other as the bullet. Choosing an icon resets the icon
      // index, which belonged to the previous file, and clears the character; choosing a character
      // clears the icon in the same way, and kNoBullet clears both.
      s.packed.Set(P::BulletIconIndex, 0);
      s.packed.Set(P::BulletChar, 0);
      r.changed = true;
      break;
    }
    case MenuAction::kBulletChar: {
      int character = s.packed.Get(P::BulletChar);
      if (!dialogs.Character(character, s.fonts.Get(FontSettings::Events))) return r;
      // The check comes before the first write, so a character that does not fit leaves the
      // present icon or character in place.
      if (!PackedSettings::Fits(P::BulletChar, character)) return r;
      s.packed.Set(P::BulletChar, character);
      s.images.Set(ImageSettings::BulletIcon, "");
      s.packed.Set(P::BulletIconIndex, 0);
      r.changed = true;
      break;
    }
    case MenuAction::kNoBullet:
      s.packed.Set(P::BulletChar, 0);
      s.images.Set(ImageSettings::BulletIcon, "");
      s.packed.Set(P::BulletIconIndex, 0);
      r.changed = true;
      break;
    case MenuAction::kDecoration: {
      std::string path = s.images.Get(m.setting);
      if (!dialogs.IconFile(path)) return r;
      s.images.Set(m.setting, path);
      r.changed = true;
      break;
    }
    case MenuAction::kAnchors:
      r.changed = dialogs.Anchors(s);
      break;
    case MenuAction::kCopyFont:
      // The whole font is copied, offsets and shadow included. What does not suit the destination
      // is adjusted on pasting, because only then is the destination known.
      clipboard.font = s.fonts.Get(m.setting);
      clipboard.hasFont = true;
      break;
    case MenuAction::kPasteFont: {
      if (!clipboard.hasFont) return r;
      FontSpec font = clipboard.font;
      const FontSpec& target = s.fonts.Get(m.setting);
      // A font marked as offering no shadow keeps that mark, whatever shadow the copied font has.
      // The target has to be read before the Set below replaces it.
      if (target.shadow == kShadowNotOffered) font.shadow = kShadowNotOffered;
      if (PasteClearsOffsets(m.setting)) font.offsetX = font.offsetY = 0;
      s.fonts.Set(m.setting, font);
      r.changed = true;
      break;
    }
    case MenuAction::kCopyFill:
      // Copying touches only the clipboard, so changed stays false. The fill is read now, and a
      // later edit of the source does not alter what will be pasted.
      clipboard.fill = LoadFill(m.setting, t, s);
      clipboard.hasFill = true;
      break;
    case MenuAction::kPasteFill:
      if (!clipboard.hasFill) return r;
      // The weekday comes from the element pasted onto, so a fill copied from a Monday tile and
      // pasted on a Tuesday tile sets Tuesday's colors.
      StoreFill(m.setting, t, clipboard.fill, s);
      r.changed = true;
      break;
    case MenuAction::kDock:
      // Docking is only requested here, through the result; no setting is written, and acting on
      // the request is left to the caller.
      r.dock = true;
      break;
  }
  return r;
}

}  // namespace korvel::ui
