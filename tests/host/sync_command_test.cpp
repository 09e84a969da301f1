// korvel sync end to end: two machines of the test's own (two sandboxes) sharing one calendar on
// a real CalDAV server (Radicale on 127.0.0.1), with a proxy in between where a test needs to
// stop a sync at a request or answer in the server's place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/http/http.h"
#include "tests/support/http_proxy.h"
#include "tests/support/korvel_runner.h"
#include "tests/support/korvel_sandbox.h"
#include "tests/support/radicale_server.h"

namespace {

using korvel::testing::c_HttpProxy;
using korvel::testing::c_RadicaleServer;
using korvel::testing::Intercept;
using korvel::testing::JsonLines;
using korvel::testing::KorvelRun;
using korvel::testing::KorvelSandbox;
using korvel::testing::ReadAll;
using korvel::testing::ShellQuote;
using korvel::testing::WriteAll;

constexpr const char* kUser = "alice";
constexpr const char* kPassword = "s3cret-Pass";
constexpr const char* kMark = " (conflict copy)";

// A machine: a sandbox whose session has no secret store, so the password goes to the 0600 file.
class Machine {
 public:
  KorvelRun Run(const std::string& args) const {
    return box_.Run(args, "DBUS_SESSION_BUS_ADDRESS= XDG_RUNTIME_DIR=" + ShellQuote(box_.Path("state")));
  }
  // korvel sync setup through file descriptor 3.
  KorvelRun Setup(const std::string& url, const std::string& password = kPassword) const {
    WriteAll(box_.Path("pw"), password + "\n");
    return Run("sync setup " + ShellQuote(url) + " --user " + kUser + " --password-fd 3 3<" +
               ShellQuote(box_.Path("pw")));
  }
  KorvelRun Sync() const { return Run("sync"); }
  std::string Add(const std::string& text, const std::string& more = "--on 2027-03-05") const {
    const KorvelRun r = Run("event add " + ShellQuote(text) + " " + more);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string id = r.out;
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    return id;
  }
  void Edit(const std::string& id, const std::string& text) const {
    const KorvelRun r = Run("event edit " + ShellQuote(id) + " --text " + ShellQuote(text));
    EXPECT_EQ(r.status, 0) << r.err;
  }
  void Delete(const std::string& id) const {
    const KorvelRun r = Run("event delete " + ShellQuote(id) + " --yes");
    EXPECT_EQ(r.status, 0) << r.err;
  }
  // The texts of the user's events, sorted.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& row : JsonLines(Run("event list --json").out)) texts.push_back(row["text"]);
    std::sort(texts.begin(), texts.end());
    return texts;
  }
  std::string File(const std::string& name) const { return box_.Path("data/korvel/" + name); }
  // korvel ARGS as a process of its own (for a test that stops it), output discarded.
  pid_t Spawn(const std::string& args) const {
    const std::string command = "exec env " + box_.Env("DBUS_SESSION_BUS_ADDRESS= XDG_RUNTIME_DIR=" +
                                                       ShellQuote(box_.Path("state"))) +
                                " " + ShellQuote(KORVEL_BINARY_DIR "/bin/korvel") + " " + args + " >/dev/null 2>&1";
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
      ::_exit(127);
    }
    return pid;
  }
  std::string Path(const std::string& relative) const { return box_.Path(relative); }

 private:
  KorvelSandbox box_;
};

using Texts = std::vector<std::string>;

// The counts of a summary line "P pulled, Q pushed, C conflicts, D deleted."
std::string Summary(const KorvelRun& r) {
  std::istringstream in(r.out);
  std::string line, last;
  while (std::getline(in, line))
    if (line.find(" pulled, ") != std::string::npos) last = line;
  return last;
}

