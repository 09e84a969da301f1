// The registry file and the calls over it.
//
// The file is text, one line a key or value, every key listed by its full path:
//
//   Korvel registry 1
//   [HKEY_LOCAL_MACHINE\Software\Medvane\Korvel\Plugins]
//   "KVEasterPlugin"=sz:"KVEasterPlugin.EasterPlugin"
//   @=sz:"default value"
//   "Count"=dword:0000002a
//   "Blob"=hex(3):01,ff
//
// In names and texts '%', '"' and control bytes are written as %HH; nothing else is changed,
// so Windows-style paths with backslashes stay readable.  Readers never lock: a writer replaces
// the whole file with a rename, so a reader always sees one complete version.  Writers hold an
// exclusive flock on "<file>.lock" from reading the file to renaming the new one over it.
#include "platform/registry/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include "platform/profile/replace_file.h"

// Offers a small hierarchical store of typed values behind handle-based calls, with a text file as
// the only lasting state. A call first turns its handle into a root, path and access mask, then
// Inspect or Mutate loads the whole file into a fresh Tree, and a lambda does the work on it. No
// tree is cached between calls, so each one sees the file as it stands at that moment. Mutate
// holds the writer lock across load, change and store, and stores only if the lambda reports a
// change. The set of live handles is the one piece of state shared by threads, and a mutex guards
// it.
struct HKEY__ {
  int root;
  // Names below the root, outermost first; empty when the handle stands for the root itself.
  std::vector<std::string> path;
  // The rights given as `desired` when the handle was made; they are tested on later calls, not
  // when the key is opened.
  REGSAM access;
};

namespace korvel::registry {
namespace {

// Parse compares the first line with this text exactly, so changing it makes existing files answer
// ERROR_BADDB.
constexpr const char* kHeader = "Korvel registry 1";
constexpr int kRootCount = 3;
// The order is shared with RootIndex and Tree::roots: position 1 must mean HKEY_CURRENT_USER in
// all three, or keys would be saved under the wrong root.
constexpr const char* kRootNames[kRootCount] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                                "HKEY_LOCAL_MACHINE"};
// The limits on names and depth are applied both to callers' arguments and in the parser. They
// must stay in step: a call that let through more than the parser accepts would write a file that
// no later call could load.
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxValueNameLength = 16383;
constexpr size_t kMaxKeyDepth = 512;  // levels below a root, as Windows allows
// Far above any real registry of ours (a few kilobytes); a bigger file is refused unread.
constexpr off_t kMaxFileBytes = 64 << 20;

// Folds ASCII letters only and ignores the locale, so the order and equality of names are the same
// in every process that shares the file. Bytes from 0x80 up compare as they are.
unsigned char FoldCase(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

// Orders subkey names by folded bytes, a shorter name before a longer one that starts with it. It
// must treat the same names as equal as SameName does, so that keys and values follow one rule:
// "Plugins" and "PLUGINS" are one entry, which keeps the spelling it was created with.
struct CaseLess {
  bool operator()(const std::string& a, const std::string& b) const {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
      unsigned char x = FoldCase(a[i]), y = FoldCase(b[i]);
      if (x != y) return x < y;
    }
    return a.size() < b.size();
  }
};

struct Value {
  std::string name;
  DWORD type = REG_NONE;
  // Raw bytes of the value, including the terminator for texts; std::string serves as a byte
  // buffer here and may hold NULs anywhere.
  std::string data;
};

struct Key {
  std::vector<Value> values;  // in the order they were first set
  std::map<std::string, std::unique_ptr<Key>, CaseLess> subkeys;

