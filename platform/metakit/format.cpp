#include "platform/metakit/format.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <new>
#include <stdexcept>

namespace korvel::metakit {

namespace {

// Reading stops at the first fault; the fault travels up to ReadImage as this value.
struct Fault {
  ReadStatus status;
  std::string why;
};

[[noreturn]] void Damaged(std::string why) { throw Fault{ReadStatus::kMalformed, std::move(why)}; }

// Limits that keep a few hostile bytes from asking for gigabytes.  All-zero columns take no bytes
// at all, so the number of values (rows times properties) cannot be bounded by the file's size
// without refusing files we wrote ourselves; it gets a fixed ceiling far above any notes file.
// Every item's bytes are its own, though, so items adding up to more than the file are locations
// pointing at the same bytes over and over.
struct Budget {
  explicit Budget(size_t fileSize) : bytes(fileSize) {}
  uint64_t values = kMaxValues;
  uint64_t bytes;
};

uint32_t Be32(std::string_view b, size_t at) {
  return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
         (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}

enum class Header { kValid, kOld, kInvalid };

Header HeaderAt(std::string_view file, size_t at, bool* bigEndian) {
  if (at + 8 > file.size()) return Header::kInvalid;
  char a = file[at], b = file[at + 1];
  bool little = a == 'J' && b == 'L', big = a == 'L' && b == 'J';
  if ((!little && !big) || uint8_t(file[at + 2]) != 0x1A) return Header::kInvalid;
  if (bigEndian) *bigEndian = big;
  if (uint8_t(file[at + 3]) == 0x80) return Header::kOld;
  return uint8_t(file[at + 3]) == 0 ? Header::kValid : Header::kInvalid;
}

// How many section marks of extend mode ("JL" or "LJ", 0x0A, 0) lie at or after `from`.  A
// commit that grows the file writes one at the old end; every commit in extend mode writes one.
int ExtendMarksFrom(std::string_view file, size_t from) {
  int marks = 0;
  for (std::string_view mark : {std::string_view("JL\x0A\0", 4), std::string_view("LJ\x0A\0", 4)})
    for (size_t at = file.find(mark, from); at != std::string_view::npos; at = file.find(mark, at + 1)) ++marks;
  return marks;
}

bool IsSkipTail(std::string_view t) {
  uint8_t first = uint8_t(t[0]);
  if ((first & 0xF0) == 0x90) return true;
  return first == 0x80 && t[1] == 0 && t[2] == 0 && t[3] == 0;
}

bool IsCommitTail(std::string_view t) { return uint8_t(t[0]) == 0x80 && !IsSkipTail(t); }

struct Commit {
  size_t base = 0, end = 0;        // the header's position and the end of the commit, in the file
  size_t tocAt = 0, tocSize = 0;   // relative to the header
  bool bigEndian = false;
};

// Walks the tails back from `end` as Metakit does; false when they lead to no commit.
bool FindCommit(std::string_view file, size_t end, Commit& commit) {
  size_t pos = end;
  while (pos >= 8) {
    std::string_view tail = file.substr(pos - 8, 8);
    if (IsSkipTail(tail)) {
      // The offset counts back from the skip tail's own start, as it does for the skip tail
      // before a commit tail.  (Counted from its end, a skip tail of 8 appended to a file would
      // land on the old commit tail, where Metakit sees no data at all.)
      uint32_t back = Be32(tail, 4);
      if (back > pos - 8) return false;
      pos -= 8 + back;
      continue;
    }
    if (!IsCommitTail(tail) || pos < 24) return false;
    uint32_t count = Be32(tail, 0) & 0xFFFFFF, at = Be32(tail, 4);
    std::string_view skip = file.substr(pos - 16, 8);
    if (!IsSkipTail(skip)) return false;
    uint32_t back = Be32(skip, 4);
    if (back > pos - 16) return false;
    size_t base = pos - 16 - back;
    switch (HeaderAt(file, base, &commit.bigEndian)) {
      case Header::kOld:
        throw Fault{ReadStatus::kTooOld, "the file was written by Metakit before 2.3"};
      case Header::kInvalid:
        return false;
      case Header::kValid:
        break;
    }
    if (at < 8 || uint64_t(at) + count > back) Damaged("the table of contents lies outside the file");
    commit.base = base;
    commit.end = pos;
    commit.tocAt = at;
    commit.tocSize = count;
    return true;
  }
  return false;
}

// Reads varints and locations from one byte range, checking every step against its end.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
  bool AtEnd() const { return pos_ >= bytes_.size(); }

  uint64_t Varint() {
    if (AtEnd()) Damaged("a number runs past its column");
    if (bytes_[pos_] == 0) Damaged("a negative count or position");
    uint64_t v = 0;
    for (int i = 0; i < 10; ++i) {
      if (AtEnd()) Damaged("a number runs past its column");
      uint8_t c = uint8_t(bytes_[pos_++]);
      if (v >> 56) Damaged("a number is too large");
      v = (v << 7) | (c & 0x7F);
      if (c & 0x80) return v;
    }
    Damaged("a number is too long");
  }

  std::string_view Take(uint64_t n) {
    if (n > bytes_.size() - pos_) Damaged("the structure string runs past the table of contents");
    std::string_view s = bytes_.substr(pos_, n);
    pos_ += n;
    return s;
  }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

// The bytes a location points to, within the commit (`section` starts at the header).
std::string_view At(std::string_view section, const Location& loc) {
  if (loc.position > section.size() || loc.size > section.size() - loc.position)
    Damaged("a column lies outside the file");
  return section.substr(loc.position, loc.size);
}

Location ReadLocation(Cursor& c, std::string_view section) {
  Location loc;
  loc.size = c.Varint();
  if (loc.size > 0) loc.position = c.Varint();
  At(section, loc);
  return loc;
}

// Width in bits of a column of `rows` values held in `size` bytes; small columns use a table,
// since a few bytes cannot otherwise tell 1, 2 and 4 bits apart.
int ColumnWidth(uint64_t rows, uint64_t size) {
  static constexpr int kSmall[7][6] = {
      {8, 16, 1, 32, 2, 4}, {4, 8, 1, 16, 2, 0}, {2, 4, 8, 1, 0, 16}, {2, 4, 0, 8, 1, 0},
      {1, 2, 4, 0, 8, 0},   {1, 2, 4, 0, 0, 8},  {1, 2, 0, 4, 0, 0}};
  if (size == 0) return 0;
  if (rows == 0) return -1;
  if (rows <= 7 && size <= 6) {
    int w = kSmall[rows - 1][size - 1];
    return w == 0 ? -1 : w;
  }
  uint64_t w = size * 8 / rows;
  switch (w) {
    case 1: case 2: case 4: case 8: case 16: case 32: case 64: return int(w);
    default: return -1;
  }
}

std::vector<int32_t> DecodeInts(std::string_view section, const Location& loc, uint64_t rows,
                                bool bigEndian) {
  std::vector<int32_t> out(rows, 0);
  int w = ColumnWidth(rows, loc.size);
  if (w < 0) Damaged("an integer column has an impossible size");
  if (w == 0) return out;
  std::string_view b = At(section, loc);
  if (uint64_t(w) * rows > b.size() * 8) Damaged("an integer column is too short");
  for (uint64_t i = 0; i < rows; ++i) {
    if (w < 8) {
      uint64_t bit = i * w;
      out[i] = (uint8_t(b[bit / 8]) >> (bit % 8)) & ((1 << w) - 1);
      continue;
    }
    size_t n = w / 8;
    std::string_view v = b.substr(i * n, n);
    uint64_t u = 0;
    for (size_t k = 0; k < n; ++k) {
      size_t from = bigEndian ? k : n - 1 - k;
      u = (u << 8) | uint8_t(v[from]);
    }
    int64_t s = w == 64 ? int64_t(u) : int64_t(u << (64 - w)) >> (64 - w);
    if (s < std::numeric_limits<int32_t>::min() || s > std::numeric_limits<int32_t>::max())
      Damaged("an integer is out of range");
    out[i] = int32_t(s);
  }
  return out;
}

std::vector<std::string> DecodeBytes(Cursor& c, std::string_view section, uint64_t rows,
                                     bool bigEndian, Budget& budget) {
  Location data = ReadLocation(c, section);
  std::vector<int32_t> sizes(rows, 0);
  if (data.size > 0) sizes = DecodeInts(section, ReadLocation(c, section), rows, bigEndian);
  Location memos = ReadLocation(c, section);
  std::vector<std::string> items(rows);
  std::string_view inl = At(section, data);
  uint64_t offset = 0;
  for (uint64_t i = 0; i < rows; ++i) {
    if (sizes[i] < 0) Damaged("a negative item size");
    if (uint64_t(sizes[i]) > inl.size() - offset) Damaged("items run past their column");
    if (uint64_t(sizes[i]) > budget.bytes) Damaged("items overlap");
    budget.bytes -= uint64_t(sizes[i]);
    items[i].assign(inl.substr(offset, sizes[i]));
    offset += sizes[i];
  }
  Cursor cat(At(section, memos));
  uint64_t row = 0;
  bool first = true;
  while (!cat.AtEnd()) {
    uint64_t skip = cat.Varint();
    if (skip >= rows) Damaged("a memo row is past the end of its view");
    row = first ? skip : row + 1 + skip;
    first = false;
    if (row >= rows) Damaged("a memo row is past the end of its view");
    Location loc = ReadLocation(cat, section);
    if (sizes[row] != 0) Damaged("an item is stored both inline and as a memo");
    if (loc.size > budget.bytes) Damaged("items overlap");
    budget.bytes -= loc.size;
    items[row].assign(At(section, loc));
  }
  return items;
}

// One field of a structure string, with its text as written.
struct Desc {
  std::string name;
  char type = 0;  // 0 for a view
  std::vector<Desc> children;
  std::string text;
};

class DescParser {
 public:
  explicit DescParser(std::string_view s) : s_(s) {}

  bool List(std::vector<Desc>& out, int depth) {
    if (depth > 32) return false;
    if (pos_ < s_.size() && s_[pos_] == ']') return true;  // a view with no properties
    for (;;) {
      Desc d;
      if (!Field(d, depth)) return false;
      out.push_back(std::move(d));
      if (pos_ >= s_.size() || s_[pos_] != ',') return true;
      ++pos_;
    }
  }
  bool AtEnd() const { return pos_ == s_.size(); }

 private:
  bool Field(Desc& d, int depth) {
    size_t start = pos_;
    while (pos_ < s_.size() && std::string_view(",[]:").find(s_[pos_]) == std::string_view::npos)
      ++pos_;
    d.name.assign(s_.substr(start, pos_ - start));
    if (d.name.empty()) return false;
    if (pos_ < s_.size() && s_[pos_] == ':') {
      if (++pos_ >= s_.size() || !std::isalpha(uint8_t(s_[pos_]))) return false;
      d.type = char(std::toupper(uint8_t(s_[pos_++])));
    } else if (pos_ < s_.size() && s_[pos_] == '[') {
      ++pos_;
      if (!List(d.children, depth + 1) || pos_ >= s_.size() || s_[pos_] != ']') return false;
      ++pos_;
    } else {
      d.type = 'S';  // a bare name is a string property
    }
    d.text.assign(s_.substr(start, pos_ - start));
    return true;
  }

  std::string_view s_;
  size_t pos_ = 0;
};

bool IsFlat(const Desc& d) {
  if (d.type != 0) return false;
  return std::all_of(d.children.begin(), d.children.end(), [](const Desc& p) {
    return p.type == 'I' || p.type == 'B' || p.type == 'S';
  });
}

void DecodeView(const Desc& d, const Location& loc, std::string_view section, bool bigEndian,
                Budget& budget, ViewData& view) {
  view.name = d.name;
  Cursor c(At(section, loc));
  if (c.Varint() != 0) throw Fault{ReadStatus::kUnsupported, "a view column of an unknown kind"};
  uint64_t rows = c.Varint();
  if (rows > kMaxRows) Damaged("a view has more rows than a storage may hold");
  uint64_t values = rows * std::max<uint64_t>(1, d.children.size());
  if (values > budget.values) Damaged("the views hold more values than a storage may hold");
  budget.values -= values;
  view.rows = int(rows);
  for (const Desc& p : d.children) {
    Property prop;
    prop.name = p.name;
    prop.type = p.type;
    if (rows > 0) {
      if (p.type == 'I') {
        prop.ints = DecodeInts(section, ReadLocation(c, section), rows, bigEndian);
      } else {
        prop.bytes = DecodeBytes(c, section, rows, bigEndian, budget);
      }
    }
    if (p.type == 'I') prop.ints.resize(rows); else prop.bytes.resize(rows);
    view.properties.push_back(std::move(prop));
  }
}

void ReadToc(std::string_view file, const Commit& commit, Image& image) {
  std::string_view section = file.substr(commit.base, commit.end - commit.base);
  Cursor toc(section.substr(commit.tocAt, commit.tocSize));
  if (toc.Varint() != 0) throw Fault{ReadStatus::kUnsupported, "a table of contents of an unknown kind"};
  std::string_view structure = toc.Take(toc.Varint());
  std::vector<Desc> fields;
  DescParser parser(structure);
  if (!structure.empty() && (!parser.List(fields, 0) || !parser.AtEnd()))
    Damaged("the structure string cannot be read");
  if (toc.Varint() != 1) Damaged("the root view does not have one row");
  bool keepBytes = false;
  Budget budget(file.size());
  for (const Desc& d : fields) {
    Field f;
    f.description = d.text;
    f.name = d.name;
    if (d.type == 0) {
      Location loc = ReadLocation(toc, section);
      if (IsFlat(d)) {
        f.decoded = true;
        DecodeView(d, loc, section, commit.bigEndian, budget, f.view);
      } else {
        f.locations.push_back(loc);
      }
    } else if (d.type == 'I' || d.type == 'L' || d.type == 'F' || d.type == 'D') {
      f.locations.push_back(ReadLocation(toc, section));
    } else if (d.type == 'S' || d.type == 'B') {
      f.locations.push_back(ReadLocation(toc, section));
      if (f.locations.back().size > 0) f.locations.push_back(ReadLocation(toc, section));
      f.locations.push_back(ReadLocation(toc, section));
    } else {
      throw Fault{ReadStatus::kUnsupported, "a property of unknown type '" + std::string(1, d.type) + "'"};
    }
    keepBytes = keepBytes || !f.decoded;
    image.fields.push_back(std::move(f));
  }
  image.bigEndian = commit.bigEndian;
  image.prefix.assign(file.substr(0, commit.base));
  if (keepBytes) image.kept.assign(section);
}

// ---- writing ----

void PutVarint(std::string& out, uint64_t v) {
  char buf[10];
  int n = 0;
  do {
    buf[n++] = char(v & 0x7F);
    v >>= 7;
  } while (v);
  buf[0] = char(buf[0] | 0x80);  // the stop bit marks the last byte, which holds the low bits
  while (n) out.push_back(buf[--n]);
}

void PutLocation(std::string& out, const Location& loc) {
  PutVarint(out, loc.size);
  if (loc.size > 0) PutVarint(out, loc.position);
}

void PutBe32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(char((v >> s) & 0xFF));
}

class Writer {
 public:
  Writer(std::string& out, size_t base, bool bigEndian) : out_(out), base_(base), big_(bigEndian) {}