class CalendarSync : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!c_RadicaleServer::Installed())
      GTEST_SKIP() << "radicale is not installed (Debian package radicale, listed in scripts/packages.txt); "
                      "the CalDAV sync tests need a real server";
    std::string why;
    ASSERT_TRUE(server_.Start(&why)) << why;
    server_.AddCalendar(kUser, "cal", "Events");
  }

  // Both machines set up on the server (or a proxy in front of it).
  void SetUpBoth(const std::string& url) {
    for (const Machine* m : {&a_, &b_}) {
      const KorvelRun r = m->Setup(url);
      ASSERT_EQ(r.status, 0) << r.out << r.err;
      EXPECT_NE(r.out.find("calendar \"Events\""), std::string::npos) << r.out;
    }
  }

  // A machine set up on url with one event synced.
  void StartWithOneEvent(const Machine& m, const std::string& url) {
    ASSERT_EQ(m.Setup(url).status, 0);
    m.Add("Dentist");
    ASSERT_EQ(m.Sync().status, 0);
  }

  // Another client's request straight to the server.
  korvel::http::c_HttpClient& Http(const std::string& verb, const std::string& path, const std::string& body = "",
                                   const std::string& headers = "") {
    http_.SetUrl(server_.Url(path));
    http_.SetCredentials(kUser, kPassword, korvel::http::AuthScheme::kBasic);
    http_.SetRequestBody(body);
    http_.SetRequestHeaders(headers);
    EXPECT_TRUE(http_.SendRequest(verb)) << http_.Error();
    return http_;
  }

  c_RadicaleServer server_{{{kUser, kPassword}, {"bob", "other"}}};
  korvel::http::c_HttpClient http_;
  Machine a_, b_;
};

TEST_F(CalendarSync, AddsEditsAndDeletesOnEitherSideArriveAfterOneSyncEach) {
  SetUpBoth(server_.Url());
  const std::string x = a_.Add("Dentist");
  const std::string y = a_.Add("Lunch with Jo", "--on 2027-04-01 --weekly");
  KorvelRun r = a_.Sync();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Summary(r), "0 pulled, 2 pushed, 0 conflicts, 0 deleted.");
  EXPECT_NE(r.out.find("Events: "), std::string::npos) << r.out;  // the calendar's progress line
  r = b_.Sync();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Summary(r), "2 pulled, 0 pushed, 0 conflicts, 0 deleted.");
  EXPECT_EQ(b_.Texts(), (Texts{"Dentist", "Lunch with Jo"}));
  // The weekly rule came over as a rule, not as dates.
  EXPECT_NE(b_.Run("event show " + ShellQuote(y)).out.find("Thursday"), std::string::npos);

  b_.Edit(x, "Dentist at nine");
  b_.Delete(y);
  const std::string z = b_.Add("Team lunch", "--on 2027-05-02");
  ASSERT_EQ(b_.Sync().status, 0);
  r = a_.Sync();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Summary(r), "2 pulled, 0 pushed, 0 conflicts, 1 deleted.");
  EXPECT_EQ(a_.Texts(), (Texts{"Dentist at nine", "Team lunch"}));

  a_.Edit(z, "Team dinner");
  a_.Delete(x);
  ASSERT_EQ(a_.Sync().status, 0);
  ASSERT_EQ(b_.Sync().status, 0);
  EXPECT_EQ(b_.Texts(), (Texts{"Team dinner"}));
  EXPECT_EQ(server_.ItemCount(kUser, "cal"), 1);

  // Nothing changed: one request for the calendar, nothing moves.
  r = a_.Run("sync --json");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto last = JsonLines(r.out).back();
  EXPECT_EQ(last["requests"], 1);
  EXPECT_EQ(last["pulled"], 0);
  EXPECT_EQ(last["pushed"], 0);
  const auto status = JsonLines(a_.Run("sync status --json").out).at(0);
  EXPECT_EQ(status["calendars"][0]["list"], "Events");
  EXPECT_EQ(status["calendars"][0]["items"], 1);
  EXPECT_EQ(status["last_ok"], true);
}