  // A linear search, since the values are kept in insertion order. The pointer is into the vector,
  // so adding or erasing a value invalidates it.
  Value* FindValue(std::string_view name) {
    for (auto& v : values)
      if (SameName(v.name, name)) return &v;
    return nullptr;
  }
};

struct Tree {
  Key roots[kRootCount];
};

// ---- handles ----

std::mutex& HandleMutex() {
  static std::mutex m;
  return m;
}
// Holds the handles given out by NewHandle and not yet closed. Use it only with HandleMutex held.
std::set<HKEY>& LiveHandles() {
  static std::set<HKEY> handles;
  return handles;
}

// Gives the index into kRootNames and Tree::roots, or -1 for anything that is not a predefined
// root. The root handles are plain constants, not pointers to an HKEY__, so callers test for them
// before following a handle.
int RootIndex(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return 0;
  if (key == HKEY_CURRENT_USER) return 1;
  if (key == HKEY_LOCAL_MACHINE) return 2;
  return -1;
}

// What a handle names, copied out so that no lock is held while the file is worked on.
struct KeyRef {
  int root = -1;
  std::vector<std::string> path;
  REGSAM access = 0;
};

// Checks a handle and copies what it names. Roots carry every right and need no lookup.
bool Resolve(HKEY key, KeyRef* ref) {
  int root = RootIndex(key);
  if (root >= 0) {
    *ref = KeyRef{root, {}, KEY_ALL_ACCESS};
    return true;
  }
  // The lock covers both the membership test and the copy, so RegCloseKey in another thread cannot
  // free the handle between them. An unknown pointer is only looked up, not followed.
  std::lock_guard<std::mutex> lock(HandleMutex());
  if (!LiveHandles().count(key)) return false;
  *ref = KeyRef{key->root, key->path, key->access};
  return true;
}

HKEY NewHandle(const KeyRef& ref) {
  HKEY h = new HKEY__{ref.root, ref.path, ref.access};
  std::lock_guard<std::mutex> lock(HandleMutex());
  LiveHandles().insert(h);
  return h;
}

// ---- names and paths ----

// Splits "A\B\C" into its names; a single trailing backslash is allowed.
bool SplitPath(const char* subKey, std::vector<std::string>* names) {
  // A NULL or empty path succeeds with no names, which callers take to mean the handle's own key.
  names->clear();
  if (!subKey || !*subKey) return true;
  std::string_view s(subKey);
  // Only one backslash is dropped: "A\B\" gives A and B, while "A\B\\", "\A" and a lone "\" leave
  // an empty part and are refused below.
  if (s.back() == '\\') s.remove_suffix(1);
  size_t start = 0;
  while (true) {
    size_t end = s.find('\\', start);
    std::string_view part = s.substr(start, end == std::string_view::npos ? s.npos : end - start);
    if (part.empty() || part.size() > kMaxKeyNameLength) return false;
    names->emplace_back(part);
    if (names->size() > kMaxKeyDepth) return false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

// Walks down from the root without creating anything; nullptr as soon as one name is missing. An
// empty path gives the root, which is present in each tree.
Key* Find(Tree& tree, int root, const std::vector<std::string>& path) {
  Key* k = &tree.roots[root];
  for (const auto& name : path) {
    auto it = k->subkeys.find(name);
    if (it == k->subkeys.end()) return nullptr;
    k = it->second.get();
  }
  return k;
}

// ---- the file ----

std::string Escape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f || c == '%' || c == '"') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unescape(std::string_view s, std::string* out) {
  out->clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      *out += s[i];
      continue;
    }
    // Two digits must follow the percent sign. For "%41" at i = 0 the test is 2 >= 3, so it
    // passes; "%4" gives 2 >= 2 and is refused.
    if (i + 2 >= s.size()) return false;
    int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    *out += static_cast<char>(hi * 16 + lo);
    // Skips the two digits; the loop's own increment steps over the percent sign.
    i += 2;
  }
  return true;
}

// A quoted, escaped text at the start of s; s is advanced past the closing quote.
bool TakeQuoted(std::string_view* s, std::string* text) {
  if (s->empty() || s->front() != '"') return false;
  // The first quote found is the closing one, because a quote inside the text is written as %22.
  size_t close = s->find('"', 1);
  if (close == std::string_view::npos) return false;
  if (!Unescape(s->substr(1, close - 1), text)) return false;
  s->remove_prefix(close + 1);
  return true;
}

