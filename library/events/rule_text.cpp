/*
 * Puts an event's rule into words and fills in the anniversary tokens of its text.
 * RuleSummaryLines spreads the rule over up to five lines, while RuleDescription joins the same
 * parts into one bracketed line. Both share the helpers for weekday, shift and weekend wording,
 * and both treat an anchored rule first because its weekday field holds a unit. The overloads that
 * take a buffer build the full string and cut it to size through CopyOut.
 */
#include "library/events/rule_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/datetext.h"
#include "library/events/recurrence.h"

namespace {

// Summary and list texts name weekdays in English whatever the locale; months are local.
const char* EnglishWeekday(int weekday) {
  static const char* const kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
  return weekday >= 1 && weekday <= 7 ? kNames[weekday - 1] : "";
}

const char* UnitName(int unit) {
  static const char* const kUnits[] = {"days", "weeks", "months", "years"};
  return unit >= rule::kDays && unit <= rule::kYears ? kUnits[unit] : "";
}

std::string MonthOrAny(int month) { return month == 0 ? "any month" : MonthName(month); }

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text is formatted into a fixed buffer, so a result beyond 511 characters is cut. The format
// attribute on the declaration lets the compiler check the arguments against the format.
std::string Printf(const char* format, ...) {
  char buf[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

// The suffix is chosen from the magnitude, while the sign stays in the number.
std::string Ordinal(int n) { return std::to_string(n) + OrdinalSuffix(n < 0 ? -n : n); }

std::string ShortDate(int dayNumber) { return LocalDateText(c_Date(dayNumber), true); }

// " day later" / " days earlier" for a shift.
std::string ShiftText(const char* shifted, int shift) {
  // Widened before taking the magnitude, because that of the smallest int does not fit an int.
  long long days = std::llabs(static_cast<long long>(shift));
  return Printf("%s %lld day%s %s", shifted, days, days == 1 ? "" : "s",
                shift > 0 ? "later" : "earlier");
}

const char* WeekendTarget(int weekendRule) {
  switch (weekendRule) {
    case rule::kWeekendToFriday: return "Friday";
    case rule::kWeekendToMonday: return "Monday";
    case rule::kWeekendToNearest: return "nearest weekday";
    // Null lets the callers use the result as their condition, and it covers both no weekend rule
    // and a value outside the known ones.
    default: return nullptr;
  }
}

// The rule's weekday part ("Mondays", "Last Monday of May", "2nd Friday of any month"), "" for
// none.  Rule kinds other than 2 name the weekday as matching fields do.
std::string WeekdayPart(const c_Event& e, bool capital) {
  const int weekday = e.GetWeekday();
  // This value is 9, so it has to be tested before the range check below, which would give "" for
  // it.
  if (weekday == rule::kWeekdays) return capital ? "Weekdays" : "weekdays";
  if (weekday < 1 || weekday > 7) return "";
  const char* name = EnglishWeekday(weekday);
  if (e.GetRuleKind() != rule::kNthWeekday) return std::string(name) + "s";
  std::string month = MonthOrAny(e.GetMonth());
  if (e.GetCount() == rule::kLastWeek)
    return Printf("%s %s of %s", capital ? "Last" : "last", name, month.c_str());
  return Printf("%s %s of %s", Ordinal(e.GetCount()).c_str(), name, month.c_str());
}

}  // namespace

std::array<std::string, 5> RuleSummaryLines(const c_Event& e) {
  std::array<std::string, 5> lines;
  size_t filled = 0;
  auto add = [&](const std::string& line) {
    // Two lines at most come from the rule itself, then one each for the shift, the weekday or
    // weekend move, and the bounds, so five are enough. A further line would be dropped.
    if (filled < lines.size()) lines[filled++] = line;
  };
  const int kind = e.GetRuleKind(), day = e.GetDay(), month = e.GetMonth();
  const int weekday = e.GetWeekday();

  if (kind == rule::kAnchored) {
    add(Printf("Every %d %s", e.GetCount(), UnitName(weekday)));
    c_Date anchor(month, day, e.GetYear());
    add(Printf("Anchored on %s, ", WeekdayName(anchor.GetWeekday())) +
        LocalDateText(anchor, true));
  } else {
    // For an n-th weekday without a day this line holds just the year, as WeekdayPart names the
    // month: count 2, Monday, May gives "Annual" and then "2nd Monday of May".
    std::string first = e.GetYear() == 0 ? "Annual" : Printf("%04d", e.GetYear());
    if (day == rule::kLastDay)
      first += " - last day of " + MonthOrAny(month);
    else if (day != 0 && month != 0)
      first += Printf(" - %s %s", MonthName(month), Ordinal(day).c_str());
    else if (day != 0)
      first += Printf(" - %s of any month", Ordinal(day).c_str());
    else if (weekday == 0 || weekday == rule::kWeekdays || kind != rule::kNthWeekday)
      first += " - " + MonthOrAny(month);
    // "Annual - any month" limits nothing and is left out. A rule for Mondays then shows "Mondays"
    // alone, and a rule with no limits leaves filled at 0, which gives "Daily" below.
    if (first != "Annual - any month") add(first);
    std::string second = WeekdayPart(e, true);
    if (!second.empty()) add(second);
  }
  if (filled == 0) add("Daily");
  if (e.GetShiftDays() != 0) add(ShiftText("Shifted", e.GetShiftDays()));
  const int weekdayShift = e.GetWeekdayShift();
  // A weekday shift hides the weekend rule here because OccursWithModifiers also returns before
  // looking at the weekend rule when one is set.
  if (weekdayShift != 0) {
    add(std::string(weekdayShift > 0 ? "Shifted to following " : "Shifted to preceding ") +
        EnglishWeekday(std::abs(weekdayShift)));
  } else if (const char* target = WeekendTarget(e.GetWeekendRule())) {
    add(std::string("Shifted off weekend to ") + target);
  }
  const int notBefore = e.GetNotBefore(), notAfter = e.GetNotAfter();
  if (notBefore != 0 && notAfter != 0)
    add("From " + ShortDate(notBefore) + " to " + ShortDate(notAfter));
  else if (notBefore != 0)
    add("Not before " + ShortDate(notBefore));
  else if (notAfter != 0)
    add("Not after " + ShortDate(notAfter));
  return lines;
}

std::string RuleDescription(const c_Event& e) {
  if (e.GetPluginEvent()) return " (Plugin event)";
  const int kind = e.GetRuleKind(), day = e.GetDay(), month = e.GetMonth();
  if (kind == rule::kAnchored) {
    return Printf("  (Every %d %s, anchored on %s %s, %d)", e.GetCount(),
                  UnitName(e.GetWeekday()), MonthName(month), Ordinal(day).c_str(), e.GetYear());
  }
  std::string text = "  (";
  if (e.GetApplication())
    text = "  (application--" + e.Time().TextString(true) + "--";
  // From here on each part ends in "--", and the year part is added whatever the rule, so cutting
  // the last two characters at the end takes off one separator.
  text += e.GetYear() == 0 ? "annual--" : Printf("%04d--", e.GetYear());
  std::string monthPart;
  if (day == 0)
    monthPart = MonthOrAny(month) + "--";
  else if (day == rule::kLastDay)
    monthPart = "last day of " + MonthOrAny(month) + "--";
  else if (month != 0)
    monthPart = Printf("%s %s--", MonthName(month), Ordinal(day).c_str());
  else
    monthPart = Ordinal(day) + " of any month--";
  std::string weekdayPart = WeekdayPart(e, false);
  // An n-th weekday names its month itself.
  if (day == 0 && kind == rule::kNthWeekday && e.GetWeekday() >= 1 && e.GetWeekday() <= 7)
    monthPart.clear();
  text += monthPart;
  if (!weekdayPart.empty()) text += weekdayPart + "--";
  if (e.GetShiftDays() != 0) text += ShiftText("shifted", e.GetShiftDays()) + "--";
  const int weekdayShift = e.GetWeekdayShift();
  if (weekdayShift != 0) {
    text += std::string(weekdayShift > 0 ? "shifted to following " : "shifted to preceding ") +
            EnglishWeekday(std::abs(weekdayShift)) + "--";
  } else if (const char* target = WeekendTarget(e.GetWeekendRule())) {
    text += std::string("shifted off weekend to ") + target + "--";
  }
  // The whole text is compared, so this has to come after the shifts and before the bounds. A
  // daily rule with a bound still reads "daily--not before ...", while a shifted one keeps
  // "annual--any month--".
  if (text == "  (annual--any month--") text = "  (daily--";
  if (e.GetNotBefore() != 0) text += "not before " + ShortDate(e.GetNotBefore()) + "--";
  if (e.GetNotAfter() != 0) text += "not after " + ShortDate(e.GetNotAfter()) + "--";
  text.resize(text.size() - 2);
  return text + ")";
}

namespace {

// Copies at most outSize - 1 characters and always ends them with a zero: a buffer of 10 takes 9.
// The result does not count the terminator. With a null or zero-sized buffer nothing is written
// and 0 is returned.
int CopyOut(const std::string& text, char* out, size_t outSize) {
  if (out == nullptr || outSize == 0) return 0;
  size_t n = std::min(text.size(), outSize - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return static_cast<int>(n);
}

}  // namespace

int RuleDescription(const c_Event& e, char* out, size_t outSize) {
  return CopyOut(RuleDescription(e), out, outSize);
}

std::string AlarmLeadText(const c_Event& e) {
  return "  " + DayOffsetLead(e.Time().GetDayOffset());
}

std::string ExpandEventText(const c_Event& e, const c_Date& date) {
  const char* text = e.GetText();
  const long long years = static_cast<long long>(date.GetYear()) - e.GetReferenceYear();
  std::string out;
  for (size_t i = 0; text[i] != '\0'; ++i) {
    // A "%" at the very end is copied as it stands. Past this test text[i + 1] is a real
    // character, so reading text[i + 2] reaches the terminator at the furthest.
    if (text[i] != '%' || text[i + 1] == '\0') {
      out += text[i];
      continue;
    }
    const char token = text[i + 1];
    if (token == '%') {
      out += '%';
    } else if (token == 'n' || token == 'o') {
      // With years at 0, "%n years" becomes "years" by skipping the space after the token, and
      // "Turns %n today" becomes "Turns today" by removing the one before it. A token with no
      // space after it, as in "(%n)", just disappears.
      if (years >= 1) {
        out += std::to_string(years);
        // The last two digits are enough to pick the suffix, 1111 passing 11, and they fit an int
        // whatever the year count.
        if (token == 'o') out += OrdinalSuffix(static_cast<int>(years % 100));
      } else if (text[i + 2] == ' ') {
        // No anniversary yet: the token goes, and with it one of the spaces around it.
        if (i == 0)
          ++i;  // the following space
        else if (!out.empty() && out.back() == ' ')
          out.pop_back();
      }
    } else {
      // An unknown token stays in the text unchanged, "%" included.
      out += '%';
      out += token;
    }
    // Steps over the token's letter; the loop's own increment steps over the other character.
    ++i;
  }
  return out;
}

int ExpandEventText(const c_Event& e, const c_Date& date, char* out, size_t outSize) {
  return CopyOut(ExpandEventText(e, date), out, outSize);
}
