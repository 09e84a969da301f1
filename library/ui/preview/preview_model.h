#pragma once
// What the preview window shows, kept apart from the window: the sample month drawn with the
// working copies of the settings into a picture of the whole preview (its background bitmap),
// redrawn part by part as the redraw codes say, and the scroll offsets inside the container.
#include <memory>

#include "library/ui/calendar/calendar_render.h"
#include "library/ui/preview/preview_menus.h"

namespace korvel::ui {

class PreviewModel {
 public:
  // settings must outlive the model; firstWeekday 0 Sunday, 1 Monday.
  PreviewModel(const SettingsGroups& settings, int firstWeekday);

  // Lays everything out again from the settings and draws it whole (message 2018, and 2000
  // with code 0 and a non-zero second argument).
  void Relayout();
  // Draws the area of a redraw code again (kRelayout: Relayout) and returns the area.
  kv::canvas::Rect Redraw(int code);

  const kv::canvas::Image& Picture() const { return picture_; }
  const CalendarLayout& Layout() const { return layout_; }
  const CalendarData& Data() const { return data_; }
  const SettingsGroups& Settings() const { return settings_; }
  void SetTab(PaneTab tab) { data_.pane.tab = tab; }
  void SetHot(int control) { data_.hotControl = control; }
  void SetPressed(int control) { data_.pressedControl = control; }

  HitResult Hit(kv::canvas::Point point) const;
  // The menu target of a point: the element, the control and the clicked tile's weekday.
  MenuTarget TargetAt(kv::canvas::Point point, bool docked) const;

 private:
  void RebuildData();
  const SettingsGroups& settings_;
  int firstWeekday_;
  CalendarData data_;
  CalendarLayout layout_;
  CalendarPictures pictures_;
  kv::canvas::Image picture_;
};

// The drag-scrolling clamp: an offset (0 or negative) of a preview of extent `preview` in a
// container of extent `container`, moved by delta.  No movement while the preview fits; never
// above 0, and never so low that a gap opens at the right or bottom.
int ClampScrollOffset(int offset, int delta, int preview, int container);

}  // namespace korvel::ui
