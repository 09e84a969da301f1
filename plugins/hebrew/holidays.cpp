#include "plugins/hebrew/holidays.h"

#include <algorithm>

#include "plugins/hebrew/hebrew_calendar.h"

namespace korvel::hebrew {

namespace {

struct Holiday {
  const char* name;
  int month, day;     // the Hebrew date the holiday is computed from
  bool shift;         // Adar II moves to Adar in a common year
  int reportOffset;   // days from that date to the reported civil day
  const char* description;
};

const Holiday kHolidays[kHolidayCount] = {
    {"Rosh Hashanah begins at sunset", 1, 1, false, -1,
     "<B>Rosh Hashanah\tBegins at sunset. Yom Teruah (the day of sounding the shofar, or ram's horn), Yom "
     "Ha'Din (the day of judgement), Yom Hazikaron (the day of remembering). Two days that celebrate the "
     "anniversary of the creation of the world and the Jewish new year."},
    {"Yom Kippur begins at sunset", 1, 10, false, -1,
     "<B>Yom Kippur\tBegins at sunset. The Day of Atonement, a day of self-denial and repentance "
     "commemorating the giving of the Ten Commandments."},
    {"Passover begins at sunset", 8, 15, false, -1,
     "<B>Passover\tBegins at sunset. Hag ha Aviv (feast of Spring), Hag Ha'Matzot (feast of unleavened "
     "bread), commemorates Israel's exodus from slavery in Egypt."},
    // Shavuot: the day before 6 Sivan, counted as 49 days after 15 Nisan.
    {"Shavuot begins at sunset", 8, 15, false, 49,
     "<B>Shavuot\tBegins at sunset. Hag Hashavuot (feast of weeks) or Pentecost, Hag ha-katzir (feast of "
     "the harvest), Yom ha-bikurim (day of the first fruits), commemorating the giving of the Torah and "
     "the harvest of the first fruits."},
    {"Sukkot begins at sunset", 1, 15, false, -1,
     "<B>Sukkot\tBegins at sunset. Feast of Booths, a seven day festival commemorating the Hebrews' "
     "wandering in the wilderness, and the hag-ha-asif (the festival of ingathering) at the end of the "
     "harvest."},
    {"Purim begins at sunset", 7, 14, true, -1,
     "<B>Purim\tBegins at sunset. A holiday celebrating the deliverance of the Jews from extermination by "
     "their enemies in ancient Persia."},
    {"Hanukkah begins at sunset", 3, 25, false, -1,
     "<B>Hanukkah\tBegins at sunset. Festival of Lights, or Dedication - eight days celebrating the "
     "rededication of the temple after it was defiled by the Seleucid Greeks."},
    {"Tisha B'av begins at sunset", 12, 9, false, -1,
     "<B>Tisha B'av\tBegins at sunset. A day of fasting mourning the destruction of the first and second "
     "temples."},
    {"Sh'mini Atzeret begins at sunset", 1, 22, false, -1,
     "<B>Sh'mini Atzeret\tBegins at sunset. 'Eighth Day Assembly' - a day of complete rest and solemn "
     "gathering marking the eighth day after Sukkot."},
    {"Simchat Torah begins at sunset", 1, 23, false, -1,
     "<B>Simchat Torah\tBegins at sunset. A day celebrating the completion and renewal of the cycle of "
     "the reading of the Torah."},
};

}  // namespace

const char* HolidayName(int index) {
  return index >= 0 && index < kHolidayCount ? kHolidays[index].name : "";
}

const char* HolidayDescription(int index) {
  return index >= 0 && index < kHolidayCount ? kHolidays[index].description : "";
}

std::vector<c_Date> HolidayDates(int index, int gregorianYear) {
  if (index < 0 || index >= kHolidayCount) return {};
  const Holiday& h = kHolidays[index];
  // The reported day may lie in the civil year before or after the holiday's own date, so the
  // neighbouring years' dates are taken too and each reported day is kept in the year it falls in.
  std::vector<c_Date> reported;
  for (int y = gregorianYear - 1; y <= gregorianYear + 1; ++y) {
    if (y < 1) continue;
    for (c_Date d : FindHebrewOccurrences(h.month, h.day, y, h.shift)) {
      d.AddDays(h.reportOffset);
      if (d.GetYear() == gregorianYear) reported.push_back(d);
    }
  }
  std::sort(reported.begin(), reported.end());
  reported.erase(std::unique(reported.begin(), reported.end(),
                             [](const c_Date& a, const c_Date& b) { return a.GetDayNumber() == b.GetDayNumber(); }),
                 reported.end());
  if (index != kHanukkah && reported.size() > 1) reported.resize(1);
  return reported;
}

}  // namespace korvel::hebrew
