#pragma once
// The password of a sync account, never kept in the clear where others can read it: in the
// desktop's secret store (the Secret Service, through libsecret) when a session has one, else in
// a file readable only by its owner (mode 0600) beside the user's settings, which the caller
// warns about.  A password file that others can read is refused, as ssh refuses such a key.
#include <string>

namespace korvel::sync {

struct StoredSecret {
  bool ok = false;
  bool inFile = false;   // in the fallback file (the caller warns)
  std::string where;     // "the desktop's secret store" or the file's path
  std::string error;
};

// The fallback file of a settings file (its stored path form).
std::string PasswordFilePath(const std::string& settingsFile);

StoredSecret StorePassword(const std::string& url, const std::string& user, const std::string& password,
                           const std::string& fallbackFile);
// False with *error (which never holds the password) when there is none or it cannot be read.
bool LookupPassword(const std::string& url, const std::string& user, const std::string& fallbackFile,
                    std::string* password, std::string* error);
// Removes the password from wherever it is.
void ForgetPassword(const std::string& url, const std::string& user, const std::string& fallbackFile);

}  // namespace korvel::sync
