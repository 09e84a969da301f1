/*
 * Runs one sync from start to end: it loads the state, finds the password, builds the client and
 * the engine around that state, runs the engine and records the outcome. The state is one local
 * object that the engine works on and the save hook writes out, so saves during the run and the
 * last one go to the same file. A failure before the engine starts returns at once and leaves the
 * state file as it was.
 */
#include "library/sync/sync_user.h"

#include <ctime>

#include "library/sync/caldav_client.h"
#include "library/sync/credentials.h"
#include "library/sync/sync_state.h"

namespace korvel::sync {
namespace {

// A scheme other than these two is written as "", which SchemeOf reads back as kBasicOrDigest.
std::string SchemeName(http::AuthScheme s) {
  return s == http::AuthScheme::kBasic ? "basic" : s == http::AuthScheme::kDigest ? "digest" : "";
}

http::AuthScheme SchemeOf(const std::string& name) {
  return name == "basic" ? http::AuthScheme::kBasic
         : name == "digest" ? http::AuthScheme::kDigest
                            : http::AuthScheme::kBasicOrDigest;
}

// The text takes 20 characters for a four-digit year, as in 2001-02-03T04:05:06Z, plus the closing
// zero, so 32 bytes hold it.
std::string NowText() {
  char text[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace

UserSyncResult SyncUserEvents(const std::string& settingsFile, c_EventStore& store, const c_Date& today,
                              const std::function<bool(std::string*)>& saveEvents,
                              const std::function<void(const std::string&)>& progress) {
  UserSyncResult result;
  const std::string statePath = SyncStatePath(settingsFile);
  SyncState state;
  if (!LoadSyncState(statePath, &state, &result.error)) {
    // An error text means a state file exists but cannot be used, so setUp stays true; an empty
    // one means there is nothing to load.
    result.setUp = !result.error.empty();
    if (result.error.empty()) result.error = "not set up; run korvel sync setup URL first";
    return result;
  }
  std::string password;
  // An account without a user name skips the lookup and goes on with an empty password.
  if (!state.user.empty() &&
      !LookupPassword(state.url, state.user, PasswordFilePath(settingsFile), &password, &result.error))
    return result;
  c_CalDavClient client({state.url, state.user, password, state.caFile, SchemeOf(state.scheme)});
  SyncHooks hooks;
  hooks.saveEvents = saveEvents;
  // The hook holds state, client and statePath by reference, so they have to outlive the engine.
  // The scheme is taken from the client at each save, because the server's answer may have settled
  // it since the run began.
  hooks.saveState = [&](std::string* why) {
    state.scheme = SchemeName(client.Scheme());
    return SaveSyncState(statePath, state, why);
  };
  hooks.progress = progress;
  c_SyncEngine engine(client, state, store, today, hooks);
  result.ok = engine.SyncAll(&result.counts, &result.error);
  result.requests = client.Requests();
  // The values go in by position and must follow the order of LastRun's fields.
  state.last = {NowText(), result.ok, result.ok ? "" : result.error, result.counts.pulled, result.counts.pushed,
                result.counts.conflicts, result.counts.deleted};
  std::string saveError;
  // A failed save turns a good run into a failed one, but it does not replace the error of a run
  // that had already failed.
  if (!SaveSyncState(statePath, state, &saveError) && result.ok) {
    result.ok = false;
    result.error = saveError;
  }
  return result;
}

// The scheme names are shared with setup, which records the first answer's.
std::string AuthSchemeName(http::AuthScheme s) { return SchemeName(s); }

}  // namespace korvel::sync