TEST_F(CalendarSync, AConflictKeepsBothVersionsOnBothSides) {
  SetUpBoth(server_.Url());
  const std::string x = a_.Add("Dentist");
  ASSERT_EQ(a_.Sync().status, 0);
  ASSERT_EQ(b_.Sync().status, 0);
  a_.Edit(x, "Dentist from A");
  b_.Edit(x, "Dentist from B");
  ASSERT_EQ(a_.Sync().status, 0);
  const KorvelRun r = b_.Sync();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Summary(r).find("1 conflicts"), Summary(r).find(" pushed, ") + 9) << r.out;
  ASSERT_EQ(a_.Sync().status, 0);
  // Whichever change is newer stays; the other is its marked copy.
  for (const Machine* m : {&a_, &b_}) {
    const Texts texts = m->Texts();
    ASSERT_EQ(texts.size(), 2u);
    const bool aWon = texts == Texts{"Dentist from A", std::string("Dentist from B") + kMark};
    const bool bWon = texts == Texts{std::string("Dentist from A") + kMark, "Dentist from B"};
    EXPECT_TRUE(aWon || bWon) << texts[0] << " / " << texts[1];
  }
  EXPECT_EQ(a_.Texts(), b_.Texts());
  // Settled: syncing again finds nothing to do and makes no further copies.
  for (const Machine* m : {&a_, &b_}) EXPECT_EQ(Summary(m->Sync()), "0 pulled, 0 pushed, 0 conflicts, 0 deleted.");
  EXPECT_EQ(server_.ItemCount(kUser, "cal"), 2);
}

// The lines of an item's text, without the line ends, sorted (the server keeps its own order).
std::multiset<std::string> Lines(const std::string& text) {
  std::multiset<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.insert(line);
  }
  return lines;
}

TEST_F(CalendarSync, AnotherClientsEventSurvivesARoundTripThroughKorvel) {
  SetUpBoth(server_.Url());
  const std::string theirs =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Another Calendar//EN\r\nBEGIN:VEVENT\r\n"
      "UID:team-42@example.org\r\nDTSTAMP:20250101T000000Z\r\nDTSTART:20270309T090000\r\n"
      "RRULE:FREQ=MONTHLY;BYDAY=TU;BYSETPOS=2\r\nSUMMARY:Team\r\n"
      "ATTENDEE;CN=Jo Smith;ROLE=REQ-PARTICIPANT:mailto:jo@example.org\r\n"
      "ATTENDEE;CN=Ann;PARTSTAT=ACCEPTED:mailto:ann@example.org\r\n"
      "X-OTHER-APP-COLOUR;X-SHADE=dark:teal\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Team\r\n"
      "TRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  ASSERT_EQ(Http("PUT", "/alice/cal/team.ics", theirs, "Content-Type: text/calendar\r\n").StatusCode(), 201);
  const std::string before = Http("GET", "/alice/cal/team.ics").ResponseBody();
  const std::string etag = http_.ResponseHeader("ETag");

  ASSERT_EQ(a_.Sync().status, 0);
  ASSERT_EQ(a_.Texts(), (Texts{"Team"}));
  // Read as our rule (the second Tuesday of each month).
  const auto row = JsonLines(a_.Run("event list --json").out).at(0);
  EXPECT_NE(std::string(row["rule"]).find("2nd Tuesday"), std::string::npos) << row.dump();
  // Synced without a change here: the item is not written at all.
  ASSERT_EQ(a_.Sync().status, 0);
  EXPECT_EQ(Http("GET", "/alice/cal/team.ics").ResponseHeader("ETag"), etag);

  a_.Edit(row["id"], "Team meeting");
  ASSERT_EQ(Summary(a_.Sync()), "0 pulled, 1 pushed, 0 conflicts, 0 deleted.");
  const std::string after = Http("GET", "/alice/cal/team.ics").ResponseBody();
  // Every line but the summary and the change stamps is the other client's, byte for byte.
  auto unknown = [](const std::string& text) {
    std::multiset<std::string> kept;
    for (const std::string& line : Lines(text))
      if (line.rfind("SUMMARY:", 0) != 0 && line.rfind("DTSTAMP:", 0) != 0 && line.rfind("LAST-MODIFIED:", 0) != 0 &&
          line.rfind("SEQUENCE:", 0) != 0)
        kept.insert(line);
    return kept;
  };
  EXPECT_EQ(unknown(after), unknown(before)) << before << "\n----\n" << after;
  EXPECT_TRUE(Lines(after).count("SUMMARY:Team meeting")) << after;
  EXPECT_TRUE(Lines(after).count("RRULE:FREQ=MONTHLY;BYDAY=TU;BYSETPOS=2")) << after;

  ASSERT_EQ(b_.Sync().status, 0);
  EXPECT_EQ(b_.Texts(), (Texts{"Team meeting"}));
}

