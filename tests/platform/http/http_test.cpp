// The GET request against a local server of our own: what counts as success, a time-out, a
// failure, and what the request carries.
#include "platform/http/http.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/http_server.h"

namespace korvel::http {
namespace {

using test::c_LocalHttpServer;
using test::RecordedReply;

const char kReport[] =
    "New York, Kennedy International Airport, NY, United States (KJFK) 40-38N 073-46W 7M\n"
    "Dec 18, 2026 - 10:51 AM EST / 2026.12.18 1551 UTC\n"
    "Temperature: 35.1 F (1.7 C)\n";

struct Outcome {
  bool sent;
  std::string status;
  std::string body;
  long code = 0;
  bool timedOut = false;
};

Outcome Fetch(const std::string& url, long timeoutMs = 5000, std::size_t maxBody = kDefaultMaxBodyBytes) {
  c_HttpClient client;
  client.SetUrl(url);
  client.SetTimeoutMilliseconds(timeoutMs);
  client.SetMaxBodyBytes(maxBody);
  bool sent = client.SendRequest("GET");
  return {sent, client.StatusText(), client.ResponseBody(), client.StatusCode(), client.TimedOut()};
}

TEST(HttpGet, RepliesOfTheServerAreReportedAsTheyCame) {
  c_LocalHttpServer server;
  server.Reply("/ok.TXT", {"200 OK", kReport});
  server.Reply("/empty.TXT", {"200 OK", ""});
  server.Reply("/error.TXT", {"500 Internal Server Error", "<html><body>oops</body></html>"});
  server.Reply("/moved.TXT", {"301 Moved Permanently", "", "Location: /ok.TXT\r\n"});
  server.Reply("/loop.TXT", {"302 Found", "", "Location: /loop.TXT\r\n"});
  server.Reply("/cut.TXT", {"200 OK", "Temperature: 3", "", 0, 40});
  server.Reply("/slow.TXT", {"200 OK", kReport, "", 3000});
  struct Case {
    const char* path;
    long timeoutMs;
    bool sent;
    const char* status;
    std::string body;
  } cases[] = {
      {"/ok.TXT", 5000, true, "200 OK", kReport},
      {"/missing.TXT", 5000, true, "404 Not Found", "<html><body>Not Found</body></html>\n"},
      {"/empty.TXT", 5000, true, "200 OK", ""},
      {"/error.TXT", 5000, true, "500 Internal Server Error", "<html><body>oops</body></html>"},
      {"/moved.TXT", 5000, true, "200 OK", kReport},  // the redirect is followed
      {"/loop.TXT", 5000, false, "", ""},             // but not for ever
      {"/cut.TXT", 5000, false, "", ""},              // a body shorter than announced
      {"/slow.TXT", 200, true, "Timeout", ""},        // slower than the client waits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Outcome o = Fetch(server.Url(c.path), c.timeoutMs);
    EXPECT_EQ(o.sent, c.sent);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.body, c.body);
  }
}

// What a reply means is read from its numeric code and curl's result, never from the text the
// server chose to send with the code.
TEST(HttpGet, OutcomeComesFromTheCodeNotTheStatusText) {
  c_LocalHttpServer server;
  server.Reply("/fake.TXT", {"404 Not 200 Found", kReport});
  server.Reply("/gateway.TXT", {"504 Gateway Timeout", ""});
  server.Reply("/ok.TXT", {"200 Fine", kReport});
  server.Reply("/moved.TXT", {"301 Moved Permanently", "", "Location: /ok.TXT\r\n"});
  server.Reply("/slow.TXT", {"200 OK", kReport, "", 3000});
  struct Case {
    const char* path;
    long timeoutMs;
    long code;
    bool timedOut;
  } cases[] = {
      {"/fake.TXT", 5000, 404, false},
      {"/gateway.TXT", 5000, 504, false},
      {"/ok.TXT", 5000, 200, false},
      {"/moved.TXT", 5000, 200, false},  // the code of the reply the redirect led to
      {"/slow.TXT", 200, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Outcome o = Fetch(server.Url(c.path), c.timeoutMs);
    EXPECT_TRUE(o.sent);
    EXPECT_EQ(o.code, c.code);
    EXPECT_EQ(o.timedOut, c.timedOut);
  }
}

// A reply whose headers exceed what curl or we take is named for what it is.
TEST(HttpGet, HeadersTooLargeAreReportedAsSuch) {
  c_LocalHttpServer server;
  server.Reply("/line.TXT", {"200 OK", kReport, "X-Padding: " + std::string(200 << 10, 'p') + "\r\n"});
  std::string many;
  for (int i = 0; i < 200; ++i) many += "X-Header-" + std::to_string(i) + ": " + std::string(1000, 'h') + "\r\n";
  server.Reply("/many.TXT", {"200 OK", kReport, many});
  for (const char* path : {"/line.TXT", "/many.TXT"}) {
    SCOPED_TRACE(path);
    c_HttpClient client;
    client.SetUrl(server.Url(path));
    EXPECT_FALSE(client.SendRequest("GET"));
    EXPECT_EQ(client.Error(), "the reply's headers are too large");
    EXPECT_EQ(client.StatusCode(), 0);
  }
}

TEST(HttpGet, SendsItsHeaderLinesAndRefusesWhatIsNotAPlainGet) {
  c_LocalHttpServer server;
  server.Reply("/ok.TXT", {"200 OK", kReport});
  c_HttpClient client;
  client.SetRequestHeaders(client.RequestHeaders() + "Pragma: no-cache\r\n");
  client.SetUrl(server.Url("/ok.TXT"));
  ASSERT_TRUE(client.SendRequest("GET"));
  ASSERT_EQ(server.RequestCount(), 1);
  const std::string request = server.Requests()[0];
  EXPECT_EQ(request.rfind("GET /ok.TXT HTTP/1.1\r\n", 0), 0u) << request;
  EXPECT_NE(request.find("\r\nPragma: no-cache"), std::string::npos) << request;

  EXPECT_FALSE(client.SendRequest("POST"));
  EXPECT_EQ(server.RequestCount(), 1);
  // Only http and https are spoken, so a setting cannot make the client read local files.
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "not a url", ""}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(Fetch(url).sent);
  }
}

