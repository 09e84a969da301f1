// The animation control: the frame advances on a timer of the control itself.
#include "platform/windows/animation.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/windows/window_internal.h"

namespace korvel::win {

namespace {

// Plays a registered frame strip by counting frames in the window's AnimationState on a timer of
// its own. Strips enter a mutex-guarded registry through RegisterAnimation, and ACM_OPENA looks
// one up by name; ACM_PLAY fails until that has worked. Each timer tick then moves the frame, and
// NotifyChanged reports the new value.
constexpr UINT_PTR kFrameTimer = 1;
constexpr unsigned kLastFrame = 0xFFFF;

struct Strips {
  std::mutex mutex;
  std::map<std::string, AnimationStrip> byName;  // names are taken from any module
  std::map<std::pair<HINSTANCE, std::string>, AnimationStrip> byModule;
};

// Built on first use, so a static initializer in another module can already register strips.
Strips& A() {
  static Strips strips;
  return strips;
}

bool FindStrip(const std::string& name, AnimationStrip& strip) {
  std::lock_guard<std::mutex> lock(A().mutex);
  auto it = A().byName.find(name);
  if (it == A().byName.end()) return false;
  strip = it->second;
  return true;
}

// Leaves the frame where it is; a second call does nothing.
void Stop(HWND h, c_Window* w) {
  if (!w->animation.playing) return;
  w->animation.playing = false;
  KillTimer(h, kFrameTimer);
}

}  // namespace

bool RegisterAnimation(HINSTANCE module, const char* name, AnimationStrip strip) {
  if (!name || strip.frames < 1) return false;
  std::lock_guard<std::mutex> lock(A().mutex);
  A().byModule[{module, name}] = strip;
  // emplace keeps an existing entry, so the first strip registered under a name is the one
  // FindStrip returns.
  A().byName.emplace(name, strip);
  return true;
}

LRESULT AnimationProc(HWND h, c_Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  AnimationState& a = w->animation;
  switch (message) {
    case ACM_OPENA: {
      // Must come before the reset, which clears playing; Stop would then return early and leave
      // the timer running.
      Stop(h, w);
      a = AnimationState{};
      AnimationStrip strip;
      if (lParam && FindStrip(reinterpret_cast<const char*>(lParam), strip)) {
        a.name = reinterpret_cast<const char*>(lParam);
        a.frames = strip.frames;
        a.frameMilliseconds = strip.frameMilliseconds;
      }
      NotifyChanged(h, Aspect::Value);
      return a.name.empty() ? FALSE : TRUE;
    }
    case ACM_PLAY: {
      if (a.name.empty()) return FALSE;
      int first = static_cast<int>(LOWORD(static_cast<std::uintptr_t>(lParam)));
      unsigned lastWord = HIWORD(static_cast<std::uintptr_t>(lParam));
      // With 8 frames, a last word of 0xFFFF gives frame 7.
      int last = lastWord == kLastFrame ? a.frames - 1 : static_cast<int>(lastWord);
      if (first >= a.frames || last >= a.frames || first > last) return FALSE;
      a.first = first;
      a.last = last;
      a.frame = first;
      a.repeats = static_cast<UINT>(wParam);
      if (a.repeats == 0) return FALSE;
      a.playing = true;
      SetTimer(h, kFrameTimer, a.frameMilliseconds, nullptr);
      NotifyChanged(h, Aspect::Value);
      return TRUE;
    }
    case ACM_STOP:
      Stop(h, w);
      return TRUE;
    case WM_TIMER:
      if (wParam != kFrameTimer || !a.playing) return 0;
      if (a.frame < a.last) {
        ++a.frame;
      } else if (a.repeats == kAnimateForever || --a.repeats > 0) {
        a.frame = a.first;
      } else {
        Stop(h, w);  // the last frame of the last round stays shown
      }
      NotifyChanged(h, Aspect::Value);
      return 0;
    case KVACM_GETFRAME: return a.frame;
    case KVACM_ISPLAYING: return a.playing ? TRUE : FALSE;
    default: return -2;
  }
}

}  // namespace korvel::win
