// The multistatus replies of WebDAV servers as the sync reads them, and the replies it refuses.
#include <gtest/gtest.h>

#include <string>

#include "library/sync/caldav_client.h"
#include "library/sync/dav_xml.h"
#include "platform/http/http.h"

namespace {

using korvel::sync::DavResponse;
using korvel::sync::kCalDavNamespace;
using korvel::sync::kDavNamespace;
using korvel::sync::Multistatus;
using korvel::sync::ParseMultistatus;

// Gives the tests a parsed reply by value. A refusal is recorded with the parser's message but
// does not stop the caller, since gtest's fatal ASSERT macros need a function returning void.
// Tests therefore check the number of responses with ASSERT_EQ before indexing into them.
Multistatus Parse(const std::string& xml) {
  Multistatus ms;
  std::string error;
  EXPECT_TRUE(ParseMultistatus(xml, &ms, &error)) << error;
  return ms;
}

TEST(DavXml, ReadsACalendarHomeListingWithAnyPrefixes) {
  // The same names under other prefixes and a default namespace, as servers differ.
  const Multistatus ms = Parse(
      "<?xml version='1.0'?><x:multistatus xmlns:x='DAV:' xmlns:C='urn:ietf:params:xml:ns:caldav'>"
      "<x:response><x:href>/alice/</x:href><x:propstat><x:prop><x:resourcetype><x:collection/></x:resourcetype>"
      "<C:calendar-home-set><x:href> /alice/ </x:href></C:calendar-home-set></x:prop>"
      "<x:status>HTTP/1.1 200 OK</x:status></x:propstat>"
      "<x:propstat><x:prop><x:displayname/></x:prop><x:status>HTTP/1.1 404 Not Found</x:status></x:propstat>"
      "</x:response>"
      "<response xmlns='DAV:'><href>/alice/cal/</href><propstat><prop><resourcetype><collection/>"
      "<calendar xmlns='urn:ietf:params:xml:ns:caldav'/></resourcetype><displayname>Caf\xC3\xA9 &amp; co</displayname>"
      "<supported-report-set><supported-report><report><sync-collection/></report></supported-report>"
      "</supported-report-set></prop><status>HTTP/1.1 200 OK</status></propstat></response>"
      "</x:multistatus>");
  // Fatal, because the checks below index both responses and would read past the end of a shorter
  // vector.
  ASSERT_EQ(ms.responses.size(), 2u);
  const DavResponse& home = ms.responses[0];
  EXPECT_EQ(home.href, "/alice/");
  ASSERT_NE(home.Find(kCalDavNamespace, "calendar-home-set"), nullptr);
  // The reply holds " /alice/ " with blanks around it, so this also fixes that hrefs inside a
  // property are trimmed.
  EXPECT_EQ(home.Find(kCalDavNamespace, "calendar-home-set")->hrefs, std::vector<std::string>{"/alice/"});
  // A property of a 404 propstat is not there.
  EXPECT_EQ(home.Find(kDavNamespace, "displayname"), nullptr);
  const DavResponse& cal = ms.responses[1];
  // The calendar element takes its namespace from an xmlns of its own, inside a response whose
  // default is DAV:. A lookup by local name alone could not tell the two apart.
  EXPECT_TRUE(cal.Find(kDavNamespace, "resourcetype")->Contains(kCalDavNamespace, "calendar"));
  EXPECT_FALSE(home.Find(kDavNamespace, "resourcetype")->Contains(kCalDavNamespace, "calendar"));
  // The entity &amp; arrives decoded as a plain ampersand, while the two UTF-8 bytes of the
  // accented letter pass through unchanged.
  EXPECT_EQ(cal.Find(kDavNamespace, "displayname")->text, "Caf\xC3\xA9 & co");
  // Here sync-collection sits three levels down, under supported-report and report, so Contains
  // has to search all descendants and not just direct children.
  EXPECT_TRUE(cal.Find(kDavNamespace, "supported-report-set")->Contains(kDavNamespace, "sync-collection"));
}

TEST(DavXml, ReadsASyncReportWithRemovalsAndCalendarData) {
  const Multistatus ms = Parse(
      "<multistatus xmlns='DAV:' xmlns:c='urn:ietf:params:xml:ns:caldav'><sync-token>tok-2</sync-token>"
      "<response><href>/cal/a.ics</href><propstat><prop><getetag>\"e1\"</getetag>"
      "<c:calendar-data><![CDATA[BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n]]></c:calendar-data></prop>"
      "<status>HTTP/1.1 200 OK</status></propstat></response>"
      "<response><href>/cal/gone.ics</href><status>HTTP/1.1 404 Not Found</status></response>"
      "</multistatus>");
  EXPECT_EQ(ms.syncToken, "tok-2");
  ASSERT_EQ(ms.responses.size(), 2u);
  // The quotes belong to the etag value and must survive parsing.
  EXPECT_EQ(ms.responses[0].Find(kDavNamespace, "getetag")->text, "\"e1\"");
  // XML reads every line end as a line feed; iCalendar readers take either.
  EXPECT_EQ(ms.responses[0].Find(kCalDavNamespace, "calendar-data")->text, "BEGIN:VCALENDAR\nEND:VCALENDAR");
  // A removed item has its status directly under the response, with no propstat around it. That
  // status lands on the response itself and leaves the property list empty.
  EXPECT_EQ(ms.responses[1].status, 404);
  EXPECT_TRUE(ms.responses[1].props.empty());
}

TEST(DavXml, RefusesWhatIsNotAMultistatusAndFetchesNothing) {
  // The xml member is a std::string and not a char pointer so that one case can carry a NUL byte,
  // at which a pointer would end. The says member is a fragment looked for in the error message,
  // not the whole message.
  struct Case {
    const char* name;
    std::string xml;
    const char* says;
  };
  // Balanced tags, so only the depth can be refused: multistatus, response, propstat, prop and x
  // make 5 levels, and the 200 nested y elements bring it to 205.
  std::string deep = "<multistatus xmlns='DAV:'><response><href>/a</href><propstat><prop><x>";
  for (int i = 0; i < 200; ++i) deep += "<y>";
  for (int i = 0; i < 200; ++i) deep += "</y>";
  deep += "</x></prop><status>HTTP/1.1 200 OK</status></propstat></response></multistatus>";
  // Two kinds of refusal are kept apart. Broken XML is reported as such, while well-formed XML is
  // refused when its root is not multistatus in the DAV: namespace, even if the local name
  // matches.
  const Case cases[] = {
      {"empty", "", "not well-formed XML"},
      {"cut off", "<multistatus xmlns='DAV:'><response><href>/a", "not well-formed XML"},
      {"html", "<html><body>Server error</body></html>", "not a WebDAV multistatus"},
      {"other namespace", "<multistatus xmlns='urn:other'/>", "not a WebDAV multistatus"},
      {"no namespace", "<multistatus/>", "not a WebDAV multistatus"},
      {"nested too deeply", deep, "too deeply"},
      {"NUL inside", std::string("<multistatus xmlns='DAV:'>\0</multistatus>", 40), "not well-formed XML"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh objects for each case, so a message left by the previous one cannot satisfy the check.
    Multistatus ms;
    std::string error;
    EXPECT_FALSE(ParseMultistatus(c.xml, &ms, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  // An external entity is neither fetched nor read: its text stays out of the reply.
  Multistatus ms;
  std::string error;
  const std::string xxe =
      "<?xml version='1.0'?><!DOCTYPE m [<!ENTITY secret SYSTEM 'file:///etc/hostname'>]>"
      "<multistatus xmlns='DAV:'><response><href>/a&secret;</href></response></multistatus>";
  // Both outcomes are accepted: the parser may refuse the document, or read it with the entity
  // contributing nothing, so that "/a&secret;" becomes "/a".
  if (ParseMultistatus(xxe, &ms, &error)) {
    ASSERT_EQ(ms.responses.size(), 1u);
    EXPECT_EQ(ms.responses[0].href, "/a");
  }
}

TEST(DavXml, StatusLines) {
  // The code needs three digits, and the reason phrase after it may be absent. "HTTP/1.1 20" falls
  // short and gives 0, the same answer as text that is no status line at all.
  EXPECT_EQ(korvel::sync::StatusOfLine("HTTP/1.1 404 Not Found"), 404);
  EXPECT_EQ(korvel::sync::StatusOfLine("HTTP/1.1 200"), 200);
  EXPECT_EQ(korvel::sync::StatusOfLine("HTTP/1.1 20"), 0);
  EXPECT_EQ(korvel::sync::StatusOfLine("garbage"), 0);
  EXPECT_EQ(korvel::sync::XmlEscape("a<b>&\"c"), "a&lt;b&gt;&amp;&quot;c");
}

// Hrefs of a server are followed only on the account's own scheme, host and port, so that a
// server cannot send the credentials elsewhere.
TEST(CalDavClient, ResolvesHrefsOnTheAccountsOriginOnly) {
  korvel::sync::c_CalDavClient client({"https://cal.example.org/dav/", "alice", "pw", "", {}});
  const std::string base = "https://cal.example.org/dav/alice/";
  // An empty url in a row means that the href must be refused.
  struct Case {
    const char* href;
    const char* url;
  } cases[] = {
      {"/dav/alice/cal/", "https://cal.example.org/dav/alice/cal/"},
      {"cal/", "https://cal.example.org/dav/alice/cal/"},
      {"https://cal.example.org:443/x/", "https://cal.example.org/x/"},
      {"https://evil.example.net/dav/", ""},
      {"http://cal.example.org/dav/", ""},
      {"https://cal.example.org:8443/dav/", ""},
      {"file:///etc/passwd", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.href);
    // Relative hrefs are joined to the base, so "cal/" lands under /dav/alice/. An explicit :443
    // is the https default: it counts as the same origin and is dropped from the result, while
    // 8443 is another origin.
    EXPECT_EQ(client.Resolve(base, c.href), c.url);
  }
  EXPECT_EQ(korvel::http::UrlOrigin("http://127.0.0.1:5232/a/"), "http://127.0.0.1:5232");
  EXPECT_EQ(korvel::http::UrlOrigin("https://h/"), "https://h:443");
  EXPECT_EQ(korvel::http::UrlOrigin("ftp://h/"), "");
  // The path keeps its percent escapes and its query string; decoding %20 here would change what
  // is requested.
  EXPECT_EQ(korvel::http::UrlPath("http://h/a/b%20c.ics?x=1"), "/a/b%20c.ics?x=1");
}

}  // namespace
