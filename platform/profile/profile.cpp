/*
 * Parses an INI file into a list of lines plus a table of section ranges, answers lookups from
 * that form, and joins the lines again to write the file. Readers share immutable parsed forms
 * from one process-wide cache, which checks the file's stat data on every call. A writer copies
 * the shared form, edits the copy's lines and passes it to Store, which skips the disk when an
 * existing file's text would not change. Each insertion or removal of lines ends in Reparse, which
 * rebuilds the section table, so a Section pointer taken earlier must not be used afterwards.
 */
#include "platform/profile/profile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/profile/input_file.h"
#include "platform/profile/replace_file.h"

namespace {

// No "\n" here, because Parse splits there. A "\r" that is not part of a "\r\n" stays in the
// line's text and counts as a blank at its edges.
constexpr const char* kBlanks = " \t\r\v\f";

std::string Trim(const std::string& text) {
  auto first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

std::string TrimRight(const std::string& text) {
  auto last = text.find_last_not_of(kBlanks);
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// Folds only A-Z, whatever the locale; bytes above 127 must match exactly.
bool SameName(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Names with a break are refused rather than cut as values are: a cut name would address a
// different key or section.
bool HasLineBreak(const char* text) { return std::strpbrk(text, "\r\n") != nullptr; }

// A value never spans lines: what follows a line break would otherwise be read as other keys.
std::string FirstLine(const char* text) { return std::string(text, std::strcspn(text, "\r\n")); }

// text and end are what gets written back; kind, name and value are derived from text by Classify,
// so a change to text needs a new Classify.
struct Line {
  enum Kind { kBlank, kComment, kSection, kKey, kBare } kind = kBlank;
  std::string text;  // the line as stored, without its line end
  std::string end;   // "\r\n", "\n" or "" (last line without one)
  std::string name;  // section or key name, trimmed
  std::string value; // key value, trimmed (quotes kept)
};

// A half-open range of indexes into lines_, stale as soon as lines are inserted or removed.
struct Section {
  size_t header;  // line index of "[name]"
  size_t end;     // one past its last line
};

class ProfileFile {
 public:
  // A file at the path that cannot be read (not a regular file, too large, no permission)
  // exists, reads as empty, and may not be written: a write would replace it with one key.
  ProfileFile(bool exists, bool readable, const std::string& data) : exists_(exists), readable_(readable) {
    // An unreadable file keeps no lines, so every lookup misses and the readers fall back to their
    // defaults.
    if (readable_) Parse(data);
  }

  bool exists() const { return exists_; }
  bool readable() const { return readable_; }

  std::vector<std::string> SectionNames() const {
    std::vector<std::string> names;
    for (const auto& s : sections_) names.push_back(lines_[s.header].name);
    return names;
  }

  // The pointer goes into sections_ and dies with the next Reparse.
  const Section* FindSection(const char* name) const {
    for (const auto& s : sections_)
      if (SameName(lines_[s.header].name, name)) return &s;
    return nullptr;
  }

  // The first line of the section naming key (a key line or a bare key), or npos.
  size_t FindKey(const Section& s, const char* key) const {
    // Lines above the first header lie in no section's range, so their keys are never found.
    for (size_t i = s.header + 1; i < s.end; ++i)
      if ((lines_[i].kind == Line::kKey || lines_[i].kind == Line::kBare) && SameName(lines_[i].name, key))
        return i;
    return std::string::npos;
  }

  const Line& line(size_t i) const { return lines_[i]; }

  // Entries of the section: "key=value" for key lines, the bare name otherwise.
  std::vector<std::string> Entries(const Section& s, bool namesOnly) const {
    std::vector<std::string> out;
    for (size_t i = s.header + 1; i < s.end; ++i) {
      const Line& l = lines_[i];
      if (l.kind == Line::kKey) out.push_back(namesOnly ? l.name : l.name + "=" + l.value);
      else if (l.kind == Line::kBare) out.push_back(l.name);
    }
    return out;
  }

  // May run Reparse, so s is not touched after AppendLine or InsertAfter.
  void SetKey(const char* section, const char* key, const std::string& value) {
    const Section* s = FindSection(section);
    if (!s) {
      AppendLine("[" + std::string(section) + "]");
      AppendLine(std::string(key) + "=" + value);
      return;
    }
    size_t at = FindKey(*s, key);
    if (at != std::string::npos) {
      // The key keeps its stored spelling.
      lines_[at].text = lines_[at].name + "=" + value;
      // The line count is unchanged, so the section table still holds and classifying this one
      // line is enough. A bare key becomes a key line here.
      Classify(lines_[at]);
      return;
    }
    size_t after = s->header;
    for (size_t i = s->header + 1; i < s->end; ++i)
      if (lines_[i].kind == Line::kKey || lines_[i].kind == Line::kBare) after = i;
    InsertAfter(after, {std::string(key) + "=" + value});
  }

  void DeleteKey(const char* section, const char* key) {
    const Section* s = FindSection(section);
    if (!s) return;
    std::vector<Line> kept;
    for (size_t i = 0; i < lines_.size(); ++i) {
      const Line& l = lines_[i];
      // Drops every duplicate of the key in this section, not just the first; otherwise FindKey
      // would turn up the next one and the key would seem to survive its deletion.
      bool drop = i > s->header && i < s->end && (l.kind == Line::kKey || l.kind == Line::kBare) &&
                  SameName(l.name, key);
      if (!drop) kept.push_back(l);
    }
    Reparse(std::move(kept));
  }

  // Removes every section of that name with all its lines.
  void DeleteSection(const char* section) {
    std::vector<Line> kept;
    bool dropping = false;
    for (const auto& l : lines_) {
      // Decided anew at each header, so the section's comments and blank lines go with it, while
      // lines above the first header stay.
      if (l.kind == Line::kSection) dropping = SameName(l.name, section);
      if (!dropping) kept.push_back(l);
    }
    Reparse(std::move(kept));
  }

  // Replaces the section's lines (up to its last non-blank one) by entries.
  void ReplaceSection(const char* section, const std::vector<std::string>& entries) {
    const Section* s = FindSection(section);
    if (!s) {
      AppendLine("[" + std::string(section) + "]");
      for (const auto& e : entries) AppendLine(e);
      return;
    }
    size_t last = s->header;
    for (size_t i = s->header + 1; i < s->end; ++i)
      if (lines_[i].kind != Line::kBlank) last = i;
    // Saved by value because the Reparse below clears sections_, which s points into.
    size_t header = s->header;
    lines_.erase(lines_.begin() + static_cast<long>(header) + 1, lines_.begin() + static_cast<long>(last) + 1);
    Reparse(std::move(lines_));
    InsertAfter(header, entries);
  }

  std::string Text() const {
    std::string out;
    for (const auto& l : lines_) out += l.text + l.end;
    return out;
  }

 private:
  // Splits so that text plus end of all lines gives back the input exactly: "a=1\r\nb" becomes
  // "a=1" with "\r\n" and "b" with an empty end.
  void Parse(const std::string& data) {
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < data.size()) {
      size_t nl = data.find('\n', pos);
      Line l;
      if (nl == std::string::npos) {
        l.text = data.substr(pos);
        pos = data.size();
      } else {
        // The nl > pos test keeps an empty line from looking at a byte before its own start.
        size_t stop = nl > pos && data[nl - 1] == '\r' ? nl - 1 : nl;
        l.text = data.substr(pos, stop - pos);
        l.end = data.substr(stop, nl + 1 - stop);
        pos = nl + 1;
      }
      lines.push_back(std::move(l));
    }
    Reparse(std::move(lines));
  }

  // The order of the tests matters: ";a=1" is a comment and "[a=b]" a section, though both hold
  // "=". A ";" after a value is part of the value.
  void Classify(Line& l) {
    std::string t = Trim(l.text);
    // Reparse runs this on lines classified before, so old names must not linger.
    l.name.clear();
    l.value.clear();
    if (t.empty()) {
      l.kind = Line::kBlank;
    } else if (t[0] == ';') {
      l.kind = Line::kComment;
    } else if (t[0] == '[') {
      l.kind = Line::kSection;
      auto close = t.find(']');
      // For "[ab]" close is 3 and the name is the 2 characters from index 1. Without a "]" the
      // rest of the line is the name; text after the "]" is ignored.
      l.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    } else if (auto eq = t.find('='); eq != std::string::npos) {
      l.kind = Line::kKey;
      // The first "=" splits, so "a=b=c" has the name "a" and the value "b=c".
      l.name = Trim(t.substr(0, eq));
      l.value = Trim(t.substr(eq + 1));
    } else {
      l.kind = Line::kBare;
      l.name = t;
    }
  }

  // Takes the lines by value so that callers can pass std::move(lines_): the parameter holds them
  // before lines_ is assigned again.
  void Reparse(std::vector<Line> lines) {
    lines_ = std::move(lines);
    sections_.clear();
    for (size_t i = 0; i < lines_.size(); ++i) {
      Classify(lines_[i]);
      if (lines_[i].kind == Line::kSection) {
        // A header closes the section before it: headers at 2 and 5 in 9 lines give the ranges 2
        // to 5 and 5 to 9.
        if (!sections_.empty()) sections_.back().end = i;
        sections_.push_back({i, lines_.size()});
      }
    }
    if (!sections_.empty()) sections_.back().end = lines_.size();
  }

  // New lines end like the file's own lines; a new file gets "\r\n" as Windows writes it.
  std::string LineEnd() const {
    for (const auto& l : lines_)
      if (!l.end.empty()) return l.end;
    return "\r\n";
  }

  void AppendLine(const std::string& text) {
    std::string end = LineEnd();
    // A last line without a line end gets one first, or the new text would run on in that line.
    if (!lines_.empty() && lines_.back().end.empty()) lines_.back().end = end;
    Line l;
    l.text = text;
    l.end = end;
    lines_.push_back(std::move(l));
    Reparse(std::move(lines_));
  }

  // index must name an existing line. Callers pass a header or a key line, so the texts land
  // inside that section.
  void InsertAfter(size_t index, const std::vector<std::string>& texts) {
    std::string end = LineEnd();
    if (lines_[index].end.empty()) lines_[index].end = end;
    std::vector<Line> added;
    for (const auto& t : texts) {
      Line l;
      l.text = t;
      l.end = end;
      added.push_back(std::move(l));
    }
    lines_.insert(lines_.begin() + static_cast<long>(index) + 1, added.begin(), added.end());
    Reparse(std::move(lines_));
  }

  bool exists_ = false;
  bool readable_ = true;
  std::vector<Line> lines_;
  std::vector<Section> sections_;
};

// The parsed forms of the files read last, so that a large settings file costs one read and
// not one per value.  A form is used while the file's identity, size and modification time are
// unchanged; our own writes rename a new file in, which changes its identity.
class ProfileCache {
 public:
  std::shared_ptr<const ProfileFile> Get(const char* path) {
    struct stat st {};
    if (stat(path, &st) != 0 && errno == ENOENT) return std::make_shared<ProfileFile>(false, true, "");
    // Taken before the read, so that it can be compared with a second stat afterwards.
    Key key{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    {
      // Held for the lookup only, so reading a large file does not stall other threads. Two
      // threads may then parse the same file at once, which costs time but not correctness.
      std::lock_guard<std::mutex> lock(mutex_);
      for (auto& e : entries_)
        if (e.path == path && e.key == key) return e.profile;
    }
    std::string data;
    const korvel::platform::InputResult read =
        korvel::platform::ReadInputFile(path, korvel::platform::kMaxTextFileBytes, &data);
    // The file may have vanished since the stat above; that counts as missing too.
    if (read.status == korvel::platform::InputStatus::kMissing) return std::make_shared<ProfileFile>(false, true, "");
    auto profile = std::make_shared<const ProfileFile>(true, read.ok(), data);
    // A failed read is not cached: restoring permissions changes neither size nor modification
    // time, so the key could not tell that the file had become readable.
    if (!read.ok()) return profile;
    // The file may have changed while it was read: keep the form only under what it was read as.
    struct stat after {};
    if (stat(path, &after) != 0 || Key{after.st_dev, after.st_ino, after.st_size, after.st_mtim.tv_sec,
                                       after.st_mtim.tv_nsec} != key)
      return profile;
    std::lock_guard<std::mutex> lock(mutex_);
    // Drops the older form of this path, so each path has at most one entry.
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->path == path) {
        entries_.erase(it);
        break;
      }
    // Evicts the entry stored longest ago; a hit does not move an entry. Readers still using the
    // evicted form keep it alive through their shared_ptr.
    if (entries_.size() >= kEntries) entries_.erase(entries_.begin());
    entries_.push_back(Entry{path, key, profile});
    return profile;
  }

 private:
  static constexpr size_t kEntries = 8;
  struct Key {
    dev_t device;
    ino_t inode;
    off_t size;
    time_t seconds;
    long nanoseconds;
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    std::string path;
    Key key;
    std::shared_ptr<const ProfileFile> profile;
  };
  std::mutex mutex_;
  std::vector<Entry> entries_;  // oldest first
};

// The function-local static gives all threads one cache, built on first use.
std::shared_ptr<const ProfileFile> ReadProfile(const char* path) {
  static ProfileCache cache;
  return cache.Get(path);
}

std::uint32_t CopyString(const std::string& text, char* buffer, std::uint32_t size) {
  // A size of 0 must stop here, since size - 1 would wrap around. With size 4, "value" is stored
  // as "val" and the result is 3.
  if (!buffer || size == 0) return 0;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<std::uint32_t>(n);
}

// Writes names as NUL-terminated strings followed by one more NUL.  When they do not fit, the
// last one is cut so that the buffer still ends in two NULs, and the result is size - 2.
std::uint32_t CopyList(const std::vector<std::string>& names, char* buffer, std::uint32_t size) {
  if (!buffer || size == 0) return 0;
  std::string all;
  for (const auto& n : names) {
    all += n;
    all += '\0';
  }
  // The result counts each name's NUL but not the final one: "a" and "bc" need 6 bytes and return
  // 5. With size 5 they are cut to "a", NUL, "b" and two NULs, and the result is 3.
  if (all.size() + 1 <= size) {
    std::memcpy(buffer, all.data(), all.size());
    buffer[all.size()] = '\0';
    // An empty list has no name whose NUL would make the pair, so the second one is written here.
    if (all.empty() && size >= 2) buffer[1] = '\0';
    return static_cast<std::uint32_t>(all.size());
  }
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, all.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

// Removes one pair only and runs after trimming, so blanks inside the quotes survive. A single
// quote character alone is kept, as it has no partner.
std::string Unquote(const std::string& value) {
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
    return value.substr(1, value.size() - 2);
  return value;
}

bool Store(const ProfileFile& profile, const char* file, const std::string& before) {
  if (!profile.readable()) return false;
  std::string after = profile.Text();
  // Only an existing file can count as unchanged; for a missing one the write goes ahead and
  // creates it.
  if (profile.exists() && after == before) return true;
  return korvel::platform::ReplaceFileContents(file, after);
}

}  // namespace

std::uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                                       char* buffer, std::uint32_t size, const char* file) {
  if (!buffer || size == 0) return 0;
  std::string fallback = TrimRight(defaultValue ? defaultValue : "");
  if (!file) return CopyString(fallback, buffer, size);
  // Keeping the shared_ptr in a local keeps the form alive even if another thread replaces the
  // cache entry meanwhile.
  const auto read = ReadProfile(file);
  const ProfileFile& profile = *read;
  if (!section) return CopyList(profile.SectionNames(), buffer, size);
  const Section* s = profile.FindSection(section);
  if (!key) return CopyList(s ? profile.Entries(*s, true) : std::vector<std::string>(), buffer, size);
  if (s) {
    size_t at = profile.FindKey(*s, key);
    // A bare key has no value, so it yields the default, even when a "key=value" line of the same
    // name follows it.
    if (at != std::string::npos && profile.line(at).kind == Line::kKey)
      return CopyString(Unquote(profile.line(at).value), buffer, size);
  }
  return CopyString(fallback, buffer, size);
}

int GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* file) {
  if (!section || !key) return defaultValue;
  std::vector<char> buffer(1024);
  // Asks with an empty default, so a length of 0 means missing or empty. Quotes are already gone:
  // a stored "42" in quotes reads as 42.
  std::uint32_t n = GetPrivateProfileStringA(section, key, "", buffer.data(),
                                             static_cast<std::uint32_t>(buffer.size()), file);
  if (n == 0) return defaultValue;
  const char* p = buffer.data();
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  // Steps over either sign. "-5" gathers 5 and then becomes 0 - 5 modulo 2^32, which converts to
  // -5; "4294967295" comes out as -1.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  std::uint32_t value = 0;  // wraps like the 32-bit original
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<std::uint32_t>(*p - '0');
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}

bool WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* file) {
  if (!file || !section) return false;
  if (HasLineBreak(section) || (key && HasLineBreak(key))) return false;
  // A copy, because the cached form is shared with readers and must not change under them.
  ProfileFile profile(*ReadProfile(file));
  if (!profile.readable()) return false;
  std::string before = profile.Text();
  if (!key) {
    // Deleting from a missing file succeeds without creating it.
    if (!profile.exists()) return true;
    profile.DeleteSection(section);
  } else if (!value) {
    if (!profile.exists()) return true;
    profile.DeleteKey(section, key);
  } else {
    profile.SetKey(section, key, FirstLine(value));
  }
  return Store(profile, file, before);
}

