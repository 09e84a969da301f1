#include "host/korvel/user_files.h"

#include <cstdlib>
#include <iostream>

#include "host/korvel/event_add.h"
#include "host/korvel/output.h"

namespace korvel::cli {

namespace {

// Upper-case hexadecimal digits and dashes, without braces.
std::string IdKey(const std::string& text) {
  std::string key;
  for (char c : text) {
    if (c == '{' || c == '}') continue;
    key += static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
  }
  return key;
}

}  // namespace

bool OpenUser(korvel::host::ReferenceHost& host, const std::optional<std::string>& user,
              const std::string& command, korvel::host::ReferenceHost::Access access) {
  std::string error;
  if (host.Open(user.value_or(""), &error, access)) return true;
  std::cerr << "korvel " << command << ": " << Utf8(error) << '\n';
  return false;
}

std::optional<UserRecord> DefaultUser() {
  std::vector<UserRecord> users;
  if (!ListUsers(&users).ok) return std::nullopt;
  if (const char* env = std::getenv("KORVEL_USER"); env && *env) {
    const std::string file = FindUser(env);
    for (const UserRecord& u : users)
      if (u.settingsFile == file) return u;
    return std::nullopt;
  }
  if (users.empty()) return std::nullopt;
  return users.front();
}

std::string ShortId(const GUID& id) { return IdKey(GuidText(id)).substr(0, 8); }

c_Event* FindUserEvent(c_EventStore& store, const std::string& idText, const std::string& command) {
  const std::string wanted = IdKey(idText);
  c_Event* found = nullptr;
  int matches = 0;
  if (!wanted.empty()) {
    for (c_Event* e = store.GetHead(); e; e = e->GetNext()) {
      if (IdKey(GuidText(e->Id())).rfind(wanted, 0) != 0) continue;
      found = e;
      ++matches;
    }
  }
  if (matches == 1) return found;
  if (matches == 0)
    std::cerr << "korvel " << command << ": no event has the id " << Utf8(idText)
              << " (korvel event list shows the ids)\n";
  else
    std::cerr << "korvel " << command << ": " << matches << " events have ids starting with " << Utf8(idText)
              << "; give more of the id\n";
  return nullptr;
}

}  // namespace korvel::cli
