// Feeds arbitrary typed text to every reader of the custom controls, in every date order.
// A date read back must format and read again to the same day.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "library/ui/control_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (int order = 0; order < 3; ++order) {
    for (bool twoDigit : {false, true}) {
      korvel::ui::DateLocale locale;
      locale.order = order;
      locale.twoDigitYears = twoDigit;
      int day = korvel::ui::ParseDate(text, locale, true);
      korvel::ui::DateTypingAccepts(text, locale, false);
      korvel::ui::DateYearComplete(text, locale);
      if (day > 0 && !twoDigit &&
          korvel::ui::ParseDate(korvel::ui::FormatDate(day, locale), locale, false) != day)
        std::abort();
    }
  }
  int hhmm = korvel::ui::ParseTime(text);
  if (hhmm >= 0 && korvel::ui::ParseTime(korvel::ui::FormatTime(hhmm, {false, false})) != hhmm) std::abort();
  for (auto axis : {korvel::ui::Axis::Latitude, korvel::ui::Axis::Longitude}) {
    double v = 0;
    if (korvel::ui::ParsePosition(text, axis, v) && (v > 180.0 || v < -180.0)) std::abort();
    korvel::ui::PositionTypingAccepts(text, axis);
  }
  return 0;
}
