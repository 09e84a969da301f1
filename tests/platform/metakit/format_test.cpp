// The file layer: integer column widths, byte order, and damaged input of every kind.
#include "platform/metakit/format.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/platform/metakit/fixture_rows.h"

namespace {

using namespace korvel::metakit;
using korvel::testing::Fixture;
using korvel::testing::ReadAll;

Image OneIntView(const std::vector<int32_t>& values, bool bigEndian) {
  Image image;
  image.bigEndian = bigEndian;
  Field f;
  f.name = "v";
  f.decoded = true;
  f.view.name = "v";
  f.view.rows = int(values.size());
  Property p;
  p.name = "x";
  p.type = 'I';
  p.ints = values;
  f.view.properties.push_back(p);
  image.fields.push_back(f);
  return image;
}

// Column sizes Metakit writes (and reads) for short columns: 1, 2 and 4 bits are padded to sizes
// that the width table maps back to them.
TEST(MetakitIntColumns, WidthsAndPaddingRoundTripInBothByteOrders) {
  struct Case {
    int rows;
    int32_t value;  // the last row's; the others are 0
    size_t columnBytes;
  };
  const Case cases[] = {
      {1, 0, 0},       {1, 1, 3},         {1, 3, 5},          {1, 15, 6},        {1, 100, 1},
      {1, -1, 1},      {1, 300, 2},       {1, 70000, 4},      {2, 1, 3},         {2, 2, 5},
      {2, 9, 1},       {3, 1, 4},         {3, 3, 1},          {3, 12, 2},        {3, -200, 6},
      {4, 1, 5},       {4, 2, 1},         {4, 7, 2},          {4, 127, 4},       {5, 1, 1},
      {5, 15, 3},      {5, -128, 5},      {6, 3, 2},          {6, 8, 3},         {7, 1, 1},
      {7, 4, 4},       {7, 32767, 14},    {8, 1, 1},          {9, 1, 2},         {9, 5, 5},
      {9, -32768, 18}, {9, -32769, 36},   {100, 2, 25},       {3, INT32_MIN, 12}, {3, INT32_MAX, 12},
      {1, 2460315, 4},
  };
  for (bool big : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.rows << " rows, last " << c.value << (big ? " BE" : " LE"));
      std::vector<int32_t> values(size_t(c.rows), 0);
      for (int i = 0; i + 1 < c.rows; ++i) values[size_t(i)] = (c.value > 0 && c.value < 16) ? i % (c.value + 1) : 0;
      values.back() = c.value;
      std::string file;
      ASSERT_TRUE(WriteImage(OneIntView(values, big), file));
      // header 8, column, view column 4 (3 without data), table of contents 11, tails 16
      EXPECT_EQ(file.size(), 8 + c.columnBytes + (c.columnBytes ? 4 : 3) + 11 + 16);
      EXPECT_EQ(file.substr(0, 2), big ? "LJ" : "JL");
      Image back;
      std::string why;
      ASSERT_EQ(ReadImage(file, back, why), ReadStatus::kOk) << why;
      ASSERT_EQ(back.fields.size(), 1u);
      EXPECT_EQ(back.fields[0].view.properties[0].ints, values);
    }
  }
}

TEST(MetakitIntColumns, SizesTheWidthTableMarksImpossibleAreRefused) {
  // notes-tiny's sizes column is 3 bytes for 2 rows (1 bit); 6 bytes for 2 rows means nothing.
  std::string file = ReadAll(Fixture("notes-tiny.ndb"));
  size_t at = file.find(std::string("\x83\x92", 2));  // sizes location: 3 bytes at 18
  ASSERT_NE(at, std::string::npos);
  file[at] = char(0x86);
  Image image;
  std::string why;
  EXPECT_EQ(ReadImage(file, image, why), ReadStatus::kMalformed);
  EXPECT_FALSE(why.empty());
}

bool RoundTrips(const Image& image) {
  std::string file, why;
  if (!WriteImage(image, file)) return false;
  Image again;
  if (ReadImage(file, again, why) != ReadStatus::kOk || again.fields.size() != image.fields.size())
    return false;
  for (size_t i = 0; i < image.fields.size(); ++i) {
    const auto& a = image.fields[i].view.properties;
    const auto& b = again.fields[i].view.properties;
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
      if (a[k].ints != b[k].ints || a[k].bytes != b[k].bytes) return false;
  }
  return true;
}

// Every single-byte change and every truncation either reads cleanly or is refused with a reason;
// under the sanitizers this also shows that no offset goes unchecked.
TEST(MetakitDamage, EveryByteChangeAndTruncationIsReadOrRefused) {
  for (const char* name : {"notes-tiny.ndb", "notes-empty.ndb", "notes-interrupted.ndb"}) {
    SCOPED_TRACE(name);
    const std::string good = ReadAll(Fixture(name));
    for (size_t at = 0; at < good.size(); ++at) {
      for (int v : {0x00, 0x01, 0x7F, 0x80, 0x81, 0x90, 0xFF, uint8_t(good[at]) ^ 0x40}) {
        std::string bad = good;
        bad[at] = char(v);
        Image image;
        std::string why;
        ReadStatus s = ReadImage(bad, image, why);
        if (s == ReadStatus::kOk) EXPECT_TRUE(RoundTrips(image)) << "byte " << at << " = " << v;
        else EXPECT_FALSE(why.empty());
      }
    }
  }
  // A cut can land just after an earlier commit's tails, which then reads as that commit.
  const std::string edited = ReadAll(Fixture("notes-edited.ndb"));
  for (size_t n = 1; n < edited.size(); ++n) {
    Image image;
    std::string why;
    if (ReadImage(std::string_view(edited).substr(0, n), image, why) == ReadStatus::kOk)
      EXPECT_TRUE(RoundTrips(image)) << n;
    else
      EXPECT_FALSE(why.empty()) << n;
  }
}

