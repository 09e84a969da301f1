/*
 * Maps the setting to 0 or 1; values other than 1 and 2 follow the locale.
 */
#include "library/ui/first_weekday.h"

#include "platform/locale/locale.h"

namespace korvel::ui {

int FirstDayOfWeekFor(int setting) {
  if (setting == 1) return 0;
  if (setting == 2) return 1;
  return UserLocaleTimeInfo().firstWeekday == 1 ? 1 : 0;
}

}  // namespace korvel::ui
