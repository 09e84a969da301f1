/*
 * Converts between the event dialog's texts and their meaning: a clock time read out of free text,
 * a token shown as a word, and the entries of a day list. No state is kept here. ShowTextToken
 * builds a ShownText, WidenEditOverToken and TokenAfterEdit work out how an edit affects its word,
 * and TurnTokenBack relies on the recorded position still being right when the text is stored.
 */
#include "library/events/event_dialog_text.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "common/date.h"
#include "common/datetext.h"

namespace {

constexpr int kNoTime = -1;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The first two characters of word and marker agree, ignoring case.
bool MarkerMatches(const std::string& word, const std::string& marker) {
  // Two empty strings would compare equal, so without this an unmarked time would count as AM in a
  // locale with no markers.
  if (word.empty() || marker.empty()) return false;
  return strncasecmp(word.c_str(), marker.c_str(), 2) == 0;
}

}  // namespace

int TimeFromText(const std::string& text, const TimeTextLocale& locale, int leadMinutes) {
  // Only the first colon is tried: "Note: 7:30" gives no time, because the scan starts at "Note".
  std::size_t colon = text.find(':');
  if (colon == std::string::npos) return kNoTime;
  std::size_t start = colon;
  while (start > 0 && !IsBlank(text[start - 1])) --start;
  int hour = 0, minute = 0, end = 0;
  if (std::sscanf(text.c_str() + start, "%d:%d%n", &hour, &minute, &end) != 2) return kNoTime;
  if (minute < 0 || minute > 59) return kNoTime;
  if (locale.clock24) {
    if (hour < 0 || hour > 23) return kNoTime;
  } else {
    if (hour < 1 || hour > 12) return kNoTime;
    std::string word;
    if (locale.markerFirst) {
      // The word before the time.
      std::size_t wordEnd = start;
      while (wordEnd > 0 && IsBlank(text[wordEnd - 1])) --wordEnd;
      std::size_t wordStart = wordEnd;
      while (wordStart > 0 && !IsBlank(text[wordStart - 1])) --wordStart;
      word = text.substr(wordStart, wordEnd - wordStart);
    } else {
      // The end offset counts from start, where the scan began; in "7:30pm" it is 4, so the marker
      // needs no blank before it.
      std::size_t at = start + static_cast<std::size_t>(end);
      while (at < text.size() && IsBlank(text[at])) ++at;
      std::size_t wordEnd = at;
      while (wordEnd < text.size() && !IsBlank(text[wordEnd])) ++wordEnd;
      word = text.substr(at, wordEnd - at);
    }
    if (MarkerMatches(word, locale.am)) {
      if (hour == 12) hour = 0;
    } else if (MarkerMatches(word, locale.pm)) {
      if (hour != 12) hour += 12;
    } else if (hour >= 1 && hour <= 6) {
      // Without a marker the hours 1 to 6 are taken as afternoon times.
      hour += 12;
    }
  }
  minute -= leadMinutes;
  // A loop, since the lead may exceed an hour: 0:10 with a lead of 90 starts at minute -80 and
  // ends at 22:40, returned as 2240.
  while (minute < 0) {
    minute += 60;
    hour = hour == 0 ? 23 : hour - 1;
  }
  while (minute > 59) {  // a negative lead moves the time later
    minute -= 60;
    hour = (hour + 1) % 24;
  }
  return hour * 100 + minute;
}

const char* TokenWord(TextToken token) {
  switch (token) {
    case TextToken::kOrdinal: return "nth";
    case TextToken::kNumber: return "n";
    default: return "";
  }
}

const char* TokenCode(TextToken token) {
  switch (token) {
    case TextToken::kOrdinal: return "%o";
    case TextToken::kNumber: return "%n";
    default: return "";
  }
}

