// Writes the background textures of the dialog schemes: DIR/schemes/bg_NAME.jpg for each
// scheme, and DIR/rosewood.jpg.  The pictures tile without seams (every pattern is periodic
// over the picture's size), so the "Tile" placement shows no joins.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Both the width in pixels and the distance after which patterns repeat. The cell sizes used below
// (8, 16 and 32) divide it evenly; a new size must keep that.
constexpr int kSize = 128;
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r, g, b;
};

// A small deterministic generator, so each run draws the same pictures.
struct Random {
  // Must not be 0, as the shifts and xors would then give 0 for ever. The odd multiplier sends
  // different seeds to different states, so just one seed could lead there.
  std::uint32_t state;
  explicit Random(std::uint32_t seed) : state(seed * 2654435761u + 12345u) {}
  double Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The low 24 bits over 2^24 give a value from 0 up to, but not including, 1.
    return (state & 0xFFFFFF) / double(0x1000000);
  }
};

// Value noise on a lattice of period cells, wrapping round, so it tiles.
class Noise {
 public:
  Noise(std::uint32_t seed, int period) : period_(period), values_(period * period) {
    Random r(seed);
    for (double& v : values_) v = r.Next();
  }
  double At(double x, double y) const {
    // Pixels become lattice cells: with period 4 a cell is 32 pixels, so x = 48 gives fx = 1.5,
    // halfway between columns 1 and 2.
    double fx = x / kSize * period_, fy = y / kSize * period_;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    double tx = Smooth(fx - x0), ty = Smooth(fy - y0);
    double a = V(x0, y0), b = V(x0 + 1, y0), c = V(x0, y0 + 1), d = V(x0 + 1, y0 + 1);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
  }

 private:
  // Flat at both 0 and 1, so the blend shows no crease where cells meet.
  static double Smooth(double t) { return t * t * (3 - 2 * t); }
  double V(int x, int y) const {
    // The second modulo handles negatives: with period 4, -1 becomes 3. Column 4 becomes 0, so the
    // right edge blends into the left one.
    x = ((x % period_) + period_) % period_;
    y = ((y % period_) + period_) % period_;
    return values_[y * period_ + x];
  }
  int period_;
  std::vector<double> values_;
};

// Fractal noise 0..1: octaves of doubling period from the first.
double Fbm(std::uint32_t seed, int period, int octaves, double x, double y) {
  double sum = 0, weight = 1, total = 0;
  for (int o = 0; o < octaves; ++o) {
    // Value asks for the same lattices at every pixel, so each is built once per seed and period
    // and kept for the whole run.
    static std::vector<std::pair<std::pair<std::uint32_t, int>, Noise>> cache;
    std::uint32_t s = seed + 977u * o;
    int p = period << o;
    const Noise* n = nullptr;
    for (auto& [key, value] : cache)
      if (key.first == s && key.second == p) n = &value;
    if (!n) {
      cache.push_back({{s, p}, Noise(s, p)});
      // Taken after push_back, which may move the entries; the pointer is used before the cache
      // can grow again.
      n = &cache.back().second;
    }
    sum += weight * n->At(x, y);
    total += weight;
    weight *= 0.5;
  }
  return sum / total;
}

// Distances to the nearest and second-nearest of a set of points on the torus.
struct Cells {
  std::vector<std::pair<double, double>> points;
  Cells(std::uint32_t seed, int count) {
    Random r(seed);
    // A braced list is evaluated left to right, so x is drawn before y under every compiler.
    for (int i = 0; i < count; ++i) points.push_back({r.Next() * kSize, r.Next() * kSize});
  }
  // Needs at least two points; with fewer, second stays at 1e9.
  void Nearest(double x, double y, double& first, double& second) const {
    first = second = 1e9;
    for (auto [px, py] : points) {
      double dx = std::fabs(x - px), dy = std::fabs(y - py);
      // The shorter way round: from x = 2 to a point at 126 the plain distance is 124, but across
      // the edge it is 4.
      dx = std::min(dx, kSize - dx);
      dy = std::min(dy, kSize - dy);
      double d = std::sqrt(dx * dx + dy * dy);
      if (d < first) {
        // The old nearest point becomes the second nearest before it is replaced.
        second = first;
        first = d;
      } else if (d < second) {
        second = d;
      }
    }
  }
};

