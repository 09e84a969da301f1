#pragma once
// A Metakit-format storage: the notes file's database.  It reads and writes the files Metakit
// 2.4 makes (header, tails, table of contents, adaptive integer columns, byte columns with
// memos) for views of integer and byte properties; other views in a file are carried over
// untouched when it is written back.
//
//   c4_Storage storage(path, 1);                 // 0 read-only, 1 read-write (creates on commit)
//   c4_View notes = storage.GetAs("note[date:I,text:B]");
//   c4_IntProp date("date");
//   int row = notes.Add();
//   notes.SetInt(row, date, 2460315);
//   storage.Commit();                            // a complete new file, renamed over the old
//
// A file that cannot be read (damaged, too old, unreadable) leaves the storage "not open": its
// views are empty and in memory only, and Commit refuses to write, so a file we do not
// understand is never overwritten.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace korvel::metakit {
struct ViewData;
}

class c4_IntProp {
 public:
  explicit c4_IntProp(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

class c4_BytesProp {
 public:
  explicit c4_BytesProp(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

// A handle on one view of a storage; it stays valid as long as its storage.  Property names are
// matched without regard to case.  Out-of-range rows and missing properties read as 0 or empty,
// and writes to them fail.
class c4_View {
 public:
  c4_View() = default;

  int GetSize() const;
  int32_t GetInt(int row, const c4_IntProp& prop) const;
  std::string GetBytes(int row, const c4_BytesProp& prop) const;
  bool SetInt(int row, const c4_IntProp& prop, int32_t value);
  bool SetBytes(int row, const c4_BytesProp& prop, std::string_view value);
  // Appends a row of zeros and empty values; returns its index, or -1 for a null view or one
  // at the ceiling of rows (kMaxRows in format.h, 4.2 million).
  int Add();
  bool RemoveAt(int row, int count = 1);
  bool IsValid() const { return data_ != nullptr; }

 private:
  friend class c4_Storage;
  c4_View(korvel::metakit::ViewData* data, bool* dirty) : data_(data), dirty_(dirty) {}
  korvel::metakit::ViewData* data_ = nullptr;
  bool* dirty_ = nullptr;
};

class c4_Storage {
 public:
  enum class Status {
    kOk,
    kNoFile,       // read-only, and there is no such file; or a storage with no file at all
    kIoError,      // the file exists but cannot be read
    kTooOld,       // written by a Metakit before 2.3
    kMalformed,    // damaged or not a Metakit file
    kUnsupported,  // uses parts of the format this storage does not read
  };

  // A storage with no file: views live in memory and Commit writes nothing.
  c4_Storage();
  // mode 0: read-only; mode 1: read-write, a missing file is created by the first Commit.
  c4_Storage(const std::string& path, int mode);
  // A read-write storage that starts empty and replaces whatever `path` holds on Commit.
  static c4_Storage Replacing(const std::string& path);
  c4_Storage(c4_Storage&&) noexcept;
  c4_Storage& operator=(c4_Storage&&) noexcept;
  ~c4_Storage();

  Status GetStatus() const;
  bool IsOpen() const { return GetStatus() == Status::kOk; }
  // Why the file could not be opened, for messages; empty when it could.
  const std::string& Error() const;
  // True when the last commit of the file was interrupted and its previous commit was read.
  bool Recovered() const;

  // The view named as in `description` ("name[prop:T,...]", I and B properties), created if the
  // storage lacks it; properties it lacks are added.  A null view when the description cannot be
  // read or names a property the file holds with another type.
  c4_View GetAs(std::string_view description);
  // The view of that name, or a null view.
  c4_View View(std::string_view name);

  // Writes a complete new file beside the old one, flushes it to disk and renames it over the
  // old one.  False, with the file as it was, in read-only mode, for a storage that is not open,
  // or when writing fails.
  bool Commit();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
