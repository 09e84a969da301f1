/*
 * Keeps 32-bit premultiplied pixels in a Cairo image surface and moves pictures between that
 * surface and files. Loading decodes through gdk-pixbuf, turns the picture upright, converts it in
 * FromPixbuf and, on request, flattens it with CompositeOver; saving streams the surface as PNG
 * into a replacement file. Row holds the stride arithmetic and the check on y, while the
 * single-pixel methods check x themselves. Reads of existing pixels flush the surface first and
 * direct writes end with MarkDirty, so that Cairo and the raw memory agree. An image without a
 * surface has zero size.
 */
#include "platform/canvas/image.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/profile/replace_file.h"

namespace kv::canvas {

Image::Image(int width, int height, ColorRef fill) {
  if (width < 1 || height < 1) return;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Cairo reports failure through the status of the surface it returns, not through a null
  // pointer. Returning before surface_ is set leaves the image empty, with Valid() false.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return;
  }
  surface_ = s;
  width_ = width;
  height_ = height;
  // ColorRef has red in the low byte, the pixel has blue there, so the channels are repacked:
  // Rgb(255, 128, 0) is 0x000080FF and becomes 0xFFFF8000.
  const std::uint32_t px = 0xff000000u | (static_cast<std::uint32_t>(RedOf(fill)) << 16) |
                           (static_cast<std::uint32_t>(GreenOf(fill)) << 8) |
                           static_cast<std::uint32_t>(BlueOf(fill));
  cairo_surface_flush(surface_);
  for (int y = 0; y < height_; ++y) {
    std::uint32_t* row = Row(y);
    for (int x = 0; x < width_; ++x) row[x] = px;
  }
  MarkDirty();
}

Image::~Image() {
  if (surface_) cairo_surface_destroy(surface_);
}

Image::Image(Image&& other) noexcept
    : surface_(other.surface_), width_(other.width_), height_(other.height_) {
  // The source must let go of the surface, or both destructors would destroy it.
  other.surface_ = nullptr;
  other.width_ = other.height_ = 0;
}

Image& Image::operator=(Image&& other) noexcept {
  // Without this test a self-move would destroy the surface and then keep the dangling pointer.
  if (this != &other) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = other.surface_;
    width_ = other.width_;
    height_ = other.height_;
    other.surface_ = nullptr;
    other.width_ = other.height_ = 0;
  }
  return *this;
}

std::uint32_t* Image::Row(int y) {
  if (!surface_ || y < 0 || y >= height_) return nullptr;
  unsigned char* data = cairo_image_surface_get_data(surface_);
  // The stride is in bytes and may exceed width * 4, so the offset is added before the cast to
  // 32-bit pixels. Widening y first keeps the product from overflowing int.
  return reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) *
                                                     cairo_image_surface_get_stride(surface_));
}

// The cast is sound because the other overload changes no member; the const return type keeps
// callers from writing.
const std::uint32_t* Image::Row(int y) const { return const_cast<Image*>(this)->Row(y); }

void Image::MarkDirty() {
  if (surface_) cairo_surface_mark_dirty(surface_);
}

