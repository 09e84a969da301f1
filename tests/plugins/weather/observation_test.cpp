// The observation formatter on recorded decoded reports.
#include "plugins/weather/observation.h"

#include <gtest/gtest.h>


#include "tests/plugins/weather/weather_fixtures.h"
#include "tests/support/scoped_env.h"

namespace korvel::weather {
namespace {

using korvel::test::WeatherFixture;

// Checks the observation formatter by feeding it recorded or hand-written reports and comparing
// the text it builds. The helper runs FormatObservation and turns a return value of 0 into
// "<failed>", so a refused body shows up plainly in a comparison instead of as an empty string.
// The tests begin with single labelled fields, go on to whole reports in both unit systems, and
// end with include flags, time zones and bodies that must be refused. Expected local times outside
// the zone test equal the report's UTC time, so they hold only when the process runs in UTC.
std::string Format(const std::string& body, const std::string& include = "", bool metric = false) {
  ObservationResult r;
  return FormatObservation(body, include, metric, &r) ? r.text : "<failed>";
}

TEST(ReportField, LabelsOpenALineAndValuesAreCut) {
  // The decoys stand ahead of the real lines: the station's name opens with "Temperature" but has
  // no colon after it, and Remarks holds "Wind:" before the true Wind line. A plain substring
  // search would return the wrong text for both.
  const std::string body =
      "Temperature Springs, CO (KTSP) Wind Farm\n"
      "Dec 18 / 2026.12.18 1553 UTC\n"
      "Windchill: -20 F (-29 C):1\n"
      "Remarks: Wind: gusty, Visibility: 2 mi\n"
      "Wind: from the N   \r\n"
      "Sky conditions :  clear  \n"
      "Weather: " + std::string(120, 'x') + "\n";
  // A nullopt means that no line opens with the label followed by a colon; an empty label gives
  // the same and does not match every line. The Weather row pins the length limit: 120 characters
  // go in and 100 come out.
  struct Case {
    const char* label;
    std::optional<std::string> value;
  } cases[] = {
      {"Windchill", "-20 F (-29 C)"},  // cut at the ":" marker
      {"Wind", "from the N"},          // not the Windchill or Remarks line; blanks and "\r" dropped
      {"Visibility", std::nullopt},    // a label in the middle of a line is not one
      {"Sky conditions", "clear"},
      {"Weather", std::string(100, 'x')},
      {"Temperature", std::nullopt},   // only in the station's name
      {"Dew Point", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ExtractReportField(body, c.label), c.value);
  }
  // The time is the part after the slash, with its UTC suffix kept. A slash alone is not enough:
  // the second body has one but no line break, and yields nothing.
  EXPECT_EQ(ExtractReportTime(body), "2026.12.18 1553 UTC");
  EXPECT_EQ(ExtractReportTime("one line / 2026.12.18 1553"), std::nullopt);
}

TEST(ObservationText, EveryLineInItsPlaceWithItsFont) {
  // The literals join into one string, so a changed order, a lost tab or a wrong font mark fails
  // the comparison. Place and time carry <FI>, the other lines <F>, and the wind speed is a
  // separate <FO> piece after its own tab.
  EXPECT_EQ(Format(WeatherFixture("KJFK.TXT")),
            "\t<FI>New York, Kennedy International Airport, NY, United States"
            "\t<FI>Taken at:  12/18/2026 11:30 PM"
            "\t<F>Temperature:  -3.7 F (-19.8 C)"
            "\t<F>Windchill:  -20 F (-29 C)"
            "\t<F>Dew Point:  -11.9 F (-24.4 C)"
            "\t<F>Wind:  from the NW (320 degrees) at:\t<FO>13 MPH (11 KT) gusting to 29 MPH (25 KT)"
            "\t<F>Sky conditions:  mostly cloudy"
            "\t<F>Weather:  light snow"
            "\t<F>Visibility:  10 mile(s)"
            "\t<F>Humidity:  68%"
            "\t<F>Pressure (alt):  30.30 in. Hg (1026 hPa)"
            "\t<F>Pressure trend:  0.03 inches (1.1 hPa) higher than 3 hour ago");
  // A station named after a label word, a heat index, rainfall, calm wind, no windchill.
  EXPECT_EQ(Format(WeatherFixture("KTSP.TXT"), "", true),
            "\t<FI>Temperature Springs Weather Station, CO, United States"
            "\t<FI>Taken at:  12/18/2026 3:53 PM"
            "\t<F>Temperature:  71.6 F (22.0 C)"
            "\t<F>Heat Index:  75 F (24 C)"
            "\t<F>Dew Point:  50.0 F (10.0 C)"
            "\t<F>Wind:  Calm"
            "\t<F>Sky conditions:  overcast"
            "\t<F>Rainfall last hour:  0.02 inches"
            "\t<F>Visibility:  4 km"
            "\t<F>Humidity:  46%"
            "\t<F>Pressure (alt):  759 mm Hg  (1013 hPa)");
}

TEST(ObservationText, MetricUnits) {
  const std::string metric = Format(WeatherFixture("KJFK.TXT"), "", true);
  // Each part ends with the tab that opens the next piece, so nothing may trail the converted
  // value. The temperature keeps both units even in metric.
  for (const char* part : {"\t<F>Wind:  from the NW (320 degrees) at:\t<FO>20 km/h (11 KT) gusting to 46 km/h (25 KT)\t",
                           "\t<F>Visibility:  16 km\t", "\t<F>Pressure (alt):  769 mm Hg  (1026 hPa)\t",
                           "\t<F>Temperature:  -3.7 F (-19.8 C)\t"}) {
    EXPECT_NE(metric.find(part), std::string::npos) << part << "\n" << metric;
  }
  // Converted numbers are truncated, not rounded: 13 MPH is 20.9 km/h and gives 20, and 30.30
  // inches is 769.6 mm and gives 769. Text without a number to convert comes back unchanged.
  struct Case {
    std::string (*convert)(const std::string&);
    const char* in;
    const char* out;
  } cases[] = {
      {[](const std::string& s) { return MetricWindSpeed(s); }, "13 MPH (11 KT)", "20 km/h (11 KT)"},
      {[](const std::string& s) { return MetricWindSpeed(s); }, "variable", "variable"},
      {MetricVisibility, "10 mile(s)", "16 km"},
      {MetricVisibility, "greater than 7 mile(s)", "11 km"},
      {MetricVisibility, "unknown", "unknown"},
      {MetricPressure, "30.30 in. Hg (1026 hPa)", "769 mm Hg  (1026 hPa)"},
      {MetricPressure, "30.30 in. Hg", "30.30 in. Hg"},  // no hectopascal part: unchanged
  };
  for (const Case& c : cases) EXPECT_EQ(c.convert(c.in), c.out) << c.in;
}

TEST(ObservationText, IncludeFlagsLeaveOutLinesButNotWhatTheTrayNeeds) {
  ObservationResult r;
  // Location, time and temperature off; a short string counts its missing places as on.
  ASSERT_GT(FormatObservation(WeatherFixture("KJFK.TXT"), "000", false, &r), 0u);
  // Place and time are the two lines that use this mark, so its absence proves both are gone.
  EXPECT_EQ(r.text.find("<FI>"), std::string::npos);
  EXPECT_EQ(r.text.find("Temperature:"), std::string::npos);
  // Searching backwards from position 0 can match only at the start, so this tests that Windchill
  // is now the first line.
  EXPECT_EQ(r.text.rfind("\t<F>Windchill:  ", 0), 0u);
  // The result's fields are filled even though the flags removed their lines from the text.
  EXPECT_EQ(r.temperature, "-3.7 F (-19.8 C)");
  EXPECT_EQ(r.observedAt, std::optional<std::time_t>(1797636600));  // 2026-12-18 23:30 UTC
  EXPECT_EQ(r.localTime, "12/18/2026 11:30 PM");
  EXPECT_EQ(ObservationTooltip(r.localTime, false), "Temperature at 12/18/2026 11:30 PM (Fahrenheit)");
  EXPECT_EQ(ObservationTooltip(r.localTime, true), "Temperature at 12/18/2026 11:30 PM (Celsius)");
}

TEST(ObservationText, LocalTimeFollowsTheZone) {
  // POSIX zone strings count hours west of Greenwich as positive: EST5 takes 23:30 back to 18:30,
  // while EET-2 moves it on to 01:30 of the next day.
  struct Case {
    const char* tz;
    const char* shown;
  } cases[] = {
      {"EST5", "12/18/2026 6:30 PM"},   // west of Greenwich: the same date
      {"EET-2", "12/19/2026 1:30 AM"},  // two hours east: the next date
      {"UTC", "12/18/2026 11:30 PM"},
  };
  for (const Case& c : cases) {
    test::ScopedEnv tz("TZ", c.tz);
    EXPECT_NE(Format(WeatherFixture("KJFK.TXT")).find("Taken at:  " + std::string(c.shown) + "\t"),
              std::string::npos) << c.tz;
  }
}

TEST(ObservationText, ATimeLineThatDoesNotReadWhollyIsLeftOut) {
  // In turn: no hour, month 13, a day February lacks, an hour and minute out of range, and no
  // date. The C time functions would quietly turn February 30 into March 2, so the ranges have to
  // be checked before conversion.
  for (const char* time : {"2026.12.18 UTC", "2026.13.18 2330 UTC", "2026.02.30 1200 UTC",
                           "2026.12.18 2460 UTC", "soon"}) {
    ObservationResult r;
    const std::string body = std::string("Station (KXYZ)\nDec 18 / ") + time + "\nTemperature: 1 F (-17 C)\n";
    // A bad time costs only its own line; the temperature still makes this a valid report.
    ASSERT_GT(FormatObservation(body, "", false, &r), 0u) << time;
    EXPECT_EQ(r.text.find("Taken at"), std::string::npos) << time;
    EXPECT_FALSE(r.observedAt) << time;
  }
}

TEST(ObservationText, APageWithoutReportLinesIsAFailure) {
  // The last body names a label but lacks the colon, so it does not count as a report line.
  for (const std::string& body : {WeatherFixture("error.html"), std::string("Station (KXYZ) only\n"),
                                  std::string(""), std::string("Temperature 35 F\n")}) {
    ObservationResult r;
    EXPECT_EQ(FormatObservation(body, "", false, &r), 0u) << body;
  }
}

}  // namespace
}  // namespace korvel::weather