// True if the only NUL is the last byte: "ab\0" qualifies, "ab" and "a\0b\0" do not. Only such
// data can lose its terminator in the file and get it back unchanged in ParseData.
bool IsTerminatedText(const std::string& data) {
  return !data.empty() && data.back() == '\0' && data.find('\0') == data.size() - 1;
}

// Picks the readable form only where ParseData restores the very same bytes; everything else goes
// out as hex with its type number. A REG_SZ of the two bytes "AB" without a terminator is written
// as hex(1):41,42.
std::string FormatData(const Value& v) {
  if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ) && IsTerminatedText(v.data))
    return std::string(v.type == REG_SZ ? "sz:\"" : "expand_sz:\"") +
           Escape(std::string_view(v.data).substr(0, v.data.size() - 1)) + "\"";
  char buf[32];
  if (v.type == REG_DWORD && v.data.size() == 4) {
    DWORD n;
    // The number is written by value, not byte by byte, so the text does not depend on the
    // machine's byte order: 42 is dword:0000002a.
    std::memcpy(&n, v.data.data(), 4);
    std::snprintf(buf, sizeof buf, "dword:%08x", n);
    return buf;
  }
  std::snprintf(buf, sizeof buf, "hex(%u):", v.type);
  std::string out = buf;
  for (size_t i = 0; i < v.data.size(); ++i) {
    std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", static_cast<unsigned char>(v.data[i]));
    out += buf;
  }
  return out;
}

// Reads one of the forms FormatData writes and must use up the whole text; trailing characters
// make the line, and so the file, invalid.
bool ParseData(std::string_view s, Value* v) {
  // On a match the prefix is also removed from s, so each branch below starts right at its data.
  auto starts = [&](std::string_view p) {
    if (s.substr(0, p.size()) != p) return false;
    s.remove_prefix(p.size());
    return true;
  };
  bool expand = starts("expand_sz:");
  if (expand || starts("sz:")) {
    v->type = expand ? REG_EXPAND_SZ : REG_SZ;
    std::string text;
    if (!TakeQuoted(&s, &text) || !s.empty()) return false;
    // Puts back the terminator that FormatData left off.
    v->data = text + '\0';
    return true;
  }
  if (starts("dword:")) {
    if (s.size() != 8) return false;
    DWORD n = 0;
    for (char c : s) {
      int d = HexDigit(c);
      if (d < 0) return false;
      n = n * 16 + d;
    }
    v->type = REG_DWORD;
    v->data.assign(reinterpret_cast<const char*>(&n), 4);
    return true;
  }
  if (starts("hex(")) {
    size_t close = s.find("):");
    // At least one and at most ten digits, enough for 4294967295, the largest DWORD. Larger
    // ten-digit numbers are caught by the range test after the loop.
    if (close == std::string_view::npos || close == 0 || close > 10) return false;
    unsigned long type = 0;
    for (char c : s.substr(0, close)) {
      if (c < '0' || c > '9') return false;
      type = type * 10 + (c - '0');
    }
    if (type > 0xffffffffu) return false;
    v->type = static_cast<DWORD>(type);
    s.remove_prefix(close + 2);
    // Nothing after the colon is valid and means a value with no bytes, as FormatData writes it.
    v->data.clear();
    while (!s.empty()) {
      if (s.size() < 2) return false;
      int hi = HexDigit(s[0]), lo = HexDigit(s[1]);
      if (hi < 0 || lo < 0) return false;
      v->data += static_cast<char>(hi * 16 + lo);
      s.remove_prefix(2);
      if (!s.empty()) {
        // A comma must have another byte after it, so "01,ff" is read and "01," is refused.
        if (s.front() != ',' || s.size() == 1) return false;
        s.remove_prefix(1);
      }
    }
    return true;
  }
  return false;
}

