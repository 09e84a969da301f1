#include "plugins/easter/computus.h"

namespace korvel::easter {

void EasterSunday(c_Date& date) {
  // Every quotient truncates toward zero: for centuries below 17, K is 0 (not -1).
  const int y = date.GetYear();
  const int q = y / 100;
  const int n = y % 19;
  const int k = (q - 17) / 25;
  int i = (q - q / 4 - (q - k) / 3 + 19 * n + 15) % 30;
  i = i - (i / 28) * (1 - (i / 28) * (29 / (i + 1)) * ((21 - n) / 11));
  const int j = (y + y / 4 + i + 2 - q + q / 4) % 7;
  const int l = i - j;
  const int month = 3 + (l + 40) / 44;
  const int day = l + 28 - 31 * (month / 4);
  date.SetDate(month, day, y);
}

}  // namespace korvel::easter
