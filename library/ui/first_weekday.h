#pragma once
// The one rule for the first day of the week, as "First week day" (general setting 108) says.

namespace korvel::ui {

// The library's first day of the week (0 Sunday, 1 Monday) for the setting: "From Windows
// settings" (0) follows the user locale's weeks (Monday when they start on Monday, else
// Sunday), "Force to Sunday" (1) is Sunday, "Force to Monday" (2) Monday.
int FirstDayOfWeekFor(int firstWeekDaySetting);

}  // namespace korvel::ui
