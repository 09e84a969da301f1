#pragma once
// What a sync remembers between runs, in a file of ours beside the user's settings file
// ("<settings name>.sync", JSON): the account (URL, user name, how it authenticates; never the
// password), and per calendar its URL, the event list it fills, the collection's sync-token or
// ctag, and per item on the server its URL, ETag, the events it stands for (with each event's
// line as it was when the two sides last agreed) and, for an item another calendar wrote, its
// text as the server gave it, so that a change of ours goes back into it and leaves the rest of
// it alone.
//
// The file is replaced whole (a temporary file and a rename), so a sync killed at any moment
// leaves either the old state or the new one.
#include <map>
#include <string>
#include <vector>

namespace korvel::sync {

struct ItemState {
  std::string etag;
  std::map<std::string, std::string> lines;  // event id text -> its agreed line
  std::string original;                      // the server's text of a foreign item, else ""
};

struct CalendarState {
  std::string url;
  std::string name;
  std::string list;   // the event list's id text
  std::string token;  // sync-token, "" when none yet or not offered
  std::string ctag;
  bool syncCollection = false;
  std::map<std::string, ItemState> items;  // by item URL
};

struct LastRun {
  std::string when;  // ISO 8601 UTC, "" before the first sync
  bool ok = false;
  std::string message;
  int pulled = 0, pushed = 0, conflicts = 0, deleted = 0;
};

struct SyncState {
  std::string url;
  std::string user;
  std::string scheme;  // "basic", "digest" or "" (the server's first answer decides)
  std::string caFile;
  std::vector<CalendarState> calendars;
  LastRun last;
};

// The state file of a settings file (its stored path form).
std::string SyncStatePath(const std::string& settingsFile);

// False with *error when the file cannot be read or is damaged; a missing file is false with
// *error empty.
bool LoadSyncState(const std::string& path, SyncState* state, std::string* error);
// False with *error when the file could not be replaced (the old one stays).
bool SaveSyncState(const std::string& path, const SyncState& state, std::string* error);

}  // namespace korvel::sync
