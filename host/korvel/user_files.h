#pragma once
// Opening the user a subcommand works on, and finding one of the user's events by its id.
#include <optional>
#include <string>

#include "host/reference/reference_host.h"

namespace korvel::cli {

// Opens the user named by --user (else the default user); false after one line on standard
// error ("korvel COMMAND: ...") when that fails.
bool OpenUser(korvel::host::ReferenceHost& host, const std::optional<std::string>& user,
              const std::string& command, korvel::host::ReferenceHost::Access access);

// The event whose id is idText or starts with it (braces, dashes and letter case do not
// matter; at least 4 digits); null after a message on standard error, naming the candidates,
// when no event or more than one has it.  The commands then end with kUnknownEventId.
inline constexpr int kUnknownEventId = 2;
c_Event* FindUserEvent(c_EventStore& store, const std::string& idText, const std::string& command);

// The user the commands open without --user: $KORVEL_USER, else the first of the user list;
// nullopt when there is none (a fresh machine, or $KORVEL_USER names no user).
std::optional<UserRecord> DefaultUser();

// The id as "event list" shows it: its first eight hexadecimal digits.
std::string ShortId(const GUID& id);

}  // namespace korvel::cli
