/*
 * Turns a SyncState into JSON text and back. LoadSyncState empties the caller's state, checks that
 * the text parses and has the expected version, and then reads field by field, so that a missing
 * or mistyped field falls back to a default instead of failing the load. SaveSyncState builds the
 * same tree and hands the finished text to ReplaceFileContents. The two must agree on the key
 * names: a key renamed on one side loads as its default without an error.
 */
#include "library/sync/sync_state.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "library/settings/users.h"
#include "platform/profile/replace_file.h"

namespace korvel::sync {
namespace {

using Json = nlohmann::json;

// Saving writes this number and loading demands exactly it, with no conversion, so raising it
// makes existing state files refused. A file with no version reads as 0 and is refused too.
constexpr int kStateVersion = 1;

// A missing key and a value that does not convert both give the fallback: with text under
// "pulled", get throws and the count reads as 0.
template <typename T>
T Get(const Json& j, const char* key, T fallback) {
  const auto it = j.find(key);
  if (it == j.end()) return fallback;
  try {
    return it->get<T>();
  } catch (const Json::exception&) {
    return fallback;
  }
}

}  // namespace

// The extension is swapped on the stored form of the path; the conversion to a file system path
// comes last.
std::string SyncStatePath(const std::string& settingsFile) {
  return FileSystemPath(ReplaceExtension(settingsFile, ".sync"));
}

bool LoadSyncState(const std::string& path, SyncState* state, std::string* error) {
  *state = SyncState{};
  error->clear();
  std::ifstream in(path, std::ios::binary);
  // The error is still empty here, which SyncUserEvents takes to mean that no sync is set up.
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // With exceptions turned off, bad text comes back as a discarded value, which the next check
  // catches.
  const Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    *error = "the sync state " + path + " is damaged (not JSON)";
    return false;
  }
  if (Get<int>(j, "version", 0) != kStateVersion) {
    *error = "the sync state " + path + " is of a version this program does not read";
    return false;
  }
  state->url = Get<std::string>(j, "url", "");
  state->user = Get<std::string>(j, "user", "");
  state->scheme = Get<std::string>(j, "scheme", "");
  state->caFile = Get<std::string>(j, "ca_file", "");
  if (const auto last = j.find("last"); last != j.end() && last->is_object()) {
    state->last.when = Get<std::string>(*last, "when", "");
    state->last.ok = Get<bool>(*last, "ok", false);
    state->last.message = Get<std::string>(*last, "message", "");
    state->last.pulled = Get<int>(*last, "pulled", 0);
    state->last.pushed = Get<int>(*last, "pushed", 0);
    state->last.conflicts = Get<int>(*last, "conflicts", 0);
    state->last.deleted = Get<int>(*last, "deleted", 0);
  }
  const auto calendars = j.find("calendars");
  // An account without a calendar list still counts as loaded.
  if (calendars == j.end() || !calendars->is_array()) return true;
  for (const Json& c : *calendars) {
    if (!c.is_object()) continue;
    CalendarState cal;
    cal.url = Get<std::string>(c, "url", "");
    cal.name = Get<std::string>(c, "name", "");
    cal.list = Get<std::string>(c, "list", "");
    cal.token = Get<std::string>(c, "token", "");
    cal.ctag = Get<std::string>(c, "ctag", "");
    cal.syncCollection = Get<bool>(c, "sync_collection", false);
    if (const auto items = c.find("items"); items != c.end() && items->is_object()) {
      for (const auto& [url, item] : items->items()) {
        if (!item.is_object()) continue;
        ItemState s;
        s.etag = Get<std::string>(item, "etag", "");
        s.original = Get<std::string>(item, "original", "");
        // The map converts as a whole, so a single value that is not a string leaves it empty.
        s.lines = Get<std::map<std::string, std::string>>(item, "events", {});
        cal.items[url] = std::move(s);
      }
    }
    if (!cal.url.empty()) state->calendars.push_back(std::move(cal));
  }
  return true;
}

bool SaveSyncState(const std::string& path, const SyncState& state, std::string* error) {
  // Made an array outright: a default Json would be written as null when there are no calendars.
  // The items below start as an object for the same reason.
  Json calendars = Json::array();
  for (const CalendarState& cal : state.calendars) {
    Json items = Json::object();
    for (const auto& [url, item] : cal.items) {
      Json i = {{"etag", item.etag}, {"events", item.lines}};
      // Left out when empty; loading gives "" for the missing key, so the round trip holds.
      if (!item.original.empty()) i["original"] = item.original;
      items[url] = std::move(i);
    }
    calendars.push_back({{"url", cal.url},
                         {"name", cal.name},
                         {"list", cal.list},
                         {"token", cal.token},
                         {"ctag", cal.ctag},
                         {"sync_collection", cal.syncCollection},
                         {"items", std::move(items)}});
  }
  const Json j = {{"version", kStateVersion},
                  {"url", state.url},
                  {"user", state.user},
                  {"scheme", state.scheme},
                  {"ca_file", state.caFile},
                  {"last",
                   {{"when", state.last.when},
                    {"ok", state.last.ok},
                    {"message", state.last.message},
                    {"pulled", state.last.pulled},
                    {"pushed", state.last.pushed},
                    {"conflicts", state.last.conflicts},
                    {"deleted", state.last.deleted}}},
                  {"calendars", std::move(calendars)}};
  // Texts from a server may hold bytes that are not UTF-8; they are replaced rather than
  // refused, since the state keeps only what it compares.
  const std::string text = j.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
  if (korvel::platform::ReplaceFileContents(path, text)) return true;
  *error = "cannot write the sync state " + path + " (" + korvel::platform::LastReplaceFailure() + ")";
  return false;
}

}  // namespace korvel::sync