// Another calendar's item that became one event a date (a rule ours cannot say): a date deleted
// here goes back as an EXDATE, one new text for all its dates as the summary, the rest of the
// item as it was.
TEST_F(CalendarSync, AnItemOfSeveralDatesTakesBackDeletionsAndANewText) {
  SetUpBoth(server_.Url());
  const std::string theirs =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Another Calendar//EN\r\nBEGIN:VEVENT\r\nUID:yoga@example.org\r\n"
      "DTSTAMP:20250101T000000Z\r\nDTSTART;VALUE=DATE:20270301\r\nRDATE;VALUE=DATE:20270315,20270329\r\n"
      "SUMMARY:Yoga\r\nX-OTHER-APP-ROOM:Hall 2\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  ASSERT_EQ(Http("PUT", "/alice/cal/yoga.ics", theirs, "Content-Type: text/calendar\r\n").StatusCode(), 201);
  ASSERT_EQ(a_.Sync().status, 0);
  ASSERT_EQ(b_.Sync().status, 0);
  ASSERT_EQ(a_.Texts(), (Texts{"Yoga", "Yoga", "Yoga"}));
  std::string middle;
  for (const auto& row : JsonLines(a_.Run("event list --json").out))
    if (row["next"] == "2027-03-15") middle = row["id"];
  ASSERT_FALSE(middle.empty());
  a_.Delete(middle);
  ASSERT_EQ(Summary(a_.Sync()), "0 pulled, 1 pushed, 0 conflicts, 0 deleted.");
  std::string now = Http("GET", "/alice/cal/yoga.ics").ResponseBody();
  EXPECT_TRUE(Lines(now).count("EXDATE;VALUE=DATE:20270315")) << now;
  EXPECT_TRUE(Lines(now).count("X-OTHER-APP-ROOM:Hall 2")) << now;
  ASSERT_EQ(b_.Sync().status, 0);
  EXPECT_EQ(b_.Texts(), (Texts{"Yoga", "Yoga"}));

  for (const auto& row : JsonLines(b_.Run("event list --json").out)) b_.Edit(row["id"], "Yoga class");
  ASSERT_EQ(b_.Sync().status, 0);
  now = Http("GET", "/alice/cal/yoga.ics").ResponseBody();
  EXPECT_TRUE(Lines(now).count("SUMMARY:Yoga class")) << now;
  EXPECT_TRUE(Lines(now).count("RDATE;VALUE=DATE:20270315,20270329")) << now;
  ASSERT_EQ(a_.Sync().status, 0);
  EXPECT_EQ(a_.Texts(), (Texts{"Yoga class", "Yoga class"}));
  EXPECT_EQ(server_.ItemCount(kUser, "cal"), 1);
}