TEST(HttpGet, BodyOverTheCapIsRefused) {
  c_LocalHttpServer server;
  server.Reply("/big.TXT", {"200 OK", std::string(5000, 'x')});
  Outcome under = Fetch(server.Url("/big.TXT"), 5000, 5000);
  EXPECT_TRUE(under.sent);
  EXPECT_EQ(under.body.size(), 5000u);
  Outcome over = Fetch(server.Url("/big.TXT"), 5000, 4999);
  EXPECT_FALSE(over.sent);
  EXPECT_EQ(over.body, "");
}

TEST(HttpGet, CancelStopsARunningRequest) {
  c_LocalHttpServer server;
  server.Reply("/slow.TXT", {"200 OK", kReport, "", 20000});
  c_HttpClient client;
  client.SetUrl(server.Url("/slow.TXT"));
  bool sent = true;
  std::thread worker([&] { sent = client.SendRequest("GET"); });
  while (server.RequestCount() == 0) std::this_thread::yield();
  client.Cancel();
  worker.join();
  EXPECT_FALSE(sent);
  EXPECT_EQ(client.Error(), "cancelled");
  // A cancelled client stays cancelled: it is thrown away, not reused.
  EXPECT_FALSE(client.SendRequest("GET"));
}

TEST(HttpGet, EscapePathSegmentKeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(EscapePathSegment("KJFK"), "KJFK");
  EXPECT_EQ(EscapePathSegment("../a b?x#"), "..%2Fa%20b%3Fx%23");
}

}  // namespace
}  // namespace korvel::http

namespace korvel::http {
namespace {

// The WebDAV verbs carry their body and headers, and a reply's headers can be read by name.
TEST(HttpWebDav, SendsTheVerbAndBodyAndReadsReplyHeaders) {
  c_LocalHttpServer server;
  server.Reply("/cal/", {"207 Multi-Status", "<multistatus xmlns=\"DAV:\"/>", "ETag: \"abc\"\r\nX-Two:  two  \r\n"});
  c_HttpClient client;
  client.SetUrl(server.Url("/cal/"));
  client.SetRequestHeaders("Depth: 1\r\n");
  client.SetRequestBody("<propfind/>");
  ASSERT_TRUE(client.SendRequest("PROPFIND")) << client.Error();
  EXPECT_EQ(client.StatusCode(), 207);
  EXPECT_EQ(client.ResponseHeader("etag"), "\"abc\"");
  EXPECT_EQ(client.ResponseHeader("X-Two"), "two");
  EXPECT_EQ(client.ResponseHeader("X-None"), "");
  const std::string request = server.Requests().at(0);
  EXPECT_EQ(request.rfind("PROPFIND /cal/ HTTP/1.1\r\n", 0), 0u) << request;
  EXPECT_NE(request.find("\r\nContent-Length: 11"), std::string::npos) << request;
  EXPECT_NE(request.find("\r\nDepth: 1"), std::string::npos) << request;
  // DELETE carries no body.
  client.SetRequestBody("ignored");
  ASSERT_TRUE(client.SendRequest("DELETE"));
  EXPECT_EQ(server.Requests().at(1).rfind("DELETE /cal/ HTTP/1.1\r\n", 0), 0u);
  EXPECT_EQ(server.Requests().at(1).find("Content-Length"), std::string::npos);
}

// Basic goes with the first request when it is the scheme; otherwise the server's challenge
// chooses, Digest answers it without the password itself, and the client says what was offered.
TEST(HttpWebDav, AnswersWithBasicOrDigestAndNeverSendsThePasswordAsText) {
  c_LocalHttpServer server;
  server.Reply("/basic", {"200 OK", "ok"});
  server.Reply("/digest", {"401 Unauthorized", "",
                           "WWW-Authenticate: Digest realm=\"cal\", nonce=\"4f2b\", qop=\"auth\", algorithm=MD5\r\n"});
  c_HttpClient client;
  client.SetCredentials("alice", "pa55word", AuthScheme::kBasic);
  client.SetUrl(server.Url("/basic"));
  ASSERT_TRUE(client.SendRequest("GET"));
  EXPECT_NE(server.Requests().at(0).find("\r\nAuthorization: Basic YWxpY2U6cGE1NXdvcmQ="), std::string::npos);

  client.SetCredentials("alice", "pa55word", AuthScheme::kBasicOrDigest);
  client.SetUrl(server.Url("/digest"));
  ASSERT_TRUE(client.SendRequest("GET"));
  EXPECT_EQ(client.StatusCode(), 401);
  EXPECT_EQ(client.OfferedSchemes(), AuthScheme::kDigest);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].find("Authorization"), std::string::npos) << requests[1];
  EXPECT_NE(requests[2].find("\r\nAuthorization: Digest username=\"alice\""), std::string::npos) << requests[2];
  for (const std::string& r : requests) EXPECT_EQ(r.find("pa55word"), std::string::npos);
}

}  // namespace
}  // namespace korvel::http