ShownText ShowTextToken(const std::string& stored) {
  ShownText shown;
  shown.text = stored;
  for (std::size_t i = 0; i + 1 < stored.size(); ++i) {
    if (stored[i] != '%') continue;
    char next = stored[i + 1];
    if (next == '%') {
      ++i;  // "%%" is a percent sign
      continue;
    }
    if (next != 'o' && next != 'n') continue;
    shown.token = next == 'o' ? TextToken::kOrdinal : TextToken::kNumber;
    shown.at = i;
    shown.text = stored.substr(0, i) + TokenWord(shown.token) + stored.substr(i + 2);
    break;
  }
  return shown;
}

std::string TurnTokenBack(const ShownText& shown) {
  if (shown.token == TextToken::kNone) return shown.text;
  const std::string word = TokenWord(shown.token);
  // The bound comes first because compare throws for a start beyond the text. If the word no
  // longer stands there, the text is stored as shown.
  if (shown.at > shown.text.size() || shown.text.compare(shown.at, word.size(), word) != 0) return shown.text;
  return shown.text.substr(0, shown.at) + TokenCode(shown.token) + shown.text.substr(shown.at + word.size());
}

std::size_t ShownTextLimit(TextToken token) {
  switch (token) {
    case TextToken::kOrdinal: return kStoredTextMax + 1;
    case TextToken::kNumber: return kStoredTextMax - 1;
    default: return kStoredTextMax;
  }
}

TokenEdit WidenEditOverToken(const ShownText& shown, std::size_t from, std::size_t to, TextEditKind kind) {
  TokenEdit edit{std::min(from, to), std::max(from, to), false};
  if (shown.token == TextToken::kNone) return edit;
  const std::size_t t = shown.at, e = shown.at + std::char_traits<char>::length(TokenWord(shown.token));
  std::size_t a = edit.from, b = edit.to;
  if (a == b) {
    if (kind == TextEditKind::kInsert) {
      if (!(t < a && a < e)) return edit;
    } else if (kind == TextEditKind::kBackspace) {
      if (a == 0) return edit;
      a -= 1;
    } else {
      if (b >= shown.text.size()) return edit;
      b += 1;
    }
  }
  // In "Our nth day" the word covers [4, 7). A backspace at 7 becomes [6, 7), overlaps and widens
  // to the whole word; one at 4 covers [3, 4), only touches it, and the caret is returned
  // unchanged.
  if (!(a < e && b > t)) return edit;
  edit.from = std::min(a, t);
  edit.to = std::max(b, e);
  edit.touchesToken = true;
  return edit;
}

std::size_t TokenAfterEdit(const ShownText& shown, std::size_t from, std::size_t to, std::size_t inserted) {
  // An edit ending at or before the word shifts it: two characters inserted at 4 move a word from
  // 4 to 6.
  if (to > shown.at) return shown.at;
  return shown.at + inserted - (to - from);
}

std::vector<std::string> DateListEntries(int month, int year, bool withWeekdays) {
  const int m = month == 0 ? 1 : month, y = year == 0 ? 2000 : year;
  // "Any" takes index 0, so each day's index equals its number and the list holds days + 2
  // entries; DateListChoice depends on this layout.
  std::vector<std::string> entries{"Any"};
  const int days = c_Date(m, 1, y).GetDaysInMonth();
  char buffer[32];
  for (int d = 1; d <= days; ++d) {
    std::snprintf(buffer, sizeof buffer, "%d%s", d, OrdinalSuffix(d));
    std::string entry = buffer;
    if (withWeekdays) entry += std::string(" (") + ShortWeekdayName(c_Date(m, d, y).GetWeekday()) + ")";
    entries.push_back(entry);
  }
  entries.push_back("Last of month");
  return entries;
}

int DateListChoice(int oldChoice, int oldCount, int newCount) {
  if (oldChoice < 0) return oldChoice;
  // Must precede the clamp, which would turn this entry into a day. Going from 33 entries to 30,
  // choice 32 becomes 29 here, while day 31 becomes 28 below.
  if (oldChoice == oldCount - 1) return newCount - 1;  // "Last of month"
  if (oldChoice > newCount - 2) return newCount - 2;   // the new month's last day
  return oldChoice;
}
