/*
 * Rewrites the rule fields of an event so that it repeats, or occurs once, as the chosen preset
 * says. Date parts worth keeping are derived first, from the event or else the dialog date; then
 * the others are zeroed and the fixed day is recomputed from the result. ApplyRepeatingStart adds
 * the start limit as a separate step.
 */
#include "library/events/event_presets.h"

namespace {

void ClearRule(c_Event& ev) {
  ev.SetRuleKind(0);
  ev.SetCount(0);
  ev.SetWeekdayShift(0);
  ev.SetWeekendRule(0);
}

bool HasDay(const c_Event& ev) { return ev.GetDay() >= 1 && ev.GetDay() <= 31; }

// The dialog date with the event's day (and month) where the event has them.
c_Date DateWithEventFields(const c_Event& ev, const c_Date& dialogDate, bool takeMonth, bool takeYear) {
  int month = dialogDate.GetMonth(), day = dialogDate.GetDay(), year = dialogDate.GetYear();
  if (HasDay(ev)) day = ev.GetDay();
  if (takeMonth && ev.GetMonth() >= 1 && ev.GetMonth() <= 12) month = ev.GetMonth();
  if (takeYear && ev.GetYear() > 0) year = ev.GetYear();
  return c_Date(month, day, year);
}

}  // namespace

void ApplyEventPreset(c_Event& ev, EventPreset preset, const c_Date& dialogDate, const c_Date& today) {
  switch (preset) {
    case EventPreset::kYearly:
    case EventPreset::kMonthly: {
      const bool yearly = preset == EventPreset::kYearly;
      // For an event on 5 March and a dialog date of 12 June, yearly gives month 3, day 5, while
      // monthly gives month 0, day 5.
      c_Date d = DateWithEventFields(ev, dialogDate, yearly, false);
      ev.SetMonth(yearly ? d.GetMonth() : 0);
      ev.SetDay(d.GetDay());
      ev.SetYear(0);
      ev.SetWeekday(0);
      ev.SetShiftDays(0);
      ClearRule(ev);
      break;
    }
    case EventPreset::kWeekly: {
      // A weekday already set is kept. Otherwise it comes from the event's own complete date, else
      // from the dialog date, and it must be taken before the date fields are zeroed below.
      if (ev.GetWeekday() == 0) {
        const bool fullDate = ev.GetMonth() >= 1 && ev.GetMonth() <= 12 && HasDay(ev) && ev.GetYear() > 0;
        ev.SetWeekday(fullDate ? c_Date(ev.GetMonth(), ev.GetDay(), ev.GetYear()).GetWeekday()
                               : dialogDate.GetWeekday());
      }
      ev.SetMonth(0);
      ev.SetDay(0);
      ev.SetYear(0);
      ev.SetShiftDays(0);
      ClearRule(ev);
      break;
    }
    case EventPreset::kDaily:
      ev.SetWeekday(0);
      ev.SetMonth(0);
      ev.SetDay(0);
      ev.SetYear(0);
      ClearRule(ev);
      break;
    case EventPreset::kOnce: {
      c_Date d = DateWithEventFields(ev, dialogDate, true, true);
      ev.SetMonth(d.GetMonth());
      ev.SetDay(d.GetDay());
      ev.SetYear(d.GetYear());
      ev.SetWeekday(0);
      ClearRule(ev);
      // Comes after the new date and the cleared rule, so the test sees the fields the event will
      // keep.
      ev.SetObsolete(ev.IsObsolete(today) ? 1 : 0);
      break;
    }
  }
  ev.RecomputeFixedDay();
}

void ApplyRepeatingStart(c_Event& ev, EventPreset preset, bool anchoredInterval, const c_Date& start) {
  if (preset == EventPreset::kOnce && !anchoredInterval) return;
  ev.SetNotBefore(start.GetDayNumber());
  if (preset == EventPreset::kYearly && !anchoredInterval) ev.SetReferenceYear(start.GetYear());
}
