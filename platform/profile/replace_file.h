#pragma once
// Replacing a file without a moment at which it is missing or half written: the new contents go
// to a uniquely named temporary file in the target's own folder (so the rename stays on one file
// system and is atomic), are flushed to disk, and the temporary is then renamed over the target.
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

  // Creates "<folder of target>/<prefix>XXXXXX<suffix>" and opens it for writing.  A target that
  // is a symbolic link is replaced through the link.  False when the folder cannot take it.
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
  // Leaves the temporary file in place when the object goes (for a user to recover it).
  void Keep() { keep_ = true; }

 private:
  std::string target_;
  std::string temp_;
  FILE* stream_ = nullptr;
  int mode_ = -1;  // permissions of the existing target, kept by the replacement
  bool committed_ = false;
  bool keep_ = false;
};

// Writes data to path through a ReplacementFile; false (and path unchanged) on any failure.
bool ReplaceFileContents(const std::string& path, const std::string& data);

}  // namespace korvel::platform
