#include "platform/profile/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace korvel::platform {

namespace {

constexpr int kUniqueLetters = 6;  // the "XXXXXX" of mkstemps
constexpr const char kNotRegular[] = "it is not a regular file";

thread_local std::string lastFailure;
std::atomic<bool> syncing{true};

void Fail(const std::string& why) { lastFailure = why; }
void FailWithErrno() { lastFailure = std::strerror(errno); }

std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A symbolic link is followed, so that the link keeps pointing at the (replaced) file.
std::string ResolveTarget(const std::string& target) {
  struct stat st;
  if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(target.c_str(), resolved)) return resolved;
  }
  return target;
}

void SyncFolder(const std::string& folder) {
  if (!syncing) return;
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The writer's process id in a temporary's name "<prefix><pid>.XXXXXX<suffix>", or 0 when the
// name is not one of ours.
pid_t OwnerOfTemporary(const std::string& name, const std::string& prefix, const std::string& suffix) {
  if (name.size() <= prefix.size() + suffix.size() + kUniqueLetters + 1) return 0;
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return 0;
  const size_t digitsEnd = name.size() - suffix.size() - kUniqueLetters - 1;
  if (name[digitsEnd] != '.' || digitsEnd == prefix.size()) return 0;
  long pid = 0;
  for (size_t i = prefix.size(); i < digitsEnd; ++i) {
    if (name[i] < '0' || name[i] > '9' || pid > INT_MAX / 10) return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return static_cast<pid_t>(pid);
}

// Removes the temporaries beside a target whose writers no longer run (killed between creating
// and renaming them).  A process id in use again keeps its file: never remove a live writer's.
void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix, const std::string& suffix) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const pid_t self = getpid();
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    const pid_t owner = OwnerOfTemporary(name, prefix, suffix);
    if (owner <= 0 || owner == self) continue;
    if (kill(owner, 0) == 0 || errno != ESRCH) continue;
    const std::string path = folder + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
  }
  closedir(dir);
}

}  // namespace

std::string ReplaceTargetProblem(const std::string& target) {
  struct stat st;
  if (stat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) {
      // Missing is fine, unless a symbolic link in its place points nowhere we can follow.
      struct stat link;
      if (lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return std::strerror(ELOOP);
      return "";
    }
    return std::strerror(errno);
  }
  return S_ISREG(st.st_mode) ? "" : kNotRegular;
}

const std::string& LastReplaceFailure() { return lastFailure; }

void SetReplacementSync(bool sync) { syncing = sync; }

ReplacementFile::~ReplacementFile() {
  if (!committed_ && !keep_) Discard();
  else if (stream_) fclose(stream_);
}

bool ReplacementFile::Open(const std::string& target, const char* prefix, const char* suffix) {
  Discard();
  committed_ = false;
  keep_ = false;
  lastFailure.clear();
  if (std::string problem = ReplaceTargetProblem(target); !problem.empty()) {
    Fail(problem);
    return false;
  }
  target_ = ResolveTarget(target);
  prefix_ = prefix;
  suffix_ = suffix;
  struct stat st;
  mode_ = stat(target_.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
  const std::string folder = FolderOf(target_);
  RemoveStaleTemporaries(folder, prefix_, suffix_);
  std::string pattern = folder + "/" + prefix_ + std::to_string(getpid()) + "." +
                        std::string(kUniqueLetters, 'X') + suffix_;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemps(name.data(), static_cast<int>(suffix_.size()));
  if (fd < 0) {
    FailWithErrno();
    return false;
  }
  temp_ = name.data();
  // mkstemps makes the file private; a replacement keeps the target's permissions, and a new
  // file gets the usual ones.
  fchmod(fd, mode_ >= 0 ? static_cast<mode_t>(mode_) : 0644);
  stream_ = fdopen(fd, "w");
  if (!stream_) {
    FailWithErrno();
    close(fd);
    unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  return true;
}

bool ReplacementFile::Close() {
  if (!stream_) return false;
  errno = 0;
  bool ok = fflush(stream_) == 0 && !ferror(stream_);
  if (syncing) ok = fsync(fileno(stream_)) == 0 && ok;
  if (!ok && lastFailure.empty()) FailWithErrno();
  ok = fclose(stream_) == 0 && ok;
  if (!ok && lastFailure.empty()) FailWithErrno();
  stream_ = nullptr;
  return ok;
}

bool ReplacementFile::Commit() {
  if (stream_ || temp_.empty()) return false;
  // The target may have been swapped for a device or a pipe since Open.
  if (std::string problem = ReplaceTargetProblem(target_); !problem.empty()) {
    Fail(problem);
    return false;
  }
  if (rename(temp_.c_str(), target_.c_str()) != 0) {
    FailWithErrno();
    return false;
  }
  committed_ = true;
  SyncFolder(FolderOf(target_));
  return true;
}

void ReplacementFile::Keep() {
  keep_ = true;
  if (temp_.empty() || stream_) return;
  // "kept" after the prefix: no longer the name of a writer's temporary, so no sweep removes it.
  const size_t nameAt = temp_.find_last_of('/') + 1;
  std::string kept = temp_;
  kept.insert(nameAt + prefix_.size(), "kept");
  if (rename(temp_.c_str(), kept.c_str()) == 0) temp_ = kept;
}

void ReplacementFile::Discard() {
  if (stream_) {
    fclose(stream_);
    stream_ = nullptr;
  }
  if (!temp_.empty() && !committed_) unlink(temp_.c_str());
  temp_.clear();
}

bool ReplaceFileContents(const std::string& path, const std::string& data) {
  std::string base = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  ReplacementFile file;
  if (!file.Open(path, ("." + base + ".").c_str(), ".tmp")) return false;
  if (!data.empty() && fwrite(data.data(), 1, data.size(), file.stream()) != data.size()) {
    FailWithErrno();
    return false;
  }
  return file.Close() && file.Commit();
}

}  // namespace korvel::platform
