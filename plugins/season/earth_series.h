#pragma once
// The Earth's heliocentric coordinates from the VSOP87D series (ecliptic and equinox of date),
// read from the data file "vsop87d.dat".
//
// The file is a sequence of blocks, little-endian: a coordinate letter ("L", "B" or "R"), a
// signed 32-bit term count N, then N terms of three doubles A, B, C.  The blocks of one
// coordinate are its series for τ⁰, τ¹, ... in file order; series i is multiplied by τ^i.
//
// Only a sound file is used.  A letter other than L, B or R, a count that is negative or past any
// real series, a term that is not a finite number, or a file without at least the series L0, B0
// and R0 leaves the store unusable; a block cut short at the end of the file is dropped, and the
// whole blocks before it are kept.  An unusable store computes nothing, so a damaged file can
// never turn into a date that merely looks right.
#include <string>
#include <vector>

namespace korvel::season {

struct SeriesTerm {
  double a;  // radians or astronomical units
  double b;  // radians
  double c;  // radians per Julian millennium
};

struct EarthPosition {
  double longitude;  // L, radians, 0..2π
  double latitude;   // B, radians
  double radius;     // R, astronomical units
};

class c_EarthSeries {
 public:
  // The published series have at most a few hundred terms each; a count past this bound marks
  // a damaged file (and keeps a bad count from asking for gigabytes).
  static constexpr int kMaxTerms = 100000;
  // Series per coordinate (the theory's go up to τ⁵).
  static constexpr int kMaxSeries = 16;

  enum class LoadResult {
    kLoaded,        // every block whole and sound
    kTruncated,     // the last block was cut short and dropped; the rest is usable
    kNoFile,        // missing or unreadable
    kEmpty,         // not one whole block
    kBadLetter,     // a block for a coordinate other than L, B or R
    kBadCount,      // a term count that no sound file has
    kBadTerm,       // a term that is not a finite number
    kTooManySeries, // more series for one coordinate than any theory has
    kIncomplete,    // whole blocks, but not all of L0, B0 and R0
  };

  // Replaces the store with the series of the file; the store is usable only for kLoaded and
  // kTruncated.
  LoadResult Load(const std::string& path);
  bool Usable() const { return usable_; }

  // The coordinates at τ Julian millennia from J2000 (dynamical time); only when Usable().
  EarthPosition Evaluate(double tau) const;

  // Term counts per series, for the benchmark and the tests.
  std::vector<size_t> SeriesSizes(char coordinate) const;

 private:
  using Series = std::vector<SeriesTerm>;
  static double Sum(const std::vector<Series>& coordinate, double tau);

  std::vector<Series> l_, b_, r_;
  bool usable_ = false;
};

}  // namespace korvel::season
