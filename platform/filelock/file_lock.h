#pragma once
// An exclusive advisory lock (flock) on a lock file, held for the object's life.  Every process
// that loads, changes and saves the same files holds the lock of those files for the whole of it,
// so that one process's save never replaces changes another saved meanwhile.  The lock is released
// when the object goes, and by the system when the process dies, so a killed writer blocks no one.
#include <string>

namespace korvel::platform {

class c_FileLock {
 public:
  c_FileLock() = default;
  // Waits for the lock on lockFile (created when missing; its folder must exist).
  explicit c_FileLock(const std::string& lockFile);
  ~c_FileLock();
  c_FileLock(c_FileLock&& other) noexcept;
  c_FileLock& operator=(c_FileLock&& other) noexcept;
  c_FileLock(const c_FileLock&) = delete;
  c_FileLock& operator=(const c_FileLock&) = delete;

  // False when the lock file could not be opened or locked.
  bool Held() const { return fd_ >= 0; }
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace korvel::platform
