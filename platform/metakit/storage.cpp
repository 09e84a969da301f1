#include "platform/metakit/storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/metakit/format.h"
#include "platform/profile/input_file.h"
#include "platform/profile/replace_file.h"

using korvel::metakit::Field;
using korvel::metakit::Image;
using korvel::metakit::Property;
using korvel::metakit::ReadStatus;
using korvel::metakit::SameName;
using korvel::metakit::ViewData;

namespace {

Property* Find(ViewData* view, const std::string& name, bool bytes) {
  if (!view) return nullptr;
  Property* found = nullptr;
  // Names are nearly always spelt as stored; the exact match keeps row-by-row walks fast.
  for (Property& p : view->properties)
    if (p.name == name) { found = &p; break; }
  if (!found)
    for (Property& p : view->properties)
      if (SameName(p.name, name)) { found = &p; break; }
  return found && (found->type == 'I') != bytes ? found : nullptr;
}

bool InRange(const ViewData* view, int row) { return view && row >= 0 && row < view->rows; }

}  // namespace

struct c4_Storage::Impl {
  std::string path;
  int mode = 0;
  Status status = Status::kNoFile;
  std::string error;
  Image image;
  bool dirty = false;
  bool exists = false;  // the file is on disk as the image says
};

c4_Storage::c4_Storage() : impl_(std::make_unique<Impl>()) {}

c4_Storage::c4_Storage(const std::string& path, int mode) : c4_Storage() {
  Impl& s = *impl_;
  s.path = path;
  s.mode = mode;
  if (mode != 0 && mode != 1) {
    s.status = Status::kUnsupported;
    s.error = "unsupported storage mode " + std::to_string(mode);
    return;
  }
  std::string bytes;
  // Only a regular file is read, without blocking on a FIFO and within a size far above use.
  const auto read = korvel::platform::ReadInputFile(path, korvel::platform::kMaxNotesFileBytes, &bytes);
  if (!read.ok()) {
    const bool missing = read.status == korvel::platform::InputStatus::kMissing;
    if (missing && mode == 1) {
      s.status = Status::kOk;
      return;
    }
    s.status = missing ? Status::kNoFile : Status::kIoError;
    s.error = path + ": " + read.problem;
    return;
  }
  switch (korvel::metakit::ReadImage(bytes, s.image, s.error)) {
    case ReadStatus::kOk: s.status = Status::kOk; break;
    case ReadStatus::kTooOld: s.status = Status::kTooOld; break;
    case ReadStatus::kMalformed: s.status = Status::kMalformed; break;
    case ReadStatus::kUnsupported: s.status = Status::kUnsupported; break;
  }
  if (s.status != Status::kOk) {
    s.error = path + ": " + s.error;
    return;
  }
  s.exists = !bytes.empty();
  // A recovered file is rewritten on the next commit even if nothing changes, so that the
  // interrupted commit's leftovers go.
  s.dirty = s.image.recovered;
}

c4_Storage c4_Storage::Replacing(const std::string& path) {
  c4_Storage s;
  s.impl_->path = path;
  s.impl_->mode = 1;
  s.impl_->status = Status::kOk;
  s.impl_->dirty = true;
  return s;
}

c4_Storage::c4_Storage(c4_Storage&&) noexcept = default;
c4_Storage& c4_Storage::operator=(c4_Storage&&) noexcept = default;
c4_Storage::~c4_Storage() = default;

c4_Storage::Status c4_Storage::GetStatus() const { return impl_->status; }
const std::string& c4_Storage::Error() const { return impl_->error; }
bool c4_Storage::Recovered() const { return impl_->image.recovered; }

