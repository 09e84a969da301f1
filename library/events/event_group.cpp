/*
 * Converts event groups to and from their fixed-column text line, and finds groups and free ids in
 * a table the caller owns. FormatGroupLine refuses values that would break the columns, whereas
 * ReadGroupLine cuts or clamps several of them and goes on. Both walk the columns in the same
 * order, so a change to one needs the same change in the other. ProgramFolder yields a folder in
 * the form that the icon path shortening expects.
 */
#include "library/events/event_group.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>

#include "library/events/file_columns.h"

namespace {

// Line ends and NUL bytes (which end a text) cannot be written inside a line.
bool HasLineBreak(const std::string& text) { return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

// Any nonzero value becomes 1, because a value such as 10 would take two digits and shift the
// columns after it.
int Flag(int value) { return value ? 1 : 0; }

// Texts end at a NUL byte.  A carriage return inside a line would not survive the next read
// (lines lose a final "\r"), and the writer refuses it: the reader keeps a blank in its place.
std::string WithoutReturns(std::string text) {
  text = text.substr(0, text.find('\0'));
  for (char& c : text)
    if (c == '\r') c = ' ';
  return text;
}

int ClampOffset(long offset) {
  return static_cast<int>(std::clamp<long>(offset, -c_EventGroup::kOffsetLimit, c_EventGroup::kOffsetLimit));
}

std::string RelativeToFolder(const std::string& path, const std::string& folder) {
  // Also leaves a path alone when nothing would remain after the folder and its separator.
  if (folder.empty() || path.size() <= folder.size() + 1) return path;
  if (path.compare(0, folder.size(), folder) != 0) return path;
  char separator = path[folder.size()];
  // Without this test "/opt/apple/x.ico" would count as lying inside "/opt/app". The folder must
  // therefore come without a trailing separator.
  if (separator != '/' && separator != '\\') return path;
  return path.substr(folder.size() + 1);
}

}  // namespace

bool IsWritableGroupName(const std::string& name) {
  return name.size() <= static_cast<size_t>(c_EventGroup::kNameMax) && !HasLineBreak(name);
}

bool FormatGroupLine(const c_EventGroup& g, const std::string& programFolder, std::string* out) {
  // Shortened before the checks, so the length limit applies to the path as written.
  const std::string icon = RelativeToFolder(g.iconPath, programFolder);
  // The font has no length column and ends at "<>", so it may not contain that pair; the name is
  // counted and may. On refusal the output string is left untouched.
  if (!IsWritableGroupName(g.name) || g.symbolText.size() > static_cast<size_t>(c_EventGroup::kSymbolMax) ||
      g.id < 0 || g.id > c_EventGroup::kIdMax || g.symbolX <= -100 || g.symbolX >= 100 || g.symbolY <= -100 ||
      g.symbolY >= 100 || icon.size() > static_cast<size_t>(c_EventGroup::kIconPathMax) || g.iconIndex < 0 ||
      g.iconIndex > c_EventGroup::kIconIndexMax || HasLineBreak(g.symbolFont) ||
      g.symbolFont.find("<>") != std::string::npos || HasLineBreak(icon))
    return false;
  char buffer[128];
  // The sign takes one of the three offset columns: 5 is written "+05" and -12 as "-12", which is
  // why 100 is refused. The masks keep each colour to six digits.
  std::snprintf(buffer, sizeof buffer, "%04x%1d%06x%1d%+03d%+03d000000%02d%02d", static_cast<unsigned>(g.id),
                Flag(g.useColour), g.colour1 & 0xFFFFFFu, Flag(g.useSymbol), g.symbolX, g.symbolY,
                static_cast<int>(g.symbolText.size()), static_cast<int>(g.name.size()));
  std::string line = buffer;
  // Unsigned, because a negative char would be widened and printed as eight hexadecimal digits
  // instead of two.
  for (unsigned char c : g.symbolText) {
    std::snprintf(buffer, sizeof buffer, "%02x", c);
    line += buffer;
  }
  line += g.name;
  line += g.symbolFont;
  std::snprintf(buffer, sizeof buffer, "<>00%06x%06x%06x%01d%03d", g.colour2 & 0xFFFFFFu, g.colour3 & 0xFFFFFFu,
                g.colour4 & 0xFFFFFFu, Flag(g.groupAlarm), static_cast<int>(icon.size()));
  line += buffer;
  line += icon;
  std::snprintf(buffer, sizeof buffer, "%03x%1d%1d", static_cast<unsigned>(g.iconIndex), Flag(g.useIconInList),
                Flag(g.symbolIsIcon));
  line += buffer;
  *out = std::move(line);
  return true;
}

bool ReadGroupLine(const std::string& raw, c_EventGroup* out) {
  using korvel::events::Columns;
  const std::string line = korvel::events::WithoutLineEnd(raw);
  // The sum of the leading columns: 4 + 1 + 6 + 1 + 3 + 3 + 6 + 2 + 2.
  constexpr size_t kPrefix = 28;
  if (line.size() < kPrefix) return false;
  Columns c(line);
  long id, useColour, colour1, useSymbol, x, y, ignored, symbolLength, nameLength;
  // Each call takes the next columns, so the order is the line's layout. The variables have no
  // initial values and may be read only once the whole chain has succeeded.
  if (!c.Number(4, 16, &id) || !c.Number(1, 10, &useColour) || !c.Number(6, 16, &colour1) ||
      !c.Number(1, 10, &useSymbol) || !c.Number(3, 10, &x) || !c.Number(3, 10, &y) || !c.Number(6, 16, &ignored) ||
      !c.Number(2, 10, &symbolLength) || !c.Number(2, 10, &nameLength) || symbolLength < 0 || nameLength < 0)
    return false;
  c_EventGroup g;
  g.id = static_cast<int>(id);
  g.useColour = static_cast<int>(useColour);
  // All four corners start equal; the part after "<>" may replace the last three.
  g.colour1 = g.colour2 = g.colour3 = g.colour4 = static_cast<uint32_t>(colour1);
  g.useSymbol = static_cast<int>(useSymbol);
  // "%3d" columns can hold 999, which no line could carry back; offsets stay within their range.
  g.symbolX = ClampOffset(x);
  g.symbolY = ClampOffset(y);
  // The symbol buffer holds kSymbolMax bytes: further claimed bytes are passed over, not kept.
  for (long i = 0; i < symbolLength; ++i) {
    // Every claimed pair is consumed even when it is not kept, or the name would start in the
    // wrong column: with a length of 12, ten bytes are stored and twelve pairs passed.
    long byte = 0;
    bool ok = c.Number(2, 16, &byte);
    if (ok && i < c_EventGroup::kSymbolMax) g.symbolText += static_cast<char>(byte);
  }
  g.name = WithoutReturns(c.Text(static_cast<size_t>(nameLength)));
  bool extended = false;
  g.symbolFont = WithoutReturns(c.Until("<>", &extended));
  if (extended) {
    long skip = 0, colour = 0, alarm = 0, pathLength = 0, index = 0, inList = 0, isIcon = 0;
    // From here a column that cannot be read keeps its default, and the line is still accepted.
    if (c.Number(2, 10, &skip)) c.Skip(skip > 0 ? static_cast<size_t>(skip) : 0);
    if (c.Number(6, 16, &colour)) g.colour2 = static_cast<uint32_t>(colour);
    if (c.Number(6, 16, &colour)) g.colour3 = static_cast<uint32_t>(colour);
    if (c.Number(6, 16, &colour)) g.colour4 = static_cast<uint32_t>(colour);
    if (c.Number(1, 10, &alarm)) g.groupAlarm = static_cast<int>(alarm);
    if (c.Number(3, 10, &pathLength) && pathLength > 0) {
      // The full claimed length is taken before cutting, so that the icon index is read from its
      // own column.
      std::string path = c.Text(static_cast<size_t>(pathLength));
      g.iconPath = WithoutReturns(path.substr(0, c_EventGroup::kIconPathMax));
    }
    if (c.Number(3, 16, &index)) g.iconIndex = static_cast<int>(index);
    if (c.Number(1, 10, &inList)) g.useIconInList = static_cast<int>(inList);
    if (c.Number(1, 10, &isIcon)) g.symbolIsIcon = static_cast<int>(isIcon);
  }
  *out = std::move(g);
  return true;
}

int NewGroupId(const c_EventGroupTable& table) {
  // Gaps are filled first: with ids 1, 2 and 4 in use the result is 3, so the id of a removed
  // group can be given out again.
  for (int id = 1;; ++id) {
    bool used = false;
    for (const auto& g : table) used = used || g.id == id;
    if (!used) return id;
  }
}

c_EventGroup* FindGroup(c_EventGroupTable& table, int id) {
  for (auto& g : table)
    if (g.id == id) return &g;
  return nullptr;
}

std::string ProgramFolder() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink adds no terminating NUL, so the text is built from the returned length. On failure
  // the empty result makes RelativeToFolder keep paths whole.
  if (n <= 0) return {};
  std::string exe(path, static_cast<size_t>(n));
  auto slash = exe.find_last_of('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}
