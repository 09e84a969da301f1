#pragma once
// What an event's row in a list of events shows (library/ui/event_row.h draws it).
#include "library/events/event.h"
#include "library/ui/event_row.h"

namespace korvel::events {

// The finder's moon conditions: texts starting with this and rule kind -1 have no description.
inline constexpr const char* kMoonConditionText = "Moon phase: ";
inline constexpr int kMoonConditionRule = -1;

// The event's text, its clock (time mode not 0) and its rule description.
korvel::ui::EventRowLook EventRowLookOf(const c_Event& event);

}  // namespace korvel::events
