#pragma once
// Replacing a file without a moment at which it is missing or half written: the new contents go
// to a uniquely named temporary file in the target's own folder (so the rename stays on one file
// system and is atomic), are flushed to disk, and the temporary is then renamed over the target.
//
// Only a regular file (or a symbolic link to one) is ever replaced: a device, a FIFO, a socket or
// a folder in the target's place is refused, because renaming over it would turn /dev/null or a
// pipe into a plain file and report a write that never reached its reader.
//
// A temporary's name carries its writer's process id ("<prefix><pid>.XXXXXX<suffix>"), so the
// temporaries a killed writer left behind are recognised and removed by the next save beside them.
#include <cstdio>
#include <string>

namespace korvel::platform {

class ReplacementFile {
 public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  // Removes the temporary file unless it was committed or kept.
  ~ReplacementFile();

  // Creates "<folder of target>/<prefix><pid>.XXXXXX<suffix>" and opens it for writing, after
  // removing the temporaries of the same prefix and suffix whose writers are gone.  A target that
  // is a symbolic link is replaced through the link.  False when the target exists and is not a
  // regular file, or when the folder cannot take the temporary.
  bool Open(const std::string& target, const char* prefix, const char* suffix);
  FILE* stream() const { return stream_; }
  const std::string& temp_path() const { return temp_; }
  const std::string& target_path() const { return target_; }

  // Flushes, syncs to disk and closes the temporary file; false when any step failed
  // (the data may not be on disk).  The file stays until Commit or Discard.
  bool Close();
  // Renames the closed temporary file over the target and syncs the folder.
  bool Commit();
  // Removes the temporary file (closing it first when still open).
  void Discard();
  // Leaves the temporary file in place when the object goes (for a user to recover it), renamed
  // so that no later save takes it for a stale temporary; temp_path() names it afterwards.
  void Keep();

 private:
  std::string prefix_;
  std::string suffix_;
  std::string target_;
  std::string temp_;
  FILE* stream_ = nullptr;
  int mode_ = -1;  // permissions of the existing target, kept by the replacement
  bool committed_ = false;
  bool keep_ = false;
};

// Why a target cannot be replaced ("it is not a regular file", "Too many levels of symbolic
// links"), or empty when it is missing or a regular file (directly or through links).
std::string ReplaceTargetProblem(const std::string& target);

// Why the last replacement of this thread failed, in a few words for a message ("it is not a
// regular file", "No space left on device"); empty after a success.
const std::string& LastReplaceFailure();

// Whether replacements are synced to disk (the file before its rename, the folder after); on
// unless a fuzz target, which writes thousands of files a second, turns it off to explore.
void SetReplacementSync(bool sync);

// Writes data to path through a ReplacementFile; false (and path unchanged) on any failure.
bool ReplaceFileContents(const std::string& path, const std::string& data);

}  // namespace korvel::platform