enum class Pattern { Fine, Speckle, Grain, Pebble, Cloud, Marble, Burl, Parchment, Wood, Burlap,
                     Crumpled, Droplets, Mud, Dimples, Rough, Washers };

struct Texture {
  const char* file;  // under DIR
  Pattern pattern;
  Rgb base;          // the colour at the pattern's middle value
  double contrast;   // how far light and dark parts go from it (0..1)
  std::uint32_t seed;
};

const Texture kTextures[] = {
    {"schemes/bg_gray.jpg", Pattern::Fine, {170, 170, 170}, 0.18, 1},
    {"schemes/bg_granite.jpg", Pattern::Speckle, {120, 124, 122}, 0.45, 2},
    {"schemes/bg_granite2.jpg", Pattern::Speckle, {92, 98, 102}, 0.5, 3},
    {"schemes/bg_grainy.jpg", Pattern::Grain, {118, 122, 116}, 0.4, 4},
    {"schemes/bg_pebble.jpg", Pattern::Pebble, {150, 136, 112}, 0.45, 5},
    {"schemes/bg_dkblue.jpg", Pattern::Cloud, {28, 44, 96}, 0.35, 6},
    {"schemes/bg_ltblue.jpg", Pattern::Cloud, {150, 182, 216}, 0.22, 7},
    {"schemes/bg_bluemarble.jpg", Pattern::Marble, {62, 84, 150}, 0.5, 8},
    {"schemes/bg_bluegreen.jpg", Pattern::Cloud, {70, 130, 130}, 0.3, 9},
    {"schemes/bg_green.jpg", Pattern::Cloud, {70, 128, 72}, 0.3, 10},
    {"schemes/bg_ltrose.jpg", Pattern::Cloud, {206, 160, 166}, 0.22, 11},
    {"schemes/bg_pink.jpg", Pattern::Marble, {214, 130, 160}, 0.3, 12},
    {"schemes/bg_burl.jpg", Pattern::Burl, {140, 88, 48}, 0.5, 13},
    {"schemes/bg_ltburl.jpg", Pattern::Burl, {178, 140, 100}, 0.4, 14},
    {"schemes/bg_parchment.jpg", Pattern::Parchment, {226, 208, 160}, 0.25, 15},
    {"schemes/bg_brown.jpg", Pattern::Cloud, {112, 70, 44}, 0.35, 16},
    {"schemes/bg_wood.jpg", Pattern::Wood, {150, 100, 58}, 0.4, 17},
    {"schemes/bg_burlap.jpg", Pattern::Burlap, {176, 148, 100}, 0.45, 18},
    {"schemes/bg_crumpled.jpg", Pattern::Crumpled, {150, 170, 140}, 0.45, 19},
    {"schemes/bg_droplets.jpg", Pattern::Droplets, {128, 134, 140}, 0.5, 20},
    {"schemes/bg_drymud.jpg", Pattern::Mud, {150, 128, 100}, 0.5, 21},
    {"schemes/bg_dimples.jpg", Pattern::Dimples, {196, 206, 190}, 0.4, 22},
    {"schemes/bg_roughblue.jpg", Pattern::Rough, {60, 96, 170}, 0.45, 23},
    {"schemes/bg_roughgray.jpg", Pattern::Rough, {120, 120, 120}, 0.45, 24},
    {"schemes/bg_washers.jpg", Pattern::Washers, {190, 176, 150}, 0.5, 25},
    {"rosewood.jpg", Pattern::Wood, {110, 44, 34}, 0.45, 26},
};