c4_View c4_Storage::GetAs(std::string_view description) {
  ViewData want;
  if (!korvel::metakit::ParseFlatView(description, want)) return {};
  for (const Property& p : want.properties)
    if (p.type != 'I' && p.type != 'B') return {};
  for (Field& f : impl_->image.fields) {
    if (!SameName(f.name, want.name)) continue;
    if (!f.decoded) {
      // A view of that name holding what we cannot read (a real, a 64-bit number, a nested
      // view) would show no rows and take none: the storage is refused as a whole instead, so
      // nothing is dropped without a word and the file is never written.
      impl_->status = Status::kUnsupported;
      impl_->error = impl_->path + ": the view \"" + f.description + "\" holds properties this program cannot read";
      return {};
    }
    ViewData& have = f.view;
    for (const Property& p : want.properties) {
      bool found = false;
      for (const Property& q : have.properties) {
        if (!SameName(p.name, q.name)) continue;
        if ((q.type == 'I') != (p.type == 'I')) return {};
        found = true;
      }
      if (found) continue;
      Property added = p;
      if (p.type == 'I') added.ints.assign(size_t(have.rows), 0);
      else added.bytes.assign(size_t(have.rows), std::string());
      have.properties.push_back(std::move(added));
      impl_->dirty = true;
    }
    return c4_View(&have, &impl_->dirty);
  }
  Field f;
  f.name = want.name;
  f.decoded = true;
  f.view = std::move(want);
  impl_->image.fields.push_back(std::move(f));
  impl_->dirty = true;
  return c4_View(&impl_->image.fields.back().view, &impl_->dirty);
}

c4_View c4_Storage::View(std::string_view name) {
  for (Field& f : impl_->image.fields)
    if (f.decoded && SameName(f.name, name)) return c4_View(&f.view, &impl_->dirty);
  return {};
}

bool c4_Storage::Commit() {
  Impl& s = *impl_;
  if (s.mode != 1 || s.status != Status::kOk || s.path.empty()) return false;
  if (!s.dirty && s.exists) return true;
  std::string bytes;
  if (!korvel::metakit::WriteImage(s.image, bytes)) return false;
  if (!korvel::platform::ReplaceFileContents(s.path, bytes)) return false;
  // Kept fields still point into the same positions of the new file.
  if (!s.image.kept.empty()) s.image.kept = bytes.substr(s.image.prefix.size());
  s.image.recovered = false;
  s.dirty = false;
  s.exists = true;
  return true;
}

int c4_View::GetSize() const { return data_ ? data_->rows : 0; }

int32_t c4_View::GetInt(int row, const c4_IntProp& prop) const {
  Property* p = InRange(data_, row) ? Find(data_, prop.Name(), false) : nullptr;
  return p ? p->ints[size_t(row)] : 0;
}

std::string c4_View::GetBytes(int row, const c4_BytesProp& prop) const {
  Property* p = InRange(data_, row) ? Find(data_, prop.Name(), true) : nullptr;
  return p ? p->bytes[size_t(row)] : std::string();
}

bool c4_View::SetInt(int row, const c4_IntProp& prop, int32_t value) {
  Property* p = InRange(data_, row) ? Find(data_, prop.Name(), false) : nullptr;
  if (!p) return false;
  p->ints[size_t(row)] = value;
  *dirty_ = true;
  return true;
}

bool c4_View::SetBytes(int row, const c4_BytesProp& prop, std::string_view value) {
  Property* p = InRange(data_, row) ? Find(data_, prop.Name(), true) : nullptr;
  if (!p) return false;
  p->bytes[size_t(row)].assign(value);
  // A string property holds its text with a terminating zero, as Metakit stores and expects it;
  // without it Metakit reads one row's text run into the next.
  if (p->type == 'S' && !value.empty() && value.back() != '\0') p->bytes[size_t(row)].push_back('\0');
  *dirty_ = true;
  return true;
}

int c4_View::Add() {
  if (!data_ || uint64_t(data_->rows) >= korvel::metakit::kMaxRows) return -1;
  for (Property& p : data_->properties) {
    if (p.type == 'I') p.ints.push_back(0);
    else p.bytes.emplace_back();
  }
  *dirty_ = true;
  return data_->rows++;
}

bool c4_View::RemoveAt(int row, int count) {
  if (!data_ || row < 0 || count < 0 || row > data_->rows || count > data_->rows - row) return false;
  for (Property& p : data_->properties) {
    if (p.type == 'I') p.ints.erase(p.ints.begin() + row, p.ints.begin() + row + count);
    else p.bytes.erase(p.bytes.begin() + row, p.bytes.begin() + row + count);
  }
  data_->rows -= count;
  *dirty_ = true;
  return true;
}
