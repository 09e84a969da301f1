#pragma once
// Reading a user's file without trusting what sits at its path.  A FIFO there would block the
// open (and every command) until a writer came, /dev/zero or /dev/urandom would never end, and a
// file of gigabytes would exhaust memory; so inputs are opened without blocking, read only when
// they are regular files, and refused past a size far above real use.
#include <sys/types.h>

#include <cstdio>
#include <string>

namespace korvel::platform {

// The most a text file of ours (settings, events, registry) may hold: real ones are kilobytes.
inline constexpr off_t kMaxTextFileBytes = off_t{64} << 20;
// The most a notes file may hold: years of daily notes are a few megabytes.
inline constexpr off_t kMaxNotesFileBytes = off_t{256} << 20;

enum class InputStatus {
  kOk,
  kMissing,     // no file at the path
  kNotRegular,  // a folder, a device, a FIFO or a socket
  kTooLarge,    // larger than the limit given
  kUnreadable,  // any other failure (permissions, a link loop, a read error)
};

struct InputResult {
  InputStatus status = InputStatus::kOk;
  // A few words on a failure for a message: "it is not a regular file", "it is larger than
  // 64 MB, the most such a file may hold", "Permission denied".
  std::string problem;
  bool ok() const { return status == InputStatus::kOk; }
};

// Opens a regular file of at most maxBytes for reading (blocking reads restored); -1 with why.
int OpenInputFile(const std::string& path, off_t maxBytes, InputResult* result);
// The same as a stream ("rb"); nullptr with why.
FILE* OpenInputStream(const std::string& path, off_t maxBytes, InputResult* result);
// Reads a whole regular file of at most maxBytes.
InputResult ReadInputFile(const std::string& path, off_t maxBytes, std::string* bytes);

}  // namespace korvel::platform
