/*
 * Opens a user's files for the commands, works out the default user, and finds an event from an id
 * or its leading part. Ids are compared in one form, made by IdKey and then Digits, so case,
 * braces and dashes do not matter. Failures to open a user or find an event are printed here, so
 * callers need only stop.
 */
#include "host/korvel/user_files.h"

#include <cstdlib>
#include <iostream>
#include <vector>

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

// The hexadecimal digits alone, so that a leading part matches with or without its dashes.
std::string Digits(const std::string& key) {
  std::string digits;
  for (char c : key)
    if (c != '-') digits += c;
  return digits;
}

constexpr std::size_t kShortestIdPart = 4;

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
  // A non-empty KORVEL_USER takes precedence over the order of the list. If it names nobody, the
  // result is empty and does not fall back to the first user.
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
  // For example, "{12ab-cd" becomes "12AB-CD" in IdKey and "12ABCD" in Digits.
  const std::string wanted = Digits(IdKey(idText));
  // Counted without dashes, so "12-3" has three digits and is refused.
  if (wanted.size() < kShortestIdPart) {
    std::cerr << "korvel " << command << ": give at least " << kShortestIdPart << " digits of the id, not \""
              << Utf8(idText) << "\" (korvel event list shows the ids)\n";
    return nullptr;
  }
  std::vector<c_Event*> found;
  // The whole chain is walked even after a match, because a second match makes the id ambiguous
  // and must be reported. The pointer returned is to the event in the store itself, not to a copy.
  for (c_Event* e = store.GetHead(); e; e = e->GetNext())
    if (Digits(IdKey(GuidText(e->Id()))).rfind(wanted, 0) == 0) found.push_back(e);
  if (found.size() == 1) return found.front();
  if (found.empty()) {
    std::cerr << "korvel " << command << ": no event has the id " << Utf8(idText)
              << " (korvel event list shows the ids)\n";
    return nullptr;
  }
  std::cerr << "korvel " << command << ": " << found.size() << " events have ids starting with " << Utf8(idText)
            << "; give more of the id:\n";
  for (const c_Event* e : found) std::cerr << "  " << GuidText(e->Id()) << "  " << Utf8(e->GetText()) << '\n';
  return nullptr;
}

}  // namespace korvel::cli
