/*
 * Opens and reads input files under a size limit, accepting regular files only. The stream opener
 * and the whole-file reader both go through OpenInputFile, which checks the opened descriptor and
 * not the path, so the file checked is the file read. The caller owns the returned descriptor or
 * stream; on failure the result holds a status and a message.
 */
#include "platform/profile/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korvel::platform {

namespace {

InputResult Failed(InputStatus status, const std::string& problem) { return InputResult{status, problem}; }

// Shifting by 20 rounds down to whole megabytes: 5242880 gives 5 MB.
std::string SizeText(off_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

}  // namespace

int OpenInputFile(const std::string& path, off_t maxBytes, InputResult* result) {
  *result = InputResult{};
  // Without O_NONBLOCK, opening a FIFO that has no writer would hang here before its type could be
  // checked.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    *result = Failed(err == ENOENT ? InputStatus::kMissing : InputStatus::kUnreadable, std::strerror(err));
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    *result = Failed(InputStatus::kUnreadable, std::strerror(errno));
  } else if (!S_ISREG(st.st_mode)) {
    *result = Failed(InputStatus::kNotRegular, "it is not a regular file");
  } else if (st.st_size > maxBytes) {
    *result = Failed(InputStatus::kTooLarge,
                     "it is larger than " + SizeText(maxBytes) + ", the most such a file may hold");
  } else {
    // A regular file never blocks; the flag only kept the open itself from waiting.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
  }
  ::close(fd);
  return -1;
}

FILE* OpenInputStream(const std::string& path, off_t maxBytes, InputResult* result) {
  int fd = OpenInputFile(path, maxBytes, result);
  if (fd < 0) return nullptr;
  // On success the stream owns the descriptor, and fclose closes both.
  FILE* stream = ::fdopen(fd, "rb");
  if (!stream) {
    *result = Failed(InputStatus::kUnreadable, std::strerror(errno));
    ::close(fd);
  }
  return stream;
}

InputResult ReadInputFile(const std::string& path, off_t maxBytes, std::string* bytes) {
  bytes->clear();
  InputResult result;
  int fd = OpenInputFile(path, maxBytes, &result);
  if (fd < 0) return result;
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = Failed(InputStatus::kUnreadable, std::strerror(errno));
      break;
    }
    if (n == 0) break;
    // The file may grow while it is read; the limit holds all the same.
    if (static_cast<off_t>(bytes->size()) + n > maxBytes) {
      result = Failed(InputStatus::kTooLarge,
                      "it is larger than " + SizeText(maxBytes) + ", the most such a file may hold");
      break;
    }
    // Appending only after the check keeps bytes within maxBytes.
    bytes->append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  // A failure part way through leaves no partial content for the caller.
  if (!result.ok()) bytes->clear();
  return result;
}

}  // namespace korvel::platform
