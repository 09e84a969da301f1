#pragma once
// What the options sheet's pages edit, as data: one row per bound control of the pages
// "Appearance", "Settings", "Sounds/Location/Moon", "Notes" and "E-Mail/User Buttons" (its id,
// kind, the group and index it edits, its entries or range, its enabling rule), the size and
// position elements of "Colors/Fonts" with their limits, and the rules those values keep.
// The page templates, their procedures and the tests are all built from these tables.
#include <cstdint>
#include <string>
#include <vector>

#include "library/settings/settings_file.h"

namespace korvel::ui::options {

// The pages, in sheet order.
enum Page : int {
  kPageColorsFonts = 1, kPageAppearance, kPageSettings, kPageSounds, kPageText, kPageLists,
  kPageNotes, kPageEmail, kPageThemes,
};
constexpr int kPageCount = 9;
// "Colors/Fonts" ... "Themes".
const char* PageTitle(int page);
// "DLG_OPTIONSP1" ... "DLG_OPTIONSP9".
std::string PageTemplate(int page);
// "Jmp_Options1" ... "Jmp_Options9".
std::string PageHelpTopic(int page);

enum class BindKind {
  Check,   // 0/1 into a packed field
  Bit,     // one bit (low) of a packed field
  List,    // a drop-down list: entry k stores k (no selection stores noSelection)
  Number,  // an edit with arrows, within min .. max
  Text,    // an edit of a string setting
};

enum class BindGroup { Packed, Email };

// When a control is enabled, from the packed settings and whether the host has e-mail.  A test
// compares field with value; two tests join with And or Or.
struct EnableTest {
  enum Op { None, Equals, NotEquals, AnyBit } op = None;
  int field = -1;
  int value = 0;
};
struct EnableRule {
  EnableTest first;
  EnableTest second;
  bool either = false;     // first or second (else first and second)
  bool needsEmail = false;
  bool never = false;      // stays disabled
};

struct Binding {
  int page;
  int id;
  BindKind kind;
  BindGroup group;
  int index;                 // the field (packed) or entry (e-mail)
  const char* label;         // the control's text, or the label before it
  std::vector<const char*> entries;  // List
  int min = 0, max = 0;      // Number (and Bit: min is the bit)
  EnableRule enable;
  const char* after = nullptr;  // text after a number ("event lines (vert layout)")
  int clearsWhenOff = -1;       // Check: switching it off also stores 0 here
  int noSelection = 0;          // List: what no selection stores
};

// Every bound control, page by page in layout order.
const std::vector<Binding>& Bindings();
const Binding* FindBinding(int id);
// Whether rule holds for these settings.
bool RuleHolds(const EnableRule& rule, const PackedSettings& packed, bool emailAvailable);

// A control that is no binding but whose enabling is a rule of the same kind (the sound
// controls follow "Enable sounds", the partnership list never is).
struct EnableOnly {
  int page;
  int id;
  EnableRule enable;
};
const std::vector<EnableOnly>& EnableOnlyControls();

// The label ids: a list's or number's label is id + kLabelOffset, the text after a number
// id + kAfterOffset, its arrows id + kSpinOffset.
constexpr int kLabelOffset = 50;
constexpr int kAfterOffset = 70;
constexpr int kSpinOffset = 30;

// ---- "Colors/Fonts": sizes and positions ----

struct SizeElement {
  const char* name;
  int field;
  int min, max;  // the column's limits, narrowed where the calendar needs more
};
const std::vector<SizeElement>& SizeElements();
// Whether the settings, with field set to value, keep the calendar consistent and within the
// element's limits: the day tile at least 27 (20 in the horizontal layout) and, in the vertical
// layout, DayTile x 7 + 8 + Border x 2 >= (ButtonWidth + 6) x 3 + ButtonHeight x 2.
bool SizeAccepted(const SizeElement& element, const PackedSettings& packed, int value);

enum class Arrows { All, UpDown, RightLeft };
struct PositionElement {
  const char* name;
  Arrows arrows;
  // Where the offset lives: fonts firstFont..lastFont (x and y offsets), or packed fields
  // fieldX / fieldY (-1: the element does not move that way).
  int firstFont = -1, lastFont = -1;
  int fieldX = -1, fieldY = -1;
  int min = 0, max = 0;  // packed fields' limits (fonts: kFontOffsetMin .. kFontOffsetMax)
};
const std::vector<PositionElement>& PositionElements();
// A font offset of -999 is a marker that the arrows leave alone.
constexpr int kFontOffsetMarker = -999;
constexpr int kFontOffsetMin = -998;
constexpr int kFontOffsetMax = 999;
// Moves the element by (dx, dy) pixels; false (nothing changed) when a limit stops it.
bool MovePosition(const PositionElement& element, int dx, int dy, SettingsGroups& settings);
// "o": the offsets become 0 (a font's -999 marker stays).
void ResetPosition(const PositionElement& element, SettingsGroups& settings);
// The offsets shown for the element (its first font's, or its fields').
void PositionOffsets(const PositionElement& element, const SettingsGroups& settings, int& x, int& y);

// ---- anchors ----
// "Set Anchor Positions" stores the three anchors; a changed moon anchor zeroes the moon's
// offsets, a changed date-text anchor the offsets of fonts 4 to 8.
void StoreAnchors(SettingsGroups& settings, int moon, int dateText, int groupText);

// ---- colour elements ----
enum class ColourPick { Fill, Weekday, Pair, Plain };
struct ColourElement {
  const char* name;
  ColourPick pick;
  int colour;  // the colour (fill base, first of a pair), or the weekday for Weekday
};
const std::vector<ColourElement>& ColourElements();

}  // namespace korvel::ui::options
