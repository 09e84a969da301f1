/*
 * Converts an alarm time between its stored text and a phrase for display. Parse splits the text
 * and fills the fields; TextString builds the phrase from them, and Text copies that into the
 * caller's buffer. Numbers are clamped to int, not to clock ranges.
 */
#include "library/events/event_time.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// atoi without its undefined overflow: optional blanks and sign, digits, clamped to int.
int ToInt(const std::string& token) {
  // strtoll saturates at its own limits, so even an overlong number reaches the clamp; a token
  // without digits gives 0.
  long long v = std::strtoll(token.c_str(), nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

void c_EventTime::SetAll(int dayOffset, int hour, int minute) {
  dayOffset_ = dayOffset;
  hour_ = hour;
  minute_ = minute;
}

int c_EventTime::Parse(const char* text) {
  mode_ = 0;
  std::vector<std::string> tokens;
  std::string current;
  for (const char* p = text ? text : ""; ; ++p) {
    if (*p == '\0' || std::strchr(" :_\n", *p) != nullptr) {
      // Runs of separators add no empty token: "1  7:05" gives 1, 7 and 05.
      if (!current.empty()) tokens.push_back(current);
      current.clear();
      if (*p == '\0') break;
    } else {
      current += *p;
    }
  }
  // A field without a token keeps its earlier value; only the mode was reset.
  if (tokens.size() > 0) dayOffset_ = ToInt(tokens[0]);
  if (tokens.size() > 1) hour_ = ToInt(tokens[1]);
  if (tokens.size() > 2) minute_ = ToInt(tokens[2]);
  if (tokens.size() == 3) mode_ = 1;
  if (tokens.size() >= 4) mode_ = ToInt(tokens[3]);
  return mode_;
}

std::string DayOffsetLead(int dayOffset) {
  if (dayOffset == 0) return "On day of event";
  // Widened before negating, since -INT_MIN overflows int.
  long long magnitude = dayOffset < 0 ? -static_cast<long long>(dayOffset) : dayOffset;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld day%s %s event", magnitude, magnitude == 1 ? "" : "s",
                dayOffset > 0 ? "after" : "before");
  return buf;
}

std::string c_EventTime::TextString(bool noPrefix) const {
  // Hour 0 becomes 12 am, 12 stays 12 pm, 19 becomes 7 pm.
  long long hour12 = hour_ > 11 ? static_cast<long long>(hour_) - 12 : hour_;
  if (hour12 == 0) hour12 = 12;
  char buf[kTextMax];
  std::snprintf(buf, sizeof buf, "%lld:%02d %s", hour12, minute_, hour_ > 11 ? "pm" : "am");
  if (noPrefix) return buf;
  return DayOffsetLead(dayOffset_) + ", " + buf;
}

void c_EventTime::Text(bool noPrefix, char* out) const {
  std::string text = TextString(noPrefix);
  std::snprintf(out, kTextMax, "%s", text.c_str());
}
