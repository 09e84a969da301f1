// The series file: what a sound, a damaged and a foreign file give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "plugins/season/season.h"
#include "tests/platform/component/scratch_registry.h"
#include "tests/plugins/season/shipped_series.h"

namespace {

using korvel::season::c_EarthSeries;
using korvel::season::SeasonStartInstant;
using LoadResult = c_EarthSeries::LoadResult;
using Bytes = std::vector<unsigned char>;

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Block {
  char letter;
  size_t offset;  // of its header
  size_t size;    // header and terms
};

// The blocks of a sound file, in order.
std::vector<Block> BlocksOf(const Bytes& file) {
  std::vector<Block> blocks;
  for (size_t at = 0; at + 5 <= file.size();) {
    std::int32_t n;
    std::memcpy(&n, &file[at + 1], 4);
    const size_t size = 5 + static_cast<size_t>(n) * 24;
    blocks.push_back({static_cast<char>(file[at]), at, size});
    at += size;
  }
  return blocks;
}

void AppendBlock(Bytes* file, char letter, const std::vector<std::array<double, 3>>& terms) {
  file->push_back(static_cast<unsigned char>(letter));
  const std::int32_t n = static_cast<std::int32_t>(terms.size());
  const auto* p = reinterpret_cast<const unsigned char*>(&n);
  file->insert(file->end(), p, p + 4);
  for (const auto& t : terms) {
    const auto* q = reinterpret_cast<const unsigned char*>(t.data());
    file->insert(file->end(), q, q + 24);
  }
}

// A scratch folder of its own for each test (the registry in it is not used).
class SeriesFile : public ScratchRegistryTest {
 protected:
  void SetUp() override {
    ScratchRegistryTest::SetUp();
    sound_ = ReadAll(kShippedDataFile);
    blocks_ = BlocksOf(sound_);
    ASSERT_EQ(17u, blocks_.size());
  }