// The pattern's value at a pixel, 0 (dark) .. 1 (light), 0.5 the base colour.
double Value(const Texture& t, double x, double y) {
  // Steps of 31 between textures leave room for the small offsets, up to s + 7, that give a
  // pattern's extra noise layers their own lattices.
  std::uint32_t s = t.seed * 31u;
  switch (t.pattern) {
    case Pattern::Fine:
      return 0.5 + 0.6 * (Fbm(s, 32, 2, x, y) - 0.5) + 0.3 * (Fbm(s + 1, 4, 3, x, y) - 0.5);
    case Pattern::Speckle: {
      double v = Fbm(s, 8, 4, x, y);
      double speck = Fbm(s + 5, 64, 1, x, y);
      // Only the two ends of the fine noise make specks; everything between keeps the broader
      // pattern.
      if (speck > 0.82) v = 0.95;
      if (speck < 0.16) v = 0.08;
      return v;
    }
    case Pattern::Grain:
      return 0.5 + 0.8 * (Fbm(s, 64, 1, x, y) - 0.5) + 0.4 * (Fbm(s + 2, 8, 3, x, y) - 0.5);
    case Pattern::Pebble: {
      // Built once with its own seed, so all Pebble textures would share one layout and differ
      // only in the noise on it.
      static const Cells cells(1001, 40);
      double a, b;
      cells.Nearest(x, y, a, b);
      // b - a is 0 on the border between two pebbles and grows inwards, so borders come out dark.
      // Distances of 5 and 7 give 0.5; from a difference of 4 on it is 1.
      double edge = std::clamp((b - a) / 4.0, 0.0, 1.0);
      return 0.25 + 0.5 * edge * (0.6 + 0.5 * Fbm(s, 8, 3, x, y)) - 0.15 * (a / 14.0);
    }
    case Pattern::Cloud:
      return Fbm(s, 4, 5, x, y);
    case Pattern::Marble: {
      double turbulence = Fbm(s, 4, 5, x, y);
      // The factor of x must be a whole number: 2 full waves across the width bring the sine back
      // to its start at the edge. The noise bends the bands.
      return 0.5 + 0.5 * std::sin(2 * kPi * (2 * x / kSize + 3 * turbulence));
    }
    case Pattern::Burl: {
      double v = Fbm(s, 4, 5, x, y);
      // The sine of the noise draws bands along its contour lines, one for each rise of 1/7 in v.
      return 0.5 + 0.5 * std::sin(2 * kPi * 7 * v) * (0.6 + 0.4 * Fbm(s + 3, 16, 2, x, y));
    }
    case Pattern::Parchment:
      return 0.55 + 0.7 * (Fbm(s, 2, 6, x, y) - 0.5);
    case Pattern::Wood: {
      double wobble = Fbm(s, 2, 4, x, y);
      double rings = std::sin(2 * kPi * (6 * x / kSize + 2.5 * wobble));
      return 0.5 + 0.35 * rings + 0.3 * (Fbm(s + 7, 64, 1, x, y * 0.1) - 0.5);
    }
    case Pattern::Burlap: {
      double warp = 0.5 + 0.5 * std::sin(2 * kPi * 16 * x / kSize);
      double weft = 0.5 + 0.5 * std::sin(2 * kPi * 16 * y / kSize);
      // Squares of 8 pixels, each as wide as one thread wave, take turns in showing warp and weft.
      // At x = 4, y = 12 the sum is 0 + 1, so the weft is on top.
      bool over = (static_cast<int>(x / 8) + static_cast<int>(y / 8)) % 2 == 0;
      double thread = over ? warp : weft;
      return 0.2 + 0.6 * thread + 0.3 * (Fbm(s, 32, 2, x, y) - 0.5);
    }
    case Pattern::Crumpled: {
      // Highest where the noise passes 0.5 and falling on both sides, which turns smooth noise
      // into sharp ridges.
      double r = 1 - std::fabs(2 * Fbm(s, 4, 4, x, y) - 1);
      // The slope towards the lower right stands in for light. One pixel changes the noise very
      // little, hence the large factor below.
      double light = Fbm(s, 4, 4, x + 1, y + 1) - Fbm(s, 4, 4, x, y);
      return 0.5 + 0.4 * (r - 0.5) + 12 * light;
    }
    case Pattern::Droplets: {
      static const Cells drops(2002, 26);
      double v = 0.45 + 0.2 * (Fbm(s, 8, 3, x, y) - 0.5);
      for (std::size_t i = 0; i < drops.points.size(); ++i) {
        auto [px, py] = drops.points[i];
        // Radii run from 4 to 12 in a mixed order: drop 0 gets 4, drop 1 gets 11, drop 2 gets 9.
        double radius = 4 + (i * 7 % 9);
        double dx = std::fabs(x - px), dy = std::fabs(y - py);
        dx = std::min(dx, kSize - dx);
        dy = std::min(dy, kSize - dy);
        double d = std::sqrt(dx * dx + dy * dy) / radius;
        if (d < 1) {
          // A lens: dark rim, bright spot up and left of the centre.
          double hx = (x - px + radius * 0.35), hy = (y - py + radius * 0.35);
          double spot = std::exp(-(hx * hx + hy * hy) / (radius * radius * 0.05));
          // Assigned, not added, so where drops overlap the later one hides the earlier.
          v = 0.35 + 0.3 * (1 - d) + 0.6 * spot - (d > 0.85 ? 0.2 : 0);
        }
      }
      return v;
    }
    case Pattern::Mud: {
      static const Cells plates(3003, 30);
      double a, b;
      plates.Nearest(x, y, a, b);
      // Pixels almost equally far from two plates lie in a crack; crack is 0 there and selects the
      // dark 0.08 below.
      double crack = (b - a) < 1.6 ? 0.0 : 1.0;
      return crack * (0.45 + 0.35 * Fbm(s, 8, 3, x, y)) + (1 - crack) * 0.08;
    }
    case Pattern::Dimples: {
      constexpr double step = 16;
      // Every other column is moved down half a step. The width holds 8 columns, an even number,
      // so the stagger also fits across the edge. At x = 20, y = 3 this gives cx = -4 and cy = 3.
      double cx = std::fmod(x, step) - step / 2, cy = std::fmod(y + (static_cast<int>(x / step) % 2) * step / 2, step) - step / 2;
      double d = std::sqrt(cx * cx + cy * cy) / (step * 0.45);
      if (d >= 1) return 0.62;
      // The dimple's inside is lit from the lower right.
      return 0.62 + 0.35 * (cx + cy) / step - 0.1 * (1 - d);
    }
    case Pattern::Rough: {
      double h = Fbm(s, 8, 4, x, y);
      double light = Fbm(s, 8, 4, x + 1, y + 1) - h;
      return 0.5 + 0.4 * (h - 0.5) + 14 * light;
    }
    case Pattern::Washers: {
      constexpr double step = 32;
      double cx = std::fmod(x, step) - step / 2, cy = std::fmod(y, step) - step / 2;
      double d = std::sqrt(cx * cx + cy * cy);
      double v = 0.3 + 0.15 * Fbm(s, 8, 2, x, y);
      // The ring is bright on its upper left, where cx + cy is negative. The lower bound on d also
      // keeps the division away from 0 at the centre.
      if (d > 5 && d < 13) v = 0.5 + 0.35 * (-(cx + cy) / (d * 1.6)) + 0.1 * std::sin(d);
      if (d <= 5) v = 0.15;
      return v;
    }
  }
  // Every pattern returns above; this covers a value added to the enum without a case.
  return 0.5;
}

