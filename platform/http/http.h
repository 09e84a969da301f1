#pragma once
// One HTTP request with the rules the weather downloads rely on: the request carries the header
// lines it is given (the downloads add "Pragma: no-cache"), gives up after a time-out, follows
// a few redirects (http and https only), refuses a body larger than a cap, and can be cancelled
// from another thread while it runs.  The calendar sync adds the WebDAV verbs (PROPFIND,
// REPORT, PUT, DELETE, MKCALENDAR) with a request body, credentials (Basic or Digest, never
// sent in the clear by us to a host other than the URL's), and reads reply headers (ETag).
// https always checks the server's certificate and name against the system's authorities
// (or a file of authorities the user names).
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

// Which authentication the client answers a server with.  kBasicOrDigest lets the first reply
// (a 401 with its challenges) choose; OfferedSchemes then says what the server asked for, so
// that later requests can send the right one at once.
enum class AuthScheme { kNone, kBasic, kDigest, kBasicOrDigest };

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

  // The body sent with the verbs that carry one (PUT, PROPFIND, REPORT, MKCALENDAR).
  void SetRequestBody(std::string body) { requestBody_ = std::move(body); }
  // Credentials for the URL's host only (curl does not hand them on to a redirect's other host).
  // The password is wiped from memory when it is replaced or the client goes.
  void SetCredentials(const std::string& user, const std::string& password, AuthScheme scheme);
  // A file of certificate authorities to trust instead of the system's ("" for the system's).
  void SetCertificateAuthorities(std::string file) { caFile_ = std::move(file); }

  // Runs the request: "GET", or one of the WebDAV verbs above.  Blocks until done, timed out
  // or cancelled.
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
  // A header of the final reply by name (any letter case), without the name and the line end;
  // "" when the reply has none.
  std::string ResponseHeader(const std::string& name) const;
  // The schemes the server's last challenge offered (kNone when there was none, kBasicOrDigest
  // for both).
  AuthScheme OfferedSchemes() const { return offered_; }
  // Whether the last request failed because the https peer did not pass the checks (its chain
  // or its name); Error() then says which.
  bool PeerRefused() const { return peerRefused_; }
  // A one-line reason when SendRequest was false.
  const std::string& Error() const { return error_; }

 private:
  std::string requestHeaders_;
  std::string requestBody_;
  std::string url_;
  std::string user_, password_;
  AuthScheme scheme_ = AuthScheme::kNone;
  AuthScheme offered_ = AuthScheme::kNone;
  std::string caFile_;
  std::string responseHeaders_;  // the final reply's header lines
  long timeoutMs_ = kDefaultTimeoutMilliseconds;
  std::size_t maxBody_ = kDefaultMaxBodyBytes;
  long maxRedirects_ = kDefaultMaxRedirects;
  std::atomic<bool> cancelled_{false};
  std::string statusText_;
  long statusCode_ = 0;
  bool timedOut_ = false;
  bool peerRefused_ = false;
  std::string body_;
  std::string error_;
};

// A reference (absolute, or relative like "/cal/a.ics") resolved against an absolute http or
// https URL, without the scheme's own port; "" when either cannot be read.
std::string ResolveUrl(const std::string& base, const std::string& reference);
// "scheme://host:port" of an http or https URL (the port always written), "" for anything else.
std::string UrlOrigin(const std::string& url);
// The path (with its query) of a URL, "" when it cannot be read.
std::string UrlPath(const std::string& url);

// Text made safe to stand as one path segment of a URL (everything but letters, digits and
// "-._~" percent-encoded).
std::string EscapePathSegment(const std::string& text);

}  // namespace korvel::http
