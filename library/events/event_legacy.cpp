#include "library/events/event_legacy.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "library/events/event_line.h"

namespace {

// atoi of the characters from position at, or 0 when the value is shorter.
int NumberAt(const std::string& text, size_t at) { return at < text.size() ? std::atoi(text.c_str() + at) : 0; }

std::vector<std::string> Tokens(const char* text) {
  std::vector<std::string> out;
  std::string current;
  for (const char* p = text; ; ++p) {
    if (*p == '-' || *p == '\0') {
      if (!current.empty()) out.push_back(current);  // separators in a row count as one
      current.clear();
      if (!*p) break;
    } else {
      current += *p;
    }
  }
  return out;
}

}  // namespace

void ReadLegacyEvent(const char* itemText, const char* events2, const char* events3, const char* alarms, c_Event& ev) {
  ev.ResetToDefaults();
  const std::string item = itemText ? itemText : "";
  ev.SetMonth(NumberAt(item, 0));
  ev.SetApplication(item.size() > 2 && item[2] == '-' ? 1 : 0);
  ev.SetDay(NumberAt(item, 3));
  int year = NumberAt(item, 6);
  if (item.size() > 10 && item[10] != ' ') {
    // The weekday digit follows the year without a gap, so atoi took it as a fifth year digit.
    ev.SetWeekday(year % 10);
    year /= 10;
  }
  ev.SetYear(year);
  if (item.size() > 11) {
    std::string text = item.substr(11, kEventLineMaxText);
    ev.SetText(text.c_str());
  }

  std::vector<std::string> rule = Tokens(events2 ? events2 : "");
  if (rule.size() > 0) {
    ev.SetRuleKind(rule[0][0] - '0');
    ev.SetCount(std::atoi(rule[0].c_str() + 1));
  }
  if (rule.size() > 1) ev.SetLookahead(std::atoi(rule[1].c_str()));
  if (rule.size() > 2) ev.SetGroupId(rule[2][0] == '0' ? 0 : static_cast<unsigned char>(rule[2][0]) - 64);
  if (rule.size() > 3) {
    int days = std::atoi(rule[3].c_str() + 1);
    ev.SetShiftDays(rule[3][0] == '<' ? -days : days);
  }
  if (rule.size() > 4) ev.SetWeekendRule(std::atoi(rule[4].c_str()));

  ev.SetAcknowledgedDay(events3 ? std::atoi(events3) : 0);
  if (alarms && *alarms && std::strcmp(alarms, "*") != 0) ev.GetTime()->Parse(alarms);

  GUID id;
  CoCreateGuid(&id);
  ev.SetId(&id);
  ev.SetTimestamp(c_Event::Now());
  ev.SetEmailNotification(0);
  ev.SetReserved2(0);
  if (ev.GetRuleKind() == 1) {
    // The legacy every-other-week rule keeps its anchor's day number in count.
    // Clamped to the dates c_Date covers: 1 January 1 .. 31 December 9000.
    c_Date anchor(std::clamp(ev.GetCount(), 1721430, 5008611));
    ev.SetMonth(anchor.GetMonth());
    ev.SetDay(anchor.GetDay());
    ev.SetYear(anchor.GetYear());
    ev.SetRuleKind(3);
    ev.SetWeekday(1);
    ev.SetCount(2);
  }
  ev.RecomputeFixedDay();
}
