/*
 * Loads the trigonometric series for the Earth's three coordinates from a binary file and
 * evaluates them at a time τ. The file is a run of records, each a letter L, B or R, a four-byte
 * term count and 24 bytes per term; a record's place among those of its letter is the power of τ
 * it belongs to. Load must succeed before Evaluate gives meaningful results, since Evaluate does
 * not check for loaded data.
 */
#include "plugins/season/earth_series.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numbers>

namespace korvel::season {
namespace {

// The file is little-endian; so is every machine the plug-in is built for, but the bytes are
// put together by hand so that the format does not depend on it.
std::int32_t Int32At(const unsigned char* p) {
  // The bytes are widened to unsigned before shifting, so a high byte of 0x80 or more does not
  // overflow a signed int. Such a count comes out negative and Load rejects it.
  return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                   std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
}

double DoubleAt(const unsigned char* p) {
  std::uint64_t bits = 0;
  // Runs from the last byte down, so p[7] ends up as the most significant; memcpy then
  // reinterprets the bits without breaking aliasing rules.
  for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

c_EarthSeries::LoadResult c_EarthSeries::Load(const std::string& path) {
  // Old data goes first and new data is gathered in locals, so any failure leaves the object empty
  // and unusable, not half filled.
  l_.clear();
  b_.clear();
  r_.clear();
  usable_ = false;

  std::ifstream in(path, std::ios::binary);
  if (!in) return LoadResult::kNoFile;

  std::vector<Series> l, b, r;
  bool truncated = false;
  bool any = false;
  for (;;) {
    unsigned char header[5];
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const std::streamsize got = in.gcount();
    // Zero bytes is a normal end between records; one to four bytes mean a header was cut off.
    if (got == 0) break;
    if (got < static_cast<std::streamsize>(sizeof header)) {
      truncated = true;
      break;
    }
    std::vector<Series>* coordinate = nullptr;
    switch (header[0]) {
      case 'L': coordinate = &l; break;
      case 'B': coordinate = &b; break;
      case 'R': coordinate = &r; break;
      default: return LoadResult::kBadLetter;
    }
    const std::int32_t count = Int32At(header + 1);
    // Checked before the buffer is sized, as a negative count would turn into a huge size_t.
    if (count < 0 || count > kMaxTerms) return LoadResult::kBadCount;
    if (coordinate->size() >= static_cast<size_t>(kMaxSeries)) return LoadResult::kTooManySeries;

    std::vector<unsigned char> bytes(static_cast<size_t>(count) * 24);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A cut-off record is dropped whole, and the complete ones before it can still be used.
    if (in.gcount() < static_cast<std::streamsize>(bytes.size())) {
      truncated = true;
      break;
    }
    Series series(static_cast<size_t>(count));
    for (size_t k = 0; k < series.size(); ++k) {
      const unsigned char* p = bytes.data() + k * 24;
      series[k] = {DoubleAt(p), DoubleAt(p + 8), DoubleAt(p + 16)};
      if (!std::isfinite(series[k].a) || !std::isfinite(series[k].b) ||
          !std::isfinite(series[k].c))
        return LoadResult::kBadTerm;
    }
    // A series with no terms is stored too, as it holds the place of its power of τ.
    coordinate->push_back(std::move(series));
    any = true;
  }
  if (!any) return LoadResult::kEmpty;
  // Without the constant series of all three coordinates the Sun's place is meaningless.
  auto hasTerms = [](const std::vector<Series>& c) { return !c.empty() && !c[0].empty(); };
  if (!hasTerms(l) || !hasTerms(b) || !hasTerms(r)) return LoadResult::kIncomplete;

  l_ = std::move(l);
  b_ = std::move(b);
  r_ = std::move(r);
  usable_ = true;
  return truncated ? LoadResult::kTruncated : LoadResult::kLoaded;
}

double c_EarthSeries::Sum(const std::vector<Series>& coordinate, double tau) {
  // Horner's scheme over the powers of τ, highest first.
  double total = 0.0;
  // With series sums 1, 2 and 4 and τ = 0.5, total goes 4, 4, 3, which equals 1 + 2·0.5 + 4·0.25.
  for (size_t i = coordinate.size(); i-- > 0;) {
    double s = 0.0;
    for (const SeriesTerm& t : coordinate[i]) s += t.a * std::cos(t.b + t.c * tau);
    total = total * tau + s;
  }
  return total;
}

EarthPosition c_EarthSeries::Evaluate(double tau) const {
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  double l = std::fmod(Sum(l_, tau), kTwoPi);
  // fmod keeps the sign of its first argument, so -1 is moved up to about 5.283.
  if (l < 0.0) l += kTwoPi;
  return {l, Sum(b_, tau), Sum(r_, tau)};
}

std::vector<size_t> c_EarthSeries::SeriesSizes(char coordinate) const {
  const std::vector<Series>& c = coordinate == 'L' ? l_ : coordinate == 'B' ? b_ : r_;
  std::vector<size_t> sizes;
  for (const Series& s : c) sizes.push_back(s.size());
  return sizes;
}

}  // namespace korvel::season
