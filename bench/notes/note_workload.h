#pragma once
// The notes benchmarks' workload: 100,000 notes like a year-planner's, mostly a line or two of
// rich-edit RTF, now and then a long one.  The notes file benchmark stores them; the RTF
// benchmark reads and searches them.
#include <string>

namespace korvel::bench {

constexpr int kNotes = 100000;

inline std::string NoteFor(int i) {
  std::string body = "Note " + std::to_string(i) + ": call about the invoice, bring the forms";
  if (i % 97 == 0) body += std::string(4000, 'x');
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\viewkind4\\uc1\\pard\\f0\\fs20 " +
         body + "\\par\r\n}\r\n";
}

}  // namespace korvel::bench