  uint64_t Here() const { return out_.size() - base_; }

  Location Append(std::string_view bytes) {
    Location loc{bytes.size(), bytes.empty() ? 0 : Here()};
    out_.append(bytes);
    return loc;
  }

  // The narrowest width that holds every value: 0 to 4 bits unsigned for 0..15, else signed.
  Location AppendInts(const std::vector<int32_t>& values) {
    int32_t lo = 0, hi = 0;
    for (int32_t v : values) lo = std::min(lo, v), hi = std::max(hi, v);
    int w;
    if (lo >= 0 && hi <= 15) w = hi == 0 ? 0 : hi == 1 ? 1 : hi <= 3 ? 2 : 4;
    else if (lo >= -128 && hi <= 127) w = 8;
    else if (lo >= -32768 && hi <= 32767) w = 16;
    else w = 32;
    uint64_t rows = values.size();
    if (w == 0 || rows == 0) return Location{};
    uint64_t size = (rows * w + 7) / 8;
    // A short column of 1, 2 or 4 bits is padded to the size the width table reads back as w.
    if (rows <= 7 && ColumnWidth(rows, size) != w) {
      for (uint64_t s = 1; s <= 6; ++s)
        if (ColumnWidth(rows, s) == w) { size = s; break; }
    }
    std::string col(size, '\0');
    for (uint64_t i = 0; i < rows; ++i) {
      uint32_t u = uint32_t(values[i]);
      if (w < 8) {
        uint64_t bit = i * w;
        col[bit / 8] = char(uint8_t(col[bit / 8]) | (u << (bit % 8)));
        continue;
      }
      size_t n = w / 8;
      for (size_t k = 0; k < n; ++k) {
        size_t to = big_ ? n - 1 - k : k;
        col[i * n + to] = char((u >> (8 * k)) & 0xFF);
      }
    }
    return Append(col);
  }

