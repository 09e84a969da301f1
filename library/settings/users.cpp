#include "library/settings/users.h"

#include <strings.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/profile/profile.h"
#include "platform/registry/registry.h"

namespace {

const char kRegistryFailure[] = "Could not access registry.";

UserResult Refuse(std::string message, const char* caption) {
  return UserResult{false, std::move(message), caption};
}

UserResult Done() { return UserResult{true, "", ""}; }

// Takes the name by creating the file: checking for it first would let two processes that
// create users at the same time pick the same number.
// 0 when the file was made, else the error (EEXIST: the name is taken).
int ClaimFile(const std::string& stored) {
  int fd = ::open(FileSystemPath(stored).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

bool OpenUsersKey(HKEY* key) {
  return RegCreateKeyExA(HKEY_LOCAL_MACHINE, kUsersKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                         KEY_ALL_ACCESS, nullptr, key, nullptr) == ERROR_SUCCESS;
}

}  // namespace

std::string FileSystemPath(const std::string& stored) {
  std::string path = stored;
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
  size_t slash = path.find_last_of("\\/");
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return path + extension;
  return path.substr(0, dot) + extension;
}

UserResult ListUsers(std::vector<UserRecord>* users) {
  users->clear();
  HKEY key = nullptr;
  // Only opened, never created: listing must not write the registry.
  const LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUsersKey, 0, KEY_READ, &key);
  if (opened == ERROR_FILE_NOT_FOUND) return Done();
  if (opened != ERROR_SUCCESS) return Refuse(kRegistryFailure, "Korvel Error");
  korvel::registry::c_RegKey closer(key);
  for (DWORD i = 0;; ++i) {
    char name[301];
    DWORD nameChars = sizeof name;
    BYTE data[1024];
    DWORD dataSize = sizeof data;
    DWORD type = 0;
    LONG r = RegEnumValueA(key, i, name, &nameChars, nullptr, &type, data, &dataSize);
    if (r == ERROR_NO_MORE_ITEMS) break;
    if (r != ERROR_SUCCESS) continue;
    UserRecord u;
    u.name.assign(name, nameChars);
    if (type == REG_SZ && dataSize > 0)
      u.settingsFile.assign(reinterpret_cast<const char*>(data), dataSize - (data[dataSize - 1] == 0 ? 1 : 0));
    users->push_back(std::move(u));
  }
  return Done();
}

std::string FindUser(const std::string& name) {
  std::vector<UserRecord> users;
  if (!ListUsers(&users).ok) return "";
  for (const auto& u : users)
    if (strcasecmp(u.name.c_str(), name.c_str()) == 0) return u.settingsFile;
  return "";
}

UserResult CreateUser(const std::string& name, const std::string& folder, std::string* settingsFile) {
  if (name.empty()) return Refuse("User name cannot be blank", "Korvel Error");
  if (name.size() > static_cast<size_t>(kMaxUserName))
    return Refuse("User names have at most 31 characters.", "Korvel Error");
  // Setting the value again would point an existing user at a new, empty file.
  std::vector<UserRecord> users;
  if (!ListUsers(&users).ok) return Refuse(kRegistryFailure, "Korvel Error");
  for (const auto& u : users)
    if (strcasecmp(u.name.c_str(), name.c_str()) == 0)
      return Refuse("A user named \"" + u.name + "\" already exists.", "Korvel Error");
  std::string dir = folder;
  // Folders in the Windows form end in a backslash; our own folders in "/".
  const char separator = (dir.find('\\') == std::string::npos && dir.find('/') != std::string::npos) ? '/' : '\\';
  if (dir.empty() || (dir.back() != '\\' && dir.back() != '/')) dir += separator;

  std::string file;
  for (int n = 1; n <= 999; ++n) {
    char base[16];
    std::snprintf(base, sizeof base, "Korv%03d.ini", n);
    const int error = ClaimFile(dir + base);
    if (error == 0) {
      file = dir + base;
      break;
    }
    if (error != EEXIST) return Refuse("Could not create a settings file in that folder.", "Korvel Error");
  }
  // All 999 names taken: refuse rather than take over a user's existing file.
  if (file.empty()) return Refuse("No free settings file name (Korv001.ini to Korv999.ini) in that folder.", "Korvel Error");

  // The settings file first: a registry value never names a file that was not written.
  const std::string fsPath = FileSystemPath(file);
  if (!WritePrivateProfileStringA("General", "IniFormat", "5", fsPath.c_str()) ||
      !WritePrivateProfileStringA("General", "User", name.c_str(), fsPath.c_str())) {
    ::unlink(fsPath.c_str());
    return Refuse("Could not write the new user's settings file.", "Korvel Error");
  }
  HKEY key = nullptr;
  if (!OpenUsersKey(&key)) {
    ::unlink(fsPath.c_str());
    return Refuse(kRegistryFailure, "Korvel Error");
  }
  korvel::registry::c_RegKey closer(key);
  if (korvel::registry::WriteString(key, name.c_str(), file) != ERROR_SUCCESS) {
    ::unlink(fsPath.c_str());
    return Refuse(kRegistryFailure, "Korvel Error");
  }
  if (settingsFile) *settingsFile = file;
  return Done();
}

bool IsUserSettingsFileName(const std::string& path) {
  const std::string fs = FileSystemPath(path);
  const size_t slash = fs.rfind('/');
  const std::string base = slash == std::string::npos ? fs : fs.substr(slash + 1);
  // "Korv" + three digits + ".ini", in any letter case (the stored forms come from Windows).
  if (base.size() != 11 || strncasecmp(base.c_str(), "korv", 4) != 0 || strcasecmp(base.c_str() + 7, ".ini") != 0)
    return false;
  return std::isdigit(static_cast<unsigned char>(base[4])) && std::isdigit(static_cast<unsigned char>(base[5])) &&
         std::isdigit(static_cast<unsigned char>(base[6]));
}

UserResult DeleteUser(const std::string& name, const std::string& currentUser) {
  if (name.empty()) return Refuse("No user selected.", "Korvel");
  if (strcasecmp(name.c_str(), currentUser.c_str()) == 0)
    return Refuse("Cannot delete the current user.", "Korvel Error");
  HKEY key = nullptr;
  if (!OpenUsersKey(&key)) return Refuse(kRegistryFailure, "Korvel Error");
  korvel::registry::c_RegKey closer(key);
  std::string file;
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return Refuse("No such user.", "Korvel");
  // Only files this module made are removed: a value naming any other file (written by hand, or
  // by another program) loses its registry entry alone.
  if (korvel::registry::ReadString(key, name.c_str(), &file) && IsUserSettingsFileName(file)) {
    ::unlink(FileSystemPath(ReplaceExtension(file, ".evt")).c_str());
    ::unlink(FileSystemPath(file).c_str());
  }
  if (RegDeleteValueA(key, name.c_str()) != ERROR_SUCCESS)
    return Refuse(kRegistryFailure, "Korvel Error");
  return Done();
}
