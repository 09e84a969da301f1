#pragma once
// One sync of a user's events with the calendars set up for them: the state file and the
// password beside the settings file, the client, the engine, and the record of the run.  The
// korvel command calls it; a calendar window can call it on a worker thread of its own with a
// store it loaded for the purpose (under the user's lock) and reload its own afterwards.
#include <atomic>
#include <functional>
#include <string>

#include "common/date.h"
#include "library/events/event_store.h"
#include "library/sync/sync_engine.h"

namespace korvel::sync {

struct UserSyncResult {
  bool ok = false;
  bool setUp = true;   // false when the user has no sync set up (error says so)
  std::string error;   // one line (UTF-8), "" on success
  SyncCounts counts;
  int requests = 0;
};

// The caller holds the user's lock and has loaded store from the user's events file;
// saveEvents writes it back.  progress gets a line per calendar.
UserSyncResult SyncUserEvents(const std::string& settingsFile, c_EventStore& store, const c_Date& today,
                              const std::function<bool(std::string*)>& saveEvents,
                              const std::function<void(const std::string&)>& progress);

// "basic", "digest" or "" as the state file keeps the scheme.
std::string AuthSchemeName(http::AuthScheme scheme);

}  // namespace korvel::sync
