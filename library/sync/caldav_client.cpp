/*
 * Talks to a CalDAV server for one account: it finds calendars, lists their items or what changed
 * in them, fetches item texts, and writes or deletes items. Each operation builds an XML body or
 * headers and goes through Send, the one place that sets credentials and checks the status. The
 * reading operations reach Send through Multistatus, which also parses the reply. The HTTP client,
 * the last error and the learned authentication scheme are shared by all operations, so the
 * status, response headers and error text must be read before the next request.
 */
#include "library/sync/caldav_client.h"

#include <algorithm>

namespace korvel::sync {
namespace {

// 256 shifted left by 20 is 268,435,456 bytes, or 256 MiB.
constexpr std::size_t kMaxReplyBytes = 256u << 20;  // a multistatus of a very large calendar
// Fetch splits its list by this number: 600 URLs go out as three requests of 250, 250 and 100.
constexpr std::size_t kFetchBatch = 250;           // items a calendar-multiget asks for at once
constexpr long kMultistatus = 207;

const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Discover and ReadCalendar both ask for this set. CalendarOf and IsCalendar read the answer, so a
// property dropped here would look to them like one the server does not offer.
const char kCalendarProps[] =
    "<d:prop><d:resourcetype/><d:displayname/><cs:getctag/><d:sync-token/><d:supported-report-set/>"
    "<d:current-user-principal/><c:calendar-home-set/></d:prop>";

// props is a whole d:prop element and goes in unescaped, so it must be well-formed and use only
// the prefixes d, c and cs declared here.
std::string PropfindBody(const char* props) {
  return std::string(kXmlHead) +
         "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\" "
         "xmlns:cs=\"http://calendarserver.org/ns/\">" +
         props + "</d:propfind>";
}

std::string StatusWords(long code) {
  switch (code) {
    case 401: return "401 Unauthorized: the server refused the user name or password";
    case 403: return "403 Forbidden: the server does not allow this user to do that";
    case 404: return "404 Not Found";
    case 412: return "412 Precondition Failed";
    default: return std::to_string(code);
  }
}

// The quotes stay in spite of the name, because Put and Delete send the value back as it is in
// If-Match.
std::string Unquote(std::string etag) {
  // Weak and strong ETags are compared as the server wrote them; only spaces are dropped.
  while (!etag.empty() && etag.back() == ' ') etag.pop_back();
  return etag;
}

}  // namespace

std::string OriginOf(const std::string& url) { return http::UrlOrigin(url); }

c_CalDavClient::c_CalDavClient(Account account) : account_(std::move(account)) {
  // The URL in the spelling its hrefs resolve to, so that a calendar is known by one URL.
  if (const std::string normal = http::ResolveUrl(account_.url, account_.url); !normal.empty()) account_.url = normal;
  // Taken after the URL is normalised, since Resolve compares it with the origins of resolved
  // URLs. It is empty when the URL is not http or https, and Send then refuses every request.
  origin_ = OriginOf(account_.url);
  http_.SetMaxBodyBytes(kMaxReplyBytes);
  http_.SetTimeoutMilliseconds(account_.timeoutMilliseconds);
  http_.SetCertificateAuthorities(account_.caFile);
  // Redirects are not followed: each would be a second place the credentials could go.
  http_.SetMaxRedirects(0);
}

// Callers take "" as unusable: the listings skip such an entry, and Discover stops when it is the
// principal. With an https account, an http href on the same host is another origin and gives "".
std::string c_CalDavClient::Resolve(const std::string& base, const std::string& href) const {
  if (href.empty()) return "";
  const std::string url = http::ResolveUrl(base, href);
  if (url.empty() || OriginOf(url) != origin_) return "";
  return url;
}

std::string c_CalDavClient::Describe(const std::string& verb, const std::string& url) const {
  return verb + " " + url;
}

// error_ is cleared first, so after a failure it speaks of this request alone. Only a status
// listed in expected is a success. The scheme is learned from the first answer that offers one:
// Basic when that is all the server offers, otherwise Digest.
bool c_CalDavClient::Send(const std::string& verb, const std::string& url, const std::string& body,
                          const std::string& headers, std::initializer_list<long> expected) {
  error_.clear();
  if (origin_.empty()) {
    error_ = "\"" + account_.url + "\" is not an http or https URL";
    return false;
  }
  http_.SetUrl(url);
  http_.SetRequestBody(body);
  http_.SetRequestHeaders(headers);
  if (!account_.user.empty()) http_.SetCredentials(account_.user, account_.password, account_.scheme);
  // Counted before the request goes out, so one that gets no answer counts too.
  ++requests_;
  if (!http_.SendRequest(verb)) {
    error_ = Describe(verb, url) +
             (http_.PeerRefused() ? ": the server's certificate is not trusted (" + http_.Error() +
                                        "; --ca-file names an authority to trust)"
                                  : ": the server did not answer (" + http_.Error() + ")");
    return false;
  }
  if (http_.TimedOut()) {
    error_ = Describe(verb, url) + ": the server did not answer in time";
    return false;
  }
  // Once the server has said which scheme it wants, later requests send it at once.
  if (account_.scheme == http::AuthScheme::kBasicOrDigest && http_.OfferedSchemes() != http::AuthScheme::kNone)
    account_.scheme = http_.OfferedSchemes() == http::AuthScheme::kBasic ? http::AuthScheme::kBasic
                                                                          : http::AuthScheme::kDigest;
  const long code = http_.StatusCode();
  if (std::find(expected.begin(), expected.end(), code) != expected.end()) return true;
  error_ = Describe(verb, url) + ": the server answered " + StatusWords(code);
  // A redirect ends up here as an ordinary status because the constructor allows none; its target
  // is only shown to the user.
  if (code >= 300 && code < 400) {
    const std::string location = http_.ResponseHeader("Location");
    if (!location.empty()) error_ += " (it points to " + location + "; set up with that URL)";
  }
  return false;
}

// True only for a 207 whose body parses. The parameter type needs the word struct because, inside
// the class, this method's name hides the type of the same name.
bool c_CalDavClient::Multistatus(const std::string& verb, const std::string& url, const std::string& depth,
                                 const std::string& body, struct Multistatus* out) {
  if (!Send(verb, url, body, "Depth: " + depth + "\r\nContent-Type: application/xml; charset=utf-8\r\n",
            {kMultistatus}))
    return false;
  std::string why;
  if (!ParseMultistatus(http_.ResponseBody(), out, &why)) {
    error_ = Describe(verb, url) + ": " + why;
    return false;
  }
  return true;
}

namespace {

CalendarInfo CalendarOf(const std::string& url, const DavResponse& r) {
  CalendarInfo c;
  c.url = url;
  if (const DavProperty* p = r.Find(kDavNamespace, "displayname")) c.name = p->text;
  if (c.name.empty()) {
    // The path /cal/work/ loses its last slash and gives "work". For a bare / nothing is left,
    // rfind returns npos, npos + 1 wraps to 0, and the name stays empty.
    std::string path = http::UrlPath(url);
    while (!path.empty() && path.back() == '/') path.pop_back();
    c.name = path.substr(path.rfind('/') + 1);
  }
  if (const DavProperty* p = r.Find(kCalendarServerNamespace, "getctag")) c.ctag = p->text;
  if (const DavProperty* p = r.Find(kDavNamespace, "sync-token")) c.syncToken = p->text;
  if (const DavProperty* p = r.Find(kDavNamespace, "supported-report-set"))
    c.syncCollection = p->Contains(kDavNamespace, "sync-collection");
  return c;
}

// A reply without a resourcetype counts as not being a calendar.
bool IsCalendar(const DavResponse& r) {
  const DavProperty* type = r.Find(kDavNamespace, "resourcetype");
  return type && type->Contains(kCalDavNamespace, "calendar");
}

// The slash keeps a calendar's URL in one spelling, which SyncCollection and ListItems need when
// they compare it with each href to skip the collection itself.
std::string WithSlash(std::string url) {
  if (url.empty() || url.back() != '/') url += '/';
  return url;
}

}  // namespace

// Takes one PROPFIND when the start URL is a calendar. Otherwise there is a second on the
// principal, if that is a different URL, and a last one at depth 1 on the home.
bool c_CalDavClient::Discover(std::vector<CalendarInfo>* calendars) {
  calendars->clear();
  struct Multistatus ms;
  const std::string start = account_.url;
  if (!Multistatus("PROPFIND", start, "0", PropfindBody(kCalendarProps), &ms)) return false;
  std::string principal = start;
  for (const DavResponse& r : ms.responses) {
    if (IsCalendar(r)) {
      calendars->push_back(CalendarOf(WithSlash(start), r));
      return true;
    }
    if (const DavProperty* p = r.Find(kDavNamespace, "current-user-principal"); p && !p->hrefs.empty()) {
      principal = Resolve(start, p->hrefs[0]);
      if (principal.empty()) {
        error_ = "the server names a principal on another server (" + p->hrefs[0] + "); not followed";
        return false;
      }
    }
  }
  std::string home;
  // When the principal is the start URL, ms still holds the first reply, which asked for
  // calendar-home-set already. Otherwise the new reply replaces it.
  if (principal != start) {
    if (!Multistatus("PROPFIND", principal, "0", PropfindBody("<d:prop><c:calendar-home-set/></d:prop>"), &ms))
      return false;
  }
  for (const DavResponse& r : ms.responses)
    if (const DavProperty* p = r.Find(kCalDavNamespace, "calendar-home-set"); p && !p->hrefs.empty())
      home = Resolve(principal, p->hrefs[0]);
  // Reached with "" when no home was named or when it lies on another origin; the principal's own
  // URL is then searched instead.
  if (home.empty()) home = principal;
  home = WithSlash(home);
  if (!Multistatus("PROPFIND", home, "1", PropfindBody(kCalendarProps), &ms)) return false;
  for (const DavResponse& r : ms.responses) {
    const std::string url = WithSlash(Resolve(home, r.href));
    // An href that did not resolve was "" and became "/" in WithSlash, so a length of 1 marks it.
    if (url.size() <= 1 || !IsCalendar(r)) continue;
    calendars->push_back(CalendarOf(url, r));
  }
  // The server may answer in any order; sorting by URL makes the list repeatable.
  std::sort(calendars->begin(), calendars->end(),
            [](const CalendarInfo& a, const CalendarInfo& b) { return a.url < b.url; });
  return true;
}

// Refreshes the tokens and the report flag from the first response that is a calendar. A name the
// caller already holds is kept even if the server's has changed, and on failure *calendar is left
// untouched.
bool c_CalDavClient::ReadCalendar(CalendarInfo* calendar) {
  struct Multistatus ms;
  if (!Multistatus("PROPFIND", calendar->url, "0", PropfindBody(kCalendarProps), &ms)) return false;
  for (const DavResponse& r : ms.responses) {
    if (!IsCalendar(r)) continue;
    const CalendarInfo now = CalendarOf(calendar->url, r);
    calendar->ctag = now.ctag;
    calendar->syncToken = now.syncToken;
    calendar->syncCollection = now.syncCollection;
    if (calendar->name.empty()) calendar->name = now.name;
    return true;
  }
  error_ = "PROPFIND " + calendar->url + ": the server says this is not a calendar";
  return false;
}

// Level 1 covers the direct members of the collection. The changed items carry no data; their
// texts come from Fetch.
bool c_CalDavClient::SyncCollection(const std::string& calendarUrl, const std::string& token, RemoteChanges* changes) {
  *changes = RemoteChanges{};
  tokenRefused_ = false;
  const std::string body = std::string(kXmlHead) + "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>" +
                           XmlEscape(token) + "</d:sync-token><d:sync-level>1</d:sync-level>"
                           "<d:prop><d:getetag/></d:prop></d:sync-collection>";
  struct Multistatus ms;
  if (!Multistatus("REPORT", calendarUrl, "0", body, &ms)) {
    const long code = http_.StatusCode();
    // All three signs are needed, so a 403 for lack of rights is not taken for an expired token.
    // An empty token cannot be refused, which keeps a caller that starts again from "" out of a
    // loop.
    if (!token.empty() && (code == 403 || code == 409) &&
        http_.ResponseBody().find("valid-sync-token") != std::string::npos)
      tokenRefused_ = true;
    return false;
  }
  for (const DavResponse& r : ms.responses) {
    const std::string url = Resolve(calendarUrl, r.href);
    if (url.empty() || url == calendarUrl) continue;
    // A deleted item carries its status on the response itself, not in a propstat.
    if (r.status == 404 || r.status == 410) {
      changes->removed.push_back(url);
      continue;
    }
    if (const DavProperty* etag = r.Find(kDavNamespace, "getetag"))
      changes->changed.push_back({url, Unquote(etag->text), ""});
  }
  changes->token = ms.syncToken;
  return true;
}

// Depth 1 returns the calendar together with its members, so the calendar's own URL and any nested
// collections are left out.
bool c_CalDavClient::ListItems(const std::string& calendarUrl, std::vector<RemoteItem>* items) {
  items->clear();
  struct Multistatus ms;
  if (!Multistatus("PROPFIND", calendarUrl, "1", PropfindBody("<d:prop><d:resourcetype/><d:getetag/></d:prop>"), &ms))
    return false;
  for (const DavResponse& r : ms.responses) {
    const std::string url = Resolve(calendarUrl, r.href);
    if (url.empty() || url == calendarUrl) continue;
    const DavProperty* type = r.Find(kDavNamespace, "resourcetype");
    if (type && type->Contains(kDavNamespace, "collection")) continue;
    if (const DavProperty* etag = r.Find(kDavNamespace, "getetag")) items->push_back({url, Unquote(etag->text), ""});
  }
  return true;
}

// Items arrive in the server's order and may be fewer than asked for, so match them by url, not by
// position. If a later batch fails, *items still holds the earlier ones.
bool c_CalDavClient::Fetch(const std::string& calendarUrl, const std::vector<std::string>& urls,
                           std::vector<RemoteItem>* items) {
  items->clear();
  for (std::size_t at = 0; at < urls.size(); at += kFetchBatch) {
    std::string body = std::string(kXmlHead) +
                       "<c:calendar-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
                       "<d:prop><d:getetag/><c:calendar-data/></d:prop>";
    for (std::size_t k = at; k < std::min(urls.size(), at + kFetchBatch); ++k)
      body += "<d:href>" + XmlEscape(http::UrlPath(urls[k])) + "</d:href>";
    body += "</c:calendar-multiget>";
    struct Multistatus ms;
    if (!Multistatus("REPORT", calendarUrl, "1", body, &ms)) return false;
    for (const DavResponse& r : ms.responses) {
      const std::string url = Resolve(calendarUrl, r.href);
      const DavProperty* data = r.Find(kCalDavNamespace, "calendar-data");
      const DavProperty* etag = r.Find(kDavNamespace, "getetag");
      if (url.empty() || !data || !etag) continue;
      items->push_back({url, Unquote(etag->text), data->text});
    }
  }
  return true;
}

WriteOutcome c_CalDavClient::Put(const std::string& url, const std::string& data, const std::string& ifMatch,
                                 std::string* etag) {
  etag->clear();
  std::string headers = "Content-Type: text/calendar; charset=utf-8\r\n";
  // The two headers exclude each other: a new item must not exist yet, and an update must still
  // match the version last seen.
  headers += ifMatch.empty() ? "If-None-Match: *\r\n" : "If-Match: " + ifMatch + "\r\n";
  if (Send("PUT", url, data, headers, {200, 201, 204})) {
    *etag = Unquote(http_.ResponseHeader("ETag"));
    return WriteOutcome::kDone;
  }
  const long code = http_.StatusCode();
  // 412 answers either precondition, so it also means that an item meant to be new exists already.
  if (code == 412) return WriteOutcome::kChangedElsewhere;
  if (code == 404 || code == 410) return WriteOutcome::kGone;
  return WriteOutcome::kFailed;
}

// An empty ifMatch sends no precondition, so the item is deleted whatever its version.
WriteOutcome c_CalDavClient::Delete(const std::string& url, const std::string& ifMatch) {
  const std::string headers = ifMatch.empty() ? "" : "If-Match: " + ifMatch + "\r\n";
  if (Send("DELETE", url, "", headers, {200, 204})) return WriteOutcome::kDone;
  const long code = http_.StatusCode();
  if (code == 412) return WriteOutcome::kChangedElsewhere;
  if (code == 404 || code == 410) return WriteOutcome::kGone;
  return WriteOutcome::kFailed;
}

}  // namespace korvel::sync