// When both sides changed an event, the newer change stays as the event and the older one is
// the marked copy: a server change stamped in the future wins, one stamped long ago loses.
TEST_F(CalendarSync, TheNewerChangeOfAConflictStays) {
  SetUpBoth(server_.Url());
  const std::string id = a_.Add("Dentist");
  ASSERT_EQ(a_.Sync().status, 0);
  const std::string path = "/alice/cal/" + id.substr(1, id.size() - 2) + ".ics";
  auto theirs = [&](const std::string& summary, const std::string& stamp) {
    const std::string text =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:" + id + "\r\nDTSTAMP:" + stamp +
        "\r\nLAST-MODIFIED:" + stamp + "\r\nDTSTART;VALUE=DATE:20270305\r\nSUMMARY:" + summary +
        "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    EXPECT_EQ(Http("PUT", path, text, "Content-Type: text/calendar\r\n").StatusCode(), 201)
        << http_.ResponseBody();
  };
  a_.Edit(id, "Dentist here");
  theirs("Dentist there", "20990101T000000Z");
  KorvelRun r = a_.Sync();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(Summary(r).find("1 conflicts"), std::string::npos) << r.out;
  EXPECT_EQ(a_.Texts(), (Texts{std::string("Dentist here") + kMark, "Dentist there"}));
  EXPECT_EQ(JsonLines(a_.Run("event show " + ShellQuote(id) + " --json").out).at(0)["text"], "Dentist there");

  a_.Edit(id, "Dentist at nine");
  theirs("Dentist at ten", "20000101T000000Z");
  ASSERT_EQ(a_.Sync().status, 0);
  EXPECT_EQ(JsonLines(a_.Run("event show " + ShellQuote(id) + " --json").out).at(0)["text"], "Dentist at nine");
  EXPECT_NE(Http("GET", path).ResponseBody().find("SUMMARY:Dentist at nine"), std::string::npos);
  ASSERT_EQ(b_.Sync().status, 0);
  EXPECT_EQ(b_.Texts(), a_.Texts());
  EXPECT_EQ(b_.Texts().size(), 3u);
}

// A server that has forgotten the sync-token is read whole again, without duplicates; one that
// offers no sync-collection is compared by its ctag and every item's ETag.
TEST_F(CalendarSync, WithoutAUsableSyncTokenTheCtagAndETagsTellTheChanges) {
  c_HttpProxy forgetful(server_.Port());
  Machine a;
  StartWithOneEvent(a, forgetful.Url());
  a.Add("Lunch");
  forgetful.ResetCount();
  forgetful.before = [](int n, const std::string&) {
    return n == 1 ? Intercept::Reply("403 Forbidden",
                                     "<?xml version=\"1.0\"?><error xmlns=\"DAV:\"><valid-sync-token/></error>",
                                     "Content-Type: application/xml\r\n")
                  : Intercept{};
  };
  KorvelRun r = a.Sync();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Summary(r), "0 pulled, 1 pushed, 0 conflicts, 0 deleted.");
  EXPECT_EQ(server_.ItemCount(kUser, "cal"), 2);
  forgetful.before = nullptr;

  // A proxy that hides the sync-collection report from the calendar's properties.
  c_HttpProxy old(server_.Port());
  old.rewrite = [](const std::string& request, std::string& reply) {
    if (request.rfind("PROPFIND", 0) != 0) return;
    for (size_t at = reply.find("sync-collection"); at != std::string::npos; at = reply.find("sync-collection", at))
      reply.replace(at, 15, "sync-collectioX");  // the same length: Content-Length stays right
  };
  Machine b, c;
  for (const Machine* m : {&b, &c}) ASSERT_EQ(m->Setup(old.Url()).status, 0);
  EXPECT_NE(ReadAll(b.File("Korv001.sync")).find("\"sync_collection\": false"), std::string::npos);
  ASSERT_EQ(b.Sync().status, 0);
  EXPECT_EQ(b.Texts(), (Texts{"Dentist", "Lunch"}));
  const std::string id = JsonLines(b.Run("event list --json").out).at(0)["id"];
  b.Edit(id, "Changed on b");
  b.Add("Added on b");
  ASSERT_EQ(b.Sync().status, 0);
  ASSERT_EQ(c.Sync().status, 0);
  EXPECT_EQ(c.Texts(), b.Texts());
  EXPECT_EQ(c.Texts().size(), 3u);
  c.Delete(id);
  ASSERT_EQ(c.Sync().status, 0);
  r = b.Run("sync --json");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(JsonLines(r.out).back()["deleted"], 1);
  // Unchanged now: the ctag alone answers.
  r = b.Run("sync --json");
  EXPECT_EQ(JsonLines(r.out).back()["requests"], 1) << r.out;
  EXPECT_EQ(b.Texts(), c.Texts());
}

