#pragma once
// The animation control (ControlKind::Animation): plays a frame strip of ours on the layer's
// timers.  A strip is a picture in our bitmaps folder (NAME.png, square frames side by side),
// registered by name with its frame count and pace; the headless backend needs only those.
#include "platform/windows/messages.h"
#include "platform/windows/module.h"
#include "platform/windows/types.h"

// lParam: the strip's name (null closes it).  TRUE when it is known.
constexpr UINT ACM_OPENA = WM_USER + 100;
// wParam: how many times (0xFFFFFFFF: until stopped); lParam: MAKELPARAM(first, last frame),
// last 0xFFFF meaning the strip's last.  TRUE when it starts.
constexpr UINT ACM_PLAY = WM_USER + 101;
constexpr UINT ACM_STOP = WM_USER + 102;
// The frame shown (our own message, for the backends and tests).
constexpr UINT KVACM_GETFRAME = WM_USER + 120;
constexpr UINT KVACM_ISPLAYING = WM_USER + 121;
constexpr UINT kAnimateForever = 0xFFFFFFFF;

namespace korvel::win {

struct AnimationStrip {
  int frames = 1;
  UINT frameMilliseconds = 100;
};

bool RegisterAnimation(HINSTANCE module, const char* name, AnimationStrip strip);

}  // namespace korvel::win
