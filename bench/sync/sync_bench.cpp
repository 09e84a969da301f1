// A sync of a calendar of 10,000 events that nothing changed, against a local Radicale: the
// collection's sync-token answers it with one request, and the whole sync should take well
// under a second.  The server, its storage and the events live in scratch folders of the
// benchmark's own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "library/ical/ical_text.h"
#include "library/sync/caldav_client.h"
#include "library/sync/sync_engine.h"
#include "tests/support/radicale_server.h"

namespace {

constexpr int kEvents = 10000;
constexpr const char* kUser = "bench";
constexpr const char* kPassword = "bench-pw";
// The server reads 10,000 items it has never seen on the first request; that takes minutes.
constexpr long kFirstSyncTimeout = 30 * 60 * 1000;

struct Calendar {
  std::unique_ptr<korvel::testing::c_RadicaleServer> server;
  c_EventStore store;
  korvel::sync::SyncState state;
  std::unique_ptr<korvel::sync::c_CalDavClient> client;
  std::unique_ptr<korvel::sync::c_SyncEngine> engine;
  std::string error;

  bool Open() {
    if (!korvel::testing::c_RadicaleServer::Installed()) {
      error = "radicale is not installed";
      return false;
    }
    server = std::make_unique<korvel::testing::c_RadicaleServer>(std::map<std::string, std::string>{{kUser, kPassword}});
    if (!server->Start(&error)) return false;
    server->AddCalendar(kUser, "cal", "Events");
    // The items go straight into the server's storage: a client writing 10,000 of them one by
    // one would measure the server, not the sync.
    for (int i = 0; i < kEvents; ++i) {
      char text[512];
      std::snprintf(text, sizeof text,
                    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:bench\r\nBEGIN:VEVENT\r\nUID:bench-%d\r\n"
                    "DTSTAMP:20250101T000000Z\r\nDTSTART;VALUE=DATE:2027%02d%02d\r\nSUMMARY:Event %d\r\n"
                    "END:VEVENT\r\nEND:VCALENDAR\r\n",
                    i, 1 + i % 12, 1 + i % 28, i);
      std::ofstream(server->Collection(kUser, "cal") / ("e" + std::to_string(i) + ".ics"), std::ios::binary) << text;
    }
    const int list = store.AddList("Events");
    korvel::sync::CalendarState cal;
    cal.url = server->Url("/bench/cal/");
    cal.name = "Events";
    cal.list = korvel::ical::GuidText(store.ListAt(list)->Id());
    cal.syncCollection = true;
    state.url = server->Url("/");
    state.user = kUser;
    state.calendars.push_back(cal);
    client = std::make_unique<korvel::sync::c_CalDavClient>(
        korvel::sync::Account{state.url, kUser, kPassword, "", korvel::http::AuthScheme::kBasic, kFirstSyncTimeout});
    korvel::sync::SyncHooks hooks;
    hooks.saveEvents = [](std::string*) { return true; };
    hooks.saveState = [](std::string*) { return true; };
    engine = std::make_unique<korvel::sync::c_SyncEngine>(*client, state, store, c_Date(1, 1, 2027), hooks);
    korvel::sync::SyncCounts counts;
    if (!engine->SyncAll(&counts, &error)) return false;
    if (counts.pulled != kEvents) {
      error = "the first sync pulled " + std::to_string(counts.pulled) + " events";
      return false;
    }
    return true;
  }
};

void BM_SyncOfUnchangedCalendar(benchmark::State& s) {
  static Calendar calendar;
  static const bool opened = calendar.Open();
  if (!opened) {
    s.SkipWithError(calendar.error.c_str());
    return;
  }
  int requests = 0;
  for (auto _ : s) {
    const int before = calendar.client->Requests();
    korvel::sync::SyncCounts counts;
    std::string error;
    if (!calendar.engine->SyncAll(&counts, &error)) {
      s.SkipWithError(error.c_str());
      return;
    }
    requests = calendar.client->Requests() - before;
    if (counts.pulled || counts.pushed || counts.deleted) {
      s.SkipWithError("an unchanged calendar moved events");
      return;
    }
  }
  s.counters["requests"] = requests;
  s.counters["events"] = calendar.store.GetEventCount();
}
BENCHMARK(BM_SyncOfUnchangedCalendar)->Unit(benchmark::kMillisecond);

}  // namespace
