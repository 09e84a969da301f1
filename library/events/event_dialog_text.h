#pragma once
// The texts of the event definition dialog as plain functions: the clock time read from a
// description, the anniversary token shown as a protected word and turned back, and the entries
// of the rule page's date list.
#include <cstddef>
#include <string>
#include <vector>

// What reading a time needs of the locale: the 24-hour flag, whether the AM/PM marker comes
// before the time, and the two marker strings.
struct TimeTextLocale {
  bool clock24 = false;
  bool markerFirst = false;
  std::string am = "AM";
  std::string pm = "PM";
};

// The clock time written in text ("Dinner at 7:30 pm") as hours x 100 + minutes, made earlier
// by leadMinutes (round midnight); -1 when the text holds no time the locale accepts.
int TimeFromText(const std::string& text, const TimeTextLocale& locale, int leadMinutes);

// The anniversary token of a description: "%o" is shown as the word "nth", "%n" as "n".  Only
// the first token of the text is protected; a later one stays as typed, and "%%" is a percent
// sign, never the start of a token.
enum class TextToken { kNone, kOrdinal, kNumber };

struct ShownText {
  std::string text;          // what the field shows
  TextToken token = TextToken::kNone;
  std::size_t at = 0;        // where the protected word stands in text
};

// "nth", "n", "".
const char* TokenWord(TextToken token);
// The stored form's token: "%o", "%n", "".
const char* TokenCode(TextToken token);

// The stored text as the field shows it.
ShownText ShowTextToken(const std::string& stored);
// The shown text stored again: the protected word goes back to its token where it stands.
std::string TurnTokenBack(const ShownText& shown);

// The stored text may hold 255 bytes, so the field's limit depends on the token it shows: 256
// with "nth" (which stores one byte fewer), 254 with "n" (one more), else 255.
inline constexpr std::size_t kStoredTextMax = 255;
std::size_t ShownTextLimit(TextToken token);

// An edit of the field: the range [from, to) it replaces (a caret is from == to) and how.
enum class TextEditKind { kInsert, kBackspace, kDelete };

struct TokenEdit {
  std::size_t from = 0, to = 0;  // the range the edit must act on
  bool touchesToken = false;     // the range was widened to the whole word; the token is gone
};

// Widens an edit that touches the protected word to the whole word, so that typing over it
// replaces it and deleting removes it.  An insertion at either end of the word leaves it alone.
TokenEdit WidenEditOverToken(const ShownText& shown, std::size_t from, std::size_t to, TextEditKind kind);

// Where the protected word stands after an edit that did not touch it replaced [from, to) by
// inserted characters.
std::size_t TokenAfterEdit(const ShownText& shown, std::size_t from, std::size_t to, std::size_t inserted);

// The date list of the rule page for month (0 counts as January) and year (0 as 2000): "Any",
// "1st" ... with " (Mon)" when withWeekdays, and "Last of month".
std::vector<std::string> DateListEntries(int month, int year, bool withWeekdays);

// The entry chosen after the list was refilled: "Last of month" stays "Last of month", a day
// beyond the new month's end becomes its last day, any other choice stays.  oldChoice -1 is no
// choice.
int DateListChoice(int oldChoice, int oldCount, int newCount);