// https: the server's certificate is checked against the system's authorities (or --ca-file)
// and its name against the URL's host; a server that fails either is refused.
TEST_F(CalendarSync, HttpsChecksTheServersCertificateAndName) {
  korvel::testing::TestFolder keys;
  auto certificate = [&](const std::string& name, const std::string& altName) {
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=" + name +
                                " -addext subjectAltName=" + altName + " -keyout " + ShellQuote(keys.File(name + ".key")) +
                                " -out " + ShellQuote(keys.File(name + ".pem")) + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  };
  if (!certificate("local", "IP:127.0.0.1") || !certificate("other", "DNS:other.example"))
    GTEST_SKIP() << "openssl cannot make a test certificate here";
  for (const char* name : {"local", "other"}) {
    SCOPED_TRACE(name);
    c_RadicaleServer tls{{{kUser, kPassword}}};
    tls.UseTls(keys.File(std::string(name) + ".pem"), keys.File(std::string(name) + ".key"));
    std::string why;
    ASSERT_TRUE(tls.Start(&why)) << why;
    tls.AddCalendar(kUser, "cal", "Events");
    Machine m;
    // Not signed by an authority the system trusts: refused, nothing set up.
    KorvelRun r = m.Setup(tls.Url());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("certificate"), std::string::npos) << r.err;
    EXPECT_NE(m.Run("sync").err.find("not set up"), std::string::npos);
    // Trusted through --ca-file: the right name is taken, another name is refused.
    WriteAll(m.Path("pw"), std::string(kPassword) + "\n");
    r = m.Run("sync setup " + ShellQuote(tls.Url()) + " --user alice --ca-file " +
              ShellQuote(keys.File(std::string(name) + ".pem")) + " --password-fd 3 3<" + ShellQuote(m.Path("pw")));
    if (std::string(name) == "local") {
      ASSERT_EQ(r.status, 0) << r.err;
      m.Add("Dentist");
      EXPECT_EQ(Summary(m.Sync()), "0 pulled, 1 pushed, 0 conflicts, 0 deleted.");
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find("127.0.0.1"), std::string::npos) << r.err;
    }
  }
}

