/*
 * Keeps one picture of the sample calendar in step with settings it only refers to. A full
 * relayout and a partial redraw both rebuild the sample data first and then paint into that
 * picture; only the relayout computes new rectangles and replaces the image. Hit testing uses the
 * rectangles of the last relayout, so a change that moves elements needs one before points are
 * looked up.
 */
#include "library/ui/preview/preview_model.h"

#include <algorithm>

namespace korvel::ui {

using kv::canvas::Rect;

PreviewModel::PreviewModel(const SettingsGroups& settings, int firstWeekday)
    : settings_(settings), firstWeekday_(firstWeekday) {
  Relayout();
}

void PreviewModel::RebuildData() {
  // The sample's heading lines come from the text settings, so they follow the options.
  const PaneTab tab = data_.pane.tab;
  const int hot = data_.hotControl, pressed = data_.pressedControl;
  data_ = SampleCalendar(settings_, firstWeekday_);
  data_.pane.tab = tab;
  data_.hotControl = hot;
  data_.pressedControl = pressed;
}

void PreviewModel::Relayout() {
  RebuildData();
  layout_ = LayOutCalendar(settings_, data_.month);
  pictures_.Clear();  // the background bitmaps are drawn again at their new sizes
  picture_ = kv::canvas::Image(layout_.window.Width(), layout_.window.Height());
  kv::canvas::Canvas canvas(picture_);
  PaintCalendar(canvas, settings_, layout_, data_, layout_.window, pictures_);
}

Rect PreviewModel::Redraw(int code) {
  if (code == kRelayout) {
    Relayout();
    return layout_.window;
  }
  RebuildData();
  if (code == 0 || code == 3) pictures_.Clear();
  const Rect area = RedrawArea(layout_, code);
  kv::canvas::Canvas canvas(picture_);
  PaintCalendar(canvas, settings_, layout_, data_, area, pictures_);
  return area;
}

HitResult PreviewModel::Hit(kv::canvas::Point point) const { return HitTest(settings_, layout_, data_, point); }

MenuTarget PreviewModel::TargetAt(kv::canvas::Point point, bool docked) const {
  const HitResult hit = Hit(point);
  MenuTarget t;
  t.element = hit.element;
  t.control = hit.control;
  t.docked = docked;
  if (hit.control >= kFirstDayTile && hit.control < kFirstDayTile + kDayTileCount) {
    // In a Monday-first month column 0 gives 1, Monday, and column 6 gives (6 + 1) % 7 = 0,
    // Sunday.
    t.weekday = ((hit.control - kFirstDayTile) % kTilesPerRow + (data_.month.firstWeekday == 1 ? 1 : 0)) % 7;
  } else {
    t.weekday = (data_.month.firstWeekday == 1 ? 1 : 0);
  }
  t.weekdayName = data_.weekdayNames[static_cast<size_t>(t.weekday)];
  return t;
}

int ClampScrollOffset(int offset, int delta, int preview, int container) {
  if (preview <= container) return 0;
  // A preview of 583 in a container of 400 may range from -183 to 0, so -100 moved by -120 stops
  // at -183.
  return std::clamp(offset + delta, container - preview, 0);
}

}  // namespace korvel::ui