  // Large items go out of line as memos, as Metakit's own writer decides.
  static bool IsMemo(size_t size, uint64_t rows) {
    return size > 10000 || (size > 100 && size > 1000000 / (rows + 1));
  }

  void AppendBytes(const std::vector<std::string>& items, std::string& column) {
    uint64_t rows = items.size();
    std::string catalogue;
    uint64_t lastMemo = 0;
    bool first = true;
    std::vector<int32_t> sizes(rows, 0);
    for (uint64_t i = 0; i < rows; ++i) {
      if (!IsMemo(items[i].size(), rows)) continue;
      Location loc = Append(items[i]);
      PutVarint(catalogue, first ? i : i - lastMemo - 1);
      PutLocation(catalogue, loc);
      lastMemo = i;
      first = false;
    }
    std::string inl;
    for (uint64_t i = 0; i < rows; ++i) {
      if (IsMemo(items[i].size(), rows)) continue;
      inl += items[i];
      sizes[i] = int32_t(items[i].size());
    }
    Location data = Append(inl);
    PutLocation(column, data);
    if (data.size > 0) PutLocation(column, AppendInts(sizes));
    PutLocation(column, Append(catalogue));
  }

  Location AppendView(const ViewData& view) {
    std::string column;
    PutVarint(column, 0);
    PutVarint(column, uint64_t(view.rows));
    if (view.rows > 0) {
      for (const Property& p : view.properties) {
        if (p.type == 'I') PutLocation(column, AppendInts(p.ints));
        else AppendBytes(p.bytes, column);
      }
    }
    return Append(column);
  }