// A sync stopped dead (SIGKILL) at each of its requests, once before the server sees the
// request and once after the server acted on it but before the answer arrives, leaves state
// that the next sync completes: both sides end with the same events, none twice.
TEST_F(CalendarSync, ASyncKilledAtEveryRequestIsCompletedByTheNext) {
  c_HttpProxy proxy(server_.Port());
  std::atomic<pid_t> victim{0};
  std::atomic<int> target{0};
  std::atomic<bool> killAfter{false};
  auto stop = [&](int n) {
    if (n != target.load()) return false;
    ::kill(victim.load(), SIGKILL);
    return true;
  };
  proxy.before = [&](int n, const std::string&) {
    return !killAfter.load() && stop(n) ? Intercept::Drop() : Intercept{};
  };
  proxy.after = [&](int n) { return !(killAfter.load() && stop(n)); };

  int killed = 0;
  for (int n = 1; n < 30; ++n) {
    bool reached = false;
    for (bool after : {false, true}) {
      SCOPED_TRACE("killed at request " + std::to_string(n) + (after ? " after the server acted" : " before it"));
      const std::string folder = "k" + std::to_string(n) + (after ? "a" : "b");
      server_.AddCalendar(kUser, folder, "Events");
      const std::string url = proxy.Url("/alice/" + folder + "/");
      Machine a, b;
      ASSERT_EQ(a.Setup(url).status, 0);
      const std::string edited = a.Add("Dentist");
      const std::string deleted = a.Add("Lunch", "--on 2027-04-01 --weekly");
      ASSERT_EQ(a.Sync().status, 0);
      // Another client adds one; this machine edits, deletes and adds.
      const std::string other =
          "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:from-elsewhere\r\n"
          "DTSTAMP:20250101T000000Z\r\nDTSTART;VALUE=DATE:20270601\r\nSUMMARY:From elsewhere\r\nEND:VEVENT\r\n"
          "END:VCALENDAR\r\n";
      ASSERT_EQ(Http("PUT", "/alice/" + folder + "/other.ics", other).StatusCode(), 201);
      a.Edit(edited, "Dentist at nine");
      a.Delete(deleted);
      a.Add("New one");
      a.Add("New two", "--on 2027-07-07");

      proxy.ResetCount();
      killAfter = after;
      target = n;
      victim = a.Spawn("sync");
      int status = 0;
      ::waitpid(victim.load(), &status, 0);
      target = 0;
      if (!WIFSIGNALED(status)) {
        // The sync needed fewer requests than n: every request has been tried.
        EXPECT_EQ(WEXITSTATUS(status), 0);
        break;
      }
      reached = true;
      ++killed;
      const KorvelRun again = a.Sync();
      ASSERT_EQ(again.status, 0) << again.out << again.err;
      ASSERT_EQ(b.Setup(url).status, 0);
      ASSERT_EQ(b.Sync().status, 0);
      const Texts expected{"Dentist at nine", "From elsewhere", "New one", "New two"};
      EXPECT_EQ(a.Texts(), expected);
      EXPECT_EQ(b.Texts(), expected);
      EXPECT_EQ(server_.ItemCount(kUser, folder), 4);
    }
    if (!reached) break;
  }
  // A sync of these changes takes several requests (report, fetch, writes, delete).
  EXPECT_GE(killed, 8);
  std::printf("killed %d times\n", killed);
}

// The sync state without its record of the last run (which says what went wrong, for
// korvel sync status).
nlohmann::json Knowledge(const std::string& stateText) {
  nlohmann::json j = nlohmann::json::parse(stateText);
  j.erase("last");
  return j;
}

