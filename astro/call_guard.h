#pragma once
// Detects an exported call that overlaps another one (from a second thread, or from a window
// procedure called back during AstroCalcMonth): the observer AstroSetup sets is process-wide,
// so such a call could read it while it changes, and the contract allows one call at a time.
#include <atomic>

namespace korvel::astro {

class CallGuard {
 public:
  // What happens on an overlap: by default (builds without NDEBUG) a message and abort().
  using OverlapHandler = void (*)(const char* function);

  explicit CallGuard(const char* function);
  ~CallGuard();
  CallGuard(const CallGuard&) = delete;
  CallGuard& operator=(const CallGuard&) = delete;

  // Tests install a handler of their own; nullptr restores the default.
  static void SetOverlapHandler(OverlapHandler handler);
  static bool Checking();

 private:
  bool entered_ = false;
};

}  // namespace korvel::astro
