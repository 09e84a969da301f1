/*
 * Translates between an event's rule fields and the values of the dialog's controls. LoadRulePage
 * turns fields into list indexes and ticks, and ApplyRulePage turns them back. The mode, found
 * from the event's text, decides whether shift, weekend rule and bounds take part. An anchored
 * rule keeps its unit in the weekday field, so the anchored branches run apart from the matching
 * ones.
 */
#include "library/events/rule_page.h"

#include <cstdlib>
#include <cstring>

#include "library/events/event_dialog_text.h"

RulePageMode RulePageModeOf(const char* text) {
  if (!text) return RulePageMode::kPage;
  if (std::strncmp(text, kThemeEventPrefix, std::strlen(kThemeEventPrefix)) == 0) return RulePageMode::kTheme;
  if (std::strcmp(text, kTemporaryEventText) == 0) return RulePageMode::kTemporary;
  return RulePageMode::kPage;
}

void ApplyRulePage(const RulePageValues& v, RulePageMode mode, c_Event& ev) {
  if (v.anchored) {
    ev.SetDateFields(c_Date(v.anchorDay));
    ev.SetRuleKind(3);
    ev.SetCount(v.interval);
    ev.SetWeekday(v.unit);
  } else {
    ev.SetWeekday(v.dayChoice == kDayChoiceWeekdays ? kWeekdaysValue : (v.dayChoice < 0 ? 0 : v.dayChoice));
    if (v.nthChoice <= kNthWeekly) {
      ev.SetRuleKind(0);
      ev.SetCount(0);
    } else {
      ev.SetRuleKind(2);
      ev.SetCount(v.nthChoice);
    }
    ev.SetMonth(v.monthChoice < 0 ? 0 : v.monthChoice);
    ev.SetYear(v.yearChoice == kYearChoiceSingle ? v.yearValue : 0);
    int day = v.dateChoice < 0 ? 0 : v.dateChoice;
    // The last list entry stands for the month's last day. Without the count check an empty list
    // with nothing chosen (-1 == 0 - 1) would be stored as that rule.
    if (v.dateCount > 0 && v.dateChoice == v.dateCount - 1) day = kLastOfMonthDay;
    ev.SetDay(day);
  }
  if (IsStandalone(mode)) {
    ev.SetShiftDays(v.shiftEarlier ? -v.shiftDays : v.shiftDays);
    ev.SetWeekendRule(v.weekendChoice < 0 ? 0 : v.weekendChoice);
    // Zero means no bound to c_Event::Matches, so clearing first makes an unticked box remove an
    // old bound.
    ev.SetNotBefore(0);
    ev.SetNotAfter(0);
    if (mode == RulePageMode::kTheme) {
      if (v.notBeforeOn) ev.SetNotBefore(v.notBefore);
      if (v.notAfterOn) ev.SetNotAfter(v.notAfter);
    }
  }
  ev.RecomputeFixedDay();
}

RulePageValues LoadRulePage(const c_Event& ev, RulePageMode mode, const c_Date& dialogDate) {
  RulePageValues v;
  if (IsStandalone(mode)) {
    v.weekendChoice = ev.GetWeekendRule();
    v.shiftEarlier = ev.GetShiftDays() < 0;
    v.shiftDays = std::abs(ev.GetShiftDays());
  }
  const int month = ev.GetMonth(), day = ev.GetDay(), year = ev.GetYear();
  if (ev.GetRuleKind() == 3) {
    v.anchored = true;
    v.interval = ev.GetCount();
    v.unit = ev.GetWeekday();
    v.anchorDay = c_Date(month, day, year).GetDayNumber();
  } else {
    v.anchorDay = c_Date(dialogDate).GetDayNumber();
    v.dayChoice = ev.GetWeekday() == kWeekdaysValue ? kDayChoiceWeekdays : ev.GetWeekday();
    // With "Any" or "Weekdays" nthChoice stays -1, which ApplyRulePage stores as kind 0, count 0.
    if (ev.GetWeekday() >= 1 && ev.GetWeekday() <= 7) v.nthChoice = ev.GetRuleKind() == 2 ? ev.GetCount() : kNthWeekly;
    v.monthChoice = month;
    v.yearChoice = year != 0 ? kYearChoiceSingle : kYearChoiceAny;
    v.yearValue = year;
    v.dateWeekdays = DateListShowsWeekdays(v.monthChoice, v.yearChoice);
    v.dateCount = static_cast<int>(DateListEntries(month, year, v.dateWeekdays).size());
    // The list holds "Any", the days and "Last of month": 32 entries for a 30-day month, so its
    // last day is index 30.
    const int lastDay = v.dateCount - 2;
    if (day == kLastOfMonthDay) v.dateChoice = v.dateCount - 1;
    else if (day > lastDay) v.dateChoice = lastDay;  // day 31 of a shorter month: its last day
    else v.dateChoice = day < 0 ? 0 : day;
  }
  if (mode == RulePageMode::kTheme) {
    int fallback = c_Date(dialogDate).GetDayNumber();
    // The limit of 31 keeps the last-day value 99 from being taken for a real date.
    if (month != 0 && day != 0 && year != 0 && day <= 31) fallback = c_Date(month, day, year).GetDayNumber();
    v.notBeforeOn = ev.GetNotBefore() != 0;
    v.notAfterOn = ev.GetNotAfter() != 0;
    v.notBefore = v.notBeforeOn ? ev.GetNotBefore() : fallback;
    v.notAfter = v.notAfterOn ? ev.GetNotAfter() : fallback;
  }
  return v;
}
