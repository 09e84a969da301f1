#include "platform/filelock/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace korvel::platform {

c_FileLock::c_FileLock(const std::string& lockFile) {
  // O_NOFOLLOW: a link planted at the lock's name cannot make us create or truncate another file.
  fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
}

c_FileLock::~c_FileLock() { Release(); }

c_FileLock::c_FileLock(c_FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

c_FileLock& c_FileLock::operator=(c_FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void c_FileLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the lock
  fd_ = -1;
}

}  // namespace korvel::platform