// Writes a key and all keys below it, depth first, with a stack of our own rather than the
// call stack, so no depth of keys can overflow it.
void WriteKey(std::string& out, const std::string& rootPath, const Key& root) {
  std::vector<std::pair<std::string, const Key*>> pending{{rootPath, &root}};
  while (!pending.empty()) {
    // The entry is moved out before the pop and the pushes below, which would otherwise destroy or
    // relocate it while it is in use.
    auto [path, k] = std::move(pending.back());
    pending.pop_back();
    // Every key gets its own line even without values, so that an empty key is still there after
    // the next load.
    out += "[" + path + "]\n";
    for (const auto& v : k->values)
      out += (v.name.empty() ? std::string("@") : "\"" + Escape(v.name) + "\"") + "=" +
             FormatData(v) + "\n";
    // Pushed in reverse, so that subkeys come out in name order.
    for (auto it = k->subkeys.rbegin(); it != k->subkeys.rend(); ++it)
      pending.emplace_back(path + "\\" + Escape(it->first), it->second.get());
  }
}

std::string Serialize(const Tree& tree) {
  std::string out = std::string(kHeader) + "\n";
  for (int r = 0; r < kRootCount; ++r) {
    const Key& k = tree.roots[r];
    // The roots exist in every Tree without being listed, so an empty one can be left out with
    // nothing lost.
    if (k.values.empty() && k.subkeys.empty()) continue;
    WriteKey(out, kRootNames[r], k);
  }
  return out;
}

// Turns "[ROOT\A\B]" into a key of the tree, creating the keys on the way, and makes it the target
// of the value lines that follow. A path listed twice leads to the same key, so its values are
// added to those already there.
bool ParseKeyLine(std::string_view line, Tree* tree, Key** current) {
  // Drops the brackets; Parse has checked that there are at least three characters. A "]" within a
  // name does no harm, as only the last one on the line counts.
  std::string_view path = line.substr(1, line.size() - 2);
  std::vector<std::string> names;
  size_t start = 0;
  while (true) {
    size_t end = path.find('\\', start);
    std::string name;
    // A name no call could pass (empty, too long, holding a NUL) or a key deeper than any call
    // could create marks the file as damaged.
    if (!Unescape(path.substr(start, end == path.npos ? path.npos : end - start), &name) ||
        name.empty() || name.find('\0') != std::string::npos ||
        (!names.empty() && name.size() > kMaxKeyNameLength))
      return false;
    names.push_back(std::move(name));
    // The extra one is for the root's name, which is the first entry but not a level.
    if (names.size() > kMaxKeyDepth + 1) return false;
    if (end == path.npos) break;
    start = end + 1;
  }
  int root = -1;
  // Root names must match exactly, case included, unlike the names below them.
  for (int r = 0; r < kRootCount; ++r)
    if (names[0] == kRootNames[r]) root = r;
  if (root < 0) return false;
  Key* k = &tree->roots[root];
  for (size_t i = 1; i < names.size(); ++i) {
    auto& slot = k->subkeys[names[i]];
    if (!slot) slot = std::make_unique<Key>();
    k = slot.get();
  }
  *current = k;
  return true;
}

bool Parse(const std::string& text, Tree* tree) {
  size_t pos = 0;
  bool first = true;
  Key* current = nullptr;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // The last line may lack its newline; pos then moves past the end and the loop stops.
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    // Accepts lines ending in CR LF. A carriage return belonging to a name or text is stored as
    // %0D, so none of the data is cut here.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      if (line != kHeader) return false;
      first = false;
      continue;
    }
    if (line.empty()) continue;
    if (line.front() == '[') {
      if (line.size() < 3 || line.back() != ']' || !ParseKeyLine(line, tree, &current))
        return false;
      continue;
    }
    // A value line before any key line has nowhere to go and marks the file as damaged.
    if (!current) return false;
    Value v;
    // "@" leaves the name empty, which is how the default value is held. An empty quoted name is
    // refused, so the default value has one spelling only.
    if (line.front() == '@') {
      line.remove_prefix(1);
    } else if (!TakeQuoted(&line, &v.name) || v.name.empty() || v.name.size() > kMaxValueNameLength ||
               v.name.find('\0') != std::string::npos) {
      return false;
    }
    if (line.empty() || line.front() != '=') return false;
    line.remove_prefix(1);
    // A second value with the same name, ignoring case, is refused, because FindValue could only
    // ever reach the first.
    if (!ParseData(line, &v) || current->FindValue(v.name)) return false;
    current->values.push_back(std::move(v));
  }
  // A file of zero bytes counts as an empty registry; any other file must have begun with the
  // header.
  return !first || text.empty();
}