// A server that is down, refuses or fails, or sends what is not WebDAV XML: the sync says what
// went wrong and changes nothing here (not the events, not what it knows of the server).
TEST_F(CalendarSync, AFailingServerGivesAClearMessageAndChangesNothing) {
  c_HttpProxy proxy(server_.Port());
  Machine a;
  StartWithOneEvent(a, proxy.Url());
  const std::string other =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:elsewhere\r\nDTSTAMP:20250101T000000Z\r\n"
      "DTSTART;VALUE=DATE:20270601\r\nSUMMARY:From elsewhere\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  ASSERT_EQ(Http("PUT", "/alice/cal/other.ics", other).StatusCode(), 201);
  a.Add("Pending here");
  const std::string events = ReadAll(a.File("Korv001.evt"));
  const std::string state = ReadAll(a.File("Korv001.sync"));

  struct Case {
    const char* name;
    int request;  // 1: the changes report, 2: fetching the changed item
    Intercept answer;
    const char* says;
  };
  const std::string broken = "<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\"><response><href>/x";
  const Case cases[] = {
      {"connection dropped", 1, Intercept::Drop(), "the server did not answer"},
      {"401", 1, Intercept::Reply("401 Unauthorized", "", "WWW-Authenticate: Basic realm=\"x\"\r\n"), "401 Unauthorized"},
      {"403", 1, Intercept::Reply("403 Forbidden", ""), "403 Forbidden"},
      {"412", 1, Intercept::Reply("412 Precondition Failed", ""), "412 Precondition Failed"},
      {"500", 1, Intercept::Reply("500 Internal Server Error", ""), "answered 500"},
      {"malformed XML", 1, Intercept::Reply("207 Multi-Status", broken), "not well-formed XML"},
      {"not WebDAV", 1, Intercept::Reply("207 Multi-Status", "<html><body>hello</body></html>"), "not a WebDAV multistatus"},
      {"500 on fetch", 2, Intercept::Reply("500 Internal Server Error", ""), "answered 500"},
      {"malformed XML on fetch", 2, Intercept::Reply("207 Multi-Status", broken), "not well-formed XML"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    proxy.ResetCount();
    proxy.before = [&](int n, const std::string&) { return n == c.request ? c.answer : Intercept{}; };
    const KorvelRun r = a.Sync();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // one line
    EXPECT_EQ(ReadAll(a.File("Korv001.evt")), events);
    const std::string now = ReadAll(a.File("Korv001.sync"));
    EXPECT_EQ(Knowledge(now), Knowledge(state));
    const auto status = JsonLines(a.Run("sync status --json").out).at(0);
    EXPECT_EQ(status["last_ok"], false);
    EXPECT_NE(std::string(status["last_error"]).find(c.says), std::string::npos) << status.dump();
  }
  proxy.before = nullptr;

  // The password is wrong now: the real server refuses it.
  WriteAll(a.File("Korv001.password"), "wrong\n");
  KorvelRun r = a.Sync();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("401 Unauthorized: the server refused the user name or password"), std::string::npos) << r.err;
  EXPECT_EQ(ReadAll(a.File("Korv001.evt")), events);
  EXPECT_EQ(Knowledge(ReadAll(a.File("Korv001.sync"))), Knowledge(state));

  // A server that is not there at all.
  Machine down;
  {
    c_HttpProxy gone(server_.Port());
    ASSERT_EQ(down.Setup(gone.Url()).status, 0);
  }
  down.Add("Dentist");
  const std::string downEvents = ReadAll(down.File("Korv001.evt"));
  r = down.Sync();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the server did not answer"), std::string::npos) << r.err;
  EXPECT_EQ(ReadAll(down.File("Korv001.evt")), downEvents);

  // Setting up with a wrong password sets nothing up.
  Machine refused;
  r = refused.Setup(server_.Url(), "wrong");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("401 Unauthorized"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("nothing was set up"), std::string::npos) << r.err;
  EXPECT_NE(refused.Run("sync").err.find("not set up"), std::string::npos);
}

TEST_F(CalendarSync, ThePasswordIsNeverKeptInTheClear) {
  Machine a;
  const KorvelRun r = a.Setup(server_.Url());
  ASSERT_EQ(r.status, 0) << r.err;
  // No secret store in this session: a file only the user can read, with a warning.
  EXPECT_NE(r.err.find("readable only by you"), std::string::npos) << r.err;
  struct stat st {};
  ASSERT_EQ(::stat(a.File("Korv001.password").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadAll(a.File("Korv001.sync")).find(kPassword), std::string::npos);
  EXPECT_EQ(r.out.find(kPassword), std::string::npos);
  EXPECT_EQ(r.err.find(kPassword), std::string::npos);
  // A password file others can read is refused, not used.
  ::chmod(a.File("Korv001.password").c_str(), 0644);
  const KorvelRun open = a.Sync();
  EXPECT_EQ(open.status, 1);
  EXPECT_NE(open.err.find("readable by others"), std::string::npos) << open.err;
  // Without a terminal and without --password-fd there is no way to give it.
  const KorvelRun none = a.Run("sync setup " + ShellQuote(server_.Url()) + " --user alice </dev/null");
  if (none.status != 0) {
    EXPECT_NE(none.err.find("--password-fd"), std::string::npos) << none.err;
  }
}

}  // namespace
