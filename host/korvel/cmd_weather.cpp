// korvel weather: downloads a station's latest observation and prints it as the weather
// plug-in's day information shows it, one line per report line.
#include <cctype>
#include <cstdio>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "host/korvel/args.h"
#include "host/korvel/command.h"
#include "host/korvel/output.h"
#include "plugins/weather/observation.h"
#include "plugins/weather/report_fetch.h"
#include "plugins/weather/weather_settings.h"

namespace korvel::cli {
namespace {

using namespace korvel::weather;

// Gives the fixed words for the "status" field of the JSON record. A status without a case of its
// own reads "failed", which covers the kStatusFailed that RunWeather sets itself.
const char* StatusName(int status) {
  switch (status) {
    case kStatusOk: return "ok";
    case kStatusTimedOut: return "timed_out";
    case kStatusSetupRequired: return "setup_required";
    default: return "failed";
  }
}

// The day-information markup as plain lines: a tab opens a line, "<FO>" continues the line
// it follows, font codes are dropped.
std::vector<std::string> PlainLines(const std::string& text) {
  // For example, "Sky\t<BF>Wind\t<FO>gusts" is cut into "Sky", "<BF>Wind" and "<FO>gusts". The
  // second loses its tag and opens a line, the third is joined to it, and the result is "Sky" and
  // "Wind gusts".
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The test is <= so that a text ending in a tab still yields its last, empty part. The loop ends
  // because start becomes size + 1 after the final part.
  while (start <= text.size()) {
    std::size_t end = text.find('\t', start);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(start, end - start);
    bool continues = false;
    // Only one tag at the very start of a part is removed; a second one, or one further in, stays
    // in the text.
    for (const char* tag : {"<BF>", "<FI>", "<FO>", "<F>"}) {
      if (part.rfind(tag, 0) == 0) {
        continues = std::string(tag) == "<FO>";
        part.erase(0, std::string(tag).size());
        break;
      }
    }
    // An empty part after a tab is kept as a blank line, but an empty part before the first tab is
    // dropped, so an empty text gives no lines. A continuation with no line before it becomes a
    // line of its own.
    if (continues && !lines.empty()) lines.back() += " " + part;
    else if (!part.empty() || start > 0) lines.push_back(part);
    start = end + 1;
  }
  return lines;
}

// Returns the code in upper case, so "kjfk" becomes "KJFK". Digits are accepted along with
// letters; any other character, a space included, is a usage fault.
std::string StationCode(const std::string& text) {
  std::string code;
  for (char ch : text) {
    // The cast matters because isalnum and toupper are undefined for negative values, which a
    // plain char can hold for characters above 127.
    if (!std::isalnum(static_cast<unsigned char>(ch)))
      throw UsageError("the station must be its four-letter code (e.g. KJFK), not \"" + text + "\"");
    code += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  if (code.empty() || code.size() > 4)
    throw UsageError("the station must be its four-letter code (e.g. KJFK), not \"" + text + "\"");
  return code;
}

// The report's own metric form keeps Fahrenheit first and the pressure trend in inches; for
// --metric the command shows only the metric value of such pairs ("-3.7 F (-19.8 C)" gives
// "-19.8 C", "0.03 inches (1.1 hPa)" gives "1.1 hPa").
std::string MetricOnly(const std::string& line) {
  // The groups nest: 1 is the Fahrenheit number, 2 its fraction, 3 the Celsius number and 4 its
  // fraction. The replacement therefore uses $3, and kInches is numbered the same way. Both are
  // static because building a regex is costly and this runs once per line.
  static const std::regex kTemperature(R"((-?[0-9]+(\.[0-9]+)?) F \((-?[0-9]+(\.[0-9]+)?) C\))");
  static const std::regex kInches(R"(([0-9]+(\.[0-9]+)?) inches \(([0-9]+(\.[0-9]+)?) hPa\))");
  // A line that matches neither pattern comes back unchanged, and several pairs in one line are
  // all replaced.
  return std::regex_replace(std::regex_replace(line, kTemperature, "$3 C"), kInches, "$3 hPa");
}

int RunWeather(Args& args) {
  const bool json = args.Flag("--json");
  const bool metric = args.Flag("--metric");
  std::string server = args.Option("--server").value_or(kDefaultObservationServer);
  if (server.rfind("http://", 0) != 0 && server.rfind("https://", 0) != 0)
    throw UsageError("--server must be an http:// or https:// address");
  // The prefix check above guarantees that server is not empty, so back() is valid here. The slash
  // is needed because the station's file name is put directly after the base.
  if (server.back() != '/') server += '/';
  std::optional<std::string> station = args.Next();
  args.Done();
  const std::string code = station ? StationCode(*station) : "";

  http::c_HttpClient client;
  FetchedReport report = FetchReport(client, server, code);
  ObservationResult result;
  int status = report.status;
  // FormatObservation is reached only after a good download, and 0 from it means the body could
  // not be read as a report. Changing status and reason here lets everything below treat this like
  // a failed download.
  if (status == kStatusOk && FormatObservation(report.body, "", metric, &result) == 0) {
    status = kStatusFailed;
    report.reason = "the reply is not an observation report";
  }
  std::vector<std::string> lines = status == kStatusOk ? PlainLines(result.text) : std::vector<std::string>();
  // The lines and the separate temperature get the same treatment, so the JSON fields agree with
  // each other.
  if (metric) {
    for (std::string& line : lines) line = MetricOnly(line);
    result.temperature = MetricOnly(result.temperature);
  }
  if (json) {
    Json observed = nullptr;
    // observedAt counts seconds from 1970-01-01 00:00 UTC, whose Julian date is 2440587.5. For
    // example, 43200 seconds is half a day, giving 2440588.0, which prints as
    // 1970-01-01T12:00:00Z. Without a time the field stays null.
    if (status == kStatusOk && result.observedAt)
      observed = FormatUtcInstant(2440587.5 + static_cast<double>(*result.observedAt) / 86400.0);
    Json text = Json::array();
    for (const std::string& line : lines) text.push_back(Utf8(line));
    // The same keys are written on success and on failure, with null for what is not known, so a
    // script can rely on their presence.
    PrintJsonLine(Json{{"station", code.empty() ? Json(nullptr) : Json(code)},
                       {"status", StatusName(status)},
                       {"reason", status == kStatusOk ? Json(nullptr) : Json(report.reason)},
                       {"observed_at", observed},
                       {"temperature", status == kStatusOk && !result.temperature.empty()
                                           ? Json(Utf8(result.temperature))
                                           : Json(nullptr)},
                       {"lines", text}});
  } else {
    std::printf("Latest Weather%s\n", StatusSuffix(status));
    for (const std::string& line : lines) std::printf("%s\n", Utf8(line).c_str());
  }
  // The record or heading has already gone to standard output by now, so a script using --json
  // still gets its status line when the exit status is 1.
  if (status != kStatusOk) {
    std::cerr << "korvel weather: " << report.reason << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

KORVEL_COMMAND("weather", "the latest observed weather of a station",
               "korvel weather [STATION] [--server BASE] [--metric] [--json]\n"
               "  Downloads the station's latest decoded observation report and prints it as the\n"
               "  weather plug-in's day information shows it.  STATION is the four-letter code\n"
               "  (KJFK).  --server BASE is the address the reports are under (BASE + STATION.TXT;\n"
               "  default " "https://tgftp.nws.noaa.gov/data/observations/metar/decoded/" ").\n"
               "  --metric gives only metric units (C, km/h, km, mm Hg and hPa).  Exit status 1\n"
               "  when no report could be had.\n",
               RunWeather);

}  // namespace korvel::cli
