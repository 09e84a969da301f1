#pragma once
// Pixel images the system draws into and loads pictures into: 32-bit top-down pixels in the
// order blue, green, red, alpha (the layout of a Windows 32-bit DIB section), backed by a Cairo
// image surface so that a Canvas can draw on them and they can be saved as PNG.
#include <cstdint>
#include <memory>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace kv::canvas {

// A Windows COLORREF: 0x00BBGGRR, red in the low byte.
using ColorRef = std::uint32_t;

constexpr ColorRef Rgb(int red, int green, int blue) {
  return static_cast<ColorRef>((red & 0xff) | ((green & 0xff) << 8) | ((blue & 0xff) << 16));
}
constexpr int RedOf(ColorRef c) { return static_cast<int>(c & 0xff); }
constexpr int GreenOf(ColorRef c) { return static_cast<int>((c >> 8) & 0xff); }
constexpr int BlueOf(ColorRef c) { return static_cast<int>((c >> 16) & 0xff); }

class Image {
 public:
  // An empty image (no pixels); Valid() is false.
  Image() = default;
  // A width x height image, every pixel opaque in the given colour.  Sizes below 1 give an
  // empty image.
  Image(int width, int height, ColorRef fill = 0);
  ~Image();
  Image(Image&& other) noexcept;
  Image& operator=(Image&& other) noexcept;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  bool Valid() const { return surface_ != nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Colour of a pixel as composited over black (alpha ignored); 0 outside the image.
  ColorRef Pixel(int x, int y) const;
  // Alpha of a pixel, 0 (transparent) to 255 (opaque); 0 outside the image.
  int Alpha(int x, int y) const;
  // Sets one opaque pixel; ignored outside the image.
  void SetPixel(int x, int y, ColorRef colour);

  // Row y of the pixels: Width() values of 0xAARRGGBB (premultiplied by alpha), or nullptr.
  std::uint32_t* Row(int y);
  const std::uint32_t* Row(int y) const;
  // Call after changing pixels through Row() so that Cairo sees them.
  void MarkDirty();

  // Writes the image as a PNG file; false (with nothing left half written under that name)
  // when the file cannot be written.
  bool SavePng(const std::string& path) const;

  // Blends every pixel over an opaque colour, so transparent parts show that colour.
  void CompositeOver(ColorRef background);

  cairo_surface_t* Surface() const { return surface_; }

 private:
  cairo_surface_t* surface_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// Loads a picture file (BMP, ICO, JPEG, PNG and whatever else gdk-pixbuf reads) into an image
// that keeps the file's transparency.  The path is used as given.  Returns an empty image when
// the file is missing or not a picture; error, when given, receives a one-line reason.
Image LoadImageFile(const std::string& path, std::string* error = nullptr);

// Loads a picture and composites its transparent parts over the given colour.
Image LoadImageFileOver(const std::string& path, ColorRef background, std::string* error = nullptr);

}  // namespace kv::canvas
