#pragma once
// One download of a station's decoded report, with the outcome the weather items show.
#include <string>

#include "platform/http/http.h"

namespace korvel::weather {

enum WeatherStatus {
  kStatusOk = 0,
  kStatusFailed = 1,
  kStatusTimedOut = 2,
  kStatusQuerying = 3,
  kStatusSetupRequired = 4,
};

// What an item's header carries for its status (" - last attempt failed"; "" when ok).
const char* StatusSuffix(int status);

struct FetchedReport {
  int status = kStatusFailed;  // kStatusOk: body holds a report to format
  std::string body;
  std::string reason;  // why it failed, one line
};

// The report's address: the server's base address (ending in "/") + code + ".TXT", the code
// escaped so that it can only name a file there.
std::string ObservationUrl(const std::string& server, const std::string& code);

// GETs the station's report through client with "Pragma: no-cache".  An empty code is
// kStatusSetupRequired; a request that could not be made, a status without "200" or an empty
// body kStatusFailed; a time-out kStatusTimedOut.
FetchedReport FetchReport(http::c_HttpClient& client, const std::string& server,
                          const std::string& code);

}  // namespace korvel::weather
