#pragma once
// The bytes of a Metakit storage file: finding the last complete commit, decoding its table of
// contents and the flat views we use, and writing a complete file back.  This layer knows the
// bytes only; c4_Storage (storage.h) gives them meaning.
#include <cstdint>
#include <string>
#include <string_view>
#include <deque>
#include <vector>

namespace korvel::metakit {

// One property of a flat view: 'I' keeps ints, 'B' and 'S' keep byte strings.
struct Property {
  std::string name;
  char type = 'I';
  std::vector<int32_t> ints;
  std::vector<std::string> bytes;
};

struct ViewData {
  std::string name;
  std::vector<Property> properties;
  int rows = 0;
};

// A position and a length relative to the header ("location" in the file).
struct Location {
  uint64_t size = 0;
  uint64_t position = 0;
};

// One top-level field of the storage.  Views of I, B and S properties are decoded; anything else
// (nested views, other types, top-level values) is kept as its description text and its
// locations, and the bytes they point to are carried over unchanged when the file is rewritten.
struct Field {
  std::string description;  // exactly as stored, e.g. "other[a:I,b[c:S]]"
  std::string name;
  bool decoded = false;
  ViewData view;                    // when decoded
  std::vector<Location> locations;  // when kept as is
};

struct Image {
  bool bigEndian = false;
  std::deque<Field> fields;  // a deque, so that views handed out stay put as fields are added
  // Bytes before the header, for a storage appended to another file.
  std::string prefix;
  // When some field is kept as is: the file from its header up to the end of the commit read, so
  // that the kept locations still point at their bytes.
  std::string kept;
  bool recovered = false;  // read from the header's recorded length after an interrupted commit
};

enum class ReadStatus {
  kOk,
  kTooOld,       // a file from before Metakit 2.3
  kMalformed,    // damaged, truncated or not a Metakit file
  kUnsupported,  // a Metakit file using parts of the format we do not read
};

// Ceilings on what a storage holds (rows of one view; rows times properties of all views), so that
// a small hostile file cannot ask for gigabytes.  Far above any notes file.
inline constexpr uint64_t kMaxRows = uint64_t(1) << 22;
inline constexpr uint64_t kMaxValues = uint64_t(1) << 23;

// Decodes a whole file.  An empty input is an empty storage.  On failure, `why` says what is wrong.
ReadStatus ReadImage(std::string_view file, Image& image, std::string& why);

// A complete file holding `image`; fails (returns false) only when the result would pass the
// format's 2 GB limit or the ceilings above.
bool WriteImage(const Image& image, std::string& file);

// Parses "name[prop:T,...]" of I, B and S properties; false for anything else.
bool ParseFlatView(std::string_view description, ViewData& view);
std::string DescribeView(const ViewData& view);

bool SameName(std::string_view a, std::string_view b);

}  // namespace korvel::metakit
