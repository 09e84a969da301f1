#pragma once
// The rule presets of the event definition dialog ("Yearly", "Monthly", "Weekly", "Daily",
// "Once"), as plain functions on a working event so that the dialog and the korvel command share
// them.  Each starts from a copy of the dialog date.
#include "common/date.h"
#include "library/events/event.h"

enum class EventPreset { kYearly, kMonthly, kWeekly, kDaily, kOnce };

// Applies a preset to ev.  today is the current date, which "Once" judges obsolescence against.
void ApplyEventPreset(c_Event& ev, EventPreset preset, const c_Date& dialogDate, const c_Date& today);

// What a person expects of a new repeating event (every preset but "Once", and anchored
// intervals): it starts on its date (not before is that day), and a yearly one counts its
// anniversaries ("%o", "%n") from that date's year.  The event dialog and the command line both
// apply it to a new event after its rule is set.
void ApplyRepeatingStart(c_Event& ev, EventPreset preset, bool anchoredInterval, const c_Date& start);
