#pragma once
// Real input for tests of real windows: xdotool moves the X pointer, clicks and presses keys on
// the display the test runs on (Xvfb under scripts/test), so a dialog hears a person's input
// through the toolkit exactly as it would from a keyboard and a mouse.  Positions come from the
// widgets themselves (ToolkitScreenRect).
//
// A modal dialog runs its own loop, so the steps of a test run from a timer, one step a tick:
//   c_InputScript script;
//   script.Then([&] { return IsShown(dialog()); });          // false: try again next tick
//   script.Then([&] { ClickOn(GetDlgItem(dialog(), 7)); return true; });
//   script.Start();  ... DialogBoxParamA(...) ...
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/windows/window.h"
#include "platform/windows/window_state.h"
#include "platform/windows/wx/wx_backend.h"

extern char** environ;

namespace korvel::test {

// Runs xdotool with args; true when it ran and succeeded.  Its output is dropped.
inline bool Xdotool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  static char name[] = "xdotool";
  argv.push_back(name);
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", 1, 0);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, "xdotool", &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A display to show windows on and xdotool to act on it; a test skips without them.
inline bool HaveRealInput() {
  const char* display = std::getenv("DISPLAY");
  return display && *display && Xdotool({"getmouselocation"});
}

// The point of a control's widget on the screen, at fractions fx, fy of its width and height.
inline POINT PointIn(HWND control, double fx = 0.5, double fy = 0.5) {
  RECT r = korvel::win::ToolkitScreenRect(control);
  return POINT{r.left + static_cast<LONG>((r.right - r.left) * fx),
               r.top + static_cast<LONG>((r.bottom - r.top) * fy)};
}

inline POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The handle of a tree control's item with this text, or null.
inline HTREEITEM TreeItemNamed(HWND tree, const std::string& text) {
  korvel::win::c_Window* w = korvel::win::WindowState(tree);
  if (!w) return nullptr;
  for (const auto& it : w->tree)
    if (it.text == text) return it.handle;
  return nullptr;
}

inline bool ClickAt(POINT p, int clicks = 1) {
  return Xdotool({"mousemove", "--sync", std::to_string(p.x), std::to_string(p.y)}) &&
         Xdotool({"click", "--repeat", std::to_string(clicks), "--delay", "20", "1"});
}

inline bool ClickOn(HWND control, double fx = 0.5, double fy = 0.5, int clicks = 1) {
  return ClickAt(PointIn(control, fx, fy), clicks);
}

// Key names as xdotool knows them: "ctrl+a", "Tab", "space", "BackSpace", "Home".
inline bool PressKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"key", "--delay", "30"};
  args.insert(args.end(), keys.begin(), keys.end());
  return Xdotool(args);
}

inline bool TypeText(const std::string& text) { return Xdotool({"type", "--delay", "30", text}); }

// Lets the toolkit take in what the X server has for us (input, drawing) for a moment.
inline void Settle(int rounds = 15) {
  for (int i = 0; i < rounds; ++i) {
    korvel::win::ProcessToolkitEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  korvel::win::ProcessToolkitEvents();
}

// Takes in input and drawing until done() holds, for a bounded while; returns done().
template <typename Done>
bool SettleUntil(Done done, int rounds = 200) {
  for (int i = 0; i < rounds; ++i) {
    korvel::win::ProcessToolkitEvents();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// Whether a window's widget is on the screen (mapped with a size).
inline bool IsShown(HWND window) {
  if (!window) return false;
  RECT r = korvel::win::ToolkitScreenRect(window);
  return r.right > r.left && r.bottom > r.top && IsWindowVisible(window);
}

// Steps run from a thread timer, one a tick; a step that returns false runs again next tick
// (waiting for a window).  Gives up after a bound of ticks so a test never hangs.
class c_InputScript {
 public:
  using Step = std::function<bool()>;
  c_InputScript& Then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  // Waits until done() holds (input is taken in between ticks), for at most ticks ticks; then
  // goes on either way, and the test's checks tell.
  c_InputScript& ThenWaitFor(std::function<bool()> done, int ticks = 40) {
    auto left = std::make_shared<int>(ticks);
    return Then([done = std::move(done), left] { return done() || --*left <= 0; });
  }
  void Start(UINT interval = 120) {
    current() = this;
    timer_ = SetTimer(nullptr, 0, interval, &c_InputScript::Tick);
  }
  bool Finished() const { return next_ >= steps_.size(); }
  std::size_t StepsDone() const { return next_; }
  ~c_InputScript() {
    if (timer_) KillTimer(nullptr, timer_);
    if (current() == this) current() = nullptr;
  }

 private:
  static c_InputScript*& current() {
    static c_InputScript* script = nullptr;
    return script;
  }
  static void Tick(HWND, UINT, UINT_PTR, DWORD) {
    c_InputScript* s = current();
    if (!s || s->busy_) return;
    s->busy_ = true;
    if (++s->ticks_ > kMaxTicks || s->Finished()) {
      KillTimer(nullptr, s->timer_);
      s->timer_ = 0;
    } else if (s->steps_[s->next_]()) {
      ++s->next_;
    }
    s->busy_ = false;
  }
  static constexpr int kMaxTicks = 400;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int ticks_ = 0;
  bool busy_ = false;
  UINT_PTR timer_ = 0;
};

}  // namespace korvel::test