// Reads the file into tree: ERROR_SUCCESS (a missing file is an empty registry), ERROR_BADDB
// for a file that is not ours or is damaged (it is then never overwritten), or a read fault.
LONG Load(const std::string& file, Tree* tree) {
  // Without O_NONBLOCK a FIFO in the file's place would block every call until a writer came.
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
  struct stat st;
  // O_NONBLOCK lets the open of a FIFO return at once, and this test then turns it away along with
  // directories and devices.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileBytes) {
    close(fd);
    return ERROR_BADDB;
  }
  std::string text;
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, n);
  // Keeps the read error before close can change errno.
  int err = n < 0 ? errno : 0;
  close(fd);
  if (err) return ERROR_READ_FAULT;
  return Parse(text, tree) ? ERROR_SUCCESS : ERROR_BADDB;
}

std::string DirectoryOf(const std::string& file) {
  size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return file.substr(0, slash);
}

// Creates each level in turn: "/a/b" makes "/a" and then "/a/b". Results are ignored, since a
// level usually exists already; a real failure shows when the lock file cannot be opened.
void MakeDirectories(const std::string& dir) {
  for (size_t i = 1; i <= dir.size(); ++i)
    if (i == dir.size() || dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0755);
}

// Writes tree to a temporary file beside the target, flushes it, and renames it over the target.
LONG Store(const std::string& file, const Tree& tree) {
  const std::string text = Serialize(tree);
  const std::string base = file.substr(file.rfind('/') == std::string::npos ? 0 : file.rfind('/') + 1);
  korvel::platform::ReplacementFile out;
  if (!out.Open(file, (base + ".tmp.").c_str(), "")) return ERROR_WRITE_FAULT;
  bool ok = fwrite(text.data(), 1, text.size(), out.stream()) == text.size();
  // Close is called even after a short write, and its own result counts too. Commit is reached
  // only when both went well, so a failed write does not replace the old file.
  ok = out.Close() && ok;
  return ok && out.Commit() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

class WriterLock {
 public:
  explicit WriterLock(const std::string& file) {
    MakeDirectories(DirectoryOf(file));
    // The lock is on a separate file because Store replaces the registry file itself: a lock on
    // that would stay with the old inode, and the next writer would lock the new one at the same
    // time. Each WriterLock opens its own descriptor, so flock also keeps threads of one process
    // apart.
    fd_ = open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
      while (flock(fd_, LOCK_EX) != 0) {
        // A signal only interrupts the wait, so it is tried again; any other error leaves the
        // object without the lock, which held() reports.
        if (errno != EINTR) {
          close(fd_);
          fd_ = -1;
          break;
        }
      }
    }
  }
  ~WriterLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Runs a reading operation on the current file.
template <class F>
LONG Inspect(F&& f) {
  Tree tree;
  LONG rc = Load(FilePath(), &tree);
  return rc != ERROR_SUCCESS ? rc : f(tree);
}

// Runs a changing operation under the writer lock; f sets *changed when the file must be
// rewritten.  The operation's own result is returned unless the rewrite fails.
template <class F>
LONG Mutate(F&& f) {
  // The path is fetched once, so that lock, load and store all use the same file even if the
  // environment changes meanwhile.
  std::string file = FilePath();
  // Must come before Load. If two writers both loaded first, the second to store would wipe out
  // the change of the first.
  WriterLock lock(file);
  if (!lock.held()) return ERROR_ACCESS_DENIED;
  Tree tree;
  LONG rc = Load(file, &tree);
  if (rc != ERROR_SUCCESS) return rc;
  bool changed = false;
  rc = f(tree, &changed);
  // Without a change the file is left alone, so setting a value to what it already is costs no
  // rewrite.
  if (changed) {
    LONG stored = Store(file, tree);
    if (stored != ERROR_SUCCESS) return stored;
  }
  return rc;
}

// Copies data out like the registry calls do: size query, ERROR_MORE_DATA, or the bytes.
LONG CopyData(const Value& v, DWORD* type, BYTE* data, DWORD* dataSize) {
  // The type is filled in before the size is checked, so a caller gets it along with
  // ERROR_MORE_DATA. With a 4-byte buffer and a 10-byte value, *dataSize becomes 10 and no data is
  // copied.
  if (type) *type = v.type;
  if (!dataSize) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  DWORD size = static_cast<DWORD>(v.data.size());
  if (data && *dataSize < size) {
    *dataSize = size;
    return ERROR_MORE_DATA;
  }
  if (data) std::memcpy(data, v.data.data(), size);
  *dataSize = size;
  return ERROR_SUCCESS;
}

bool CanWrite(const KeyRef& ref) { return ref.access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY); }

