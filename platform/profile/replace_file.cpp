#include "platform/profile/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace korvel::platform {

namespace {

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
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

ReplacementFile::~ReplacementFile() {
  if (!committed_ && !keep_) Discard();
  else if (stream_) fclose(stream_);
}

bool ReplacementFile::Open(const std::string& target, const char* prefix, const char* suffix) {
  Discard();
  committed_ = false;
  keep_ = false;
  target_ = ResolveTarget(target);
  struct stat st;
  mode_ = stat(target_.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
  std::string pattern = FolderOf(target_) + "/" + prefix + "XXXXXX" + suffix;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int suffixLength = static_cast<int>(std::char_traits<char>::length(suffix));
  int fd = mkstemps(name.data(), suffixLength);
  if (fd < 0) return false;
  temp_ = name.data();
  // mkstemps makes the file private; a replacement keeps the target's permissions, and a new
  // file gets the usual ones.
  fchmod(fd, mode_ >= 0 ? static_cast<mode_t>(mode_) : 0644);
  stream_ = fdopen(fd, "w");
  if (!stream_) {
    close(fd);
    unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  return true;
}

bool ReplacementFile::Close() {
  if (!stream_) return false;
  bool ok = fflush(stream_) == 0 && !ferror(stream_);
  ok = fsync(fileno(stream_)) == 0 && ok;
  ok = fclose(stream_) == 0 && ok;
  stream_ = nullptr;
  return ok;
}

bool ReplacementFile::Commit() {
  if (stream_ || temp_.empty()) return false;
  if (rename(temp_.c_str(), target_.c_str()) != 0) return false;
  committed_ = true;
  SyncFolder(FolderOf(target_));
  return true;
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
  if (!data.empty() && fwrite(data.data(), 1, data.size(), file.stream()) != data.size()) return false;
  return file.Close() && file.Commit();
}

}  // namespace korvel::platform
