// The requests over libcurl.
#include "platform/http/http.h"

#include <curl/curl.h>

#include <strings.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

namespace korvel::http {

namespace {

// Runs one blocking HTTP request on a fresh curl handle per call, and resolves, splits and escapes
// URLs. SendRequest clears the previous results, turns the client's settings into curl options and
// waits while curl calls OnHeader, OnBody and OnProgress. These reach the client's members through
// a Transfer, whose flags tell SendRequest afterwards why a transfer was stopped. The URL
// functions at the end use no client state; those that parse a URL return an empty string when
// they cannot read it.
void InitCurlOnce() {
  // curl_global_init is not thread-safe; every client goes through here first.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The verbs spoken; the ones with a body send SetRequestBody's.
struct Verb {
  const char* name;
  bool body;
};
// SendRequest looks a verb up here by exact, case-sensitive match and refuses one that is not
// listed.
constexpr std::array<Verb, 6> kVerbs{{{"GET", false},
                                      {"PUT", true},
                                      {"DELETE", false},
                                      {"PROPFIND", true},
                                      {"REPORT", true},
                                      {"MKCALENDAR", true}}};

// Overwrites a secret before its memory is given back.
void Wipe(std::string& secret) {
  // The writes go through a volatile pointer because the compiler could otherwise drop them as
  // dead stores before the clear. The clear comes last, since the loop needs the old size.
  volatile char* p = secret.data();
  for (std::size_t i = 0; i < secret.size(); ++i) p[i] = 0;
  secret.clear();
}

// Links curl's callbacks to one SendRequest call. The pointers borrow the client's members, and
// the first five fields must keep their order because SendRequest fills them by position.
struct Transfer {
  c_HttpClient* client;
  std::string* body;
  std::string* status;
  std::string* headers;
  std::size_t maxBody;
  bool tooLarge = false;
  std::size_t headerBytes = 0;
  bool headersTooLarge = false;
  bool headersDone = false;  // the blank line that ends the last response's headers came
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // The cap is tested before appending, so body_ does not grow past maxBody_; a body of exactly
  // maxBody_ bytes still passes.
  if (t->body->size() + n > t->maxBody) {
    t->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  t->body->append(data, n);
  return n;
}

// curl calls this once for each complete header line, status lines and the closing blank line
// included. Ordinary lines are collected with their line ends, which ResponseHeader later splits
// on.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  t->headerBytes += n;
  if (t->headerBytes > kMaxHeaderBytes) {
    t->headersTooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  std::string line(data, n);
  t->headersDone = line == "\r\n" || line == "\n";
  if (line.rfind("HTTP/", 0) != 0 && !t->headersDone) t->headers->append(line);
  // Each response (a redirect's too) starts with its status line; the last one stays.
  if (line.rfind("HTTP/", 0) == 0) {
    // Keeps what follows the first space, so "HTTP/1.1 404 Not Found" becomes "404 Not Found"; a
    // status line without a space gives an empty text.
    std::size_t space = line.find(' ');
    std::string status = space == std::string::npos ? std::string() : line.substr(space + 1);
    while (!status.empty() && (status.back() == '\r' || status.back() == '\n' || status.back() == ' '))
      status.pop_back();
    *t->status = status;
    // A new status line makes everything gathered so far belong to an earlier response, so body
    // and headers start again and the body cap applies to the new response alone.
    t->body->clear();
    t->headers->clear();
    t->headerBytes = n;  // a redirect's headers do not count against the final reply's
  }
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A non-zero return makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK, which is how
  // Cancel from another thread reaches a running request.
  return static_cast<Transfer*>(user)->client->Cancelled() ? 1 : 0;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

c_HttpClient::c_HttpClient() { InitCurlOnce(); }
c_HttpClient::~c_HttpClient() { Wipe(password_); }

void c_HttpClient::SetCredentials(const std::string& user, const std::string& password, AuthScheme scheme) {
  // The old password is overwritten first, because the assignment below may free or reuse its
  // buffer without clearing it.
  Wipe(password_);
  user_ = user;
  password_ = password;
  scheme_ = scheme;
}

std::string c_HttpClient::ResponseHeader(const std::string& name) const {
  for (std::size_t start = 0; start < responseHeaders_.size();) {
    std::size_t end = responseHeaders_.find('\n', start);
    if (end == std::string::npos) end = responseHeaders_.size();
    const std::string line = responseHeaders_.substr(start, end - start);
    start = end + 1;
    const std::size_t colon = line.find(':');
    // The colon must stand exactly where the name ends, so "ETag" needs it at index 4. This also
    // skips lines without a colon, as npos differs from the name's length. The first matching line
    // wins.
    if (colon != name.size() || strncasecmp(line.c_str(), name.c_str(), colon) != 0) continue;
    std::string value = line.substr(colon + 1);
    const std::size_t first = value.find_first_not_of(" \t");
    value = first == std::string::npos ? "" : value.substr(first);
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t')) value.pop_back();
    return value;
  }
  return "";
}

bool c_HttpClient::SendRequest(const std::string& verb) {
  // All results are reset before the first early return, so a refused request does not show the
  // values of the one before it.
  statusText_.clear();
  statusCode_ = 0;
  timedOut_ = false;
  peerRefused_ = false;
  body_.clear();
  responseHeaders_.clear();
  offered_ = AuthScheme::kNone;
  error_.clear();
  const auto known = std::find_if(kVerbs.begin(), kVerbs.end(), [&](const Verb& v) { return verb == v.name; });
  if (known == kVerbs.end()) {
    error_ = "the verb " + verb + " is not one this client speaks";
    return false;
  }
  // A Cancel made before the request starts is honoured here, before any connection is opened.
  if (cancelled_.load()) {
    error_ = "cancelled";
    return false;
  }
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    error_ = "no HTTP client available";
    return false;
  }
  std::unique_ptr<curl_slist, SlistDeleter> headers;
  for (std::size_t start = 0; start < requestHeaders_.size();) {
    std::size_t end = requestHeaders_.find("\r\n", start);
    if (end == std::string::npos) end = requestHeaders_.size();
    std::string line = requestHeaders_.substr(start, end - start);
    start = end + 2;
    // The usual trailing "\r\n" leaves no extra line, and an empty line between two headers is
    // skipped.
    if (line.empty()) continue;
    curl_slist* appended = curl_slist_append(headers.get(), line.c_str());
    if (!appended) {
      error_ = "out of memory";
      return false;
    }
    // curl_slist_append returns the head of the same list once it has entries. Ownership is
    // released before the reset, which would otherwise free the list just extended. On failure the
    // old list is still owned and gets freed.
    headers.release();
    headers.reset(appended);
  }

  if (known->body) {
    // curl would otherwise wait for a "100 Continue" before sending a larger body.
    curl_slist* appended = curl_slist_append(headers.get(), "Expect:");
    if (!appended) {
      error_ = "out of memory";
      return false;
    }
    headers.release();
    headers.reset(appended);
  }

  Transfer transfer{this, &body_, &statusText_, &responseHeaders_, maxBody_};
  CURL* c = curl.get();
  // Starts empty, so that after the transfer a non-empty text means curl wrote a reason here.
  char detail[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(c, CURLOPT_URL, url_.c_str());
  // Order matters: this selects GET, setting POSTFIELDS switches the handle to sending a body, and
  // CUSTOMREQUEST then replaces only the verb's name. DELETE thus goes out without a body and
  // PROPFIND with one.
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  if (known->body) {
    // curl keeps this pointer without copying, so requestBody_ must stay unchanged until the
    // transfer ends. The explicit size lets the body contain zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, requestBody_.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
  }
  if (verb != "GET") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, known->name);
  // The peer is checked on every https request: its chain against the authorities, its name
  // against the URL's host.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile_.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile_.c_str());
  if (scheme_ != AuthScheme::kNone) {
    // With Basic alone curl sends the credentials in the first request; Digest has to wait for the
    // server's challenge.
    const long methods = scheme_ == AuthScheme::kBasic    ? CURLAUTH_BASIC
                         : scheme_ == AuthScheme::kDigest ? CURLAUTH_DIGEST
                                                          : (CURLAUTH_BASIC | CURLAUTH_DIGEST);
    curl_easy_setopt(c, CURLOPT_HTTPAUTH, methods);
    curl_easy_setopt(c, CURLOPT_USERNAME, user_.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password_.c_str());
  }
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirect targets have a protocol list of their own, which keeps a reply from leading curl to
  // another kind of URL.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, maxRedirects_ > 0 ? 1L : 0L);
  // Without following, no limit is set: curl counts the second pass of an authentication
  // handshake against it.
  if (maxRedirects_ > 0) curl_easy_setopt(c, CURLOPT_MAXREDIRS, maxRedirects_);
  // SetTimeoutMilliseconds keeps this at 1 or more, because curl takes 0 as no time limit.
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs_);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM for name lookups
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
  // curl calls the progress function only when NOPROGRESS is off; without this line Cancel would
  // not stop a running transfer.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);

  const CURLcode result = curl_easy_perform(c);
  long code = 0;
  if (curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK) statusCode_ = code;
  long avail = 0;
  // Read before the result is judged, so the offered schemes are recorded for a failed transfer
  // too.
  if (curl_easy_getinfo(c, CURLINFO_HTTPAUTH_AVAIL, &avail) == CURLE_OK) {
    const bool basic = avail & CURLAUTH_BASIC, digest = avail & CURLAUTH_DIGEST;
    offered_ = basic && digest ? AuthScheme::kBasicOrDigest
               : basic         ? AuthScheme::kBasic
               : digest        ? AuthScheme::kDigest
                               : AuthScheme::kNone;
  }
  // An HTTP error status such as 404 is still a completed transfer and returns true; callers tell
  // it apart by StatusCode().
  if (result == CURLE_OK) return true;
  // A partial body and its status are dropped, so an unfinished reply is not taken for a complete
  // one.
  body_.clear();
  statusCode_ = 0;
  if (result == CURLE_OPERATION_TIMEDOUT) {
    statusText_ = "Timeout";
    timedOut_ = true;
    return true;
  }
  statusText_.clear();
  // curl reports a header line over its own limit as "Out of memory"; while the headers are
  // still coming that is what it means.
  if (transfer.headersTooLarge || (result == CURLE_OUT_OF_MEMORY && !transfer.headersDone))
    error_ = "the reply's headers are too large";
  else if (transfer.tooLarge)
    error_ = "the reply is larger than " + std::to_string(maxBody_) + " bytes";
  else if (result == CURLE_ABORTED_BY_CALLBACK)
    error_ = "cancelled";
  else if ((result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_CONNECT_ERROR) && *detail) {
    error_ = detail;  // which check the peer failed: its chain, its name
    // Both TLS errors report curl's detail, but only a failed certificate or name check counts as
    // a refused peer; a failed handshake does not.
    peerRefused_ = result == CURLE_PEER_FAILED_VERIFICATION;
  } else
    error_ = curl_easy_strerror(result);
  return false;
}

namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using Url = std::unique_ptr<CURLU, UrlDeleter>;

// Copies the part and frees curl's own buffer. A part that is absent gives "", the same as one
// that is empty.
std::string Part(CURLU* u, CURLUPart part, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(u, part, &text, flags) != CURLUE_OK || !text) return "";
  std::string out(text);
  curl_free(text);
  return out;
}

// Parses an absolute URL and returns null for a malformed one or a scheme other than http and
// https. The callers test for null before they read parts.
Url HttpUrl(const std::string& text) {
  Url u(curl_url());
  if (!u || curl_url_set(u.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return nullptr;
  const std::string scheme = Part(u.get(), CURLUPART_SCHEME);
  if (scheme != "http" && scheme != "https") return nullptr;
  return u;
}

}  // namespace

std::string ResolveUrl(const std::string& base, const std::string& reference) {
  Url u = HttpUrl(base);
  if (!u || curl_url_set(u.get(), CURLUPART_URL, reference.c_str(), 0) != CURLUE_OK) return "";
  // Checked again because an absolute reference replaces the base's scheme.
  const std::string scheme = Part(u.get(), CURLUPART_SCHEME);
  if (scheme != "http" && scheme != "https") return "";
  // One spelling for one place: the scheme's own port is left out.
  return Part(u.get(), CURLUPART_URL, CURLU_NO_DEFAULT_PORT);
}

std::string UrlOrigin(const std::string& url) {
  Url u = HttpUrl(url);
  if (!u) return "";
  const std::string host = Part(u.get(), CURLUPART_HOST);
  const std::string port = Part(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (host.empty()) return "";
  return Part(u.get(), CURLUPART_SCHEME) + "://" + host + ":" + port;
}

std::string UrlPath(const std::string& url) {
  Url u = HttpUrl(url);
  if (!u) return "";
  std::string path = Part(u.get(), CURLUPART_PATH);
  const std::string query = Part(u.get(), CURLUPART_QUERY);
  // curl returns the query without its question mark, so it is put back: path "/a" and query "b=1"
  // give "/a?b=1".
  if (!query.empty()) path += "?" + query;
  return path;
}

std::string EscapePathSegment(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes are taken as unsigned so that the shift below gives an index from 0 to 15 for values
  // above 127 as well. A space (0x20) becomes "%20" and a slash "%2F".
  for (unsigned char ch : text) {
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
        ch == '-' || ch == '.' || ch == '_' || ch == '~') {
      out += static_cast<char>(ch);
    } else {
      out += '%';
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    }
  }
  return out;
}

}  // namespace korvel::http
