// The GET request over libcurl.
#include "platform/http/http.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace korvel::http {

namespace {

void InitCurlOnce() {
  // curl_global_init is not thread-safe; every client goes through here first.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  c_HttpClient* client;
  std::string* body;
  std::string* status;
  std::size_t maxBody;
  bool tooLarge = false;
  std::size_t headerBytes = 0;
  bool headersTooLarge = false;
  bool headersDone = false;  // the blank line that ends the last response's headers came
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (t->body->size() + n > t->maxBody) {
    t->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  t->body->append(data, n);
  return n;
}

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
  // Each response (a redirect's too) starts with its status line; the last one stays.
  if (line.rfind("HTTP/", 0) == 0) {
    std::size_t space = line.find(' ');
    std::string status = space == std::string::npos ? std::string() : line.substr(space + 1);
    while (!status.empty() && (status.back() == '\r' || status.back() == '\n' || status.back() == ' '))
      status.pop_back();
    *t->status = status;
    t->body->clear();
    t->headerBytes = n;  // a redirect's headers do not count against the final reply's
  }
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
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
c_HttpClient::~c_HttpClient() = default;

bool c_HttpClient::SendRequest(const std::string& verb) {
  statusText_.clear();
  statusCode_ = 0;
  timedOut_ = false;
  body_.clear();
  error_.clear();
  if (verb != "GET") {
    error_ = "only GET requests are made";
    return false;
  }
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
    if (line.empty()) continue;
    curl_slist* appended = curl_slist_append(headers.get(), line.c_str());
    if (!appended) {
      error_ = "out of memory";
      return false;
    }
    headers.release();
    headers.reset(appended);
  }

  Transfer transfer{this, &body_, &statusText_, maxBody_};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, maxRedirects_ > 0 ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, maxRedirects_);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs_);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM for name lookups
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);

  const CURLcode result = curl_easy_perform(c);
  long code = 0;
  if (curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK) statusCode_ = code;
  if (result == CURLE_OK) return true;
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
  else
    error_ = curl_easy_strerror(result);
  return false;
}

std::string EscapePathSegment(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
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