std::string_view ValueName(const char* name) { return name ? std::string_view(name) : ""; }

// Resolves a handle that must carry the access `need`, then runs f on its key in the current
// file (reading) or under the writer lock (changing: f also receives the changed flag).
template <class F>
LONG ReadKey(HKEY key, REGSAM need, F&& f) {
  KeyRef ref;
  if (!Resolve(key, &ref)) return ERROR_INVALID_HANDLE;
  // One shared bit is enough to pass, so `need` should be a single right, as it is in the calls
  // below.
  if (!(ref.access & need)) return ERROR_ACCESS_DENIED;
  return Inspect([&](Tree& tree) -> LONG {
    Key* k = Find(tree, ref.root, ref.path);
    return k ? f(*k) : ERROR_KEY_DELETED;
  });
}

template <class F>
LONG ChangeKey(HKEY key, REGSAM need, F&& f) {
  KeyRef ref;
  if (!Resolve(key, &ref)) return ERROR_INVALID_HANDLE;
  if (!(ref.access & need)) return ERROR_ACCESS_DENIED;
  return Mutate([&](Tree& tree, bool* changed) -> LONG {
    // The key is looked up anew under the writer lock, since another process may have deleted it
    // after the handle was opened.
    Key* k = Find(tree, ref.root, ref.path);
    return k ? f(*k, changed) : ERROR_KEY_DELETED;
  });
}

}  // namespace

std::string FilePath() {
  // A variable that is set but empty counts as unset, and a relative XDG_CONFIG_HOME is passed
  // over. Without HOME the path is relative to the working directory.
  if (const char* p = std::getenv("KORVEL_REGISTRY"); p && *p) return p;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x && x[0] == '/')
    return std::string(x) + "/korvel/registry";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/korvel/registry";
}

// Asks for the size first, then for the data. These are two separate reads of the file, so a value
// that grew in between gives ERROR_MORE_DATA and the result is false.
bool ReadString(HKEY key, const char* valueName, std::string* text) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return false;
  std::string data(size, '\0');
  if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                       &size) != ERROR_SUCCESS)
    return false;
  // The value may have become shorter since the size query.
  data.resize(size);
  // Cuts at the first NUL; data stored without a terminator is returned whole.
  size_t nul = data.find('\0');
  if (nul != std::string::npos) data.resize(nul);
  *text = std::move(data);
  return true;
}

// The size includes the terminator that c_str() provides, which lets the value be saved in the
// readable sz form.
LONG WriteString(HKEY key, const char* valueName, const std::string& text) {
  return RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1));
}

// *number is set only on success, so a caller can put a default there first.
bool ReadNumber(HKEY key, const char* valueName, DWORD* number) {
  DWORD type = 0, n = 0, size = sizeof n;
  if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&n), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof n)
    return false;
  *number = n;
  return true;
}

LONG WriteNumber(HKEY key, const char* valueName, DWORD number) {
  return RegSetValueExA(key, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                        sizeof number);
}

}  // namespace korvel::registry

using namespace korvel::registry;

