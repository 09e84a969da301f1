#pragma once
// Event groups: a common look (day-tile colours, a symbol or icon) and an alarm switch for the
// events that name the group's id.  The host owns the table and passes it in; the events file
// carries one group line per group.
//
//   group line: "%04x%1d%06x%1d%+03d%+03d000000%02d%02d" (id, use colour, colour 1, use symbol,
//   x and y offsets, six ignored zeros, symbol length S, name length N), the S symbol bytes as
//   two hexadecimal digits each, the N name characters, the symbol font specification, then
//   "<>", a two-digit count E of characters to skip ("00"), colours 2 to 4 ("%06x" each), the
//   group alarm ("%01d"), the icon path length P ("%03d"), the icon path, the icon index ("%03x"),
//   use icon in list and symbol is icon ("%1d" each).  Old lines end after the font.
#include <cstdint>
#include <string>
#include <vector>

struct c_EventGroup {
  // Limits of the record and of what its line can carry.
  static constexpr int kNameMax = 99;         // the name-length column has two decimal digits
  static constexpr int kSymbolMax = 10;       // bytes of the symbol text
  static constexpr int kIconPathMax = 260;    // characters of the icon path
  static constexpr int kIdMax = 0xFFFF;       // the id column has four hexadecimal digits
  static constexpr int kOffsetLimit = 30;     // symbol offsets stay within -30 .. 30
  static constexpr int kIconIndexMax = 0xFFF; // three hexadecimal digits
  static constexpr uint32_t kWhite = 0xFFFFFF;

  std::string name;        // unique among groups
  int id = 0;              // 1, 2, 3 ...; 0 means "no group" in an event
  int useColour = 0;       // colour the day tile
  int useSymbol = 0;       // draw the symbol on the day tile
  int symbolX = 0;         // pixels from the tile centre
  int symbolY = 0;
  int groupAlarm = 0;
  uint32_t colour1 = kWhite;  // the four corners of the day-tile fill, 0x00BBGGRR
  uint32_t colour2 = kWhite;
  uint32_t colour3 = kWhite;
  uint32_t colour4 = kWhite;
  std::string symbolText;  // any byte values
  std::string iconPath;    // relative to the program folder when it lies inside it
  int iconIndex = 0;
  int symbolIsIcon = 0;    // 1 draw the icon, 0 the symbol text
  int useIconInList = 0;
  std::string symbolFont;  // font specification string
};

// The group table the host owns.
using c_EventGroupTable = std::vector<c_EventGroup>;

// The events-file header counts groups in three hexadecimal digits.
inline constexpr size_t kMaxGroups = 0xFFF;

// True when the group line can carry the name: at most kNameMax bytes, no line break.  (The
// group rules require a name besides.)
bool IsWritableGroupName(const std::string& name);

// The group line (without a line end).  An icon path inside programFolder is written relative to
// it.  False when a value does not fit its column (a name of kNameMax + 1 bytes or more, a symbol
// over kSymbolMax bytes, an id outside 0 .. kIdMax, an offset of 100 or more, an icon path over
// kIconPathMax characters, an icon index over kIconIndexMax, a line break in a text).
bool FormatGroupLine(const c_EventGroup& group, const std::string& programFolder, std::string* out);

// Reads a group line (a trailing "\r" or "\n" is ignored).  A line too short for its leading
// columns is refused (false).  The symbol text and the icon path are bounded by their limits and
// the name by the line, whatever lengths the line claims; offsets are kept within -30 .. 30 and
// a carriage return inside a text becomes a blank, so that what is read can be written again.
// A line without the "<>" part gives colours 2 to 4 equal to colour 1, no icon and the three
// flags 0.
bool ReadGroupLine(const std::string& line, c_EventGroup* out);

// The smallest positive id that no group in the table uses.
int NewGroupId(const c_EventGroupTable& table);

// The group with that id, or null.
c_EventGroup* FindGroup(c_EventGroupTable& table, int id);

// The folder of the running program, where relative icon paths start.
std::string ProgramFolder();
