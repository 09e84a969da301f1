// The drawing's pictures: each fill picture, icon file and drawn resource is made once and kept
// for as long as the cache lives, so a redraw never reads a file again.
#include <map>
#include <tuple>

#include "library/ui/bitmaps.h"
#include "library/ui/calendar/calendar_render.h"

namespace korvel::ui {

struct CalendarPictures::Store {
  // A fill's picture depends on its path, its colour (PNG transparency shows it) and its corners.
  std::map<std::tuple<std::string, int, std::array<ColorRef, 4>>, Picture> fills;
  std::map<std::string, kv::canvas::Image> icons;  // an empty image for a file that failed
  std::map<std::string, kv::canvas::Image> resources;
  std::map<std::tuple<std::string, int, std::array<ColorRef, 4>, int, int>, kv::canvas::Image> fillImages;
  std::map<std::tuple<const kv::canvas::Image*, int, int>, kv::canvas::Image> sized;
};

CalendarPictures::CalendarPictures() : store_(std::make_unique<Store>()) {}
CalendarPictures::~CalendarPictures() = default;

const Picture& CalendarPictures::Fill(const BackgroundFill& fill) {
  const bool picture = fill.kind >= kFillStretch && fill.kind <= kFillAuto && !fill.image.empty();
  auto key = std::make_tuple(picture ? fill.image : std::string(), picture ? 1 : 0, fill.corners);
  auto it = store_->fills.find(key);
  if (it == store_->fills.end()) it = store_->fills.emplace(std::move(key), Picture::ForFill(fill)).first;
  return it->second;
}

const kv::canvas::Image& CalendarPictures::FillImage(const BackgroundFill& fill, kv::canvas::Size size) {
  const bool picture = fill.kind >= kFillStretch && fill.kind <= kFillAuto && !fill.image.empty();
  auto key = std::make_tuple(picture ? fill.image : std::string(), picture ? fill.kind : 0, fill.corners, size.cx,
                             size.cy);
  auto it = store_->fillImages.find(key);
  if (it == store_->fillImages.end()) {
    kv::canvas::Image image(size.cx, size.cy, fill.corners[0]);
    {
      kv::canvas::Canvas canvas(image);
      DrawFill(canvas, Fill(fill), fill.kind, kv::canvas::Rect{0, 0, size.cx, size.cy});
    }
    it = store_->fillImages.emplace(std::move(key), std::move(image)).first;
  }
  return it->second;
}

const kv::canvas::Image* CalendarPictures::Sized(const kv::canvas::Image* image, kv::canvas::Size size) {
  if (!image || size.cx <= 0 || size.cy <= 0) return nullptr;
  if (image->Width() == size.cx && image->Height() == size.cy) return image;
  auto key = std::make_tuple(image, size.cx, size.cy);
  auto it = store_->sized.find(key);
  if (it == store_->sized.end()) {
    kv::canvas::Image copy(size.cx, size.cy, 0);
    // Transparent to start with, so the icon's own transparency survives the scaling.
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x) copy.Row(y)[x] = 0;
    copy.MarkDirty();
    {
      kv::canvas::Canvas canvas(copy);
      canvas.DrawImage(*image, kv::canvas::Rect{0, 0, size.cx, size.cy});
    }
    it = store_->sized.emplace(key, std::move(copy)).first;
  }
  return &it->second;
}

const kv::canvas::Image* CalendarPictures::Icon(const std::string& path) {
  if (path.empty()) return nullptr;
  auto it = store_->icons.find(path);
  if (it == store_->icons.end()) it = store_->icons.emplace(path, kv::canvas::LoadImageFile(path)).first;
  return it->second.Valid() ? &it->second : nullptr;
}

const kv::canvas::Image* CalendarPictures::Resource(const std::string& name) {
  auto it = store_->resources.find(name);
  if (it == store_->resources.end()) it = store_->resources.emplace(name, DrawResourceBitmap(name)).first;
  return it->second.Valid() ? &it->second : nullptr;
}

void CalendarPictures::Clear() {
  store_->fills.clear();
  store_->icons.clear();
  store_->resources.clear();
  store_->fillImages.clear();
  store_->sized.clear();
}

}  // namespace korvel::ui