 private:
  std::string& out_;
  size_t base_;
  bool big_;
};

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
         });
}

bool ParseFlatView(std::string_view description, ViewData& view) {
  DescParser parser(description);
  std::vector<Desc> fields;
  if (!parser.List(fields, 0) || !parser.AtEnd() || fields.size() != 1 || !IsFlat(fields[0]))
    return false;
  view = ViewData{};
  view.name = fields[0].name;
  for (const Desc& d : fields[0].children) {
    Property p;
    p.name = d.name;
    p.type = d.type;
    view.properties.push_back(std::move(p));
  }
  return true;
}

std::string DescribeView(const ViewData& view) {
  std::string s = view.name + "[";
  for (size_t i = 0; i < view.properties.size(); ++i) {
    if (i) s += ',';
    s += view.properties[i].name + ":" + view.properties[i].type;
  }
  return s + "]";
}

ReadStatus ReadImage(std::string_view file, Image& image, std::string& why) {
  image = Image{};
  if (file.empty()) return ReadStatus::kOk;
  try {
    if (HeaderAt(file, 0, nullptr) == Header::kOld)
      throw Fault{ReadStatus::kTooOld, "the file was written by Metakit before 2.3"};
    Commit commit;
    bool found = FindCommit(file, file.size(), commit);
    if (!found && HeaderAt(file, 0, nullptr) == Header::kValid) {
      // An interrupted commit leaves a tail that hides the whole file; the header still
      // records where the last complete commit ended.
      uint32_t recorded = Be32(file, 4);
      if (recorded >= 24 && recorded < file.size()) {
        // The one interrupted commit leaves one mark at the recorded end.  Commits in extend
        // mode append sections of their own and leave the header alone, so more marks mean
        // newer commits past the recorded end: the recorded one would be an old commit passed
        // off as the last.  Such a file is refused.
        if (ExtendMarksFrom(file, recorded) > 1)
          Damaged("its last commit was interrupted, and the commit before it cannot be told from older ones");
        found = FindCommit(file, recorded, commit);
        image.recovered = found;
      }
    }
    if (!found) Damaged("no complete commit was found (not a Metakit file, or damaged)");
    bool recovered = image.recovered;
    ReadToc(file, commit, image);
    image.recovered = recovered;
  } catch (const Fault& f) {
    why = f.why;
    image = Image{};
    return f.status;
  } catch (const std::exception&) {
    why = "out of memory";
    image = Image{};
    return ReadStatus::kMalformed;
  }
  return ReadStatus::kOk;
}

