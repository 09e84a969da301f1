#pragma once
// The user list: user names mapped to their settings files in the registry, and the creation and
// deletion of users with their files.  The dialogs and the korvel command both call these; the
// message texts are what the user is shown when an operation is refused.
#include <string>
#include <vector>

struct UserRecord {
  std::string name;          // at most kMaxUserName characters
  std::string settingsFile;  // full path as stored
};

inline constexpr int kMaxUserName = 31;
inline constexpr const char* kUsersKey = "Software\\Medvane\\Korvel\\Users";

struct UserResult {
  bool ok = false;
  std::string message;  // why it was refused ("" on success)
  std::string caption;  // the message box title that goes with it
};

// Every user in the order the registry keeps them; false (and "Could not access registry.") when
// the key cannot be opened or created.
UserResult ListUsers(std::vector<UserRecord>* users);

// The settings file of a user, looked up without regard to case; "" when there is none.
std::string FindUser(const std::string& name);

// Creates a user in folder, refusing a name the list has already (without regard to case): the
// first free "Korv001.ini" .. "Korv999.ini" there with [General] "IniFormat" = 5 and "User" =
// name, then its registry value.  A folder typed without a trailing separator gets one.
// *settingsFile receives the new file's path.
UserResult CreateUser(const std::string& name, const std::string& folder, std::string* settingsFile);

// Deletes a user other than currentUser (compared without regard to case): the events file and the
// settings file, then the registry value.  The notes and theme files stay on disk, and so do the
// files of a value that does not name a "Korv###.ini" file (IsUserSettingsFileName).
UserResult DeleteUser(const std::string& name, const std::string& currentUser);
// Whether a path's file name is one CreateUser gives ("Korv001.ini" .. "Korv999.ini").
bool IsUserSettingsFileName(const std::string& path);

// The path with its last extension replaced (".evt", ".ndb", ".thm" beside a settings file).
std::string ReplaceExtension(const std::string& path, const std::string& extension);

// A stored path as the file system names it: backslashes become "/" (stored forms keep them).
std::string FileSystemPath(const std::string& stored);