bool Write(const Texture& t, const std::string& path) {
  GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, kSize, kSize);
  if (!picture) return false;
  guchar* pixels = gdk_pixbuf_get_pixels(picture);
  // Rows may be padded, so a row starts at y * stride and not at y * kSize * 3.
  int stride = gdk_pixbuf_get_rowstride(picture);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Several patterns overshoot 0..1, above all those that multiply a slope.
      double v = std::clamp(Value(t, x, y), 0.0, 1.0);
      // With contrast 0.45, k runs from 0.55 at v = 0 through 1 at 0.5 to 1.45 at v = 1, so a base
      // of 120 spans 66 to 174. One factor for all three channels keeps the hue, unless a channel
      // reaches 255.
      double k = 1 + t.contrast * 2 * (v - 0.5);
      guchar* p = pixels + y * stride + x * 3;
      p[0] = static_cast<guchar>(std::clamp(t.base.r * k, 0.0, 255.0));
      p[1] = static_cast<guchar>(std::clamp(t.base.g * k, 0.0, 255.0));
      p[2] = static_cast<guchar>(std::clamp(t.base.b * k, 0.0, 255.0));
    }
  }
  GError* error = nullptr;
  // Options are pairs of strings, the quality included, and the null pointer ends the list.
  gboolean ok = gdk_pixbuf_save(picture, path.c_str(), "jpeg", &error, "quality", "82", nullptr);
  if (error) {
    std::fprintf(stderr, "kv_make_textures: %s: %s\n", path.c_str(), error->message);
    g_error_free(error);
  }
  g_object_unref(picture);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kv_make_textures DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  // The result is ignored because the folder may already exist; if it could not be made, the
  // writes below fail and report it. Only this last level is created, so DIR itself must exist.
  mkdir((dir + "/schemes").c_str(), 0755);
  int failed = 0;
  for (const Texture& t : kTextures)
    if (!Write(t, dir + "/" + t.file)) failed = 1;
  return failed;
}
