// The observation report formatter.
#include "plugins/weather/observation.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/date.h"
#include "common/localtime.h"
#include "platform/locale/locale.h"

namespace korvel::weather {

namespace {

constexpr std::size_t kFieldLength = 100;
constexpr std::size_t kTemperatureLength = 32;
constexpr std::size_t kTooltipLength = 63;

// Copies a field value from pos on: blanks skipped, at most 100 characters, cut at the first
// ":" and line break, trailing blanks (and a carriage return) removed.
std::string CutValue(std::string_view body, std::size_t pos) {
  while (pos < body.size() && body[pos] == ' ') ++pos;
  // The position may equal the body's size, which gives an empty value, but must not exceed it.
  // Callers pass the place just after a character they found, which keeps to this.
  std::string value(body.substr(pos, kFieldLength));
  // Cutting at the colon drops the trailing code of a wind line: "(11 KT):0" ends at "(11 KT)".
  std::size_t cut = value.find_first_of(":\n");
  if (cut != std::string::npos) value.resize(cut);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.pop_back();
  return value;
}

// The number written just before position end (skipping blanks): its first character.
std::size_t NumberStart(const std::string& text, std::size_t end) {
  while (end > 0 && text[end - 1] == ' ') --end;
  while (end > 0 && text[end - 1] != ' ') --end;
  return end;
}

// The product is truncated, not rounded: 11 knots are 20.372 km/h and read 20. The rest begins at
// the parenthesis, so the reported knots stay visible.
std::string KilometresPerHour(int knots, const std::string& rest) {
  return std::to_string(static_cast<int>(knots * 1.852)) + " km/h " + rest;
}

bool Flag(std::string_view include, int position) {
  return static_cast<std::size_t>(position) >= include.size() || include[position] == '1';
}

}  // namespace

std::optional<std::string> ExtractReportField(std::string_view body, std::string_view label) {
  if (label.empty()) return std::nullopt;
  for (std::size_t pos = body.find(label); pos != std::string_view::npos;
       pos = body.find(label, pos + 1)) {
    // A match inside a line does not end the search, because the real label may follow further
    // down.
    if (pos != 0 && body[pos - 1] != '\n') continue;
    std::size_t after = pos + label.size();
    while (after < body.size() && body[after] == ' ') ++after;
    // Requiring the colon separates labels that share a beginning: looking for "Wind" meets
    // "Windchill: ..." at a line start, finds "c" next and goes on.
    if (after < body.size() && body[after] == ':') return CutValue(body, after + 1);
  }
  return std::nullopt;
}

std::optional<std::string> ExtractReportTime(std::string_view body) {
  // The search starts after the first line, so a slash in the station's name is not taken for the
  // one before the universal time.
  std::size_t lineBreak = body.find('\n');
  if (lineBreak == std::string_view::npos) return std::nullopt;
  std::size_t slash = body.find('/', lineBreak);
  if (slash == std::string_view::npos) return std::nullopt;
  return CutValue(body, slash + 1);
}

std::optional<ObservationTime> ParseObservationTime(std::string_view field) {
  // sscanf needs a terminated string, which a string_view does not promise.
  std::string text(field);
  int year = 0, month = 0, day = 0, hhmm = 0;
  if (std::sscanf(text.c_str(), "%4d.%2d.%2d %4d", &year, &month, &day, &hhmm) != 4)
    return std::nullopt;
  ObservationTime t{year, month, day, hhmm / 100, hhmm % 100};
  // The scan accepts signs and any digits, so each part is checked here. A time of 1575 splits
  // into 15 and 75 and is refused.
  if (year < 1601 || year > 9000 || month < 1 || month > 12 || day < 1 || hhmm < 0 ||
      t.hour > 23 || t.minute > 59)
    return std::nullopt;
  c_Date date;
  // The month's length is asked with day 1, which exists in every month; the day read is compared
  // only afterwards, so 30 February is refused.
  date.SetDate(month, 1, year);
  if (day > date.GetDaysInMonth()) return std::nullopt;
  return t;
}

std::time_t ObservationInstant(const ObservationTime& utc) {
  std::tm tm{};
  tm.tm_year = utc.year - 1900;
  tm.tm_mon = utc.month - 1;
  tm.tm_mday = utc.day;
  tm.tm_hour = utc.hour;
  tm.tm_min = utc.minute;
  // timegm reads the fields as universal time; mktime would apply the computer's zone and shift
  // the instant.
  return timegm(&tm);
}

std::string LocalObservationText(const ObservationTime& utc) {
  c_Date date;
  date.SetDate(utc.month, utc.day, utc.year);
  int minutes = utc.hour * 60 + utc.minute;
  // The bias is what must be added to local time to get universal time, hence the subtraction.
  // With 300, 15:51 is 951 minutes and becomes 651, or 10:51.
  minutes -= TimeZoneBias(date, minutes / 1440.0);
  // Crossing midnight moves the date too: 0:30 with a bias of 300 gives −270, then 1170, which is
  // 19:30 of the day before.
  while (minutes < 0) {
    minutes += 1440;
    date.SubtractDays(1);
  }
  while (minutes >= 1440) {
    minutes -= 1440;
    date.AddDays(1);
  }
  SYSTEMTIME st;
  st.wYear = static_cast<uint16_t>(date.GetYear());
  st.wMonth = static_cast<uint16_t>(date.GetMonth());
  st.wDay = static_cast<uint16_t>(date.GetDay());
  st.wHour = static_cast<uint16_t>(minutes / 60);
  st.wMinute = static_cast<uint16_t>(minutes % 60);
  return FormatDate(st, true) + " " + FormatTime(st, false);
}

std::string MetricWindSpeed(std::string speed) {
  std::size_t paren = speed.find('(');
  int knots = 0;
  if (paren == std::string::npos || std::sscanf(speed.c_str() + paren + 1, "%d", &knots) != 1)
    return speed;
  // Everything before the parenthesis is replaced, so an "MPH" found after this can only belong to
  // a gust.
  speed = KilometresPerHour(knots, speed.substr(paren));
  // A gust ("... gusting to 29 MPH (25 KT)") is still in miles an hour.
  std::size_t mph = speed.find("MPH");
  if (mph == std::string::npos) return speed;
  // Searching from the gust's unit skips the first parenthesis, which holds the steady wind's
  // knots. If no gust figure can be read, the part already converted is still returned.
  std::size_t gustParen = speed.find('(', mph);
  if (gustParen == std::string::npos ||
      std::sscanf(speed.c_str() + gustParen + 1, "%d", &knots) != 1)
    return speed;
  // "20 km/h (11 KT) gusting to 29 MPH (25 KT)" keeps its text up to the 29 and ends in "46 km/h
  // (25 KT)".
  return speed.substr(0, NumberStart(speed, mph)) + KilometresPerHour(knots, speed.substr(gustParen));
}

std::string MetricVisibility(const std::string& value) {
  std::size_t mile = value.find(" mile");
  if (mile == std::string::npos) return value;
  int miles = 0;
  if (std::sscanf(value.c_str() + NumberStart(value, mile), "%d", &miles) != 1) return value;
  return std::to_string(static_cast<int>(miles * 1.60934722)) + " km";
}

std::string MetricPressure(const std::string& value) {
  std::size_t hg = value.find("in. Hg");
  std::size_t paren = value.find('(');
  double inches = 0;
  if (hg == std::string::npos || paren == std::string::npos ||
      std::sscanf(value.c_str() + NumberStart(value, hg), "%lf", &inches) != 1)
    return value;
  // The parenthesis kept is the one with the hectopascals; the one in the label "Pressure
  // (altimeter)" is not part of the value.
  return std::to_string(static_cast<int>(inches * 25.4)) + " mm Hg  " + value.substr(paren);
}

std::string ObservationTooltip(const std::string& localTime, bool metric) {
  std::string tip = "Temperature at " + localTime + (metric ? " (Celsius)" : " (Fahrenheit)");
  // The usual 19-character time with the Fahrenheit ending makes 47 characters. Only a local time
  // longer than 35 loses the end of the unit.
  if (tip.size() > kTooltipLength) tip.resize(kTooltipLength);
  return tip;
}

std::size_t FormatObservation(std::string_view body, std::string_view include, bool metric,
                              ObservationResult* result) {
  // The result is built apart and moved out at the end, so nothing from an earlier call survives
  // in the caller's object.
  ObservationResult r;
  std::string& text = r.text;
  auto line = [&](int position, const char* label, const char* outputLabel,
                  std::string (*convert)(const std::string&) = nullptr) {
    std::optional<std::string> value = ExtractReportField(body, label);
    if (!value) return;
    // Set before the flag is looked at: a line the user has hidden still proves that the body is a
    // report.
    r.usable = true;
    if (!Flag(include, position)) return;
    text += "\t<F>";
    text += outputLabel;
    text += metric && convert ? convert(*value) : *value;
  };

  // The station's name and place; only its first line, so that a short first line cannot pull
  // the next one in.
  if (Flag(include, kLineLocation)) {
    // This part leaves the usable mark alone, since an error page has a first line as well.
    // Without " (" in it no location is written.
    std::string head(body.substr(0, kFieldLength));
    head.resize(std::min(head.find('\n'), head.size()));
    std::size_t paren = head.find(" (");
    if (paren != std::string::npos) text += "\t<FI>" + head.substr(0, paren);
  }

  if (std::optional<std::string> field = ExtractReportTime(body)) {
    if (std::optional<ObservationTime> utc = ParseObservationTime(*field)) {
      r.usable = true;
      // The instant and its local text are kept even when the time line is not shown, because the
      // caller receives them separately.
      r.observedAt = ObservationInstant(*utc);
      r.localTime = LocalObservationText(*utc);
      if (Flag(include, kLineTime)) text += "\t<FI>Taken at:  " + r.localTime;
    }
  }

  if (std::optional<std::string> t = ExtractReportField(body, "Temperature")) {
    r.usable = true;
    // Only this separate copy is shortened; the text line below carries the whole value, in the
    // report's own units for both settings.
    r.temperature = t->substr(0, kTemperatureLength);
    if (Flag(include, kLineTemperature)) text += "\t<F>Temperature:  " + *t;
  }
  // The lines appear in the order of these calls, not in that of their flag positions.
  line(kLineWindchill, "Windchill", "Windchill:  ");
  line(kLineHeatIndex, "Heat index", "Heat Index:  ");
  line(kLineDewPoint, "Dew Point", "Dew Point:  ");

  if (std::optional<std::string> wind = ExtractReportField(body, "Wind")) {
    r.usable = true;
    if (Flag(include, kLineWind)) {
      text += "\t<F>Wind:  ";
      std::size_t at = wind->find(" at ");
      if (at == std::string::npos) {
        text += *wind;
      } else {
        // Splitting off the speed keeps "(320 degrees)" away from MetricWindSpeed, which would
        // read the first parenthesis as knots. The direction keeps its " at"; a wind without that
        // word is written whole.
        std::string speed = wind->substr(at + 4);
        text += wind->substr(0, at + 3) + ":\t<FO>" + (metric ? MetricWindSpeed(speed) : speed);
      }
    }
  }

  line(kLineSky, "Sky conditions", "Sky conditions:  ");
  line(kLineWeather, "Weather", "Weather:  ");
  line(kLineRainfall, "Precipitation last hour", "Rainfall last hour:  ");
  line(kLineVisibility, "Visibility", "Visibility:  ", MetricVisibility);
  line(kLineHumidity, "Relative Humidity", "Humidity:  ");
  line(kLinePressure, "Pressure (altimeter)", "Pressure (alt):  ", MetricPressure);
  line(kLinePressureTrend, "Pressure tendency", "Pressure trend:  ");

  *result = std::move(r);
  // The text may hold a location even when unusable, so its length is not returned then. A usable
  // report with all its lines hidden also gives 0; only the usable mark tells the two apart.
  return result->usable ? result->text.size() : 0;
}

}  // namespace korvel::weather
