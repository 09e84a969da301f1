// The report download and its outcome.
#include "plugins/weather/report_fetch.h"

namespace korvel::weather {

const char* StatusSuffix(int status) {
  switch (status) {
    case kStatusFailed: return " - last attempt failed";
    case kStatusTimedOut: return " - last attempt timed out";
    case kStatusQuerying: return " - querying...";
    case kStatusSetupRequired: return " - setup required";
    default: return "";
  }
}

std::string ObservationUrl(const std::string& server, const std::string& code) {
  return server + http::EscapePathSegment(code) + ".TXT";
}

FetchedReport FetchReport(http::c_HttpClient& client, const std::string& server,
                          const std::string& code) {
  FetchedReport out;
  if (code.empty()) {
    out.status = kStatusSetupRequired;
    out.reason = "no station is set";
    return out;
  }
  // The header is appended to those the client already carries, so headers set by the caller are
  // sent as well.
  client.SetRequestHeaders(client.RequestHeaders() + "Pragma: no-cache\r\n");
  client.SetUrl(ObservationUrl(server, code));
  // Failures here and below that set no status rely on the kStatusFailed that FetchedReport starts
  // with; they fill in just the reason.
  if (!client.SendRequest("GET")) {
    out.reason = client.Error();
    return out;
  }
  constexpr long kHttpOk = 200;
  // The time-out is tested before the status code and the body, so a request that ran out of time
  // is reported as kStatusTimedOut and not as a plain failure.
  if (client.TimedOut()) {
    out.status = kStatusTimedOut;
    out.reason = "the server did not answer in time";
  } else if (client.StatusCode() != kHttpOk) {
    out.reason = "the server answered " + client.StatusText();
  } else if (client.ResponseBody().empty()) {
    out.reason = "the server sent an empty report";
  } else {
    out.status = kStatusOk;
    out.body = client.ResponseBody();
  }
  return out;
}

}  // namespace korvel::weather
