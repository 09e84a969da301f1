#pragma once
// The latest observation of one reporting station: the decoded report the weather service
// publishes for it, and the day-information text made from the lines the user chose.
//
// A decoded report looks like
//   New York, Kennedy International Airport, NY, United States (KJFK) 40-38N 073-46W 7M
//   Dec 18, 2026 - 10:51 AM EST / 2026.12.18 1551 UTC
//   Wind: from the NW (320 degrees) at 13 MPH (11 KT):0
//   Temperature: 35.1 F (1.7 C)
//   ...
// Texts are the system's single-byte text (Windows-1252).
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace korvel::weather {

// Positions in the "Include" string: '1' (or a missing character) writes the line.
enum ObservationLine {
  kLineLocation = 0,
  kLineTime = 1,
  kLineTemperature = 2,
  kLineDewPoint = 3,
  kLineWind = 4,
  kLineSky = 5,
  kLineWeather = 6,
  kLineVisibility = 7,
  kLineHumidity = 8,
  kLinePressure = 9,
  kLineHeatIndex = 10,
  kLineWindchill = 11,
  kLineRainfall = 12,
  kLinePressureTrend = 13,
};

// The value of a labelled report line: the label must open a line (so a station name or another
// line that mentions the word cannot stand in for it) and be followed by ":"; the value runs
// from after that ":" (blanks skipped), at most 100 characters, up to the next ":" or line
// break, without trailing blanks.  Absent when no line carries the label.
std::optional<std::string> ExtractReportField(std::string_view body, std::string_view label);
// The text after the first "/" following the first line break, cut the same way: the
// "2026.12.18 1551 UTC" of the time line.
std::optional<std::string> ExtractReportTime(std::string_view body);

// Universal date and time of an observation, read from the time field.
struct ObservationTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
// All four numbers ("%4d.%2d.%2d %4d") forming a real date and time of day, or nothing.
std::optional<ObservationTime> ParseObservationTime(std::string_view field);
// Seconds since 1970 of the universal time.
std::time_t ObservationInstant(const ObservationTime& utc);
// The local date and time text ("12/18/2026 10:51 AM"): the computer's time-zone bias moves the
// time, the user's short date and time forms (without seconds) write it.
std::string LocalObservationText(const ObservationTime& utc);

// The metric forms of the wind speed part ("13 MPH (11 KT)" -> "20 km/h (11 KT)"), a
// visibility ("10 mile(s)" -> "16 km") and a pressure ("30.30 in. Hg (1026 hPa)" ->
// "769 mm Hg  (1026 hPa)"); text they do not recognise comes back unchanged.
std::string MetricWindSpeed(std::string speed);
std::string MetricVisibility(const std::string& value);
std::string MetricPressure(const std::string& value);

// What the formatter found beside the text.
struct ObservationResult {
  std::string text;  // the day-information text with its markup codes
  std::string temperature;          // the temperature value (at most 32 characters), or ""
  std::optional<std::time_t> observedAt;  // the observation instant, when the time line read
  std::string localTime;            // its local text, when it read
  // At least one line besides the location was found; a page that is not a report (an error
  // page, a cut-off reply) has none.
  bool usable = false;
};

// Formats a report with the include flags and units; returns the text's length, 0 when the
// report gave no usable line (result->text is then not to be used).
std::size_t FormatObservation(std::string_view body, std::string_view include, bool metric,
                              ObservationResult* result);

// The tray tooltip for an observation taken at localTime.
std::string ObservationTooltip(const std::string& localTime, bool metric);

}  // namespace korvel::weather