// Goes through Mutate even if the key turns out to exist, because looking and creating must happen
// under one lock. The file is rewritten only if at least one level was added.
LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD, char*, DWORD, REGSAM desired, void*,
                     PHKEY result, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  KeyRef ref;
  if (!Resolve(key, &ref)) return ERROR_INVALID_HANDLE;
  std::vector<std::string> names;
  // The depth counts from the root: a handle 510 levels down can take two more names, not three.
  if (!SplitPath(subKey, &names) || ref.path.size() + names.size() > kMaxKeyDepth)
    return ERROR_INVALID_PARAMETER;
  // The right is needed as soon as there is a subpath, even if that key exists; with no names the
  // call merely opens another handle to the same key.
  if (!names.empty() && !(ref.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
  bool created = false;
  LONG rc = Mutate([&](Tree& tree, bool* changed) -> LONG {
    Key* k = Find(tree, ref.root, ref.path);
    if (!k) return ERROR_KEY_DELETED;
    for (const auto& name : names) {
      auto& slot = k->subkeys[name];
      if (!slot) {
        slot = std::make_unique<Key>();
        created = true;
      }
      k = slot.get();
    }
    *changed = created;
    return ERROR_SUCCESS;
  });
  if (rc != ERROR_SUCCESS) return rc;
  // The handle is made only after the store has succeeded, so a failed call leaves *result
  // untouched.
  KeyRef opened{ref.root, ref.path, desired};
  for (auto& n : names) opened.path.push_back(n);
  *result = NewHandle(opened);
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM desired, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  KeyRef ref;
  if (!Resolve(key, &ref)) return ERROR_INVALID_HANDLE;
  std::vector<std::string> names;
  if (!SplitPath(subKey, &names)) return ERROR_INVALID_PARAMETER;
  KeyRef opened{ref.root, ref.path, desired};
  for (auto& n : names) opened.path.push_back(n);
  LONG rc = Inspect([&](Tree& tree) -> LONG {
    // Looks for the handle's own key first, to tell a key deleted under the handle from a subkey
    // that was never there.
    if (!Find(tree, ref.root, ref.path)) return ERROR_KEY_DELETED;
    return Find(tree, opened.root, opened.path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
  if (rc != ERROR_SUCCESS) return rc;
  *result = NewHandle(opened);
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  if (RootIndex(key) >= 0) return ERROR_SUCCESS;
  {
    std::lock_guard<std::mutex> lock(HandleMutex());
    // Removal from the set decides who frees the handle: of two threads closing it at once, one
    // gets ERROR_INVALID_HANDLE and does not reach the delete.
    if (!LiveHandles().erase(key)) return ERROR_INVALID_HANDLE;
  }
  delete key;
  return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data,
                    DWORD dataSize) {
  std::string_view name = ValueName(valueName);
  if (name.size() > kMaxValueNameLength || (!data && dataSize) ||
      (type == REG_DWORD && dataSize != 4))
    return ERROR_INVALID_PARAMETER;
  // NULL data with size 0 is allowed and stores an empty value.
  std::string bytes(reinterpret_cast<const char*>(data), data ? dataSize : 0);
  return ChangeKey(key, KEY_SET_VALUE, [&](Key& k, bool* changed) -> LONG {
    Value* v = k.FindValue(name);
    if (!v) {
      k.values.push_back(Value{std::string(name), type, bytes});
    } else if (v->type != type || v->data != bytes) {
      // Changing a value in place keeps its position in the enumeration and the spelling of its
      // name.
      v->type = type;
      v->data = bytes;
    } else {
      return ERROR_SUCCESS;
    }
    *changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data,
                      DWORD* dataSize) {
  return ReadKey(key, KEY_QUERY_VALUE, [&](Key& k) -> LONG {
    Value* v = k.FindValue(ValueName(valueName));
    return v ? CopyData(*v, type, data, dataSize) : ERROR_FILE_NOT_FOUND;
  });
}

namespace {
// Copies a name into a caller's buffer of *chars characters (terminator included).
LONG CopyName(const std::string& name, char* buffer, DWORD* chars) {
  if (!buffer || !chars) return ERROR_INVALID_PARAMETER;
  // The buffer needs room for the terminator: "Count" fits in 6 characters, not in 5, and *chars
  // then comes back as 5. If it does not fit, *chars keeps the caller's size and not the one
  // needed.
  if (name.size() >= *chars) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *chars = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}
}  // namespace

LONG RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameChars, DWORD*, DWORD* type,
                   BYTE* data, DWORD* dataSize) {
  return ReadKey(key, KEY_QUERY_VALUE, [&](Key& k) -> LONG {
    if (index >= k.values.size()) return ERROR_NO_MORE_ITEMS;
    const Value& v = k.values[index];
    // The name is delivered before the data. If the data then gives ERROR_MORE_DATA, *nameChars
    // already holds the name's length, and the caller must set it to the buffer size again before
    // retrying.
    LONG rc = CopyName(v.name, name, nameChars);
    return rc != ERROR_SUCCESS ? rc : CopyData(v, type, data, dataSize);
  });
}

LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameChars, DWORD*, char*, DWORD*,
                   void*) {
  // Each call loads the file again, so the index refers to the keys present now. A caller that
  // deletes while enumerating should ask for index 0 again and not count up, or it will skip keys.
  return ReadKey(key, KEY_ENUMERATE_SUB_KEYS, [&](Key& k) -> LONG {
    if (index >= k.subkeys.size()) return ERROR_NO_MORE_ITEMS;
    auto it = k.subkeys.begin();
    std::advance(it, index);
    return CopyName(it->first, name, nameChars);
  });
}

LONG RegDeleteValueA(HKEY key, const char* valueName) {
  std::string_view name = ValueName(valueName);
  return ChangeKey(key, KEY_SET_VALUE, [&](Key& k, bool* changed) -> LONG {
    for (auto it = k.values.begin(); it != k.values.end(); ++it) {
      if (SameName(it->name, name)) {
        // The remaining values move up and keep their order; the iterator is no longer valid, so
        // the lambda returns at once.
        k.values.erase(it);
        *changed = true;
        return ERROR_SUCCESS;
      }
    }
    return ERROR_FILE_NOT_FOUND;
  });
}

namespace {
// Deletes subKey below the handle's key; whole: with everything below it, else only when it has
// no subkeys.
LONG DeleteKey(HKEY key, const char* subKey, bool whole) {
  KeyRef ref;
  if (!Resolve(key, &ref)) return ERROR_INVALID_HANDLE;
  if (!CanWrite(ref)) return ERROR_ACCESS_DENIED;
  std::vector<std::string> names;
  if (!SplitPath(subKey, &names)) return ERROR_INVALID_PARAMETER;
  KeyRef target{ref.root, ref.path, ref.access};
  for (auto& n : names) target.path.push_back(n);
  return Mutate([&](Tree& tree, bool* changed) -> LONG {
    if (!Find(tree, ref.root, ref.path)) return ERROR_KEY_DELETED;
    Key* k = Find(tree, target.root, target.path);
    if (!k) return ERROR_FILE_NOT_FOUND;
    // The handle's key itself stays, so the handle remains usable, and this is also the one way to
    // empty a root.
    if (whole && names.empty()) {  // everything below the handle's own key
      *changed = !k->values.empty() || !k->subkeys.empty();
      k->values.clear();
      k->subkeys.clear();
      return ERROR_SUCCESS;
    }
    // Reached with an empty path only by RegDeleteKeyA on a root without a subKey.
    if (target.path.empty()) return ERROR_ACCESS_DENIED;  // a root stays
    if (!whole && !k->subkeys.empty()) return ERROR_ACCESS_DENIED;
    std::vector<std::string> parentPath(target.path.begin(), target.path.end() - 1);
    // Cannot be null, since the target below it was just found in the same tree. Erasing the entry
    // frees the key with all it owns, so k must not be used afterwards.
    Key* parent = Find(tree, target.root, parentPath);
    parent->subkeys.erase(target.path.back());
    *changed = true;
    return ERROR_SUCCESS;
  });
}
}  // namespace

LONG RegDeleteKeyA(HKEY key, const char* subKey) { return DeleteKey(key, subKey, false); }

LONG RegDeleteTreeA(HKEY key, const char* subKey) { return DeleteKey(key, subKey, true); }