bool WriteImage(const Image& image, std::string& file) {
  // What the reader would refuse is not written.
  uint64_t values = 0;
  for (const Field& f : image.fields) {
    if (!f.decoded) continue;
    if (uint64_t(f.view.rows) > kMaxRows) return false;
    values += uint64_t(f.view.rows) * std::max<size_t>(1, f.view.properties.size());
  }
  if (values > kMaxValues) return false;
  file = image.prefix;
  size_t base = file.size();
  if (!image.kept.empty()) file += image.kept;
  else file.append(8, '\0');
  Writer w(file, base, image.bigEndian);
  std::string structure;
  std::vector<Location> locations;
  for (const Field& f : image.fields) {
    if (!structure.empty()) structure += ',';
    if (f.decoded) {
      structure += DescribeView(f.view);
      locations.push_back(w.AppendView(f.view));
    } else {
      structure += f.description;
      locations.insert(locations.end(), f.locations.begin(), f.locations.end());
    }
  }
  std::string toc;
  PutVarint(toc, 0);
  PutVarint(toc, structure.size());
  toc += structure;
  PutVarint(toc, 1);
  for (const Location& loc : locations) PutLocation(toc, loc);
  uint64_t tocAt = w.Here();
  file += toc;
  uint64_t skipAt = w.Here();
  uint64_t end = skipAt + 16;
  if (end > 0x7FFFFFFF || toc.size() > 0xFFFFFF) return false;
  file += std::string("\x80\0\0\0", 4);
  PutBe32(file, uint32_t(skipAt));
  PutBe32(file, 0x80000000u | uint32_t(toc.size()));
  PutBe32(file, uint32_t(tocAt));
  std::string header = image.bigEndian ? std::string("LJ\x1a\0", 4) : std::string("JL\x1a\0", 4);
  PutBe32(header, uint32_t(end));
  file.replace(base, 8, header);
  return true;
}

}  // namespace korvel::metakit