std::uint32_t GetPrivateProfileSectionA(const char* section, char* buffer, std::uint32_t size, const char* file) {
  if (!buffer || size == 0) return 0;
  if (!section || !file) return CopyList({}, buffer, size);
  const auto read = ReadProfile(file);
  const ProfileFile& profile = *read;
  const Section* s = profile.FindSection(section);
  // Comments and blank lines are left out, and values keep their quotes here, unlike in
  // GetPrivateProfileStringA.
  return CopyList(s ? profile.Entries(*s, false) : std::vector<std::string>(), buffer, size);
}

bool WritePrivateProfileSectionA(const char* section, const char* data, const char* file) {
  if (!file || !section || HasLineBreak(section)) return false;
  if (!data) return WritePrivateProfileStringA(section, nullptr, nullptr, file);
  std::vector<std::string> entries;
  // Steps by the full string length even when FirstLine cuts the entry, so the rest of a cut entry
  // is skipped. The first empty string ends the list.
  for (const char* p = data; *p; p += std::strlen(p) + 1) entries.push_back(FirstLine(p));
  ProfileFile profile(*ReadProfile(file));
  std::string before = profile.Text();
  // An unreadable file looks empty at this point; Store then refuses to write it.
  profile.ReplaceSection(section, entries);
  return Store(profile, file, before);
}

std::uint32_t GetPrivateProfileSectionNamesA(char* buffer, std::uint32_t size, const char* file) {
  // A null section selects the list of section names, so the other two nulls are never looked up.
  return GetPrivateProfileStringA(nullptr, nullptr, nullptr, buffer, size, file);
}
