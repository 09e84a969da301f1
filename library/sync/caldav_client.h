#pragma once
// A CalDAV client (RFC 4791) over the platform's HTTP client: finding a user's calendars from a
// server URL, reading a calendar's changes (RFC 6578 sync-collection where the server offers
// it, else every item's ETag), fetching items, and writing and deleting them under ETag
// preconditions so that a change made elsewhere is never overwritten blindly.
//
// Every href a server names is resolved against the account's URL and must stay on its scheme,
// host and port: the credentials go only where the user pointed them.  Failures come back as
// false with a one-line message that names the server's answer and never the password.
#include <map>
#include <string>
#include <vector>

#include "library/sync/dav_xml.h"
#include "platform/http/http.h"

namespace korvel::sync {

struct Account {
  std::string url;       // where discovery starts
  std::string user;
  std::string password;  // never written anywhere by this client
  std::string caFile;    // authorities to trust for https ("" for the system's)
  http::AuthScheme scheme = http::AuthScheme::kBasicOrDigest;
  long timeoutMilliseconds = 120000;  // for each request
};

struct CalendarInfo {
  std::string url;          // absolute, ending in "/"
  std::string name;         // display name, else the last segment of the path
  std::string ctag;         // the collection's getctag, "" when not offered
  std::string syncToken;    // the collection's current sync-token, "" when not offered
  bool syncCollection = false;  // whether the sync-collection report is offered
};

struct RemoteItem {
  std::string url;   // absolute
  std::string etag;
  std::string data;  // the iCalendar text (fetched items only)
};

struct RemoteChanges {
  std::vector<RemoteItem> changed;  // url and etag
  std::vector<std::string> removed; // urls
  std::string token;
};

enum class WriteOutcome { kDone, kChangedElsewhere, kGone, kFailed };

class c_CalDavClient {
 public:
  explicit c_CalDavClient(Account account);

  // The calendars of the account's user: current-user-principal, calendar-home-set, then the
  // calendar collections in the home.  A URL that is itself a calendar is taken as it is.
  bool Discover(std::vector<CalendarInfo>* calendars);
  // The collection's sync-token and ctag now.
  bool ReadCalendar(CalendarInfo* calendar);
  // Changes since token ("" for everything).  False with TokenRefused() when the server no
  // longer knows the token (the caller starts again from "").
  bool SyncCollection(const std::string& calendarUrl, const std::string& token, RemoteChanges* changes);
  // Every item's url and ETag (servers without sync-collection).
  bool ListItems(const std::string& calendarUrl, std::vector<RemoteItem>* items);
  // The items' iCalendar texts and ETags (calendar-multiget); items the server no longer has
  // are left out.
  bool Fetch(const std::string& calendarUrl, const std::vector<std::string>& urls, std::vector<RemoteItem>* items);
  // Writes an item: with an etag only over that version (If-Match), without one only when the
  // server has none (If-None-Match: *).  *etag gets the new ETag when the server says it.
  WriteOutcome Put(const std::string& url, const std::string& data, const std::string& ifMatch, std::string* etag);
  WriteOutcome Delete(const std::string& url, const std::string& ifMatch);

  const std::string& Error() const { return error_; }
  bool TokenRefused() const { return tokenRefused_; }
  // Requests sent so far.
  int Requests() const { return requests_; }
  // The scheme the server asked for, once a request has been answered ("basic", "digest").
  http::AuthScheme Scheme() const { return account_.scheme; }

  // An href of the server as an absolute URL on the account's origin; "" when it points
  // elsewhere or cannot be read.
  std::string Resolve(const std::string& base, const std::string& href) const;

 private:
  // One request; false with error_ when it could not be made or the status is not expected.
  bool Send(const std::string& verb, const std::string& url, const std::string& body, const std::string& headers,
            std::initializer_list<long> expected);
  bool Multistatus(const std::string& verb, const std::string& url, const std::string& depth, const std::string& body,
                   struct Multistatus* out);
  std::string Describe(const std::string& verb, const std::string& url) const;

  Account account_;
  http::c_HttpClient http_;
  std::string origin_;
  std::string error_;
  bool tokenRefused_ = false;
  int requests_ = 0;
};

// "scheme://host[:port]" of a URL, "" when it is not an http or https URL.
std::string OriginOf(const std::string& url);

}  // namespace korvel::sync