std::string Varint(uint64_t v) {
  std::string b(1, char(0x80 | (v & 0x7F)));
  for (v >>= 7; v; v >>= 7) b.insert(b.begin(), char(v & 0x7F));
  return b;
}

// A hand-made file: `body` follows the header, and the table of contents names one view whose
// column is `size` bytes at `position`.
std::string HandMade(const std::string& body, const std::string& structure, uint64_t size, uint64_t position,
                     const std::string& moreLocations = "") {
  std::string toc = "\x80" + Varint(structure.size()) + structure + "\x81" + Varint(size) + Varint(position) + moreLocations;
  std::string f = std::string("JL\x1a\0\0\0\0\0", 8) + body;
  size_t tocAt = f.size();
  f += toc;
  size_t skipAt = f.size();
  auto be32 = [&](uint32_t v) { for (int s = 24; s >= 0; s -= 8) f.push_back(char(v >> s)); };
  be32(0x80000000u);
  be32(uint32_t(skipAt));
  be32(0x80000000u | uint32_t(toc.size()));
  be32(uint32_t(tocAt));
  return f;
}

// `rows` memo rows of 20 bytes each; `shared` makes every row point at the same 20 bytes.  The
// view's own column (the last bytes) is `column` bytes long.
std::string MemoView(int rows, bool shared, uint64_t& column) {
  std::string body, catalogue;
  for (int r = 0; r < (shared ? 1 : rows); ++r) body += std::string(20, char('a' + r % 26));
  for (int r = 0; r < rows; ++r) catalogue += "\x80" + Varint(20) + Varint(shared ? 8 : 8 + 20 * r);
  uint64_t catalogueAt = 8 + body.size();
  body += catalogue;
  std::string view = "\x80" + Varint(rows) + "\x80" + Varint(catalogue.size()) + Varint(catalogueAt);
  column = view.size();
  return body + view;
}

TEST(MetakitDamage, HostileCountsAndOffsetsAreRefused) {
  struct Case {
    const char* what;
    std::string body;
    std::string structure;
    uint64_t size, position;
  };
  uint64_t sharedColumn = 0, ownColumn = 0;
  const std::string shared = MemoView(200, true, sharedColumn);
  const Case cases[] = {
      {"a view of more rows than the ceiling", "\x80" + Varint(kMaxRows + 1), "v[x:I]", 1 + Varint(kMaxRows + 1).size(), 8},
      {"a column past the end", std::string("\x80\x81\x84\xff", 4), "v[x:I]", 4, 8},
      {"reserved number not zero", std::string("\x81\x81\x80\x80", 4), "v[x:I]", 4, 8},
      {"negative count", std::string("\x80\x00\x81\x80", 4), "v[x:I]", 4, 8},
      {"memos sharing their bytes", shared, "v[t:B]", sharedColumn, 0},
      {"a view column past the end", std::string("\x80\x80", 2), "v[x:I]", 2, 4000},
      {"a view column longer than the file", std::string("\x80\x80", 2), "v[x:I]", 1u << 30, 8},
      {"an unknown property type", std::string("\x80\x80", 2), "v[x:I],w:Q", 2, 8},
      {"nesting without end", std::string("\x80\x80", 2), std::string(40, 'a') + "[" + std::string(40, '['), 2, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint64_t position = c.position ? c.position : 8 + c.body.size() - c.size;
    Image image;
    std::string why;
    EXPECT_NE(ReadImage(HandMade(c.body, c.structure, c.size, position), image, why), ReadStatus::kOk);
    EXPECT_FALSE(why.empty());
  }
  // Two views sharing one column of the most rows a view may have, three values a row in all.
  Image image;
  std::string why;
  const std::string column = "\x80" + Varint(kMaxRows) + "\x80\x80";
  EXPECT_NE(ReadImage(HandMade(column, "v[x:I,z:I],w[y:I]", column.size(), 8,
                               Varint(column.size()) + Varint(8)), image, why), ReadStatus::kOk);
  EXPECT_NE(why.find("values"), std::string::npos) << why;
  // The same shapes, sound: one row of value 0, and memo rows with bytes of their own.
  EXPECT_EQ(ReadImage(HandMade(std::string("\x80\x81\x80\x80", 4), "v[x:I]", 4, 8), image, why), ReadStatus::kOk) << why;
  const std::string own = MemoView(20, false, ownColumn);
  ASSERT_EQ(ReadImage(HandMade(own, "v[t:B]", ownColumn, 8 + own.size() - ownColumn), image, why), ReadStatus::kOk) << why;
  ASSERT_EQ(image.fields[0].view.rows, 20);
  EXPECT_EQ(image.fields[0].view.properties[0].bytes[19], std::string(20, 't'));
}

}  // namespace
