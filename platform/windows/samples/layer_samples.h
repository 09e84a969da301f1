#pragma once
// The window layer's sample sheet (korvel dialog DLG_LAYERSAMPLES): a page each for a
// right-click menu, a sortable list view, a pane that scrolls by its bar and by dragging, and
// an animation with a sound and a printout.  The ids are for the real-window test.
#include "platform/windows/window.h"

namespace korvel::win::samples {

inline constexpr const char* kSampleCaption = "Window Layer Samples";

enum : int {
  kSampleField = 101, kSampleChosen = 102,
  kSampleList = 201, kSampleListNote = 202,
  kSamplePanePlace = 301, kSamplePane = 302, kSampleScrollPos = 303, kSampleLine0 = 310,
  kSampleMovie = 401, kSamplePlay = 402, kSampleStop = 403, kSampleSound = 404, kSamplePrint = 405,
  kSampleStatus = 406,
};

enum : unsigned { kSampleSmall = 1001, kSampleLarge = 1002, kSampleGrid = 1003, kSampleCopy = 1004, kSamplePaste = 1005 };

// Runs the sheet; 1 when closed with OK.
INT_PTR RunLayerSamples(HWND owner);

}  // namespace korvel::win::samples
