#pragma once
// User-defined Hebrew-date events: a yearly event on a Hebrew month and day, optionally limited
// to a range of civil years, kept in the section "ExtraEvents" of the plug-in settings file as
// "Count" and one fixed-layout line "Extra<k>" per event.
//
//   line: "%1d%02d%02d%1d%+03d*%05d%05d%04x%38s%s" (Use, Month, Day, Shift, Lookahead, "*",
//   NotBefore, NotAfter, Group, braced Category, Description).  Older lines carry the first
//   seven fields with any separator at 9, one more separator, and the Description from 21.
#include <string>
#include <vector>

#include "common/date.h"
#include "platform/guid/guid.h"

namespace korvel::hebrew {

struct ExtraEvent {
  int use = 1;
  int month = 1;        // Hebrew month 1..13
  int day = 1;          // 1..30
  int shift = 0;        // 1: Adar II falls on Adar in a year without Adar II
  int lookahead = -1;   // -1: the host's default
  int notBefore = 0;    // first civil year with occurrences; 0: no limit
  int notAfter = 0;     // last civil year; 0: no limit
  int group = 0;        // event group id (16 bits)
  GUID category = GUID_NULL;
  std::string description;  // the event's name (single-byte)

  bool operator==(const ExtraEvent&) const = default;
};

// The longest line the writer makes: 62 fixed characters and a 256-character description.
inline constexpr int kDescriptionMax = 256;
inline constexpr int kLineMax = 62 + kDescriptionMax;

// One line of the section.  Values that would not fit their columns are brought into range
// first (lookahead -99..99, years 0..99999, group 0..FFFF), so the columns never shift.
std::string FormatExtraLine(const ExtraEvent& event);
// Reads a line in the current layout when all nine fields convert and character 9 is "*",
// otherwise in the older layout (Group 0, null Category).
ExtraEvent ParseExtraLine(const std::string& line);

// Reads the section: "Count", then "Extra0", "Extra1", ... until a missing or empty line.
std::vector<ExtraEvent> LoadExtraEvents(const std::string& iniPath);
// Replaces the whole section in one write of the file, so an interrupted save leaves the old
// events.  False when the file could not be written.
bool SaveExtraEvents(const std::string& iniPath, const std::vector<ExtraEvent>& events);

// The civil dates of the event in Gregorian year Y: none outside its year range.
std::vector<c_Date> ExtraEventDates(const ExtraEvent& event, int gregorianYear);

}  // namespace korvel::hebrew
