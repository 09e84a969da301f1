#pragma once
// One HTTP GET with the rules the weather downloads rely on: the request carries the header
// lines it is given (the downloads add "Pragma: no-cache"), gives up after a time-out, follows
// a few redirects (http and https only), refuses a body larger than a cap, and can be cancelled
// from another thread while it runs.
//
//   korvel::http::c_HttpClient client;
//   client.SetRequestHeaders(client.RequestHeaders() + "Pragma: no-cache\r\n");
//   client.SetUrl("https://data.example/observations/KJFK.TXT");
//   if (client.SendRequest("GET")) { client.StatusText(); client.ResponseBody(); }
//
// Outcomes: SendRequest is false when the request could not be made or completed (bad URL,
// no connection, too many redirects, body over the cap, cut-off body, cancelled).  A request
// that ran out of time succeeds with the status text "Timeout" and no body; otherwise the
// status text is the final response's code and reason ("200 OK", "404 Not Found").  Decisions
// go by StatusCode() and TimedOut(), never by the text, which the server chooses freely.
#include <atomic>
#include <cstddef>
#include <string>

namespace korvel::http {

inline constexpr long kDefaultTimeoutMilliseconds = 30000;
inline constexpr std::size_t kDefaultMaxBodyBytes = 1u << 20;
inline constexpr long kDefaultMaxRedirects = 5;
// Header lines of a reply together; curl itself stops at 100 KB for a single line.
inline constexpr std::size_t kMaxHeaderBytes = 100u << 10;

class c_HttpClient {
 public:
  c_HttpClient();
  ~c_HttpClient();
  c_HttpClient(const c_HttpClient&) = delete;
  c_HttpClient& operator=(const c_HttpClient&) = delete;

  // Extra request header lines, each ending in "\r\n" (none at first).
  const std::string& RequestHeaders() const { return requestHeaders_; }
  void SetRequestHeaders(std::string headers) { requestHeaders_ = std::move(headers); }
  void SetUrl(std::string url) { url_ = std::move(url); }
  const std::string& Url() const { return url_; }
  // The whole request, connection included, must finish within this time.
  void SetTimeoutMilliseconds(long milliseconds) { timeoutMs_ = milliseconds > 0 ? milliseconds : 1; }
  void SetMaxBodyBytes(std::size_t bytes) { maxBody_ = bytes; }
  void SetMaxRedirects(long redirects) { maxRedirects_ = redirects < 0 ? 0 : redirects; }

  // Runs the request; only "GET" is offered.  Blocks until done, timed out or cancelled.
  bool SendRequest(const std::string& verb);
  // From any thread: makes a running SendRequest (or the next one) give up soon.
  void Cancel() { cancelled_.store(true); }
  bool Cancelled() const { return cancelled_.load(); }

  const std::string& StatusText() const { return statusText_; }
  // The final response's numeric code (200, 404), 0 when no response came.
  long StatusCode() const { return statusCode_; }
  // Whether the last request ran out of time.
  bool TimedOut() const { return timedOut_; }
  const std::string& ResponseBody() const { return body_; }
  // A one-line reason when SendRequest was false.
  const std::string& Error() const { return error_; }

 private:
  std::string requestHeaders_;
  std::string url_;
  long timeoutMs_ = kDefaultTimeoutMilliseconds;
  std::size_t maxBody_ = kDefaultMaxBodyBytes;
  long maxRedirects_ = kDefaultMaxRedirects;
  std::atomic<bool> cancelled_{false};
  std::string statusText_;
  long statusCode_ = 0;
  bool timedOut_ = false;
  std::string body_;
  std::string error_;
};

// Text made safe to stand as one path segment of a URL (everything but letters, digits and
// "-._~" percent-encoded).
std::string EscapePathSegment(const std::string& text);

}  // namespace korvel::http
