#include "plugins/easter/computus.h"

namespace korvel::easter {

void EasterSunday(c_Date& date) {
  // K counts the lunar corrections; it must round down, so it is -1 for the centuries below 17.
  // Truncated to 0 it would drop the correction the Gregorian lunar equation makes in the
  // centuries 2, 5, 8, 11 and 14 and give other dates than the proleptic Gregorian Easter
  // there.  Every other quotient has operands that are never negative.
  const int y = date.GetYear();
  const int q = y / 100;
  const int n = y % 19;
  const int k = q >= 17 ? (q - 17) / 25 : -1;
  int i = (q - q / 4 - (q - k) / 3 + 19 * n + 15) % 30;
  i = i - (i / 28) * (1 - (i / 28) * (29 / (i + 1)) * ((21 - n) / 11));
  const int j = (y + y / 4 + i + 2 - q + q / 4) % 7;
  const int l = i - j;
  const int month = 3 + (l + 40) / 44;
  const int day = l + 28 - 31 * (month / 4);
  date.SetDate(month, day, y);
}

}  // namespace korvel::easter
