/*
 * Stores, finds and removes the password of a sync account, in the desktop's secret store or in a
 * file of mode 0600. StorePassword tries the secret store first and writes the file only if that
 * fails or is not built in. LookupPassword goes the other way and lets an existing file decide.
 * The two orders belong together: a successful store in the desktop removes the file, and a
 * password that had to go to the file wins over an older one in the store.
 */
#include "library/sync/credentials.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "library/settings/users.h"

#ifdef KORVEL_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace korvel::sync {
namespace {

// Limits what ReadOwnerOnly accepts, not counting the final newline.
constexpr std::size_t kMaxPasswordBytes = 4096;
constexpr mode_t kOwnerOnly = 0600;

#ifdef KORVEL_HAVE_LIBSECRET
// The attribute names must match those passed to the store, lookup and clear calls. Entries are
// matched by the schema name and these attributes, so renaming either would leave passwords
// already stored unfound.
const SecretSchema* Schema() {
  static const SecretSchema schema = {"org.korvel.CalendarSync",
                                      SECRET_SCHEMA_NONE,
                                      {{"url", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}
#endif

// Whether a session bus is there to ask; without one, libsecret would try to start one.
bool SessionBus() {
  // An empty variable counts as unset here and below. Without an address, a socket named bus in
  // the runtime directory is enough.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  struct stat st {};
  return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool WriteOwnerOnly(const std::string& path, const std::string& password, std::string* error) {
  // A fresh file of mode 0600 renamed over the old one: the password is never in a file that
  // others could read, not even for a moment.
  const std::string temp = path + ".new";
  ::unlink(temp.c_str());
  // O_EXCL makes the open fail if the name exists again after the unlink, and O_NOFOLLOW refuses a
  // symbolic link, so the password goes only into a file created here.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly);
  if (fd < 0) {
    *error = "cannot write " + temp + " (" + std::strerror(errno) + ")";
    return false;
  }
  const std::string text = password + "\n";
  // fchmod sets the exact mode whatever the umask took away. A short write counts as a failure,
  // and fsync comes before the rename so that the old file is not replaced by one whose data has
  // not reached the disk.
  const bool written = ::fchmod(fd, kOwnerOnly) == 0 &&
                       ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
    *error = "cannot write " + path + " (" + std::strerror(errno) + ")";
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

bool ReadOwnerOnly(const std::string& path, std::string* password, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    *error = errno == ENOENT ? "no password is stored; run korvel sync setup again"
                             : "cannot read " + path + " (" + std::strerror(errno) + ")";
    return false;
  }
  struct stat st {};
  // The checks use the open descriptor, so they apply to the very file that is read. Mode 0640
  // masked with 077 leaves 040 and is refused; 0600 leaves 0 and passes.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    ::close(fd);
    *error = "the password file " + path + " is readable by others or not the user's own; remove it and run korvel "
             "sync setup again";
    return false;
  }
  // Room for 4096 bytes, a newline and one more: a read that fills all 4098 bytes shows that the
  // file is too long, and it is refused.
  char buffer[kMaxPasswordBytes + 2];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  if (n < 0 || static_cast<std::size_t>(n) > kMaxPasswordBytes + 1) {
    *error = "cannot read " + path;
    return false;
  }
  password->assign(buffer, static_cast<std::size_t>(n));
  std::memset(buffer, 0, sizeof buffer);
  if (!password->empty() && password->back() == '\n') password->pop_back();
  return true;
}

}  // namespace

// By these two steps data\Korv001.ini gives data/Korv001.password.
std::string PasswordFilePath(const std::string& settingsFile) {
  return FileSystemPath(ReplaceExtension(settingsFile, ".password"));
}

StoredSecret StorePassword(const std::string& url, const std::string& user, const std::string& password,
                           const std::string& fallbackFile) {
  StoredSecret out;
#ifdef KORVEL_HAVE_LIBSECRET
  if (SessionBus()) {
    GError* failure = nullptr;
    const std::string label = "Korvel calendar sync: " + user + " at " + url;
    if (secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), nullptr,
                                   &failure, "url", url.c_str(), "user", user.c_str(), nullptr)) {
      ::unlink(fallbackFile.c_str());
      out.ok = true;
      out.where = "the desktop's secret store";
      return out;
    }
    // The reason is dropped because the file is tried next; inFile tells the caller where the
    // password went.
    if (failure) g_error_free(failure);
  }
#else
  (void)url;
  (void)user;
#endif
  out.inFile = true;
  out.where = fallbackFile;
  out.ok = WriteOwnerOnly(fallbackFile, password, &out.error);
  return out;
}

bool LookupPassword(const std::string& url, const std::string& user, const std::string& fallbackFile,
                    std::string* password, std::string* error) {
  struct stat st {};
  // lstat does not follow links, so even a dangling link counts as present and is then refused by
  // ReadOwnerOnly. An unreadable file is an error and does not lead on to the secret store.
  if (::lstat(fallbackFile.c_str(), &st) == 0) return ReadOwnerOnly(fallbackFile, password, error);
#ifdef KORVEL_HAVE_LIBSECRET
  if (SessionBus()) {
    GError* failure = nullptr;
    gchar* found = secret_password_lookup_sync(Schema(), nullptr, &failure, "url", url.c_str(), "user", user.c_str(),
                                               nullptr);
    // A null result without a failure means that no entry matched, which ends in the message
    // below.
    if (found) {
      password->assign(found);
      secret_password_free(found);
      return true;
    }
    if (failure) {
      *error = std::string("the desktop's secret store did not answer (") + failure->message + ")";
      g_error_free(failure);
      return false;
    }
  }
#else
  (void)url;
  (void)user;
#endif
  *error = "no password is stored; run korvel sync setup again";
  return false;
}

// Both places are cleared because either may hold a password, and a missing one is not an error.
void ForgetPassword(const std::string& url, const std::string& user, const std::string& fallbackFile) {
  ::unlink(fallbackFile.c_str());
#ifdef KORVEL_HAVE_LIBSECRET
  if (SessionBus())
    secret_password_clear_sync(Schema(), nullptr, nullptr, "url", url.c_str(), "user", user.c_str(), nullptr);
#else
  (void)url;
  (void)user;
#endif
}

}  // namespace korvel::sync
