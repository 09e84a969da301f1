#pragma once
// The XML of WebDAV (RFC 4918) and CalDAV (RFC 4791) replies: a multistatus as plain values.
//
// Only what the sync reads is kept: each response's href and status, and of each property in a
// 2xx propstat its text, the hrefs inside it and the names of the elements inside it (so that
// a resourcetype says "calendar" and a supported-report-set says "sync-collection").  The
// parser never fetches anything (no network, no external entities, no DTD) and refuses a reply
// that is not well-formed XML or whose root is not a multistatus.
#include <string>
#include <string_view>
#include <vector>

namespace korvel::sync {

inline constexpr const char* kDavNamespace = "DAV:";
inline constexpr const char* kCalDavNamespace = "urn:ietf:params:xml:ns:caldav";
inline constexpr const char* kCalendarServerNamespace = "http://calendarserver.org/ns/";

struct DavName {
  std::string ns, local;
  bool Is(std::string_view n, std::string_view l) const { return ns == n && local == l; }
};

struct DavProperty {
  DavName name;
  std::string text;                 // the text inside, trimmed of surrounding white space
  std::vector<std::string> hrefs;   // the DAV:href elements inside, trimmed
  std::vector<DavName> inner;       // every element inside, at any depth
  bool Contains(std::string_view ns, std::string_view local) const;
};

struct DavResponse {
  std::string href;
  int status = 0;                   // the response's own status (404 of a removed item), 0 when none
  std::vector<DavProperty> props;   // the properties of its 2xx propstats
  const DavProperty* Find(std::string_view ns, std::string_view local) const;
};

struct Multistatus {
  std::vector<DavResponse> responses;
  std::string syncToken;            // the sync-collection report's new token, "" when none
};

// The number in a status line ("HTTP/1.1 404 Not Found" is 404), 0 when there is none.
int StatusOfLine(std::string_view line);

// False with *error when the text is not a multistatus.
bool ParseMultistatus(std::string_view xml, Multistatus* out, std::string* error);

// Text safe inside an XML element.
std::string XmlEscape(std::string_view text);

}  // namespace korvel::sync
