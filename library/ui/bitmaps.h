#pragma once
// The library's own small bitmaps and icons, drawn here (no picture files needed at run time).
// data/bitmaps/ holds the same pictures as PNG files, written by the kv_make_bitmaps tool.
#include <string>
#include <vector>

#include "platform/canvas/image.h"

namespace korvel::ui {

// "BMP_NB" (the OK button's check mark, transparent around it), "ICO_CALCULATOR",
// "ICO_KORVEL", "AVI_SEARCH" (the search animation's strip of eight frames), "CUR_DRAG" (the
// drag-scrolling pointer), "BMP_CLOCK" (an event row's alarm mark, 14 pixels square), "BMP_NTH"
// and "BMP_N" (an event text's anniversary tokens, 22 and 15 pixels wide, 14 high); an empty
// image for any other name.
kv::canvas::Image DrawResourceBitmap(const std::string& name);
std::vector<std::string> ResourceBitmapNames();

}  // namespace korvel::ui
