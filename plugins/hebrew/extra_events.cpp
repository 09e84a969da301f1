/*
 * Converts user-defined events between ExtraEvent records and fixed-column text lines, moves whole
 * lists of them to and from the settings file, and finds an event's civil dates in a given year.
 * Loading reads a count, fetches the numbered lines in turn and parses each one, falling back to
 * an older layout; saving formats the events and writes the section as one block. Nothing is kept
 * between calls, so the formatter and the parser must agree on every column position.
 */
#include "plugins/hebrew/extra_events.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/date.h"
#include "platform/profile/profile.h"
#include "plugins/hebrew/hebrew_calendar.h"

namespace korvel::hebrew {

namespace {

const char kSection[] = "ExtraEvents";

// A number in the columns [from, from + width) as a "%<width>d" conversion reads it there: blanks,
// an optional sign, then digits up to the column's end.  False when no digit is there.
bool ReadColumn(const std::string& line, size_t from, size_t width, int* value) {
  if (from + width > line.size()) return false;
  size_t i = from, end = from + width;
  while (i < end && line[i] == ' ') ++i;
  bool negative = false;
  if (i < end && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  // A failed read leaves *value alone, so the ExtraEvent field keeps its default. "+05" gives 5
  // and " -1" gives -1, but a sign with no digit after it fails.
  if (i >= end || line[i] < '0' || line[i] > '9') return false;
  long v = 0;
  while (i < end && line[i] >= '0' && line[i] <= '9') v = v * 10 + (line[i++] - '0');
  *value = static_cast<int>(negative ? -v : v);
  return true;
}

// Reads up to the first character that is not a hex digit and needs at least one: "00ff" and "ff"
// followed by two blanks both give 255.
bool ReadHexColumn(const std::string& line, size_t from, size_t width, int* value) {
  if (from + width > line.size()) return false;
  unsigned v = 0;
  size_t i = from;
  for (; i < from + width; ++i) {
    const char c = line[i];
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) break;
    v = v * 16 + static_cast<unsigned>(digit);
  }
  if (i == from) return false;
  *value = static_cast<int>(v);
  return true;
}

// The seven fields both layouts share; each that converts is stored.
int ReadCommonFields(const std::string& line, ExtraEvent* e) {
  int converted = 0;
  converted += ReadColumn(line, 0, 1, &e->use);
  converted += ReadColumn(line, 1, 2, &e->month);
  converted += ReadColumn(line, 3, 2, &e->day);
  converted += ReadColumn(line, 5, 1, &e->shift);
  converted += ReadColumn(line, 6, 3, &e->lookahead);
  // Character 9 is skipped here; ParseExtraLine tests it to tell the two layouts apart.
  converted += ReadColumn(line, 10, 5, &e->notBefore);
  converted += ReadColumn(line, 15, 5, &e->notAfter);
  return converted;
}

}  // namespace

// Use 1, month 7, day 14, shift 1, lookahead -1 and zeros elsewhere give "107141-01*" and fourteen
// zeros, then the 38-character category, so the description starts at 62. The group is masked, not
// clamped: 0x12345 is written as 2345.
std::string FormatExtraLine(const ExtraEvent& e) {
  char guid[40] = {};
  StringFromGUID2(e.category, guid, sizeof guid);
  char fixed[80];
  std::snprintf(fixed, sizeof fixed, "%1d%02d%02d%1d%+03d*%05d%05d%04x%38s",
                std::clamp(e.use, 0, 9), std::clamp(e.month, 0, 99), std::clamp(e.day, 0, 99),
                std::clamp(e.shift, 0, 9), std::clamp(e.lookahead, -99, 99),
                std::clamp(e.notBefore, 0, 99999), std::clamp(e.notAfter, 0, 99999),
                static_cast<unsigned>(e.group) & 0xFFFFu, guid);
  return std::string(fixed) + e.description.substr(0, kDescriptionMax);
}

ExtraEvent ParseExtraLine(const std::string& line) {
  ExtraEvent e;
  const int common = ReadCommonFields(line, &e);
  int group = 0;
  // The 38 category characters must hold no blank or tab, which keeps an older line with ordinary
  // description text there from being taken for the current layout.
  const bool current = common == 7 && line.size() >= 62 && line[9] == '*' &&
                       ReadHexColumn(line, 20, 4, &group) &&
                       std::none_of(line.begin() + 24, line.begin() + 62, [](char c) { return c == ' ' || c == '\t'; });
  if (current) {
    e.group = group;
    GUID id = GUID_NULL;
    // An unreadable category becomes null, but the line still counts as current and keeps its
    // group and description.
    if (CLSIDFromString(line.substr(24, 38).c_str(), &id) == S_OK) e.category = id;
    e.description = line.substr(62, kDescriptionMax);
  } else {
    e.group = 0;
    e.category = GUID_NULL;
    e.description = line.size() > 21 ? line.substr(21, kDescriptionMax) : "";
  }
  return e;
}

std::vector<ExtraEvent> LoadExtraEvents(const std::string& iniPath) {
  std::vector<ExtraEvent> events;
  // A stored -1 becomes 65535 and yields no events, while 65537 becomes 1.
  const int count = GetPrivateProfileIntA(kSection, "Count", 0, iniPath.c_str()) & 0xFFFF;
  // The low 16 bits are the count; a negative 16-bit value holds no records.
  if (count == 0 || count > 0x7FFF) return events;
  for (int k = 0; k < count; ++k) {
    char key[16];
    std::snprintf(key, sizeof key, "Extra%d", k);
    char buffer[kLineMax + 1];
    GetPrivateProfileStringA(kSection, key, "", buffer, sizeof buffer, iniPath.c_str());
    // A gap ends the list: without Extra2, an existing Extra3 is not read whatever the count says.
    if (buffer[0] == '\0') break;
    events.push_back(ParseExtraLine(buffer));
  }
  return events;
}

bool SaveExtraEvents(const std::string& iniPath, const std::vector<ExtraEvent>& events) {
  // The section as one block of "key=value" strings, each ending in a zero, then one more zero.
  std::string block = "Count=" + std::to_string(events.size());
  block.push_back('\0');
  // Keys are numbered from 0 without gaps because loading stops at the first missing one.
  for (size_t k = 0; k < events.size(); ++k) {
    block += "Extra" + std::to_string(k) + "=" + FormatExtraLine(events[k]);
    block.push_back('\0');
  }
  block.push_back('\0');
  return WritePrivateProfileSectionA(kSection, block.data(), iniPath.c_str());
}

std::vector<c_Date> ExtraEventDates(const ExtraEvent& e, int y) {
  // A zero limit is open: notBefore 2000 with notAfter 0 gives nothing for 1999 and leaves every
  // later year to the search.
  if ((e.notBefore != 0 && y < e.notBefore) || (e.notAfter != 0 && y > e.notAfter)) return {};
  return FindHebrewOccurrences(e.month, e.day, y, e.shift != 0);
}

}  // namespace korvel::hebrew