  std::string Write(const Bytes& bytes) {
    const std::string path = dir_ + "/vsop87d.dat";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // The offset of the first block of a coordinate's series i.
  const Block& BlockOf(char letter, int series) const {
    for (const Block& b : blocks_)
      if (b.letter == letter && series-- == 0) return b;
    return blocks_.front();
  }

  Bytes sound_;
  std::vector<Block> blocks_;
};

TEST_F(SeriesFile, TheShippedFileHoldsTheWholeSeries) {
  c_EarthSeries earth;
  ASSERT_EQ(LoadResult::kLoaded, earth.Load(kShippedDataFile));
  EXPECT_TRUE(earth.Usable());
  EXPECT_EQ((std::vector<size_t>{559, 341, 142, 22, 11, 5}), earth.SeriesSizes('L'));
  EXPECT_EQ((std::vector<size_t>{184, 99, 49, 11, 5}), earth.SeriesSizes('B'));
  EXPECT_EQ((std::vector<size_t>{526, 292, 139, 27, 10, 3}), earth.SeriesSizes('R'));
  // J2000.0: the check values that the authors of VSOP87 publish with the theory for the Earth.
  const auto at2000 = earth.Evaluate(0.0);
  EXPECT_NEAR(1.7519238681, at2000.longitude, 1e-9);
  EXPECT_NEAR(-3.9656e-6, at2000.latitude, 1e-9);
  EXPECT_NEAR(0.9833276819, at2000.radius, 1e-9);
}

// Files that cannot give the Sun's place: none of them leaves a usable store, and no instant
// comes out of it.
TEST_F(SeriesFile, DamagedFilesComputeNothing) {
  auto with = [this](const std::function<void(Bytes&)>& change) {
    Bytes b = sound_;
    change(b);
    return b;
  };
  auto putCount = [](Bytes& b, size_t offset, std::int32_t n) { std::memcpy(&b[offset + 1], &n, 4); };
  const Block& r0 = BlockOf('R', 0);
  const Block& b2 = BlockOf('B', 2);
  struct Case {
    const char* what;
    Bytes bytes;
    LoadResult expected;
  };
  std::vector<Case> cases = {
      {"empty", {}, LoadResult::kEmpty},
      {"shorter than one header", {'L', 1, 0}, LoadResult::kEmpty},
      {"a header and half a term", {'L', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, LoadResult::kEmpty},
      {"bad letter first", with([](Bytes& b) { b[0] = 'X'; }), LoadResult::kBadLetter},
      {"lower-case letter later", with([&](Bytes& b) { b[r0.offset] = 'r'; }), LoadResult::kBadLetter},
      {"negative count", with([&](Bytes& b) { putCount(b, b2.offset, -1); }), LoadResult::kBadCount},
      {"huge count", with([&](Bytes& b) { putCount(b, b2.offset, 0x7fffffff); }), LoadResult::kBadCount},
      {"a term that is not a number",
       with([&](Bytes& b) {
         const double nan = std::numeric_limits<double>::quiet_NaN();
         std::memcpy(&b[b2.offset + 5 + 8], &nan, 8);
       }),
       LoadResult::kBadTerm},
      {"cut inside R0", Bytes(sound_.begin(), sound_.begin() + r0.offset + 100), LoadResult::kIncomplete},
      {"cut after the B series", Bytes(sound_.begin(), sound_.begin() + r0.offset), LoadResult::kIncomplete},
      {"cut inside B2", Bytes(sound_.begin(), sound_.begin() + b2.offset + 7), LoadResult::kIncomplete},
      {"the L series only", Bytes(sound_.begin(), sound_.begin() + BlockOf('B', 0).offset),
       LoadResult::kIncomplete},
      {"an empty L0",
       [&] {
         Bytes b;
         AppendBlock(&b, 'L', {});
         b.insert(b.end(), sound_.begin() + BlockOf('L', 1).offset, sound_.end());
         return b;
       }(),
       LoadResult::kIncomplete},
      {"seventeen series of L",
       [&] {
         Bytes b;
         for (int i = 0; i < 17; ++i) AppendBlock(&b, 'L', {{1.0, 0.0, 0.0}});
         return b;
       }(),
       LoadResult::kTooManySeries},
  };
  c_EarthSeries earth;
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, earth.Load(Write(c.bytes))) << c.what;
    EXPECT_FALSE(earth.Usable()) << c.what;
    for (int season = 0; season < 4; ++season)
      EXPECT_FALSE(SeasonStartInstant(earth, 2024, season)) << c.what;
  }
  EXPECT_EQ(LoadResult::kNoFile, earth.Load(dir_ + "/missing.dat"));
  EXPECT_FALSE(earth.Usable());
  EXPECT_FALSE(SeasonStartInstant(earth, 2024, 0));
}

// A file cut inside its last block keeps the whole blocks before it: they still give the
// instants (the lost R5 is far below a second), and a reload after a good file forgets nothing
// it should not.
TEST_F(SeriesFile, ACutLastBlockIsDroppedAndTheRestKept) {
  c_EarthSeries full, cut;
  ASSERT_EQ(LoadResult::kLoaded, full.Load(kShippedDataFile));
  ASSERT_EQ(LoadResult::kTruncated,
            cut.Load(Write(Bytes(sound_.begin(), sound_.end() - 30))));
  EXPECT_TRUE(cut.Usable());
  EXPECT_EQ((std::vector<size_t>{526, 292, 139, 27, 10}), cut.SeriesSizes('R'));
  for (int year : {1000, 2024, 3000})
    for (int season = 0; season < 4; ++season)
      EXPECT_NEAR(*SeasonStartInstant(full, year, season), *SeasonStartInstant(cut, year, season),
                  1.0 / 86400.0)
          << year << " season " << season;
  // Loading a damaged file over a good one leaves nothing of the good one behind.
  EXPECT_EQ(LoadResult::kEmpty, cut.Load(Write({})));
  EXPECT_FALSE(SeasonStartInstant(cut, 2024, 0));
}

// Series that are not the Earth's: the search either never settles (a Sun that runs backwards)
// or settles on a longitude far from the season's estimate (a Sun put two months ahead); both
// give no instant rather than a wrong date.
TEST_F(SeriesFile, ForeignSeriesGiveNoInstant) {
  Bytes backwards;
  AppendBlock(&backwards, 'L', {{1.75, 0.0, 0.0}});
  AppendBlock(&backwards, 'L', {{-6283.32, 0.0, 0.0}});
  AppendBlock(&backwards, 'B', {{0.0, 0.0, 0.0}});
  AppendBlock(&backwards, 'R', {{1.0, 0.0, 0.0}});
  Bytes ahead = sound_;  // L0's constant term, 1.7535 rad, one radian larger
  double l0;
  std::memcpy(&l0, &ahead[5], 8);
  l0 += 1.0;
  std::memcpy(&ahead[5], &l0, 8);
  for (const Bytes* file : {&backwards, &ahead}) {
    c_EarthSeries earth;
    ASSERT_EQ(LoadResult::kLoaded, earth.Load(Write(*file)));
    for (int season = 0; season < 4; ++season)
      EXPECT_FALSE(SeasonStartInstant(earth, 2024, season)) << season;
  }
}

}  // namespace