ColorRef Image::Pixel(int x, int y) const {
  if (x < 0 || x >= width_) return 0;
  const std::uint32_t* row = Row(y);
  if (!row) return 0;
  cairo_surface_flush(surface_);
  const std::uint32_t p = row[x];
  // The stored channels are already multiplied by alpha, so half-transparent white, 0x80808080,
  // comes back as Rgb(128, 128, 128).
  return Rgb((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
}

int Image::Alpha(int x, int y) const {
  if (x < 0 || x >= width_) return 0;
  const std::uint32_t* row = Row(y);
  if (!row) return 0;
  cairo_surface_flush(surface_);
  return static_cast<int>(row[x] >> 24);
}

void Image::SetPixel(int x, int y, ColorRef colour) {
  if (x < 0 || x >= width_) return;
  std::uint32_t* row = Row(y);
  if (!row) return;
  cairo_surface_flush(surface_);
  // At alpha 255 the premultiplied value equals the plain colour, so no scaling is needed.
  row[x] = 0xff000000u | (static_cast<std::uint32_t>(RedOf(colour)) << 16) |
           (static_cast<std::uint32_t>(GreenOf(colour)) << 8) |
           static_cast<std::uint32_t>(BlueOf(colour));
  MarkDirty();
}

bool Image::SavePng(const std::string& path) const {
  if (!surface_ || path.empty()) return false;
  // Written beside the target and renamed, so a failed write never leaves a truncated picture
  // (and a target that is not a regular file is refused, not replaced).
  korvel::platform::ReplacementFile file;
  const std::string base = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  if (!file.Open(path, ("." + base + ".").c_str(), ".tmp")) return false;
  // A lambda without captures converts to the C callback Cairo expects; the FILE travels through
  // the stream argument. A short write is reported as an error, which makes the PNG call fail.
  auto write = [](void* stream, const unsigned char* data, unsigned int length) {
    return std::fwrite(data, 1, length, static_cast<FILE*>(stream)) == length ? CAIRO_STATUS_SUCCESS
                                                                              : CAIRO_STATUS_WRITE_ERROR;
  };
  if (cairo_surface_write_to_png_stream(surface_, write, file.stream()) != CAIRO_STATUS_SUCCESS) return false;
  // Commit runs only after Close succeeds, so an error reported on closing leaves the target
  // unreplaced.
  return file.Close() && file.Commit();
}

void Image::CompositeOver(ColorRef background) {
  if (!surface_) return;
  cairo_surface_flush(surface_);
  const std::uint32_t br = RedOf(background), bg = GreenOf(background), bb = BlueOf(background);
  for (int y = 0; y < height_; ++y) {
    std::uint32_t* row = Row(y);
    for (int x = 0; x < width_; ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t a = p >> 24;
      // The background fills what alpha leaves over. Half-transparent red, 0x80800000, over white
      // has inv 127: red is 128 + 127 = 255, green and blue are 0 + 127.
      const std::uint32_t inv = 255 - a;
      // Premultiplied source over an opaque background.
      const std::uint32_t r = ((p >> 16) & 0xff) + (br * inv + 127) / 255;
      const std::uint32_t g = ((p >> 8) & 0xff) + (bg * inv + 127) / 255;
      const std::uint32_t b = (p & 0xff) + (bb * inv + 127) / 255;
      // A channel larger than its alpha breaks the premultiplied rule and could push a sum past
      // 255; the clamp stops it from carrying into the neighbouring channel.
      row[x] = 0xff000000u | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) |
               std::min(b, 255u);
    }
  }
  MarkDirty();
}

namespace {

// gdk-pixbuf rows (RGB or RGBA, not premultiplied) to Cairo's premultiplied ARGB32.
Image FromPixbuf(GdkPixbuf* pixbuf) {
  const int w = gdk_pixbuf_get_width(pixbuf);
  const int h = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  Image image(w, h);
  // Only 8-bit samples with at least three channels fit the loop below. The empty result is what
  // LoadImageFile reports as an unsupported layout.
  if (!image.Valid() || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3) return Image();
  for (int y = 0; y < h; ++y) {
    const guchar* src = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    std::uint32_t* dst = image.Row(y);
    for (int x = 0; x < w; ++x, src += channels) {
      // Without an alpha channel src[3] would already belong to the next pixel or lie past the
      // row.
      const std::uint32_t a = alpha ? src[3] : 255;
      // Adding 127 rounds to nearest instead of down: 200 at alpha 128 gives (25600 + 127) / 255 =
      // 100.
      const std::uint32_t r = (src[0] * a + 127) / 255;
      const std::uint32_t g = (src[1] * a + 127) / 255;
      const std::uint32_t b = (src[2] * a + 127) / 255;
      dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  image.MarkDirty();
  return image;
}

}  // namespace

Image LoadImageFile(const std::string& path, std::string* error) {
  GError* gerror = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &gerror);
  if (!pixbuf) {
    // The message belongs to gerror, so it is copied before the error is freed.
    if (error) *error = gerror && gerror->message ? gerror->message : "cannot read " + path;
    if (gerror) g_error_free(gerror);
    return Image();
  }
  // Orientation tags of camera pictures are applied so the picture shows upright.
  GdkPixbuf* upright = gdk_pixbuf_apply_embedded_orientation(pixbuf);
  // The oriented pixbuf carries its own reference, so the original is released whether or not that
  // call succeeded.
  g_object_unref(pixbuf);
  if (!upright) {
    if (error) *error = "cannot read " + path;
    return Image();
  }
  Image image = FromPixbuf(upright);
  g_object_unref(upright);
  if (!image.Valid() && error) *error = "unsupported pixel layout in " + path;
  return image;
}

Image LoadImageFileOver(const std::string& path, ColorRef background, std::string* error) {
  Image image = LoadImageFile(path, error);
  // After a failed load this does nothing, so the empty image and the error text pass through
  // unchanged.
  image.CompositeOver(background);
  return image;
}

}  // namespace kv::canvas
