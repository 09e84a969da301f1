#pragma once
// c_EventList: one event list (a tab of the host) and its line in the events file.
//
//   list line: default flag (1 digit), id (38-character braced GUID), name length in bytes
//   (2 hexadecimal digits), the name, timestamp (8 hexadecimal digits).
#include <cstdint>
#include <string>

#include "platform/guid/guid.h"

class c_EventList {
 public:
  // What the record holds; a name the list line can carry is shorter (kListNameWritable).
  static constexpr int kNameMax = 299;

  c_EventList() = default;
  c_EventList(const GUID& id, const std::string& name, uint32_t timestamp);

  // --- slots 0..2
  virtual void SetDeleted(int deleted) { deleted_ = deleted ? 1 : 0; }
  virtual int GetDeleted() const { return deleted_; }
  virtual uint32_t GetTimestamp() const { return timestamp_; }

  const GUID& Id() const { return id_; }
  void SetId(const GUID& id) { id_ = id; }
  const std::string& Name() const { return name_; }
  // Longer names are cut to kNameMax characters.
  void SetName(const std::string& name);
  void SetTimestamp(uint32_t timestamp) { timestamp_ = timestamp; }

 private:
  GUID id_ = GUID_NULL;
  std::string name_;
  int deleted_ = 0;
  uint32_t timestamp_ = 0;  // seconds since 1970-01-01 UTC of the last change
};

// The name-length column holds two hexadecimal digits.
inline constexpr int kListNameWritable = 255;

// True when a list line can carry the name: at most kListNameWritable bytes, no line break or NUL.
bool IsWritableListName(const std::string& name);

// The list line (without a line end); false when the name cannot be written.
bool FormatListLine(const c_EventList& list, bool isDefault, std::string* out);

// Reads a list line (a trailing "\r" or "\n" is ignored).  A line too short for its leading
// columns is refused (false).  Otherwise the record gets what the line holds, never reading past
// its end: an id that does not parse becomes a fresh one, a name is cut where the line ends (or
// at a NUL byte; a carriage return in it becomes a blank), and
// a missing or malformed timestamp reads 0.
bool ReadListLine(const std::string& line, c_EventList* out, bool* isDefault);
